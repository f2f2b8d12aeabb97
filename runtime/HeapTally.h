#pragma once
// The program's own heap figures, kept by its operator new and delete.
#include <cstdint>

// Builds under the address sanitizer (gcc names it one way, clang another).
#if defined(__SANITIZE_ADDRESS__)
#define RT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_ADDRESS_SANITIZER 1
#endif
#endif

namespace rt {

// True when this build keeps the figures and the accounts (the address sanitizer's build
// keeps its own allocator in place: both figures then stay 0 and accounts charge nothing).
bool heapTallyKept();

// Usable bytes of every block operator new has handed out and delete not taken back, in
// all threads. Reading it costs one pass over the threads' tallies, never a heap walk.
int64_t heapBytesInUse();

// Blocks operator new has handed out on the calling thread so far.
uint64_t heapAllocationsOnThisThread();

// The heap bytes one owner's work made that are still alive: a script's calls, say. While a
// `Charge` of the account runs on a thread, every block that thread's operator new hands out
// is charged to it, and the block keeps the account, so its free credits the same account
// whenever and on whichever thread it comes. A block that would take the account past its
// budget is refused (operator new throws std::bad_alloc) before any memory is taken; after
// the first refusal a little room is left for the error's own way out, then blocks are
// refused again. Charged blocks come from a heap of their own in a reserved range, which is
// how a free knows one; outside a charge a block costs what it did before. Without the
// figures (the sanitizer's build) nothing is charged or refused.
class HeapAccount {
 public:
  HeapAccount();
  // Blocks still alive keep what they need of the account until they are freed.
  ~HeapAccount();
  HeapAccount(const HeapAccount&) = delete;
  HeapAccount& operator=(const HeapAccount&) = delete;

  // Bytes of the blocks charged to the account and not yet freed (their usable sizes and
  // the record each keeps). Always 0 without the figures.
  int64_t bytes() const;
  // The most bytes the account may hold (no bound until set).
  void setBudget(int64_t bytes);
  // Whether a block was ever refused to the account, or to one it is part of while charged
  // to this one.
  bool reached() const;

  // Makes a new account part of the one the calling thread charges now (or of the account
  // that one is part of: one level, so a long line of makers costs nothing more): blocks
  // charged to this one are charged to that one too and held to both budgets, and a block
  // the other's budget refuses marks both reached. Nothing outside a charge; nothing once a
  // block was charged to this one.
  void joinCharging();

  // All accounts together, and what their owners hold outside them (`holdOutside`), may
  // hold at most this (no bound until set): past it a block is refused to its account as
  // past the account's own budget.
  static void setBoundOfAll(int64_t bytes);
  static int64_t boundOfAll();
  // Bytes of all accounts' blocks and of what their owners hold outside them.
  static int64_t bytesOfAll();
  // An owner's bytes from elsewhere (its own allocator's) joining the figure of all (or
  // leaving it, given less than 0): false, with nothing added, when they would take it past
  // the bound of all.
  static bool holdOutside(int64_t bytes);
  // Whether a block was refused to the account for the bound of all.
  bool reachedAll() const;

  // While alive, the calling thread's blocks are charged to the account; a charge made
  // inside another takes over until it ends.
  class Charge {
   public:
    explicit Charge(HeapAccount& account);
    ~Charge();
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;

   private:
    void* previous_;
  };

  // While alive, the calling thread's blocks are charged to no account (the program's own
  // work done at a script's request).
  class NoCharge {
   public:
    NoCharge();
    ~NoCharge();
    NoCharge(const NoCharge&) = delete;
    NoCharge& operator=(const NoCharge&) = delete;

   private:
    void* previous_;
  };

  struct Record;

 private:
  Record* record_;
};

}  // namespace rt
