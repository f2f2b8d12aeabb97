/*
 * Loads buttons, texts, inputs, check boxes, steppers and tooltips from small XML documents and
 * compares the widgets with the attributes and children written. Many tests run a table of cases,
 * each row a piece of markup and the state it must give, and print the markup when a row fails.
 * Some call a single loader on a bare container, directly or by its string name, to see its
 * defaults and null arguments. Tooltip tests need a current UI state before loading, because
 * registration happens during the load. The last test loads the embedded popup document and
 * follows its layout through a mode change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/LayoutFixture.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/TooltipRecords.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"
#include "platform/gale/Resources.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/EngineImages.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using namespace vexel::addons::ui;
using interfaces::IVxUIButton;

namespace {

// The default skins' images, served as the game's asset library serves them.
class LayoutWidgets : public vxtest::LayoutTest {
 protected:
  // Held by the fixture, so the pictures are there before any test loads a document. Tests that
  // use pictures under assets/gfx open a TestLibrary of their own.
  vxtest::EngineImages skins_{"vexel/vexel-ui/img/button.png",      "vexel/vexel-ui/img/button_toggle.png",
                              "vexel/vexel-ui/img/check_box.png",   "vexel/vexel-ui/img/check_mark.png",
                              "vexel/vexel-ui/img/plus_mark.png",   "vexel/vexel-ui/img/minus_mark.png",
                              "vexel/vexel-ui/img/button_thin.png", "vexel/vexel-ui/img/chrome.png"};
};

// The "ok" button takes its label look from three places: "big_text" gives the size, the text
// element the normal colour and the "color" child the colour for the pointer being over it.
TEST_F(LayoutWidgets, ButtonsTakeTheirLabelSizeParametersAndLabelColours) {
  auto ui = load(R"(<data>
      <definition name="big_text" size="16"/>
      <button name="ok" label="Go" width="90" height="30">
        <param type="int" value="7"/>
        <text use_def="big_text" color="0x112233">
          <color name="over" value="0x445566"/>
        </text>
      </button>
      <button_toggle name="flip" label="Flip"/>
      <button name="skinless" label="x"><graphic name="all" image=""/></button>
    </data>)");
  auto ok = rt::dynamicCast<VxUIButton>(ui->getAsset("ok"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->label->text.text(), "Go");
  EXPECT_EQ(ok->get_width(), 90);
  EXPECT_EQ(ok->get_height(), 30);
  ASSERT_TRUE(ok->get_params());
  // One "param" child of type int becomes the first entry of the list, as a number.
  EXPECT_EQ(ok->get_params()->get(0).toInt(), 7);
  auto* looks = dynamic_cast<IVxUIButton*>(ok.get());
  // The mask drops the alpha byte, leaving the colour as it was written.
  EXPECT_EQ(looks->get_lookColor(IVxUIButton::UP).toInt() & 0xFFFFFF, 0x112233);
  EXPECT_EQ(looks->get_lookColor(IVxUIButton::OVER).toInt() & 0xFFFFFF, 0x445566);
  // A colour of 0 takes the one before it: down follows over.
  EXPECT_EQ(looks->get_lookColor(IVxUIButton::DOWN).toInt() & 0xFFFFFF, 0x445566);
  EXPECT_EQ(ok->label->get_size(), 16);

  auto flip = rt::dynamicCast<VxUIButton>(ui->getAsset("flip"));
  ASSERT_TRUE(flip);
  EXPECT_TRUE(flip->has_toggle);
  // An "all" graphic without an image is left out: the button keeps the default skin.
  auto skinless = rt::dynamicCast<VxUIButton>(ui->getAsset("skinless"));
  ASSERT_TRUE(skinless);
  // 80 x 20 is the size of a button that names none.
  EXPECT_EQ(skinless->get_width(), 80);
  EXPECT_EQ(skinless->get_height(), 20);

  // A definition can also be read as a label style by its name; an unknown name gives null.
  auto style = ui->getLabelStyleFromDefinition("big_text");
  ASSERT_TRUE(style);
  EXPECT_EQ(style->font->get_size(), 16);
  EXPECT_FALSE(ui->getLabelStyleFromDefinition("none"));
}

// Checks which picture ends up in each look. The expected text lists the file names in the order
// up, over, down, and for a toggle button the same three again for the toggled state.
TEST_F(LayoutWidgets, GraphicChildrenFillTheLooksInOrderAndTheLastGivesTheTiling) {
  vxtest::TestLibrary library("layout-button-graphics");
  library.engineImage("vexel/vexel-ui/img/button.png");
  // Three single frames of 18 x 18 in different colours; "stack" is 18 x 54, the same frame three
  // times one below the other.
  library.image("assets/gfx/up.png", rt::make<prism::BitmapData>(18, 18, true, static_cast<int32_t>(0xFFFF0000u)));
  library.image("assets/gfx/ov.png", rt::make<prism::BitmapData>(18, 18, true, static_cast<int32_t>(0xFF00FF00u)));
  library.image("assets/gfx/dn.png", rt::make<prism::BitmapData>(18, 18, true, static_cast<int32_t>(0xFF0000FFu)));
  library.image("assets/gfx/stack.png", rt::make<prism::BitmapData>(18, 54, true, static_cast<int32_t>(0xFF0000FFu)));
  // looks is the list of picture names, each followed by a bar; tile is the rule expected on the
  // button as a whole.
  struct Case { const char* element; const char* looks; int32_t tile; };
  // With "up" then "over" the pressed look copies "up"; with "over" first it copies "ov". In the
  // toggle case a single "up" fills five looks and "dn" keeps the sixth, the pressed toggled one.
  for (const Case& c : {
           // The fill-in runs after every child: what the pressed look copies depends on the order.
           Case{R"(<button name="b"><graphic name="up" image="up"/><graphic name="over" image="ov"/></button>)",
                "up|ov|up|", VxUI9SliceSprite::TILE_NONE},
           Case{R"(<button name="b"><graphic name="over" image="ov"/><graphic name="up" image="up"/></button>)",
                "up|ov|ov|", VxUI9SliceSprite::TILE_NONE},
           Case{R"(<button_toggle name="b"><graphic name="pressed" image="dn" toggle="true"/><graphic name="up" image="up"/></button_toggle>)",
                "up|up|up|up|up|dn|", VxUI9SliceSprite::TILE_NONE},
           Case{R"(<button name="b"><graphic name="pressed" image="dn" toggle="true"/><graphic name="up" image="up"/></button>)",
                "up|up|dn|", VxUI9SliceSprite::TILE_NONE},  // not a toggle: "toggle" is no toggled look
           Case{R"(<button name="b"><graphic name="up" image="up" tile="h"/><graphic name="over" image="ov"/></button>)",
                "up|ov|up|", VxUI9SliceSprite::TILE_NONE},  // the last child's rule, absent here
           Case{R"(<button name="b"><graphic name="up" image="up"/><graphic name="highlight" image="ov" tile="VH"/></button>)",
                "up|ov|up|", VxUI9SliceSprite::TILE_BOTH},
           Case{R"(<button name="b"><graphic name="all" image="stack"/></button>)", "stack|", VxUI9SliceSprite::TILE_NONE},
       }) {
    auto ui = load(std::string("<data>") + c.element + "</data>");
    auto button = rt::dynamicCast<VxUIButton>(ui->getAsset("b"));
    // Both the button and its list of pictures are checked, since the loop below reads the list at
    // once.
    ASSERT_TRUE(button && button->_slice9_assets) << c.element;
    std::string looks;
    for (int32_t i = 0; i < button->_slice9_assets->length(); ++i) {
      const std::string path = button->_slice9_assets->get(i).toText().text();
      // Cuts the name out of the path: in "assets/gfx/up.png" the last slash is at 10 and ".png"
      // at 13, so two characters from 11 on give "up".
      looks += path.substr(path.rfind('/') + 1, path.find(".png") - path.rfind('/') - 1) + "|";
    }
    EXPECT_EQ(looks, c.looks) << c.element;
    // The rule is matched without regard to case, "VH" giving both directions. A rule on an
    // earlier child is lost when the last child has none.
    EXPECT_EQ(button->tile, c.tile) << c.element;
  }
  auto all = load(R"(<data><button name="b"><graphic name="all" image="stack"/></button></data>)");
  auto stacked = rt::dynamicCast<VxUIButton>(all->getAsset("b"));
  // The frame height is the picture's height over the three looks: 54 / 3 = 18.
  EXPECT_EQ(stacked->_src_w, 18);  // three stacked frames read from the image
  EXPECT_EQ(stacked->_src_h, 18);
  // A second such button takes the first one's cached skin at the same size.
  auto twice = load(R"(<data><button name="b1"><graphic name="up" image="up"/><graphic name="over" image="ov"/></button>)"
                    R"(<button name="b2"><graphic name="up" image="up"/><graphic name="over" image="ov"/></button></data>)");
  auto first = rt::dynamicCast<VxUIButton>(twice->getAsset("b1"));
  auto second = rt::dynamicCast<VxUIButton>(twice->getAsset("b2"));
  ASSERT_TRUE(first && second);
  // Compares the graphic objects themselves: both buttons must share one, not hold equal pictures.
  EXPECT_EQ(second->graphic, first->graphic);
  EXPECT_EQ(second->get_numFrames(), first->get_numFrames());
  // Without this line two buttons with no frames at all would pass the comparison above.
  EXPECT_GT(second->get_numFrames(), 0);
  EXPECT_EQ(second->get_width(), first->get_width());
  EXPECT_EQ(second->get_height(), first->get_height());

  // "text_x" wins over "label_x"; "label_y" stands in for a missing "text_y".
  auto shifted = load(R"(<data><button name="b" label="s" text_x="4" label_x="9" label_y="3"/></data>)");
  auto label = rt::dynamicCast<VxUIButton>(shifted->getAsset("b"))->label;
  auto plain = load(R"(<data><button name="b" label="s"/></data>)");
  auto unshifted = rt::dynamicCast<VxUIButton>(plain->getAsset("b"))->label;
  // Measured against a button without shifts, because the label has an offset of its own. A shift
  // of 4 lowers the offset by 4; the 9 of "label_x" plays no part.
  EXPECT_EQ(label->offset->x, unshifted->offset->x - 4);
  EXPECT_EQ(label->offset->y, unshifted->offset->y - 3);
}

// Follows the six label colours and visibilities of a button: up, over and down, then their
// toggled forms. The normal looks fill in from one another, while a toggled look without an entry
// stays null.
TEST_F(LayoutWidgets, LabelColoursFollowTheNormalOneAndToggledOnesStayUnset) {
  struct Case {
    const char* element;
    bool toggle;
    // 64 bits wide so that -1 can mean "unset": as a 32-bit number, opaque white 0xFFFFFFFF would
    // be the same value.
    int64_t colors[6];  // -1: unset
    // Visibility has no unset state; a look without an entry is visible.
    bool visible[6];
  };
  // ink is 0x112233 from the documents with the full alpha the reader adds to a colour written
  // without one.
  const int64_t green = 0xFF00FF00, white = 0xFFFFFFFF, ink = 0xFF112233;
  // In the second case "over" is given and "down" is not, so "down" takes ink from "over" while
  // "up" stays white. Being hidden is not passed on: only "over" is invisible. In the third, the
  // entry for "down" toggled lands at index 5 and leaves index 2 white.
  for (const Case& c : {
           Case{R"(<button label="x"><text color="0xff00ff00"/></button>)", false,
                {green, green, green, -1, -1, -1}, {true, true, true, true, true, true}},
           Case{R"(<button label="x"><text><color name="over" visible="false" value="0x112233"/></text></button>)",
                false, {white, ink, ink, -1, -1, -1}, {true, false, true, true, true, true}},
           // "highlight" names no label colour; a toggled entry fills its own state only.
           Case{R"(<button label="x"><text><color name="highlight" value="0x112233"/>
                    <color name="down" color="0x112233" toggle="true" visible="0"/></text></button>)",
                true, {white, white, white, -1, -1, ink}, {true, true, true, true, true, false}},
       }) {
    // No document is needed, as the loader is called directly; its last argument says whether the
    // button is a toggle.
    auto ui = VxUI::allocate();
    auto made = ui->_loadButton(element(c.element), true, c.toggle);
    auto* looks = dynamic_cast<IVxUIButton*>(made.get());
    ASSERT_TRUE(looks) << c.element;
    // The look constants double as indexes into the two arrays, so they must run without gaps from
    // 0 to 5.
    for (int32_t look = IVxUIButton::UP; look <= IVxUIButton::DOWN_TOGGLED; ++look) {
      const rt::Value got = looks->get_lookColor(look);
      // A null is checked apart from a colour, because reading it as a number would hide the
      // difference.
      if (c.colors[look] < 0) EXPECT_TRUE(got.isNull()) << c.element << " look " << look;
      else EXPECT_EQ(static_cast<uint32_t>(got.toInt()), static_cast<uint32_t>(c.colors[look])) << c.element << " look " << look;
      EXPECT_EQ(looks->get_lookVisible(look), c.visible[look]) << c.element << " look " << look;
    }
  }
}

// Three buttons: one with no rules for the defaults, one with each resize attribute, and one whose
// graphic is blank.
TEST_F(LayoutWidgets, AButtonTakesItsResizeRulesAndABlankFirstGraphicGivesThreeEmptyLooks) {
  auto ui = load(R"(<data>
      <button name="plain"/>
      <button name="ruled" resize_ratio="2.5" resize_point="se" resize_label="TRUE"/>
      <button name="blank" width="60" height="30"><graphic blank="true"/></button>
    </data>)");
  auto plain = rt::dynamicCast<VxUIButton>(ui->getAsset("plain"));
  ASSERT_TRUE(plain);
  // -1 stands for no ratio; a ratio that is given, such as 2.5, is kept with its fraction.
  EXPECT_EQ(plain->resize_ratio, -1);
  EXPECT_EQ(plain->resize_point->x, 0);
  EXPECT_EQ(plain->resize_point->y, 0);
  EXPECT_FALSE(plain->autoResizeLabel);
  EXPECT_FALSE(plain->_autoCleanup);
  EXPECT_FALSE(plain->get_params());
  auto ruled = rt::dynamicCast<VxUIButton>(ui->getAsset("ruled"));
  EXPECT_EQ(ruled->resize_ratio, 2.5);
  // "se" becomes the point (1, 1), the right and bottom ends of the two axes; without the
  // attribute the point is (0, 0).
  EXPECT_EQ(ruled->resize_point->x, 1);
  EXPECT_EQ(ruled->resize_point->y, 1);
  // "TRUE" in capitals counts as true.
  EXPECT_TRUE(ruled->autoResizeLabel);
  auto blank = rt::dynamicCast<VxUIButton>(ui->getAsset("blank"));
  ASSERT_TRUE(blank && blank->_slice9_assets);
  // Blank looks are three empty names, not an empty list, so the button has an entry for each
  // look.
  ASSERT_EQ(blank->_slice9_assets->length(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(blank->_slice9_assets->get(i).toText().text(), "") << i;
  // The size comes from the element, since a blank graphic has no picture to measure.
  EXPECT_EQ(blank->get_width(), 60);
  EXPECT_EQ(blank->get_height(), 30);
}

// Calls the small readers that the widget loaders share, partly by name, where left-out arguments
// must get their defaults.
TEST_F(LayoutWidgets, TheSharedReadersGiveColoursBordersAndFacesWithTheirDefaults) {
  auto ui = VxUI::allocate();
  const rt::Value u(ui);
  // Takes the arguments as a vector by value, so they live until the call has returned.
  auto byName = [&](const char* method, std::vector<rt::Value> args) {
    return rt::Reflect::callNamed(u, method, rt::Args(args.data(), args.size()));
  };
  struct Colour {
    const char* element;
    uint32_t want;
  };
  // "value" is read when the element itself is named "color"; on <other> it is ignored and white
  // results. Where both attributes are present, "color" wins. A colour of six digits gains a full
  // alpha, 0xff0000 becoming 0xFFFF0000.
  for (const Colour& c : {Colour{"<e/>", 0xFFFFFFFF}, Colour{R"(<color value="0xff0000"/>)", 0xFFFF0000},
                          Colour{R"(<other value="0xff0000"/>)", 0xFFFFFFFF}, Colour{R"(<e color="#00ff00"/>)", 0xFF00FF00},
                          Colour{R"(<e color="0xFF00FF00"/>)", 0xFF00FF00},
                          Colour{R"(<color color="0x0000ff" value="0xff0000"/>)", 0xFF0000FF}}) {
    EXPECT_EQ(static_cast<uint32_t>(byName("_loadColor", {rt::Value(element(c.element))}).toInt()), c.want) << c.element;
    // Passing nulls for the two optional arguments must give the same as leaving them out.
    EXPECT_EQ(static_cast<uint32_t>(byName("_loadColor", {rt::Value(element(c.element)), rt::Value(), rt::Value()}).toInt()),
              c.want)
        << c.element;
  }
  EXPECT_EQ(ui->_loadColor(element(R"(<e value="0x123456"/>)"), "value", 7), static_cast<int32_t>(0xFF123456u));
  // The default comes back untouched: 7 stays 7 and gets no alpha, unlike a colour read from the
  // attribute above.
  EXPECT_EQ(ui->_loadColor(element("<e/>"), "value", 7), 7);
  struct Border {
    const char* element;
    double size;
  };
  // Sizes are rounded down unless "round" says otherwise: 2.7 gives 2, with "ceil" 3, and -2.5
  // gives -3, not -2. Text that is no number falls back to the default of 1.
  for (const Border& b : {Border{"<e/>", 1}, Border{R"(<e border_size="2.7"/>)", 2},
                          Border{R"(<e border_size="2.7" round="ceil"/>)", 3}, Border{R"(<e border_size="abc"/>)", 1},
                          Border{R"(<e border_size="-2.5"/>)", -3}})
    EXPECT_EQ(byName("_loadBorder", {rt::Value(element(b.element))}).as<BorderDef>()->size, b.size) << b.element;
  // A style alone names no face: without "font", or with an empty one, the result is null.
  EXPECT_TRUE(byName("_loadFontFace", {rt::Value(element(R"(<e style="bold"/>)"))}).isNull());
  EXPECT_TRUE(ui->_loadFontFace(element(R"(<e font="" style="bold"/>)")).isNull());
  // The bold style adds a "b" to the file name: "vera" becomes "verab.ttf".
  EXPECT_EQ(ui->_loadFontFace(element(R"(<e font="vera" style="bold"/>)")).text(), "assets/fonts/verab.ttf");
  EXPECT_EQ(ui->_loadFontDef(element(R"(<e size="12.9"/>)"))->get_size(), 12);  // no default rounding
  // 8 is the size of a font definition that gives none.
  EXPECT_EQ(ui->_loadFontDef(element("<e/>"))->get_size(), 8);
}

// Each image of a check box can come from an attribute or from a child. The test fixes which one
// wins, when a part becomes a nine-slice sprite, and which label settings are taken.
TEST_F(LayoutWidgets, CheckBoxImagesComeFromSourcesBeforeChildrenAndTheLabelStaysLeft) {
  // Local to this test and declared before the load, as the documents name pictures that the
  // default skins do not have.
  vxtest::TestLibrary library("layout-check-box-parts");
  for (const char* id : {"vexel/vexel-ui/img/check_box.png", "vexel/vexel-ui/img/check_mark.png", "vexel/vexel-ui/img/button.png"})
    library.engineImage(id);
  library.image("assets/gfx/bx.png", rt::make<prism::BitmapData>(16, 16, true, static_cast<int32_t>(0xFFFF0000u)));
  library.image("assets/gfx/ck.png", rt::make<prism::BitmapData>(12, 12, true, static_cast<int32_t>(0xFF00FF00u)));
  auto ui = load(R"(<data>
      <checkbox name="sources" box_src="BX"><box src="ck"/></checkbox>
      <checkbox name="children"><box src="bx" slice9=""/><check src="ck" slice9="4,4,8,8" width="30" height="30"/></checkbox>
      <checkbox name="styled" label="L" text_x="5.9" text_y="-2.9"><text align="right" color="0xff0000" size="12"/></checkbox>
    </data>)");
  auto sources = rt::dynamicCast<VxUICheckBox>(ui->getAsset("sources"));
  ASSERT_TRUE(sources);
  EXPECT_EQ(sources->box->graphic->key.text(), "assets/gfx/bx.png");  // lower-cased, the child ignored
  // No mark is given here, so the built-in one is used. Box and mark are chosen independently.
  EXPECT_EQ(sources->mark->graphic->key.text(), "vexel/vexel-ui/img/check_mark.png");
  auto children = rt::dynamicCast<VxUICheckBox>(ui->getAsset("children"));
  // slice9="" counts as no grid and leaves a plain sprite; the mark has a grid of four numbers and
  // becomes a nine-slice one.
  EXPECT_FALSE(rt::dynamicCast<VxUI9SliceSprite>(children->box));
  EXPECT_EQ(children->box->graphic->key.text(), "assets/gfx/bx.png");
  EXPECT_TRUE(rt::dynamicCast<VxUI9SliceSprite>(children->mark));
  auto styled = rt::dynamicCast<VxUICheckBox>(ui->getAsset("styled"));
  // align="right" is overridden, while the size from the same element is kept.
  EXPECT_EQ(styled->button->label->get_alignment().text(), "left");
  EXPECT_EQ(styled->button->label->get_size(), 12);
  // These positions are cut towards zero: 5.9 gives 5 and -2.9 gives -2. A border size of -2.5 is
  // rounded down to -3 instead.
  EXPECT_EQ(styled->textX, 5);
  EXPECT_EQ(styled->textY, -2);
}

// One plain example of each widget with its common attributes; the tests below take up the edge
// cases.
TEST_F(LayoutWidgets, TextsInputsCheckBoxesAndSteppers) {
  auto ui = load(R"(<data>
      <text name="t" text="Hello" width="120" size="12" color="0xff0000"/>
      <input_text name="in" text="abc" width="80" force_case="upper" filter="only_alpha" password_mode="true"/>
      <checkbox name="c" label="Sound" checked="true"/>
      <num_stepper name="s" value="3" min="1" max="5" step="2"/>
    </data>)");
  auto t = rt::dynamicCast<VxUIText>(ui->getAsset("t"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text.text(), "Hello");
  EXPECT_EQ(t->get_width(), 120);
  EXPECT_EQ(t->get_size(), 12);
  // The alpha byte is masked off, so only the written red is compared.
  EXPECT_EQ(t->color & 0xFFFFFF, 0xFF0000);

  auto in = rt::dynamicCast<VxUIInputText>(ui->getAsset("in"));
  ASSERT_TRUE(in);
  // The words "upper" and "only_alpha" are turned into the constants of the input field.
  EXPECT_EQ(in->forceCase, VxInputText::UPPER_CASE);
  EXPECT_EQ(in->filterMode, VxInputText::ONLY_ALPHA);
  EXPECT_TRUE(in->get_passwordMode());

  auto c = rt::dynamicCast<VxUICheckBox>(ui->getAsset("c"));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->checked);
  EXPECT_EQ(c->get_text().text(), "Sound");

  auto s = rt::dynamicCast<VxUINumericStepper>(ui->getAsset("s"));
  ASSERT_TRUE(s);
  // 3 lies between 1 and 5, so the value is kept as given.
  EXPECT_EQ(s->value, 3);
  EXPECT_EQ(s->min, 1);
  EXPECT_EQ(s->max, 5);
  EXPECT_EQ(s->stepSize, 2);
}

// Each row sets one attribute and expects the other two at their defaults, which also shows that
// the settings do not disturb each other.
TEST_F(LayoutWidgets, InputTextsMapTheirCaseFilterAndBackground) {
  struct Case { const char* attributes; int32_t forceCase, filterMode, background; };
  // Words are matched without regard to case and may be short or long, "Numeric" as well as
  // "only_alpha_numeric". An unknown form such as "upper-case" gives the default and no error.
  for (const Case& c : {
           Case{"", VxInputText::ALL_CASES, VxInputText::NO_FILTER, 0},
           Case{R"(force_case="UPPER")", VxInputText::UPPER_CASE, VxInputText::NO_FILTER, 0},
           Case{R"(force_case="upper-case")", VxInputText::ALL_CASES, VxInputText::NO_FILTER, 0},  // no hyphen form
           Case{R"(force_case="lower_case")", VxInputText::LOWER_CASE, VxInputText::NO_FILTER, 0},
           Case{R"(filter="only_alpha_numeric")", VxInputText::ALL_CASES, VxInputText::ONLY_ALPHANUMERIC, 0},
           Case{R"(filter="Numeric")", VxInputText::ALL_CASES, VxInputText::ONLY_NUMERIC, 0},
           Case{R"(background="zzz")", VxInputText::ALL_CASES, VxInputText::NO_FILTER, 0},  // unreadable: transparent
           Case{R"(background="0x80ff0000")", VxInputText::ALL_CASES, VxInputText::NO_FILTER,
                static_cast<int32_t>(0x80FF0000u)},
       }) {
    // The attributes are pasted into the tag as they are, so the empty row tests a field with
    // nothing but a name.
    auto ui = load(std::string("<data><input_text name=\"in\" ") + c.attributes + "/></data>");
    auto in = rt::dynamicCast<VxUIInputText>(ui->getAsset("in"));
    ASSERT_TRUE(in) << c.attributes;
    EXPECT_EQ(in->forceCase, c.forceCase) << c.attributes;
    EXPECT_EQ(in->filterMode, c.filterMode) << c.attributes;
    // 0 has no alpha and is therefore transparent. In contrast to a text colour, a background that
    // cannot be read does not stop the load.
    EXPECT_EQ(in->backgroundColor, c.background) << c.attributes;
    // Width 100 and size 8 hold in every row, as none of them sets either.
    EXPECT_EQ(in->get_width(), 100) << c.attributes;
    EXPECT_EQ(in->get_size(), 8) << c.attributes;
    EXPECT_FALSE(in->params) << c.attributes;
  }
  // Underscores go before the refused one-letter forms are looked for.
  EXPECT_EQ(vxtest::thrownValueText([&] { load(R"(<data><input_text filter="a_n"/></data>)"); }),
            "Error: VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute).");
}

// Calls the loader directly, with one container for all rows, to check the height and the
// parameter list.
TEST_F(LayoutWidgets, InputTextsTakeAHeightAboveZeroAndAnyParamChild) {
  // params: the list's length, the field's own "value" entry included; -1 for none.
  struct Case { const char* element; double height; int32_t params; };
  auto ui = load("<data/>");
  // A height of 0 counts as not given and leaves 14, and 30.8 is cut to 30. A "param" of 3 makes a
  // list of two with the field's own entry; one without a value still leaves a list of one.
  for (const Case& c : {
           Case{"<input_text/>", 14, -1},
           Case{R"(<input_text height="0"/>)", 14, -1},
           Case{R"(<input_text height="30.8"/>)", 30, -1},
           Case{R"(<input_text><param type="int" value="3"/></input_text>)", 14, 2},
           // A child without a value adds nothing, but the list is still set.
           Case{R"(<input_text><param type="int"/></input_text>)", 14, 1},
       }) {
    auto in = ui->_loadInputText(element(c.element));
    EXPECT_EQ(in->get_height(), c.height) << c.element;
    // Turns "no list" into -1, which keeps it apart from a list of length 0.
    EXPECT_EQ(in->params ? in->params->length() : -1, c.params) << c.element;
  }
}

// Covers the arrangement of a stepper, the parts it can take from children, and the flag that
// decides about its parameters.
TEST_F(LayoutWidgets, SteppersTakeTheirArrangementPartsAndParameters) {
  struct Arrangement { const char* attributes; int32_t stack; };
  // An empty "stack" is skipped and "stacking" is read in its place. "diagonal" is not empty, so
  // it is the one used, and being unknown it gives the horizontal default even though "stacking"
  // says "v".
  for (const Arrangement& c : {
           Arrangement{"", VxUINumericStepper::STACK_HORIZONTAL},
           Arrangement{R"(stack="" stacking="V")", VxUINumericStepper::STACK_VERTICAL},
           Arrangement{R"(stack="vert")", VxUINumericStepper::STACK_VERTICAL},
           Arrangement{R"(stack="diagonal" stacking="v")", VxUINumericStepper::STACK_HORIZONTAL},  // "stack" wins
       }) {
    auto ui = load(std::string("<data><num_stepper name=\"s\" ") + c.attributes + "/></data>");
    auto s = rt::dynamicCast<VxUINumericStepper>(ui->getAsset("s"));
    ASSERT_TRUE(s) << c.attributes;
    EXPECT_EQ(s->stack, c.stack) << c.attributes;
    EXPECT_EQ(s->decimals, 0) << c.attributes;
    EXPECT_FALSE(s->isPercent) << c.attributes;
  }

  // Parts from children are used; one that fails its load test leaves the stepper's own.
  auto ui = load("<data/>");
  // The load test on "minus" asks for a screen as wide as it is high. The popup test below works
  // with 1280 x 720, about 1.78, far outside the tolerance of 0.01, so that part is dropped.
  auto parts = ui->_loadNumericStepper(element(R"(<num_stepper>
      <text size="20"/>
      <plus><sprite color="0xff00ff00" width="7" height="7"/></plus>
      <minus><sprite color="0xff00ff00" width="5" height="5"/><load_if aspect_ratio="1" tolerance="0.01"/></minus>
    </num_stepper>)"));
  ASSERT_TRUE(parts->text_field && parts->button_plus && parts->button_minus);
  EXPECT_EQ(parts->text_field->get_size(), 20);
  // The plus sprite is 7 wide and the minus sprite 5, so the width shows which child was used.
  EXPECT_EQ(parts->button_plus->label->get_width(), 7);
  EXPECT_EQ(parts->button_minus->label->graphic->key.text(), VxUIAssets::IMG_MINUS);
  auto dropped = ui->_loadNumericStepper(
      element(R"(<num_stepper><text size="20"><load_if aspect_ratio="1" tolerance="0.01"/></text></num_stepper>)"));
  // The text of size 20 fails its load test, and the stepper's own text of size 8 remains.
  EXPECT_EQ(dropped->text_field->get_size(), 8);

  // The flag says whether the stepper takes the list; left out or null, it does.
  auto withParams = element(R"(<num_stepper><param type="int" value="3"/></num_stepper>)");
  // Just the one parameter is in the list here, whereas an input field's list also holds its own
  // value.
  EXPECT_EQ(ui->_loadNumericStepper(withParams)->params->length(), 1);
  EXPECT_FALSE(ui->_loadNumericStepper(withParams, false)->params);
  // The null takes the flag's place in a call by name and must act as if it were left out, not as
  // false.
  const std::vector<rt::Value> nullFlag{rt::Value(withParams), rt::Value()};
  auto byName = rt::Reflect::callNamed(rt::Value(ui), "_loadNumericStepper", rt::Args(nullFlag));
  ASSERT_TRUE(byName.as<VxUINumericStepper>());
  EXPECT_TRUE(byName.as<VxUINumericStepper>()->params);
}

// Two kinds of refusal are kept apart by the helper that reads them: thrownValueText for the kit's
// error values, thrownText for plain messages. The difference matters because the drop-down loader
// logs the first kind and lets the second pass.
TEST_F(LayoutWidgets, RefusedValuesStopTheLoadAsTheKitsErrorsOrAsMessages) {
  struct Case {
    const char* document;
    const char* error;
  };
  const Case kitErrors[] = {
      {R"(<data><text input="true"/></data>)",
       "Error: VxUI._loadText(): <text> with input has been deprecated. Use <input_text> instead."},
      {R"(<data><input_text force_case="u"/></data>)",
       "Error: VxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute)."},
      {R"(<data><input_text filter="n"/></data>)",
       "Error: VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
  };
  // The markup is printed with a failure, since the rows share this one line.
  for (const Case& c : kitErrors) EXPECT_EQ(vxtest::thrownValueText([&] { load(c.document); }), c.error) << c.document;
  // An unparsable colour, and a button's skin image that names no image, are message
  // strings, not the kit's errors.
  const Case messages[] = {
      {R"(<data><text color="zz"/></data>)", "U.parseHex() unable to parse hex String zz"},
      {R"(<data><button><text color="nope"/></button></data>)", "U.parseHex() unable to parse hex String nope"},
      {R"(<data><button><graphic name="up" image="nothere"/></button></data>)", "couldn't load bmp \"image\""},
      {R"(<data><button><graphic name="over" image="nothere"/></button></data>)", "couldn't load bmp \"image\""},
      {R"(<data><button><graphic name="all" image="nothere"/></button></data>)", "couldn't load bmp \"image\""},
      {R"(<data><button_toggle><graphic name="down" toggle="true" image="nothere"/></button_toggle></data>)",
       "couldn't load bmp \"image\""},
  };
  // The picture message quotes the attribute's name, "image", and not the missing file "nothere".
  for (const Case& c : messages) EXPECT_EQ(vxtest::thrownText([&] { load(c.document); }), c.error) << c.document;
  // Has to stand before the next load, which does finish and would raise the count.
  EXPECT_EQ(owner().count("finish_load"), 0);
  // A child of no look is ignored, image and all.
  EXPECT_TRUE(load(R"(<data><button name="b"><graphic name="weird" image="nothere"/></button></data>)")->getAsset("b"));
}

using LayoutTooltips = LayoutWidgets;

// The same document is loaded twice, first without a UI state and then with one, to show that
// registration depends on the current state and the widgets do not.
TEST_F(LayoutTooltips, ElementsRegisterTooltipsWithTheOpenUIStatesManager) {
  const char* document = R"(<data>
      <default name="tooltip" background="0x202020" pad_all="4"/>
      <region name="help" width="20" height="20">
        <tooltip text="Help" x="3"><anchor x="left" y-flush="bottom"/><body text="More" width="90"/></tooltip>
      </region>
      <checkbox name="c" label="Sound"><tooltip text="Toggle"/></checkbox>
    </data>)";
  // With no UI state open nothing takes the tooltips, and nothing breaks.
  auto alone = load(document);
  EXPECT_TRUE(alone->getAsset("help"));

  // Made current before the layout is built: the tooltips look for a manager while their elements
  // are loaded.
  auto state = rt::make<vxtest::RecordingState>();
  makeCurrent(state);
  ASSERT_TRUE(state->tooltips);
  auto ui = VxUI::allocate(element(document), state);
  // A reference to the live list, so the later add is seen through it without fetching it again.
  auto& list = *state->tooltips->list;
  ASSERT_EQ(list.length(), 2);
  auto help = list.get(0);
  // A region is registered as a plain object under obj; the check box below is found under btn.
  EXPECT_EQ(help->obj, rt::Ref<VxObject>(ui->getAsset("help")));
  EXPECT_EQ(help->data->get("title").toText().text(), "Help");
  EXPECT_EQ(help->data->get("body").toText().text(), "More");
  auto anchor = help->data->get("anchor").as<Anchor>();
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->x->side.text(), "left");
  // The attribute "y-flush" goes to the anchor's vertical part.
  EXPECT_EQ(anchor->y->flush.text(), "bottom");
  auto style = help->data->get("style").as<rt::Record>();
  EXPECT_EQ(style->get("background").toInt() & 0xFFFFFF, 0x202020);  // from the default
  EXPECT_EQ(style->get("leftPadding").toInt(), 4);
  // The width of the "body" child ends up in the style, while its text is kept in the data beside
  // the title.
  EXPECT_EQ(style->get("bodyWidth").toInt(), 90);
  // A check box's tooltip belongs to its button, which registers as a button.
  auto box = rt::dynamicCast<VxUICheckBox>(ui->getAsset("c"));
  EXPECT_EQ(list.get(1)->btn, rt::Ref<VxObject>(box->button));
  // Registering the same object again replaces its data.
  auto again = TooltipData::make();
  state->tooltips->add(ui->getAsset("help"), again);
  // Still two entries, and the new data sits at index 0: the entry is replaced in place, not
  // removed and added at the end.
  EXPECT_EQ(list.length(), 2);
  EXPECT_EQ(list.get(0)->data, again);

  // The manager's default style is the layout's "default:tooltip" read as a style.
  state->_ui = ui;
  // init reads the default from the state's _ui, so the layout has to be set first.
  state->tooltips->init();
  ASSERT_TRUE(state->tooltips->defaultStyle);
  EXPECT_EQ(state->tooltips->defaultStyle->get("background").toInt() & 0xFFFFFF, 0x202020);
  EXPECT_EQ(state->tooltips->defaultStyle->get("topPadding").toInt(), 4);
  // Completed as it is read, so every tooltip fixed against it finds fonts to fill from.
  EXPECT_EQ(state->tooltips->defaultStyle->get("borderSize").toInt(), 1);
  EXPECT_TRUE(state->tooltips->defaultStyle->get("titleFormat").isObject());
  EXPECT_TRUE(state->tooltips->defaultStyle->get("bodyOffset").isObject());
  // The tooltip object uses the manager's default style itself, not an equal copy.
  EXPECT_EQ(state->tooltips->tooltip->style, state->tooltips->defaultStyle);
}

// Text and look follow different rules. The title's text may come from the tooltip or from a
// child, while sizes and colours are taken from the child with its definition applied.
TEST_F(LayoutTooltips, TextPartsKeepAnEarlierTextAndTakeTheirLookAfterTheirDefinition) {
  auto ui = load(R"(<data><definition name="bd" text="FromDef" color="0xff00ff00" width="50"/></data>)");
  auto tip = ui->_loadTooltipData(element(R"(<tooltip text="Tip" border="outline" x="3">
      <title text="" width="40"/><body use_def="bd" text=""/></tooltip>)"));
  EXPECT_EQ(tip->get("title").toText().text(), "Tip");  // an empty title text keeps the earlier one
  // "FromDef" is therefore not used: the child's own empty text was already taken.
  EXPECT_EQ(tip->get("body").toText().text(), "");      // the text is read before the definition
  EXPECT_TRUE(tip->get("anchor").isNull());
  auto style = tip->get("style").as<rt::Record>();
  EXPECT_EQ(style->get("titleWidth").toInt(), 40);  // but the title's look is the child's
  // 50 comes from "bd", because the body names no width itself.
  EXPECT_EQ(style->get("bodyWidth").toInt(), 50);
  // The title has no colour and gets opaque black; the body has the definition's green.
  EXPECT_EQ(static_cast<uint32_t>(style->get("titleFormat").as<FontDef>()->format->color.toInt()), 0xFF000000u);
  EXPECT_EQ(static_cast<uint32_t>(style->get("bodyFormat").as<FontDef>()->format->color.toInt()), 0xFF00FF00u);
  // "border" is the frame's thickness and, for the title, a text-border kind.
  EXPECT_EQ(style->get("borderSize").toInt(), 0);  // "outline" is no number: 0, not the -1 of none
  EXPECT_TRUE(style->get("autoSizeHorizontal").toBool());
  EXPECT_TRUE(style->get("autoSizeVertical").toBool());
  // No "arrow" attribute gives null, while the empty one tried below gives an empty text.
  EXPECT_TRUE(style->get("arrow").isNull());
  {
    // A missing arrow image is only logged; the tooltip keeps its path.
    vxtest::LogCapture log;
    // The short id is still made into a full path, although no such picture exists.
    auto arrowed = ui->_loadTooltipData(element(R"(<tooltip arrow="no_such_arrow"/>)"));
    EXPECT_EQ(arrowed->get("style").as<rt::Record>()->get("arrow").toText().text(), "assets/gfx/no_such_arrow.png");
    EXPECT_TRUE(log.saw("VxUI: U.xml_gfx() : couldn't load bmp \"arrow\""));
    auto bare = ui->_loadTooltipData(element(R"(<tooltip arrow=""/>)"));
    EXPECT_EQ(bare->get("style").as<rt::Record>()->get("arrow").toText().text(), "");
  }

  auto plain = ui->_loadTooltipData(element(R"(<tooltip text="Tip" border="2"/>)"));
  auto plainStyle = plain->get("style").as<rt::Record>();
  // A number works as the frame's thickness, the reverse of "outline", which gives 0 here and a
  // text border there.
  EXPECT_EQ(plainStyle->get("borderSize").toInt(), 2);
  EXPECT_TRUE(plainStyle->get("bodyFormat").isNull());  // no body part: its look stays unset
  EXPECT_EQ(plainStyle->get("bodyWidth").toInt(), -1);
  EXPECT_EQ(plainStyle->get("titleBorder").as<BorderDef>()->style, text::VxTextBorderStyle::NONE);  // 2 is no kind
  auto outlined = ui->_loadTooltipData(element(R"(<tooltip text="Tip" border="outline"/>)"));
  EXPECT_EQ(outlined->get("style").as<rt::Record>()->get("titleBorder").as<BorderDef>()->style,
            text::VxTextBorderStyle::OUTLINE);

  struct Pads { const char* attributes; int left, top; };
  // "pad_all" beats a single side: 4 wins over the 9 of "pad_left". At -1 it counts as not given,
  // so the left side takes its 2 and the top falls to 0.
  for (const Pads& c : {Pads{R"(pad_all="4" pad_left="9")", 4, 4}, Pads{R"(pad_all="-1" pad_left="2")", 2, 0},
                        Pads{R"(pad_top="3")", 0, 3}}) {
    // The joined text is a temporary that lasts to the end of this statement, long enough for the
    // parse and the load.
    auto padded = ui->_loadTooltipData(element((std::string("<tooltip ") + c.attributes + "/>").c_str()));
    auto look = padded->get("style").as<rt::Record>();
    EXPECT_EQ(look->get("leftPadding").toInt(), c.left) << c.attributes;
    EXPECT_EQ(look->get("topPadding").toInt(), c.top) << c.attributes;
  }
}

}  // namespace

namespace {

// Loads the popup layout built into the program and checks that its formulas come out right on a
// 1280 x 720 screen with a 400 x 100 panel.
TEST_F(LayoutWidgets, TheEmbeddedPopupDocumentLoadsItsPanelButtonsAndDefaultMode) {
  auto bytes = gale::Resources::get("__ASSET__:file___ASSET__vexel_vexel_ui_xml_default_popup_xml");
  ASSERT_TRUE(bytes);
  // Parsing gives the document node, and the loader wants its root element, hence firstElement.
  auto ui = VxUI::allocate(rt::Xml::parse(bytes->toString())->firstElement(), rt::make<vxtest::LayoutOwner>());
  auto back = ui->getAsset("back");
  ASSERT_TRUE(back);
  // The panel is centred: (1280 - 400) / 2 = 440 and (720 - 100) / 2 = 310.
  EXPECT_EQ(back->x, (1280 - 400) / 2);
  EXPECT_EQ(back->y, (720 - 100) / 2);
  // The document's default mode is in force right after loading; it shows one button and hides the
  // second.
  EXPECT_EQ(ui->get_currMode().text(), "1btn");
  auto ok = ui->getAsset("btn0");
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->visible);
  EXPECT_FALSE(ui->getAsset("btn1")->visible);
  EXPECT_EQ(ok->get_width(), 100);  // back.width*0.25
  // A single button is centred on the panel: 440 + (400 - 100) / 2 = 590.
  EXPECT_EQ(ok->x, back->x + (400 - 100) / 2);
  // Its lower edge is 5 above the panel's: 310 + 100 - 5 = 405.
  EXPECT_EQ(ok->y + ok->get_height(), back->y + 100 - 5);
  // Two buttons share the panel's width less the margin.
  ui->setMode("2btn");
  // The mode change moves the existing buttons, so ok can be read again below without a new
  // lookup.
  auto no = ui->getAsset("btn1");
  EXPECT_TRUE(no->visible);
  EXPECT_EQ(ok->x, back->x);
  // The right edge stops 10 short of the panel's: 440 + 400 - 10 = 830, while the first button
  // starts at the panel's left edge, 440.
  EXPECT_EQ(no->x + no->get_width(), back->x + 400 - 10);
}

}  // namespace
