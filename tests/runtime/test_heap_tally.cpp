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
