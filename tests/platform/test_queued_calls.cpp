#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gale/QueuedCalls.h"

namespace {

using gale::QueuedCalls;

// Keeps inPlace as it was: a test that switches it must not change the next one's.
class QueuedCallsTest : public testing::Test {
 protected:
  void TearDown() override { QueuedCalls::inPlace = true; }
};

// Calls of every size, some holding objects that count their owners, pushed in turn into
// two lists and moved into a third as the render thread's hand-over does; each way of
// keeping them runs them once, in order, and lets every capture go.
TEST_F(QueuedCallsTest, CallsRunOnceInOrderAcrossBlocksAndHandOversAndLetTheirCapturesGo) {
  struct Case {
    const char* name;
    bool inPlace;
  };
  for (const Case& c : {Case{"in place", true}, Case{"each on its own", false}}) {
    SCOPED_TRACE(c.name);
    QueuedCalls::inPlace = c.inPlace;
    auto held = std::make_shared<int>(0);
    std::vector<int> ran;
    QueuedCalls first, second, handed;
    // Enough calls to fill several blocks; every seventh a large one (more than a block
    // holds), every third one holding a counted object.
    int next = 0;
    for (int round = 0; round < 3; ++round) {
      for (QueuedCalls* into : {&first, &second}) {
        for (int i = 0; i < 700; ++i, ++next) {
          if (next % 7 == 0) {
            std::array<char, 40000> big{};
            big[39999] = 1;
            into->push([&ran, next, big] { ran.push_back(big[39999] == 1 ? next : -1); });
          } else if (next % 3 == 0) {
            into->push([&ran, next, held] { ran.push_back(next); });
          } else {
            into->push([&ran, next] { ran.push_back(next); });
          }
        }
        handed.append(*into);
        EXPECT_TRUE(into->empty());
      }
    }
    EXPECT_EQ(handed.size(), static_cast<size_t>(next));
    EXPECT_GT(held.use_count(), 1);
    size_t afters = 0;
    handed.runAll([&] { ++afters; });
    EXPECT_EQ(afters, static_cast<size_t>(next));
    ASSERT_EQ(ran.size(), static_cast<size_t>(next));
    for (int i = 0; i < next; ++i) ASSERT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(held.use_count(), 1) << "every call is let go once it ran";
    // The blocks kept serve again.
    handed.push([&ran] { ran.push_back(-2); });
    handed.runAll([] {});
    EXPECT_EQ(ran.back(), -2);
  }
}

// The render thread's hand-over: the main thread's list appended to the queue, the queue
// swapped into the thread's batch and run. When the thread lags, frames are appended while
// earlier ones are still queued; the blocks must still come back to the main thread's
// list, so that no more are kept than twice the most ever in flight, however long it runs.
TEST_F(QueuedCallsTest, HandOversWhileTheThreadLagsKeepBlocksBoundedByTheMostInFlight) {
  QueuedCalls pending, queued, batch;
  std::minstd_rand random(7);
  int ran = 0;
  size_t queuedBlocks = 0, mostInFlight = 0;
  for (int frame = 0; frame < 5000; ++frame) {
    // One to six blocks' worth of calls (64 bytes with its header, 512 to a block).
    const size_t blocks = 1 + random() % 6;
    for (size_t i = 0; i < blocks * 512; ++i) pending.push([&ran, pad = std::array<char, 40>{}] { ran += pad[0] + 1; });
    queued.append(pending);
    queuedBlocks += blocks;
    mostInFlight = std::max(mostInFlight, queuedBlocks);
    if (random() % 2) {  // the thread wakes on every other frame or so
      batch.swap(queued);
      batch.runAll([] {});
      queuedBlocks = 0;
    }
  }
  EXPECT_GT(ran, 0);
  // The blocks of the queue run last stay idle in the batch while the next ones fill: two
  // hand-overs at their most, and a spare or two each list.
  EXPECT_LE(pending.blocks() + queued.blocks() + batch.blocks(), 2 * mostInFlight + 6);
}

TEST_F(QueuedCallsTest, CallsLetGoUnrunAreDestroyedWithoutRunning) {
  auto held = std::make_shared<int>(0);
  bool ran = false;
  {
    QueuedCalls calls;
    calls.push([held, &ran] { ran = true; });
    std::array<char, 40000> big{};
    calls.push([held, big, &ran] { ran = big[0] == 0; });
    calls.clear();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(held.use_count(), 1);
    calls.push([held, &ran] { ran = true; });
  }  // the list's end lets go what it still holds
  EXPECT_FALSE(ran);
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
