/*
 * Places sprite buttons over labels of known size and checks where the labels end up, what a click
 * reports and how a button made by name behaves. The layout tests place a button, load the skin,
 * resize it and then read positions. Coordinates are absolute, so an expected value is the
 * button's corner plus half the space that the label leaves free.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/group/VxSpriteGroup.h"

using namespace vexel;
using addons::ui::VxUIAssets;
using addons::ui::VxUISpriteButton;

namespace {

class SpriteButton : public vxtest::WidgetTest {
 protected:
  static void skin(const rt::Ref<VxUISpriteButton>& b) {
    b->loadGraphicSlice9(rt::newArray<rt::Value>({rt::Value(VxUIAssets::IMG_BUTTON_THIN)}), 80, 20,
                         rt::newArray<rt::Ref<rt::Array<int32_t>>>({rt::newArray<int32_t>({6, 6, 11, 11})}), 0, -1,
                         false, VxUIAssets::IMG_BUTTON_SIZE, VxUIAssets::IMG_BUTTON_SIZE);
  }
};

// The group spans 20 by 10, its widest and its tallest member, so in a 40 by 30 button it starts
// at ((40 - 20) / 2, (30 - 10) / 2) = (10, 10).
TEST_F(SpriteButton, AGroupLabelsMembersAreCentredOnEachOtherThenOnTheButton) {
  auto labels = rt::make<group::VxTypedSpriteGroup>();
  auto wide = block(20, 6), tall = block(10, 10);
  labels->add(wide);
  labels->add(tall);
  auto b = placed<VxUISpriteButton>(0, 0, VxSprite::Ref(labels));
  skin(b);
  b->resize(40, 30);
  update();
  // Both members share the button's centre (20, 15).
  for (const VxSprite::Ref& m : {wide, tall}) {
    EXPECT_EQ(m->x + m->get_width() / 2, 20) << m->get_width();
    EXPECT_EQ(m->y + m->get_height() / 2, 15) << m->get_width();
  }
  EXPECT_EQ(labels->x, 10);
  EXPECT_EQ(labels->y, 10);
}

TEST_F(SpriteButton, APlainLabelIsCentredAsAWholeAndNoLabelKeepsTheOffset) {
  auto mark = block(10, 6);
  auto b = placed<VxUISpriteButton>(50, 40, mark);
  skin(b);
  b->resize(30, 20);
  update();
  // The 10 by 6 mark leaves 20 by 14 free in the 30 by 20 button: 50 + 10 = 60 and 40 + 7 = 47.
  EXPECT_EQ(mark->x, 60);
  EXPECT_EQ(mark->y, 47);

  auto bare = placed<VxUISpriteButton>(0, 0);
  EXPECT_FALSE(bare->label);
  // Set before the skin and the resize, because both must leave the offset alone when there is no
  // label to centre.
  bare->setCenterLabelOffset(3, 4);
  skin(bare);
  bare->resize(50, 25);
  EXPECT_EQ(bare->get_width(), 50);
  auto centre = bare->getCenterLabelOffset();
  EXPECT_EQ(centre->x, 3);
  EXPECT_EQ(centre->y, 4);
  centre.put();
}

TEST_F(SpriteButton, TheLabelIsNeverTintedAndTheEngineImageShowsUntilASkinLoads) {
  auto mark = block(10, 6);
  int clicks = 0;
  auto b = placed<VxUISpriteButton>(100, 100, mark, counter(clicks));
  EXPECT_EQ(b->graphic->key.text(), "vexel/images/ui/button.png");
  for (int32_t look = 0; look < 6; ++look) EXPECT_EQ(b->get_lookColor(look).toInt(), static_cast<int32_t>(0xFFFFFFFFu));
  mark->set_color(0x123456);
  click(110, 105);
  EXPECT_EQ(clicks, 1);
  // The colour set by hand is back to white once the click has been handled.
  EXPECT_EQ(mark->color, static_cast<int32_t>(0xFFFFFFFFu));
  EXPECT_EQ(heardNames(), (std::vector<std::string>{"over_button", "down_button", "click_button"}));
}

TEST_F(SpriteButton, ByNameItTakesItsLabelAndResizes) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUISpriteButton");
  ASSERT_TRUE(cls);
  auto mark = block(4, 4);
  rt::Value args[] = {rt::Value(5), rt::Value(6), rt::Value(mark)};
  rt::Value made = rt::Type::createInstance(cls, args);
  auto b = made.as<VxUISpriteButton>();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->label, mark);
  EXPECT_EQ(b->x, 5);
  rt::Value size[] = {rt::Value(20), rt::Value(10)};
  rt::Reflect::callNamed(made, "resize", size);
  EXPECT_EQ(b->get_width(), 20);
  EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass("vexel.addons.ui.VxUITypedButton")));
}

}  // namespace
