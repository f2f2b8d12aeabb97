#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimatedSprite.h"
#include "GraphicsFixture.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "support/ThrownText.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxCatchUp.h"

namespace {

using vexel::VxG;
using vexel::animation::VxAnimation;
using vexel::animation::VxAnimationController;
using vexel::animation::VxPrerotatedAnimation;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxAtlasFrames;
using vexel::graphics::frames::VxFrame;
using vexel::math::VxPoint;
using vexel::math::VxRect;
using Ints = std::vector<int32_t>;

// Each call makes a new runtime array. Tests that check whether a list is shared or copied keep
// the returned reference and compare it.
rt::Ref<rt::Array<int32_t>> ints(Ints v) { return rt::make<rt::Array<int32_t>>(std::move(v)); }

// The two record lists start empty for each test, fill only after listen() is called on a
// controller, and keep growing until a test clears them.
class AnimationTest : public vxtest::GraphicsTest {
 protected:
  // A sprite over an atlas of the given frame names, 4 x 4 each, in that order.
  rt::Ref<vxtest::AnimatedSprite> spriteWith(const std::vector<const char*>& names) {
    // Frames lie side by side in one row, 4 pixels each, so the 256-pixel width has room for 64 of
    // them.
    auto g = VxGraphic::fromRectangle(256, 256, -1, true);
    auto atlas = rt::make<VxAtlasFrames>(g);
    int32_t i = 0;
    for (const char* n : names) {
      // A name's place in the given list becomes its frame index, which is what the expected
      // numbers in the tests refer to.
      atlas->addAtlasFrame(VxRect::get(4 * i, 0, 4, 4), VxPoint::get(4, 4), VxPoint::get(0, 0), n);
      ++i;
    }
    return vxtest::AnimatedSprite::make(atlas);
  }
  rt::Ref<vxtest::AnimatedSprite> spriteOf(int32_t count) {
    static const char* names[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    // The count must lie between 0 and 8, since the range is cut straight from the eight names
    // above.
    return spriteWith(std::vector<const char*>(names, names + count));
  }
  // Records every frame and finish callback of the controller.
  void listen(VxAnimationController& c) {
    // The third argument is the sprite's frame index, not the position in the list. Both closures
    // hold the fixture itself, so they must not be called after the test ends.
    c.callback = rt::closure([this](rt::Args a) {
      frameCalls.push_back(a[2].toInt());
      return rt::Value();
    });
    c.finishCallback = rt::closure([this](rt::Args a) {
      finishCalls.push_back(a[0].toText().text());
      return rt::Value();
    });
  }
  std::vector<int32_t> frameCalls;
  std::vector<std::string> finishCalls;
};

TEST_F(AnimationTest, APrefixAnimationFromAnAtlasPlaysOnceInNumberOrder) {
  auto g = VxGraphic::fromRectangle(64, 64, -1, false, "chars");
  auto atlas = VxAtlasFrames::fromSparrow(rt::Value(g), rt::Value(R"(<TextureAtlas imagePath="chars.png">
      <SubTexture name="idle0010" x="0" y="0" width="8" height="8"/>
      <SubTexture name="idle0002" x="8" y="0" width="8" height="8"/>
      <SubTexture name="idle0001" x="16" y="0" width="8" height="8"/>
    </TextureAtlas>)"));
  ASSERT_EQ(atlas->get_numFrames(), 3);
  EXPECT_EQ(atlas->getIndexByName("idle0001"), 2);
  auto sprite = vxtest::AnimatedSprite::make(atlas);
  auto& c = *sprite->animation;
  listen(c);
  c.addByPrefix("idle", "idle", 30, false);
  // The atlas lists the frames as 10, 2, 1, so their indices are 0, 1, 2; ordered by number they
  // become 2, 1, 0.
  EXPECT_EQ(c.getByName("idle")->frames->items(), (Ints{2, 1, 0}));

  c.play("idle");
  EXPECT_EQ(frameCalls, (Ints{2}));
  c.update(1.0 / 30);  // exactly one frame's time: not yet
  EXPECT_EQ(frameCalls, (Ints{2}));
  // The timer now stands at about 0.0343 s, past the 0.0333 s of one frame, so position 1 is shown
  // and 0.001 s carries over. That remainder lets each of the next two updates pass a whole frame
  // as well.
  c.update(0.001);
  c.update(1.0 / 30);
  c.update(1.0 / 30);
  // The second 0 comes from the last update: running past the end shows the last position again as
  // the animation finishes.
  EXPECT_EQ(frameCalls, (Ints{2, 1, 0, 0}));
  EXPECT_EQ(finishCalls, (std::vector<std::string>{"idle"}));
  EXPECT_EQ(sprite->frame, atlas->getByName("idle0010"));
  // Once finished, more time neither shows a frame nor reports a second finish.
  c.update(1);
  EXPECT_EQ(frameCalls.size(), 4u);
  EXPECT_TRUE(c.get_finished());
}

// A controller finds its sprite through the class's own place for the sprite interface,
// learnt from the last object of that class: each controller still reaches its own
// sprite, and an owner that is no sprite stays none, in any order of classes.
TEST_F(AnimationTest, EachControllerReachesItsOwnSpriteWhicheverClassCameBefore) {
  std::vector<rt::Ref<rt::Object>> owners;  // the controllers' links to them are weak
  // An array is a runtime object that does not implement the sprite interface, so its controller
  // has to report no frames, both before and after real sprites have been seen.
  auto notSprite = [&owners] {
    owners.push_back(rt::make<rt::Array<int32_t>>());
    return rt::make<VxAnimationController>(owners.back());
  };
  auto first = notSprite();
  EXPECT_EQ(first->get_numFrames(), 0);
  auto a = spriteOf(3), b = spriteOf(5);
  EXPECT_EQ(a->animation->get_numFrames(), 3);
  EXPECT_EQ(b->animation->get_numFrames(), 5);
  EXPECT_EQ(notSprite()->get_numFrames(), 0);
  EXPECT_EQ(first->get_numFrames(), 0);

  // The counter would catch a frame sent to the wrong sprite even if that sprite ended up on the
  // same frame.
  const int shownA = a->shown;
  b->animation->set_frameIndex(4);
  EXPECT_EQ(b->frame, b->frames->getByIndex(4));
  EXPECT_EQ(a->shown, shownA);
  a->animation->set_frameIndex(2);
  EXPECT_EQ(a->frame, a->frames->getByIndex(2));
  EXPECT_EQ(b->frame, b->frames->getByIndex(4));
}

TEST_F(AnimationTest, StepsAdvanceOnlyPastAWholeFrame) {
  auto sprite = spriteOf(8);
  auto& c = *sprite->animation;
  c.add("run", ints({0, 1, 2, 3, 4, 5, 6, 7}), 10);
  c.play("run");
  auto anim = c.get_curAnim();
  // At 10 frames a second a frame lasts 0.1 s, and a timer equal to that does not step yet; the
  // extra 0.001 s below does.
  anim->update(0.1);
  EXPECT_EQ(anim->curFrame, 0);
  anim->update(0.001);
  EXPECT_EQ(anim->curFrame, 1);
  anim->restart();
  // Three frames are taken from 0.35 s, leaving 0.05 s on the timer for the next update.
  anim->update(0.35);
  EXPECT_EQ(anim->curFrame, 3);
  EXPECT_NEAR(anim->_frameTimer, 0.05, 1e-9);
  anim->restart();
  anim->timeScale = 2;
  // At twice the speed 0.35 s covers seven frames of 0.1 s, which ends on the last position, 7.
  anim->update(0.35);
  EXPECT_EQ(anim->curFrame, 7);
}

TEST_F(AnimationTest, LoopingReturnsToTheLoopPointInEitherDirection) {
  auto sprite = spriteOf(4);
  auto& c = *sprite->animation;
  c.add("loop", ints({0, 1, 2, 3}), 10);
  auto anim = c.getByName("loop");
  anim->loopPoint = 2;
  struct Case { bool reversed; Ints positions; };
  // Forward play runs 0 to 3 and then returns to the loop point, 2. Reversed play starts at 3,
  // goes down to the loop point and jumps back to 3, so positions 0 and 1 are not shown.
  for (const Case& k : {Case{false, {0, 1, 2, 3, 2, 3, 2}}, Case{true, {3, 2, 3, 2, 3}}}) {
    c.play("loop", true, k.reversed);
    Ints seen{anim->curFrame};
    while (seen.size() < k.positions.size()) {
      // Just over one frame, so each update makes a single step. The extra 0.0001 s adds up to
      // 0.0006 s over six updates, far too little for a second step.
      anim->update(0.1001);
      seen.push_back(anim->curFrame);
    }
    EXPECT_EQ(seen, k.positions) << k.reversed;
  }
}

TEST_F(AnimationTest, RunningOffAnEndFinishesOnThatEnd) {
  auto sprite = spriteOf(4);
  auto& c = *sprite->animation;
  listen(c);
  c.add("once", ints({0, 1, 2, 3}), 10, false);
  c.play("once");
  // Five seconds would be fifty frames; a list that does not loop stops at position 3 and reports
  // one finish, dropping the rest of the time.
  c.update(5);
  EXPECT_EQ(c.get_curAnim()->curFrame, 3);
  EXPECT_EQ(finishCalls.size(), 1u);
  c.play("once", true, true);
  c.update(5);
  EXPECT_EQ(c.get_curAnim()->curFrame, 0);
  EXPECT_TRUE(c.get_finished());
}

TEST_F(AnimationTest, PlayRestartsOnlyWhenItMust) {
  auto sprite = spriteOf(4);
  auto& c = *sprite->animation;
  c.add("a", ints({0, 1, 2, 3}), 10);
  auto anim = c.getByName("a");
  c.play("a");
  // One step is taken and 0.05 s stays on the timer, so a restart would show both in the position
  // and in the timer.
  anim->update(0.15);
  double timer = anim->_frameTimer;
  // The same animation in the same direction keeps running untouched unless a restart is forced.
  c.play("a");
  EXPECT_EQ(anim->curFrame, 1);
  EXPECT_EQ(anim->_frameTimer, timer);
  // A change of direction restarts it even without force: from the far end, with an empty timer.
  c.play("a", false, true);
  EXPECT_EQ(anim->curFrame, 3);
  EXPECT_EQ(anim->_frameTimer, 0);

  struct Case { bool reversed; int32_t start; int32_t position; };
  // The start position is held within the list, so 99 becomes 3. In reverse it counts from the
  // end: 1 gives 3 - 1 = 2, and 0 gives 3.
  for (const Case& k : {Case{false, 99, 3}, Case{true, 1, 2}, Case{true, 0, 3}}) {
    anim->play(true, k.reversed, k.start);
    EXPECT_EQ(anim->curFrame, k.position) << k.start;
  }
  for (int i = 0; i < 20; ++i) {
    // A negative start asks for a random position; this checks the range alone, and a later test
    // compares the draws themselves.
    anim->play(true, false, -1);
    EXPECT_GE(anim->curFrame, 0);
    EXPECT_LE(anim->curFrame, 3);
  }
}

TEST_F(AnimationTest, AZeroFrameRateFinishesAtOnceAndReportsTwice) {
  auto sprite = spriteOf(3);
  auto& c = *sprite->animation;
  listen(c);
  // Frame 0 has a duration of its own, yet the zero rate still ends the animation at once.
  sprite->frames->getByIndex(0)->duration = 0.5;
  c.add("still", ints({0, 1, 2}), 0);
  c.play("still");
  EXPECT_TRUE(c.get_finished());
  EXPECT_EQ(finishCalls.size(), 2u);
  c.update(10);
  EXPECT_EQ(c.get_curAnim()->curFrame, 0);
}

TEST_F(AnimationTest, FramesOwnDurationsWinOverTheFrameRate) {
  auto sprite = spriteOf(3);
  auto& c = *sprite->animation;
  sprite->frames->getByIndex(0)->duration = 0.5;
  c.add("slow", ints({0, 1, 2}), 10);
  c.play("slow");
  c.update(0.3);
  EXPECT_EQ(c.get_curAnim()->curFrame, 0);
  c.update(0.3);  // past 0.5: on to frame 1, whose own duration is 0, so 0.1 holds
  // 0.6 - 0.5 leaves a hair under 0.1 in floating point, so no second step follows.
  EXPECT_EQ(c.get_curAnim()->curFrame, 1);
  EXPECT_EQ(c.getFrameDuration(0), 0.5);
  // Outside the sprite's frames there is no frame to ask.
  for (int32_t outside : {-1, 3})
    EXPECT_EQ(vxtest::thrownText([&] { c.getFrameDuration(outside); }), "Null Object Reference") << outside;
}

// A one-frame loop shows its frame again at each wrap. Without a frame callback the
// duration is not read again after it; with one, the callback may change it and is
// heeded. A callback that changes nothing gives what no callback gives.
TEST_F(AnimationTest, AOneFrameLoopShownAgainHeedsADurationItsCallbackChanges) {
  // From 0.45 s, steps of 0.1 s wrap four times and leave 0.05. When the callback lengthens the
  // frame to 0.2, the first wrap leaves 0.35, the second takes 0.2 from it and leaves 0.15, which
  // is too short for a third.
  struct Case { const char* how; bool callback; bool lengthens; int shows; double timer; };
  for (const Case& k : {Case{"no callback", false, false, 4, 0.05}, Case{"idle callback", true, false, 4, 0.05},
                        Case{"lengthening callback", true, true, 2, 0.15}}) {
    auto sprite = spriteOf(1);
    auto& c = *sprite->animation;
    c.add("hold", ints({0}), 10);
    c.play("hold");
    // Playing has already shown the frame once, so the count is taken from here. The callback is
    // also set only after play, which keeps it from changing the duration too early.
    const int before = sprite->shown;
    if (k.callback) {
      c.callback = rt::closure([&, k](rt::Args) {
        if (k.lengthens) sprite->frames->getByIndex(0)->duration = 0.2;
        return rt::Value();
      });
    }
    auto anim = c.get_curAnim();
    anim->update(0.45);
    EXPECT_EQ(sprite->shown - before, k.shows) << k.how;
    EXPECT_EQ(anim->curFrame, 0) << k.how;
    EXPECT_NEAR(anim->_frameTimer, k.timer, 1e-9) << k.how;
  }
}

// A frame callback may let go of the sprite it is shown on, and so of its controller: both
// stay for the rest of the step that showed the frame (the sanitizer build sees a stray read).
TEST_F(AnimationTest, AFrameCallbackMayLetGoOfTheSpriteItIsShownOn) {
  auto sprite = spriteOf(2);
  sprite->animation->add("run", ints({0, 1}), 10);
  sprite->animation->play("run");
  // This reference keeps the animation alive after its controller is gone, so that its state can
  // be read afterwards.
  const VxAnimation::Ref anim = sprite->animation->get_curAnim();
  int calls = 0;
  sprite->animation->callback = rt::closure([&](rt::Args) {
    ++calls;
    // The sprite owns its controller, and the controller's link back is weak, so clearing this one
    // reference lets both go in the middle of an update.
    sprite = nullptr;
    return rt::Value();
  });
  // 0.25 s is worth two steps. The second would return to position 0, so staying at 1 shows that
  // the update ended once its controller was gone.
  anim->update(0.25);
  EXPECT_EQ(calls, 1);  // the controller went with the sprite, so no second step
  EXPECT_EQ(anim->curFrame, 1);
  EXPECT_EQ(anim->parent.peek(), nullptr);
}

// A frame rate or time scale asking for more frames than an update can show (a script's
// number): the update shows at most the most steps an update takes and ends, the time past
// them dropped; in a one-frame loop, and in one of many frames.
TEST_F(AnimationTest, AnUpdateShowsAtMostTheMostFramesWhateverTheRateOrScale) {
  constexpr int32_t most = vexel::util::catchup::kMostSteps;
  struct Case {
    const char* how;
    int frames;
    double rate, timeScale;
  };
  // At a rate of 1e300 a frame lasts 1e-300 s. Taking that from 0.016 does not change a double at
  // all, so a loop without a limit would not end; a huge scale has the same effect from the other
  // side.
  for (const Case& k :
       {Case{"one frame at 1e300 a second", 1, 1e300, 1}, Case{"three frames at 1e300", 3, 1e300, 1},
        Case{"one frame scaled by 1e300", 1, 10, 1e300}, Case{"three frames scaled by 1e300", 3, 10, 1e300}}) {
    auto sprite = spriteOf(k.frames);
    auto& c = *sprite->animation;
    c.add("loop", k.frames == 1 ? ints({0}) : ints({0, 1, 2}), k.rate);
    c.play("loop");
    auto anim = c.get_curAnim();
    anim->timeScale = k.timeScale;
    const int before = sprite->shown;
    anim->update(0.016);
    EXPECT_LE(sprite->shown - before, most) << k.how;
    // What is left on the timer must be less than a frame, or the next update would go on working
    // through the old time.
    EXPECT_LT(anim->_frameTimer, anim->getCurrentFrameDuration()) << k.how;
  }
}

TEST_F(AnimationTest, ANegativeDurationNeverSteps) {
  auto sprite = spriteOf(3);
  auto& c = *sprite->animation;
  c.add("odd", ints({0, 1, 2}), 10);
  c.play("odd");
  c.get_curAnim()->set_delay(-1);
  EXPECT_EQ(c.get_curAnim()->get_delay(), -1);
  // After 100 s the timer is far beyond a duration of -1, yet the position must stay where it was.
  c.update(100);
  EXPECT_EQ(c.get_curAnim()->curFrame, 0);
}

TEST_F(AnimationTest, SettingThePositionDirectly) {
  auto sprite = spriteOf(4);
  auto& c = *sprite->animation;
  listen(c);
  c.add("loop", ints({3, 2, 1, 0}), 10);
  c.add("once", ints({3, 2, 1, 0}), 10, false);
  c.play("loop");
  // Drops the frame reported by play, so that what follows comes from setting positions.
  frameCalls.clear();
  auto loop = c.getByName("loop");
  // A looping animation accepts a position beyond its list and keeps it as given. Its frame index
  // falls back to 0, which is not the list's first entry, 3.
  EXPECT_EQ(loop->set_curFrame(7), 7);
  EXPECT_EQ(loop->curFrame, 7);
  EXPECT_EQ(frameCalls.back(), 0);  // outside the list: frame index 0
  auto once = c.getByName("once");
  // Without looping, the position is cut to the last one, and reaching it this way finishes the
  // animation.
  once->set_curFrame(7);
  EXPECT_EQ(once->curFrame, 3);
  EXPECT_TRUE(once->finished);
  // A negative position means a random one within the list.
  loop->set_curFrame(-1);
  EXPECT_GE(loop->curFrame, 0);
  EXPECT_LE(loop->curFrame, 3);
}

// A position set on an animation picks its frame index; the frame reaches the sprite only
// while the animation is its controller's current one, with a frame callback or without,
// and an animation whose controller is gone keeps the index alone.
TEST_F(AnimationTest, APositionShowsItsFrameOnlyFromTheCurrentAnimation) {
  struct Case { const char* how; bool callback; bool current; bool controllerGone; };
  for (const Case& k : {Case{"current", false, true, false}, Case{"current, with a callback", true, true, false},
                        Case{"not current", false, false, false},
                        Case{"not current, with a callback", true, false, false},
                        Case{"controller gone", false, true, true}}) {
    auto sprite = spriteOf(4);
    auto& c = *sprite->animation;
    // Position 2 means frame 1 in the first list and frame 3 in the second, so the expected index
    // tells which list was read.
    c.add("shown", ints({3, 2, 1, 0}), 10);
    c.add("other", ints({1, 0, 3, 2}), 10);
    c.play("shown");
    if (k.callback) listen(c);
    frameCalls.clear();
    const VxAnimation::Ref anim = c.getByName(k.current ? "shown" : "other");
    const int before = sprite->shown;
    const auto frameBefore = sprite->frame;
    const int32_t indexBefore = c.frameIndex;
    // The sprite holds the controller, so this destroys it and leaves the reference c dangling.
    // The read of c.frameIndex further down is skipped in that case for this reason.
    if (k.controllerGone) sprite->animation = nullptr;
    anim->set_curFrame(2);
    const bool shows = k.current && !k.controllerGone;
    const int32_t index = k.current ? 1 : 3;
    EXPECT_EQ(anim->curFrame, 2) << k.how;
    EXPECT_EQ(anim->curIndex, index) << k.how;
    EXPECT_EQ(sprite->shown - before, shows ? 1 : 0) << k.how;
    EXPECT_EQ(sprite->frame, shows ? sprite->frames->getByIndex(index) : frameBefore) << k.how;
    if (!k.controllerGone) {
      EXPECT_EQ(c.frameIndex, shows ? index : indexBefore) << k.how;
    }
    EXPECT_EQ(frameCalls, shows && k.callback ? std::vector<int32_t>{index} : std::vector<int32_t>{}) << k.how;
  }
}

TEST_F(AnimationTest, ResetAndFinishReportOnceStopDoesNot) {
  auto sprite = spriteOf(4);
  auto& c = *sprite->animation;
  listen(c);
  c.add("a", ints({0, 1, 2, 3}), 10);
  c.play("a");
  // Stopping ends play silently. The reset and the finish that follow each add one report, moving
  // to position 0 and to the last position, 3.
  c.stop();
  EXPECT_TRUE(finishCalls.empty());
  c.reset();
  EXPECT_EQ(finishCalls.size(), 1u);
  EXPECT_EQ(c.get_curAnim()->curFrame, 0);
  c.finish();
  EXPECT_EQ(finishCalls.size(), 2u);
  EXPECT_EQ(c.get_curAnim()->curFrame, 3);
}

TEST_F(AnimationTest, AClonesharesItsFrameList) {
  auto sprite = spriteOf(4);
  auto& c = *sprite->animation;
  auto list = ints({0, 1});
  c.add("a", list, 12, false, true);
  auto clone = rt::dynamicCast<VxAnimation>(c.getByName("a")->clone(sprite->animation));
  EXPECT_EQ(clone->frames, list);
  // The pushed entry shows up in the clone because both animations hold the same array, not equal
  // copies.
  list->push(2);
  EXPECT_EQ(clone->get_numFrames(), 3);
  EXPECT_EQ(clone->frameRate, 12);
  EXPECT_TRUE(clone->flipX);
  EXPECT_FALSE(clone->looped);
}

// ---- the controller ----

TEST_F(AnimationTest, PlayingUnknownNamesWarns) {
  auto sprite = spriteOf(2);
  auto& c = *sprite->animation;
  c.add("a", ints({0, 1}));
  c.play("a");
  // An unknown name logs a warning and leaves the current animation in place, while a null name,
  // below, warns and also lets the current one go.
  c.play("missing");
  EXPECT_TRUE(log.saw("No animation called \"missing\""));
  EXPECT_EQ(c.get_name().text(), "a");
  c.play(nullptr);
  EXPECT_TRUE(log.saw("No animation called \"null\""));
  EXPECT_EQ(c.get_curAnim(), nullptr);
  EXPECT_TRUE(c.get_finished());
  EXPECT_FALSE(c.get_paused());
  EXPECT_TRUE(c.get_name().isNull());
  // With no current animation these three calls have nothing to act on and must simply return.
  c.pause();
  c.reverse();
  c.finish();
}

TEST_F(AnimationTest, FrameIndexWrapsByRemainder) {
  auto sprite = spriteOf(5);
  auto& c = *sprite->animation;
  listen(c);
  EXPECT_EQ(c.set_frameIndex(7), 2);
  EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(2));
  // The remainder keeps the sign of the number divided, so -1 % 5 stays -1. No frame has that
  // index, yet -1 is stored and reported to the callback all the same.
  EXPECT_EQ(c.set_frameIndex(-1), -1);
  EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(0));  // the sprite falls back
  EXPECT_EQ(frameCalls, (Ints{2, -1}));

