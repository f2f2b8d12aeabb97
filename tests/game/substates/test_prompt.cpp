/*
 * Opens prompts over a PlayField's state and checks their callbacks, labels, layout, pixels and
 * access by name. A prompt is built with its callbacks and labels, then handed to open, which runs
 * the frame that creates the panel; label checks therefore work on an unopened prompt, while
 * layout and pixel checks must open it first. Clicks travel as SDL mouse events over several
 * frames, and an answered prompt shows as an empty subState on the field's state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "game/support/GameTextTest.h"
#include "game/support/MouseEvent.h"
#include "game/support/PlayField.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "source/substates/Prompt.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using substates::Prompt;

namespace {

class PromptTest : public gametest::GameTextTest {
 protected:
  // The closure holds a reference to the caller's int, so that int must outlive any call the
  // prompt can still make. It returns an empty value; only the count matters.
  static rt::Value counter(int& calls) {
    return rt::closure([&calls](rt::Args) {
      ++calls;
      return rt::Value();
    });
  }
  // Opens the prompt over the field's screen; the next frame creates it.
  static void open(gametest::PlayField& field, const rt::Ref<Prompt>& prompt) {
    field.state->openSubState(prompt);
    field.show();
  }
  static void mouse(double x, double y, Uint32 type) { gametest::mouseEvent(type, x, y); }
  // Hover, press and release get a frame each, so the button meets them as separate states instead
  // of one merged change. The pointer then goes to (5, 5), off the button, so the next prompt does
  // not open with it already hovering there.
  static void click(gametest::PlayField& field, const rt::Ref<vexel::ui::VxButton>& button) {
    const double x = button->x + button->get_width() / 2, y = button->y + button->get_height() / 2;
    mouse(x, y, SDL_MOUSEMOTION);
    field.show(17);
    mouse(x, y, SDL_MOUSEBUTTONDOWN);
    field.show(17);
    mouse(x, y, SDL_MOUSEBUTTONUP);
    field.show(17);
    mouse(5, 5, SDL_MOUSEMOTION);
    field.show(17);
  }
};

}  // namespace

TEST_F(PromptTest, AcceptingAtOnceCallsTheAcceptCallbackAndShowsNothing) {
  gametest::PlayField field;
  int accepted = 0, cancelled = 0;
  // The last argument asks for acceptance at once: the accept callback runs without any click, and
  // the panel is never made.
  auto prompt = rt::make<Prompt>("Sure?", 0, counter(accepted), counter(cancelled), true);
  open(field, prompt);
  field.show();
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(prompt->panel);
  EXPECT_FALSE(prompt->members && prompt->members->length() > 0);  // closing destroys it
  EXPECT_FALSE(field.state->subState);
}

TEST_F(PromptTest, LabelsDefaultToOkAndCancel) {
  // Omitted labels fall back to the defaults, but an empty string counts as a given label and is
  // kept, as the next prompt shows.
  auto plain = rt::make<Prompt>();
  EXPECT_EQ(plain->buttonAccept->get_text().text(), "OK");
  EXPECT_EQ(plain->buttonNo->get_text().text(), "CANCEL");
  EXPECT_EQ(plain->theText.text(), "");
  EXPECT_EQ(plain->cornerSize, 10);
  auto empty = rt::make<Prompt>("m", 1, rt::Value(), rt::Value(), false, "", "");
  EXPECT_EQ(empty->buttonAccept->get_text().text(), "");
  EXPECT_EQ(empty->buttonNo->get_text().text(), "");
  EXPECT_EQ(empty->selected, 1);
  auto named = rt::make<Prompt>("m", 0, rt::Value(), rt::Value(), false, "Yes", "No");
  EXPECT_EQ(named->buttonAccept->get_text().text(), "Yes");
  // These are the places from construction. Opening moves the buttons: in the layout test below
  // their y is 405, not 450.
  EXPECT_DOUBLE_EQ(named->buttonAccept->x, 473.3);
  EXPECT_DOUBLE_EQ(named->buttonNo->x, 633.3);
  EXPECT_DOUBLE_EQ(named->buttonNo->y, 450);
}

TEST_F(PromptTest, TheBoxIsCentredWithItsButtonsAtThePanelsFoot) {
  gametest::PlayField field;
  // The screen size is fixed before opening because the box is centred on it: for a 300 by 150
  // panel, (1280 - 300) / 2 = 490 and (720 - 150) / 2 = 285.
  vexel::VxG::width = 1280;
  vexel::VxG::height = 720;
  auto prompt = rt::make<Prompt>("This action will clear current progress.\n\nProceed?");
  open(field, prompt);
  ASSERT_TRUE(prompt->panel);
  EXPECT_DOUBLE_EQ(prompt->panel->x, 490);
  // Subtracting 1 gives the last column inside the panel: 490 + 300 - 1 = 789. The row check below
  // works alike: 285 + 150 - 1 = 434.
  EXPECT_DOUBLE_EQ(prompt->panel->x + prompt->panel->get_width() - 1, 789);
  EXPECT_DOUBLE_EQ(prompt->panel->y, 285);
  EXPECT_DOUBLE_EQ(prompt->panel->y + prompt->panel->get_height() - 1, 434);
  // The border sprite starts 2 units up and left of the panel, which leaves a rim of it visible.
  EXPECT_DOUBLE_EQ(prompt->panelbg->x, 488);
  EXPECT_DOUBLE_EQ(prompt->panelbg->y, 283);
  // The panel ends at 285 + 150 = 435, so the buttons start 30 above its foot.
  EXPECT_DOUBLE_EQ(prompt->buttonAccept->y, 405);
  EXPECT_DOUBLE_EQ(prompt->buttonNo->y, 405);
  // Both buttons are centred, then pushed w / 1.5 apart from the middle, which leaves a gap of w /
  // 3. With a width of 90 they would shift by 60 each and stand 30 apart.
  const double w = prompt->buttonNo->get_width();
  EXPECT_DOUBLE_EQ(prompt->buttonAccept->x, (1280 - w) / 2 - w / 1.5);
  EXPECT_DOUBLE_EQ(prompt->buttonNo->x, (1280 - w) / 2 + w / 1.5);
  // Drawn in the order panel border, panel, buttons, message; nothing scrolls.
  ASSERT_EQ(prompt->members->length(), 5);
  EXPECT_EQ(prompt->members->get(0).get(), prompt->panelbg.get());
  EXPECT_EQ(prompt->members->get(1).get(), prompt->panel.get());
  auto text = rt::dynamicCast<vexel::text::VxText>(prompt->members->get(4));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get_alignment().text(), "center");
  EXPECT_DOUBLE_EQ(text->x, (1280 - text->get_width()) / 2);
  EXPECT_DOUBLE_EQ(text->scrollFactor->x, 0);
  EXPECT_DOUBLE_EQ(prompt->panel->scrollFactor->y, 0);
}

TEST_F(PromptTest, CornersAreRoundedInTheSharedBitmapOfTheSizeAndColour) {
  gametest::PlayField field;
  auto prompt = rt::make<Prompt>("m");
  open(field, prompt);
  auto pixels = prompt->panel->get_pixels();
  ASSERT_TRUE(pixels);
  // Shared: a plain sprite of the same size and colour gets the rounded bitmap.
  auto other = rt::make<vexel::VxSprite>();
  // Size and colour must match the panel's exactly to reach the same bitmap. The next check
  // compares pointers, not contents, so a private copy for the panel would fail it even with equal
  // pixels.
  other->makeGraphic(300, 150, static_cast<int32_t>(0xFF999999));
  EXPECT_EQ(other->get_pixels().get(), pixels.get());
  // The cast to unsigned comes before the shift so that the top byte, the alpha, arrives without
  // sign bits. Any alpha above zero counts as filled.
  auto filled = [&](int32_t x, int32_t y) { return static_cast<uint32_t>(pixels->getPixel32(x, y)) >> 24 != 0; };
  // Bottom-right: (290, 139, 10, 3), (290, 142, 9, 2), then rows of 8, 7, 6, 5 and 3 from
  // column 290; row 149 stays clear from column 290 on.
  const struct {
    // Here width is the number of filled pixels counted from column 290. Row 148 with 3 has
    // columns 290 to 292 filled and 293 to 299 clear.
    int32_t y, width;
  } bottomRight[] = {{139, 10}, {140, 10}, {141, 10}, {142, 9}, {143, 9}, {144, 8},
                     {145, 7},  {146, 6},  {147, 5},  {148, 3}, {149, 0}};
  for (const auto& r : bottomRight) {
    for (int32_t x = 290; x < 300; ++x) EXPECT_EQ(filled(x, r.y), x < 290 + r.width) << x << "," << r.y;
  }
  // Top-left: columns 1 to 10 of rows 8 to 10, 2 to 10 of rows 6 and 7, then 3, 4, 5 and
  // 6 of rows 5 to 2, 8 of row 1; row 0 and column 0 stay clear.
  const struct {
    // Here from is the first filled column. Row 2 with 6 is clear in columns 0 to 5 and filled
    // from 6; row 0 with 10 has none of the ten tested columns filled.
    int32_t y, from;
  } topLeft[] = {{0, 10}, {1, 8}, {2, 6}, {3, 5}, {4, 4}, {5, 3}, {6, 2}, {7, 2}, {8, 1}, {9, 1}};
  for (const auto& r : topLeft) {
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(filled(x, r.y), x >= r.from) << x << "," << r.y;
  }
  // Row 0 and column 0 are clear only near the corners: midway along the top and left sides the
  // fill reaches the edge.
  EXPECT_TRUE(filled(150, 0));
  EXPECT_TRUE(filled(0, 75));
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(150, 75)), 0xFF999999u);
}

TEST_F(PromptTest, TheGreyPanelShowsABlackBorderAndRoundCorners) {
  gametest::PlayField field;
  vexel::VxG::width = 1280;
  vexel::VxG::height = 720;
  // A blue background differs from both the grey panel and the black border, so a cut corner can
  // be told from either.
  vexel::VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF0000FFu));
  // The message is empty so that no letters can cover the sampled points.
  auto prompt = rt::make<Prompt>("");
  open(field, prompt);
  field.show();
  const auto grey = vxtest::rgb(0x999999), black = vxtest::rgb(0x000000), blue = vxtest::rgb(0x0000FF);
  vxtest::expectNear(field.pixel(640, 300), grey, 6, "inside the panel");
  // A 2-pixel black border on every straight side.
  vxtest::expectNear(field.pixel(489, 360), black, 10, "left border");
  // The panel ends at x = 790 and the border runs on to 792, so 790.5 falls within it. Below,
  // 435.5 does the same for the foot, where the panel ends at 435.
  vxtest::expectNear(field.pixel(790.5, 360), black, 10, "right border");
  vxtest::expectNear(field.pixel(640, 284), black, 10, "top border");
  vxtest::expectNear(field.pixel(640, 435.5), black, 10, "bottom border");
  vxtest::expectNear(field.pixel(486, 360), blue, 10, "outside left");
  vxtest::expectNear(field.pixel(640, 281), blue, 10, "outside top");
  vxtest::expectNear(field.pixel(492, 360), grey, 10, "inside left");
  // Corners are cut off: the screen shows through.
  vxtest::expectNear(field.pixel(489, 284), blue, 10, "top-left corner");
  // This point lies inside the border sprite's rectangle, so blue here means the border is rounded
  // too, not just the panel.
  vxtest::expectNear(field.pixel(790, 436), blue, 10, "bottom-right corner");
}

TEST_F(PromptTest, ButtonsAnswerAndClose) {
  gametest::PlayField field;
  vexel::VxG::mouse->set_visible(false);
  int accepted = 0, cancelled = 0;
  auto prompt = rt::make<Prompt>("?", 0, counter(accepted), counter(cancelled));
  open(field, prompt);
  ASSERT_EQ(field.state->subState.get(), prompt.get());
  click(field, prompt->buttonAccept);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_FALSE(field.state->subState);

  // The counters carry over from the first prompt: accepted must stay at 1 while cancelled rises
  // to 1, which shows that the second button runs its own callback alone.
  prompt = rt::make<Prompt>("?", 0, counter(accepted), counter(cancelled));
  open(field, prompt);
  click(field, prompt->buttonNo);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(field.state->subState);

  // Without callbacks a click only closes.
  prompt = rt::make<Prompt>("?");
  open(field, prompt);
  click(field, prompt->buttonAccept);
  EXPECT_FALSE(field.state->subState);
}

TEST_F(PromptTest, IsMadeAndReachedByName) {
  auto cls = rt::Type::resolveClass("substates.Prompt");
  ASSERT_TRUE(cls);
  int accepted = 0;
  // The arguments go by position, with null standing for the ones left out. A null label gives the
  // default "OK", and a null fifth argument leaves goAnyway false.
  auto prompt = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value("m"), rt::Value(), counter(accepted),
                                                                     rt::Value(), rt::Value(), rt::Value(),
                                                                     rt::Value("No")})
                    .as<Prompt>();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->buttonAccept->get_text().text(), "OK");
  EXPECT_EQ(prompt->buttonNo->get_text().text(), "No");
  EXPECT_FALSE(prompt->goAnyway);
  rt::Reflect::setField(prompt, "panel", rt::Value(rt::make<vexel::VxSprite>()));
  EXPECT_TRUE(prompt->panel);
  // Setting a field by name to a value of the wrong type empties it instead of keeping the old
  // object. The same holds for buttonNo, since a plain sprite is not a button.
  rt::Reflect::setField(prompt, "panel", rt::Value("not a sprite"));
  EXPECT_FALSE(prompt->panel);
  rt::Reflect::setField(prompt, "buttonNo", rt::Value(rt::make<vexel::VxSprite>()));
  EXPECT_FALSE(prompt->buttonNo);
  // The drawing helpers by name.
  auto sprite = rt::make<vexel::VxSprite>();
  rt::Reflect::callNamed(rt::Value(prompt), "makeSelectorGraphic",
                         std::vector<rt::Value>{rt::Value(sprite), rt::Value(40), rt::Value(30),
                                                rt::Value(static_cast<int32_t>(0xFF00FF00))});
  // The corner pixel is fully clear and the centre of the 40 by 30 graphic, (20, 15), keeps the
  // colour passed in, so the helper rounds sprites other than the prompt's own.
  EXPECT_EQ(static_cast<uint32_t>(sprite->get_pixels()->getPixel32(0, 0)), 0u);
  EXPECT_EQ(static_cast<uint32_t>(sprite->get_pixels()->getPixel32(20, 15)), 0xFF00FF00u);
}
