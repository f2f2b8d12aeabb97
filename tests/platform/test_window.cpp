/*
 * Exercises the headless window, its context, alerts, the message box and the reading of window
 * attributes. The window, stage and application come from the vxtest helpers. For the message box,
 * StandInBox replaces the native one: MessageBox::show has its function run on another thread and
 * waits, while the test decides when an answer arrives. The exit cases run in child processes,
 * since a quit during that wait ends the process.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "support/Headless.h"
#include "platform/gale/MessageBox.h"
#include "platform/gale/System.h"
#include "platform/gale/WindowAttributes.h"

namespace {

TEST(HeadlessWindow, OpensAsTheRecordAsks) {
  gale::Window& w = vxtest::window();
  EXPECT_TRUE(gale::System::isHeadless());
  EXPECT_EQ(w.title(), rt::String(vxtest::kWindowTitle));
  EXPECT_EQ(w.width(), 1280);
  EXPECT_EQ(w.height(), 720);
  EXPECT_TRUE(w.resizable());
  EXPECT_FALSE(w.borderless());
  EXPECT_FALSE(w.isFullscreen());
  // The stage is sized from the drawable; with the 1280 by 720 checks below, this also pins one
  // drawable pixel to one window unit.
  EXPECT_EQ(vxtest::stage().stageWidth(), w.drawableWidth());
  EXPECT_EQ(vxtest::stage().stageHeight(), w.drawableHeight());
  EXPECT_EQ(vxtest::stage().stageWidth(), 1280);
  EXPECT_EQ(vxtest::stage().stageHeight(), 720);
}

TEST(HeadlessWindow, ContextIsCoreWithDepthStencilAndNoVsync) {
  const gale::ContextInfo& c = vxtest::window().context();
  // Folds the version into one number for the comparison: 3.3 gives 33 and 4.1 gives 41, so 33 is
  // the lowest accepted.
  EXPECT_GE(c.majorVersion * 10 + c.minorVersion, 33) << c.version;
  EXPECT_TRUE(c.coreProfile) << c.version;
  EXPECT_GE(c.depthBits, 24);
  EXPECT_EQ(c.stencilBits, 8);
  EXPECT_EQ(c.redBits, 8);
  EXPECT_EQ(c.greenBits, 8);
  EXPECT_EQ(c.blueBits, 8);
  EXPECT_EQ(c.alphaBits, 8);
  EXPECT_EQ(c.swapInterval, 0);
}

TEST(HeadlessWindow, AlertGoesToStandardErrorWithoutBlocking) {
  testing::internal::CaptureStderr();
  vxtest::window().alert("Something broke\nsecond line", "Error!");
  gale::System::alert("Outside any window", "Error");
  std::string err = testing::internal::GetCapturedStderr();
  // Title and message are joined by a colon and a space, and the line break inside the message is
  // kept.
  EXPECT_NE(err.find("Error!: Something broke\nsecond line"), std::string::npos) << err;
  EXPECT_NE(err.find("Error: Outside any window"), std::string::npos) << err;
}

// A stand-in for the native box, on the box's thread: answers after `answerAfterMs`
// (never while negative, until the test lets it go).
struct StandInBox {
  // Shared ownership lets the box's function keep using these flags on its own thread even after
  // this object is gone.
  std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<int>> shown = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<bool>> answered = std::make_shared<std::atomic<bool>>(false);
  StandInBox(int answerAfterMs, bool canShow) {
    // The named captures copy the shared pointers; with the plain = alone, the member names would
    // capture this and dangle once the object is destroyed.
    gale::MessageBox::setBoxForTesting([=, released = released, shown = shown, answered = answered](
                                           const std::string& caption, const std::string& text) {
      // Counts only a call with exactly this caption and text, so shown also proves that both
      // arrived unchanged.
      if (caption == "Error on lua script!" && text == "attempt to index a nil value") ++*shown;
      const auto start = std::chrono::steady_clock::now();
      while (!*released && (answerAfterMs < 0 || std::chrono::steady_clock::now() - start <
                                                     std::chrono::milliseconds(answerAfterMs)))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      *answered = true;
      return canShow;
    });
  }
  // Releasing comes first so that a function still waiting can return; the flush keeps leftover
  // events from reaching later tests.
  ~StandInBox() {
    *released = true;
    gale::MessageBox::setBoxForTesting(nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
};

double msToShow() {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(gale::MessageBox::show("Error on lua script!", "attempt to index a nil value", nullptr));
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(MessageBox, WaitsForTheAnswerAndTellsWhetherABoxCouldBeShown) {
  vxtest::window();
  {
    StandInBox box(80, true);
    EXPECT_GE(msToShow(), 80);
    EXPECT_EQ(*box.shown, 1);
  }
  StandInBox none(0, false);
  EXPECT_FALSE(gale::MessageBox::show("t", "m", nullptr));
}

// Each case in a child process of its own: the quit ends the process. The child is a fresh
// process, not a fork: a forked copy can inherit a lock of the sanitizer's allocator that
// another thread held at the fork, and the box's thread, made in the copy, would wait on it
// forever.
TEST(MessageBoxDeathTest, AQuitOrTheWindowClosedRunsTheOrdinaryExitAtOnceWhileTheBoxWaits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style runs this test body again in the child, so the id read there belongs to
  // the child's own window.
  const uint32_t window = vxtest::window().nativeId();
  const struct {
    const char* what;
    SDL_Event event;
  } cases[] = {
      {"a quit (what a termination request becomes)", [] { SDL_Event e{}; e.type = SDL_QUIT; return e; }()},
      {"the window closed", [&] {
         SDL_Event e{};
         e.type = SDL_WINDOWEVENT;
         e.window.event = SDL_WINDOWEVENT_CLOSE;
         e.window.windowID = window;
         return e;
       }()},
  };
  for (const auto& c : cases) {
    for (const int code : {0, 1}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(code == 0 ? "a plain box" : "the crash report's box");
      // show must not return here: the exit code has to equal the one given to QuitExitCode and
      // the handler's line must say "at once", whereas a return would end the child with 7.
      EXPECT_EXIT(
          {
            // At once: while the box still waits, however long the child's own start (a
            // sanitized process, a window) or a loaded machine takes.
            static std::shared_ptr<std::atomic<bool>> answered;
            vxtest::app().onExit.add([](int32_t exitCode) {
              // answered is still null if the exit comes before the box is set up, which does not
              // count as at once.
              const bool atOnce = answered && !*answered;
              std::fprintf(stderr, "exit event %d %s\n", exitCode, atOnce ? "at once" : "only after the box");
            });
            const gale::MessageBox::QuitExitCode onQuit(code);
            StandInBox box(60000, true);  // answered long after the quit
            answered = box.answered;
            std::thread asker([&] {
              // The delay gives show time to begin waiting before the event is pushed from this
              // second thread.
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              SDL_Event event = c.event;
              SDL_PushEvent(&event);
            });
            asker.detach();
            gale::MessageBox::show("Error on lua script!", "attempt to index a nil value", nullptr);
            std::fprintf(stderr, "went back to the caller\n");
            std::_Exit(7);
          },
          testing::ExitedWithCode(code), "exit event " + std::to_string(code) + " at once");
    }
  }
}

TEST(WindowAttributes, ReadsFieldsAndKeepsDefaultsForMissingOrNull) {
  auto record = rt::record({
      {"title", "T"},
      {"width", 640},
      {"height", rt::Value()},  // null keeps the default
      {"resizable", true},
      {"frameRate", 144},
      {"x", 10},
      {"y", rt::Value()},
  });
  record->set("context", rt::record({{"vsync", true}, {"stencil", false}, {"background", 0x1234567}}));
  gale::WindowAttributes a = gale::WindowAttributes::fromRecord(record);
  gale::WindowAttributes defaults;
  EXPECT_EQ(a.title, rt::String("T"));
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, defaults.height);
  EXPECT_TRUE(a.resizable);
  EXPECT_EQ(a.frameRate, 144.0);
  EXPECT_EQ(a.x, 10);
  EXPECT_FALSE(a.y.has_value());
  EXPECT_TRUE(a.context.vsync);
  EXPECT_FALSE(a.context.stencil);
  EXPECT_EQ(a.context.depth, defaults.context.depth);
  // 0x1234567 has a digit above the 24 colour bits; dropping it leaves 0x234567.
  EXPECT_EQ(a.context.background, 0x234567u);  // RGB only
}

TEST(WindowAttributes, NoFrameRateMeansTheDefault) {
  gale::WindowAttributes a = gale::WindowAttributes::fromRecord(rt::record({{"frameRate", rt::Value()}}));
  EXPECT_FALSE(a.frameRate.has_value());
  // No value is stored for the rate; the stage then runs at kDefaultFrameRate.
  EXPECT_EQ(vxtest::window().attributes().frameRate.has_value(), false);
  EXPECT_EQ(vxtest::stage().frameRate(), gale::kDefaultFrameRate);
}

}  // namespace
