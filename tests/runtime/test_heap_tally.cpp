#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "runtime/HeapTally.h"

namespace {

constexpr int64_t kBlock = 8 << 20;

class HeapTally : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!rt::heapTallyKept()) GTEST_SKIP() << "the sanitizer's allocator keeps its own figures";
  }
};

TEST_F(HeapTally, HeldBlocksCountUntilFreedWhicheverThreadFreesThem) {
  const int64_t start = rt::heapBytesInUse();
  auto mine = std::make_unique<char[]>(kBlock);
  EXPECT_GE(rt::heapBytesInUse() - start, kBlock);

  // Made on a thread that has finished, freed here: counted while alive, gone after.
  std::unique_ptr<char[]> theirs;
  std::thread([&] { theirs = std::make_unique<char[]>(kBlock); }).join();
  EXPECT_GE(rt::heapBytesInUse() - start, 2 * kBlock);

  theirs.reset();
  mine.reset();
  EXPECT_LT(rt::heapBytesInUse() - start, kBlock / 2);
}

TEST_F(HeapTally, ThreadsComingAndGoingKeepTheSumExact) {
  const int64_t start = rt::heapBytesInUse();
  std::vector<std::unique_ptr<char[]>> kept(8);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([&kept, i, round] {
        std::vector<std::unique_ptr<int>> churn;
        for (int n = 0; n < 2000; ++n) churn.push_back(std::make_unique<int>(n));
        if (round == 0) kept[i] = std::make_unique<char[]>(1 << 20);
      });
    for (auto& t : threads) t.join();
  }
  const int64_t held = rt::heapBytesInUse() - start;
  EXPECT_GE(held, 8 << 20);
  EXPECT_LT(held, (8 << 20) + (1 << 20));
  kept.clear();
  EXPECT_LT(rt::heapBytesInUse() - start, 1 << 20);
}

TEST_F(HeapTally, CountsEachBlockMadeOnThisThread) {
  const uint64_t before = rt::heapAllocationsOnThisThread();
  auto a = std::make_unique<int>(1);
  auto b = std::make_unique<long[]>(3);
  EXPECT_EQ(rt::heapAllocationsOnThisThread() - before, 2u);
}

}  // namespace

// Blocks taken by a direct call of operator new: a new-expression whose block is never
// read may be left out by the compiler.
struct Block {
  explicit Block(int64_t bytes) : at(::operator new(static_cast<size_t>(bytes))) {}
  ~Block() { ::operator delete(at); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  void* at;
};
using Held = std::unique_ptr<Block>;
Held take(int64_t bytes) { return std::make_unique<Block>(bytes); }

// A growth limit refuses the block that would pass it, before taking it, and leaves a
// little room for the error's way out; blocks freed inside give their room back, other
// threads are not limited, and an exempt scope's growth is none to the limits around it.
TEST_F(HeapTally, AGrowthLimitRefusesTheBlockPastItsCapAndNoOtherThreads) {
  rt::HeapGrowthLimit limit(2 * kBlock);
  Held first = take(kBlock);
  Held over;
  EXPECT_THROW(over = take(2 * kBlock), std::bad_alloc);
  EXPECT_TRUE(limit.reached());
  Held afterwards = take(1 << 20);  // the error's room
  EXPECT_THROW(over = take(4 * kBlock), std::bad_alloc);
  first.reset();
  EXPECT_NO_THROW(over = take(kBlock));
  std::thread([] { EXPECT_NO_THROW(take(4 * kBlock)); }).join();
  over.reset();
  {
    rt::HeapGrowthExempt cache;
    over = take(4 * kBlock);
  }
  EXPECT_NO_THROW(first = take(kBlock));
}

TEST_F(HeapTally, AGrowthLimitInsideAnotherOnlyLowersTheCap) {
  rt::HeapGrowthLimit outer(kBlock);
  {
    rt::HeapGrowthLimit wider(8 * kBlock);
    EXPECT_THROW(take(2 * kBlock), std::bad_alloc);
    EXPECT_TRUE(wider.reached());
  }
  {
    rt::HeapGrowthLimit narrower(kBlock / 4);
    EXPECT_THROW(take(kBlock / 2), std::bad_alloc);
  }
  EXPECT_TRUE(outer.reached());
  EXPECT_NO_THROW(take(kBlock / 2));
}
