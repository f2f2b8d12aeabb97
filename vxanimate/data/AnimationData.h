#pragma once
// The one member lookup every atlas JSON accessor goes through, and the readers that turn
// the document's colour effects and filters into the values the player works with.
#include <span>

#include "platform/prism/filters/BitmapFilter.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

namespace vxanimate::effects {
class VxColorEffect;
}

namespace vxanimate::data {

class AnimationData : public rt::Object {
  RT_CLASS(AnimationData, rt::Object, "vxanimate.data.AnimationData")
 public:
  // With no value (or null): the value of the first key present in the object (a member
  // holding null is present), else of its member named "", else null. With a value: it
  // is stored under the first key and returned. A null object reads and stores nothing.
  static rt::Value setFieldBool(const rt::Value& object, std::span<const rt::String> keys, const rt::Value& value);
  // The read form, as the accessors use it: the member itself, without a copy.
  static const rt::Value& setFieldBool(const rt::Value& object, std::span<const rt::String> keys);
  // The by-name form: the keys are any list, read as text.
  static rt::Value setFieldBoolByName(rt::Value object, rt::Value keys, rt::Value value);

  // Drops the first character and reads the rest as hexadecimal ("#FF0000" gives
  // 0xFF0000); null only when no digit at all could be read, which the prefix prevents.
  static rt::Value colorFromString(rt::String text);
  // A colour-effect object of the document as a ColorEffect value, never null; an
  // unknown mode is reported and gives None.
  static rt::Ref<rt::EnumValue> fromColorJson(rt::Value colorEffect);
  // A ColorEffect value as a colour-effect object of the player; None or null give null.
  static rt::Ref<effects::VxColorEffect> parseColorEffect(rt::Value effect);
  // A colour-effect object of the document straight to the player's object: null for
  // none, as parseColorEffect(fromColorJson(colorEffect)) gives.
  static rt::Ref<effects::VxColorEffect> colorEffectOf(const rt::Value& colorEffect);
  // A filters object as a new list of display filters in member order; null for null.
  static rt::Ref<prism::FilterList> fromFilterJson(rt::Value filters);
};

}  // namespace vxanimate::data
