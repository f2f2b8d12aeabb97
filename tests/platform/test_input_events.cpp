/*
 * Feeds made-up SDL events through the headless helpers and checks what the stage dispatches for
 * keys, typed text, mouse buttons, motion, wheel and fingers, along with pointer positions inside
 * transformed sprites and cursor visibility. The event tests register their types first, push
 * input, then read the collected events by index, so arrival order matters. Assertions follow a
 * push directly, which means dispatch has to finish before the push returns. The stage comes from
 * the helpers and not from the fixture, so whatever a test puts on it must be taken off again.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TouchEvent.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "support/SdlEvents.h"

namespace {

using prism::Event;
using prism::KeyboardEvent;
using prism::MouseEvent;

// Collects the stage events of the given types and takes its listeners off at the end.
class InputEvents : public testing::Test {
 protected:
  // The cursor test uses no other helper, so this is the one place where it touches the app.
  void SetUp() override { vxtest::app(); }
  void TearDown() override {
    // The closures capture this fixture, so one left on the stage would append to a destroyed
    // vector at the next event. Removal passes the same type and function value that were added.
    for (auto& [type, fn] : added_) vxtest::stage().removeEventListener(type, fn);
  }
  void listen(std::initializer_list<const char*> types) {
    for (const char* type : types) {
      rt::Value fn = rt::closure([this](rt::Args args) {
        seen.push_back(args[0]);
        return rt::Value();
      });
      vxtest::stage().addEventListener(type, fn);
      added_.emplace_back(type, fn);
    }
  }
  static void push(SDL_Event e) { vxtest::pushEvent(e); }
  static void key(uint32_t type, SDL_Keycode sym, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN, uint16_t mod = 0) {
    vxtest::pushKey(type, sym, scan, mod);
  }
  static void button(uint32_t type, uint8_t which, int32_t x, int32_t y) { vxtest::pushButton(type, which, x, y); }
  // Holds events of all listened types together in arrival order; a test that pushes in rounds
  // must clear it between them.
  std::vector<rt::Value> seen;

 private:
  std::vector<std::pair<std::string, rt::Value>> added_;
};

TEST_F(InputEvents, KeyCodesAndCharacters) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t mod;
    int32_t keyCode;
    int32_t charCode;
  };
  // The key code follows the key and the character code what it types: keypad 7 gives 103 but
  // types the same 55 as the main 7. Shift turns 97 into 65, and Caps Lock with Shift cancels back
  // to 97. Keys that type nothing expect 0, and volume up expects 0 for both yet must still send
  // its event.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 0, 65, 97},
      {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 65, 65},
      {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_CAPS, 65, 97},
      {SDLK_7, SDL_SCANCODE_7, 0, 55, 55},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, 0, 103, 55},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 13, 13},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 13, 13},
      {SDLK_F12, SDL_SCANCODE_F12, 0, 123, 0},
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, 189, 45},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, 16, 0},
      {SDLK_LGUI, SDL_SCANCODE_LGUI, 0, 15, 0},
      {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0, 302, 0},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, 301, 0},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40, 0},
      // A layout key typing a non-ASCII character keeps the number of its physical place.
      {0xE9, SDL_SCANCODE_2, 0, 50, 0},
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0, 0, 0},
  };
  listen({KeyboardEvent::KEY_DOWN});
  for (const Case& c : cases) {
    seen.clear();
    key(SDL_KEYDOWN, c.sym, c.scan, c.mod);
    // Stops here on a missing event, before index 0 of an empty vector is read.
    ASSERT_EQ(seen.size(), 1u) << c.sym;
    auto k = seen[0].as<KeyboardEvent>();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->keyCode, c.keyCode) << "key " << c.sym;
    EXPECT_EQ(k->charCode, c.charCode) << "key " << c.sym;
  }
}

TEST_F(InputEvents, KeyDownAndUpCarryModifiersAndLocation) {
  listen({KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP});
  key(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL | KMOD_LALT);
  // The modifiers describe the state after the release, so right Ctrl is gone and only left Alt
  // remains; the key-up event must therefore report no Ctrl.
  key(SDL_KEYUP, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_LALT);
  ASSERT_EQ(seen.size(), 2u);
  auto down = seen[0].as<KeyboardEvent>(), up = seen[1].as<KeyboardEvent>();
  EXPECT_EQ(down->type().text(), "keyDown");
  EXPECT_EQ(up->type().text(), "keyUp");
  EXPECT_EQ(down->keyCode, 17);
  EXPECT_EQ(down->keyLocation, prism::KeyLocation::Right);
  EXPECT_TRUE(down->ctrlKey);
  EXPECT_TRUE(down->altKey);
  EXPECT_FALSE(down->shiftKey);
  EXPECT_FALSE(up->ctrlKey);
  EXPECT_EQ(down->target().get(), &vxtest::stage());
}

TEST_F(InputEvents, TypedTextArrivesAsOneEvent) {
  listen({prism::TextEvent::TEXT_INPUT});
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Three characters in five UTF-8 bytes, which must come through as one event and not one per
  // character or byte.
  SDL_strlcpy(e.text.text, "\xC3\xA9t\xC3\xA9", sizeof e.text.text);
  push(e);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].as<prism::TextEvent>()->text.text(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(InputEvents, ButtonsHaveEventsOfTheirOwn) {
  listen({MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP,
          MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP});
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 22);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 13, 23);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 14, 24);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0);  // no event
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 15, 25);
  std::vector<std::string> types;
  for (auto& e : seen) types.push_back(e.as<Event>()->type().text());
  // Compared before the count is asserted, so a failure prints the whole sequence of types.
  EXPECT_EQ(types, (std::vector<std::string>{"mouseDown", "rightMouseDown", "rightMouseUp", "middleMouseDown",
                                             "middleMouseUp", "mouseUp"}));
  ASSERT_EQ(seen.size(), 6u);
  auto first = seen[0].as<MouseEvent>();
  EXPECT_EQ(first->stageX, 10);
  EXPECT_EQ(first->stageY, 20);
  EXPECT_TRUE(first->buttonDown);
  EXPECT_TRUE(seen[1].as<MouseEvent>()->buttonDown);  // the left button is still held
  EXPECT_FALSE(seen[5].as<MouseEvent>()->buttonDown);
  // No motion was pushed: the position comes from the last button event, so presses and releases
  // move the pointer too.
  EXPECT_EQ(vxtest::stage().mouseX(), 15);
  EXPECT_EQ(vxtest::stage().mouseY(), 25);
}

TEST_F(InputEvents, MotionWheelAndLeave) {
  listen({MouseEvent::MOUSE_MOVE, MouseEvent::MOUSE_WHEEL, MouseEvent::MOUSE_LEAVE});
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 300;
  m.motion.y = 200;
  push(m);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = -3;
  push(w);
  w.wheel.y = 2;
  // A flipped wheel reports the opposite sign, so 2 must arrive as a delta of -2.
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  push(w);
  w.wheel.y = 0;  // a sideways scroll: nothing for the wheel
  w.wheel.x = 1;
  push(w);
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  leave.window.windowID = vxtest::window().nativeId();
  push(leave);
  // Five pushes, four events, since the sideways scroll adds none.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].as<Event>()->type().text(), "mouseMove");
  EXPECT_EQ(seen[0].as<MouseEvent>()->stageX, 300);
  EXPECT_EQ(seen[1].as<MouseEvent>()->delta, -3);
  // The wheel event was given no position; 200 is left from the motion before it.
  EXPECT_EQ(seen[1].as<MouseEvent>()->stageY, 200);
  EXPECT_EQ(seen[2].as<MouseEvent>()->delta, -2);
  EXPECT_EQ(seen[3].as<Event>()->type().text(), "mouseLeave");
}

TEST_F(InputEvents, SystemCursorShowAndHide) {
  prism::Mouse::hide();
  EXPECT_FALSE(prism::Mouse::visible());
  prism::Mouse::show();
  EXPECT_TRUE(prism::Mouse::visible());
}

TEST_F(InputEvents, MousePositionInsideMovedAndScaledSprites) {
  auto outer = rt::make<prism::Sprite>();
  auto inner = rt::make<prism::Sprite>();
  outer->x = 100;
  outer->y = 50;
  // Going from stage to local subtracts the position, then divides by the scale: (140 - 100) / 2 =
  // 20 and (90 - 50) / 4 = 10. The inner sprite then only subtracts its own position.
  outer->scaleX = 2;
  outer->scaleY = 4;
  inner->x = 10;
  inner->y = -5;
  outer->addChild(inner);
  vxtest::stage().addChild(outer);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 140;
  m.motion.y = 90;
  push(m);
  // Stage (140, 90) is (20, 10) in outer, (10, 15) in inner.
  EXPECT_DOUBLE_EQ(prism::mouseX(*outer), 20);
  EXPECT_DOUBLE_EQ(prism::mouseY(*outer), 10);
  EXPECT_DOUBLE_EQ(prism::mouseX(*inner), 10);
  EXPECT_DOUBLE_EQ(prism::mouseY(*inner), 15);
  outer->rotation = 90;  // a quarter turn clockwise: stage offset (40, 40) is (20, -10) before scaling
  // No new motion is pushed, so the result must follow the sprite's present rotation. Undoing the
  // turn makes (40, 40) into (40, -40), then the scales 2 and 4 divide it; the tolerance absorbs
  // sine and cosine rounding.
  EXPECT_NEAR(prism::mouseX(*outer), 20, 1e-9);
  EXPECT_NEAR(prism::mouseY(*outer), -10, 1e-9);
  // The fixture takes off only listeners, so the sprite has to be removed here.
  vxtest::stage().removeChild(outer);
  auto offStage = rt::make<prism::Sprite>();
  // A sprite without a parent gives 0, although the last stage position was 140.
  EXPECT_EQ(prism::mouseX(*offStage), 0);
}

}  // namespace

namespace {

TEST_F(InputEvents, FingersBecomeTouchEventsAndTheFirstAlsoTheMouse) {
  listen({"touchBegin", "touchMove", "touchEnd", MouseEvent::MOUSE_DOWN});
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 3;
  // SDL gives finger positions as fractions of the window, hence the multiplication by stage size
  // below. Halves and quarters are exact in float, so exact comparison works.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  e.tfinger.pressure = 0.5f;
  push(e);
  e.type = SDL_FINGERUP;
  push(e);
  // The mouse press SDL makes up for the first finger is a mouse press like a real one:
  // one each, so that a finger clicks what the mouse buttons click.
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.button = SDL_BUTTON_LEFT;
  fake.button.which = SDL_TOUCH_MOUSEID;
  push(fake);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0);
  // Begin, end and one press for each of the two button events: the finger events alone must add
  // no mouse press, or the count would be higher.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].as<Event>()->type().text(), "mouseDown");
  auto begin = seen[0].as<prism::TouchEvent>();
  ASSERT_TRUE(begin);
  EXPECT_EQ(begin->type().text(), "touchBegin");
  EXPECT_EQ(begin->touchPointID, 3);
  EXPECT_DOUBLE_EQ(begin->stageX, 0.5 * vxtest::stage().stageWidth());
  EXPECT_DOUBLE_EQ(begin->stageY, 0.25 * vxtest::stage().stageHeight());
  EXPECT_DOUBLE_EQ(begin->pressure, 0.5);
  EXPECT_EQ(seen[1].as<Event>()->type().text(), "touchEnd");
  EXPECT_EQ(seen[2].as<Event>()->type().text(), "mouseDown");
}

}  // namespace
