/*
 * Turns loosely typed values from atlas exports into usable ones and registers the wrapper classes
 * for reflection by name. Each object keeps the raw value it was constructed with and converts it
 * anew on request, so a bad text shows up when it is converted, not when the object is made.
 * HashOrArray lets a caller loop over both shapes of a frames field in one way.
 */
#include "vexel/graphics/atlas/AtlasData.h"

#include "runtime/Num.h"
#include "runtime/Record.h"

namespace vexel::graphics::atlas {

RT_REGISTER(HashOrArray)
void HashOrArray::bind(rt::ClassBuilder<HashOrArray>& c) {
  c.method("isArray", &HashOrArray::isArray);
  c.method("isHash", &HashOrArray::isHash);
  c.method("toArray", &HashOrArray::toArray);
  c.method("toHash", &HashOrArray::toHash);
  c.method("iterator", &HashOrArray::iterator);
  c.constructor<rt::Value>({"value"});
}

// A value that is neither array nor record gives an empty array, so callers can loop without a
// null check.
rt::Ref<rt::DynArray> HashOrArray::iterator() const {
  auto out = rt::make<rt::DynArray>();
  if (auto array = value.as<rt::ArrayBase>()) {
    for (int32_t i = 0; i < array->length(); ++i) out->push(array->getValue(i));
  } else if (auto record = value.as<rt::Record>()) {
    for (const auto& [key, v] : record->fields()) out->push(v);
  }
  return out;
}

RT_REGISTER(AseAtlasColor)
void AseAtlasColor::bind(rt::ClassBuilder<AseAtlasColor>& c) {
  c.method("toString", &AseAtlasColor::toString);
  c.method("toVxColor", &AseAtlasColor::toVxColor);
  c.constructor<rt::String>({"text"});
}

rt::Value AseAtlasColor::toVxColor() const {
  // The first character is dropped whatever it is: "#ff102030" is parsed as 0xff102030.
  if (text.isNull()) return {};
  // Wrapped, not clamped: clamped, every colour with an alpha above 0x7F would read 0x7FFFFFFF;
  // wrapped, it is the negative Int that colour is.
  std::optional<int32_t> n = rt::parseInt(("0x" + text.substr(1)).view(), {true, rt::IntOverflow::Wrap});
  return n ? rt::Value(*n) : rt::Value();
}

RT_REGISTER(AseAtlasTagDirection)
void AseAtlasTagDirection::bind(rt::ClassBuilder<AseAtlasTagDirection>& c) {
  c.method("isForward", &AseAtlasTagDirection::isForward);
  c.method("isReverse", &AseAtlasTagDirection::isReverse);
  c.method("isPingPong", &AseAtlasTagDirection::isPingPong);
  c.constructor<rt::String>({"text"});
}

RT_REGISTER(AseAtlasTagRepeat)
void AseAtlasTagRepeat::bind(rt::ClassBuilder<AseAtlasTagRepeat>& c) {
  c.method("toInt", &AseAtlasTagRepeat::toInt);
  c.method("get_loops", &AseAtlasTagRepeat::get_loops);
  c.readOnly("loops", &AseAtlasTagRepeat::get_loops);
  c.constructor<rt::String>({"text"});
}

// Null stands for a missing text and for one that does not parse; the two cannot be told apart
// here.
rt::Value AseAtlasTagRepeat::toInt() const {
  if (text.isNull()) return {};
  std::optional<int32_t> n = rt::parseInt(text.view());
  return n ? rt::Value(*n) : rt::Value();
}

bool AseAtlasTagRepeat::get_loops() const {
  // A missing text counts as looping, while one that does not parse does not.
  if (text.isNull()) return true;
  std::optional<int32_t> n = rt::parseInt(text.view());
  return n && *n > 1;
}

}  // namespace vexel::graphics::atlas
