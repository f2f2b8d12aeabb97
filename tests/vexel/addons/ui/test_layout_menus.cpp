/*
 * Loads small XML layouts through VxUI and checks the drop-downs, tab menus, radio groups and bars
 * that come out. Each test hands a document to the fixture, takes the built widget back by name
 * with getAsset, casts it to its type and compares its state with the attributes written. The
 * fixture registers the widget pictures before the first load, because the loaders look images up
 * while they build. Other tests watch the log, thrown messages and the owner's "finish_load" count
 * to tell a part that was left out from a load that stopped. The last one calls the loaders by
 * their string names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/LayoutFixture.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIRadioGroup.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/WidgetImages.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/system/debug/log/LogStyle.h"

using namespace vexel;
using namespace vexel::addons::ui;
using interfaces::IVxUIButton;

namespace {

// The widgets' own images and a 4 x 2 picture, too short for the three looks of a button
// skin: a button skinned with it alone fails with the kit's error.
class LayoutMenus : public vxtest::LayoutTest {
 protected:
  // The base set-up runs first, then the pictures are registered. Documents name them by short id:
  // image="tiny" or src="box_img" stands for the path assets/gfx/<id>.png, so a renamed entry here
  // breaks the documents below.
  void SetUp() override {
    LayoutTest::SetUp();
    for (const char* id : vxtest::widgetImages()) library_.engineImage(id);
    library_.image("assets/gfx/tiny.png", rt::make<prism::BitmapData>(4, 2, true, static_cast<int32_t>(0xFF808080u)));
    // Box and dot differ in size and colour, and their paths are what the radio group tests
    // compare.
    library_.image("assets/gfx/box_img.png", rt::make<prism::BitmapData>(12, 12, true, static_cast<int32_t>(0xFF0000FFu)));
    library_.image("assets/gfx/dot_img.png", rt::make<prism::BitmapData>(6, 6, true, static_cast<int32_t>(0xFFFF0000u)));
  }
  // A root container with a localisation provider that marks what it translates.
  rt::Ref<VxUI> loadTranslated(const char* document) {
    // A label "Entry" comes back as "[ui]Entry", which is how a test tells a translated text from
    // one kept as written.
    return VxUI::allocate(element(document), rt::make<vxtest::LayoutOwner>(), nullptr, rt::make<vxtest::FakeTongue>());
  }
  // Reads through the button and its label without a null check, so callers first assert the
  // length of the list they index.
  static std::string labelOf(const VxUIButton::Ref& button) { return button->label->text.text(); }

  // Belongs to the fixture object, which gtest makes anew for each test, so SetUp has to register
  // the pictures each time.
  vxtest::TestLibrary library_{"layout-menus"};
};

// ---- drop-downs ----

TEST_F(LayoutMenus, DropDownsListTheirDataEntriesOrTheirAssetButtons) {
  // Four drop-downs under four tag names, "dropdown", "pulldown_menu", "dropdown_menu" and
  // "pulldown", all expected to become the same widget type. Each covers a different source for
  // its parts: data entries, asset buttons, a label with a definition, and a label without one.
  auto ui = loadTranslated(R"(<data>
      <definition name="entry" label="Entry" width="50" height="16"/>
      <definition name="pick_label" width="90" size="10"/>
      <definition name="back" width="150" height="24"/>
      <definition name="panel" width="150" height="60"/>
      <definition name="arrow"><sprite width="20" height="20" color="0xff00ff00"/></definition>
      <dropdown name="fruit" back_def="back" panel_def="panel">
        <data name="Apple" label="Red Apple"/>
        <data name="pear" label="Pear"/>
        <asset name="ignored" def="entry"/>
      </dropdown>
      <pulldown_menu name="buttons">
        <asset name="one" def="entry"/>
        <asset name="nowhere" def="missing"/>
        <asset name="sprite" def="arrow"/>
      </pulldown_menu>
      <dropdown_menu name="labelled" label="Pick" label_def="pick_label" button_def="arrow"/>
      <pulldown name="plain" label="Pick"/>
    </data>)");
  // dynamicCast gives null for an asset of another type, so the assertion has to come before the
  // widget is read.
  auto fruit = rt::dynamicCast<VxUIDropDownMenu>(ui->getAsset("fruit"));
  ASSERT_TRUE(fruit);
  // Data entries win over assets; their names are lower-cased, their labels kept as written.
  ASSERT_EQ(fruit->list->length(), 2);
  EXPECT_EQ(fruit->list->get(0)->name.text(), "apple");
  // No "[ui]" mark although this container translates: a data entry's label does not pass through
  // the provider, while the asset button below does get the mark.
  EXPECT_EQ(labelOf(fruit->list->get(0)), "Red Apple");
  // Nothing has been clicked yet; the first entry counts as selected from the start.
  EXPECT_EQ(fruit->get_selectedId().text(), "apple");
  // The header's box and the list's panel come from their definitions.
  EXPECT_TRUE(rt::dynamicCast<VxUISprite>(fruit->header->background));
  EXPECT_EQ(fruit->header->background->get_width(), 150);
  EXPECT_EQ(fruit->header->background->get_height(), 24);
  EXPECT_EQ(fruit->dropPanel->get_width(), 150);
  // The "panel" definition asks for a height of 60, but the list sets its own: two entries of 24,
  // the header's height here, give 48. The width of 150 is kept.
  EXPECT_EQ(fruit->dropPanel->get_height(), 2 * 24);

  // Asset buttons take their asset's name; a missing definition and a sprite button give none.
  auto buttons = rt::dynamicCast<VxUIDropDownMenu>(ui->getAsset("buttons"));
  ASSERT_TRUE(buttons);
  // Of the three assets one is left: "nowhere" points at no definition, and "arrow" holds a sprite
  // that makes no labelled entry.
  ASSERT_EQ(buttons->list->length(), 1);
  EXPECT_EQ(buttons->list->get(0)->name.text(), "one");
  EXPECT_EQ(labelOf(buttons->list->get(0)), "[ui]Entry");

  // The header shows "label" only through a "label_def" text; a sprite button is its arrow.
  auto labelled = rt::dynamicCast<VxUIDropDownMenu>(ui->getAsset("labelled"));
  ASSERT_TRUE(labelled);
  EXPECT_EQ(labelled->header->text->text.text(), "[ui]Pick");
  // Width 90 and size 10 come from "pick_label"; the element itself gives the text alone.
  EXPECT_EQ(labelled->header->text->get_width(), 90);
  EXPECT_EQ(labelled->header->text->get_size(), 10);
  ASSERT_TRUE(labelled->header->button);
  auto arrowLabel = labelled->header->button->label;
  ASSERT_TRUE(arrowLabel);
  // The label may be a sprite without a graphic, whose key could not be read, hence the empty text
  // in that case. What matters is that the built-in arrow picture is not used.
  EXPECT_NE(arrowLabel->graphic ? arrowLabel->graphic->key.text() : "", VxUIAssets::IMG_DROPDOWN);
  auto plain = rt::dynamicCast<VxUIDropDownMenu>(ui->getAsset("plain"));
  ASSERT_TRUE(plain);
  // The element does carry label="Pick", but without "label_def" the header text stays empty.
  EXPECT_EQ(plain->header->text->text.text(), "");
  EXPECT_EQ(plain->list->length(), 0);
}

// Parts that fail with the kit's own error are logged and replaced or dropped, and the load still
// finishes. "bad_arrow" fails because its picture is too short, "bad_label" because it asks for an
// input text.
TEST_F(LayoutMenus, DropDownsLogTheKitsErrorsOfTheirPartsAndBuildTheRest) {
  std::vector<std::string> lines;
  std::vector<const system::debug::log::LogStyle*> styles;
  system::frontEnds::LogFrontEnd::observer = [&](const rt::String& text, const auto& style) {
    lines.push_back(text.text());
    // The address is kept, not a copy, because the check below compares identity with the shared
    // NORMAL style.
    styles.push_back(&style);
  };
  auto ui = load(R"(<data>
      <definition name="bad_arrow"><graphic name="all" image="tiny"/></definition>
      <definition name="bad_label" input="true"/>
      <definition name="entry" label="Entry"/>
      <dropdown name="d" button_def="bad_arrow" label_def="bad_label">
        <asset name="one" def="entry"/>
        <asset name="two" def="bad_arrow"/>
        <asset name="three" def="entry"/>
      </dropdown>
    </data>)");
  // The observer refers to the two local vectors, so it is taken away before they go out of scope.
  // It also keeps later log lines out of the comparison.
  system::frontEnds::LogFrontEnd::observer = nullptr;
  // "bad_arrow" appears twice because it is used twice, once as "button_def" and once by the asset
  // "two". Comparing whole vectors checks number and order together.
  const std::vector<std::string> expected = {R"(couldn't loadButton with definition "bad_arrow")",
                                             R"(couldn't loadText with definition "bad_label")",
                                             R"(couldn't loadButton with definition "bad_arrow")"};
  ASSERT_EQ(lines, expected);
  for (const auto* style : styles) EXPECT_EQ(style, system::debug::log::LogStyle::NORMAL.get());

  auto d = rt::dynamicCast<VxUIDropDownMenu>(ui->getAsset("d"));
  ASSERT_TRUE(d);
  // The header made its own arrow and text.
  ASSERT_TRUE(d->header->button);
  ASSERT_TRUE(d->header->button->label);
  // The fallback is the built-in arrow picture, the one the custom sprite of the previous test had
  // to differ from.
  EXPECT_EQ(d->header->button->label->graphic->key.text(), VxUIAssets::IMG_DROPDOWN);
  ASSERT_TRUE(d->header->text);
  // Only "two" is dropped. The entries around it keep their order and close the gap, so "three"
  // moves from index 2 to index 1.
  ASSERT_EQ(d->list->length(), 2);
  EXPECT_EQ(d->list->get(0)->name.text(), "one");
  EXPECT_EQ(d->list->get(1)->name.text(), "three");
  // One failed part does not stop the load: the owner hears of its end exactly once.
  EXPECT_EQ(owner().count("finish_load"), 1);
}

// The counterpart of the test before: an unreadable colour is thrown as a message string, and the
// drop-down loader must let it through instead of logging it and going on.
TEST_F(LayoutMenus, AnUnreadableColourPassesThroughTheDropDownLoader) {
  // The same bad colour reached by the three routes that load a part: the header button, the
  // header text and a list entry.
  const char* documents[] = {
      R"(<data><definition name="red" color="zz"/><dropdown button_def="red"/></data>)",
      R"(<data><definition name="red" color="zz"/><dropdown label_def="red"/></data>)",
      R"(<data><definition name="red" color="zz"/><dropdown><asset name="a" def="red"/></dropdown></data>)",
  };
  // Opened before the loop so that it sees the lines of all three loads; "couldn't" begins each
  // message the loader would log for a failed part.
  vxtest::LogCapture log;
  for (const char* document : documents)
    EXPECT_EQ(vxtest::thrownText([&] { load(document); }), "U.parseHex() unable to parse hex String zz") << document;
  EXPECT_FALSE(log.saw("couldn't"));
  // The count covers all three documents: none of them reached its end.
  EXPECT_EQ(owner().count("finish_load"), 0);
}

// ---- tab menus ----

TEST_F(LayoutMenus, TabMenusShareOneTabDefinitionAndLoadTheirPagesAsNestedLayouts) {
  // Only tab "b" names a definition and "a" gives no size, so the sizes checked below show that
  // "tab_look" reaches both tabs. The "orphan" group has no tab of its name.
  auto ui = load(R"(<data>
      <definition name="tab_look" width="60" height="24"/>
      <tab_menu name="shared">
        <tab name="a" label="A"/>
        <tab name="b" label="B" use_def="tab_look"/>
        <group name="a"><text name="inside" text="Page A"/></group>
        <group name="b"/>
        <group name="orphan"/>
      </tab_menu>
    </data>)");
  auto menu = rt::dynamicCast<VxUITabMenu>(ui->getAsset("shared"));
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->get_numTabs(), 2);
  // The last "use_def" is the definition of every tab; it has a width, so no stretching.
  EXPECT_FALSE(menu->_stretch_tabs);
  // Tab "a" is the telling one: it gets 60 x 24 without naming "tab_look" itself.
  for (const char* name : {"a", "b"}) {
    auto tab = rt::dynamicCast<VxUIButton>(menu->getTab(name));
    ASSERT_TRUE(tab) << name;
    EXPECT_EQ(tab->get_width(), 60) << name;
    EXPECT_EQ(tab->get_height(), 24) << name;
    EXPECT_TRUE(tab->has_toggle) << name;
    // Without a "text" child in the definition the label is white (no alpha), outlined in black.
    EXPECT_EQ(tab->label->color, 0xFFFFFF) << name;
    EXPECT_EQ(tab->label->borderStyle, text::VxTextBorderStyle::OUTLINE) << name;
    EXPECT_EQ(tab->label->borderColor, 0) << name;
    EXPECT_EQ(tab->label->borderSize, 1) << name;
    // The look colours are reached through the button interface, so the tab is cast to it first.
    // The up look has the same alpha-free white as the label.
    EXPECT_EQ(dynamic_cast<IVxUIButton*>(tab.get())->get_lookColor(IVxUIButton::UP).toInt(), 0xFFFFFF) << name;
  }
  // Without "back_type" the background is a nine-slice sprite.
  EXPECT_TRUE(rt::dynamicCast<VxUI9SliceSprite>(menu->getBack()));

  // One page per group, a group that matches no tab included; only the selected tab's shows.
  ASSERT_EQ(menu->_tab_groups->length(), 3);
  auto pageA = rt::dynamicCast<VxUI>(menu->getTabGroup("a"));
  ASSERT_TRUE(pageA);
  // The text lives in the page alone: asked with false, the outer container does not find it,
  // though it owns the menu that holds the page.
  EXPECT_TRUE(pageA->getAsset("inside", false));
  EXPECT_FALSE(ui->getAsset("inside", false));
  // _ptr is a weak reference and has to be locked before comparing. It leads to the menu, not to
  // the outer container.
  EXPECT_EQ(pageA->_ptr.lock().get(), static_cast<rt::Object*>(menu.get()));
  EXPECT_TRUE(pageA->getDefinition("tab_look"));  // through its parent container
  EXPECT_TRUE(pageA->visible);
  EXPECT_FALSE(menu->getTabGroup("b")->visible);
  EXPECT_FALSE(menu->getTabGroup("orphan")->visible);
}

// The first tab serves both as the shared definition and as a tab. Its two parameters are
// therefore read twice for itself, 2 + 2 = 4, while "y" takes only the definition's 2 and has none
// of its own.
TEST_F(LayoutMenus, WithoutUseDefTheFirstTabDefinesEveryTabAndHoldsItsChildrenTwice) {
  auto ui = load(R"(<data>
      <tab_menu name="first" back_type="region" stretch_tabs="false">
        <tab name="x" label="X" height="30"><param type="int" value="1"/><param type="int" value="2"/></tab>
        <tab name="y" label="Y"/>
        <tab label="nameless"/>
      </tab_menu>
      <tab_menu name="styled" back_type="Sprite" width="50" height="40" spacing="4" tab_x="3" tab_y="5">
        <stacking toggled="BACK" untoggled="Front"/>
        <tab name="p" label="P" width="40"><text color="0x00ff00"/></tab>
      </tab_menu>
      <tab_menu name="empty" back_type="anything" stretch_tabs="true"/>
    </data>)");
  auto first = rt::dynamicCast<VxUITabMenu>(ui->getAsset("first"));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->get_numTabs(), 2);  // a tab without a name is left out
  auto x = rt::dynamicCast<VxUIButton>(first->getTab("x"));
  auto y = rt::dynamicCast<VxUIButton>(first->getTab("y"));
  ASSERT_TRUE(x && y);
  ASSERT_TRUE(x->get_params());
  EXPECT_EQ(x->get_params()->length(), 4);
  ASSERT_TRUE(y->get_params());
  EXPECT_EQ(y->get_params()->length(), 2);
  EXPECT_EQ(y->get_params()->get(0).toInt(), 1);
  // "y" gives no height; 30 comes from the first tab, while the label stays its own.
  EXPECT_EQ(y->get_height(), 30);
  EXPECT_EQ(labelOf(y), "Y");
  // A definition without "width" always stretches.
  EXPECT_TRUE(first->_stretch_tabs);
  EXPECT_TRUE(rt::dynamicCast<VxUIRegion>(first->getBack()));

  auto styled = rt::dynamicCast<VxUITabMenu>(ui->getAsset("styled"));
  ASSERT_TRUE(styled);
  // The defining tab has width="40", and no "stretch_tabs" is given, so the tabs keep their size.
  EXPECT_FALSE(styled->_stretch_tabs);
  auto p = rt::dynamicCast<VxUIButton>(styled->getTab("p"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->label->color & 0xFFFFFF, 0x00FF00);  // its own label style
  EXPECT_NE(p->label->borderStyle, text::VxTextBorderStyle::OUTLINE);
  // "Sprite" with a capital is accepted: the type is matched without regard to case.
  auto back = rt::dynamicCast<VxUISprite>(styled->getBack());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_width(), 50);
  EXPECT_EQ(styled->_tab_spacing.toFloat(), 4);
  EXPECT_EQ(styled->_tab_offset->x, 3);
  EXPECT_EQ(styled->_tab_offset->y, 5);
  // The toggled layer comes first and the untoggled one second, both lower-cased from "BACK" and
  // "Front".
  ASSERT_EQ(styled->_tab_stacking->length(), 2);
  EXPECT_EQ(styled->_tab_stacking->get(0).text(), "back");
  EXPECT_EQ(styled->_tab_stacking->get(1).text(), "front");

  auto empty = rt::dynamicCast<VxUITabMenu>(ui->getAsset("empty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->get_numTabs(), 0);
  // With no tab there is no definition whose width could matter, and the attribute's true stands.
  EXPECT_TRUE(empty->_stretch_tabs);
  // A missing spacing stays null instead of becoming 0, so it can be told from spacing="0".
  EXPECT_TRUE(empty->_tab_spacing.isNull());
  EXPECT_EQ(empty->_tab_stacking->get(0).text(), "front");
  // An unknown "back_type" ends up with the same nine-slice background as a missing one.
  EXPECT_TRUE(rt::dynamicCast<VxUI9SliceSprite>(empty->getBack()));
}

// ---- radio groups ----

TEST_F(LayoutMenus, RadioGroupsAreBuiltFromTheReversedListsAndEachRadioKeepsItsTooltip) {
  // The state must be current before the layout is built, since tooltips are registered with the
  // current state's manager during the load.
  auto state = rt::make<vxtest::RecordingState>();
  makeCurrent(state);
  auto ui = VxUI::allocate(element(R"(<data>
      <radio_group name="r" label_width="80" y_space="30" text_x="2" text_y="3" dot_src="dot_img">
        <radio name="a" label="Alpha"><tooltip text="Tip A"/></radio>
        <radio name="b" label="Beta"/>
        <radio name="c" label="Gamma"><tooltip text="Tip C"/></radio>
        <button name="previous" x="1" y="2"/>
        <button name="prev" x="5" y="6"/>
        <button name="next" x="7" y="8"/>
        <button name="other" x="9" y="9"/>
        <text size="12" color="0x00ff00"/>
        <param type="int" value="9"/>
      </radio_group>
    </data>)"),
                           state);
  auto r = rt::dynamicCast<VxUIRadioGroup>(ui->getAsset("r"));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->get_numRadios(), 3);
  // The document lists a, b, c; the group holds them as c, b, a. Ids and labels are reversed
  // together, so each index still pairs an id with its own label.
  const char* ids[] = {"c", "b", "a"};
  const char* labels[] = {"Gamma", "Beta", "Alpha"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r->getId(i).text(), ids[i]);
    EXPECT_EQ(r->getLabel(i).text(), labels[i]);
    auto radio = r->getRadios()->get(i);
    EXPECT_EQ(radio->textX, 2) << i;
    EXPECT_EQ(radio->textY, 3) << i;
    EXPECT_EQ(radio->button->label->get_size(), 12) << i;
  }
  // Each radio's tooltip is the one of the child it was made from.
  auto& tips = *state->tooltips->list;
  // Two tooltips for three radios, as "b" has none. After the reversal "c" is radio 0 and "a" is
  // radio 2; indexing by the document's order would put "Tip A" on the button of "c".
  ASSERT_EQ(tips.length(), 2);
  EXPECT_EQ(tips.get(0)->btn, rt::Ref<VxObject>(r->getRadios()->get(0)->button));
  EXPECT_EQ(tips.get(0)->data->get("title").toText().text(), "Tip C");
  EXPECT_EQ(tips.get(1)->btn, rt::Ref<VxObject>(r->getRadios()->get(2)->button));
  EXPECT_EQ(tips.get(1)->data->get("title").toText().text(), "Tip A");

  // The active style is the styled label's.
  ASSERT_TRUE(r->activeStyle);
  EXPECT_EQ(r->activeStyle->color.toInt() & 0xFFFFFF, 0x00FF00);
  // The check colour stays white: the label's green does not spread to it.
  EXPECT_EQ(r->activeStyle->checkColor.toInt(), 0xFFFFFF);
  EXPECT_EQ(r->activeStyle->font->get_size(), 12);
  // Without a radio image the built-in pictures stay, even with a dot image given.
  EXPECT_EQ(r->_box_asset.toText().text(), VxUIAssets::IMG_RADIO);
  EXPECT_EQ(r->_dot_asset.toText().text(), VxUIAssets::IMG_RADIO_DOT);
  // The later of "previous" and "prev" gives the previous-page offset.
  EXPECT_EQ(r->_list->prevButtonOffset->x, 5);
  EXPECT_EQ(r->_list->prevButtonOffset->y, 6);
  EXPECT_EQ(r->_list->nextButtonOffset->x, 7);
  // y_space and label_width reach the group as numbers unchanged.
  EXPECT_EQ(r->_y_space, 30);
  EXPECT_EQ(r->_label_width, 80);
  ASSERT_TRUE(r->get_params());
  EXPECT_EQ(r->get_params()->get(0).toInt(), 9);
  // Neither "width" nor "height" is given, so the group is not held to a size.
  EXPECT_FALSE(r->fixedSize);
}

// The opposite cases of the test above: a radio image is given, by attribute or by child, and a
// single side is enough for a fixed size.
TEST_F(LayoutMenus, RadioGroupsTakeTheirImagesAndAFixedSizeWhenGiven) {
  auto ui = load(R"(<data>
      <radio_group name="skinned" radio_src="box_img" dot_src="dot_img" width="200"><radio name="z"/></radio_group>
      <radio_group name="boxed" height="90">
        <box src="box_img"/>
        <radio name="only" label="Only"/>
      </radio_group>
      <radio_group name="bare"/>
    </data>)");
  auto skinned = rt::dynamicCast<VxUIRadioGroup>(ui->getAsset("skinned"));
  ASSERT_TRUE(skinned);
  EXPECT_EQ(skinned->_box_asset.toText().text(), "assets/gfx/box_img.png");
  EXPECT_EQ(skinned->_dot_asset.toText().text(), "assets/gfx/dot_img.png");
  // The picture is not just stored in the group; the radio's own box is drawn with it.
  EXPECT_EQ(skinned->getRadios()->get(0)->box->graphic->key.text(), "assets/gfx/box_img.png");
  // A radio without "label" has an empty text, not its name "z".
  EXPECT_EQ(skinned->getLabel(0).text(), "");
  EXPECT_TRUE(skinned->fixedSize);
  EXPECT_EQ(skinned->_list->width, 200);
  // No "param" child means no list at all, not an empty one.
  EXPECT_TRUE(skinned->get_params() == nullptr);

  auto boxed = rt::dynamicCast<VxUIRadioGroup>(ui->getAsset("boxed"));
  ASSERT_TRUE(boxed);
  // A "box" child gives the radio image; the dot stays the built-in one.
  EXPECT_EQ(boxed->_box_asset.toText().text(), "assets/gfx/box_img.png");
  EXPECT_EQ(boxed->_dot_asset.toText().text(), VxUIAssets::IMG_RADIO_DOT);
  EXPECT_TRUE(boxed->fixedSize);
  EXPECT_EQ(boxed->_list->height, 90);

  auto bare = rt::dynamicCast<VxUIRadioGroup>(ui->getAsset("bare"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->get_numRadios(), 0);
  // A group without radios has no label to take a style from, and the active style stays null.
  EXPECT_FALSE(bare->activeStyle);
}

// ---- bars ----

class LayoutBars : public LayoutMenus {
 protected:
  // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
  // function with a result. A missing bar comes back null, so each caller asserts before reading
  // it.
  rt::Ref<VxUIBar> bar(const rt::Ref<VxUI>& ui, const char* name) {
    auto found = rt::dynamicCast<VxUIBar>(ui->getAsset(name));
    EXPECT_TRUE(found) << name;
    return found;
  }
  // The empty image's and the filled image's colour at a pixel.
  static uint32_t emptyAt(const rt::Ref<VxUIBar>& b, int32_t x, int32_t y) {
    // The cast to unsigned lets pixels with a full alpha compare equal to literals such as
    // 0xFF000000u.
    return static_cast<uint32_t>(b->graphic->bitmap->getPixel32(x, y));
  }
  static uint32_t filledAt(const rt::Ref<VxUIBar>& b, int32_t x, int32_t y) {
    // The filled image belongs to the parent of the front frames, held by a weak reference that
    // must be locked to reach its bitmap.
    return static_cast<uint32_t>(b->frontFrames->parent.lock()->bitmap->getPixel32(x, y));
  }
};

// Seven bars, each for one group of attributes. Colours are checked in the drawn pixels where
// possible, and in the style record where a null has to be told from a value.
TEST_F(LayoutBars, BarsStartFullFillRedByDefaultAndReadTheirColoursAndDirection) {
  auto ui = load(R"(<data>
      <region name="source"/>
      <bar name="plain"/>
      <bar name="half" value="40" width="60" height="8" color="0xff00ff00" border_color="0xffffff00"
           fill_direction="Top_To_Bottom"/>
      <bar name="odd" fill_direction="sideways" value="-1" max="50"/>
      <bar name="both" filled_color="0xff0000ff" color="0xff00ff00" empty_color="0xff000080"/>
      <bar name="gradient" colors="0xff0000ff,0xff00ff00" empty_colors="0xff000000" chunk_size="2" rotation="45"/>
      <bar name="follow" parent_ref="Source" variable="alpha"/>
    </data>)");
  auto plain = bar(ui, "plain");
  ASSERT_TRUE(plain);
  // Without any size the bar is 100 x 10, and its value of 100 makes it full.
  EXPECT_EQ(plain->barWidth, 100);
  EXPECT_EQ(plain->barHeight, 10);
  EXPECT_EQ(plain->value, 100);
  EXPECT_EQ(plain->fillDirection, VxUIBar::Direction::LEFT_TO_RIGHT);
  EXPECT_EQ(filledAt(plain, 50, 5), 0xFFFF0000u);
  EXPECT_EQ(emptyAt(plain, 0, 0), 0xFF000000u);  // no border
  EXPECT_TRUE(plain->style->get("borderColor").isNull());
  EXPECT_EQ(plain->style->get("chunkSize").toInt(), 1);
  EXPECT_EQ(plain->style->get("gradRotation").toInt(), 90);

  auto half = bar(ui, "half");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->barWidth, 60);
  EXPECT_EQ(half->barHeight, 8);
  EXPECT_EQ(half->value, 40);
  EXPECT_EQ(half->fillDirection, VxUIBar::Direction::TOP_TO_BOTTOM);
  // (30, 4) is the middle of the 60 x 8 bar and shows the fill; (0, 0) lies on the border, which
  // is drawn in both images.
  EXPECT_EQ(filledAt(half, 30, 4), 0xFF00FF00u);
  EXPECT_EQ(filledAt(half, 0, 0), 0xFFFFFF00u);
  EXPECT_EQ(emptyAt(half, 0, 0), 0xFFFFFF00u);

  auto odd = bar(ui, "odd");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->fillDirection, VxUIBar::Direction::LEFT_TO_RIGHT);
  // A negative value stands for "full": -1 becomes the maximum, 50. The unknown direction falls
  // back to left-to-right.
  EXPECT_EQ(odd->value, 50);

  auto both = bar(ui, "both");
  ASSERT_TRUE(both);
  EXPECT_EQ(filledAt(both, 50, 5), 0xFF0000FFu);  // "filled_color" wins over "color"
  EXPECT_EQ(emptyAt(both, 50, 5), 0xFF000080u);

  auto gradient = bar(ui, "gradient");
  ASSERT_TRUE(gradient);
  EXPECT_TRUE(gradient->style->get("filledColor").isNull());  // no red with a gradient
  auto colours = gradient->style->get("filledColors").as<rt::Array<int32_t>>();
  ASSERT_TRUE(colours);
  ASSERT_EQ(colours->length(), 2);
  // Index 1 is the second colour of the comma-separated list, so the order is kept.
  EXPECT_EQ(static_cast<uint32_t>(colours->get(1)), 0xFF00FF00u);
  EXPECT_EQ(gradient->style->get("chunkSize").toInt(), 2);
  EXPECT_EQ(gradient->style->get("gradRotation").toInt(), 45);

  auto follow = bar(ui, "follow");
  ASSERT_TRUE(follow);
  // "Source" finds the region named "source", and the bar holds that very object rather than a
  // copy.
  EXPECT_EQ(follow->parent.asObject().get(), static_cast<rt::Object*>(ui->getAsset("source").get()));
  EXPECT_EQ(follow->parentVariable.text(), "alpha");
}

// The default size of 100 x 10 applies only when both sides are missing. With one side given, the
// other becomes -1.
TEST_F(LayoutBars, ABarGivenOneSideGetsMinusOneForTheOther) {
  auto ui = load(R"(<data>
      <bar name="wide" width="80"/>
      <bar name="tall" height="30" colors="0xff0000ff,0xff00ff00" border_color="0xffffffff"/>
    </data>)");
  auto wide = bar(ui, "wide");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->barWidth, 80);
  EXPECT_EQ(wide->barHeight, -1);
  auto tall = bar(ui, "tall");
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->barWidth, -1);
  EXPECT_EQ(tall->barHeight, 30);
  // Nothing to draw: the images are empty.
  EXPECT_EQ(tall->graphic->bitmap->get_width(), 0);
  EXPECT_EQ(wide->graphic->bitmap->get_height(), 0);
}

TEST_F(LayoutBars, AnUnreadableBarColourStopsTheLoad) {
  struct Case {
    const char* document;
    const char* error;
  };
  const Case cases[] = {
      {R"(<data><bar border_color="zz"/></data>)", "U.parseHex() unable to parse hex String zz"},
      {R"(<data><bar empty_color="nope"/></data>)", "U.parseHex() unable to parse hex String nope"},
      {R"(<data><bar colors="0xff0000ff,bad"/></data>)", "U.parseHex() unable to parse hex String bad"},
  };
  // In the "colors" list the message names just "bad", the entry that failed, since the list is
  // split before its parts are parsed.
  for (const Case& c : cases) EXPECT_EQ(vxtest::thrownText([&] { load(c.document); }), c.error) << c.document;
}

// ---- by name ----

TEST_F(LayoutMenus, TheMenuAndBarLoadersAnswerByName) {
  // An empty layout is enough: the loaders below are handed their elements directly.
  auto ui = load("<data/>");
  struct Case {
    const char* method;
    const char* element;
    const char* cls;
  };
  const Case cases[] = {
      {"_loadDropDownMenu", "<dropdown><data name='a' label='A'/></dropdown>", "vexel.addons.ui.VxUIDropDownMenu"},
      {"_loadTabMenu", "<tab_menu><tab name='a' label='A'/></tab_menu>", "vexel.addons.ui.VxUITabMenu"},
      {"_loadRadioGroup", "<radio_group><radio name='a'/></radio_group>", "vexel.addons.ui.VxUIRadioGroup"},
      {"_loadBar", "<bar width='30' height='4'/>", "vexel.addons.ui.VxUIBar"},
  };
  for (const Case& c : cases) {
    rt::Value args[] = {rt::Value(element(c.element))};
    // The method is looked up by its text at run time, so a loader missing from the name table
    // shows up here and not when compiling. The result is checked against the class registered
    // under its dotted name.
    rt::Value made = rt::Reflect::callNamed(rt::Value(ui), c.method, args);
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(c.cls))) << c.method;
  }
}

}  // namespace
