// VxUI: the element loaders of drop-down menus, tab menus (whose pages are nested
// containers), radio groups and bars.
#include <algorithm>
#include <vector>

#include "platform/prism/Error.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::ui {

using rt::String;
using system::debug::log::LogStyle;

namespace {

int32_t truncated(double value) { return rt::toInt(value); }

// A drop-down part loaded from a definition. The display kit's errors leave the part out
// with a line in the log; every other error (an unreadable colour among them) passes on.
template <class Load>
VxUI::WidgetRef loggedOnKitError(const char* loader, const String& definition, Load load) {
  try {
    return load();
  } catch (const rt::Thrown& thrown) {
    // The bare throw passes on the same exception, so callers further up still see its original
    // value.
    if (!thrown.value().as<prism::Error>()) throw;
    VxG::log->advanced(rt::Value(String("couldn't ") + loader + " with definition \"" + definition + "\""),
                       LogStyle::NORMAL);
    return nullptr;
  }
}

// Tabs without a label style of their own: a white label, outlined when it is a text.
void whitenLabel(const VxSprite::Ref& tab) {
  // The two button classes are handled by separate casts, each with its own label member. A tab of
  // neither class, or one without a label, is left as it is.
  if (auto textButton = rt::dynamicCast<VxUIButton>(tab)) {
    if (!textButton->label) return;
    textButton->label->set_color(0xFFFFFF);
    if (auto text = rt::dynamicCast<VxUIText>(textButton->label))
      rt::make<BorderDef>(text::VxTextBorderStyle::OUTLINE, 0, 1, 1)->apply(text);
  } else if (auto spriteButton = rt::dynamicCast<VxUISpriteButton>(tab)) {
    if (!spriteButton->label) return;
    spriteButton->label->set_color(0xFFFFFF);
    if (auto text = rt::dynamicCast<VxUIText>(spriteButton->label))
      rt::make<BorderDef>(text::VxTextBorderStyle::OUTLINE, 0, 1, 1)->apply(text);
  }
}

// A missing list has to be a null value in the style record, not a value wrapped around a null
// reference.
rt::Value listOrNone(const U::IntArray& list) { return list ? rt::Value(list) : rt::Value(); }

}  // namespace

// ---- drop-down menus ----

rt::Ref<VxUIDropDownMenu> VxUI::_loadDropDownMenu(XmlRef data) {
  // Builds the parts of the menu one by one from the definitions the element names, then hands
  // them to the header and the menu. Parts that could not be made are passed on as null.
  const String label = _loadString(data, "label");
  const String backName = U::xml_str(data, "back_def", true), panelName = U::xml_str(data, "panel_def", true);
  const String buttonName = U::xml_str(data, "button_def", true), labelName = U::xml_str(data, "label_def", true);
  // A name that finds no definition leaves that part to the header.
  auto definition = [&](const String& name) { return name.empty() ? nullptr : getDefinition(name); };

  VxSprite::Ref background;
  if (XmlRef def = definition(backName)) background = _loadSprite(def);
  VxUI9SliceSprite::Ref panel;
  if (XmlRef def = definition(panelName)) panel = _load9SliceSprite(def, "");
  VxUISpriteButton::Ref arrow;
  if (XmlRef def = definition(buttonName)) {
    // A definition that yields another kind of button fails the cast and counts as no arrow at
    // all.
    arrow = rt::dynamicCast<VxUISpriteButton>(
        loggedOnKitError("loadButton", buttonName, [&] { return _loadButton(def, false, false, ""); }));
  }
  rt::Ref<VxUIText> headerText;
  if (XmlRef def = definition(labelName)) {
    headerText = rt::dynamicCast<VxUIText>(loggedOnKitError("loadText", labelName, [&] { return _loadText(def); }));
    // The element's own label replaces the text from the definition; an empty label keeps that
    // text.
    if (headerText && !label.empty()) headerText->set_text(label);
  }

  VxUIDropDownMenu::Entries entries;
  VxUIDropDownMenu::ButtonList buttons;
  // "data" rows take precedence: "asset" children are read only when there are none. At most one
  // of entries and buttons is therefore set, and the other stays null.
  if (std::vector<XmlRef> rows = data->elementsNamed("data"); !rows.empty()) {
    entries = rt::make<rt::Array<StrNameLabel::Ref>>();
    for (const XmlRef& row : rows)
      entries->push(rt::make<StrNameLabel>(U::xml_str(row, "name", true), U::xml_str(row, "label")));
  } else if (std::vector<XmlRef> assets = data->elementsNamed("asset"); !assets.empty()) {
    buttons = rt::make<rt::Array<VxUIButton::Ref>>();
    for (const XmlRef& asset : assets) {
      const String defName = U::xml_str(asset, "def", true);
      XmlRef def = definition(defName);
      // An asset without a usable definition, or whose button cannot be made, is skipped, so the
      // list can be shorter than the number of "asset" children.
      if (!def) continue;
      auto button = rt::dynamicCast<VxUIButton>(
          loggedOnKitError("loadButton", defName, [&] { return _loadButton(def, false, false, ""); }));
      if (!button) continue;
      // The name comes from the asset and not from the definition, since several assets may share
      // one definition.
      button->name = U::xml_name(asset);
      buttons->push(button);
    }
  }
  auto header = rt::make<VxUIDropDownHeader>(120, background, headerText, arrow);
  return rt::make<VxUIDropDownMenu>(0, 0, entries, rt::Value(), header, panel, buttons);
}

