#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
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

int64_t residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

// Small blocks by the hundred thousand, as a song's notes and their parts are, all let go:
// the pages they emptied are given back at once, not kept resident for a while.
TEST_F(HeapTally, PagesSmallBlocksLeaveEmptyAreGivenBackAtOnce) {
  constexpr int kBlocks = 400000, kBytes = 200;  // about 80 MB
  std::vector<void*> blocks(kBlocks);
  for (auto& b : blocks) {
    b = ::operator new(kBytes);
    std::memset(b, 1, kBytes);
  }
  const int64_t held = residentKb();
  for (void* b : blocks) ::operator delete(b);
  const int64_t after = residentKb();
  ASSERT_GT(held, 0);
  EXPECT_LT(after, held - (int64_t{kBlocks} * kBytes / 1024) / 2) << "resident " << held << " kB, then " << after;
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

struct alignas(64) Wide {
  char bytes[256];
};

// An account refuses the block that would pass its budget, before taking it, and leaves a
// little room for the error's way out; blocks freed give their room back, and other threads
// and blocks made outside a charge are not counted.
TEST_F(HeapTally, AnAccountRefusesTheBlockPastItsBudgetAndNothingOutsideItsCharge) {
  rt::HeapAccount account;
  account.setBudget(2 * kBlock);
  Held outside = take(4 * kBlock);
  EXPECT_EQ(account.bytes(), 0);
  rt::HeapAccount::Charge charge(account);
  Held first = take(kBlock);
  EXPECT_GE(account.bytes(), kBlock);
  Held over;
  EXPECT_THROW(over = take(2 * kBlock), std::bad_alloc);
  EXPECT_TRUE(account.reached());
  Held afterwards = take(1 << 20);  // the error's room
  EXPECT_THROW(over = take(4 * kBlock), std::bad_alloc);
  first.reset();
  EXPECT_NO_THROW(over = take(kBlock));
  std::thread([] { EXPECT_NO_THROW(take(4 * kBlock)); }).join();
  // The first block's room came back (a block's usable size may be up to half again its own).
  EXPECT_LT(account.bytes(), 2 * kBlock);
}

// A charged block credits its account when it is freed, whenever and on whichever thread,
// also once the account's owner is gone; the heap's figure counts it as any other.
TEST_F(HeapTally, ChargedBlocksAreCreditedWheneverAndWhereverTheyAreFreed) {
  const int64_t start = rt::heapBytesInUse();
  auto account = std::make_unique<rt::HeapAccount>();
  std::vector<Held> kept;
  std::unique_ptr<Wide> wide;
  {
    rt::HeapAccount::Charge charge(*account);
    for (int i = 0; i < 1000; ++i) kept.push_back(take(1000 + i));
    kept.push_back(take(kBlock));
    wide = std::make_unique<Wide>();
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % alignof(Wide), 0u);
  const int64_t charged = account->bytes();
  EXPECT_GE(charged, kBlock + 1000 * 1000);
  EXPECT_GE(rt::heapBytesInUse() - start, charged);
  std::thread([&] { kept.resize(500); }).join();
  EXPECT_LT(account->bytes(), charged - 500 * 1000);
  account.reset();
  kept.clear();
  wide.reset();
  EXPECT_LT(rt::heapBytesInUse() - start, 1 << 20);
}

// A charge inside another takes the blocks until it ends; then the outer one has them again.
TEST_F(HeapTally, AChargeInsideAnotherTakesOverUntilItEnds) {
  rt::HeapAccount outer, inner;
  rt::HeapAccount::Charge outerCharge(outer);
  Held a = take(kBlock);
  Held b;
  {
    rt::HeapAccount::Charge innerCharge(inner);
    b = take(2 * kBlock);
  }
  Held c = take(kBlock);
  EXPECT_GE(outer.bytes(), 2 * kBlock);
  EXPECT_LT(outer.bytes(), 3 * kBlock);
  EXPECT_GE(inner.bytes(), 2 * kBlock);
  EXPECT_LT(inner.bytes(), 3 * kBlock);
  b.reset();
  EXPECT_LT(inner.bytes(), 1 << 10);
}

// An account made inside another's charge is part of it: its blocks count in both and are
// held to both budgets, a block the other refuses stops both, and frees credit both. One
// made inside a charge of such a part joins the first account, not the part.
TEST_F(HeapTally, AnAccountMadeInsideAChargeIsChargedToThatOneToo) {
  rt::HeapAccount maker;
  maker.setBudget(3 * kBlock);
  std::unique_ptr<rt::HeapAccount> made, madeByMade;
  {
    rt::HeapAccount::Charge charge(maker);
    made = std::make_unique<rt::HeapAccount>();
    made->joinCharging();
    rt::HeapAccount::Charge inner(*made);
    madeByMade = std::make_unique<rt::HeapAccount>();
    madeByMade->joinCharging();
  }
  const int64_t makersOwn = maker.bytes();  // the two accounts' owners
  made->setBudget(4 * kBlock);
  Held a, b, over;
  {
    rt::HeapAccount::Charge charge(*made);
    a = take(kBlock);
  }
  {
    rt::HeapAccount::Charge charge(*madeByMade);
    b = take(kBlock);
    EXPECT_LT(made->bytes(), 2 * kBlock);  // not the part's
    EXPECT_GE(maker.bytes() - makersOwn, 2 * kBlock);
    // Within its own budget, past the maker's.
    EXPECT_THROW(over = take(kBlock + kBlock / 2), std::bad_alloc);
  }
  EXPECT_TRUE(madeByMade->reached());
  EXPECT_TRUE(maker.reached());
  EXPECT_FALSE(made->reached());
  a.reset();
  b.reset();
  EXPECT_LT(maker.bytes() - makersOwn, 1 << 10);
  // The maker gone first, its part keeps charging what is left of it.
  made.reset();
  madeByMade.reset();
  EXPECT_LE(maker.bytes(), makersOwn);
}

// Outside any charge an account joins nothing.
TEST_F(HeapTally, AnAccountMadeOutsideAChargeIsItsOwn) {
  rt::HeapAccount alone;
  alone.joinCharging();
  alone.setBudget(2 * kBlock);
  rt::HeapAccount::Charge charge(alone);
  Held a = take(kBlock);
  EXPECT_FALSE(alone.reached());
}

// All accounts together, and what their owners hold outside them, are held to the bound of
// all: each account within its own budget is refused past it, and so is a hold outside.
TEST_F(HeapTally, AllAccountsTogetherAreHeldToTheBoundOfAll) {
  struct Restore {
    ~Restore() { rt::HeapAccount::setBoundOfAll(INT64_MAX); }
  } restore;
  const int64_t before = rt::HeapAccount::bytesOfAll();
  rt::HeapAccount::setBoundOfAll(before + 3 * kBlock);
  rt::HeapAccount first, second;
  Held a, b, over;
  {
    rt::HeapAccount::Charge charge(first);
    a = take(kBlock);
  }
  EXPECT_TRUE(rt::HeapAccount::holdOutside(kBlock));
  EXPECT_FALSE(rt::HeapAccount::holdOutside(2 * kBlock));
  EXPECT_GE(rt::HeapAccount::bytesOfAll() - before, 2 * kBlock);
  {
    rt::HeapAccount::Charge charge(second);
    EXPECT_THROW(over = take(kBlock + kBlock / 2), std::bad_alloc);
  }
  EXPECT_TRUE(second.reached());
  EXPECT_TRUE(second.reachedAll());
  EXPECT_FALSE(first.reached());
  EXPECT_TRUE(rt::HeapAccount::holdOutside(-kBlock));
  a.reset();
  EXPECT_LT(rt::HeapAccount::bytesOfAll() - before, 1 << 10);
}
