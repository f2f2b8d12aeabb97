/*
 * Drives button widgets with a simulated pointer and checks the events they report, the look they
 * play and the placing of their labels. The button polls the pointer during an update, so a
 * pointer step takes effect only once update() has run. Reported events gather in the shared
 * state's heard list, and heardNames() returns their names and empties it, so details of an event
 * must be checked before that call. Other tests skip the pointer and set status, toggle or style
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/animation/VxAnimation.h"

using namespace vexel;
using addons::ui::VxUIButton;
using Button = addons::ui::VxUITypedButton<VxSprite>;
using Strings = std::vector<std::string>;

namespace {

class WidgetButton : public vxtest::WidgetTest {
 protected:
  // A skinned 80 x 20 button at (100, 100) with a plain sprite label.
  rt::Ref<Button> button(rt::Value onClick = rt::Value()) {
    // Loading the skin without arguments gives the 80 by 20 size that the pointer positions and
    // centring sums below rely on.
    auto b = placed<Button>(100, 100, onClick);
    b->loadGraphicSlice9();
    return b;
  }
  // Gives a null string when no animation is playing, which is how a status without a look shows
  // up.
  static rt::String playing(const rt::Ref<Button>& b) {
    auto current = b->animation->_curAnim;
    return current ? current->name : rt::String();
  }
};

TEST_F(WidgetButton, EachHandlerReportsItsEventWithTheButtonAndItsParams) {
  auto b = button();
  auto params = rt::newArray<rt::Value>({rt::Value("p")});
  b->set_params(params);
  // Each step gets its own update, so that entering, pressing, releasing and leaving are seen as
  // separate changes. The point (500, 500) lies well outside the button, which spans 100 to 180 by
  // 100 to 120.
  pointAt(110, 110);
  update();
  press();
  update();
  release();
  update();
  pointAt(500, 500);
  update();
  ASSERT_EQ(state->heard.size(), 4u);
  for (const auto& h : state->heard) {
    EXPECT_EQ(h.sender.as<Button>(), b) << h.name;
    EXPECT_TRUE(h.data.isNull()) << h.name;
    EXPECT_EQ(h.params, params) << h.name;
  }
  EXPECT_EQ(heardNames(), (Strings{"over_button", "down_button", "click_button", "out_button"}));

  // Quiet: the callbacks still run, nothing is reported.
  int clicks = 0;
  // The second button sits at the same place, so the first is killed to keep it from answering the
  // same click and adding events.
  b->kill();
  auto quiet = button(counter(clicks));
  quiet->broadcastToVxUI = false;
  click(110, 110);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(state->heard.empty());
}

TEST_F(WidgetButton, AToggleFlipsBeforeItsCallbackSoTheClickSeesTheNewState) {
  std::vector<bool> seen;
  // Declared before it is assigned because the callback captures it by reference and reads it only
  // when a click arrives.
  rt::Ref<Button> b;
  b = button(rt::closure([&](rt::Args) {
    seen.push_back(b->toggled);
    return rt::Value();
  }));
  // The last argument turns the button into a toggle, as the next check confirms.
  b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
  ASSERT_TRUE(b->has_toggle);
  click(110, 110);
  click(110, 110);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The over event comes once, because the pointer stays on the button between the two clicks.
  EXPECT_EQ(heardNames(), (Strings{"over_button", "down_button", "click_button", "down_button", "click_button"}));
  // Set from code: the look changes at once, nothing is reported.
  b->set_toggled(true);
  EXPECT_EQ(playing(b).text(), "highlight_toggled");
  EXPECT_TRUE(state->heard.empty());
}

TEST_F(WidgetButton, AQuietButtonIgnoresThePointerButCanBeDrivenByEventName) {
  auto b = button();
  // With its update skipped the button no longer polls, so neither hovering nor pressing changes
  // its status.
  b->set_skipButtonUpdate(true);
  pointAt(110, 110);
  update();
  press();
  update();
  EXPECT_EQ(b->status, 0);
  EXPECT_TRUE(state->heard.empty());
  b->forceStateHandler("down_button");
  EXPECT_EQ(b->status, 2);
  // An unknown name and null both leave the status at 2, and neither adds an event to the list
  // checked at the end.
  b->forceStateHandler("press_button");
  b->forceStateHandler(nullptr);
  EXPECT_EQ(b->status, 2);
  b->forceStateHandler("over_button");
  b->forceStateHandler("click_button");
  b->forceStateHandler("out_button");
  EXPECT_EQ(heardNames(), (Strings{"down_button", "over_button", "click_button", "out_button"}));
}

TEST_F(WidgetButton, DisabledLooksBorrowTheToggledOnesAndPastThemPlayNothing) {
  auto b = button();
  b->set_status(3);
  update();
  // The untoggled disabled look is "normal_toggled": frame 3 of a three-frame skin is its last.
  EXPECT_EQ(playing(b).text(), "normal_toggled");
  EXPECT_EQ(b->animation->frameIndex, 2);
  b->has_toggle = true;
  b->set_toggled(true);  // status 3 + 3 names no look
  EXPECT_TRUE(playing(b).isNull());

  // Three label alphas: a disabled label keeps the alpha it had.
  auto label = rt::make<VxSprite>();
  auto labelled = button();
  labelled->set_label(label);
  labelled->set_alpha(0.5);
  EXPECT_DOUBLE_EQ(label->alpha, 0.5);
  labelled->set_status(3);
  // Status 3 lies past the label alphas at indices 0 to 2, so this change of the button's alpha
  // does not reach the label.
  labelled->set_alpha(0.25);
  EXPECT_DOUBLE_EQ(label->alpha, 0.5);
}

TEST_F(WidgetButton, TheLabelIsCentredAndPlacedOnWholePixelsAtEveryUpdateAndMove) {
  auto b = button();
  auto label = rt::make<VxSprite>();
  label->makeGraphic(20, 10);
  b->set_label(label);
  b->autoCenterLabel();
  math::VxPoint centre = b->getCenterLabelOffset();
  // Half of the space left over: (80 - 20) / 2 = 30 across and (20 - 10) / 2 = 5 down.
  EXPECT_EQ(centre->x, 30);
  EXPECT_EQ(centre->y, 5);
  centre.put();
  // Knocks the label out of place. The update must bring it back to 100 + 30 = 130 and 100 + 5 =
  // 105.
  label->set_x(0);
  update();
  EXPECT_EQ(label->x, 130);  // placed again at the update
  EXPECT_EQ(label->y, 105);

  struct Case { double centre, at; bool rounded; double want; };
  // The rounded results match adding one half and cutting towards zero: -2.7 + 0.5 = -2.2 gives
  // -2, 2.5 + 0.5 gives 3, and 10 + 0.4 + 0.5 = 10.9 gives 10. Rounding to the nearest whole
  // number would turn -2.7 into -3.
  const Case cases[] = {{-2.7, 0, true, -2}, {2.5, 0, true, 3}, {-2.7, 0, false, -2.7}, {0.4, 10, true, 10}};
  for (const Case& c : cases) {
    b->round_labels = c.rounded;
    b->setCenterLabelOffset(c.centre, c.centre);
    // Clears the offsets of the single looks, so only the centre offset and the button's position
    // decide where the label lands.
    b->setAllLabelOffsets(0, 0);
    // No update follows: moving the button has to place the label by itself.
    b->set_x(c.at);
    b->set_y(c.at);
    EXPECT_DOUBLE_EQ(label->x, c.want) << c.centre;
    EXPECT_DOUBLE_EQ(label->y, c.want) << c.centre;
  }
}

TEST_F(WidgetButton, ResizingRebuildsTheSkinAndKeepsTheAnchorInPlace) {
  auto b = button();
  // A size of zero leaves the button at 80 by 20.
  b->resize(0, 0);
  EXPECT_EQ(b->get_width(), 80);
  EXPECT_EQ(b->get_height(), 20);
  b->resize(100, 20);
  b->set_x(200);
  b->set_y(200);
  auto half = math::VxPoint::get(0.5, 0.5);
  // Set after the resize to 100 by 20, so only the next resize is measured against the middle of
  // the button.
  b->set_resize_point(half);
  half.put();
  b->resize(120, 30);
  EXPECT_EQ(b->get_width(), 120);
  EXPECT_EQ(b->get_height(), 30);
  // Growing from 100 to 120 around the middle moves the left edge by half of 20, to 190. Growing
  // from 20 to 30 moves the top by half of 10, to 195.
  EXPECT_EQ(b->x, 190);
  EXPECT_EQ(b->y, 195);

  // A resizable label follows with the margin it had.
  auto text = rt::make<addons::ui::VxUIText>(0, 0, 100, "x");
  auto labelled = placed<addons::ui::VxUITypedButton<text::VxText>>(0, 0);
  labelled->loadGraphicSlice9(nullptr, 120, 30);
  labelled->set_label(text);
  labelled->autoResizeLabel = true;
  // The space the label leaves free at the old width. It must be the same at 160, so the label
  // grows by the full 40 pixels.
  const double marginX = 120 - text->get_width();
  labelled->resize(160, 30);
  EXPECT_NEAR(text->get_width(), 160 - marginX, 1e-9);
}

TEST_F(WidgetButton, TheToggleLabelShowsOnlyWhileToggled) {
  auto b = button();
  auto toggleLabel = rt::make<VxSprite>();
  EXPECT_FALSE(b->set_toggle_label(toggleLabel));  // no label: kept as it was
  EXPECT_FALSE(b->toggle_label);
  auto label = rt::make<VxSprite>();
  b->set_label(label);
  EXPECT_EQ(b->set_toggle_label(toggleLabel), toggleLabel);
  b->has_toggle = true;
  b->set_toggled(true);
  // This call returns the label to use and also switches the visibility of both, so it has to
  // follow each change of the toggle.
  EXPECT_EQ(b->fetchAndShowCorrectLabel(), toggleLabel);
  EXPECT_FALSE(label->visible);
  EXPECT_TRUE(toggleLabel->visible);
  b->set_toggled(false);
  EXPECT_EQ(b->fetchAndShowCorrectLabel(), label);
  EXPECT_TRUE(label->visible);
  EXPECT_FALSE(toggleLabel->visible);
  b->set_x(40);
  // The toggle label is hidden at this point, yet moves along with the plain one.
  EXPECT_EQ(toggleLabel->x, label->x);
}

TEST_F(WidgetButton, EachLookSetsTheLabelsColourAndVisibilityAndToggledLooksTheirOwn) {
  auto b = button();
  auto label = rt::make<VxSprite>();
  label->makeGraphic(10, 10);
  b->set_label(label);
  b->over_color = 0x00FF00;
  // Only the pressed look hides the label. Releasing over the button goes back to the over look,
  // which shows it again.
  b->down_visible = false;
  b->up_toggle_color = 0x0000FF;
  pointAt(110, 110);
  update();
  EXPECT_EQ(label->color, 0x00FF00);
  press();
  update();
  EXPECT_FALSE(label->visible);
  EXPECT_EQ(label->color, 0x00FF00);  // no down colour: left alone
  release();
  update();
  EXPECT_TRUE(label->visible);
  b->has_toggle = true;
  b->set_toggled(true);
  pointAt(500, 500);
  update();  // out: the up look, toggled
  EXPECT_EQ(label->color, 0x0000FF);
}

TEST_F(WidgetButton, ThePointerOverInputFollowsOverOutAndHiding) {
  auto b = button();
  EXPECT_TRUE(b->get_mouseIsOut());
  pointAt(110, 110);
  update();
  EXPECT_TRUE(b->get_justMousedOver());
  EXPECT_TRUE(b->get_mouseIsOver());
  update();
  // The "just" answers hold for a single update, while mouseIsOver stays true as long as the
  // pointer remains.
  EXPECT_FALSE(b->get_justMousedOver());
  EXPECT_TRUE(b->get_mouseIsOver());
  pointAt(500, 500);
  update();
  EXPECT_TRUE(b->get_justMousedOut());
  update();
  EXPECT_FALSE(b->get_justMousedOut());
  EXPECT_TRUE(b->get_mouseIsOut());
  // Hiding a button lets the pointer go at once.
  pointAt(110, 110);
  update();
  b->set_visible(false);
  // Checked without an update in between, because hiding alone must release the pointer.
  EXPECT_TRUE(b->get_justMousedOut());
  // Back to normal without an out event (set from outside while nothing polls): the
  // pointer is let go at the next update.
  b->set_visible(true);
  b->forceStateHandler("over_button");
  b->set_skipButtonUpdate(true);
  update();
  EXPECT_TRUE(b->get_mouseIsOver());
  b->set_status(vexel::ui::VxButtonStatus::NORMAL);
  update();
  EXPECT_TRUE(b->get_justMousedOut());
}

TEST_F(WidgetButton, CopyStyleTakesTheLabelLooksAndOffsetsNotTheSkin) {
  auto from = button();
  from->over_color = 0x123456;
  from->down_toggle_visible = false;
  from->setCenterLabelOffset(3, 4);
  from->labelOffsets->get(2)->set(7, 8);
  // Makes the list longer than the usual three entries, to show that the target takes over the
  // length as well as the values.
  from->labelAlphas->push(0.4);
  auto to = placed<Button>();
  to->copyStyle(from);
  EXPECT_EQ(to->over_color.toInt(), 0x123456);
  EXPECT_FALSE(to->down_toggle_visible);
  EXPECT_EQ(to->_centerLabelOffset->x, 3);
  EXPECT_EQ(to->labelOffsets->get(2)->y, 8);
  EXPECT_EQ(to->labelAlphas->length(), 4);
  EXPECT_DOUBLE_EQ(to->labelAlphas->get(3), 0.4);
  EXPECT_NE(to->graphic, from->graphic);
}

TEST_F(WidgetButton, ByNameBothLabelTypesAreClassesWithTheirFieldsAndInterfaces) {
  for (const char* name : {"vexel.addons.ui.VxUITypedButton", "vexel.addons.ui.VxUITypedButton_vexel_text_VxText"}) {
    const rt::ClassInfo* cls = rt::Type::resolveClass(name);
    ASSERT_TRUE(cls) << name;
    auto fields = rt::Type::getInstanceFields(cls);
    ASSERT_GE(fields.size(), 3u);
    EXPECT_EQ(fields[0].text(), "name");
    EXPECT_EQ(fields[1].text(), "resize_ratio");
    // Guards the read of index 38 below. That index pins the declaration order of the fields, so
    // adding or moving one before it fails here.
    ASSERT_GE(fields.size(), 39u);
    EXPECT_EQ(fields[38].text(), "_centerLabelOffset") << name;
    EXPECT_EQ(rt::Reflect::getStatic(*cls, "CLICK_EVENT").value_or(rt::Value()).toText().text(), "click_button");
    EXPECT_EQ(rt::Reflect::getStatic(*cls, "OUT_EVENT").value_or(rt::Value()).toText().text(), "out_button");
  }
  rt::Value args[] = {5, 6};
  rt::Value made = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.VxUITypedButton"), rt::Args(args, 2));
  ASSERT_TRUE(made.as<Button>());
  EXPECT_EQ(made.as<Button>()->x, 5);
  rt::Reflect::setProperty(made, "toggled", true);
  EXPECT_TRUE(made.as<Button>()->toggled);
  for (const char* i : {"IVxUIButton", "IVxUIClickable", "ICursorPointable", "IVxUIWidget", "IResizable", "IHasParams"})
    EXPECT_TRUE(rt::Type::isOfClass(made, rt::Type::resolveClass(std::string("vexel.addons.ui.interfaces.") + i))) << i;
  EXPECT_FALSE(rt::Type::isOfClass(made, rt::Type::resolveClass("vexel.addons.ui.interfaces.ILabeled")));
}

}  // namespace
