#include "vexel/text/VxText.h"

namespace vexel::text {

RT_REGISTER(VxTextFormatRange)
void VxTextFormatRange::bind(rt::ClassBuilder<VxTextFormatRange>& c) {
  c.field("range", &VxTextFormatRange::range);
  c.field("format", &VxTextFormatRange::format);
  c.constructor<rt::Ref<VxTextFormat>, int32_t, int32_t>({"format", "start", "end"});
}

void VxTextFormatRange::construct(rt::Ref<VxTextFormat> format_, int32_t start, int32_t end) {
  format = std::move(format_);
  range = rt::make<util::helpers::VxRange<int32_t>>(start, end);
}

RT_REGISTER(VxTextAlign)
void VxTextAlign::bind(rt::ClassBuilder<VxTextAlign>& c) {
  c.staticMethod("toPrism", &VxTextAlign::toPrism, {"align"});
  c.staticMethod("fromPrism", &VxTextAlign::fromPrism, {"align"});
}

rt::String VxTextAlign::toPrism(const rt::String& align) {
  if (align == CENTER) return prism::TextFormatAlign::CENTER;
  if (align == JUSTIFY) return prism::TextFormatAlign::JUSTIFY;
  if (align == RIGHT) return prism::TextFormatAlign::RIGHT;
  return prism::TextFormatAlign::LEFT;
}

rt::String VxTextAlign::fromPrism(const rt::String& align) {
  if (align == prism::TextFormatAlign::CENTER) return CENTER;
  if (align == prism::TextFormatAlign::JUSTIFY) return JUSTIFY;
  if (align == prism::TextFormatAlign::RIGHT) return RIGHT;
  return LEFT;
}

const rt::EnumInfo& textBorderStyleEnum() {
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.text.VxTextBorderStyle", {{"NONE"}, {"SHADOW"}, {"OUTLINE"}, {"OUTLINE_FAST"}});
  return e;
}

namespace {
// Known by name from the start, before any C++ code asks for it.
[[maybe_unused]] const rt::EnumInfo& registered = textBorderStyleEnum();
}  // namespace

}  // namespace vexel::text
