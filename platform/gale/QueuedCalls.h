#pragma once
// Calls kept in order to be run later, each stored in place in blocks the list keeps and
// reuses: a frame's thousands of small GL calls are then neither allocated nor freed one
// by one. A call too large for a block is kept on the heap, and so is every call while
// `inPlace` is off (how each call was kept before, for comparing the two).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace gale {

class QueuedCalls {
 public:
  // Calls go in place; off, each is allocated on its own.
  static inline bool inPlace = true;

  QueuedCalls() = default;
  QueuedCalls(const QueuedCalls&) = delete;
  QueuedCalls& operator=(const QueuedCalls&) = delete;
  ~QueuedCalls() {
    clear();
    blocksKept_ -= static_cast<int64_t>(blocks_.size());
  }

  bool empty() const { return count_ == 0; }
  size_t size() const { return count_; }

  template <class F>
  void push(F&& call) {
    using Call = std::decay_t<F>;
    if constexpr (sizeof(Call) <= kLargest) {
      // Off, only what a std::function holds in itself stays in place.
      if (inPlace || (sizeof(Call) <= 16 && std::is_trivially_copyable_v<Call>)) {
        store<Call>(std::forward<F>(call));
        return;
      }
    }
    store<Boxed<Call>>(Boxed<Call>{std::make_unique<Call>(std::forward<F>(call))});
  }

  // Runs the calls in order, each let go once it ran, calling after() after each one;
  // the list is then empty and keeps its blocks.
  template <class After>
  void runAll(After&& after) {
    letGo(true, after);
  }

  // Lets the calls go without running them.
  void clear() {
    auto nothing = [] {};
    letGo(false, nothing);
  }

  void swap(QueuedCalls& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(blocksUsed_, other.blocksUsed_);
    std::swap(count_, other.count_);
  }

  // Moves other's calls after these, block by block (the calls stay where they are).
  // Other keeps its spare blocks and gets this list's, as many as it gave: the render
  // thread's hand-over appends a frame's calls while the last frame's are still queued,
  // and blocks that only ever moved one way were made anew for each such frame.
  void append(QueuedCalls& other) {
    if (other.empty()) return;
    if (empty()) {
      // Other then keeps this list's spare blocks.
      swap(other);
      return;
    }
    const auto given = static_cast<std::ptrdiff_t>(other.blocksUsed_);
    const auto spares = std::min(given, static_cast<std::ptrdiff_t>(blocks_.size() - blocksUsed_));
    const auto firstSpare = blocks_.begin() + static_cast<std::ptrdiff_t>(blocksUsed_);
    other.blocks_.insert(other.blocks_.end(), std::make_move_iterator(firstSpare),
                         std::make_move_iterator(firstSpare + spares));
    blocks_.erase(firstSpare, firstSpare + spares);
    // The filled blocks follow this list's last filled one, ahead of its spares.
    const auto filled = other.blocks_.begin() + given;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(blocksUsed_),
                   std::make_move_iterator(other.blocks_.begin()), std::make_move_iterator(filled));
    other.blocks_.erase(other.blocks_.begin(), filled);
    blocksUsed_ += other.blocksUsed_;
    count_ += other.count_;
    other.blocksUsed_ = 0;
    other.count_ = 0;
  }

  // The blocks kept, filled and spare.
  size_t blocks() const { return blocks_.size(); }
  // The bytes of the blocks every list keeps: they grow to the most calls ever in flight at
  // once (while the render thread lags) and then stay, so a count of the heap that follows
  // what the program holds leaves them out.
  static int64_t bytesKeptInBlocks() { return blocksKept_.load(std::memory_order_relaxed) * sizeof(Block); }

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kBlockBytes = 32 * 1024;
  struct alignas(kAlign) Header {
    void (*act)(void* call, bool run);  // runs (when asked) and destroys the call
    uint32_t bytes;                     // the header and the call, rounded to the alignment
  };
  static constexpr size_t kLargest = kBlockBytes - sizeof(Header);
  struct Block {
    size_t used = 0;
    alignas(kAlign) std::byte bytes[kBlockBytes];
  };
  template <class Call>
  struct Boxed {
    std::unique_ptr<Call> call;
    void operator()() { (*call)(); }
  };

  static constexpr size_t rounded(size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

  template <class Call, class F>
  void store(F&& call) {
    static_assert(alignof(Call) <= kAlign, "a queued call needs no more than the usual alignment");
    constexpr size_t bytes = sizeof(Header) + rounded(sizeof(Call));
    static_assert(bytes <= kBlockBytes);
    if (blocksUsed_ == 0 || blocks_[blocksUsed_ - 1]->used + bytes > kBlockBytes) {
      if (blocksUsed_ == blocks_.size()) {
        blocks_.emplace_back(new Block);  // its bytes left unfilled
        blocksKept_.fetch_add(1, std::memory_order_relaxed);
      }
      ++blocksUsed_;
    }
    Block& block = *blocks_[blocksUsed_ - 1];
    auto* head = new (block.bytes + block.used) Header{&act<Call>, static_cast<uint32_t>(bytes)};
    new (head + 1) Call(std::forward<F>(call));
    block.used += bytes;
    ++count_;
  }

  template <class After>
  void letGo(bool run, After& after) {
    for (size_t b = 0; b < blocksUsed_; ++b) {
      Block& block = *blocks_[b];
      for (size_t at = 0; at < block.used;) {
        auto* head = reinterpret_cast<Header*>(block.bytes + at);
        at += head->bytes;
        head->act(head + 1, run);
        if (run) after();
      }
      block.used = 0;
    }
    blocksUsed_ = 0;
    count_ = 0;
  }

  template <class Call>
  static void act(void* p, bool run) {
    Call& call = *static_cast<Call*>(p);
    if (run) call();
    call.~Call();
  }

  static inline std::atomic<int64_t> blocksKept_{0};
  std::vector<std::unique_ptr<Block>> blocks_;  // the filled ones first, then spares
  size_t blocksUsed_ = 0;
  size_t count_ = 0;
};

}  // namespace gale