  // A sprite without frames would mean a remainder by zero. The setter returns -1 instead, with
  // nothing shown or reported.
  auto bare = vxtest::AnimatedSprite::make();
  bare->animation->callback = c.callback;
  EXPECT_EQ(bare->animation->set_frameIndex(3), -1);
  EXPECT_EQ(bare->shown, 0);
  EXPECT_EQ(frameCalls.size(), 2u);

  // Either side of each end of the list.
  const std::pair<int32_t, int32_t> wraps[] = {{0, 0}, {4, 4}, {5, 0}, {6, 1}, {-5, 0}, {-6, -1}};
  for (const auto& [given, shown] : wraps) {
    EXPECT_EQ(c.set_frameIndex(given), shown) << given;
    EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(shown < 0 ? 0 : shown)) << given;
  }
}

// Every random choice is the shared generator's draw from 0 to the last frame or position:
// a seeded twin of it draws the same values in the same order.
TEST_F(AnimationTest, RandomChoicesAreTheSharedGeneratorsDraws) {
  // Other tests draw from this generator too, so its seed is kept here and put back at the end.
  const int32_t seed = VxG::random->get_currentSeed();
  VxG::random->set_currentSeed(4242);
  auto twin = rt::make<vexel::math::VxRandom>(4242);
  auto sprite = spriteOf(8);
  auto& c = *sprite->animation;
  listen(c);
  c.add("run", ints({7, 6, 5, 4, 3}), 10);
  c.play("run");
  auto run = c.getByName("run");
  for (int32_t i = 0; i < 6; ++i) {
    // Starts from -1 down to -6 must each cost one draw over the five positions. The twin has to
    // draw at the same points, or each later comparison would be off.
    c.play("run", true, false, -1 - i);
    EXPECT_EQ(run->curFrame, twin->int_(0, 4));
    run->set_curFrame(-1);
    EXPECT_EQ(run->curFrame, twin->int_(0, 4));
    frameCalls.clear();
    // The animation is already running, so this neither draws nor reports a frame, and only the
    // random frame is recorded below.
    c.play("run");
    c.randomFrame();
    // This draw covers the sprite's eight frames, not the five positions of the animation.
    const int32_t drawn = twin->int_(0, 7);
    EXPECT_EQ(c.frameIndex, drawn);
    EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(drawn));
    EXPECT_EQ(frameCalls, (Ints{drawn}));
    EXPECT_EQ(c.get_curAnim(), nullptr);  // the animation is stopped and let go
    EXPECT_TRUE(run->finished);
  }
  VxG::random->set_currentSeed(seed);
}

