/*
 * Checks pointer coordinates, swipes and the engine's mouse against a running headless game. The
 * pointer tests write a raw position by hand and ask for its screen, world and in-view forms. The
 * mouse tests send events to the stage or through the SDL queue, then call the mouse's update,
 * since button edges, press data and swipes are settled in that step and not when the event
 * arrives. Button state reads 2 just pressed, 1 held, 0 up and -1 just released. Camera, scale
 * mode, mouse and swipe list are shared by the whole program, so the fixtures put back what the
 * tests change.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/prism/Assets.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxGroup.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxMath.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/EngineImages.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

using namespace vexel;
using input::VxPointer;
using input::VxSwipe;
using input::mouse::VxMouse;
using input::mouse::VxMouseButton;
using math::VxPoint;

namespace {

// Puts VxG.camera and the scale mode's scale back after a test changes them.
class PointerTest : public testing::Test {
 protected:
  // The harness call comes first because the camera and scale read after it belong to the running
  // engine. Holding the camera in a Ref keeps it alive while a test has another one installed.
  void SetUp() override {
    vxtest::game();
    camera = VxG::camera;
    scaleX = VxG::scaleMode->scale->x;
    scaleY = VxG::scaleMode->scale->y;
  }
  void TearDown() override {
    VxG::camera = camera;
    VxG::scaleMode->scale->x = scaleX;
    VxG::scaleMode->scale->y = scaleY;
  }
  static rt::Ref<VxCamera> zoomedCamera() {
    // Made at zoom 1 and zoomed in, so the view is a centred part of the camera.
    auto c = rt::make<VxCamera>(10, 20, 640, 360, 1);
    c->set_zoom(2);
    return c;
  }
  rt::Ref<VxCamera> camera;
  double scaleX = 1, scaleY = 1;
};

}  // namespace

TEST_F(PointerTest, ScreenWorldAndViewPositions) {
  auto p = rt::make<VxPointer>();
  p->_globalScreenX = 100;
  p->_globalScreenY = 50;
  auto plain = rt::make<VxCamera>(0, 0, 640, 360, 1);
  VxPoint s = p->getScreenPosition(plain);
  EXPECT_DOUBLE_EQ(s->x, 100);
  EXPECT_DOUBLE_EQ(s->y, 50);
  auto c = zoomedCamera();
  // At zoom 2 the view shows 320 by 180 of the camera's 640 by 360, centred, so it starts 160 and
  // 90 in. X is (100 - 10) / 2 + 160 = 205 and Y is (50 - 20) / 2 + 90 = 105.
  s = p->getScreenPosition(c, s);  // a given result is filled and returned
  EXPECT_DOUBLE_EQ(s->x, 205);
  EXPECT_DOUBLE_EQ(s->y, 105);
  c->scroll->x = 30;
  c->scroll->y = -5;
  // World position is screen position plus scroll: 205 + 30 = 235 and 105 - 5 = 100.
  VxPoint w = p->getWorldPosition(c);
  EXPECT_DOUBLE_EQ(w->x, 235);
  EXPECT_DOUBLE_EQ(w->y, 100);
  EXPECT_FALSE(w == p->getWorldPosition(c));  // a new point each call without a result
  // updatePositions takes no camera and works from VxG.camera, so the zoomed one has to be
  // installed before the call.
  VxG::camera = c;
  p->updatePositions();
  EXPECT_EQ(p->screenX, 205);
  EXPECT_EQ(p->screenY, 105);
  EXPECT_EQ(p->x, 235);
  EXPECT_EQ(p->y, 100);
  VxPoint pos = p->getPosition();
  EXPECT_DOUBLE_EQ(pos->x, 235);
  // The position in the view is the zoomed offset plus the camera's margin: (100 - 10) / 2 = 45,
  // then 160.
  c->viewMarginX = 160;
  EXPECT_DOUBLE_EQ(p->getPositionInCameraView(c)->x, 45 + 160);
  EXPECT_EQ(p->toString().text(), "(x: 235 | y: 100)");
}

TEST_F(PointerTest, StoredPositionsTruncateTowardZero) {
  auto p = rt::make<VxPointer>();
  // The camera's fractional place and scroll make every intermediate value fractional: 10 + 0.7 =
  // 10.7 on screen, and 10.7 + 0.6 = 11.3 in the world. Storing 11 shows that the world value is
  // built from the untruncated screen value.
  auto c = rt::make<VxCamera>(-0.7, 10.5, 640, 360, 1);
  c->scroll->x = 0.6;
  VxG::camera = c;
  p->_globalScreenX = 10;  // screen X 10.7, world X 11.3
  p->_globalScreenY = 10;  // screen Y -0.5
  p->updatePositions();
  EXPECT_EQ(p->screenX, 10);
  EXPECT_EQ(p->x, 11);  // not 10 + 0.6 truncated
  // Truncation goes toward zero, so -0.5 is stored as 0; rounding down would give -1.
  EXPECT_EQ(p->screenY, 0);
  VxG::scaleMode->scale->x = 2;
  VxG::scaleMode->scale->y = 3;
  // Window pixels are divided by the scale and cut to whole numbers: 301 / 2 = 150.5 gives 150,
  // and 301 / 3 = 100.33 gives 100.
  p->setGlobalScreenPositionUnsafe(301, 301);
  EXPECT_EQ(p->_globalScreenX, 150);
  EXPECT_EQ(p->_globalScreenY, 100);
}

// The shared scratch point is a static field: plain reads and writes by name reach it
// as property ones do.
TEST_F(PointerTest, TheScratchPointIsAStaticFieldByName) {
  const auto& cls = VxPointer::staticClass();
  // Kept so that each pass can put the shared point back; other code that uses the scratch point
  // would otherwise go on with this test's point.
  const VxPoint kept = VxPointer::_cachedPoint();
  for (rt::Access access : {rt::Access::Plain, rt::Access::Property}) {
    auto read = rt::Reflect::getStatic(cls, "_cachedPoint", access);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rt::Value(kept.ref()));
    VxPoint other = VxPoint::get(7, 8);
    ASSERT_TRUE(rt::Reflect::setStatic(cls, "_cachedPoint", rt::Value(other.ref()), access));
    EXPECT_TRUE(VxPointer::_cachedPoint() == other);
    // The field has to let go of the borrowed point before put() hands that point back to the
    // pool, or the pool could give it out again while it still serves as the scratch point.
    VxPointer::_cachedPoint() = kept;
    other.put();
  }
}

TEST(Swipes, ComputedValues) {
  vxtest::game();
  struct Case { double ex, ey, distance, degrees; };
  // Angles are measured from the positive x axis with y growing downward, so a swipe down is 90
  // and one up is -90. From (10, 10) to (13, 14) the legs are 3 and 4, giving distance 5 and about
  // 53.13 degrees. A swipe that goes nowhere reports 0 for both.
  for (Case c : {Case{10, 10, 0, 0}, Case{10, 30, 20, 90}, Case{10, -10, 20, -90}, Case{13, 14, 5, 53.13010235415598},
                 Case{-10, 10, 20, 180}}) {
    auto s = rt::make<VxSwipe>(-1, VxPoint::get(10, 10), VxPoint::get(c.ex, c.ey), 0);
    EXPECT_NEAR(s->get_distance(), c.distance, 1e-9) << c.ex << "," << c.ey;
    EXPECT_NEAR(s->get_degrees(), c.degrees, 1e-9) << c.ex << "," << c.ey;
    EXPECT_NEAR(s->get_angle(), c.degrees, 1e-9);
    EXPECT_NEAR(s->get_radians(), c.degrees * M_PI / 180, 1e-9);
    s->destroy();
  }
  auto s = rt::make<VxSwipe>(3, VxPoint::get(0, 0), VxPoint::get(3, 4), 1000);
  // Ticks are milliseconds and the duration is in seconds: (1250 - 1000) / 1000 = 0.25.
  s->_endTimeInTicks = 1250;
  EXPECT_DOUBLE_EQ(s->get_duration(), 0.25);
  EXPECT_EQ(s->toString().text(), "(ID: 3 | start: (x: 0 | y: 0) | end: (x: 3 | y: 4) | distance: 5 | degrees: 53.13 | duration: 0.25)");
  // A second reference taken before destroy, which clears the swipe's own fields; without it the
  // pooled flag could not be read afterwards.
  VxPoint start = s->startPosition;
  s->destroy();
  EXPECT_FALSE(s->startPosition);
  EXPECT_FALSE(s->endPosition);
  EXPECT_TRUE(start->_inPool);
  EXPECT_EQ(s->ID, 3);
}

namespace {

// The engine's mouse, fed by real stage events, with VxG.swipes emptied afterwards.
class Mouse : public testing::Test {
 protected:
  // Reset drops button state left by earlier tests, and the update lets the mouse take in the
  // current stage position before a test begins.
  void SetUp() override {
    vxtest::game();
    m = VxG::mouse;
    ASSERT_TRUE(m);
    m->reset();
    m->update();
  }
  // Puts back the settings the tests change. The mouse is enabled again because a disabled one
  // ignores stage events, and load without arguments brings back the default cursor image.
  void TearDown() override {
    m->enabled = true;
    m->set_useSystemCursor(false);
    m->set_visible(true);
    m->load();
    m->reset();
    vxtest::clearSwipes();
  }
  // Dispatches straight to the stage, past SDL. The mouse's listeners run before this returns, but
  // edges such as just pressed show after the next update.
  static void stageEvent(const char* type, int32_t delta = 0) {
    VxG::get_stage()->dispatchEvent(rt::make<prism::MouseEvent>(type, true, false, 0, 0, false, false, false, false, delta));
  }
  // Goes through the SDL queue, so the position reaches the mouse by the platform's own route. The
  // poll handles the queued motion at once; the mouse itself picks up the new place in its next
  // update.
  static void moveTo(int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    vxtest::app().poll();
  }
  rt::Ref<VxMouse> m;
};

}  // namespace

TEST_F(Mouse, WheelIsSeenForOneStep) {
  stageEvent("mouseWheel", 3);
  m->update();
  EXPECT_EQ(m->wheel, 3);
  m->update();
  EXPECT_EQ(m->wheel, 0);
  // Two wheel events within one step do not add up: the later one replaces the earlier, so the
  // step sees -1 and not 2.
  stageEvent("mouseWheel", 3);
  stageEvent("mouseWheel", -1);
  m->update();
  EXPECT_EQ(m->wheel, -1);
  // While disabled, the mouse drops the event: the old value stays and no new wheel use is
  // flagged.
  m->enabled = false;
  stageEvent("mouseWheel", 5);
  EXPECT_EQ(m->wheel, -1);
  EXPECT_FALSE(m->_wheelUsed);
}

TEST_F(Mouse, ButtonPressPositionTimeAndSwipe) {
  moveTo(40, 30);
  // Ticks are set by hand so that press and release times are exact; nothing here advances the
  // game clock.
  VxG::game->ticks = 500;
  stageEvent("mouseDown");
  m->update();
  EXPECT_TRUE(m->get_justPressed());
  EXPECT_EQ(m->_leftButton->justPressedPosition->x, m->screenX);
  EXPECT_EQ(m->_leftButton->justPressedPosition->y, m->screenY);
  EXPECT_EQ(m->get_justPressedTimeInTicks(), 500);
  // Remembered because the pointer moves on while the button is held, and both the press position
  // and the swipe's start must stay at this x.
  const int32_t pressX = m->screenX;
  moveTo(400, 300);
  VxG::game->ticks = 800;
  m->update();
  EXPECT_TRUE(m->get_pressed());
  EXPECT_FALSE(m->get_justPressed());
  EXPECT_EQ(m->_leftButton->justPressedPosition->x, pressX);
  EXPECT_EQ(m->get_justPressedTimeInTicks(), 500);
  stageEvent("mouseDown");  // a second down while held moves nothing
  stageEvent("mouseUp");
  m->update();
  EXPECT_TRUE(m->get_justReleased());
  ASSERT_EQ(VxG::swipes->length(), 1);
  // A release adds one swipe running from the press to the release, here from tick 500 to tick
  // 800. The left button is known by ID -1.
  auto swipe = VxG::swipes->get(0).as<VxSwipe>();
  EXPECT_EQ(swipe->ID, -1);
  EXPECT_EQ(swipe->startPosition->x, pressX);
  EXPECT_EQ(swipe->_startTimeInTicks, 500);
  EXPECT_EQ(swipe->_endTimeInTicks, 800);
  EXPECT_GT(swipe->endPosition->x, swipe->startPosition->x);
  m->update();
  EXPECT_TRUE(m->get_released());
  // The release is counted once: a further update turns just released into released and adds no
  // second swipe.
  EXPECT_EQ(VxG::swipes->length(), 1);
}

TEST_F(Mouse, OtherButtonsAndDisabledMouse) {
  stageEvent("rightMouseDown");
  stageEvent("middleMouseDown");
  stageEvent("middleMouseUp");  // down and up between steps: no just-pressed step
  m->update();
  EXPECT_TRUE(m->get_justPressedRight());
  EXPECT_TRUE(m->get_justReleasedMiddle());
  ASSERT_EQ(VxG::swipes->length(), 1);
  auto swipe = VxG::swipes->get(0).as<VxSwipe>();
  EXPECT_EQ(swipe->ID, -2);
  // The middle button was never seen just pressed, so no press time was taken for this click. The
  // swipe starts from whatever time the button already held.
  EXPECT_EQ(swipe->_startTimeInTicks, m->get_justPressedTimeInTicksMiddle());
  // A disabled mouse keeps its button states as they are: the right button misses its release and
  // stays held, and the left misses its press and stays up.
  m->enabled = false;
  stageEvent("rightMouseUp");
  stageEvent("mouseDown");
  m->update();
  EXPECT_TRUE(m->get_pressedRight());
  EXPECT_TRUE(m->get_released());
  // Button IDs run -1 left, -2 middle, -3 right. Anything else, 0 included, finds no button.
  EXPECT_EQ(VxMouseButton::getByID(-3), m->_rightButton);
  EXPECT_EQ(VxMouseButton::getByID(-1), m->_leftButton);
  EXPECT_EQ(VxMouseButton::getByID(-4), nullptr);
  EXPECT_EQ(VxMouseButton::getByID(0), nullptr);
}

TEST_F(Mouse, LeavingReleasesRightAndMiddleOnly) {
  stageEvent("mouseDown");
  stageEvent("rightMouseDown");
  stageEvent("middleMouseDown");
  m->update();
  // Leaving the stage counts as a release for two of the buttons, each with its own swipe. The
  // left button stays held, so a drag can go on outside.
  stageEvent("mouseLeave");
  m->update();
  EXPECT_TRUE(m->get_justReleasedRight());
  EXPECT_TRUE(m->get_justReleasedMiddle());
  EXPECT_TRUE(m->get_pressed());
  EXPECT_EQ(VxG::swipes->length(), 2);
  EXPECT_EQ(VxG::swipes->get(0).as<VxSwipe>()->ID, -2);  // the middle button updates first
}

TEST_F(Mouse, MovementAndCameraScroll) {
  rt::Ref<VxCamera> cam = VxG::camera;
  const double scroll = cam->scroll->x;
  moveTo(100, 100);
  m->update();
  // The first update takes in the move and the second sees the same position again, which leaves
  // the mouse at rest before the camera scrolls.
  m->update();
  EXPECT_FALSE(m->get_justMoved());
  cam->scroll->x = scroll + 1;  // the world moves under a still pointer
  m->update();
  // Movement is judged in world coordinates, so scrolling by 1 counts as a move of 1 although the
  // screen delta is 0.
  EXPECT_TRUE(m->get_justMoved());
  EXPECT_EQ(m->get_deltaX(), 1);
  EXPECT_EQ(m->get_deltaScreenX(), 0);
  cam->scroll->x = scroll;
  m->update();
  m->_globalScreenX += 30;  // as a 30 pixel move would feed it
  const int32_t before = m->x;
  // Recomputes the positions without a full update, which would read the raw position from the
  // stage again and lose the 30 added by hand.
  m->updatePositions();
  EXPECT_EQ(m->x - before, 30);
  EXPECT_EQ(math::VxMath::mouse().x, m->x);
}

// Each step feeds the raw position in game pixels (window pixels over the scale, whole)
// and places a shown cursor at the pointer in window pixels.
TEST_F(Mouse, TheStepFeedsGamePixelsAndPlacesAShownCursorInWindowPixels) {
  const double scaleX = VxG::scaleMode->scale->x, scaleY = VxG::scaleMode->scale->y;
  VxG::scaleMode->scale->x = 2;
  VxG::scaleMode->scale->y = 3;
  moveTo(301, 301);
  m->update();
  EXPECT_EQ(m->_globalScreenX, 150);
  EXPECT_EQ(m->_globalScreenY, 100);
  EXPECT_EQ(m->cursorContainer->x, 301);
  EXPECT_EQ(m->cursorContainer->y, 301);
  m->set_visible(false);
  moveTo(41, 61);
  // The raw position is fed for a hidden cursor too: 41 / 2 and 61 / 3 both truncate to 20.
  m->update();
  EXPECT_EQ(m->_globalScreenX, 20);
  EXPECT_EQ(m->_globalScreenY, 20);
  EXPECT_EQ(m->cursorContainer->x, 301);  // a hidden cursor stays where it was
  // This fixture does not save the scale, so the test restores it. The checks above are all
  // EXPECTs, which do not leave the test, so these lines run even after a failed check.
  VxG::scaleMode->scale->x = scaleX;
  VxG::scaleMode->scale->y = scaleY;
}

TEST_F(Mouse, CursorImageAndSystemCursor) {
  ASSERT_TRUE(m->cursor);  // loaded when the game started
  ASSERT_TRUE(m->cursor->bitmapData);
  EXPECT_EQ(m->cursor->bitmapData->get_width(), 24);
  EXPECT_EQ(m->cursor->bitmapData->get_height(), 32);
  EXPECT_TRUE(m->cursorContainer->visible);
  EXPECT_FALSE(prism::Mouse::visible());
  // The cursor under the pointer never takes the pointer's events.
  EXPECT_FALSE(m->cursorContainer->mouseEnabled);
  EXPECT_FALSE(m->cursorContainer->mouseChildren);
  // A point just inside the drawn cursor is hit tested, and what lies beneath must be found in
  // place of the container or its bitmap.
  const rt::Ref<prism::DisplayObject> target =
      prism::hitTarget(*VxG::get_stage(), m->cursorContainer->x + 2, m->cursorContainer->y + 4);
  EXPECT_NE(target.get(), m->cursorContainer.get());
  EXPECT_NE(target.get(), m->cursor.get());
  // The drawn cursor and the platform's are never shown together: choosing the system cursor hides
  // the container, and visible then governs the platform cursor alone.
  m->set_useSystemCursor(true);
  EXPECT_FALSE(m->cursorContainer->visible);
  EXPECT_TRUE(prism::Mouse::visible());
  m->set_visible(false);
  EXPECT_FALSE(prism::Mouse::visible());
  EXPECT_FALSE(m->cursorContainer->visible);
  m->set_visible(true);
  EXPECT_TRUE(prism::Mouse::visible());
  EXPECT_FALSE(m->cursorContainer->visible);
  m->set_visible(false);
  // Going back to the drawn cursor while hidden must show neither of the two.
  m->set_useSystemCursor(false);
  EXPECT_FALSE(prism::Mouse::visible());
  EXPECT_FALSE(m->cursorContainer->visible);
}

TEST_F(Mouse, LoadingAndUnloadingImages) {
  // A null graphic picks the default image; the remaining arguments are its scale and its x and y
  // offsets inside the container.
  m->load(rt::Value(), 2, -4, -4);
  EXPECT_EQ(m->cursor->scaleX, 2);
  EXPECT_EQ(m->cursor->x, -4);
  EXPECT_EQ(m->cursor->y, -4);
  EXPECT_EQ(m->cursorContainer->numChildren(), 1);  // the old image left the container
  m->load(rt::Value(rt::String("no/such/image.png")));
  // A missing asset still leaves a cursor bitmap in the container, but one without pixels, so
  // cursor is not null here while its bitmapData is.
  EXPECT_FALSE(m->cursor->bitmapData);
  EXPECT_EQ(m->cursorContainer->getChildIndex(m->cursor), 0);
  m->load(rt::Value(rt::make<prism::Bitmap>()));  // an instance is not a graphic: the default image
  ASSERT_TRUE(m->cursor->bitmapData);
  EXPECT_EQ(m->cursor->bitmapData->get_width(), 24);
  auto own = rt::make<prism::BitmapData>(5, 6);
  m->load(rt::Value(own));
  EXPECT_EQ(m->cursor->bitmapData, own);
  // What unload does depends on visibility: a shown cursor falls back to the default image, while
  // a hidden one is removed altogether.
  m->unload();  // visible container: the default image again
  EXPECT_EQ(m->cursor->bitmapData->get_width(), 24);
  m->set_visible(false);
  m->unload();
  EXPECT_FALSE(m->cursor);
  EXPECT_EQ(m->cursorContainer->numChildren(), 0);
  // Showing the cursor when none is loaded loads one first, so a hidden unload can be undone by
  // this call alone.
  m->showCursor();
  ASSERT_TRUE(m->cursor);
  EXPECT_TRUE(m->cursorContainer->visible);
}

TEST_F(Mouse, AnAssetIdLoadsItsImageOrLogsThatItIsMissing) {
  const char* id = "vexel/images/transitions/diagonal_gradient.png";
  vxtest::EngineImages images{id};
  vxtest::LogCapture log;
  m->load(rt::Value(rt::String(id)));
  ASSERT_TRUE(m->cursor->bitmapData);
  // Comparing the references, not the pixels, shows that the cursor uses the very object the asset
  // cache hands out.
  EXPECT_EQ(m->cursor->bitmapData, prism::Assets::getBitmapData(id));  // through the asset cache
  EXPECT_TRUE(log.texts.empty());
  m->load(rt::Value(rt::String("no/such/image.png")));
  EXPECT_FALSE(m->cursor->bitmapData);
  EXPECT_EQ(log.texts,
            std::vector<std::string>{"[ERROR] Could not find a BitmapData asset with ID 'no/such/image.png'."});
}

TEST_F(Mouse, FocusKeepsAHiddenCursorHidden) {
  stageEvent("mouseDown");
  m->set_visible(false);
  m->onFocusLost();
  // Without focus the platform's cursor is shown even though the game's is hidden; getting focus
  // back returns to the hidden state.
  EXPECT_TRUE(prism::Mouse::visible());
  m->onFocus();
  EXPECT_FALSE(m->visible);
  EXPECT_FALSE(m->cursorContainer->visible);
  // The press from the start of the test does not survive the focus change, so the button cannot
  // stay stuck down if its release went elsewhere.
  EXPECT_EQ(m->_leftButton->current, 0);
  m->set_visible(true);
  m->onFocusLost();
  EXPECT_FALSE(m->cursorContainer->visible);
  // The visibility at the moment focus was lost is stored here and decides what onFocus brings
  // back.
  EXPECT_TRUE(m->_visibleWhenFocusLost);
  m->onFocus();
  EXPECT_TRUE(m->visible);
  EXPECT_TRUE(m->cursorContainer->visible);
  EXPECT_FALSE(prism::Mouse::visible());
}

TEST_F(Mouse, DestroyedMouseLetsGoOfTheStage) {
  auto container = rt::make<prism::Sprite>();
  auto other = rt::make<VxMouse>(container);
  other->load();
  ASSERT_EQ(container->numChildren(), 1);
  // Held separately because destroy clears the mouse's own reference, and the button is examined
  // afterwards to see whether events still reach it.
  auto right = other->_rightButton;
  other->destroy();
  EXPECT_EQ(container->numChildren(), 0);  // a replaced mouse takes its image along
  EXPECT_FALSE(other->_leftButton);
  EXPECT_FALSE(right->justPressedPosition);
  stageEvent("rightMouseDown");
  EXPECT_EQ(right->current, 0);  // its listeners are gone
  // The engine's own mouse did get the event, which proves that it was sent and that only the
  // destroyed mouse stopped listening.
  EXPECT_EQ(m->_rightButton->current, 2);
  prism::Mouse::hide();  // as the engine's mouse keeps it
}

TEST_F(PointerTest, OverlapsObjectsAndEveryExistingGroupMember) {
  auto c = rt::make<VxCamera>(0, 0, 640, 360, 1);
  VxG::camera = c;
  auto p = rt::make<VxPointer>();
  p->_globalScreenX = 15;
  p->_globalScreenY = 15;
  auto hit = rt::make<VxObject>(10, 10, 10, 10);
  auto miss = rt::make<VxObject>(100, 100, 10, 10);
  EXPECT_TRUE(p->overlaps(hit));
  EXPECT_FALSE(p->overlaps(miss));
  // The world position becomes 15 + 10 = 25, outside the object's span of 10 to 20.
  c->scroll->x = 10;  // the world moves right under the pointer
  EXPECT_FALSE(p->overlaps(hit));
  c->scroll->x = 0;
  auto empty = rt::make<group::VxTypedGroup>();
  EXPECT_FALSE(p->overlaps(empty));
  auto inner = rt::make<group::VxTypedGroup>();
  inner->add(hit);
  auto outer = rt::make<group::VxTypedGroup>();
  outer->add(miss);
  outer->add(inner);
  EXPECT_TRUE(p->overlaps(outer));  // nested groups are walked
  // A member that does not exist is skipped, which leaves the group with the distant object alone.
  hit->exists = false;
  EXPECT_FALSE(p->overlaps(outer));
  EXPECT_THROW(p->overlaps(nullptr), rt::Thrown);
}

TEST_F(Mouse, ByName) {
  rt::Value v(m);
  auto names = VxMouse::staticClass().fieldNames();
  // Guards the fixed indexes below, the highest of which is 42. The class's own fields come first
  // and the inherited ones follow.
  ASSERT_GE(names.size(), 48u);
  EXPECT_EQ(names[0].text(), "enabled");
  EXPECT_EQ(names[6].text(), "justMoved");
  EXPECT_EQ(names[25].text(), "justPressedTimeInTicksMiddle");
  EXPECT_EQ(names[29].text(), "_cursor");
  EXPECT_EQ(names[41].text(), "_stage");
  EXPECT_EQ(names[42].text(), "x");  // then the pointer's
  EXPECT_EQ(rt::Reflect::getProperty(v, "_cursor"), rt::Value(m->cursor));
  rt::Reflect::setProperty(v, "visible", rt::Value(false));  // through the setter
  EXPECT_FALSE(m->cursorContainer->visible);
  stageEvent("mouseDown");
  m->update();
  EXPECT_EQ(rt::Reflect::getProperty(v, "justPressed"), rt::Value(true));
  // justPressed is computed by a getter: getProperty runs it, while plain field access finds
  // nothing stored and gives null.
  EXPECT_TRUE(rt::Reflect::field(v, "justPressed").isNull());
  auto getByID = rt::Reflect::getStatic(VxMouseButton::staticClass(), "getByID");
  ASSERT_TRUE(getByID);
  EXPECT_EQ(rt::callWith(*getByID, rt::Value(-2)), rt::Value(m->_middleButton));
  auto swipeNames = VxSwipe::staticClass().fieldNames();
  std::vector<std::string> got;
  for (auto& n : swipeNames) got.push_back(n.text());
  EXPECT_EQ(got, (std::vector<std::string>{"ID", "startPosition", "endPosition", "distance", "angle", "degrees",
                                           "radians", "duration", "_startTimeInTicks", "_endTimeInTicks"}));
}
