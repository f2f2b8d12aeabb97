#pragma once
// A batch's per-vertex list of one value group (an alpha, or four colour multipliers or
// offsets). The corners of one draw share a group and neighbouring draws often the same
// one, so appends are kept as runs of a group and its count, and the list is written out
// at its first read: by name, from C++, or through a shader parameter it was handed to.
// Reads see the list as if every corner had been appended to it one by one.
//
// The runs sit in a counted object of their own, so a shader parameter can hold them
// while the batch is drawn: the capture converts them to floats where they are, and the
// list is written out only when someone reads it. A quads command shares the runs
// themselves: from then on they are never changed, and appends go to other storage.
//
// Corner values kept as runs.
//
// - A batch's per-vertex alphas, colour multipliers and offsets (`VxCornerValues`) keep
//   their appends as runs of one group and its count, since a draw's corners share a group
//   and neighbouring draws mostly the same one; the list is written out at its first read
//   (by name or from C++), so every read sees it whole. The runs sit in a counted object
//   (`VxCornerRuns`) that a batch hands to its shader's Float parameters while no one read
//   the list (`prism::ShaderFloatValues::defer`): the capture converts them to floats in
//   place, and reading the parameter, by name or from C++, writes them out first. A quad
//   batch's rectangles and matrices are kept the same way; while no reader has ever had
//   either list, drawing shares the runs with the quads command (`Graphics::drawQuads`
//   taking `prism::SharedRuns`, which also carry how many quads they stand for) and nothing
//   is copied or written out. Shared runs are never changed: appends after a render take
//   them back into the batch's own storage (moved when the record let go of them, else
//   copied), and a reset leaves them to the record, so a batch fills two buffers in turn
//   from frame to frame. The record writes the command's float lists from its runs at the
//   first read through `Graphics::commands()`; the renderer reads `commandsAsGiven()` and
//   writes the corners straight from the runs into the vertex stream. Once either list was
//   read, the batch is drawn from what its lists hold.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/prism/Graphics.h"
#include "platform/prism/Shader.h"
#include "runtime/Array.h"
#include "runtime/Convert.h"

namespace vexel::graphics::tile {

template <size_t N>
class VxCornerRuns final : public prism::DeferredValues {
 public:
  VxCornerRuns(rt::Ref<rt::Array<double>> list, bool read) {
    list_ = std::move(list);
    read_ = read;
  }

  const rt::Ref<rt::Array<double>>& read() {
    read_ = true;
    if (!runs().empty()) writeOut();
    return list_;
  }
  [[gnu::always_inline]] void append(const double (&group)[N], size_t corners) {
    if (corners == 0) return;
    if (runs_.empty() && shared_) takeBackShared();
    held_ += corners * N;
    if (!runs_.empty() && std::memcmp(runs_.back().group, group, sizeof group) == 0) {
      runs_.back().count += corners;
      return;
    }
    // Written where it is kept: a run made aside and copied in is stored twice.
    Run& run = runs_.emplace_back();
    std::memcpy(run.group, group, sizeof group);
    run.count = corners;
  }
  void clear() {
    dropRuns();
    // A list never read holds nothing: every value is in the runs. Left untouched, a reset
    // of a frame's many batches reads no more memory than it must.
    if (read_) list_->clear();
  }
  // Drops what was not written out.
  void drop() { dropRuns(); }
  // Whether a clear would change nothing: nothing held back (runs hold at least one value
  // each), none shared, and the list empty.
  [[gnu::always_inline]] bool cleared() const { return held_ == 0 && !shared_ && (!read_ || list_->empty()); }

  void writeOut() override {
    read_ = true;
    std::vector<double>& out = list_->mutableItems();
    const size_t at = out.size();
    out.resize(at + heldBack());
    double* p = out.data() + at;
    for (const Run& r : runs())
      for (size_t i = 0; i < r.count; ++i, p += N) std::memcpy(p, r.group, sizeof r.group);
    dropRuns();
  }

