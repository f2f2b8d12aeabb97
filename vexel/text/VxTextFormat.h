#pragma once
// The format of a span of text: a display-kit format whose unset properties leave the
// text's own as they are, plus the colour the span takes in the border passes.
#include <cstdint>

#include "platform/prism/TextField.h"
#include "runtime/Reflect.h"

namespace vexel::text {

class VxTextFormat : public rt::Object {
  RT_CLASS(VxTextFormat, rt::Object, "vexel.text.VxTextFormat")
 public:
  int32_t leading = 0;
  int32_t borderColor = 0;  // 0 (transparent) when none is given
  rt::Ref<prism::TextFormat> format;

  // Every argument may be null: the format then leaves that property unset.
  void construct(rt::Value fontColor = {}, rt::Value bold = {}, rt::Value italic = {}, rt::Value borderColor = {},
                 rt::Value underline = {});

  int32_t get_leading() const { return leading; }
  // Also the leading of the display-kit format.
  int32_t set_leading(int32_t value);
};

// The format given to text between two occurrences of a marker.
class VxTextFormatMarkerPair : public rt::Object {
  RT_CLASS(VxTextFormatMarkerPair, rt::Object, "vexel.text.VxTextFormatMarkerPair")
 public:
  rt::Ref<VxTextFormat> format;
  rt::String marker;
  void construct(rt::Ref<VxTextFormat> format, rt::String marker);
};

}  // namespace vexel::text
