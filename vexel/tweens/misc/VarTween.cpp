#include "vexel/tweens/misc/VarTween.h"

#include <cmath>
#include <limits>

#include "runtime/Error.h"

namespace vexel::tweens::misc {

namespace {
const rt::String kObject = rt::String::intern("object"), kField = rt::String::intern("field"),
                 kStart = rt::String::intern("startValue"), kRange = rt::String::intern("range");

rt::String quoted(const rt::String& s) { return rt::String("\"") + s + rt::String("\""); }

// A field of a property-info record. The records are small and keyed by the interned
// constants above, so a walk comparing pointers beats hashing the name on every update;
// a record changed by name still answers through its own lookup.
const rt::Value& infoField(const rt::Record& info, const rt::String& key) {
  static const rt::Value none;
  for (const auto& [name, value] : info.fields())
    if (name == key) return value;
  return none;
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
                                     {kField, rt::String::intern(field.view())},
                                     {kStart, rt::Value(std::numeric_limits<double>::quiet_NaN())},
                                     {kRange, rt::Value::exactFloat(range)}}));
  }
}

void VarTween::setStartValues() {
  for (const auto& info : *_propertyInfos) {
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

// The check stays small enough to inline into the update's loop; the reread is apart.
inline VarTween::Slot& VarTween::slotFor(size_t index, const rt::Ref<rt::Record>& info, bool recheck) {
  if (index < slots_.size()) {
    Slot& slot = slots_[index];
    if (slot.info == info && (!recheck || slot.version == info->version())) return slot;
  }
  return readSlot(index, info);
}

VarTween::Slot& VarTween::readSlot(size_t index, const rt::Ref<rt::Record>& info) {
  if (slots_.size() <= index) slots_.resize(index + 1);
  Slot& slot = slots_[index];
  rt::Record& record = *info;
  record.watch();
  slot.info = info;
  slot.version = record.version();
  slot.start = dynamicFloat(infoField(record, kStart));
  slot.range = infoField(record, kRange).toFloat();
  slot.object = infoField(record, kObject);
  const rt::String& field = infoField(record, kField).asString();
  if (!(slot.writer.name() == field) || slot.writer.owner() != rt::Type::getClass(slot.object)) {
    slot.writer = rt::Reflect::resolve(slot.object, field);
  }
  return slot;
}

void VarTween::update(double elapsed) {
  rt::Ref<VarTween> keep(this);
  double delay = executions > 0 ? loopDelay : startDelay;
  if (_secondsSinceStart < delay) {
    VxTween::update(elapsed);
    return;
  }
  if (_propertyInfos && !_propertyInfos->empty()) {
    const uint64_t changes = rt::Record::watchedChanges();
    if (std::isnan(slotFor(0, _propertyInfos->get(0), changes != seenChanges_).start)) setStartValues();
  }
  VxTween::update(elapsed);
  if (!active || !_propertyInfos) return;
  // The list is held for the writes; a setter may change it, its records or this tween.
  const auto infos = _propertyInfos;
  const uint64_t changes = rt::Record::watchedChanges();
  const bool recheck = changes != seenChanges_;
  ++updating_;
  try {
    for (int32_t i = 0; i < infos->length(); ++i) {
      const rt::Ref<rt::Record> info = infos->get(i);
      if (!info) continue;
      Slot& slot = slotFor(static_cast<size_t>(i), info, recheck);
      slot.writer.setFloat(slot.object, slot.start + slot.range * scale);
    }
  } catch (const rt::Thrown& refused) {
    // A field refused the value (one past its range, which a script's tween may reach): the
    // tween ends there, as cancelled, and says so in the log; the game goes on.
    --updating_;
    util::sayStopped(kStopped, refused.value(), madeAt);
    cancel();
    return;
  } catch (...) {
    --updating_;
    throw;
  }
  if (--updating_ == 0 && !_propertyInfos) slots_.clear();
  // Read before the writes: a write into a watched record seen here is seen next step.
  if (recheck) seenChanges_ = changes;
}

bool VarTween::isTweenOf(rt::Value object, rt::String field) {
  if (object == _object && field.isNull()) return true;
  if (!_propertyInfos) return false;
  for (const auto& info : *_propertyInfos)
    if (object == info->get(kObject) && (field.isNull() || field == info->get(kField).asString())) return true;
  return false;
}

void VarTween::destroy() {
  VxTween::destroy();
  _object = nullptr;
  _properties = nullptr;
  _propertyInfos = nullptr;
  if (updating_ == 0) slots_.clear();
}

}  // namespace vexel::tweens::misc