// ---- tab menus ----

rt::Ref<VxUITabMenu> VxUI::_loadTabMenu(XmlRef data) {
  // Prepares the background, the tabs and the menu in that order, and the pages last, because
  // allocate is passed the finished menu.
  const String backName = U::xml_str(data, "back_def");
  XmlRef backDef = backName.empty() ? nullptr : getDefinition(backName);
  // The roles are turned round here: the background definition is laid over the tab menu element.
  // A width of 50 in the definition beats a width of 200 on the menu, and the menu fills in what
  // the definition leaves out.
  XmlRef backData = consolidateData(backDef ? backDef : data, data);
  const String backType = U::xml_str(data, "back_type", true, "chrome");
  VxSprite::Ref back;
  if (backType == "region") back = rt::make<VxUIRegion>();
  else if (backType == "sprite") back = _loadSprite(backData);
  else back = _load9SliceSprite(backData, "tab_menu");

  bool stretch = U::xml_bool(data, "stretch_tabs");
  String toggledStacking = VxUITabMenu::STACK_FRONT, untoggledStacking = VxUITabMenu::STACK_BACK;
  if (XmlRef stacking = data->firstElementNamed("stacking")) {
    toggledStacking = U::xml_str(stacking, "toggled", true, VxUITabMenu::STACK_FRONT);
    untoggledStacking = U::xml_str(stacking, "untoggled", true, VxUITabMenu::STACK_BACK);
  }
  // Stays null when no spacing is given, which keeps that case distinct from an explicit spacing
  // of 0.
  rt::Value spacing;
  if (!U::xml_str(data, "spacing", true).empty()) spacing = rt::Value::exactFloat(_loadWidth(data, 0, "spacing"));
  math::VxPoint offset = math::VxPoint::get(_loadWidth(data, 0, "tab_x"), _loadHeight(data, 0, "tab_y"));

  // The last "use_def" names the definition of every tab; without one the first tab is it.
  const std::vector<XmlRef> tabChildren = data->elementsNamed("tab");
  XmlRef tabDef;
  if (!tabChildren.empty()) {
    String defName = "";
    for (const XmlRef& child : tabChildren)
      if (const String useDef = U::xml_str(child, "use_def"); !useDef.empty()) defName = useDef;
    // With the first tab as the definition, its attributes fill the gaps in the others: if it has
    // a width of 80, a second tab without a width gets 80 too. Names are not passed on, as
    // consolidateData resets them. A definition that is not found gives null, and each tab then
    // uses just its own data.
    tabDef = defName.empty() ? tabChildren.front() : getDefinition(defName);
  }
  auto tabs = rt::make<rt::Array<VxSprite::Ref>>();
  for (const XmlRef& child : tabChildren) {
    const String name = U::xml_name(child);
    // Tabs without a name are skipped, so tabs may be empty even though tabChildren is not; the
    // code below therefore tests tabs.
    if (name.empty()) continue;
    XmlRef tabData = consolidateData(child, tabDef);
    WidgetRef tab = _loadButton(tabData, true, true, "tab_menu");
    if (auto* widget = dynamic_cast<interfaces::IVxUIWidget*>(tab.get())) widget->set_name(name);
    tabs->push(tab);
    _loadTooltip(tab, tabData);
  }
  if (tabs->length() > 0) {
    // Both tests look at the shared definition and not at single tabs, so a "text" child or a
    // width on a later tab alone does not count.
    if (!tabDef || !tabDef->firstElementNamed("text"))
      for (const VxSprite::Ref& tab : *tabs) whitenLabel(tab);
    // Without a common width the tabs are stretched, even if "stretch_tabs" is false.
    if (!tabDef || !tabDef->exists("width")) stretch = true;
  }
  auto menu = rt::make<VxUITabMenu>(back, tabs, nullptr, offset, stretch, spacing,
                                    rt::newArray<String>({toggledStacking, untoggledStacking}));
  for (const XmlRef& child : data->elementsNamed("group")) {
    Ref page = allocate(child, rt::Ref<rt::Object>(menu), Ref(this), _ptr_tongue);
    // Moves the page below the row of tabs: with a first tab 20 high, a page at y 0 goes to 20.
    // Only the first tab is measured, so the row is taken to be as high as that one.
    if (tabs->length() > 0) page->set_y(page->y + tabs->get(0)->get_height());
    page->name = U::xml_name(child);
    menu->addGroup(page);
  }
  return menu;
}