TEST_F(AnimationTest, SwitchingFlipsMarksTheSpriteDirty) {
  auto sprite = spriteOf(2);
  auto& c = *sprite->animation;
  c.add("left", ints({0, 1}), 10, true, true);
  c.add("right", ints({0, 1}), 10, true, false);
  c.add("plain", ints({0, 1}), 10);
  struct Case { const char* from; const char* to; bool dirty; };
  // Only a flip that differs from the previous one marks the sprite. Starting from no animation
  // counts as no flip, and so does playing the current one again, which is why left to left is
  // dirty and plain to plain is not.
  for (const Case& k : {Case{"left", "right", true}, Case{"right", "plain", false}, Case{nullptr, "left", true},
                        Case{"left", "left", true}, Case{"plain", "plain", false}}) {
    c.play(k.from);
    // Cleared after the first play, so the flag tells about the second one alone.
    sprite->dirty = false;
    c.play(k.to);
    EXPECT_EQ(sprite->dirty, k.dirty) << (k.from ? k.from : "none") << " to " << k.to;
  }
}

TEST_F(AnimationTest, CurrentAnimationSetterPlaysWithoutShowing) {
  auto sprite = spriteOf(3);
  auto& c = *sprite->animation;
  c.add("a", ints({0}), 10);
  c.add("b", ints({2, 1}), 10);
  c.play("a");
  int shown = sprite->shown;
  // Assigning the current animation stops the old one and starts the new one, but the sprite keeps
  // its frame for now.
  c.set_curAnim(c.getByName("b"));
  EXPECT_TRUE(c.getByName("a")->finished);
  EXPECT_FALSE(c.getByName("b")->paused);
  EXPECT_EQ(sprite->shown, shown);
  c.set_curAnim(c.getByName("b"));
  EXPECT_EQ(sprite->shown, shown);
  // A little over one frame's time steps from position 0 to 1, whose index is 1; this is the first
  // frame that \"b\" sends to the sprite.
  c.update(0.11);
  EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(1));
}

