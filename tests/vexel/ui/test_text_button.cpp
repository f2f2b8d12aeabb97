/*
 * Checks the text button: how its label is made from the first text, placed by a per-status
 * offset, faded by a per-status factor and widened with the graphic. The fixture places buttons
 * and plays pointer events, where a press takes effect in an update and the release reaches the
 * button straight away. The drawing tests at the end repeat the face and label checks on screen in
 * each render method, on a black background with the mouse cursor hidden.
 */
#include <gtest/gtest.h>

#include "platform/prism/Stage.h"
#include "platform/prism/TextFormatAlign.h"
#include "runtime/Reflect.h"
#include "vexel/support/RenderMethod.h"
#include "vexel/ui/ButtonFixture.h"

using namespace vexel;
using namespace vexel::ui;

namespace {

class TextButton : public vxtest::ButtonTest {};

}  // namespace

TEST_F(TextButton, ACaptionIsACentredDarkGreyLabelThreeBelowTheButton) {
  int clicks = 0;
  auto button = placed<VxButton>(10, 20, "Save", counter(clicks));
  auto label = button->label;
  ASSERT_TRUE(label);
  EXPECT_EQ(label->x, 10);
  // The label sits at the button's y plus the offset for the normal status: 20 + 3 = 23.
  EXPECT_EQ(label->y, 23);
  EXPECT_EQ(label->get_fieldWidth(), 80);
  EXPECT_EQ(label->get_size(), 8);
  EXPECT_EQ(label->color & 0xFFFFFF, 0x333333);
  EXPECT_EQ(label->get_alignment(), "center");
  // A button in the normal status dims its label to 0.8 of its own alpha, which is 1 here.
  EXPECT_DOUBLE_EQ(label->alpha, 0.8);
  EXPECT_EQ(button->get_text(), "Save");
  // The index is the status, so the third entry is the pressed one: the label drops by one more
  // pixel while the button is held.
  const double offsets[] = {3, 3, 4, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(button->labelOffsets->get(i).get_y(), offsets[i]);
  pointAt(20, 25);
  press();
  // The press is noticed in this update. Without it the button would not be pressed when the
  // release arrives, and no click would follow.
  update();
  release();
  EXPECT_EQ(clicks, 1);
  button->destroy();
}

TEST_F(TextButton, PixelPerfectPositionPlacesTheLabelFromTheFlooredPosition) {
  auto button = placed<VxButton>(10.7, 20.5, "x");
  button->pixelPerfectPosition = true;
  // Turning the flag on does not move the label. Writing x again runs the placement, which now
  // floors 10.7 to 10 and 20.5 to 20 before adding the offset of 3.
  button->set_x(10.7);
  EXPECT_EQ(button->label->x, 10);
  EXPECT_EQ(button->label->y, 23);
  button->destroy();
}

TEST_F(TextButton, TheLabelIsMadeByTheFirstTextAndKeptAfterwards) {
  auto button = placed<VxButton>(0, 0);
  EXPECT_FALSE(button->label);
  EXPECT_TRUE(button->get_text().isNull());
  // Null text on a button without a label makes none, so a button that never gets a caption
  // carries no text object.
  EXPECT_TRUE(button->set_text(rt::String()).isNull());
  EXPECT_FALSE(button->label);
  rt::Reflect::setProperty(rt::Value(button), "text", rt::Value("One"));
  auto label = button->label;
  ASSERT_TRUE(label);
  button->set_text("Two");
  EXPECT_EQ(button->label, label);
  EXPECT_EQ(label->text, "Two");
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(button), "text").toText(), "Two");
  button->destroy();

  // An empty string is not null and does make a label.
  auto empty = placed<VxButton>(0, 0, "");
  ASSERT_TRUE(empty->label);
  EXPECT_EQ(empty->label->text, "");
  empty->destroy();
}

TEST_F(TextButton, ANewLabelTakesTheFactorAloneUntilTheNextStatusChange) {
  auto button = placed<VxButton>(0, 0);
  button->set_alpha(0.5);
  button->set_text("Go");
  // The label is made after the alpha was set and still gets the plain 0.8, not 0.5 times 0.8.
  EXPECT_DOUBLE_EQ(button->label->alpha, 0.8);
  button->set_status(VxButtonStatus::PRESSED);
  // The status change multiplies both: 0.5 for the pressed status times the button's alpha of 0.5
  // gives 0.25.
  EXPECT_DOUBLE_EQ(button->label->alpha, 0.25);
  button->destroy();
}

