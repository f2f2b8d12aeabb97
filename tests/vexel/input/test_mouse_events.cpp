/*
 * Tests how mouse events reach registered objects, by feeding SDL events to the application and
 * running real game steps. Pushing an event only updates the input; the callbacks run in the next
 * step, so the tests push, step and then compare the log. The global manager, the mouse and the
 * game's ticks are shared between tests, and the fixture puts them in a known state before and
 * after each one. The last tests look at registration records and at a manager's methods directly,
 * some of them called by name.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Error.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "platform/prism/BitmapData.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseEvent.h"
#include "vexel/input/mouse/VxMouseEventManager.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

using namespace vexel;
using input::mouse::VxMouseEvent;
using input::mouse::VxMouseEventManager;

namespace {

// Drives the global manager through real game steps, with the mouse fed from SDL
// events; every callback writes "<kind> <name>" into the log.
class MouseEvents : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();  // a state switch: the manager starts empty
    manager = VxMouseEvent::globalManager;
    ASSERT_TRUE(manager);
    // Away from the objects, most of which lie near the origin. The step takes in this move, so a
    // test starts with nothing under the pointer.
    moveTo(500, 500);
    step();
  }
  // The mouse is shared, so a button left down or a mouse left disabled would change the next
  // test.
  void TearDown() override {
    VxG::mouse->enabled = true;
    for (uint8_t b : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) button(SDL_MOUSEBUTTONUP, b);
    step();
    VxG::mouse->reset();
    // The double-click timing test counts on a limit of exactly 500 ms.
    manager->maxDoubleClickDelay = 500;
    vxtest::clearSwipes();
  }

  // An object at (x, y), 100 x 100, registered with every callback.
  rt::Ref<VxObject> registered(const std::string& name, double x, double y, bool mouseChildren = false) {
    auto o = rt::make<VxObject>(x, y, 100, 100);
    names.emplace_back(o, name);
    // add takes only the down, up, over and out callbacks; the other four have setters of their
    // own, which need the object to be registered first.
    VxMouseEvent::add(o, log("down"), log("up"), log("over"), log("out"), mouseChildren);
    VxMouseEvent::setMouseClickCallback(o, log("click"));
    VxMouseEvent::setMouseDoubleClickCallback(o, log("double"));
    VxMouseEvent::setMouseMoveCallback(o, log("move"));
    VxMouseEvent::setMouseWheelCallback(o, log("wheel"));
    return o;
  }
  // Only the pointer to kind is kept in the closure, so pass a string literal. A callback for an
  // object without a name here logs "?".
  rt::Value log(const char* kind) {
    return rt::closure([this, kind](rt::Args a) {
      std::string who = "?";
      const rt::Ref<VxObject> target = a[0].as<VxObject>();
      for (auto& [o, n] : names)
        if (target && o.lock() == target) who = n;
      seen.push_back(std::string(kind) + " " + who);
      return rt::Value();
    });
  }
  // The log since the last call, without the move callbacks unless asked for.
  std::vector<std::string> take(bool withMoves = false) {
    std::vector<std::string> out;
    // Move entries are recognised by their first four letters. They are dropped from the log too,
    // so a later call cannot ask for them.
    for (auto& s : seen)
      if (withMoves || s.rfind("move", 0) != 0) out.push_back(s);
    seen.clear();
    return out;
  }

  // Polling at once means the input has taken in the event before the next one is pushed, even
  // when several come between two steps.
  static void push(SDL_Event e) {
    SDL_PushEvent(&e);
    vxtest::app().poll();
  }
  // Button events carry the pointer's place, so they are sent where it last moved.
  static inline int32_t pointerX = 0, pointerY = 0;
  static void moveTo(int32_t x, int32_t y, uint32_t which = 0) {
    pointerX = x;
    pointerY = y;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  // Here which is the button and device the mouse it belongs to, whereas SDL's own field called
  // which holds the device.
  static void button(uint32_t type, uint8_t which, uint32_t device = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.which = device;
    e.button.x = pointerX;
    e.button.y = pointerY;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  // SDL gives finger positions as fractions of the window, so stage pixels are divided by the
  // stage's size: on a stage 500 wide, 50 becomes 0.1.
  static void finger(uint32_t type, SDL_FingerID id, double x, double y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(x / vxtest::stage().stageWidth());
    e.tfinger.y = static_cast<float>(y / vxtest::stage().stageHeight());
    e.tfinger.pressure = 1;
    push(e);
  }
  // Press and release each get a step of their own, so the manager sees both. A click therefore
  // takes 32 ms of game time.
  void click() {
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    step();
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    step();
  }
  // One frame of one fixed step; the game's ticks move on by ms first.
  static void step(int32_t ms = 16) { vxtest::step(ms); }

  rt::Ref<VxMouseEventManager> manager;
  // Weak: an object gone leaves no address behind for the next one made there.
  std::vector<std::pair<rt::WeakRef<VxObject>, std::string>> names;
  std::vector<std::string> seen;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(MouseEvents, OnlyTheFirstHitGetsEventsUntilItLetsThemThrough) {
  auto a = registered("A", 0, 0);
  auto b = registered("B", 50, 50);
  // This point lies in both squares, as A spans 0 to 100 and B spans 50 to 150. A was registered
  // first and does not let events through, so B gets nothing.
  moveTo(75, 75);
  step();
  click();
  EXPECT_EQ(take(), (Log{"over A", "down A", "up A", "click A"}));

  // Drawn later is on top: reorder puts B first.
  vxtest::probe()->add(a);
  vxtest::probe()->add(b);
  VxMouseEvent::reorder();
  step(1000);  // too late for a double click
  click();
  EXPECT_EQ(take(), (Log{"out A", "over B", "down B", "up B", "click B"}));
  step(1000);

  VxMouseEvent::setObjectMouseChildren(b, true);  // goes behind A, and lets events through to it
  ASSERT_EQ(manager->_list->get(1)->object, b);
  VxMouseEvent::setObjectMouseChildren(a, true);
  EXPECT_EQ(manager->_list->get(0)->object, a);  // in front of the first that lets events through
  // Callbacks run kind by kind over the whole list, so both downs come before the ups, and the ups
  // before the clicks. B was already under the pointer, which leaves A alone with an over
  // callback.
  click();
  EXPECT_EQ(take(), (Log{"over A", "down A", "down B", "up A", "up B", "click A", "click B"}));
}

TEST_F(MouseEvents, ObjectsOutOfPlayGetOnlyTheirOutCallbackOnce) {
  struct Case {
    const char* name;
    void (*takeOut)(VxObject&);
  };
  for (Case c : {Case{"disabled", [](VxObject& o) { VxMouseEvent::setObjectMouseEnabled(rt::Ref<VxObject>(&o), false); }},
                 Case{"dead", [](VxObject& o) { o.kill(); }},
                 Case{"invisible", [](VxObject& o) { o.set_visible(false); }},
                 Case{"gone", [](VxObject& o) { o.set_exists(false); }}}) {
    auto o = registered(c.name, 0, 0);
    moveTo(50, 50);
    step();
    EXPECT_EQ(take(), (Log{std::string("over ") + c.name}));
    c.takeOut(*o);
    // Three steps run after the object is taken out of play, with a press and a release among
    // them, yet only a single out may be logged.
    click();
    step();
    EXPECT_EQ(take(), (Log{std::string("out ") + c.name})) << c.name;
    // The next row puts its object in the same place, so the list has to be empty again.
    VxMouseEvent::remove(o);
  }
}

TEST_F(MouseEvents, AClickNeedsPressAndReleaseOverTheObject) {
  auto a = registered("A", 0, 0);
  auto b = registered("B", 200, 0);
  moveTo(50, 50);
  step();
  // The press is over A and the release over B: B gets an up callback, but neither object gets a
  // click.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  step();
  moveTo(250, 50);
  step();
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  step();
  EXPECT_EQ(take(), (Log{"over A", "down A", "out A", "over B", "up B"}));
  moveTo(500, 500);
  step();
  // The other way round, the press is over nothing and the release over A, which again gives an up
  // without a click.
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  step();
  moveTo(50, 50);
  step();
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  step();
  EXPECT_EQ(take(), (Log{"out B", "over A", "up A"}));
}

TEST_F(MouseEvents, DoubleClicksAreTimedByTicks) {
  auto a = registered("A", 0, 0);
  moveTo(50, 50);
  step();
  take();
  struct Case { int32_t gapMs; Log second; };
  // The gap is between the two releases: the second click's press step plus the pause.
  for (const Case& c : {Case{500, {"down A", "up A", "click A", "double A"}}, Case{501, {"down A", "up A", "click A"}}}) {
    click();
    EXPECT_EQ(take(), (Log{"down A", "up A", "click A"})) << c.gapMs;
    // The press step and the release step add 16 ms each, so the pause is shortened by 32: 468 +
    // 16 + 16 gives a gap of 500, which still counts, and 469 gives 501, which does not.
    step(c.gapMs - 32);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    step();
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    step();
    EXPECT_EQ(take(), c.second) << c.gapMs;
    // Long enough that the next first click cannot pair with this one.
    step(1000);
  }
  click();
  click();
  click();  // the object of a double click is not recorded again
  EXPECT_EQ(take(), (Log{"down A", "up A", "click A", "down A", "up A", "click A", "double A", "down A", "up A",
                         "click A"}));
}

TEST_F(MouseEvents, DownAndUpFollowTheListedButtonsWhileClicksFollowTheLeft) {
  auto a = registered("A", 0, 0);
  VxMouseEvent::setObjectMouseButtons(a, rt::Array<int32_t>::of({-3, 7}));  // right, and an id of no button
  moveTo(50, 50);
  step();
  take();
  // The left button is not listed, so there is no down or up, but a click needs only the left
  // button.
  click();
  EXPECT_EQ(take(), (Log{"click A"}));
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  step();
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  step();
  EXPECT_EQ(take(), (Log{"down A", "up A"}));
  VxMouseEvent::setObjectMouseButtons(a, rt::Array<int32_t>::of({-1, -3}));
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  step();
  EXPECT_EQ(take(), (Log{"down A", "down A"}));  // one call per listed button just pressed
  VxMouseEvent::setObjectMouseButtons(a, rt::make<rt::Array<int32_t>>());
  // The earlier left click was only a few steps ago, so the release below would also log a double
  // click.
  VxMouseEvent::setMouseDoubleClickCallback(a, nullptr);
  // Two buttons come up in one step. With no button listed there is no up callback, and the left
  // one still gives its click.
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
  step();
  EXPECT_EQ(take(), (Log{"click A"}));
}

TEST_F(MouseEvents, MoveAndWheelReachTheObjectUnderThePointer) {
  auto a = registered("A", 0, 0);
  moveTo(50, 50);
  step();
  moveTo(60, 50);
  step();
  // The pointer has not moved since the last step, so this one must add no move callback.
  step();
  VxG::get_stage()->dispatchEvent(rt::make<prism::MouseEvent>("mouseWheel", true, false, 0, 0, false, false, false,
                                                                false, 2));
  step();
  EXPECT_EQ(take(true), (Log{"over A", "move A", "move A", "wheel A"}));
}

TEST_F(MouseEvents, WithTheMouseDisabledOnlyOverAndOutRun) {
  auto a = registered("A", 0, 0);
  VxG::mouse->enabled = false;
  moveTo(50, 50);
  step();
  step();  // the over list is not replaced: the over callback comes again
  click();
  // Four steps have run over A, two of them within click(), and each gives one over callback; the
  // move and the press give none.
  EXPECT_EQ(take(true), (Log{"over A", "over A", "over A", "over A"}));
  moveTo(500, 500);
  step();
  EXPECT_EQ(take(), Log{});  // nothing was recorded as under the pointer: no out
  VxG::mouse->enabled = true;
  moveTo(50, 50);
  step();
  moveTo(500, 500);
  step();
  EXPECT_EQ(take(), (Log{"over A", "out A"}));
}

TEST_F(MouseEvents, AStateSwitchDestroysEveryRegistration) {
  auto a = registered("A", 0, 0);
  // Holding the record keeps it alive past the switch, so the test can see that it was destroyed
  // and not merely taken off the list.
  auto event = manager->get(a);
  ASSERT_TRUE(event);
  vxtest::resetLoop();
  EXPECT_FALSE(manager->get(a));
  EXPECT_FALSE(event->object);
  // For an unregistered object this query answers false, while the one below throws an error that
  // names the method.
  EXPECT_FALSE(VxMouseEvent::isObjectMouseEnabled(a));
  try {
    VxMouseEvent::isObjectMouseChildren(a);
    ADD_FAILURE() << "nothing thrown";
  } catch (const rt::Thrown& t) {
    auto error = t.value().as<prism::Error>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message().text(), "VxMouseEventManager , isObjectMouseChildren() : object not found");
  }
}

TEST_F(MouseEvents, RemoveTakesEveryRegistrationOfTheObject) {
  auto a = registered("A", 0, 0);
  auto first = manager->get(a);
  // add does not look for an earlier registration, so the same object is now listed twice.
  VxMouseEvent::add(a);
  ASSERT_EQ(manager->_list->length(), 2);
  VxMouseEvent::remove(a);
  EXPECT_EQ(manager->_list->length(), 0);
  // remove also destroys the records it takes out, which clears their callbacks.
  EXPECT_TRUE(first->onMouseDown.isNull());
  VxMouseEvent::remove(rt::make<VxObject>());  // not registered: ignored
  VxMouseEvent::setMouseDownCallback(rt::make<VxObject>(), log("down"));
}

TEST_F(MouseEvents, ReorderDropsObjectsOutsideTheStateTree) {
  auto inState = registered("in", 0, 0);
  auto outside = registered("out", 0, 0);
  // The group is searched for its members: nested is never added to the state itself, only to the
  // group.
  auto group = rt::make<group::VxTypedGroup>();
  auto nested = registered("nested", 0, 0);
  group->add(nested);
  vxtest::probe()->add(inState);
  vxtest::probe()->add(group);
  VxMouseEvent::reorder();
  ASSERT_EQ(manager->_list->length(), 2);
  EXPECT_EQ(manager->_list->get(0)->object, nested);  // the group's member is drawn last
  EXPECT_EQ(manager->_list->get(1)->object, inState);
  EXPECT_TRUE(manager->get(outside) == nullptr);
}

TEST_F(MouseEvents, ReorderPutsThoseThatLetEventsThroughBehindTheRestInDrawingOrder) {
  auto back = registered("back", 0, 0, true);
  auto middle = registered("middle", 0, 0);
  auto front = registered("front", 0, 0, true);
  for (const auto& o : {back, middle, front}) vxtest::probe()->add(o);
  // Top-most first gives front, middle, back. Those that let events through then move behind the
  // rest but keep their order, which leaves middle, front, back.
  VxMouseEvent::reorder();
  ASSERT_EQ(manager->_list->length(), 3);
  EXPECT_EQ(manager->_list->get(0)->object, middle);
  EXPECT_EQ(manager->_list->get(1)->object, front);  // top-most first among them too
  EXPECT_EQ(manager->_list->get(2)->object, back);
}

TEST_F(MouseEvents, ATouchPointPutsTheObjectUnderThePointerButButtonsStayTheMouses) {
  auto a = registered("A", 0, 0);
  // The mouse stays at (500, 500), so only the finger can put A under a pointer.
  finger(SDL_FINGERDOWN, 5, 50, 50);
  step();
  EXPECT_EQ(take(), (Log{"over A"}));
  click();  // the buttons are the mouse's, wherever the mouse is
  EXPECT_EQ(take(), (Log{"down A", "up A", "click A"}));
  finger(SDL_FINGERUP, 5, 50, 50);
  step(1000);
  step();  // seen released, and still in the touch list
  EXPECT_EQ(take(), Log{});
  step();
  EXPECT_EQ(take(), (Log{"out A"}));
  // With the finger gone and the mouse still far away nothing is under a pointer, so the same
  // click now reaches no object.
  click();
  EXPECT_EQ(take(), Log{});
}

TEST_F(MouseEvents, OneFingerTapClicksOnceThroughTheMouseSdlMakesUpForIt) {
  auto a = registered("A", 0, 0);
  // What SDL sends for one tap: the made-up mouse motion and press, then the finger.
  moveTo(50, 50, SDL_TOUCH_MOUSEID);
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERDOWN, 1, 50, 50);
  step();
  button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  finger(SDL_FINGERUP, 1, 50, 50);
  step();
  EXPECT_EQ(take(), (Log{"over A", "down A", "up A", "click A"}));
}

TEST_F(MouseEvents, ACallbackThatRemovesRegistrationsStopsTheirLaterCallbacks) {
  auto a = registered("A", 0, 0);
  auto b = registered("B", 0, 0, true);
  // Without this A would keep events from B, and B's missing callbacks would prove nothing. It
  // also puts A in front, so A's callback runs first.
  VxMouseEvent::setObjectMouseChildren(a, true);
  VxMouseEvent::setMouseOverCallback(a, rt::closure([&](rt::Args) {
    seen.push_back("over A");
    // B is under the pointer too and would be next in the same pass; once removed it must not get
    // its over callback.
    VxMouseEvent::remove(b);
    return rt::Value();
  }));
  VxMouseEvent::setMouseDownCallback(a, rt::closure([&](rt::Args) {
    seen.push_back("down A");
    // Empties the list while the down callbacks are still running. B is already gone, and A must
    // get neither up nor click afterwards.
    VxMouseEvent::removeAll();
    return rt::Value();
  }));
  moveTo(50, 50);
  step();
  click();
  EXPECT_EQ(take(), (Log{"over A", "down A"}));
}

TEST(VxMouseEvent, RegistrationRecord) {
  auto object = rt::make<VxObject>();
  // The second argument stands in for a down callback, so that destroy has something to clear. The
  // flags are mouseChildren, mouseEnabled and pixelPerfect, in that order.
  auto e = rt::make<VxMouseEvent>(rt::Value(object), rt::Value(1), rt::Value(), rt::Value(), rt::Value(), true, false,
                                  true);
  // A new record listens to the left button alone, whose id is -1.
  ASSERT_EQ(e->mouseButtons->length(), 1);
  EXPECT_EQ(e->mouseButtons->get(0), -1);
  EXPECT_FALSE(e->sprite);  // a plain object is tested by its bounds
  auto sprite = rt::make<VxSprite>();
  EXPECT_EQ(rt::make<VxMouseEvent>(rt::Value(sprite), rt::Value(), rt::Value(), rt::Value(), rt::Value(), false, true,
                                   true)->sprite, sprite);
  rt::Reflect::setField(rt::Value(e), "sprite", rt::Value(object));  // not a sprite: stores null
  EXPECT_FALSE(e->sprite);
  // The callbacks are not among the fields listed by name, although the record has them.
  EXPECT_EQ(rt::Reflect::fields(rt::Value(e)),
            (std::vector<rt::String>{"object", "mouseChildren", "mouseEnabled", "pixelPerfect", "sprite",
                                     "mouseButtons", "currentMouseButton"}));
  // Destroying drops the object, the callbacks and the button list but leaves the three flags as
  // they were.
  e->destroy();
  EXPECT_FALSE(e->object);
  EXPECT_TRUE(e->onMouseDown.isNull());
  EXPECT_FALSE(e->mouseButtons);
  EXPECT_TRUE(e->mouseChildren);
  EXPECT_FALSE(e->mouseEnabled);
  EXPECT_TRUE(e->pixelPerfect);

  std::vector<rt::Value> text{rt::Value(rt::String("text"))};
  // Text in place of the object is stored as null instead of failing. The missing flags become
  // false here, unlike in the static add, where they take defaults.
  auto notAnObject = rt::Type::createInstance(rt::Type::resolveClass("vexel.input.mouse.VxMouseEvent"), text);
  auto made = notAnObject.as<VxMouseEvent>();
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->object);
  EXPECT_FALSE(made->mouseEnabled);  // missing flags count as false
  // The list given holds plain values; it is turned into a list of integers, cutting 2.7 to 2.
  rt::Reflect::setField(notAnObject, "mouseButtons", rt::Value(rt::newArray<rt::Value>({rt::Value(2.7)})));
  EXPECT_EQ(made->mouseButtons->get(0), 2);
}

TEST_F(MouseEvents, APixelPerfectSpriteIsHitOnlyWhereItsPixelsShow) {
  struct Case { bool pixelPerfect; double alpha; int32_t x; bool hit; };
  // The left half is opaque, the right half clear; a faded sprite counts its alpha in.
  for (Case c : {Case{true, 1, 25, true}, Case{true, 1, 75, false}, Case{false, 1, 75, true},
                 Case{true, 0, 25, false}, Case{false, 0, 25, true}, Case{true, 0.5, 25, true}}) {
    auto sprite = rt::make<VxSprite>(0, 0);
    sprite->makeGraphic(100, 100, 0x00000000, true);
    // Opaque red over x from 0 to 50, so the pointer at 25 meets a visible pixel and at 75 a clear
    // one. The colour needs the cast because it is too large for a signed 32-bit number.
    sprite->get_pixels()->fillRect(0, 0, 50, 100, static_cast<int32_t>(0xFFFF0000));
    sprite->set_alpha(c.alpha);
    names.emplace_back(sprite, "S");
    VxMouseEvent::add(sprite, {}, {}, log("over"), {}, false, true, c.pixelPerfect);
    EXPECT_EQ(manager->get(sprite)->sprite, sprite);
    moveTo(c.x, 50);
    step();
    EXPECT_EQ(take(), c.hit ? Log{"over S"} : Log{}) << c.pixelPerfect << " " << c.alpha << " " << c.x;
    VxMouseEvent::remove(sprite);
    // Moving away and stepping lets the next row start with nothing under the pointer; only an
    // over callback was given, so this logs nothing.
    moveTo(500, 500);
    step();
  }
}

TEST_F(MouseEvents, ThePluginRunsAfterTheTimerAndTweenManagers) {
  auto list = VxG::plugins->list;
  // At least three, because other plugins may follow; only the order of the first three is fixed.
  ASSERT_GE(list->length(), 3);
  EXPECT_TRUE(rt::dynamicCast<util::VxTimerManager>(list->get(0)));
  EXPECT_TRUE(rt::dynamicCast<tweens::VxTweenManager>(list->get(1)));
  EXPECT_EQ(list->get(2), rt::Ref<VxBasic>(manager));
}

TEST_F(MouseEvents, TheStaticAddTakesItsDefaults) {
  auto o = rt::make<VxObject>();
  auto add = rt::Reflect::getStatic(*rt::Type::resolveClass("vexel.input.mouse.VxMouseEvent"), "add");
  ASSERT_TRUE(add);
  std::vector<rt::Value> args{rt::Value(o), {}, {}, {}, {}, {}, {}, {}};  // null flags take the defaults
  // Called through the function value that reflection returns, not directly, so the defaults must
  // be filled in by the function itself and not by C++ default arguments.
  rt::call(*add, args);
  auto e = manager->get(o);
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->mouseChildren);
  EXPECT_TRUE(e->mouseEnabled);
  EXPECT_TRUE(e->pixelPerfect);
  EXPECT_EQ(e->mouseButtons->get(0), -1);
  EXPECT_TRUE(e->onMouseOver.isNull());
}

// The order reorder sorts by, asked of a manager by name: those that let events through last.
TEST(VxMouseEventManager, SortByMouseChildrenByName) {
  vxtest::game();
  auto m = rt::make<VxMouseEventManager>();
  auto registration = [](bool mouseChildren) {
    return rt::Value(rt::make<VxMouseEvent>(rt::Value(), rt::Value(), rt::Value(), rt::Value(), rt::Value(),
                                            mouseChildren, true, true));
  };
  struct Case {
    rt::Value a, b;
    int32_t order;
  };
  // A result of -1 sorts the first argument to the front, so a registration that keeps events to
  // itself comes before one that lets them through. Equal flags, or a null on either side, give 0.
  for (const Case& c :
       {Case{registration(false), registration(true), -1}, Case{registration(true), registration(false), 1},
        Case{registration(true), registration(true), 0}, Case{registration(false), registration(false), 0},
        Case{rt::Value(), registration(true), 0}}) {
    const rt::Value args[] = {c.a, c.b};
    EXPECT_EQ(rt::Reflect::callNamed(rt::Value(m), "sortByMouseChildren", args), rt::Value(c.order));
  }
  m->destroy();
}

TEST(VxMouseEventManager, UnusableCallsByNameDoNothing) {
  vxtest::game();
  auto m = rt::make<VxMouseEventManager>();
  auto o = rt::make<VxObject>(0, 0, 10, 10);
  EXPECT_FALSE(m->addEvent(nullptr));
  EXPECT_FALSE(m->checkOverlap(nullptr));
  EXPECT_FALSE(m->checkOverlapWithPoint(nullptr, math::VxPoint::get(), nullptr));
  EXPECT_EQ(m->sortByMouseChildren(nullptr, nullptr), 0);
  // Drops the list itself instead of emptying it. The calls below run without a list, so each has
  // to return quietly, and add must not bring the object in.
  m->clearRegistry();
  EXPECT_FALSE(m->_list);
  m->add(o);
  EXPECT_FALSE(m->get(o));
  m->remove(o);
  m->reorder();
  m->setObjectMouseChildren(o, true);
  m->setMouseDownCallback(o, rt::Value(1));
  EXPECT_FALSE(m->isObjectMouseEnabled(o));
  m->update(0);
  m->removeAll();
  // Update runs again after removeAll to show that neither of them needs the list to be there.
  m->update(0);
  m->destroy();
  EXPECT_FALSE(m->_point);
}