TEST_F(AnimationTest, RenamingAndRemoving) {
  auto sprite = spriteOf(2);
  auto& c = *sprite->animation;
  c.add("a", ints({0}));
  c.add("b", ints({1}));
  auto b = c.getByName("b");
  // The target name is taken. The renamed animation replaces its holder, which lives on here
  // through the reference above.
  c.rename("a", "b");
  EXPECT_FALSE(c.exists("a"));
  EXPECT_EQ(c.getByName("b")->name.text(), "b");
  EXPECT_NE(c.getByName("b"), b);
  EXPECT_EQ(b->name.text(), "b");  // dropped from the map, not destroyed
  // Renaming to the same name must not end with the entry removed.
  c.rename("b", "b");
  EXPECT_TRUE(c.exists("b"));
  c.rename("zzz", "y");
  EXPECT_TRUE(log.saw("No animation called \"zzz\""));

  c.play("b");
  // Removing the animation being played also clears it as the current one, so the update below
  // runs with nothing to advance.
  c.remove("b");
  EXPECT_EQ(c.get_curAnim(), nullptr);
  c.update(1);
  c.remove("never");
}

TEST_F(AnimationTest, DestroyKeepsTheFinishCallback) {
  auto sprite = spriteOf(2);
  auto& c = *sprite->animation;
  listen(c);
  c.add("a", ints({0}));
  auto a = c.getByName("a");
  c.destroy();
  EXPECT_TRUE(c.callback.isNull());
  EXPECT_FALSE(c.finishCallback.isNull());
  // Destroying the controller destroys its animations and drops their lists, unlike a replaced
  // animation, which keeps its own.
  EXPECT_EQ(a->frames, nullptr);
}

