/*
 * Drives the stage through a shared headless app and checks its frame pacing, window events, error
 * reporting and drawing. Most tests move a controlled clock by hand, so frames fall due at
 * predictable times. Window events go into SDL's queue and reach listeners when the app is next
 * polled. The stage is shared between tests, so the fixture remembers the listeners it adds, and
 * TearDown removes them and resets the frame rate and colour.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "platform/gale/GL.h"
#include "platform/gale/System.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "support/ThrownText.h"

namespace {

using prism::Event;
using prism::UncaughtErrorEvent;
using vxtest::thrownText;

// Registers a closure on the stage and takes it off again at the end of the test.
class StageTest : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::stage().setFrameRate(60);
    vxtest::runFrames(1);  // pacing starts from a frame
  }
  void TearDown() override {
    // Listeners go first: many capture locals of the test body by reference, and those are gone by
    // now.
    removeListeners();
    vxtest::stage().setFrameRate(60);
    vxtest::stage().setColor(0);
  }
  // Also called in mid-test. Clearing both lists lets TearDown call it again without removing
  // anything twice.
  void removeListeners() {
    for (auto& [type, fn] : added_) vxtest::stage().removeEventListener(type, fn);
    for (auto& fn : errorListeners_) vxtest::stage().uncaughtErrorEvents()->removeEventListener("uncaughtError", fn);
    added_.clear();
    errorListeners_.clear();
  }
  void on(const char* type, std::function<void(const rt::Ref<Event>&)> f) {
    rt::Value fn = rt::closure([f](rt::Args args) {
      f(args[0].as<Event>());
      return rt::Value();
    });
    vxtest::stage().addEventListener(type, fn);
    // Removal needs the same closure value that was registered, so it is kept beside its type.
    added_.emplace_back(type, fn);
  }
  void onUncaught(std::function<void(const rt::Ref<UncaughtErrorEvent>&)> f) {
    rt::Value fn = rt::closure([f](rt::Args args) {
      f(args[0].as<UncaughtErrorEvent>());
      return rt::Value();
    });
    vxtest::stage().uncaughtErrorEvents()->addEventListener("uncaughtError", fn);
    errorListeners_.push_back(fn);
  }
  // Times (controlled milliseconds) of the frame events.
  void recordFrames() {
    // The listener shares ownership of the vector, so a second call can start a fresh one while an
    // older listener still holds its own. frames() may only be used after this has run.
    auto times = std::make_shared<std::vector<int32_t>>();
    frameTimes_ = times;
    on(Event::ENTER_FRAME, [times](const rt::Ref<Event>&) { times->push_back(gale::System::getTimer()); });
  }
  const std::vector<int32_t>& frames() const { return *frameTimes_; }

  static void pushWindowEvent(Uint8 kind, int32_t data1 = 0, int32_t data2 = 0, uint32_t windowId = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // A windowId of 0 stands for the test window. SDL_PushEvent copies the event, so the local may
    // go out of scope.
    e.window.windowID = windowId ? windowId : vxtest::window().nativeId();
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
  }

 private:
  std::vector<std::pair<rt::String, rt::Value>> added_;
  std::vector<rt::Value> errorListeners_;
  std::shared_ptr<std::vector<int32_t>> frameTimes_;
};

TEST_F(StageTest, FramesComeAtTheStageFrameRateWithEvenGaps) {
  for (double rate : {60.0, 30.0, 144.0, 24.0, 1.0}) {
    vxtest::stage().setFrameRate(rate);
    // One frame at the new rate before recording, so that no gap reaches back to the previous
    // rate.
    vxtest::runFrames(1);
    recordFrames();
    // At 1 frame a second, 3 seconds would give too few frames to judge with a tolerance of one.
    const int seconds = rate < 10 ? 10 : 3;
    const int raised = vxtest::runFor(seconds * 1000);
    EXPECT_NEAR(raised, rate * seconds, 1) << "rate " << rate;
    const double interval = 1000.0 / rate;
    for (size_t i = 1; i < frames().size(); ++i) {
      const int gap = frames()[i] - frames()[i - 1];
      // The timer gives whole milliseconds, so a fractional interval shows as its floor or
      // ceiling: 144 a second is 6.94 ms, seen as gaps of 6 or 7.
      EXPECT_TRUE(gap == static_cast<int>(std::floor(interval)) || gap == static_cast<int>(std::ceil(interval)))
          << "rate " << rate << ": gap " << gap << " before frame " << i;
    }
    removeListeners();
  }
}

TEST_F(StageTest, ALateFrameIsNotMadeUp) {
  recordFrames();
  // 500 ms spans about 30 intervals at 60 a second, yet only the first poll may raise a frame.
  vxtest::clock().advance(500);
  EXPECT_TRUE(vxtest::app().poll());
  EXPECT_FALSE(vxtest::app().poll());  // no burst of catch-up frames
  // 15 ms falls short of the 16.67 ms interval; the 2 ms that follow bring it to 17.
  EXPECT_EQ(vxtest::runFor(15), 0);
  EXPECT_EQ(vxtest::runFor(2), 1);     // the next one a whole interval after the late one
  ASSERT_EQ(frames().size(), 2u);
  EXPECT_GE(frames()[1] - frames()[0], 16);
  EXPECT_LE(frames()[1] - frames()[0], 17);
}

TEST_F(StageTest, ANewFrameRateCountsFromTheLastFrame) {
  recordFrames();
  // The clock has not moved since the frame in SetUp, so this is also the time of the last frame.
  int32_t last = gale::System::getTimer();
  vxtest::stage().setFrameRate(10);
  EXPECT_EQ(vxtest::stage().frameRate(), 10);
  EXPECT_EQ(vxtest::runFor(99), 0);
  EXPECT_EQ(vxtest::runFor(1), 1);
  EXPECT_EQ(frames().at(0) - last, 100);
}

TEST_F(StageTest, FrameRateIsKeptWithinLimits) {
  vxtest::stage().setFrameRate(0);
  EXPECT_EQ(vxtest::stage().frameRate(), 1);
  vxtest::stage().setFrameRate(5000);
  EXPECT_EQ(vxtest::stage().frameRate(), 1000);
  // NaN must not get through: the rate still reads 1000, as it did before the call.
  vxtest::stage().setFrameRate(NAN);
  EXPECT_EQ(vxtest::stage().frameRate(), 1000);
}

TEST_F(StageTest, TimerFollowsTheControlledClock) {
  vxtest::clock().set(123456.9);
  EXPECT_EQ(gale::System::getTimer(), 123456);
  // The clock keeps its fraction and only the reading is cut: 123456.9 + 0.2 is 123457.1, read as
  // 123457.
  vxtest::clock().advance(0.2);
  EXPECT_EQ(gale::System::getTimer(), 123457);
}

TEST_F(StageTest, RealTimerStartsNearZeroAndMoves) {
  vxtest::RealTime real;
  const int32_t a = gale::System::getTimer();
  SDL_Delay(5);
  const int32_t b = gale::System::getTimer();
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 600000);  // since the program started, not since some epoch
  // SDL_Delay waits at least 5 ms, and cutting both readings to whole milliseconds cannot bring
  // their difference below 5.
  EXPECT_GE(b - a, 5);
}

TEST_F(StageTest, FocusChangesBecomeActivateAndDeactivate) {
  std::vector<std::string> seen;
  on(Event::ACTIVATE, [&](const rt::Ref<Event>& e) { seen.push_back(e->type().text()); });
  on(Event::DEACTIVATE, [&](const rt::Ref<Event>& e) {
    seen.push_back(e->type().text());
    EXPECT_EQ(e->target().get(), &vxtest::stage());
  });
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 0, 0, vxtest::window().nativeId() + 100);  // another window
  // One poll delivers the queued events in order; the one for the other window must leave no
  // entry.
  vxtest::app().poll();
  EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(StageTest, AWindowCloseRequestReachesTheWindowsCloseSignal) {
  int closes = 0;
  auto id = vxtest::window().onClose.add([&] { ++closes; });
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  vxtest::app().poll();
  // The fixture does not track this handler, which refers to a local, so the test removes it
  // itself.
  vxtest::window().onClose.remove(id);
  EXPECT_EQ(closes, 1);
}

TEST_F(StageTest, ResizeUpdatesTheStageSizeBeforeTheEvent) {
  std::vector<std::pair<int32_t, int32_t>> sizes;
  on(Event::RESIZE, [&](const rt::Ref<Event>&) {
    sizes.emplace_back(vxtest::stage().stageWidth(), vxtest::stage().stageHeight());
  });
  vxtest::window().resize(1000, 600);
  vxtest::app().poll();
  // Puts the shared window back to its usual size and gives a second event to check. Each resize
  // has its own poll.
  vxtest::window().resize(vxtest::kWindowWidth, vxtest::kWindowHeight);
  vxtest::app().poll();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0], std::make_pair(1000, 600));
  EXPECT_EQ(sizes[1], std::make_pair(vxtest::kWindowWidth, vxtest::kWindowHeight));
}

TEST_F(StageTest, ErrorsEscapingListenersBecomeUncaughtErrorEvents) {
  std::vector<std::string> errors;
  onUncaught([&](const rt::Ref<UncaughtErrorEvent>& e) {
    errors.push_back(e->error().toText().text());
    // Leaves out error objects and the C++ exception, whose text arrives as a plain value, so the
    // stack check applies to the thrown 42.
    if (!e->error().isObject() && e->error() != rt::Value("resize failed")) {
      EXPECT_FALSE(e->stack().empty()) << "thrown values keep the stack of their throw point";
    }
    EXPECT_TRUE(e->cancelable());
  });
  on(Event::ENTER_FRAME, [](const rt::Ref<Event>&) { rt::throwError("frame failed"); });
  on(Event::DEACTIVATE, [](const rt::Ref<Event>&) { rt::throwValue(rt::Value(42)); });
  on(Event::RESIZE, [](const rt::Ref<Event>&) { throw std::runtime_error("resize failed"); });

  vxtest::runFrames(2);  // the loop goes on after an error
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, vxtest::kWindowWidth, vxtest::kWindowHeight);
  // Both window events are handled in this poll although the first one's listener throws. The
  // clock has not moved since the last frame, so no third "frame failed" appears.
  vxtest::app().poll();
  EXPECT_EQ(errors, (std::vector<std::string>{"frame failed", "frame failed", "42", "resize failed"}));
}

TEST_F(StageTest, WithoutAnUncaughtErrorListenerErrorsLeaveTheLoop) {
  on(Event::ENTER_FRAME, [](const rt::Ref<Event>&) { rt::throwError("frame failed"); });
  // 20 ms is more than one interval at 60 a second, so the poll raises a frame and its error comes
  // out of poll().
  vxtest::clock().advance(20);
  EXPECT_EQ(thrownText([&] { vxtest::app().poll(); }), "frame failed");
}

TEST_F(StageTest, EachFrameStartsFromTheStageColour) {
  vxtest::stage().setColor(0x336699);
  vxtest::runFrames(1);
  const int32_t w = vxtest::stage().stageWidth(), h = vxtest::stage().stageHeight();
  // The four corners and the centre. The first pair names its type so that the braced ones after
  // it can take it.
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}}) {
    EXPECT_EQ(vxtest::readPixel(x, y), vxtest::rgb(0x336699)) << x << "," << y;
  }

  // A colour changed by a frame listener shows in that same frame.
  on(Event::ENTER_FRAME, [](const rt::Ref<Event>&) { vxtest::stage().setColor(0xFF8000); });
  vxtest::runFrames(1);
  EXPECT_EQ(vxtest::readPixel(w / 2, h / 2), vxtest::rgb(0xFF8000));
}

TEST_F(StageTest, PixelReadsCountRowsFromTheTop) {
  vxtest::runFrames(1);
  // Paint the top-left corner only.
  glEnable(GL_SCISSOR_TEST);
  // OpenGL counts rows from the bottom, so the top ten rows start at height - 10. In readPixel's
  // terms the box is x 0 to 19, y 0 to 9, and the reads below take its last pixel and the first
  // ones outside.
  glScissor(0, vxtest::stage().stageHeight() - 10, 20, 10);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The scissor test is context state and would clip later clears too if left on.
  glDisable(GL_SCISSOR_TEST);
  EXPECT_EQ(vxtest::readPixel(0, 0), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(19, 9), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(20, 9), vxtest::rgb(0x000000));
  EXPECT_EQ(vxtest::readPixel(0, 10), vxtest::rgb(0x000000));
  EXPECT_EQ(vxtest::readPixel(0, vxtest::stage().stageHeight() - 1), vxtest::rgb(0x000000));
}

}  // namespace