// ---- radio groups ----

rt::Ref<VxUIRadioGroup> VxUI::_loadRadioGroup(XmlRef data) {
  // Reads the sizes and choices, creates the group with all its radios, then applies graphics,
  // label style and tooltips to the radios the group made. A fixed size is applied last.
  const String dotSource = U::xml_str(data, "dot_src", true), radioSource = U::xml_str(data, "radio_src", true);
  const int32_t radioW = truncated(_loadWidth(data, 11, "radio_width"));
  const int32_t radioH = truncated(_loadHeight(data, 11, "radio_height"));
  const int32_t fixedH = truncated(_loadHeight(data, 0, "height")), fixedW = truncated(_loadWidth(data, 0, "width"));
  const int32_t labelW = truncated(_loadWidth(data, 100, "label_width"));

  const std::vector<XmlRef> radioChildren = data->elementsNamed("radio");
  auto ids = rt::make<rt::Array<String>>(), labels = rt::make<rt::Array<String>>();
  // The list is built last child first.
  for (auto child = radioChildren.rbegin(); child != radioChildren.rend(); ++child) {
    // ids and labels are filled in the same turn, so one index serves both. Anything that goes
    // from a radio back to its element has to undo the reversal, as the tooltips below do.
    ids->push(U::xml_name(*child));
    labels->push(_loadString(*child, "label"));
  }
  const double ySpace = _loadHeight(data, 25, "y_space");
  ParamList params = getParams(data);
  const rt::Value box = loadPartGraphic(data, radioSource, "box");
  const rt::Value dot = loadPartGraphic(data, dotSource, "dot");

  // A later button of the same name wins.
  math::VxPoint previousOffset, nextOffset;
  for (const XmlRef& button : data->elementsNamed("button")) {
    const String name = U::xml_name(button);
    // Points at the local offset this button fills. Buttons with other names give null and are
    // ignored.
    math::VxPoint* slot = name == "previous" || name == "prev" ? &previousOffset : name == "next" ? &nextOffset : nullptr;
    if (!slot) continue;
    // Points are pooled, so the one being replaced has to go back first: with two "next" buttons,
    // the first one's point would otherwise be dropped without returning to the pool.
    if (*slot) slot->put();
    *slot = math::VxPoint::get(U::xml_f(button, "x", 0), U::xml_f(button, "y", 0));
  }

  // An offset stays null if the element has no matching button. The last two arguments are the
  // buttons themselves, which are not supplied here.
  auto group = rt::make<VxUIRadioGroup>(0, 0, ids, labels, rt::Value(), rt::Value::exactFloat(ySpace),
                                        rt::Value(radioW), rt::Value(radioH), rt::Value(labelW), rt::Value(),
                                        previousOffset, nextOffset, nullptr, nullptr);
  group->set_params(params);
  // A box that is null or an empty string leaves the group's graphics alone, and a dot without a
  // box is not applied either.
  if (!box.isNull() && !(box.isString() && box.asString().empty())) group->loadGraphics(box, dot);

  const int32_t textX = truncated(_loadWidth(data, 0, "text_x")), textY = truncated(_loadHeight(data, 0, "text_y"));
  VxUIRadioGroup::Radios radios = group->getRadios();
  const int32_t count = radios->length();
  bool styled = false;
  for (int32_t i = 0; i < count; ++i) {
    const VxUICheckBox::Ref& radio = radios->get(i);
    if (!radio) continue;
    // formatButtonText runs for every radio, also once styled is set, because the test comes after
    // the call. Only the first label found provides the group's active style.
    if (rt::Ref<text::VxText> label = formatButtonText(data, radio); label && !styled) {
      group->set_activeStyle(CheckStyle::ofLabel(label));
      styled = true;
    }
    radio->set_textX(textX);
    radio->set_textY(textY);
    // Radio i was made from the child as far from the end as i is from the start.
    const int32_t child = count - 1 - i;
    // With children a, b, c the radios are c, b, a, so radio 0 gives child 2, which is c. The
    // range test covers a group whose number of radios differs from the number of elements.
    if (child >= 0 && child < static_cast<int32_t>(radioChildren.size()))
      _loadTooltip(radio, radioChildren[static_cast<size_t>(child)]);
  }
  // 0 means that no width was given and leaves the group's width as it is. The same holds for the
  // height below, and either one alone marks the group as fixed in size.
  if (fixedW != 0) {
    group->fixedSize = true;
    group->set_width(fixedW);
  }
  if (fixedH != 0) {
    group->fixedSize = true;
    group->set_height(fixedH);
  }
  return group;
}

