/*
 * Looks up addon UI classes by dotted name through the runtime's reflection and compares what
 * comes back with two tables. The first test checks a class's base, its own field names in order,
 * and that an instance can be made without arguments. The second makes such an instance of each
 * listed widget and runs interface type tests on it. The tests share no state, and both name the
 * failing class in their messages. A new, renamed or reordered member of a listed class has to be
 * matched in the tables here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUITabMenu.h"

namespace {

// Each widget class by its dotted name: its base, and its fields and properties in the
// order it declares them, before those of its base.
TEST(WidgetRegistrations, EachClassListsItsFieldsInDeclarationOrderBeforeItsBases) {
  // The list holds the class's own names and leaves out inherited ones. It may be empty: for
  // VxUISpriteButton the name loop runs zero times, and the first name reported must already be
  // the first one of its base.
  struct Case { const char* cls; const char* base; std::vector<std::string> fields; };
  const Case cases[] = {
      {"vexel.addons.ui.VxUISpriteButton", "vexel.addons.ui.VxUITypedButton", {}},
      {"vexel.addons.ui.VxUIDropDownHeader", "vexel.addons.ui.VxTypedUIGroup", {"background", "text", "button"}},
      {"vexel.addons.ui.VxUIDropDownMenu", "vexel.addons.ui.VxTypedUIGroup",
       {"skipButtonUpdate", "_selectedId", "_selectedLabel", "currentScroll", "canScroll", "header", "list",
        "dropPanel", "params", "dropDirection", "callback", "selectedId", "selectedLabel"}},
      {"vexel.addons.ui.VxUITabMenu", "vexel.addons.ui.VxTypedUIGroup",
       {"numTabs", "skipButtonUpdate", "selected_tab", "selected_tab_id", "_back", "_tabs", "_tab_groups",
        "_stretch_tabs", "_tab_spacing", "_tab_stacking", "_tab_offset", "_selected_tab_id", "_selected_tab"}},
      {"vexel.addons.ui.VxSlider", "vexel.group.VxTypedSpriteGroup",
       {"body", "handle", "minLabel", "maxLabel", "nameLabel", "valueLabel", "value", "minValue", "maxValue",
        "decimals", "clickSound", "hoverSound", "hoverAlpha", "callback", "setVariable", "expectedPos",
        "relativePos", "varString", "_bounds", "_width", "_height", "_thickness", "_color", "_handleColor",
        "_object", "_lastPos", "_justClicked", "_justHovered"}},
      {"vexel.addons.ui.VxUISlider", "vexel.addons.ui.VxSlider", {"name", "broadcastToVxUI"}},
      {"vexel.addons.ui.VxUIList", "vexel.addons.ui.VxTypedUIGroup",
       {"scrollIndex", "stacking", "spacing", "prevButtonOffset", "nextButtonOffset", "prevButton", "nextButton",
        "moreString", "amountPrevious", "amountNext", "_skipRefresh"}},
      {"vexel.addons.ui.VxUIRadioGroup", "vexel.addons.ui.VxTypedUIGroup",
       {"activeStyle", "inactiveStyle", "numRadios", "skipButtonUpdate", "callback", "params", "fixedSize",
        "_list_active", "_list", "_box_asset", "_dot_asset", "_labels", "_ids", "_label_width", "_width", "_height",
        "_y_space", "_selected", "_clickable", "_list_radios", "selectedId", "selectedLabel", "selectedIndex",
        "clickable"}},
      {"vexel.addons.ui.CheckStyle", "vexel.addons.ui.ButtonLabelStyle", {"checkColor"}},
      {"vexel.addons.ui.VxUIBar", "vexel.ui.VxBar", {"name", "style", "params", "broadcastToVxUI"}},
  };
  for (const Case& c : cases) {
    const rt::ClassInfo* cls = rt::Type::resolveClass(c.cls);
    // Fatal, because the lines below dereference the class and then its base; a null in either
    // place would crash the run instead of naming the class.
    ASSERT_TRUE(cls) << c.cls;
    ASSERT_TRUE(cls->base()) << c.cls;
    EXPECT_EQ(cls->base()->name().text(), c.base);
    auto names = cls->fieldNames();
    // Strictly greater, since the check after the loop reads the name just past the class's own
    // ones. With two own fields, as in VxUISlider, at least three names are needed for index 2 to
    // exist.
    ASSERT_GT(names.size(), c.fields.size()) << c.cls;
    for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(names[i].text(), c.fields[i]) << c.cls << " " << i;
    // This catches a field that was added to the class but not to the table: the extra name would
    // sit where the base's first one belongs. For VxUISlider, names[2] has to be "body", the first
    // name of VxSlider.
    EXPECT_EQ(names[c.fields.size()].text(), cls->base()->fieldNames()[0].text()) << c.cls;
    EXPECT_TRUE(rt::Type::createEmptyInstance(cls).isObject()) << c.cls;
  }
}

// The loader decides what it may resize and hand parameters to by these type tests alone,
// and the focus cursor what it can point at by the last, so a class answering one it does not
// implement (or missing one) breaks layouts quietly.
TEST(WidgetRegistrations, EachWidgetClassAnswersExactlyTheWidgetInterfacesItImplements) {
  // Interfaces are resolved by name in the same way as classes, so this also checks that the four
  // of them are registered.
  const rt::ClassInfo* widget = rt::Type::resolveClass("vexel.addons.ui.interfaces.IVxUIWidget");
  const rt::ClassInfo* resizable = rt::Type::resolveClass("vexel.addons.ui.interfaces.IResizable");
  const rt::ClassInfo* params = rt::Type::resolveClass("vexel.addons.ui.interfaces.IHasParams");
  const rt::ClassInfo* pointable = rt::Type::resolveClass("vexel.addons.ui.interfaces.ICursorPointable");
  // Without this, an interface that failed to resolve would surface as a confusing mismatch in
  // many rows instead of one clear failure.
  ASSERT_TRUE(widget && resizable && params && pointable);
  // Unlike the first table, this one holds short names; the loop puts the package in front. There
  // is no column for the widget interface because every row must answer to it.
  struct Case { const char* cls; bool resizes, hasParams, pointable; };
  const Case cases[] = {
      {"VxTypedUIGroup", false, false, false},    {"VxUI", false, false, false},
      {"VxUICheckBox", false, true, true},       {"VxUIList", false, false, false},
      {"VxUIDropDownHeader", false, false, false}, {"VxUITooltip", false, false, false},
      {"VxUISprite", true, false, false},         {"VxUICursor", true, false, false},
      {"VxUI9SliceSprite", true, false, false},   {"VxUILine", true, false, false},
      {"VxUITileTest", true, false, false},       {"VxUIRegion", true, false, false},
      {"VxUIText", true, true, false},            {"VxUIInputText", true, true, false},
      {"VxUITypedButton", true, true, true},     {"VxUIButton", true, true, true},
      {"VxUISpriteButton", true, true, true},    {"VxUINumericStepper", false, true, false},
      {"VxUIDropDownMenu", false, true, false},   {"VxUITabMenu", true, false, false},
      {"VxUIRadioGroup", false, true, false},     {"VxUIBar", true, true, false},
      {"VxUISlider", false, false, false},        {"VxUIPopup", false, false, false},
  };
  for (const Case& c : cases) {
    const rt::ClassInfo* cls = rt::Type::resolveClass(rt::String("vexel.addons.ui.") + c.cls);
    ASSERT_TRUE(cls) << c.cls;
    // The type test takes a value and not a class, so an instance is needed even though none of
    // its state is looked at.
    const rt::Value v = rt::Type::createEmptyInstance(cls);
    ASSERT_TRUE(v.isObject()) << c.cls;
    EXPECT_TRUE(rt::Type::isOfClass(v, widget)) << c.cls;
    // Comparing with the table checks both directions: a false entry fails when the class answers
    // an interface it should not. VxUICheckBox, for example, must answer to parameters and
    // pointing but not to resizing, and VxUISlider to none of the three while still being a
    // widget.
    EXPECT_EQ(rt::Type::isOfClass(v, resizable), c.resizes) << c.cls;
    EXPECT_EQ(rt::Type::isOfClass(v, params), c.hasParams) << c.cls;
    EXPECT_EQ(rt::Type::isOfClass(v, pointable), c.pointable) << c.cls;
  }
}

}  // namespace
