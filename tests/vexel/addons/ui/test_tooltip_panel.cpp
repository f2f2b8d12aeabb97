// The tooltip panel and its style records: completing styles from defaults, the panel's
// run-time bitmaps (read back from the cache and from the drawn window), the arrow's
// direction and placement beside an object.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUITooltip.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineImages.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using addons::ui::Anchor;
using addons::ui::BorderDef;
using addons::ui::FontDef;
using addons::ui::VxUITooltip;

namespace {

constexpr uint32_t kScreen = 0xFF2040A0u;  // the camera's fill, unlike every panel colour
// The built-in background 0xFFFFCA as drawn: 255, 255, 202 and opaque.
const vxtest::Rgba kPanel{255, 255, 202, 255};
const vxtest::Rgba kBorder{0, 0, 0, 255};

// Without a style a new one is made from the built-ins; a given style is completed in place and
// returned.
rt::Ref<rt::Record> fixed(rt::Ref<rt::Record> style = nullptr, rt::Ref<rt::Record> defaults = nullptr) {
  return VxUITooltip::styleFix(style, defaults);
}

TEST(TooltipStyle, ANullStyleGetsTheBuiltInDefaults) {
  auto s = fixed();
  for (const char* part : {"titleFormat", "bodyFormat"}) {
    auto font = s->get(part).as<FontDef>();
    ASSERT_TRUE(font && font->format) << part;
    EXPECT_EQ(font->get_size(), 8) << part;
    EXPECT_EQ(static_cast<uint32_t>(font->format->color.toInt()), 0xFF000000u) << part;
  }
  // Title and body get separate font objects, so restyling one does not change the other.
  EXPECT_NE(s->get("titleFormat").as<FontDef>(), s->get("bodyFormat").as<FontDef>());
  for (const char* part : {"titleBorder", "bodyBorder"}) {
    auto border = s->get(part).as<BorderDef>();
    ASSERT_TRUE(border) << part;
    EXPECT_EQ(border->style, text::VxTextBorderStyle::NONE);
    EXPECT_EQ(border->size, 0);
    EXPECT_EQ(border->quality, 1);
  }
  for (const char* part : {"titleOffset", "bodyOffset"}) {
    auto point = s->get(part).as<math::VxBasePoint>();
    ASSERT_TRUE(point) << part;
    EXPECT_EQ(point->x, 0);
    EXPECT_EQ(point->y, 0);
  }
  EXPECT_EQ(s->get("background").toInt(), 0xFFFFCA);  // no alpha byte
  EXPECT_EQ(static_cast<uint32_t>(s->get("borderColor").toInt()), 0xFF000000u);
  EXPECT_EQ(s->get("arrow").toText().text(), "vexel/vexel-ui/img/tooltip_arrow.png");
  EXPECT_EQ(s->get("borderSize").toInt(), 1);
  EXPECT_EQ(s->get("titleWidth").toInt(), 100);
  EXPECT_EQ(s->get("bodyWidth").toInt(), 100);
  EXPECT_TRUE(s->get("autoSizeHorizontal").asBool());
  EXPECT_TRUE(s->get("autoSizeVertical").asBool());
  for (const char* pad : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
    EXPECT_EQ(s->get(pad).toInt(), 0) << pad;
}

TEST(TooltipStyle, UnsetNumbersComeFromTheDefaultStyleThenTheBuiltIns) {
  // One field of a complete style is overwritten with given and completed again, once with a
  // default style that holds inDefault and once with none. The last two members are the expected
  // results.
  struct Case {
    const char* field;
    rt::Value given;
    rt::Value inDefault;
    int32_t withDefault, alone;
  };
  const Case cases[] = {
      {"borderSize", -5, 3, 3, 1},
      {"borderSize", 0, 3, 0, 0},  // 0 is a size: no border
      {"titleWidth", 0, 40, 0, 0},
      {"bodyWidth", rt::Value(), 40, 40, 100},
      {"bottomPadding", rt::Value(), 6, 6, 0},
      {"leftPadding", -0.5, 2, 2, 0},
  };
  // A null or negative number counts as unset, while 0 is a value. A borderSize of -5 becomes 3
  // with the default style and 1 without it, but 0 stays 0 in both; a null bodyWidth becomes 40 or
  // 100.
  for (const Case& c : cases) {
    auto defaults = fixed();
    defaults->set(c.field, c.inDefault);
    auto style = fixed();
    // The style is complete to begin with, so the overwritten field is the one thing left to fill.
    style->set(c.field, c.given);
    auto same = fixed(style, defaults);
    EXPECT_EQ(same, style) << c.field;  // fixed in place
    EXPECT_EQ(style->get(c.field).toInt(), c.withDefault) << c.field << " " << c.given.toText().text();
    auto alone = fixed();
    alone->set(c.field, c.given);
    fixed(alone);
    EXPECT_EQ(alone->get(c.field).toInt(), c.alone) << c.field << " " << c.given.toText().text();
  }
}

TEST(TooltipStyle, DefaultPartsAreSharedAndFontsAreFilledFromTheDefault) {
  auto defaults = fixed();
  auto font = defaults->get("titleFormat").as<FontDef>();
  font->set_size(12);
  font->name = "vera";
  font->format->align = "center";
  auto style = fixed();
  // A part that is missing as a whole is taken from the default as the same object. A part that is
  // there, like the title's font below, is kept and has its gaps filled.
  style->set("bodyFormat", rt::Value());
  auto own = style->get("titleFormat").as<FontDef>();
  own->set_size(0);  // an explicit 0 counts as unset
  own->name = "";
  own->format->align = nullptr;
  font->file = "fonts/vera.ttf";
  font->extension = ".otf";
  font->border = rt::make<BorderDef>(text::VxTextBorderStyle::OUTLINE, 0x102030, 2);
  own->file = "";
  own->extension = nullptr;
  own->border = nullptr;
  fixed(style, defaults);
  EXPECT_EQ(style->get("bodyFormat").as<FontDef>(), defaults->get("bodyFormat").as<FontDef>());
  EXPECT_EQ(style->get("titleFormat").as<FontDef>(), own);
  // Size 0, the empty name and file, and the null extension and alignment were all taken as unset.
  EXPECT_EQ(own->get_size(), 12);
  EXPECT_EQ(own->name.text(), "vera");
  EXPECT_EQ(own->file.text(), "fonts/vera.ttf");
  EXPECT_EQ(own->extension.text(), ".otf");
  EXPECT_EQ(own->format->align.text(), "center");
  // The missing border is a copy: restyling it leaves the default's alone.
  ASSERT_TRUE(own->border);
  EXPECT_NE(own->border, font->border);
  EXPECT_EQ(own->border->style, text::VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(own->border->color, 0x102030);

  // A default style without formats has nothing to fill from, and nothing breaks.
  auto bare = fixed();
  bare->set("titleFormat", rt::Value());
  auto unfilled = fixed();
  unfilled->get("titleFormat").as<FontDef>()->set_size(0);
  fixed(unfilled, bare);
  // The default style given has no title font, and the built-in size of 8 does not step in for it,
  // so the 0 remains.
  EXPECT_EQ(unfilled->get("titleFormat").as<FontDef>()->get_size(), 0);
}

TEST(TooltipStyle, ClonesAreIndependentAndKeepNullPartsNull) {
  // Each of the six parts held by reference must be a new object; otherwise a change to one style
  // would show up in the other.
  auto source = fixed();
  auto copy = VxUITooltip::cloneStyle(source);
  for (const char* part : {"titleFormat", "bodyFormat", "titleBorder", "bodyBorder", "titleOffset", "bodyOffset"}) {
    ASSERT_TRUE(copy->get(part).isObject()) << part;
    EXPECT_NE(copy->get(part).asObject(), source->get(part).asObject()) << part;
  }
  // A write to the copy's point must not reach the source.
  copy->get("titleOffset").as<math::VxBasePoint>()->x = 9;
  EXPECT_EQ(source->get("titleOffset").as<math::VxBasePoint>()->x, 0);
  EXPECT_EQ(copy->get("arrow").toText().text(), source->get("arrow").toText().text());

  // Cloning must pass a null part on as null and neither fail on it nor fill it from the
  // built-ins.
  source->set("titleOffset", rt::Value());
  source->set("bodyBorder", rt::Value());
  auto partial = VxUITooltip::cloneStyle(source);
  EXPECT_TRUE(partial->get("titleOffset").isNull());
  EXPECT_TRUE(partial->get("bodyBorder").isNull());

  // Null targets and sources are skipped.
  VxUITooltip::fillFontDefNulls(nullptr, copy->get("titleFormat").as<FontDef>());
  VxUITooltip::fillFormatNulls(copy->get("titleFormat").as<FontDef>()->format, nullptr);
}

TEST(TooltipStyle, TextFormatsTakeEveryUnsetAttribute) {
  // Only the size is set, so each other attribute has to come from the source.
  auto target = rt::make<prism::TextFormat>();
  target->size = 20;
  auto source = rt::make<prism::TextFormat>("vera", 9, 0x112233, true, true, true, "u", "t", "right", 1, 2, 3, 4);
  source->letterSpacing = 5;
  source->kerning = true;
  source->blockIndent = 6;
  source->bullet = true;
  source->tabStops = rt::Value(rt::newArray<int32_t>({8}));
  VxUITooltip::fillFormatNulls(target, source);
  EXPECT_EQ(target->size.toInt(), 20);  // set: kept
  EXPECT_EQ(target->font.text(), "vera");
  EXPECT_EQ(target->color.toInt(), 0x112233);
  EXPECT_TRUE(target->bold.asBool() && target->italic.asBool() && target->underline.asBool());
  EXPECT_EQ(target->url.text(), "u");
  EXPECT_EQ(target->target.text(), "t");
  EXPECT_EQ(target->align.text(), "right");
  // Gives each of the four values its own decimal place: 1 + 20 + 300 + 4000 = 4321. Two swapped
  // attributes would change the sum.
  EXPECT_EQ(target->leftMargin.toInt() + target->rightMargin.toInt() * 10 + target->indent.toInt() * 100 +
                target->leading.toInt() * 1000,
            4321);
  EXPECT_EQ(target->letterSpacing.toInt(), 5);
  EXPECT_TRUE(target->kerning.asBool() && target->bullet.asBool());
  EXPECT_EQ(target->blockIndent.toInt(), 6);
  // The list of tab stops is handed over as the same array, not copied.
  EXPECT_EQ(target->tabStops, source->tabStops);
}

// Draws panels over a plain camera fill and reads the window back. A panel that is to be drawn
// goes through placed; the others are never added to the state and are checked through their
// sprites and the bitmap cache.
class TooltipPanel : public vxtest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    VxG::cameras->set_bgColor(static_cast<int32_t>(kScreen));
  }
  void TearDown() override {
    // The panel leaves the state before the base class cleans up, and the bitmap cache is emptied
    // last, so that a box or outline found by its key in the next test was made there.
    if (panel_) vxtest::game()._state->remove(panel_, true);
    DrawingTest::TearDown();
    VxG::bitmap->reset();
  }
  VxUITooltip::Ref placed(VxUITooltip::Ref panel) {
    // Holds one panel at a time, the one that TearDown removes, so a test should place no more
    // than one.
    panel_ = panel;
    vxtest::game()._state->add(panel);
    return panel;
  }
  // Not added to the state: it gives the panel something to stand beside and never appears in the
  // sampled pixels.
  static rt::Ref<VxObject> object(double x, double y, double w, double h) {
    auto thing = rt::make<VxSprite>(x, y);
    thing->makeGraphic(static_cast<int32_t>(w), static_cast<int32_t>(h), static_cast<int32_t>(0xFF00FF00u));
    return thing;
  }
  static vxtest::Rgba at(int32_t x, int32_t y) { return vxtest::readPixel(x, y); }

  vxtest::EngineImages images_{addons::ui::VxUIAssets::IMG_TOOLTIP_ARROW};
  VxUITooltip::Ref panel_;
};

TEST_F(TooltipPanel, ABuiltInPanelHasAnOpaqueBorderedBoxAndPointsRight) {
  auto panel = placed(rt::make<VxUITooltip>(100, 50, nullptr, nullptr));
  // The key lists width, height, background, border size and border colour. The background is
  // spelled without alpha, as the style gives it, though the bitmap itself is drawn opaque.
  EXPECT_EQ(panel->getStyleKey(100, 50, panel->style).text(), "100,50,0x00FFFFCA,1,0xFF000000");
  auto box = VxG::bitmap->get("100,50,0x00FFFFCA,1,0xFF000000");
  ASSERT_TRUE(box);
  EXPECT_EQ(panel->_bkg->graphic, box);
  EXPECT_EQ(static_cast<uint32_t>(box->bitmap->getPixel32(0, 0)), 0xFF000000u);
  EXPECT_EQ(static_cast<uint32_t>(box->bitmap->getPixel32(1, 1)), 0xFFFFFFCAu);  // opaque though the colour has no alpha
  EXPECT_EQ(static_cast<uint32_t>(box->bitmap->getPixel32(99, 49)), 0xFF000000u);
  ASSERT_TRUE(panel->_arrowBkg);
  EXPECT_EQ(panel->_arrow->animation->get_name().text(), "right");
  // The outline's key has its colours as signed decimals: 16777162 is 0xFFFFCA and -16777216 is
  // 0xFF000000.
  EXPECT_TRUE(VxG::bitmap->get("arrowBkg:16777162,1,-16777216,right"));
  EXPECT_EQ(panel->_arrowBkg->graphic, VxG::bitmap->get("arrowBkg:16777162,1,-16777216,right"));
  // Outline first, so it lies beneath the box.
  ASSERT_EQ(panel->group->members->length(), 5);
  EXPECT_EQ(panel->group->members->get(0), rt::Ref<VxBasic>(panel->_arrowBkg));
  EXPECT_EQ(panel->group->members->get(1), rt::Ref<VxBasic>(panel->_bkg));

  panel->set_x(200);
  panel->set_y(100);
  // This is the fixture's own show, which draws a frame, not the panel's show, which lays it out
  // beside an object.
  show();
  // The arrow is laid out only by show: until then it lies on the box's corner.
  EXPECT_EQ(at(210, 100), kBorder);
  // The box covers x 200 to 299 and y 100 to 149. With a border of 1, x 200 is border, 201 is
  // already background, and (299, 149) is the last border pixel.
  EXPECT_EQ(at(200, 130), kBorder);
  EXPECT_EQ(at(201, 130), kPanel);
  EXPECT_EQ(at(299, 149), kBorder);
  EXPECT_EQ(at(250, 125), kPanel);
}

TEST_F(TooltipPanel, ShownBesideAnObjectItMeetsItsLeftEdgeWithTheArrowOnItsBorder) {
  auto panel = placed(rt::make<VxUITooltip>(100, 50, nullptr, nullptr));
  auto thing = object(600, 300, 40, 40);
  panel->show(thing, "Title", "");
  EXPECT_TRUE(panel->visible);
  EXPECT_DOUBLE_EQ(panel->x + panel->get_width(), 600);
  const auto& box = panel->_bkg;
  const auto& arrow = panel->_arrow;
  EXPECT_DOUBLE_EQ(box->y, 300);  // tops aligned
  // The arrow starts one pixel inside the box, on its right border, so that no border line runs
  // between the two. Its outline sits one pixel further left and up.
  EXPECT_DOUBLE_EQ(arrow->x, box->x + box->get_width() - 1);
  EXPECT_DOUBLE_EQ(arrow->y, box->y + 1);
  EXPECT_DOUBLE_EQ(panel->_arrowBkg->x, arrow->x - 1);
  EXPECT_DOUBLE_EQ(panel->_arrowBkg->y, arrow->y - 1);
  // The arrow counts towards the panel's width, so it is the arrow's tip side that touches the
  // object, not the box.
  EXPECT_DOUBLE_EQ(arrow->x + arrow->get_width(), 600);
  show();
  // Sampled relative to the arrow's corner, so the checks do not depend on how wide the box turned
  // out.
  const auto ax = static_cast<int32_t>(arrow->x), ay = static_cast<int32_t>(arrow->y);
  // The arrow points right: wide at its left, a tip at its middle right, tinted like the box.
  EXPECT_EQ(at(ax + 1, ay + 1), kPanel);
  EXPECT_EQ(at(ax + 1, ay + 13), kPanel);
  EXPECT_EQ(at(ax + 13, ay + 7), kPanel);
  // Near the top at the tip end the arrow's image is see-through, so the camera's fill shows.
  EXPECT_EQ(at(ax + 13, ay + 2), vxtest::rgb(kScreen));
  // Its outline shows past the box, and it covers the box's right border where it lies.
  EXPECT_EQ(at(ax + 3, ay + 1), kBorder);
  EXPECT_EQ(at(ax, ay + 7), kPanel);
  // On the same row the left border is whole, as nothing covers it there.
  EXPECT_EQ(at(static_cast<int32_t>(box->x), ay + 7), kBorder);
}

TEST_F(TooltipPanel, TheArrowFacesTheObjectForEachSideOfTheAnchor) {
  struct Case {
    const char *xSide, *xFlush, *ySide, *yFlush;
    const char* direction;
    double xOffset, yOffset;
  };
  const Case cases[] = {
      {"left", "right", "top", "top", "right", -1, 1},
      {"right", "left", "top", "top", "left", 1, 1},
      {"center", "center", "top", "bottom", "down", 0, -1},
      {"center", "center", "bottom", "top", "up", 0, 1},
  };
  // A panel whose right side is flush with the object's left side lies left of it, so its arrow
  // points right. The offsets pull the arrow one pixel back over the box's border, and beside the
  // object also one pixel down, past the top border.
  for (const Case& c : cases) {
    // The direction is settled by the constructor alone; no object has been shown yet.
    auto panel = rt::make<VxUITooltip>(100, 50, Anchor::allocate(0, 0, c.xSide, c.ySide, c.xFlush, c.yFlush), nullptr);
    EXPECT_EQ(panel->_arrow->animation->get_name().text(), c.direction) << c.direction;
    EXPECT_EQ(panel->_anchorArrow->x->offset, c.xOffset) << c.direction;
    EXPECT_EQ(panel->_anchorArrow->y->offset, c.yOffset) << c.direction;
    // Each direction has an outline bitmap of its own in the cache.
    EXPECT_TRUE(VxG::bitmap->get(rt::String("arrowBkg:16777162,1,-16777216,") + c.direction)) << c.direction;
  }
  // Inside on one axis with no arrow anchor yet: a copy is adjusted, never the anchor.
  auto panel = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  // Left on left puts the panel inside the object's width, so neither side faces the object. The
  // offset of 1 must land in a new anchor, because the caller's anchor may be used again.
  auto inside = Anchor::allocate(0, 0, "left", "center", "left", "center");
  auto result = panel->getArrowAnchor(inside, nullptr);
  EXPECT_NE(result, inside);
  EXPECT_EQ(result->x->offset, 1);
  EXPECT_EQ(inside->x->offset, 0);
}

TEST_F(TooltipPanel, TheBoxKeySpellsSizeBorderAndBothColours) {
  // A null background, border colour or border size leaves the built-in value in the style.
  struct Case {
    int32_t width, height;
    rt::Value background, borderColor, borderSize;
    const char* key;
    uint32_t corner;  // the box's top-left pixel
  };
  const Case cases[] = {
      {100, 50, rt::Value(), rt::Value(), rt::Value(), "100,50,0x00FFFFCA,1,0xFF000000", 0xFF000000u},
      {30, 7, static_cast<int32_t>(0xFF112233u), 0xAB, 2, "30,7,0xFF112233,2,0x000000AB", 0xFF0000ABu},
      // No border: the whole box is the background.
      {30, 7, 0x445566, 0xAB, 0, "30,7,0x00445566,0,0x000000AB", 0xFF445566u},
  };
  auto panel = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  for (const Case& c : cases) {
    auto style = VxUITooltip::styleFix(nullptr, nullptr);
    if (!c.background.isNull()) style->set("background", c.background);
    if (!c.borderColor.isNull()) style->set("borderColor", c.borderColor);
    if (!c.borderSize.isNull()) style->set("borderSize", c.borderSize);
    // The key spells colours as given, so a border colour of 0xAB reads 0x000000AB, while the
    // pixel drawn from it is opaque, 0xFF0000AB.
    EXPECT_EQ(panel->getStyleKey(c.width, c.height, style).text(), c.key);
    // One panel is used for the three cases, so each refresh also has to replace the box left by
    // the one before.
    panel->refreshBkg(c.width, c.height, style);
    auto box = VxG::bitmap->get(c.key);
    ASSERT_TRUE(box) << c.key;
    EXPECT_EQ(panel->_bkg->graphic, box) << c.key;
    EXPECT_EQ(static_cast<uint32_t>(box->bitmap->getPixel32(0, 0)), c.corner) << c.key;
  }
}

TEST_F(TooltipPanel, PaddingsWidenTheBoxAndPileUpWithoutAutoSize) {
  auto panel = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  // Null on purpose, to see that show copes with an unset padding.
  panel->style->set("leftPadding", rt::Value());
  panel->style->set("rightPadding", 5);
  panel->style->set("topPadding", 3);
  panel->style->set("bottomPadding", 2);
  auto thing = object(600, 300, 40, 40);
  panel->show(thing, "Title", "Body");
  EXPECT_TRUE(panel->style->get("leftPadding").isNumber());  // an unset padding is written back as 0
  EXPECT_EQ(panel->style->get("leftPadding").toInt(), 0);
  const auto& box = panel->_bkg;
  // 100 for the title's field plus 0 on the left and 5 on the right.
  EXPECT_DOUBLE_EQ(box->get_width(), 105);  // the title's field width and the paddings
  EXPECT_DOUBLE_EQ(panel->_titleText->x, box->x);
  EXPECT_DOUBLE_EQ(panel->_titleText->y, box->y + 3);
  const double height = box->get_height();
  // Without auto-size the box starts from its last size, paddings and all.
  for (int shows = 1; shows <= 2; ++shows) {
    panel->show(thing, "Title", "Body", false, false);
    // Each show adds the paddings to the size left by the last one: 110 and then 115 across, and 3
    // + 2 = 5 more in height each time.
    EXPECT_DOUBLE_EQ(box->get_width(), 105 + 5 * shows) << shows;
    EXPECT_DOUBLE_EQ(box->get_height(), height + 5 * shows) << shows;
  }
}

TEST_F(TooltipPanel, AHiddenArrowKeepsItsPlaceAndAnArrowOnTheLeftShiftsTheBox) {
  auto panel = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  auto thing = object(600, 300, 40, 40);
  panel->show(thing, "Title", "Body");
  // Taken with the arrow showing, to compare after it is hidden. The room for the arrow stays
  // reserved, so turning it off does not shift the panel.
  const double arrowX = panel->_arrow->x, height = panel->get_height(), x = panel->x;
  panel->show(thing, "Title", "Body", true, true, false);
  EXPECT_FALSE(panel->_arrow->visible);
  EXPECT_FALSE(panel->_arrowBkg->visible);
  EXPECT_DOUBLE_EQ(panel->_arrow->x, arrowX);
  EXPECT_DOUBLE_EQ(panel->get_height(), height);
  EXPECT_DOUBLE_EQ(panel->x, x);

  // Right of the object the arrow starts the panel, and the box and texts move past it.
  auto right = rt::make<VxUITooltip>(100, 50, Anchor::allocate(0, 0, "right", "top", "left", "top"), nullptr);
  right->show(object(300, 300, 40, 40), "Title", "Body");
  EXPECT_EQ(right->_arrow->animation->get_name().text(), "left");
  // The object's right edge is at 300 + 40 = 340, and the arrow, being leftmost, starts exactly
  // there.
  EXPECT_DOUBLE_EQ(right->x, 340);
  EXPECT_DOUBLE_EQ(right->_arrow->x, 340);
  EXPECT_DOUBLE_EQ(right->_bkg->x, 340 + right->_arrow->get_width() - 1);  // overlapping the border
  EXPECT_DOUBLE_EQ(right->_titleText->x, right->_bkg->x);
  EXPECT_DOUBLE_EQ(right->_bodyText->x, right->_bkg->x);
}

TEST_F(TooltipPanel, AnArrowBelowTheObjectPointsUpInTheDrawnFrame) {
  auto panel = placed(rt::make<VxUITooltip>(100, 50, Anchor::allocate(0, 0, "left", "bottom", "left", "top"), nullptr));
  panel->show(object(300, 200, 40, 40), "Below", "");
  show();
  const auto ax = static_cast<int32_t>(panel->_arrow->x), ay = static_cast<int32_t>(panel->_arrow->y);
  EXPECT_EQ(panel->_arrow->animation->get_name().text(), "up");
  // Up, the tip is at the top middle and the base runs along the bottom, so the upper left corner,
  // sampled last, is not arrow.
  EXPECT_EQ(at(ax + 7, ay + 1), kPanel);  // the tip at the top middle
  EXPECT_EQ(at(ax + 1, ay + 13), kPanel);
  EXPECT_EQ(at(ax + 13, ay + 13), kPanel);
  EXPECT_NE(at(ax + 1, ay + 2), kPanel);
}

TEST_F(TooltipPanel, TheHeightIsTheBoxAndArrowNotTheTexts) {
  auto panel = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  std::string longBody;
  for (int i = 0; i < 40; ++i) longBody += "word ";
  // Two hundred characters with auto-size off for both directions: the body runs out past the box,
  // and the panel's height must not follow it.
  panel->show(object(600, 300, 40, 40), "", rt::String(longBody), false, false);
  EXPECT_GT(panel->_bodyText->y + panel->_bodyText->get_height(), panel->_bkg->y + panel->_bkg->get_height());
  EXPECT_DOUBLE_EQ(panel->get_height(), panel->_bkg->get_height());
  // An empty title sits on the box's corner with its width.
  EXPECT_DOUBLE_EQ(panel->_titleText->x, panel->_bkg->x);
  EXPECT_DOUBLE_EQ(panel->_titleText->y, panel->_bkg->y);

  // A title alone is centred between the paddings.
  panel->show(object(600, 300, 40, 40), "Alone", "");
  // The space that the title's text leaves in the box; half of it should lie above the title. The
  // tolerance of 1 allows for whole pixels, as a gap of 9 would give 4.5.
  const double gap = panel->_bkg->get_height() - panel->_titleText->textField->textHeight() - 4;
  EXPECT_NEAR(panel->_titleText->y - panel->_bkg->y, gap / 2, 1);
}

TEST_F(TooltipPanel, PanelsAlikeShareTheirOutlineWhateverTheirArrowImage) {
  auto first = rt::make<VxUITooltip>(100, 50, nullptr, nullptr);
  auto style = VxUITooltip::styleFix(nullptr, nullptr);
  // A plain white image in place of the built-in arrow. The outline's key has no part for the
  // image, so both panels still find the same outline bitmap.
  style->set("arrow", rt::Value(rt::make<prism::BitmapData>(60, 15, true, static_cast<int32_t>(0xFFFFFFFFu))));
  auto second = rt::make<VxUITooltip>(100, 50, nullptr, style);
  EXPECT_NE(first->_arrow->graphic, second->_arrow->graphic);
  EXPECT_EQ(first->_arrowBkg->graphic, second->_arrowBkg->graphic);
  // A short text still gets a box as tall as the arrow's outline.
  second->show(object(600, 300, 40, 40), "A", "");
  // One letter needs little height, so here it is the outline's 16 pixels that set the lower
  // limit.
  EXPECT_GE(second->_bkg->get_height(), second->_arrowBkg->get_height());
  EXPECT_DOUBLE_EQ(second->_arrowBkg->get_height(), 16);
}

TEST_F(TooltipPanel, AnArrowThatDoesNotLoadLeavesThePanelUsable) {
  auto style = VxUITooltip::styleFix(nullptr, nullptr);
  style->set("arrow", rt::Value(rt::String("vexel/vexel-ui/img/no_such_arrow.png")));
  auto panel = placed(rt::make<VxUITooltip>(100, 50, nullptr, style));
  panel->show(object(600, 300, 40, 40), "Title", "Body");
  EXPECT_TRUE(panel->visible);
  show();
  // Two pixels in from the corner is past the border of 1, so the background must show even though
  // no arrow was loaded.
  EXPECT_EQ(at(static_cast<int32_t>(panel->_bkg->x) + 2, static_cast<int32_t>(panel->_bkg->y) + 2), kPanel);
}

TEST_F(TooltipPanel, ByNameItConvertsItsSizeAndAnswersItsStatics) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUITooltip");
  ASSERT_TRUE(cls);
  // Fractions are cut off, not rounded: 120.9 gives 120.
  const rt::Value size[] = {rt::Value(120.9), rt::Value(40.2)};
  auto made = rt::Type::createInstance(cls, size).as<VxUITooltip>();
  ASSERT_TRUE(made);
  EXPECT_DOUBLE_EQ(made->_bkg->get_width(), 120);
  EXPECT_DOUBLE_EQ(made->_bkg->get_height(), 40);
  auto names = cls->fieldNames();
  // Guards the read of index 9 below.
  ASSERT_GE(names.size(), 10u);
  EXPECT_EQ(names[0].text(), "style");
  EXPECT_EQ(names[9].text(), "_anchorArrow");
  for (const char* statics : {"styleFix", "cloneStyle", "fillFormatNulls", "fillFontDefNulls"})
    EXPECT_TRUE(rt::Reflect::getStatic(*cls, statics).has_value()) << statics;
  const rt::Value none[] = {rt::Value()};
  // Called by name without an object and with a null style, it has to build the defaults, of which
  // the border size of 1 is checked.
  auto style = rt::Reflect::callMethod(rt::Value(), *rt::Reflect::getStatic(*cls, "styleFix"), none);
  EXPECT_EQ(style.as<rt::Record>()->get("borderSize").toInt(), 1);
  EXPECT_TRUE(rt::Type::createEmptyInstance(cls).isObject());
}

}  // namespace
