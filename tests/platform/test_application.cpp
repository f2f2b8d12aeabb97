/*
 * Runs the application's real main loop and checks how it ends: by quit with a code, by the
 * system's quit event, by an error, or by the process exiting. Frame listeners on the shared stage
 * act from inside the loop, while a listener on onExit collects the codes.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/Headless.h"
#include "platform/gale/System.h"
#include "runtime/Error.h"
#include "runtime/Function.h"

namespace {

using prism::Event;

// Runs exec() in real time with a frame listener, and records the exit events.
class ExecTest : public testing::Test {
 protected:
  void SetUp() override {
    exitId_ = vxtest::app().onExit.add([this](int32_t code) { exits.push_back(code); });
  }
  void TearDown() override {
    // The exit listener holds this fixture's address and the application outlives it, so it has to
    // go.
    vxtest::app().onExit.remove(exitId_);
    for (auto& fn : frameListeners_) vxtest::stage().removeEventListener(Event::ENTER_FRAME, fn);
  }
  void onFrame(std::function<void()> f) {
    rt::Value fn = rt::closure([f](rt::Args) {
      f();
      return rt::Value();
    });
    vxtest::stage().addEventListener(Event::ENTER_FRAME, fn);
    // Kept because removal needs the same function value that was added.
    frameListeners_.push_back(fn);
  }
  std::vector<int32_t> exits;

 private:
  gale::Signal<int32_t>::Id exitId_ = 0;
  std::vector<rt::Value> frameListeners_;
};

TEST_F(ExecTest, QuitEndsTheLoopWithItsCodeAndRaisesExitOnce) {
  vxtest::RealTime real;
  vxtest::stage().setFrameRate(200);
  int frames = 0;
  onFrame([&] {
    if (++frames == 3) vxtest::app().quit(7);
  });
  EXPECT_FALSE(vxtest::app().running());
  EXPECT_EQ(vxtest::app().exec(), 7);
  EXPECT_EQ(frames, 3);  // the loop stops after the pass that asked
  EXPECT_EQ(exits, std::vector<int32_t>{7});
  EXPECT_FALSE(vxtest::app().running());
  // The stage is shared between tests, so the usual rate is put back.
  vxtest::stage().setFrameRate(60);
}

TEST_F(ExecTest, TheSystemQuitEventEndsTheLoopWithZero) {
  vxtest::RealTime real;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(vxtest::app().exec(), 0);
  EXPECT_EQ(exits, std::vector<int32_t>{0});
}

TEST_F(ExecTest, AQuitBeforeExecEndsItAtOnce) {
  vxtest::RealTime real;
  int frames = 0;
  onFrame([&] { ++frames; });
  vxtest::app().quit(3);
  EXPECT_EQ(vxtest::app().exec(), 3);
  EXPECT_EQ(frames, 0);
  // The request is used up: the loop runs again until the next quit.
  int more = 0;
  onFrame([&] {
    if (++more == 2) vxtest::app().quit(4);
  });
  EXPECT_EQ(vxtest::app().exec(), 4);
  EXPECT_EQ(exits, (std::vector<int32_t>{3, 4}));
}

TEST_F(ExecTest, ExecInsideTheLoopIsRefused) {
  vxtest::RealTime real;
  onFrame([] { vxtest::app().exec(); });
  // The inner call's error travels out through the outer loop, which must also clear its running
  // state and raise no exit event.
  EXPECT_THROW(vxtest::app().exec(), rt::Thrown);
  EXPECT_FALSE(vxtest::app().running());
  EXPECT_TRUE(exits.empty());
}

TEST(SystemExit, RaisesTheExitEventAndEndsTheProcessWithTheCode) {
  // In this style the child process runs the test program anew up to this test, so it does not
  // inherit threads in mid-work.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vxtest::app().onExit.add([](int32_t code) { std::fprintf(stderr, "exit event %d\n", code); });
        gale::System::exit(5);
      },
      testing::ExitedWithCode(5), "exit event 5");
}

}  // namespace