// ---- bars ----

rt::Ref<VxUIBar> VxUI::_loadBar(XmlRef data) {
  // Collects the look of the bar in a record while reading the element, then creates the bar,
  // applies the style and sets the value last. Keys that stay null or empty mean the element did
  // not give that item.
  auto style = rt::record({{"filledColor", rt::Value()},
                           {"emptyColor", rt::Value()},
                           {"borderColor", rt::Value()},
                           {"filledColors", rt::Value()},
                           {"emptyColors", rt::Value()},
                           {"chunkSize", rt::Value()},
                           {"gradRotation", rt::Value()},
                           {"filledImgSrc", rt::Value(String(""))},
                           {"emptyImgSrc", rt::Value(String(""))}});
  // Given only one side, the bar gets -1 for the other.
  const int32_t w = truncated(_loadWidth(data, -1)), h = truncated(_loadHeight(data, -1));
  // The index is cast straight to Direction, so the names in barFillDirectionEnum must keep the
  // same order as that enum. A missing or unknown name gives a negative index and falls back to
  // left to right.
  const int32_t directionIndex =
      vexel::ui::barFillDirectionEnum().indexOf(U::xml_str(data, "fill_direction", true).toUpperCase());
  const auto direction =
      directionIndex < 0 ? VxUIBar::Direction::LEFT_TO_RIGHT : static_cast<VxUIBar::Direction>(directionIndex);
  const String parentName = U::xml_str(data, "parent_ref", true);
  // During the first pass, widgets that stand later in the document do not exist yet, so the
  // parent should come before the bar.
  WidgetRef parent = parentName.empty() ? nullptr : getAsset(parentName);
  const String variable = U::xml_str(data, "variable");
  double value = U::xml_f(data, "value", -1);
  const double low = U::xml_f(data, "min", 0), high = U::xml_f(data, "max", 100);
  // -1 stands for "not given" and makes the bar full: with the default range of 0 to 100 the value
  // becomes 100. An explicit -1 is read the same way, even if the range includes it.
  if (value == -1) value = high;

  const rt::Value borderColor = U::xml_color(data, "border_color");
  style->set("borderColor", borderColor);
  rt::Value filledColor = U::xml_color(data, "filled_color");
  // The general attribute is only a fallback for the one specific to the filled part. The colour
  // lists and image sources below follow the same rule, while the empty part has no such fallback.
  if (filledColor.isNull()) filledColor = U::xml_color(data, "color");
  style->set("filledColor", filledColor);
  style->set("emptyColor", U::xml_color(data, "empty_color"));
  U::IntArray filledColors = U::xml_colorArray(data, "filled_colors");
  style->set("emptyColors", listOrNone(U::xml_colorArray(data, "empty_colors")));
  if (!filledColors) filledColors = U::xml_colorArray(data, "colors");
  style->set("filledColors", listOrNone(filledColors));
  String filledSource = loadScaledSrc(data, "src_filled");
  style->set("emptyImgSrc", rt::Value(loadScaledSrc(data, "src_empty")));
  if (filledSource.empty()) filledSource = loadScaledSrc(data, "src");
  style->set("filledImgSrc", rt::Value(filledSource));
  style->set("chunkSize", U::xml_i(data, "chunk_size", 1));
  style->set("gradRotation", U::xml_i(data, "rotation", 90));
  // Applies only when no colour, colour list or image was given for the filled part, so that it
  // still has something to show. The cast is needed because the literal lies above the int32_t
  // range.
  if (filledSource.empty() && filledColor.isNull() && !filledColors)
    style->set("filledColor", static_cast<int32_t>(0xFFFF0000u));

  // The default of 100 by 10 applies only when both sides are missing. A width of 200 alone is
  // passed on as 200 and -1.
  const bool unsized = w == -1 && h == -1;
  // The last argument turns the border on only if a border colour was given.
  auto bar = rt::make<VxUIBar>(0, 0, direction, unsized ? 100 : w, unsized ? 10 : h,
                               parent ? rt::Value(parent) : rt::Value(), variable, low, high, !borderColor.isNull());
  bar->set_style(style);
  // Resizes to the size the bar already has, after the style has been set. Reading it from the bar
  // and not from w and h matters when one of those is -1.
  bar->resize(bar->barWidth, bar->barHeight);
  bar->set_value(value);
  return bar;
}

}  // namespace vexel::addons::ui
