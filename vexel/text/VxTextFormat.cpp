/*
 * Describes a span's look on top of a display-kit text format, passing given properties through
 * and leaving null ones unset, and pairs such a format with a marker. The border colour stays
 * outside the kit's format, in a field of its own. Leading is held in both places, so it has to be
 * changed through the setter.
 */
#include "vexel/text/VxTextFormat.h"

namespace vexel::text {

namespace {
// Null stays null instead of turning into false: an unset bold leaves the text's own bold alone,
// while false would switch it off.
rt::Value boolOrUnset(const rt::Value& v) { return v.isNull() ? rt::Value() : rt::Value(rt::Convert<bool>::from(v)); }
}  // namespace

RT_REGISTER(VxTextFormat)
void VxTextFormat::bind(rt::ClassBuilder<VxTextFormat>& c) {
  c.field("leading", &VxTextFormat::leading).property(&VxTextFormat::get_leading, &VxTextFormat::set_leading);
  c.field("borderColor", &VxTextFormat::borderColor);
  c.field("format", &VxTextFormat::format);
  c.method("get_leading", &VxTextFormat::get_leading);
  c.method("set_leading", &VxTextFormat::set_leading, {"value"});
  c.constructor<rt::Value, rt::Value, rt::Value, rt::Value, rt::Value>(
      {"fontColor", "bold", "italic", "borderColor", "underline"});
}

void VxTextFormat::construct(rt::Value fontColor, rt::Value bold, rt::Value italic, rt::Value borderColor_,
                             rt::Value underline) {
  // The colour keeps all 32 bits, alpha included.
  format = rt::make<prism::TextFormat>(nullptr, rt::Value(),
                                       fontColor.isNull() ? rt::Value() : rt::Value(rt::Convert<int32_t>::from(fontColor)));
  format->bold = boolOrUnset(bold);
  format->italic = boolOrUnset(italic);
  format->underline = boolOrUnset(underline);
  // There is no unset state here: a null border colour ends up the same as a given 0.
  borderColor = borderColor_.isNull() ? 0 : rt::Convert<int32_t>::from(borderColor_);
}

int32_t VxTextFormat::set_leading(int32_t value) {
  leading = value;
  format->leading = value;
  return value;
}

RT_REGISTER(VxTextFormatMarkerPair)
void VxTextFormatMarkerPair::bind(rt::ClassBuilder<VxTextFormatMarkerPair>& c) {
  c.field("format", &VxTextFormatMarkerPair::format);
  c.field("marker", &VxTextFormatMarkerPair::marker);
  c.constructor<rt::Ref<VxTextFormat>, rt::String>({"format", "marker"});
}

void VxTextFormatMarkerPair::construct(rt::Ref<VxTextFormat> format_, rt::String marker_) {
  format = std::move(format_);
  marker = std::move(marker_);
}

}  // namespace vexel::text