TEST_F(AnimationTest, AddKeepsOnlyFramesTheSpriteHas) {
  auto sprite = spriteOf(5);
  auto& c = *sprite->animation;
  auto given = ints({0, 1, 9, 2});
  c.add("some", given);
  // 9 is beyond the five frames and is left out. The filtering works on a copy, so the caller's
  // list still has four entries.
  EXPECT_EQ(c.getByName("some")->frames->items(), (Ints{0, 1, 2}));
  EXPECT_EQ(given->length(), 4);
  EXPECT_TRUE(log.saw("Could not add frames above 4 to animation: \"some\""));
  auto good = ints({0, 1, 2});
  c.add("good", good);
  // With nothing to remove, the very array that was passed in is kept.
  EXPECT_EQ(c.getByName("good")->frames, good);
  c.add("edge", ints({0, 5, 4}));  // 5 is one past the last of five frames
  EXPECT_EQ(c.getByName("edge")->frames->items(), (Ints{0, 4}));
  c.add("below", ints({-1, 1, INT32_MIN}));  // a script's NaN is the lowest Int
  EXPECT_EQ(c.getByName("below")->frames->items(), (Ints{1}));
  EXPECT_TRUE(log.saw("Could not add frames below 0 to animation: \"below\""));
  c.add("none", ints({7, 8}));
  // When no entry survives, no animation is added at all, rather than an empty one.
  EXPECT_FALSE(c.exists("none"));
  EXPECT_TRUE(log.saw("Could not create animation: \"none\", no valid frames were given"));
  vxtest::AnimatedSprite::make()->animation->add("x", ints({0}));
  EXPECT_TRUE(log.saw("Could not create animation: \"x\", this sprite has no frames"));

  auto first = c.getByName("good");
  c.add("good", ints({1}));
  EXPECT_NE(c.getByName("good"), first);
  EXPECT_NE(first->frames, nullptr);  // replaced, not destroyed
}

