// Pointer events at display objects, the sizes and opacity they are placed by, and the
// frame event every listening object gets.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Function.h"
#include "support/Headless.h"
#include "support/SdlEvents.h"

namespace {

using prism::Bitmap;
using prism::BitmapData;
using prism::DisplayObject;
using prism::Event;
using prism::EventPhase;
using prism::MouseEvent;
using prism::Sprite;
using Names = std::vector<std::string>;

// A sprite showing a w x h bitmap at (x, y).
rt::Ref<Sprite> boxSprite(double x, double y, int32_t w, int32_t h) {
  auto s = rt::make<Sprite>();
  s->x = x;
  s->y = y;
  s->addChild(rt::make<Bitmap>(rt::make<BitmapData>(w, h, true, -1)));
  return s;
}

class PointerTargets : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::app();
    root = rt::make<Sprite>();
    vxtest::stage().addChild(root);
  }
  void TearDown() override {
    for (auto& [type, fn, capture] : onStage_) vxtest::stage().removeEventListener(type, fn, capture);
    auto& s = vxtest::stage();
    while (s.numChildren() > 0) s.removeChildAt(0);
    move(5000, 5000);  // off every object: no object stays the one the pointer is over
  }

  static void move(int32_t x, int32_t y) { vxtest::mouseMotion(x, y); }
  static void button(bool down, int32_t x, int32_t y) { vxtest::mouseButton(down, x, y); }

  // Records "<name> <type> <phase>" for each call on the object.
  void listen(const rt::Ref<prism::EventDispatcher>& o, const std::string& name, const char* type,
              bool capture = false) {
    rt::Value fn = rt::closure([this, name, type](rt::Args args) {
      auto e = args[0].as<Event>();
      const char* phase = e->eventPhase() == EventPhase::Capturing ? "capture"
                          : e->eventPhase() == EventPhase::AtTarget ? "target"
                                                                      : "bubble";
      log.push_back(name + " " + type + " " + phase);
      events.push_back(args[0]);
      return rt::Value();
    });
    o->addEventListener(type, fn, capture);
    if (o.get() == &vxtest::stage()) onStage_.push_back({type, fn, capture});
  }
  rt::Ref<DisplayObject> targetAt(double x, double y) { return prism::hitTarget(vxtest::stage(), x, y); }

  rt::Ref<Sprite> root;
  Names log;
  std::vector<rt::Value> events;

 private:
  struct OnStage {
    std::string type;
    rt::Value fn;
    bool capture;
  };
  std::vector<OnStage> onStage_;
};

TEST_F(PointerTargets, TheTargetIsTheTopmostShownThingsNearestEnabledSpriteOrTextField) {
  auto low = boxSprite(100, 100, 50, 50), high = boxSprite(120, 120, 50, 50);
  root->addChild(low);
  root->addChild(high);
  auto field = rt::make<prism::TextField>();
  field->x = 400;
  field->y = 100;
  field->width = 60;
  field->height = 20;
  root->addChild(field);
  auto drawn = rt::make<Sprite>();
  drawn->graphics()->beginFill(0xFF0000);
  drawn->graphics()->drawRect(600, 100, 40, 40);
  root->addChild(drawn);

  EXPECT_EQ(targetAt(110, 110).get(), low.get());
  EXPECT_EQ(targetAt(130, 130).get(), high.get());  // the later child lies on top
  EXPECT_EQ(targetAt(160, 160).get(), high.get());
  EXPECT_EQ(targetAt(149.9, 105).get(), low.get());
  EXPECT_EQ(targetAt(150, 105).get(), &vxtest::stage());  // a box's right edge is outside it
  EXPECT_EQ(targetAt(410, 110).get(), field.get());
  EXPECT_EQ(targetAt(620, 120).get(), drawn.get());  // a drawing by its bounds
  EXPECT_EQ(targetAt(300, 300).get(), &vxtest::stage());

  high->visible = false;  // hidden: the pointer goes through it
  EXPECT_EQ(targetAt(130, 130).get(), low.get());
  high->visible = true;
  high->mouseEnabled = false;  // still on top, but the target is the next sprite up
  EXPECT_EQ(targetAt(130, 130).get(), root.get());
  root->mouseEnabled = false;
  EXPECT_EQ(targetAt(130, 130).get(), &vxtest::stage());
  root->mouseEnabled = true;

  // A container whose children are kept from the pointer is the target for them; with
  // its own mouseEnabled off as well, the pointer goes through to what lies below.
  high->mouseEnabled = true;
  auto cover = boxSprite(0, 0, 50, 50);
  high->addChild(cover);
  EXPECT_EQ(targetAt(130, 130).get(), cover.get());
  high->mouseChildren = false;
  EXPECT_EQ(targetAt(130, 130).get(), high.get());
  high->mouseEnabled = false;
  EXPECT_EQ(targetAt(130, 130).get(), low.get());
  EXPECT_EQ(targetAt(160, 160).get(), &vxtest::stage());  // nothing below it there
}

