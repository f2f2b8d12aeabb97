#include "vexel/tweens/misc/VarTween.h"

#include <cmath>
#include <limits>

namespace vexel::tweens::misc {

namespace {
const rt::String kObject("object"), kField("field"), kStart("startValue"), kRange("range");

rt::String quoted(const rt::String& s) { return rt::String("\"") + s + rt::String("\""); }

// A field of a property-info record. The records are small and keyed by the constants
// above, whose text they share, so a walk over the fields beats hashing the name on
// every update; a record changed by name still answers through its own lookup.
rt::Value infoField(const rt::Record& info, const rt::String& key) {
  for (const auto& [name, value] : info.fields())
    if (name == key) return value;
  return rt::Value();
}
}  // namespace

RT_REGISTER(VarTween)
void VarTween::bind(rt::ClassBuilder<VarTween>& c) {
  c.field("_object", &VarTween::_object);
  c.field("_properties", &VarTween::_properties);
  c.field("_propertyInfos", &VarTween::_propertyInfos);
  c.method("tween", &VarTween::tween, {"object", "properties", "duration"});
  c.method("initializeVars", &VarTween::initializeVars);
  c.method("setStartValues", &VarTween::setStartValues);
  c.method("update", &VarTween::update, {"elapsed"});
  c.method("destroy", &VarTween::destroy);
  c.method("isTweenOf", &VarTween::isTweenOf, {"object", "field"});
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

rt::Ref<VarTween> VarTween::tween(rt::Value object, rt::Value properties, double d) {
  _object = std::move(object);
  _properties = std::move(properties);
  _propertyInfos = rt::make<rt::Array<rt::Ref<rt::Record>>>();
  duration = d;
  start();
  initializeVars();
  return rt::Ref<VarTween>(this);
}

void VarTween::initializeVars() {
  if (!isObjectValue(_properties))
    rt::throwError("Unsupported properties container - use an object containing key/value pairs.");
  for (const rt::String& path : rt::Reflect::fields(_properties)) {
    auto parts = path.split(".");
    rt::String field = parts.back();
    rt::Value target = _object;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      target = rt::Reflect::getProperty(target, parts[i]);
      if (!isObjectValue(target))
        rt::throwError(rt::String("The object does not have the property ") + quoted(parts[i]) +
                       rt::String(" in ") + quoted(path));
    }
    double range = dynamicFloat(rt::Reflect::field(_properties, path));
    _propertyInfos->push(rt::record({{kObject, target},
                                     {kField, field},
                                     {kStart, rt::Value(std::numeric_limits<double>::quiet_NaN())},
                                     {kRange, rt::Value::exactFloat(range)}}));
  }
}

void VarTween::setStartValues() {
  for (auto& info : _propertyInfos->items()) {
    rt::Value object = info->get(kObject);
    rt::String field = info->get(kField).asString();
    rt::Value value = rt::Reflect::getProperty(object, field);
    if (value.isNull()) rt::throwError(rt::String("The object does not have the property ") + quoted(field));
    double start = dynamicFloat(value);
    if (std::isnan(start)) rt::throwError(rt::String("The property ") + quoted(field) + rt::String(" is not numeric."));
    info->set(kStart, value);
    info->set(kRange, rt::Value::exactFloat(info->get(kRange).toFloat() - start));
  }
}

void VarTween::update(double elapsed) {
  rt::Ref<VarTween> keep(this);
  double delay = executions > 0 ? loopDelay : startDelay;
  if (_secondsSinceStart < delay) {
    VxTween::update(elapsed);
    return;
  }
  if (_propertyInfos && !_propertyInfos->empty() && std::isnan(dynamicFloat(infoField(*_propertyInfos->get(0), kStart))))
    setStartValues();
  VxTween::update(elapsed);
  if (!active || !_propertyInfos) return;
  for (auto& info : _propertyInfos->items()) {
    if (!info) continue;
    double value = dynamicFloat(infoField(*info, kStart)) + infoField(*info, kRange).toFloat() * scale;
    rt::Reflect::setProperty(infoField(*info, kObject), infoField(*info, kField).asString(),
                             rt::Value::exactFloat(value));
  }
}

bool VarTween::isTweenOf(rt::Value object, rt::String field) {
  if (object == _object && field.isNull()) return true;
  if (!_propertyInfos) return false;
  for (auto& info : _propertyInfos->items())
    if (object == info->get(kObject) && (field.isNull() || field == info->get(kField).asString())) return true;
  return false;
}

void VarTween::destroy() {
  VxTween::destroy();
  _object = nullptr;
  _properties = nullptr;
  _propertyInfos = nullptr;
}

}  // namespace vexel::tweens::misc
