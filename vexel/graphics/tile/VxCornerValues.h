#pragma once
// A batch's per-vertex list of one value group (an alpha, or four colour multipliers or
// offsets). The corners of one draw share a group and neighbouring draws often the same
// one, so appends are kept as runs of a group and its count, and the list is written out
// at its first read: by name, from C++ or when the batch is drawn. Reads see the list as
// if every corner had been appended to it one by one.
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Convert.h"

namespace vexel::graphics::tile {

template <size_t N>
class VxCornerValues {
 public:
  using List = rt::Ref<rt::Array<double>>;

  VxCornerValues() = default;
  explicit VxCornerValues(List list) : list_(std::move(list)) {}
  // A copy reads the other: both then hold the same written-out list, as two Refs would.
  VxCornerValues(const VxCornerValues& o) : list_(o.get()) {}
  VxCornerValues& operator=(const VxCornerValues& o) { return *this = o.get(); }
  VxCornerValues& operator=(List list) {
    list_ = std::move(list);
    runs_.clear();
    read_ = true;
    return *this;
  }
  VxCornerValues& operator=(std::nullptr_t) { return *this = List(); }
  // Its owner's own list, made for it: no reader has it yet.
  void makeList() {
    list_ = rt::newArray<double>();
    runs_.clear();
  }

  const List& get() const {
    read_ = true;
    if (!runs_.empty()) writeOut();
    return list_;
  }
  // Whether the list was ever read or given (by name or from C++) since it was made: a
  // reader may have kept it and changed it, so only a list never read holds just what was
  // appended.
  bool everRead() const { return read_; }
  operator const List&() const { return get(); }
  rt::Array<double>* operator->() const { return get().operator->(); }
  explicit operator bool() const { return bool(list_); }
  bool operator==(const List& o) const { return get() == o; }

  // `corners` copies of the group; the list must exist.
  void append(const double (&group)[N], size_t corners) {
    if (!list_) rt::throwNullObject();
    if (!runs_.empty() && std::memcmp(runs_.back().group, group, sizeof group) == 0) {
      runs_.back().count += corners;
      return;
    }
    Run run;
    std::memcpy(run.group, group, sizeof group);
    run.count = corners;
    runs_.push_back(run);
  }
  // The values as floats, as the list written out would convert to: what it holds, then the
  // runs, each group converted once. Nothing is written out.
  void floatsInto(std::vector<float>& out) const {
    out.clear();
    if (list_) out.assign(list_->items().begin(), list_->items().end());
    size_t total = out.size();
    for (const Run& r : runs_) total += r.count * N;
    out.resize(total);
    float* p = out.data() + (list_ ? list_->items().size() : 0);
    for (const Run& r : runs_) {
      float group[N];
      for (size_t k = 0; k < N; ++k) group[k] = static_cast<float>(r.group[k]);
      for (size_t i = 0; i < r.count; ++i, p += N) std::memcpy(p, group, sizeof group);
    }
  }
  // Empties the list (when there is one) and drops what was not written out yet.
  void clear() {
    runs_.clear();
    if (list_) list_->clear();
  }

 private:
  struct Run {
    double group[N];
    size_t count;
  };
  void writeOut() const {
    std::vector<double>& out = list_->items();
    size_t total = 0;
    for (const Run& r : runs_) total += r.count * N;
    const size_t at = out.size();
    out.resize(at + total);
    double* p = out.data() + at;
    for (const Run& r : runs_)
      for (size_t i = 0; i < r.count; ++i, p += N) std::memcpy(p, r.group, sizeof r.group);
    runs_.clear();
  }

  mutable List list_;
  mutable std::vector<Run> runs_;
  mutable bool read_ = false;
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
