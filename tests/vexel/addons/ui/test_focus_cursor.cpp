/*
 * Drives a VxUICursor through simulated keyboard, mouse and gamepad input and checks which widget
 * gets the focus, which events come out and in what order. The FocusCursor fixture wires two
 * sources into one log: a stage listener for mouse events and the cursor's own callback, so a test
 * can assert how they interleave. A typical test creates buttons, hands them to place(), feeds
 * keys with tap() or keyDown() and update(), then compares takeLog(), targets and focused(). A
 * cursor needing other keys must be made with makeCursor() before place(), which otherwise makes a
 * tab cursor itself. The last tests turn to the mouse, flag and preference types the cursor relies
 * on.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/SdlEvents.h"
#include "support/VirtualController.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/CursorSupport.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "platform/prism/Stage.h"

using namespace vexel;
using namespace vexel::addons::ui;
using input::keyboard::VxKey;
using Strings = std::vector<std::string>;

namespace {

// A cursor in the current state after its widgets, with a log of the mouse events the stage
// receives and the cursor events, in the order they happen. The engine mouse the cursor puts
// in place is replaced by a plain one afterwards.
class FocusCursor : public vxtest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    VxG::keys->reset();
    // The closure is kept in a member because TearDown has to hand the same value to
    // removeEventListener.
    listener = rt::closure([this](rt::Args args) {
      log.push_back(args[0].as<prism::Event>()->type().text());
      return rt::Value();
    });
    for (const char* type : kMouseTypes) VxG::get_stage()->addEventListener(type, listener);
  }
  // Undoes SetUp in reverse and also covers tests that stop early at a failed ASSERT. The key
  // reset matters because a test may end with a key still down, as the side-by-side list test does
  // with shift. The mouse is swapped back only if a cursor mouse is in place, so tests that never
  // made a cursor leave it alone.
  void TearDown() override {
    for (const char* type : kMouseTypes) VxG::get_stage()->removeEventListener(type, listener);
    if (cursor) cursor->destroy();
    cursor = nullptr;
    VxG::keys->reset();
    if (rt::dynamicCast<VxUIMouse>(VxG::mouse)) vxtest::restorePlainMouse();
    WidgetTest::TearDown();
  }

  // The callback receives the event name and a target; the name joins the shared log and the
  // target goes to its own vector. A second call overwrites the member without destroying the
  // earlier cursor, so TearDown would clean up just the latest one.
  VxUICursor::Ref makeCursor(int32_t keys = VxUICursor::KEYS_TAB) {
    cursor = VxUICursor::allocate(rt::closure([this](rt::Args args) {
      log.push_back(args[0].toText().text());
      targets.push_back(args[1]);
      return rt::Value();
    }), VxUICursor::INPUT_KEYS, keys);
    return cursor;
  }
  // The cursor joins the state after the widgets and points at the first visible one.
  void place(const std::vector<VxSprite::Ref>& widgets) {
    // Keeps a cursor the test has already made with its own key set.
    if (!cursor) makeCursor();
    for (const auto& w : widgets) cursor->addWidget(w);
    state->add(cursor);
    cursor->findVisibleLocation(0);
    // Whatever the setup steps reported is dropped, so the test's first takeLog() holds just what
    // its own input caused.
    log.clear();
    targets.clear();
  }
  // Buttons come out 80 by 20, which the expected positions build on: one at (200, 100) has its
  // centre at (240, 110). Without a counter the button gets a null callback.
  rt::Ref<VxUIButton> button(double x, double y, int* clicks = nullptr) {
    return placed<VxUIButton>(x, y, "B", clicks ? counter(*clicks) : rt::Value());
  }
  static void keyDown(SDL_Keycode k) { vxtest::keyEvent(true, k); }
  static void keyUp(SDL_Keycode k) { vxtest::keyEvent(false, k); }
  // Press and release each get their own update(), so the engine sees the key down in one frame
  // and up in the next. A test that checks what happens in between must use keyDown() and keyUp()
  // itself.
  static void tap(SDL_Keycode k) {
    keyDown(k);
    update();
    keyUp(k);
    update();
  }
  // Empties the log but not targets, so a test that counts targets must clear them itself or count
  // from the start.
  Strings takeLog() {
    Strings out = log;
    log.clear();
    return out;
  }
  VxSprite::Ref focused() const { return cursor->getCurrentWidget(); }

  // One list serves both adding and removing the listener, so a type added here is also unhooked.
  static constexpr const char* kMouseTypes[] = {"mouseDown", "mouseUp", "mouseMove", "click"};
  rt::Value listener;
  Strings log;
  // Filled by cursor events alone; mouse events add nothing, so an index here does not match one
  // in log.
  std::vector<rt::Value> targets;
  VxUICursor::Ref cursor;
};

TEST_F(FocusCursor, DefaultInputsAndTheirGroupsWithoutDuplicates) {
  makeCursor();
  ASSERT_EQ(cursor->keysRight->length(), 1);
  ASSERT_EQ(cursor->keysLeft->length(), 1);
  ASSERT_EQ(cursor->keysClick->length(), 1);
  EXPECT_TRUE(cursor->keysUp->empty());
  EXPECT_TRUE(cursor->keysDown->empty());
  // These local references keep the inputs reachable after the lists are rebuilt below, where the
  // test looks at what destroying them left behind.
  auto right = cursor->keysRight->get(0), left = cursor->keysLeft->get(0), click = cursor->keysClick->get(0);
  EXPECT_TRUE(rt::dynamicCast<VxMultiKey>(right));
  EXPECT_EQ(right->input, VxKey::TAB);
  EXPECT_FALSE(right->combos);
  // Tab steps forward and shift+tab back, so the forward input has to forbid shift. Without that,
  // shift+tab would satisfy both lists at once.
  ASSERT_TRUE(right->forbiddens);
  EXPECT_EQ(right->forbiddens->get(0), VxKey::SHIFT);
  EXPECT_EQ(left->input, VxKey::TAB);
  ASSERT_TRUE(left->combos);
  EXPECT_EQ(left->combos->get(0), VxKey::SHIFT);
  EXPECT_EQ(click->input, VxKey::ENTER);

  cursor->setDefaultKeys(VxUICursor::KEYS_ARROWS | VxUICursor::KEYS_WASD);
  // Two key groups were asked for, yet enter is still listed once, while the direction lists grow
  // by one key per group, arrows before letters.
  ASSERT_EQ(cursor->keysClick->length(), 1);
  ASSERT_EQ(cursor->keysRight->length(), 2);
  EXPECT_EQ(cursor->keysRight->get(0)->input, VxKey::RIGHT);
  EXPECT_EQ(cursor->keysRight->get(1)->input, VxKey::D);
  EXPECT_EQ(cursor->keysUp->get(1)->input, VxKey::W);
  EXPECT_EQ(right->combos, nullptr);  // the old inputs were destroyed
  EXPECT_EQ(right->forbiddens, nullptr);

  // No gamepad connected: the gamepad groups give nothing.
  cursor->setDefaultKeys(VxUICursor::GAMEPAD_DPAD);
  for (const auto& list : {cursor->keysUp, cursor->keysDown, cursor->keysLeft, cursor->keysRight, cursor->keysClick})
    EXPECT_TRUE(list->empty());
}

TEST_F(FocusCursor, TheEngineMouseBecomesACursorMouseOnceAndStays) {
  auto before = VxG::mouse;
  makeCursor();
  auto mouse = rt::dynamicCast<VxUIMouse>(VxG::mouse);
  ASSERT_TRUE(mouse);
  EXPECT_NE(rt::Ref<input::mouse::VxMouse>(mouse), before);
  EXPECT_EQ(mouse->cursorContainer, VxG::game->_inputContainer);
  EXPECT_EQ(cursor->_newMouse, mouse);
  // A later cursor adopts the cursor mouse already installed instead of wrapping it again.
  // Destroying that cursor drops its own reference and leaves the engine mouse in place for the
  // first one.
  auto second = VxUICursor::allocate(rt::Value());
  EXPECT_EQ(second->_newMouse, mouse);
  second->destroy();
  EXPECT_FALSE(second->_newMouse);
  EXPECT_EQ(VxG::mouse, rt::Ref<input::mouse::VxMouse>(mouse));
}

TEST_F(FocusCursor, TheFingerImageFollowsTheGameHeight) {
  const int32_t height = VxG::height;
  VxG::height = 399;
  auto small = VxUICursor::allocate(rt::Value());
  VxG::height = 400;
  auto big = VxUICursor::allocate(rt::Value());
  // The height is global state and is read while a cursor is constructed, so it is put back before
  // the first assertion can leave the test. 399 and 400 sit on either side of the switch between
  // the two images.
  VxG::height = height;
  ASSERT_TRUE(small->graphic && big->graphic);
  EXPECT_NE(small->graphic->key.text().find("finger_small"), std::string::npos) << small->graphic->key.text();
  EXPECT_NE(big->graphic->key.text().find("finger_big"), std::string::npos) << big->graphic->key.text();
  small->destroy();
  big->destroy();
}

TEST_F(FocusCursor, HoldingEnterPressesTheButtonThroughTheMouse) {
  int clicks = 0;
  auto b = button(200, 100, &clicks);
  place({b});
  ASSERT_EQ(focused(), VxSprite::Ref(b));
  EXPECT_TRUE(cursor->visible);
  keyDown(SDLK_RETURN);
  update();
  // In the press frame the stage hears mouseDown before the callback gets cursor_down, and the
  // pointer's move follows. On release the mouse events again come first, with cursor_click last.
  EXPECT_EQ(takeLog(), (Strings{"mouseDown", "cursor_down", "mouseMove"}));
  EXPECT_EQ(VxG::mouse->_globalScreenX, 240);  // the button's centre
  EXPECT_EQ(VxG::mouse->_globalScreenY, 110);
  update();
  EXPECT_EQ(takeLog(), (Strings{"mouseMove"}));
  EXPECT_EQ(VxG::mouse->_globalScreenX, 240);  // held where the cursor put it
  keyUp(SDLK_RETURN);
  update();
  EXPECT_EQ(takeLog(), (Strings{"mouseUp", "click", "cursor_click"}));
  EXPECT_EQ(targets.back().as<VxUIButton>(), b);
  EXPECT_EQ(clicks, 1);
  // The state hears of the click as well, separately from the button's own callback.
  EXPECT_EQ(state->count("click_button"), 1);
  // The pointer is the real mouse's again.
  EXPECT_TRUE(cursor->_newMouse->updateGlobalScreenPosition);
  // 1200 is where the real pointer rests in a test that never calls pointAt(), well away from the
  // button.
  EXPECT_EQ(VxG::mouse->_globalScreenX, 1200);
}

TEST_F(FocusCursor, ASwallowedPressStillEndsInAClickAndWithoutEventsTheMouseStays) {
  int clicks = 0;
  auto b = button(200, 100, &clicks);
  place({b});
  // The flag swallows one press and is cleared in that same frame. mouseDown and cursor_down are
  // missing, but the pointer still moves to the widget and the release runs in full.
  cursor->ignoreNextInput = true;
  keyDown(SDLK_RETURN);
  update();
  EXPECT_FALSE(cursor->ignoreNextInput);
  EXPECT_EQ(takeLog(), (Strings{"mouseMove"}));
  keyUp(SDLK_RETURN);
  update();
  EXPECT_EQ(takeLog(), (Strings{"mouseUp", "click", "cursor_click"}));
  EXPECT_EQ(clicks, 0);  // the button never saw a press

  // With dispatching off, the callback keeps reporting while the stage hears nothing and the
  // pointer is not moved. The button therefore cannot be pressed this way.
  cursor->dispatchEvents = false;
  tap(SDLK_RETURN);
  EXPECT_EQ(takeLog(), (Strings{"cursor_down", "cursor_click"}));
  EXPECT_EQ(VxG::mouse->_globalScreenX, 1200);
  EXPECT_EQ(clicks, 0);
}

TEST_F(FocusCursor, TabMovesOnAndShiftTabBackWithWrapping) {
  auto a = button(0, 100), b = button(100, 100), c = button(200, 100);
  place({c, a, b});  // sorted into cursor order
  EXPECT_EQ(focused(), VxSprite::Ref(a));
  tap(SDLK_TAB);
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  EXPECT_EQ(takeLog(), (Strings{"cursor_jump"}));
  EXPECT_EQ(targets.back().as<VxUIButton>(), b);
  tap(SDLK_TAB);
  // Two steps: from b to c, then off the end and back to a.
  tap(SDLK_TAB);
  EXPECT_EQ(focused(), VxSprite::Ref(a));  // wrapped from the last
  // Shift goes down before tab and comes up after it, so the tab press falls within the
  // combination.
  keyDown(SDLK_LSHIFT);
  tap(SDLK_TAB);
  keyUp(SDLK_LSHIFT);
  update();
  EXPECT_EQ(focused(), VxSprite::Ref(c));  // wrapped from the first
  cursor->wrap = false;
  // The vector still holds the earlier jumps; clearing it lets the size check prove that one
  // blocked move makes exactly one report.
  targets.clear();
  tap(SDLK_TAB);
  EXPECT_EQ(focused(), VxSprite::Ref(c));
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.back().as<VxUIButton>(), c);  // reports the unchanged widget
}

TEST_F(FocusCursor, VerticalMovesGoToTheNearestRowAndTheClosestWidgetInIt) {
  auto a = button(0, 100), b = button(100, 100), c = button(200, 100), below = button(100, 200);
  // Made before place(), which would otherwise create a cursor that listens to tab and not to the
  // arrows.
  makeCursor(VxUICursor::KEYS_ARROWS);
  place({a, b, c, below});
  tap(SDLK_DOWN);
  // From a at x 0 the next row holds a single widget, at x 100. Going up again chooses among x 0,
  // 100 and 200, and b at 100 is the closest, so the focus does not return to a.
  EXPECT_EQ(focused(), VxSprite::Ref(below));
  tap(SDLK_UP);
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  // Down from the lowest row wraps to the highest, to the closest widget.
  tap(SDLK_DOWN);
  tap(SDLK_DOWN);
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  cursor->set_location(cursor->_widgets->indexOf(VxSprite::Ref(below)));
  cursor->wrap = false;
  targets.clear();
  tap(SDLK_DOWN);
  EXPECT_EQ(focused(), VxSprite::Ref(below));
  ASSERT_EQ(targets.size(), 1u);
  // A blocked vertical move reports null, unlike a blocked tab move, which reports the widget that
  // keeps the focus.
  EXPECT_TRUE(targets.back().isNull());
}

TEST_F(FocusCursor, LocationAndListIndexAreBounded) {
  auto a = button(0, 100), b = button(100, 100), c = button(200, 100);
  place({a, b, c});
  // The two ends differ. Too high a value is cut to the last index, 2 for three widgets, while a
  // negative one is kept as given and means no focus: the cursor hides and getCurrentWidget() is
  // null.
  EXPECT_EQ(cursor->set_location(10), 2);
  EXPECT_EQ(cursor->set_location(-5), -5);
  EXPECT_FALSE(cursor->visible);
  EXPECT_FALSE(cursor->getCurrentWidget());
  cursor->addWidgetList(rt::newArray<VxSprite::Ref>({button(0, 300)}));
  ASSERT_EQ(cursor->_lists->length(), 2);
  // A list index is cut at both ends, so 7 becomes 1 and -3 becomes 0. Changing the list also
  // brings location back from -5 to 0, which shows the cursor again.
  EXPECT_EQ(cursor->set_listIndex(7), 1);
  EXPECT_EQ(cursor->location, 0);
  EXPECT_EQ(cursor->set_listIndex(-3), 0);
  EXPECT_EQ(cursor->location, 0);
  EXPECT_TRUE(cursor->visible);
  // By name, location goes through its setter only when property access is asked for.
  rt::Value v(cursor);
  // The plain field write stores 10 although the list has three widgets; the property write runs
  // the same clamp as set_location() and gives 2.
  rt::Reflect::setField(v, "location", 10);
  EXPECT_EQ(cursor->location, 10);
  rt::Reflect::setField(v, "location", 10, rt::Access::Property);
  EXPECT_EQ(cursor->location, 2);
}

TEST_F(FocusCursor, FindVisibleLocationWrapsOnceOrGivesUp) {
  auto a = button(0, 100), b = button(100, 100), c = button(200, 100), d = button(300, 100);
  place({a, b, c, d});
  for (auto& w : {b, c, d}) w->set_visible(false);
  // The search passes the hidden widgets at 2 and 3, wraps, and stops at 0. The same start with
  // wrapping off finds nothing further on and ends at -1 with the cursor hidden.
  cursor->findVisibleLocation(2);
  EXPECT_EQ(cursor->location, 0);
  cursor->findVisibleLocation(2, true, false);
  EXPECT_EQ(cursor->location, -1);
  EXPECT_FALSE(cursor->visible);
  // A start below the list: forward it walks up to the first widget; backward it counts as
  // the first index, so it wraps once (or gives up) instead of stepping down for ever.
  struct Case { int32_t start; bool forward, wrap; int32_t expected; };
  for (const Case& c : {Case{-5, true, false, 0}, Case{-5, false, true, 0}, Case{-5, false, false, -1}}) {
    cursor->findVisibleLocation(c.start, c.forward, c.wrap);
    EXPECT_EQ(cursor->location, c.expected) << c.start << " " << c.forward << " " << c.wrap;
  }
  // Going backward from below the list, the search wraps to the end and takes index 3 straight
  // away, even though the widget at 0 is visible too.
  d->set_visible(true);
  cursor->findVisibleLocation(-3, false);
  EXPECT_EQ(cursor->location, 3);
}

TEST_F(FocusCursor, HiddenWidgetsAreSkippedUntilTheListRunsOut) {
  auto a = button(0, 100), b = button(100, 100), c = button(200, 100);
  place({a, b, c});
  // Hiding b after place() leaves it in the list at its index, so the step from a has to pass over
  // it.
  b->set_visible(false);  // after the sort
  tap(SDLK_TAB);
  EXPECT_EQ(focused(), VxSprite::Ref(c));
  EXPECT_EQ(takeLog(), (Strings{"cursor_jump"}));
  a->set_visible(false);
  c->set_visible(false);
  tap(SDLK_TAB);
  // takeLog() left targets alone, so the two entries are the earlier jump to c and this one. With
  // nothing visible left the move still reports, and its target is a hidden button, not null.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_TRUE(targets.back().as<VxUIButton>());
  EXPECT_FALSE(targets.back().as<VxUIButton>()->visible);
}

TEST_F(FocusCursor, ListsSideBySideHandTheFocusOn) {
  auto l1 = button(0, 100), l2 = button(0, 200), r1 = button(300, 100), r2 = button(300, 200);
  makeCursor();
  // The right-hand list goes in first on purpose, so that finding the left one at index 0 later
  // proves the sorting. The third call passes a new array with the same widgets and is not added,
  // so lists are matched by their contents.
  cursor->addWidgetList(rt::newArray<VxSprite::Ref>({r1, r2}));
  cursor->addWidgetList(rt::newArray<VxSprite::Ref>({l1, l2}));
  cursor->addWidgetList(rt::newArray<VxSprite::Ref>({l1, l2}));  // known
  ASSERT_EQ(cursor->_lists->length(), 2);
  state->add(cursor);
  EXPECT_EQ(cursor->_lists->get(0)->get("x").toInt(), 0);  // sorted by place
  EXPECT_EQ(cursor->_lists->get(0)->get("width").toInt(), 80);
  // The box spans from the top of l1 at 100 to the bottom of l2 at 200 + 20, hence 120.
  EXPECT_EQ(cursor->_lists->get(0)->get("height").toInt(), 120);
  // Set after the cursor joined the state, when the lists are in their sorted order. Location 1 is
  // the last widget of the left list, so the next tab has to leave that list.
  cursor->set_listIndex(0);
  cursor->set_location(1);
  tap(SDLK_TAB);
  EXPECT_EQ(focused(), VxSprite::Ref(r1));
  EXPECT_EQ(cursor->listIndex, 1);
  keyDown(SDLK_LSHIFT);
  tap(SDLK_TAB);
  // Going back enters the earlier list at its end, not at its first widget.
  EXPECT_EQ(focused(), VxSprite::Ref(l2));
  EXPECT_EQ(cursor->listIndex, 0);
}

TEST_F(FocusCursor, ACheckBoxIsPointedAtItsBoxAndPressedThroughTheCursor) {
  auto box = placed<VxUICheckBox>(100, 100, rt::Value(), rt::Value(), "Check", 100, nullptr, rt::Value());
  EXPECT_TRUE(rt::Type::isOfClass(rt::Value(box), rt::Type::resolveClass("vexel.addons.ui.interfaces.ICursorPointable")));
  auto group = placed<VxTypedUIGroup>();
  auto text = rt::make<VxUIText>(0, 300, 100, "not pointable");
  group->add(box);
  group->add(text);
  place({group, text});
  ASSERT_EQ(cursor->_widgets->length(), 1);  // the box inside the group, not the text
  EXPECT_EQ(focused(), VxSprite::Ref(box));
  // The cursor's right edge stops 2 pixels short of the inner box, and their vertical middles line
  // up. Aiming at the whole widget, label included, would give other numbers.
  EXPECT_EQ(cursor->x + cursor->get_width(), box->box->x - 2);
  EXPECT_DOUBLE_EQ(cursor->y + cursor->get_height() / 2, box->box->y + box->box->get_height() / 2);
  EXPECT_FALSE(cursor->flipX);
  tap(SDLK_RETURN);
  EXPECT_TRUE(box->checked);
  EXPECT_EQ(state->count("click_check_box"), 1);
}

TEST_F(FocusCursor, PastTheLeftEdgeTheCursorStandsOnTheOtherSideMirrored) {
  auto b = button(2, 100);
  place({b});
  // There is no room for the cursor to the left of a button at x 2, so it stands 2 pixels past the
  // right edge: 2 + 80 + 2 = 84.
  EXPECT_EQ(cursor->x, b->x + b->get_width() + 2);
  EXPECT_TRUE(cursor->flipX);
  EXPECT_TRUE(cursor->_leftAnchor);
}

TEST_F(FocusCursor, TheMouseMovesTheFocusWithoutShowingAHiddenCursor) {
  auto a = button(0, 100), b = button(200, 100);
  place({a, b});
  cursor->set_visible(false);
  // (250, 110) lies inside b, which covers x 200 to 280 and y 100 to 120.
  pointAt(250, 110);
  update();
  update();
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  EXPECT_FALSE(cursor->visible);
  // Pressed on a while the mouse rests on b: the pointer goes back to the real mouse.
  cursor->jumpTo(a);
  cursor->set_visible(true);
  keyDown(SDLK_RETURN);
  update();
  // During the press the pointer is held at a's centre, 0 + 80 / 2 = 40, although the real mouse
  // has not moved from 250.
  EXPECT_EQ(VxG::mouse->_globalScreenX, 40);
  keyUp(SDLK_RETURN);
  update();
  EXPECT_EQ(VxG::mouse->_globalScreenX, 250);
  EXPECT_EQ(VxG::mouse->x, 250);
  // A real move finds b again.
  pointAt(260, 110);
  update();
  EXPECT_EQ(focused(), VxSprite::Ref(b));
}

TEST_F(FocusCursor, JumpToXYPicksTheNearestCentreAndTheFirstOnATie) {
  auto a = button(0, 100), b = button(80, 100);
  place({a, b});
  // The centres lie at x 40 and 120, so 80 is 40 away from both and the earlier widget wins. At 81
  // the distances are 41 and 39, which tips it to b.
  EXPECT_TRUE(cursor->jumpToXY(80, 110));  // the shared edge: a tie
  EXPECT_EQ(focused(), VxSprite::Ref(a));
  EXPECT_TRUE(cursor->jumpToXY(81, 110));
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  // A point outside the widgets returns false and leaves the focus where it was, as does jumpTo()
  // with a widget the cursor was never given.
  EXPECT_FALSE(cursor->jumpToXY(500, 500));
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  EXPECT_FALSE(cursor->jumpTo(button(0, 400)));
}

TEST_F(FocusCursor, AVerticalMoveWithoutFocusOnlyReports) {
  makeCursor(VxUICursor::KEYS_ARROWS);
  // With no widgets there is nothing to focus, yet each of the two key presses below must still
  // produce one report and must not fail on the missing widget.
  place({});
  tap(SDLK_DOWN);
  tap(SDLK_RIGHT);
  EXPECT_EQ(takeLog(), (Strings{"cursor_jump", "cursor_jump"}));
  EXPECT_TRUE(targets[0].isNull());
  EXPECT_EQ(cursor->_lists->get(0)->get("width").toInt(), 0);
  cursor->addWidgetList(rt::newArray<VxSprite::Ref>({}));
  EXPECT_EQ(cursor->_lists->get(0)->get("x").toInt(), 0);  // an empty list has an empty box
}

TEST_F(FocusCursor, AConnectedControllerRebuildsTheGamepadInputs) {
  int clicks = 0;
  auto a = button(0, 100, &clicks), b = button(100, 100);
  makeCursor(VxUICursor::GAMEPAD_DPAD);
  place({a, b});
  ASSERT_TRUE(cursor->keysRight->empty());  // no gamepad yet
  vxtest::RestingController c = vxtest::openRestingController();
  ASSERT_TRUE(c.pad) << SDL_GetError();
  // Removes the virtual controller even when an ASSERT leaves the test early, and then runs one
  // more frame so that the engine notices. It is declared after the controller it refers to, so it
  // is destroyed first, and both go before TearDown runs.
  struct Unplug {
    vxtest::RestingController& c;
    ~Unplug() {
      c.remove();
      vxtest::app().poll();
      update();
    }
  } unplug{c};
  // Controller state reaches the engine through poll(), so it must run before update() for a
  // button change to count in the same frame.
  auto frame = [] {
    vxtest::app().poll();
    update();
  };
  frame();
  EXPECT_TRUE(cursor->keysRight->empty());  // connected, but not active: nothing pressed
  // The press that makes the gamepad the first active one rebuilds the inputs and counts.
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  frame();
  ASSERT_TRUE(cursor->_gamepad);
  ASSERT_EQ(cursor->keysRight->length(), 1);
  EXPECT_EQ(rt::dynamicCast<VxMultiGamepad>(cursor->keysRight->get(0))->gamepad, cursor->_gamepad);
  // The same frame that built the inputs also acts on them: the focus has already moved from a to
  // b.
  EXPECT_EQ(focused(), VxSprite::Ref(b));
  // Right is released and left pressed before a single frame, so the engine meets both changes
  // together.
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  frame();
  EXPECT_EQ(focused(), VxSprite::Ref(a));
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_A, 1);
  // The press needs a frame of its own before the release, or the button would never be seen as
  // held.
  frame();
  SDL_JoystickSetVirtualButton(c.pad, SDL_CONTROLLER_BUTTON_A, 0);
  frame();
  EXPECT_EQ(clicks, 1);

  // Every gamepad group, in its order, each input bound to the pad; A once for all four.
  cursor->setDefaultKeys(VxUICursor::GAMEPAD_RIGHT_STICK | VxUICursor::GAMEPAD_LEFT_STICK |
                         VxUICursor::GAMEPAD_SHOULDER_BUTTONS | VxUICursor::GAMEPAD_DPAD);
  // Turns a list into text so that its order can be compared in one go: sticks as id, axis and
  // direction, other inputs as their number. The check inside is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  auto describe = [&](const VxUICursor::Inputs& list) {
    Strings out;
    for (int32_t i = 0; i < list->length(); ++i) {
      auto pad = rt::dynamicCast<VxMultiGamepad>(list->get(i));
      EXPECT_TRUE(pad && pad->gamepad == cursor->_gamepad);
      auto stick = rt::dynamicCast<VxMultiGamepadAnalogStick>(list->get(i));
      out.push_back(stick ? rt::Reflect::field(stick->sInput, "id").toText().text() + " " +
                                rt::Reflect::field(stick->sInput, "axis").toText().text() + " " +
                                rt::Reflect::field(stick->sInput, "positive").toText().text()
                          : std::to_string(list->get(i)->input));
    }
    return out;
  };
  // Flags joined with | carry no order, so the sequence in these lists is set by setDefaultKeys()
  // and not by how the groups are written above. Up is the negative Y direction of a stick and
  // down the positive one.
  EXPECT_EQ(describe(cursor->keysUp), (Strings{"11", "19 XY.Y false", "20 XY.Y false"}));
  EXPECT_EQ(describe(cursor->keysDown), (Strings{"12", "19 XY.Y true", "20 XY.Y true"}));
  EXPECT_EQ(describe(cursor->keysLeft), (Strings{"13", "4", "19 XY.X false", "20 XY.X false"}));
  EXPECT_EQ(describe(cursor->keysRight), (Strings{"14", "5", "19 XY.X true", "20 XY.X true"}));
  EXPECT_EQ(describe(cursor->keysClick), (Strings{"0"}));
  // Destroyed here, before the controller is unplugged, so the final frame runs without the
  // cursor. The null keeps TearDown from destroying it a second time.
  cursor->destroy();
  cursor = nullptr;
}

TEST_F(FocusCursor, ByNameTheCursorListsItsFieldsWithoutTheCallback) {
  makeCursor();
  auto names = rt::Reflect::fields(rt::Value(cursor));
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(names[0], "wrap");
  EXPECT_EQ(names[1], "location");
  EXPECT_EQ(names[2], "listIndex");
  EXPECT_EQ(std::count(names.begin(), names.end(), rt::String("callback")), 0);
  // Created without arguments, the cursor still gets its default keys, including one click input.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.VxUICursor"), rt::Args());
  ASSERT_TRUE(made.as<VxUICursor>());
  EXPECT_EQ(made.as<VxUICursor>()->keysClick->length(), 1);
  // A value of the wrong class stores null, in the object fields, the preference and the callback.
  rt::Reflect::setField(made, "anchor", rt::Value(5));
  EXPECT_FALSE(made.as<VxUICursor>()->anchor);
  rt::Reflect::setField(made, "gamepadAutoConnect", GamepadAutoConnectPreference::LastActive());
  EXPECT_EQ(made.as<VxUICursor>()->gamepadAutoConnect.toText(), "LastActive");
  rt::Reflect::setField(made, "gamepadAutoConnect", rt::Value(5));
  EXPECT_TRUE(made.as<VxUICursor>()->gamepadAutoConnect.isNull());
  // The name of a preference is not turned into the preference: the field stays null when given
  // the text.
  rt::Reflect::setProperty(made, "gamepadAutoConnect", rt::Value("FirstActive"));
  EXPECT_TRUE(made.as<VxUICursor>()->gamepadAutoConnect.isNull());
  rt::Reflect::setField(made, "callback", rt::closure([](rt::Args) { return rt::Value(); }));
  EXPECT_TRUE(made.as<VxUICursor>()->callback.isFunction());
  rt::Reflect::setField(made, "callback", rt::Value(5));
  EXPECT_TRUE(made.as<VxUICursor>()->callback.isNull());
  // Cursors created by name are not the fixture's, so the test has to destroy them itself.
  made.as<VxUICursor>()->destroy();
  // Made by name with a callback that is no function: the first move reports to nobody
  // instead of throwing out of the frame.
  const rt::Value notAFunction[] = {rt::Value(5)};
  made = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.VxUICursor"), notAFunction);
  auto odd = made.as<VxUICursor>();
  ASSERT_TRUE(odd);
  EXPECT_TRUE(odd->callback.isNull());
  // The fixture's cursor was never added to the state, so the tab below is meant for this one.
  odd->addWidget(button(0, 100));
  state->add(odd);
  odd->findVisibleLocation(0);
  EXPECT_NO_THROW(tap(SDLK_TAB));
  // Taken out of the state first, so that the state is not left holding a destroyed member.
  state->remove(odd);
  odd->destroy();
}

// Lists are ordered by the top, then the left of their box; a record without one of them
// (or with null there) is neither before nor after another on that one. Scripts reach the
// orders, like every operation of the cursor, on the cursor by name.
TEST_F(FocusCursor, ListsAreOrderedByTheirBoxAndAMissingPlaceComparesEqual) {
  makeCursor();
  // Calls the comparison through reflection, the way a script would, and passes both records as
  // dynamic values.
  auto order = [&](const VxUICursor::WidgetList& a, const VxUICursor::WidgetList& b) {
    const rt::Value args[] = {rt::Value(a), rt::Value(b)};
    return rt::Reflect::callNamed(rt::Value(cursor), "_sortXYWidgetList", rt::Args(args, 2)).toInt();
  };
  auto rec = [](std::initializer_list<rt::Record::Field> f) { return rt::make<rt::Record>(f); };
  struct Case { const char* what; VxUICursor::WidgetList a, b; int32_t expected; };
  // The null case shows why a missing place must not count as zero: its other record has a top of
  // -7, so zero would sort after it and give 1. Skipping the top leaves x 0 against x 1, which
  // gives -1.
  const Case cases[] = {
      {"higher first", rec({{"x", 9}, {"y", 1}}), rec({{"x", 0}, {"y", 3}}), -1},
      {"same row, left first", rec({{"x", 9}, {"y", 3}}), rec({{"x", 1}, {"y", 3}}), 1},
      {"same place", rec({{"x", 1}, {"y", 3}}), rec({{"x", 1}, {"y", 3}}), 0},
      {"no top: by the left", rec({{"x", 5}}), rec({{"x", 1}, {"y", 3}}), 1},
      {"null top: by the left", rec({{"x", 0}, {"y", rt::Value()}}), rec({{"x", 1}, {"y", -7}}), -1},
      {"no left, same top", rec({{"y", 3}}), rec({{"x", 1}, {"y", 3}}), 0},
      {"nothing at all", rec({}), rec({{"x", -1}, {"y", -1}}), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(order(c.a, c.b), c.expected) << c.what;
    // Swapping the operands must flip the sign, and a tie must stay 0; a sort cannot rely on an
    // order that answers differently depending on which record comes first.
    EXPECT_EQ(order(c.b, c.a), -c.expected) << c.what;
  }
  const rt::Value wrapArgs[] = {rt::Value(1), rt::Value(2), rt::Value(3)};
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(cursor), "_wrapX", rt::Args(wrapArgs, 3)).toInt(), 0);
  for (const char* widgetOrder : {"_sortXYVisible", "_sortIDVisible"})
    EXPECT_TRUE(rt::Reflect::field(rt::Value(cursor), widgetOrder).isFunction()) << widgetOrder;
}

// ---- the support types ----

TEST_F(FocusCursor, TheCursorMouseHoldsItsPointerOnlyWhileAsked) {
  makeCursor();
  auto mouse = cursor->_newMouse;
  pointAt(300, 200);
  update();
  EXPECT_EQ(mouse->_globalScreenX, 300);
  // Position first, then the flag: once updating is off, the next frame leaves (100, 50)
  // untouched. Switching it back on restores (300, 200) without a new mouse event, so the real
  // position was not lost meanwhile.
  mouse->_globalScreenX = 100;
  mouse->_globalScreenY = 50;
  mouse->updateGlobalScreenPosition = false;
  update();
  EXPECT_EQ(mouse->_globalScreenX, 100);
  EXPECT_EQ(mouse->_globalScreenY, 50);
  mouse->updateGlobalScreenPosition = true;
  update();
  EXPECT_EQ(mouse->_globalScreenX, 300);
  EXPECT_EQ(mouse->_globalScreenY, 200);
  // A number written to the flag by name is not simply tested for being nonzero: 0.5 stores false,
  // while 2 stores true.
  rt::Reflect::setField(rt::Value(mouse), "updateGlobalScreenPosition", 0.5);
  EXPECT_FALSE(mouse->updateGlobalScreenPosition);
  rt::Reflect::setField(rt::Value(mouse), "updateGlobalScreenPosition", 2);
  EXPECT_TRUE(mouse->updateGlobalScreenPosition);
  EXPECT_EQ(rt::Reflect::fields(rt::Value(mouse))[0], "updateGlobalScreenPosition");
}

TEST(CursorSupport, FlagsAreContainedWhenAllTheirBitsAreSet) {
  EXPECT_TRUE(VxUICursorInputFlag::has(0x111, VxUICursorInputFlag::KEYS_ARROWS));
  EXPECT_FALSE(VxUICursorInputFlag::has(0x111, VxUICursorInputFlag::KEYS_NUMPAD));
  // 0x101 needs both of its bits. 0x111 has them; 0x110 shares the upper one but lacks the lowest,
  // so a partial overlap is not enough. Zero asks for no bits and is contained in any value.
  EXPECT_TRUE(VxUICursorInputFlag::has(0x111, 0x101));
  EXPECT_FALSE(VxUICursorInputFlag::has(0x110, 0x101));
  EXPECT_TRUE(VxUICursorInputFlag::has(0x111, 0));
  rt::Value type = rt::Type::resolveClass("vexel.addons.ui.VxUICursorInputFlag")->asValue();
  EXPECT_EQ(rt::Reflect::field(type, "GAMEPAD_SHOULDER_BUTTONS").toInt(), 0x10000000);
  // The function can also be fetched from the class by name and called dynamically, with the same
  // rule: 0x10010 includes the bit 0x10000.
  EXPECT_TRUE(rt::callWith(rt::Reflect::field(type, "has"), rt::Value(0x10010), rt::Value(0x10000)).toBool());
}

TEST(CursorSupport, APreferenceNamesItsGamepad) {
  auto manager = rt::make<input::gamepad::VxGamepadManager>();
  // The manager holds no gamepad yet, so each preference has to yield null, including the ids 40
  // and -1, which must not be used to reach outside its gamepads.
  EXPECT_FALSE(GamepadAutoConnectPreference::choose(GamepadAutoConnectPreference::GamepadID(40), manager));
  EXPECT_FALSE(GamepadAutoConnectPreference::choose(GamepadAutoConnectPreference::GamepadID(-1), manager));
  EXPECT_FALSE(GamepadAutoConnectPreference::choose(GamepadAutoConnectPreference::Never(), manager));
  EXPECT_FALSE(GamepadAutoConnectPreference::choose(GamepadAutoConnectPreference::FirstActive(), manager));
  auto pad = manager->createByID(0, input::gamepad::VxGamepadModel::XINPUT);
  // Set by hand because no input runs here that would make the pad active.
  manager->lastActive = pad;
  EXPECT_EQ(GamepadAutoConnectPreference::choose(GamepadAutoConnectPreference::LastActive(), manager), pad);
  EXPECT_EQ(GamepadAutoConnectPreference::choose(GamepadAutoConnectPreference::GamepadID(0), manager), pad);
  // Shared instances, by name too.
  EXPECT_EQ(GamepadAutoConnectPreference::Never().asObject(), GamepadAutoConnectPreference::Never().asObject());
  auto e = rt::EnumRegistry::find("vexel.addons.ui.GamepadAutoConnectPreference");
  ASSERT_TRUE(e);
  // Scripts may refer to a preference by its position as well as its name, so the order of the
  // constructors is part of what has to stay fixed.
  EXPECT_EQ(e->indexOf("GamepadID"), 3);
  manager->destroy();
}

}  // namespace
