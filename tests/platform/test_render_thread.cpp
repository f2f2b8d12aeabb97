#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/Headless.h"
#include "platform/gale/GL.h"
#include "platform/gale/RenderThread.h"

namespace {

using gale::RenderThread;
using namespace std::chrono_literals;

class RenderThreadQueue : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::window();  // the window's context is the render thread's
    ASSERT_TRUE(RenderThread::running());
  }
  void TearDown() override { RenderThread::finish(); }
};

TEST_F(RenderThreadQueue, QueuedCallsRunInOrderAwayFromTheCallerWhichDoesNotWait) {
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> slowDone{false}, goOn{false};
  std::vector<int> order;  // written only by the render thread until the wait below
  std::thread::id ranOn;
  // Held until the caller has looked, or a minute at most: a caller that waited for it gets
  // it back done then.
  RenderThread::post([&] {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!goOn && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    order.push_back(1);
    slowDone = true;
  });
  RenderThread::post([&] {
    order.push_back(2);
    ranOn = std::this_thread::get_id();
  });
  RenderThread::flush();
  EXPECT_FALSE(slowDone) << "posting does not wait for the call";
  goOn = true;
  // A call with an answer waits for everything queued before it.
  const int answer = RenderThread::call([&] { return static_cast<int>(order.size()) * 10; });
  EXPECT_EQ(answer, 20);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_NE(ranOn, caller);
}

TEST_F(RenderThreadQueue, WaitingForACountReturnsOnceThoseCallsRan) {
  std::atomic<int> ran{0};
  RenderThread::post([&] { ++ran; });
  const uint64_t first = RenderThread::posted();
  RenderThread::post([&] {
    std::this_thread::sleep_for(30ms);
    ++ran;
  });
  RenderThread::waitUntilRun(first);
  EXPECT_GE(ran.load(), 1);
  RenderThread::finish();
  EXPECT_EQ(ran.load(), 2);
}

// Calls handed over reach the thread whether it is busy with the ones before or asleep:
// it runs them unasked, with no later wait or hand-over to wake it.
TEST_F(RenderThreadQueue, HandedOverCallsRunUnaskedWhetherTheThreadWasBusyOrAsleep) {
  for (const auto gap : {0us, 20us, 300us, 3000us}) {
    SCOPED_TRACE(testing::Message() << gap.count() << " us apart");
    std::atomic<int> ran{0};
    for (int i = 0; i < 20; ++i) {
      RenderThread::post([&] { ++ran; });
      RenderThread::flush();
      std::this_thread::sleep_for(gap);
    }
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (ran < 20 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(ran.load(), 20) << "a hand-over was lost";
    RenderThread::finish();
  }
}

TEST_F(RenderThreadQueue, GLCallsMadeOnTheThreadItselfRunInPlace) {
  // A queued call that itself calls GL must not queue behind itself and wait.
  GLint maxTexture = 0;
  RenderThread::call([&] { glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture); });
  EXPECT_GE(maxTexture, 1024);
}

TEST_F(RenderThreadQueue, ReportsFromTheThreadRunOnTheMainThreadAtItsNextWait) {
  const auto main = std::this_thread::get_id();
  std::thread::id reportedOn;
  int reports = 0;
  RenderThread::post([&] {
    RenderThread::onMainThread([&] {
      ++reports;
      reportedOn = std::this_thread::get_id();
    });
  });
  EXPECT_EQ(reports, 0);
  RenderThread::finish();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reportedOn, main);
}

TEST_F(RenderThreadQueue, GLAnswersComeFromTheContextAndFencesWorkThroughTheQueue) {
  // Asked from the main thread, which holds no context: the answer is the render thread's.
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  EXPECT_GE(maxTexture, 1024);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The draw framebuffer's binding is answered without asking the thread, and stays true
  // to what was bound and deleted.
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  GLint bound = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(fb));
  glDeleteFramebuffers(1, &fb);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  // A fence made and waited on through the queue, then deleted, leaves no error.
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  ASSERT_NE(fence, nullptr);
  gale::glcall::waitForSyncThenDelete(fence);
  glFinish();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

namespace {

// Death tests fork: the child has no render thread, so its GL calls must run in place
// (without a context, answering nothing) and its exit must not wait for the thread.
TEST(RenderThreadDeathTest, AForkedChildsCallsRunInPlaceAndItsExitDoesNotWait) {
  vxtest::window();
  ASSERT_TRUE(gale::RenderThread::running());
  EXPECT_EXIT(
      {
        GLint side = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
        std::exit(side == 0 && !gale::RenderThread::running() ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
  // The parent's thread is untouched.
  GLint side = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  EXPECT_GE(side, 1024);
}

// The exit steps registered before a fork belong to the parent: the driver's join its
// threads, which a forked child does not have (their stacks may already be gone there,
// so the join crashes, or not, by how the threads were made). A child's exit skips them
// all, after flushing its output.
pid_t gParent = 0;

TEST(RenderThreadDeathTest, AForkedChildsExitSkipsTheStepsRegisteredBeforeTheFork) {
  vxtest::window();
  gParent = ::getpid();
  static const bool registered = [] {
    std::atexit([] {
      if (::getpid() != gParent) std::abort();
    });
    return true;
  }();
  (void)registered;
  EXPECT_EXIT(
      {
        static char buffer[64];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
        std::fputs("flushed", stderr);  // still in the buffer at the exit
        std::exit(3);
      },
      testing::ExitedWithCode(3), "flushed");
}

}  // namespace
