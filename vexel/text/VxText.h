#pragma once
// Text sprites and the values they are described by: format ranges, alignments and
// border styles.
#include <cstdint>

#include "platform/prism/TextFormatAlign.h"
#include "runtime/Array.h"
#include "runtime/Convert.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/util/helpers/VxRange.h"

namespace vexel::text {

// A format over the characters from range.start to range.end (exclusive); -1 stands
// for a position that was not given.
class VxTextFormatRange : public rt::Object {
  RT_CLASS(VxTextFormatRange, rt::Object, "vexel.text.VxTextFormatRange")
 public:
  rt::Ref<util::helpers::VxRange<int32_t>> range;
  rt::Ref<VxTextFormat> format;
  void construct(rt::Ref<VxTextFormat> format, int32_t start, int32_t end);
};

using VxTextFormatRangeList = rt::Array<rt::Ref<VxTextFormatRange>>;
using VxTextFormatMarkerPairList = rt::Array<rt::Ref<VxTextFormatMarkerPair>>;

// One of "left", "center", "right", "justify".
class VxTextAlign : public rt::Object {
  RT_CLASS(VxTextAlign, rt::Object, "vexel.text.VxTextAlign")
 public:
  static constexpr const char* LEFT = "left";
  static constexpr const char* CENTER = "center";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* JUSTIFY = "justify";

  // Unknown names and null give the kit's LEFT.
  static rt::String toPrism(const rt::String& align);
  // The kit's START, END, anything unknown and null give "left".
  static rt::String fromPrism(const rt::String& align);
};

enum class VxTextBorderStyle : int32_t { NONE, SHADOW, OUTLINE, OUTLINE_FAST };
const rt::EnumInfo& textBorderStyleEnum();

}  // namespace vexel::text

// By-name reads give the registered enum value; a write takes a value of this enum and
// anything else as NONE.
template <>
struct rt::Convert<vexel::text::VxTextBorderStyle> {
  static vexel::text::VxTextBorderStyle from(const Value& v) {
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &vexel::text::textBorderStyleEnum()
               ? static_cast<vexel::text::VxTextBorderStyle>(e->index())
               : vexel::text::VxTextBorderStyle::NONE;
  }
  static Value to(vexel::text::VxTextBorderStyle s) {
    return vexel::text::textBorderStyleEnum().createByIndex(static_cast<int32_t>(s));
  }
  static vexel::text::VxTextBorderStyle empty() { return vexel::text::VxTextBorderStyle::NONE; }
};