TEST_F(TextButton, AWiderGraphicWidensTheLabel) {
  auto button = placed<VxButton>(0, 0, "Wide");
  // The 120 x 80 sheet is cut into four frames of 120 x 20, one for each status. The label takes
  // the new frame width but keeps its font size.
  button->loadGraphic(rt::Value(rt::make<prism::BitmapData>(120, 80, true, -1)), true, 120, 20);
  EXPECT_EQ(button->label->frameWidth, 120);
  EXPECT_EQ(button->label->get_fieldWidth(), 120);
  EXPECT_EQ(button->label->get_size(), 8);
  button->destroy();
}

TEST_F(TextButton, TheClassAnswersByName) {
  const auto* cls = rt::Type::resolveClass("vexel.ui.VxButton");
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->base(), &VxTypedButton<text::VxText>::staticClass());
  EXPECT_EQ(cls->fieldNames()[0], "text");
  EXPECT_EQ(cls->fieldNames()[1], "label");
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "PRESSED")->toInt(), 2);
  // The arguments are x, y and text. The callback is left out.
  rt::Value args[] = {rt::Value(1), rt::Value(2), rt::Value("By name")};
  auto made = rt::Type::createInstance(cls, args).as<VxButton>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->get_text(), "By name");
  made->destroy();
}

// Drawn in each render method: the button face, then its label over it.
class TextButtonDrawing : public vxtest::InEachRenderMethod<vxtest::ButtonTest> {
 protected:
  void SetUp() override {
    InEachRenderMethod::SetUp();
    VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
    // The cursor is hidden so that it cannot cover the pixels being read, and its former state is
    // kept for TearDown.
    cursor_ = VxG::mouse->visible;
    VxG::mouse->set_visible(false);
  }
  void TearDown() override {
    // The visibility is put back before the base class takes its own setup down.
    VxG::mouse->set_visible(cursor_);
    InEachRenderMethod::TearDown();
  }
  bool cursor_ = true;
};
VX_DRAWN_BOTH_WAYS(TextButtonDrawing);

TEST_P(TextButtonDrawing, TheButtonFaceAndItsCaptionDrawOverIt) {
  auto button = placed<VxButton>(200, 100, "MMMMMM");
  vxtest::frame(17);
  vxtest::stage().render();
  // Column 205 lies in the face to the left of the caption, and column 200 is the black outline.
  vxtest::expectNear(vxtest::readPixel(205, 110), vxtest::rgb(0xC0C0C0), 3, "normal face");
  vxtest::expectNear(vxtest::readPixel(200, 110), vxtest::rgb(0x000000), 3, "outline");
  // Some caption pixel in the face is darker than the face.
  int darkest = 255;
  for (int y = 104; y < 116; ++y)
    for (int x = 210; x < 270; ++x) darkest = std::min<int>(darkest, vxtest::readPixel(x, y).g);
  EXPECT_LT(darkest, 140);
  // Highlighted: the lighter face.
  pointAt(205, 102);
  vxtest::frame(17);
  vxtest::stage().render();
  vxtest::expectNear(vxtest::readPixel(205, 110), vxtest::rgb(0xD3D3D3), 3, "highlight face");
  button->destroy();
}

// The label draws on the cameras given to the button, and not while it is invisible.
TEST_P(TextButtonDrawing, TheLabelDrawsOnTheButtonsOwnCameras) {
  // The camera starts at x = 300 on the screen, so the button at 100 appears at 400 there.
  auto side = VxG::cameras->add(rt::make<VxCamera>(300, 0, 640, 360), false);
  side->bgColor = static_cast<int32_t>(0xFF000000u);
  auto button = placed<VxSpriteButton>(100, 100);
  auto label = rt::make<VxSprite>();
  label->makeGraphic(10, 10, static_cast<int32_t>(0xFFFF0000u));
  button->set_label(label);
  button->set_cameras(rt::newArray<rt::Ref<VxCamera>>({side}));
  vxtest::frame(17);
  vxtest::stage().render();
  vxtest::expectNear(vxtest::readPixel(405, 105), vxtest::rgb(0xFF0000), 3, "label on the button's camera");
  // This point is column 10, row 15 of the button, just outside the 10 x 10 label, so the face
  // shows.
  vxtest::expectNear(vxtest::readPixel(410, 115), vxtest::rgb(0xC0C0C0), 3, "face on the button's camera");
  vxtest::expectNear(vxtest::readPixel(105, 105), vxtest::rgb(0x000000), 3, "nothing on the default camera");
  label->set_visible(false);
  vxtest::frame(17);
  vxtest::stage().render();
  vxtest::expectNear(vxtest::readPixel(405, 105), vxtest::rgb(0xC0C0C0), 3, "an invisible label");
  button->destroy();
}