  // What the list holds, then the runs, each group converted once; with a group size,
  // a list whose every group converts to the first one's floats gives that one group,
  // as a Float parameter's list does.
  void floatsInto(std::vector<float>& out, size_t sameGroups) const override {
    const std::vector<double>& items = list_->items();
    const size_t total = items.size() + heldBack();
    const bool wholeGroups = sameGroups > 0 && total > sameGroups && total % sameGroups == 0;
    if (wholeGroups && sameGroups == N && items.empty()) {
      // Groups are runs here: each run's floats against the first's.
      float first[N];
      toFloats(runs().front().group, first);
      bool same = true;
      for (const Run& r : runs()) {
        float group[N];
        toFloats(r.group, group);
        if (std::memcmp(group, first, sizeof first) != 0) {
          same = false;
          break;
        }
      }
      if (same) {
        out.assign(first, first + N);
        return;
      }
      expand(out, total);
      return;
    }
    expand(out, total);
    if (!wholeGroups) return;
    const std::vector<float> first(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(sameGroups));
    if (prism::allGroupsAsFloatsSame(out, sameGroups, first)) out.resize(sameGroups);
  }

 using Run = prism::ValueRun<N>;
  // What is held back, in order, after what the list holds.
  const std::vector<Run>& runs() const { return shared_ ? *shared_ : runs_; }
  // Whether the list holds nothing and every value held back converts to one group's
  // floats, given in `out`: a capture then takes that one group.
  bool oneGroupAsFloats(float (&out)[N]) const {
    const std::vector<Run>& held = runs();
    if (!list_->items().empty() || held.empty()) return false;
    toFloats(held.front().group, out);
    for (const Run& r : held) {
      float group[N];
      toFloats(r.group, group);
      if (std::memcmp(group, out, sizeof group) != 0) return false;
    }
    return true;
  }
  // The same runs to a reader that keeps them, without a copy. Storage a reader has let
  // go of is taken again for later appends, so frame after frame nothing is allocated.
  prism::SharedRuns<N> share() {
    if (!shared_) {
      if (!spare_ || spare_.use_count() > 1) spare_ = prism::makeFrameShared<std::vector<Run>>();
      shared_ = std::move(spare_);
      shared_->swap(runs_);
      runs_.clear();
    }
    return {shared_, held_ / N};
  }

 private:
  // The values the runs stand for.
  size_t heldBack() const { return held_; }
  void dropRuns() {
    runs_.clear();
    if (shared_) spare_ = std::move(shared_);
    held_ = 0;
  }
  // Appends after a share follow the shared runs, which must stay as they are: they come
  // back to be appended to, moved when no one else holds them.
  void takeBackShared() {
    if (shared_.use_count() == 1) {
      runs_.swap(*shared_);
    } else {
      runs_ = *shared_;
    }
    spare_ = std::move(shared_);
  }
  static void toFloats(const double (&group)[N], float (&out)[N]) {
    for (size_t k = 0; k < N; ++k) out[k] = static_cast<float>(group[k]);
  }
  void expand(std::vector<float>& out, size_t total) const {
    const std::vector<double>& items = list_->items();
    // Sized first: a list kept from the frame before mostly has this size already, so
    // nothing is filled only to be overwritten.
    out.resize(total);
    float* p = std::transform(items.begin(), items.end(), out.data(), [](double v) { return static_cast<float>(v); });
    for (const Run& r : runs()) {
      float group[N];
      toFloats(r.group, group);
      if (r.count == 1) {  // most runs of positions: one draw each
        std::memcpy(p, group, sizeof group);
        p += N;
        continue;
      }
      if (r.count == 4) {  // most runs of per-corner values: one quad each
        for (size_t i = 0; i < 4; ++i) std::memcpy(p + i * N, group, sizeof group);
        p += 4 * N;
        continue;
      }
      for (size_t i = 0; i < r.count; ++i, p += N) std::memcpy(p, group, sizeof group);
    }
  }

  // Shared runs, when there are any, are all the runs: the batch's own are empty then.
  std::vector<Run> runs_;
  prism::FrameShared<std::vector<Run>> shared_, spare_;
  size_t held_ = 0;
};

template <size_t N>
class VxCornerValues {
 public:
  using List = rt::Ref<rt::Array<double>>;