TEST_F(AnimationTest, AListAddedSharedBecomesEachAnimationsOwnWhenReadByNameOrChanged) {
  auto one = spriteOf(4), two = spriteOf(4);
  auto list = ints({0, 1, 2});
  one->animation->addShared("a", list, 12);
  two->animation->addShared("a", list, 12);
  two->animation->addShared("b", ints({0, 7}), 12);  // an invalid index: its own list at once
  auto first = one->animation->getByName("a");
  auto second = two->animation->getByName("a");
  // peek() looks at the list without the read that would give the animation its own copy; the
  // checks on sharing here depend on that.
  EXPECT_EQ(first->frames.peek(), list);  // playing reads it without copying
  one->animation->play("a");
  // One and a half frames at 12 a second make one step, enough to show that playing leaves the
  // list shared.
  one->animation->update(1.5 / 12);
  EXPECT_EQ(one->animation->frameIndex, 1);
  EXPECT_EQ(first->frames.peek(), list);
  EXPECT_EQ(two->animation->getByName("b")->frames->items(), (Ints{0}));
  // A script's read gives the animation's own list, the same one each time.
  const rt::Value own = rt::Reflect::field(rt::Value(first), "frames");
  EXPECT_NE(own, rt::Value(list));
  EXPECT_EQ(rt::Reflect::field(rt::Value(first), "frames"), own);
  // A script that changes the list it read reaches this animation alone: the other animation and
  // the shared list stay at three entries.
  own.as<rt::Array<int32_t>>()->push(3);
  EXPECT_EQ(first->get_numFrames(), 4);
  EXPECT_EQ(second->get_numFrames(), 3);
  EXPECT_EQ(list->length(), 3);
  // Appending changes only the animation's own list; a clone shares that one.
  two->animation->append("a", ints({3}));
  EXPECT_EQ(second->frames->items(), (Ints{0, 1, 2, 3}));
  EXPECT_EQ(list->length(), 3);
  two->animation->addShared("c", list, 12);
  auto original = two->animation->getByName("c");
  auto clone = rt::dynamicCast<VxAnimation>(original->clone(two->animation));
  // Cloning first gives the original a list of its own, and both then hold that one, so a later
  // change to it stays away from the shared list.
  EXPECT_EQ(clone->frames.peek(), original->frames.peek());
  EXPECT_NE(clone->frames.peek(), list);
  // A written list is kept as it is.
  rt::Reflect::setField(rt::Value(second), "frames", rt::Value(list));
  EXPECT_EQ(second->frames.peek(), list);
}

TEST_F(AnimationTest, PrefixesTakeEveryNameThatStartsWithThem) {
  auto sprite = spriteWith({"sing0000", "sing0001", "sing miss0000", "sing miss0001"});
  auto& c = *sprite->animation;
  c.addByPrefix("sing", "sing");
  // After the prefix, \"0001\" reads as 1, while \" miss0000\" is no number and sorts as 0.
  // Indices 0, 2 and 3 therefore tie and keep their atlas order, and index 1 comes last.
  EXPECT_EQ(c.getByName("sing")->frames->items(), (Ints{0, 2, 3, 1}));
  EXPECT_TRUE(log.saw("Could not parse frame number of \" miss0000\" in frame named \"sing miss0000\""));
  c.addByPrefix("none", "jump");
  EXPECT_TRUE(log.saw("Could not create animation: \"none\", no frames were found with the prefix \"jump\" "));

  auto png = spriteWith({"run0001.png", "run0000.png"});
  png->animation->addByPrefix("run", "run");
  // The number is read up to the file ending, so \"0000.png\" sorts before \"0001.png\" although
  // it comes second in the atlas.
  EXPECT_EQ(png->animation->getByName("run")->frames->items(), (Ints{1, 0}));
}

TEST_F(AnimationTest, IndicesNamesAndAppends) {
  auto sprite = spriteWith({"sing0000", "sing0001", "sing0002", "sing0003", "sing0004", "idle5"});
  auto& c = *sprite->animation;
  // Numbers match names whatever their leading zeros, so 3 finds \"sing0003\". The order given and
  // the repeated entry are kept.
  c.addByIndices("pick", "sing", ints({3, 1, 3}), "");
  EXPECT_EQ(c.getByName("pick")->frames->items(), (Ints{3, 1, 3}));
  // String indices are joined to the prefix as they stand: \"sing3\" names no frame, while
  // \"sing0003\" below does.
  c.addByStringIndices("exact", "sing", rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"3"}), "");
  EXPECT_FALSE(c.exists("exact"));
  c.addByStringIndices("exact", "sing", rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"0003"}), "");
  EXPECT_EQ(c.getByName("exact")->frames->items(), (Ints{3}));
  // A name the sprite does not have is skipped, and the others keep the order given.
  c.addByNames("named", rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"idle5", "nope", "sing0000"}));
  EXPECT_EQ(c.getByName("named")->frames->items(), (Ints{5, 0}));
  EXPECT_EQ(c.findSpriteFrame("idle", 5, ""), 5);
  EXPECT_EQ(c.findSpriteFrame("sing", 9, ""), -1);

  // Six frames make 0 to 5 valid, so 6 and -1 are dropped with a warning each and the 0 is still
  // appended.
  c.append("pick", ints({0, 6, -1}));
  EXPECT_EQ(c.getByName("pick")->frames->items(), (Ints{3, 1, 3, 0}));
  EXPECT_TRUE(log.saw("Could not append frames above 5 to animation: \"pick\""));
  EXPECT_TRUE(log.saw("Could not append frames below 0 to animation: \"pick\""));
  auto own = c.getByName("pick")->frames;
  // Source and target are the same array. It must double from four to eight entries once, not keep
  // growing as it is read.
  c.append("pick", own);
  EXPECT_EQ(own->length(), 8);
  c.append("ghost", ints({0}));
  EXPECT_TRUE(log.saw("No animation called \"ghost\""));
  c.add("tail", ints({5}));
  c.appendByPrefix("tail", "sing");
  EXPECT_EQ(c.getByName("tail")->frames->items(), (Ints{5, 0, 1, 2, 3, 4}));
  c.appendByPrefix("tail", "jump");
  EXPECT_TRUE(log.saw("Could not append to animation: \"tail\", no frames were found with the prefix: \"jump\""));
}

