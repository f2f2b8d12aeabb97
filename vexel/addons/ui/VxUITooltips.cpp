// VxUI: "tooltip" children of layout elements read into TooltipData records and
// registered with the tooltip manager of the screen that shows the layout.
#include "runtime/Num.h"
#include "vexel/addons/ui/TooltipRecords.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"

namespace vexel::addons::ui {

using rt::String;

// Does nothing for an element without a "tooltip" child.
void VxUI::_loadTooltip(WidgetRef thing, XmlRef data) {
  XmlRef element = data ? data->firstElementNamed("tooltip") : nullptr;
  if (!element || !thing) return;
  auto tooltip = _loadTooltipData(element);
  // Without a UI state open there is no manager to take it.
  auto state = getLeafUIState();
  auto* uiState = state ? interfaces::IVxUIState::of(state.get()) : nullptr;
  auto manager = uiState ? uiState->get_tooltips() : nullptr;
  if (!manager) return;
  // A check box is registered through its inner button, so later lookups in the manager must pass
  // that button, not the check box.
  if (auto checkBox = rt::dynamicCast<VxUICheckBox>(thing)) manager->add(checkBox->button, tooltip);
  else manager->add(thing, tooltip);
}

// Null data is allowed: the default definition then supplies everything, and without that
// definition the bare record comes back.
rt::Ref<rt::Record> VxUI::_loadTooltipData(XmlRef data) {
  auto tooltip = TooltipData::make();
  if (XmlRef def = getDefinition("default:tooltip")) data = consolidateData(data, def, true);
  if (!data) return tooltip;
  if (data->exists("use_def"))
    if (XmlRef def = getDefinition(U::xml_str(data, "use_def", true))) data = consolidateData(data, def, true);
  // A text attribute on the tooltip itself fills the title. A title child is read after it and
  // replaces it: text "A" with a title child of text "B" ends as "B".
  if (data->exists("text")) _loadTooltipText(data, "text", tooltip);
  if (XmlRef title = data->firstElementNamed("title")) _loadTooltipText(title, "text", tooltip);
  if (XmlRef body = data->firstElementNamed("body")) _loadTooltipText(body, "text", tooltip);
  tooltip->set("anchor", rt::Value(_loadAnchor(data)));
  _loadTooltipStyle(data, tooltip);
  return tooltip;
}

void VxUI::_loadTooltipText(XmlRef data, String attribute, rt::Ref<rt::Record> tooltip) {
  // Taken before the merge below, which can put another element in data; the name decides which
  // part is written.
  const String name = data->nodeName();
  const String text = _loadString(data, attribute);
  math::VxPoint offset = math::VxPoint::get(_loadWidth(data, 0, "x"), _loadHeight(data, 0, "y"));
  // The text and its offset are the part's own; the look may come from a definition.
  if (data->exists("use_def"))
    if (XmlRef def = getDefinition(U::xml_str(data, "use_def", true))) data = consolidateData(data, def);
  auto border = _loadBorder(data);
  auto font = _loadFontDef(data);
  // The fallback is opaque black. The cast is there because colours travel as signed 32-bit
  // numbers, which makes it -16777216.
  font->format->color = U::xml_color(data, "color", true, rt::Value(static_cast<int32_t>(0xFF000000u)));
  const int32_t width = rt::toInt(_loadWidth(data, -1, "width"));
  auto style = tooltip->get("style").as<rt::Record>();
  const char* part = name == "tooltip" || name == "title" ? "title" : name == "body" ? "body" : nullptr;
  if (!part || !style) {
    // The point comes from a pool, so it goes back when no style takes it over.
    offset->put();
    return;
  }
  // The part name is the prefix of the style keys: "title" gives titleOffset, titleFormat,
  // titleWidth and titleBorder. An empty text leaves an earlier one in place, but the look is
  // replaced all the same.
  const String field = part;
  if (!text.empty()) tooltip->set(field, rt::Value(text));
  style->set(field + "Offset", rt::Value(offset.ref()));
  style->set(field + "Format", rt::Value(font));
  style->set(field + "Width", width);
  style->set(field + "Border", rt::Value(border));
}

void VxUI::_loadTooltipStyle(XmlRef data, rt::Ref<rt::Record> tooltip) {
  auto style = tooltip->get("style").as<rt::Record>();
  if (!style) return;
  style->set("background", U::xml_color(data, "background"));
  style->set("borderSize", U::xml_i(data, "border", -1));
  style->set("borderColor", U::xml_color(data, "border_color"));
  style->set("arrow", data->exists("arrow") ? rt::Value(U::xml_gfx(data, "arrow")) : rt::Value());
  style->set("autoSizeHorizontal", U::xml_bool(data, "auto_size_horizontal", true));
  style->set("autoSizeVertical", U::xml_bool(data, "auto_size_vertical", true));
  const int32_t all = rt::toInt(_loadHeight(data, -1, "pad_all"));
  // A value in pad_all overrides the single sides: pad_all 5 with pad_left 10 gives 5 on the left.
  // As -1 marks it absent, 0 counts as given and clears all four paddings.
  if (all != -1) {
    for (const char* side : {"bottomPadding", "topPadding", "rightPadding", "leftPadding"}) style->set(side, all);
    return;
  }
  style->set("leftPadding", rt::toInt(_loadWidth(data, 0, "pad_left")));
  style->set("rightPadding", rt::toInt(_loadWidth(data, 0, "pad_right")));
  style->set("topPadding", rt::toInt(_loadHeight(data, 0, "pad_top")));
  style->set("bottomPadding", rt::toInt(_loadHeight(data, 0, "pad_bottom")));
}

}  // namespace vexel::addons::ui