  VxCornerValues() = default;
  explicit VxCornerValues(List list) { *this = std::move(list); }
  // A copy reads the other: both then hold the same written-out list, as two Refs would.
  VxCornerValues(const VxCornerValues& o) { *this = o.get(); }
  VxCornerValues& operator=(const VxCornerValues& o) { return *this = o.get(); }
  VxCornerValues& operator=(List list) {
    let();
    runs_ = list ? rt::make<VxCornerRuns<N>>(std::move(list), true) : nullptr;
    given_ = true;
    settled_ = false;
    return *this;
  }
  VxCornerValues& operator=(std::nullptr_t) { return *this = List(); }
  // Its owner's own list, made for it: no reader has it yet.
  void makeList() {
    let();
    runs_ = rt::make<VxCornerRuns<N>>(rt::newArray<double>(), false);
    settled_ = false;
  }

  const List& get() const {
    static const List none;
    if (!runs_) {
      given_ = true;
      return none;
    }
    settled_ = false;
    return runs_->read();
  }
  // Whether the list was ever read or given (by name or from C++) since it was made: a
  // reader may have kept it and changed it, so only a list never read holds just what was
  // appended.
  bool everRead() const { return runs_ ? runs_->everRead() : given_; }
  operator const List&() const { return get(); }
  rt::Array<double>* operator->() const { return get().operator->(); }
  explicit operator bool() const { return bool(runs_); }
  bool operator==(const List& o) const { return get() == o; }
  bool operator==(const prism::ShaderFloatValues& o) const { return get() == o.peek(); }

  // `corners` copies of the group; the list must exist.
  [[gnu::always_inline]] void append(const double (&group)[N], size_t corners) {
    if (!runs_) rt::throwNullObject();
    settled_ = false;
    runs_.get()->append(group, corners);
  }
  // What a list never read holds back (every value, as the list is then empty), shared.
  prism::SharedRuns<N> shareHeldRuns() const {
    if (!runs_) return {};
    settled_ = false;
    return runs_->share();
  }
  // Whether handTo gives a parameter the runs themselves and nothing else (the list was
  // never read and holds nothing).
  bool handsRuns() const { return runs_ && !runs_->everRead() && runs_->list()->items().empty(); }
  // With handsRuns: whether the runs all convert to one group's floats, given in `out`.
  bool heldAsOneGroup(float (&out)[N]) const { return runs_->oneGroupAsFloats(out); }
  // The list to a shader parameter: a list never read goes with its runs held back.
  void handTo(prism::ShaderFloatValues& value) const {
    settled_ = false;
    if (runs_ && !runs_->everRead()) {
      value.defer(*runs_);
    } else {
      value = get();
    }
  }
  // Empties the list (when there is one) and drops what was not written out yet.
  void clear() {
    if (!runs_ || settled_) return;
    runs_->clear();
    settled_ = !runs_->everRead() && runs_->refCount() == 1;
  }
  // Whether clear() would change nothing.
  [[gnu::always_inline]] bool cleared() const { return !runs_ || settled_ || runs_.get()->cleared(); }

 private:
  // Before the list is replaced: runs a shader parameter still holds (the only other
  // owner) are written out, as it would have seen them; no one else can see the rest.
  void let() {
    if (!runs_) return;
    if (runs_->refCount() > 1) {
      runs_->writeOut();
    } else {
      runs_->drop();
    }
  }

  rt::Ref<VxCornerRuns<N>> runs_;
  mutable bool given_ = false;
  // Cleared, never read and held by no one else: the runs cannot have changed since, so
  // a check or a clear need not touch them. A frame resets and takes many batches whose
  // colour runs it never appends to.
  mutable bool settled_ = false;
};

}  // namespace vexel::graphics::tile

// By name the field is its list.
template <size_t N>
struct rt::Convert<vexel::graphics::tile::VxCornerValues<N>> {
  using Values = vexel::graphics::tile::VxCornerValues<N>;
  static Values from(const Value& v) { return Values(Convert<Ref<Array<double>>>::from(v)); }
  static Value to(const Values& values) { return Value(values.get()); }
  static Values empty() { return Values(); }
};