// A script's arrays hold plain values: the helpers called by name fill, sort and thin the
// script's own arrays, starting from what they already hold.
TEST_F(AnimationTest, ByNameHelpersChangeAScriptsOwnArrays) {
  auto sprite = spriteWith({"sing0002", "sing0000", "sing0001", "idle5"});
  rt::Value c(sprite->animation);
  auto dyn = [](std::vector<rt::Value> items) { return rt::make<rt::DynArray>(std::move(items)); };
  // Frames are written by name and other values as text, each followed by a space, so one string
  // can check both kinds of list.
  auto text = [](const rt::Ref<rt::DynArray>& list) {
    std::string out;
    for (int32_t i = 0; i < list->length(); ++i) {
      const rt::Value v = list->get(i);
      out += (v.as<VxFrame>() ? v.as<VxFrame>()->name.text() : v.toText().text()) + " ";
    }
    return out;
  };
  auto frame = [&](int32_t i) { return rt::Value(sprite->frames->getByIndex(i)); };
  // The arguments are built from the list by a function, because the call must be given the same
  // array that is inspected afterwards.
  struct Case {
    const char* method;
    std::function<std::vector<rt::Value>(const rt::Value& list)> args;
    std::vector<rt::Value> before;
    std::string after;
  };
  // In this atlas \"sing0000\" has index 1 and \"sing0001\" has index 2. The indices 1 and 0
  // therefore add 2 and then 1 behind the 3 the list already held.
  const Case cases[] = {
      {"findByPrefix", [](const rt::Value& l) { return std::vector<rt::Value>{l, rt::Value("sing")}; }, {},
       "sing0002 sing0000 sing0001 "},
      {"byIndicesHelper",
       [&](const rt::Value& l) { return std::vector<rt::Value>{l, rt::Value("sing"), rt::Value(ints({1, 0})), rt::Value("")}; },
       {rt::Value(3)}, "3 2 1 "},
      {"byStringIndicesHelper",
       [&](const rt::Value& l) {
         return std::vector<rt::Value>{l, rt::Value("sing"), dyn({rt::Value("0000")}), rt::Value("")};
       },
       {}, "1 "},
      {"byNamesHelper", [&](const rt::Value& l) { return std::vector<rt::Value>{l, dyn({rt::Value("idle5")})}; }, {},
       "3 "},
      {"removeInvalidFrames", [](const rt::Value& l) { return std::vector<rt::Value>{l}; }, {}, "sing0002 sing0000 "},
  };
  auto strayGraphic = VxGraphic::fromRectangle(4, 4, 0);
  auto stray = rt::make<VxFrame>(strayGraphic);
  stray->name = "stray";
  // Destroying the graphic makes its frame invalid; that is the one removeInvalidFrames must take
  // out from between two good ones.
  strayGraphic->destroy();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.method);
    auto list = std::string(k.method) == "removeInvalidFrames" ? dyn({frame(0), rt::Value(stray), frame(1)})
                                                                : dyn(k.before);
    std::vector<rt::Value> args = k.args(rt::Value(list));
    rt::Reflect::callNamed(c, k.method, rt::Args(args.data(), args.size()));
    EXPECT_EQ(text(list), k.after);
  }
  // The prefix helper sorts the found frames in place and pushes their indices.
  auto found = dyn({frame(0), frame(1), frame(2)});
  auto indices = dyn({});
  rt::Value prefixArgs[] = {rt::Value(indices), rt::Value(found), rt::Value("sing")};
  rt::Reflect::callNamed(c, "byPrefixHelper", rt::Args(prefixArgs, 3));
  EXPECT_EQ(text(found), "sing0000 sing0001 sing0002 ");
  // Sorted by number the frames are 0000, 0001, 0002, which sit at atlas indices 1, 2 and 0.
  EXPECT_EQ(text(indices), "1 2 0 ");
}

TEST_F(AnimationTest, FramesOfDestroyedGraphicsNeverEnterAPrefixAnimation) {
  auto sprite = spriteWith({"a0", "a1"});
  auto other = VxGraphic::fromRectangle(8, 8, 0);
  auto stray = rt::make<VxFrame>(other);
  stray->name = "a2";
  stray->set_frame(VxRect::get(0, 0, 1, 1));
  sprite->frames->pushFrame(stray);
  // The frame joined the collection while its graphic was alive. Its name still matches the
  // prefix, so the search itself has to leave it out.
  other->destroy();
  sprite->animation->addByPrefix("a", "a");
  EXPECT_EQ(sprite->animation->getByName("a")->frames->items(), (Ints{0, 1}));
}

TEST_F(AnimationTest, CopyFromPlaysTheSameAnimationAndFrame) {
  auto source = spriteOf(4);
  source->animation->add("walk", ints({0, 1, 2}), 12, false);
  source->animation->add("idle", ints({3}));
  source->animation->play("walk");
  // Frame 3 is not in the walk list, so copying the animation alone would not bring the copy to
  // the same frame.
  source->animation->set_frameIndex(3);
  auto copy = spriteOf(4);
  listen(*copy->animation);
  copy->animation->add("stale", ints({0}));
  copy->animation->copyFrom(source->animation);
  EXPECT_FALSE(copy->animation->exists("stale"));
  EXPECT_EQ(copy->animation->getByName("walk")->frames, source->animation->getByName("walk")->frames);
  EXPECT_EQ(copy->animation->get_name().text(), "walk");
  EXPECT_EQ(copy->animation->frameIndex, 3);
  // The copy first plays the animation from its start, which shows 0, and then takes over the
  // source's frame index, 3.
  EXPECT_EQ(frameCalls, (Ints{0, 3}));
}

// ---- pre-rotated ----