TEST_F(PointerTargets, PlacementsAndClipRectanglesAreUndoneOnTheWayDown) {
  auto parent = rt::make<Sprite>();
  parent->x = 200;
  parent->y = 200;
  parent->scaleX = 2;
  parent->rotation = 90;
  root->addChild(parent);
  auto child = boxSprite(0, 0, 10, 10);
  parent->addChild(child);
  // Local (5, 5) → scaled (10, 5) → turned a quarter: (-5, 10) → (195, 210).
  EXPECT_EQ(targetAt(195, 210).get(), child.get());
  EXPECT_EQ(targetAt(205, 210).get(), &vxtest::stage());

  auto clipped = boxSprite(500, 500, 100, 100);
  clipped->set_scrollRect(rt::make<prism::Rectangle>(20, 20, 30, 30));
  root->addChild(clipped);
  // The clip's corner (20, 20) shows at the sprite's origin.
  EXPECT_EQ(targetAt(510, 510).get(), clipped.get());
  EXPECT_EQ(targetAt(540, 540).get(), &vxtest::stage());
}

TEST_F(PointerTargets, ButtonEventsGoDownAndBackUpSoTheStageSeesEachWithItsTarget) {
  auto box = boxSprite(100, 100, 50, 50);
  root->addChild(box);
  auto& stage = vxtest::stage();
  rt::Ref<prism::EventDispatcher> stageRef(&stage);
  for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP}) {
    listen(stageRef, "stage", type, true);
    listen(stageRef, "stage", type);
    listen(root, "root", type);
    listen(box, "box", type);
  }
  button(true, 110, 120);
  button(false, 300, 300);
  EXPECT_EQ(log, (Names{"stage mouseDown capture", "box mouseDown target", "root mouseDown bubble",
                        "stage mouseDown bubble", "stage mouseUp target"}));
  auto down = events[0].as<MouseEvent>();
  EXPECT_EQ(down->target().get(), box.get());
  EXPECT_DOUBLE_EQ(down->stageX, 110);
  EXPECT_DOUBLE_EQ(down->localX, 10);
  EXPECT_DOUBLE_EQ(down->localY, 20);
  EXPECT_EQ(events.back().as<MouseEvent>()->target().get(), &stage);
}

TEST_F(PointerTargets, OverAndOutFollowTheObjectUnderThePointerAndBubble) {
  auto a = boxSprite(100, 100, 50, 50), b = boxSprite(200, 100, 50, 50);
  root->addChild(a);
  root->addChild(b);
  for (const char* type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT}) {
    listen(a, "a", type);
    listen(b, "b", type);
    listen(root, "root", type);
  }
  move(110, 110);
  move(120, 120);  // the same object: nothing
  move(210, 110);
  move(400, 400);
  EXPECT_EQ(log, (Names{"a mouseOver target", "root mouseOver bubble", "a mouseOut target", "root mouseOut bubble",
                        "b mouseOver target", "root mouseOver bubble", "b mouseOut target",
                        "root mouseOut bubble"}));
  EXPECT_DOUBLE_EQ(events[0].as<MouseEvent>()->stageX, 110);

  log.clear();
  move(110, 110);
  button(true, 210, 110);  // a press elsewhere moves the pointer there first
  EXPECT_EQ(log, (Names{"a mouseOver target", "root mouseOver bubble", "a mouseOut target", "root mouseOut bubble",
                        "b mouseOver target", "root mouseOver bubble"}));
  button(false, 210, 110);
}

TEST_F(PointerTargets, ASpritesSizeIsItsChildrensBoxInItsParentsPixels) {
  auto s = rt::make<Sprite>();
  EXPECT_EQ(s->width(), 0);
  s->addChild(rt::make<Bitmap>(rt::make<BitmapData>(0, 0)));  // nothing shown: no size
  EXPECT_EQ(s->width(), 0);
  auto a = rt::make<Bitmap>(rt::make<BitmapData>(10, 20));
  a->x = 5;
  s->addChild(a);
  auto b = rt::make<Bitmap>(rt::make<BitmapData>(1, 2));
  b->x = 2;
  b->y = 30;
  b->scaleX = 4;  // 2 .. 6 across
  b->visible = false;  // hidden children count
  s->addChild(b);
  EXPECT_DOUBLE_EQ(s->width(), 13);   // 2 .. 15
  EXPECT_DOUBLE_EQ(s->height(), 32);  // 0 .. 32
  s->scaleX = 2;
  s->rotation = 90;  // the box turned: 13 x 32 scaled to 26 x 32, then on its side
  EXPECT_NEAR(s->width(), 32, 1e-9);
  EXPECT_NEAR(s->height(), 26, 1e-9);
  s->graphics()->drawRect(-10, 0, 5, 5);  // the drawing counts too
  s->rotation = 0;
  s->scaleX = 1;
  EXPECT_DOUBLE_EQ(s->width(), 25);
}