TEST_F(AnimationTest, TheAngleChoosesTheBakedFrame) {
  auto sprite = spriteOf(1);
  auto controller = sprite->animation;
  struct Case { double step; double angle; int32_t frame; };
  // The angle divided by the step is rounded, and a full turn wraps to 0: 355 / 10 is 35.5, which
  // becomes 36 and then 0. At step 7.2 the angle 3.9 still gives 0, though 3.9 / 7.2 is 0.54; that
  // fits an angle cut to whole degrees first, as 3 / 7.2 is 0.42.
  for (const Case& k : {Case{10, 0, 0}, Case{10, 14.99, 1}, Case{10, 15, 2}, Case{10, 354, 35}, Case{10, 355, 0},
                        Case{10, -5, 0}, Case{10, -15, 35}, Case{10, 725, 1}, Case{7.2, 3.9, 0}, Case{7.2, 4.0, 1},
                        Case{10, -0.5, 0}}) {
    auto anim = rt::make<VxPrerotatedAnimation>(nullptr, k.step);
    anim->set_angle(k.angle);
    EXPECT_EQ(anim->curIndex, k.frame) << k.step << " " << k.angle;
    // The angle is stored as given, so 725 stays 725 and is not brought into one turn.
    EXPECT_EQ(anim->angle, k.angle);
  }
  // 360 / 7 is about 51.4, of which 51 whole rotations count.
  EXPECT_EQ(rt::make<VxPrerotatedAnimation>(nullptr, 7)->rotations, 51);
  EXPECT_EQ(rt::make<VxPrerotatedAnimation>(nullptr, 8)->rotations, 45);
  // No whole rotation in the step: one frame for every angle, never a division by zero.
  for (double step : {0.0, -10.0, 1000.0, std::nan("")}) {
    auto one = rt::make<VxPrerotatedAnimation>(nullptr, step);
    EXPECT_EQ(one->rotations, 1) << step;
    for (double angle : {0.0, 90.0, -45.0}) {
      one->set_angle(angle);
      EXPECT_EQ(one->curIndex, 0) << step << " " << angle;
    }
  }
  auto anim = rt::make<VxPrerotatedAnimation>(nullptr, 10);
  anim->set_angle(20);
  // The throw has to come before anything is stored, so the earlier angle 20 and its frame 2
  // remain.
  EXPECT_EQ(vxtest::thrownText([&] { anim->set_angle(std::nan("")); }), "angle must not be NaN");
  EXPECT_EQ(anim->angle, 20);
  EXPECT_EQ(anim->curIndex, 2);
  // A clone takes over the number of rotations but starts again from angle 0.
  auto clone = rt::dynamicCast<VxPrerotatedAnimation>(anim->clone(controller));
  EXPECT_EQ(clone->rotations, 36);
  EXPECT_EQ(clone->angle, 0);
}

TEST_F(AnimationTest, PrerotatedModeFollowsTheSpritesAngle) {
  auto sprite = spriteOf(4);
  // Ninety degrees a step makes four rotations, one for each of the sprite's frames.
  sprite->bakedRotationAngle = 90;
  auto& c = *sprite->animation;
  listen(c);
  c.add("a", ints({0}));
  c.createPrerotated();
  EXPECT_FALSE(c.exists("a"));
  EXPECT_TRUE(frameCalls.empty());  // angle 0 selects frame 0, which is already the index
  sprite->angle = 180;
  c.update(0.1);
  // The angle has not changed since the last update, so the frame is not shown or reported a
  // second time.
  c.update(0.1);
  EXPECT_EQ(frameCalls, (Ints{2}));
  EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(2));
  auto copy = spriteOf(4);
  copy->bakedRotationAngle = 90;
  copy->angle = 270;
  copy->animation->copyFrom(sprite->animation);
  EXPECT_NE(copy->animation->_prerotated, nullptr);
  // The copy takes the source's frame, 2. Its own angle of 270 would choose frame 3, but no update
  // has read it yet.
  EXPECT_EQ(copy->animation->frameIndex, 2);
  c.destroyAnimations();
  EXPECT_EQ(c._prerotated, nullptr);
}

TEST_F(AnimationTest, ByNameCallsTakeTheirDefaults) {
  auto sprite = spriteOf(3);
  rt::Value c(sprite->animation);
  rt::Value addArgs[] = {rt::Value("a"), rt::Value(ints({0, 1, 2}))};
  rt::Reflect::callNamed(c, "add", rt::Args(addArgs, 2));
  EXPECT_EQ(sprite->animation->getByName("a")->frameRate, 30);
  rt::Value playArgs[] = {rt::Value("a")};
  rt::Reflect::callNamed(c, "play", rt::Args(playArgs, 1));
  EXPECT_EQ(rt::Reflect::getProperty(c, "name").toText(), "a");
  // The name exists only through its getter, which getProperty uses. A plain field read finds
  // nothing stored, and a plain write throws.
  EXPECT_TRUE(rt::Reflect::field(c, "name").isNull());
  EXPECT_THROW(rt::Reflect::setField(c, "name", "a"), rt::Thrown);
  rt::Reflect::setField(c, "frameIndex", 2);
  EXPECT_EQ(sprite->animation->frameIndex, 2);
  EXPECT_EQ(sprite->frame, sprite->frames->getByIndex(0));  // plainly: stored only
}

// A script's write of the callbacks or the sprite stores what is of their kind, and none
// for anything else, either way of writing.
TEST_F(AnimationTest, ByNameWritesOfAnotherKindStoreNone) {
  auto sprite = spriteOf(3);
  auto& c = *sprite->animation;
  rt::Value cv(sprite->animation);
  const rt::Value fn = rt::closure([](rt::Args) { return rt::Value(); });
  const rt::Value other(VxGraphic::fromRectangle(2, 2, 0));
  for (const char* name : {"callback", "finishCallback"}) {
    SCOPED_TRACE(name);
    // A real function is stored first, so the null found below shows that the wrong kind cleared
    // it and was not just ignored.
    rt::Reflect::setField(cv, name, fn);
    EXPECT_EQ(rt::Reflect::field(cv, name), fn);
    rt::Reflect::setField(cv, name, rt::Value(5));
    EXPECT_TRUE(rt::Reflect::field(cv, name).isNull());
    rt::Reflect::setProperty(cv, name, fn);
    rt::Reflect::setProperty(cv, name, other);
    EXPECT_TRUE(rt::Reflect::field(cv, name).isNull());
  }
  c.add("a", ints({0, 1}));
  c.play("a");  // no callback left to call
  EXPECT_EQ(c.frameIndex, 0);
  rt::Reflect::setField(cv, "_sprite", other);
  EXPECT_TRUE(rt::Reflect::field(cv, "_sprite").isNull());
  // Without a sprite the controller reports no frames; writing the sprite back restores all three.
  EXPECT_EQ(c.get_numFrames(), 0);
  rt::Reflect::setField(cv, "_sprite", rt::Value(sprite));
  EXPECT_EQ(c.get_numFrames(), 3);
}

}  // namespace