TEST_F(PointerTargets, AlphaStaysWithinZeroAndOneOnEveryWrite) {
  struct Case { double written; double kept; };
  const Case cases[] = {{0.5, 0.5}, {1.2, 1}, {-0.1, 0}, {NAN, 0}, {INFINITY, 1}};
  Sprite s;
  for (const Case& c : cases) {
    s.alpha = c.written;
    EXPECT_EQ(double(s.alpha), c.kept) << c.written;
  }
  s.alpha = 0.9;
  s.alpha += 0.2;
  EXPECT_EQ(double(s.alpha), 1);
  s.alpha -= 1.5;
  EXPECT_EQ(double(s.alpha), 0);
}

TEST_F(PointerTargets, EveryListeningObjectGetsTheFrameEventOnTheListOrNot) {
  auto offList = rt::make<Sprite>(), onList = rt::make<Sprite>(), gone = rt::make<Sprite>();
  auto newcomer = rt::make<Sprite>();
  root->addChild(onList);
  int offCalls = 0, onCalls = 0, lateCalls = 0;
  rt::Ref<prism::EventDispatcher> target;
  rt::Value late = rt::closure([&](rt::Args) { ++lateCalls; return rt::Value(); });
  rt::Value off = rt::closure([&](rt::Args args) {
    ++offCalls;
    target = args[0].as<Event>()->target();
    // Starts listening meanwhile: its first call is the next frame's.
    newcomer->addEventListener(Event::ENTER_FRAME, late);
    return rt::Value();
  });
  offList->addEventListener(Event::ENTER_FRAME, off);
  rt::Value on = rt::closure([&](rt::Args) { ++onCalls; return rt::Value(); });
  onList->addEventListener(Event::ENTER_FRAME, on);
  gone->addEventListener(Event::ENTER_FRAME, rt::closure([](rt::Args) { return rt::Value(); }));
  gone = nullptr;  // freed while listening: nothing keeps it

  vxtest::stage().frame();
  EXPECT_EQ(offCalls, 1);
  EXPECT_EQ(onCalls, 1);
  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(target.get(), offList.get());
  offList->removeEventListener(Event::ENTER_FRAME, off);
  vxtest::stage().frame();
  EXPECT_EQ(offCalls, 1);
  EXPECT_EQ(onCalls, 2);
  EXPECT_EQ(lateCalls, 1);
  offList->addEventListener(Event::ENTER_FRAME, off);  // listening again: listed again
  vxtest::stage().frame();
  EXPECT_EQ(offCalls, 2);
  // The fixture's root keeps this one after the test: it must not call back into it.
  onList->removeEventListener(Event::ENTER_FRAME, on);
}

TEST_F(PointerTargets, QuadsHeldBackAsRunsAreMeasuredWithoutBeingWrittenOut) {
  std::vector<prism::ValueRun<4>> rects{{{0, 0, 8.3, 4}, 2}, {{1, 1, 2, 2}, 1}};
  std::vector<prism::ValueRun<6>> matrices{{{1, 0, 0, 1, 10, 20}, 1}, {{2, 0, 0, 2, -5, 0}, 2}};
  prism::Graphics runs;
  runs.drawQuads(rects, matrices);
  const prism::GraphicsBounds measured = runs.bounds();
  EXPECT_TRUE(runs.commandsAsGiven()[0].heldBack());
  prism::Graphics lists;  // the same quads as the lists they would be written out to
  lists.drawQuads(rects, matrices);
  (void)lists.commands();
  const prism::GraphicsBounds written = lists.bounds();
  EXPECT_EQ(measured.x, written.x);
  EXPECT_EQ(measured.y, written.y);
  EXPECT_EQ(measured.width, written.width);
  EXPECT_EQ(measured.height, written.height);
  EXPECT_DOUBLE_EQ(measured.x, -5);
  EXPECT_NEAR(measured.x + measured.width, 18.3, 1e-5);  // 10 + 8.3 as a float
  EXPECT_DOUBLE_EQ(measured.y + measured.height, 24);
  // Kept until the next command or clear.
  runs.drawRect(100, 100, 1, 1);
  EXPECT_DOUBLE_EQ(runs.bounds().x + runs.bounds().width, 101);
  runs.clear();
  runs.drawRect(0, 0, 1, 1);
  runs.drawRect(0, 0, 2, 2);  // as many commands as were measured before the clear
  EXPECT_DOUBLE_EQ(runs.bounds().width, 2);
}

}  // namespace
