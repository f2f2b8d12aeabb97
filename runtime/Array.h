#pragma once
// Growable typed arrays, shared by reference.
//
// Reading outside an array gives the element type's empty value (null, 0 or false);
// an index write converts to the element type and grows the array with empty
// elements; a negative index stores nothing.
#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "runtime/Convert.h"
#include "runtime/Value.h"

namespace rt {

// The by-value view every typed array gives reflection, scripts and serialisers.
class ArrayBase : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Array; }
  virtual int32_t length() const = 0;
  virtual Value getValue(int32_t index) const = 0;
  virtual void setValue(int32_t index, const Value& v) = 0;
  virtual void pushValue(const Value& v) = 0;
  virtual void insertValue(int32_t pos, const Value& v) = 0;
  virtual Value removeAt(int32_t index) = 0;  // null outside
  // A new array of this element type.
  virtual Ref<ArrayBase> emptyLike() const = 0;
  String toString() const override;  // "[a,b,c]"
};

template <class T>
class Array final : public ArrayBase {
 public:
  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}
  explicit Array(std::vector<T> items) : items_(std::move(items)) {}

  static Ref<Array> of(std::initializer_list<T> items) { return make<Array>(items); }

  // Typed access.
  int32_t length() const override { return static_cast<int32_t>(items_.size()); }
  bool empty() const { return items_.empty(); }
  T get(int32_t i) const { return i >= 0 && i < length() ? items_[i] : Convert<T>::empty(); }
  void set(int32_t i, T v) {
    if (i < 0) return;
    if (i >= length()) items_.resize(static_cast<size_t>(i) + 1, Convert<T>::empty());
    items_[i] = std::move(v);
  }
  T& operator[](size_t i) { return items_.at(i); }
  const T& operator[](size_t i) const { return items_.at(i); }
  int32_t push(T v) { items_.push_back(std::move(v)); return length(); }
  T pop() { if (items_.empty()) return Convert<T>::empty(); T v = std::move(items_.back()); items_.pop_back(); return v; }
  T shift() { if (items_.empty()) return Convert<T>::empty(); T v = std::move(items_.front()); eraseAt(0, 1); return v; }
  void unshift(T v) { insertAt(0, std::move(v)); }
  // Inserts at pos; a negative pos counts from the end, positions are clamped.
  void insert(int32_t pos, T v) {
    int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n) pos = n;
    insertAt(static_cast<size_t>(pos), std::move(v));
  }
  // Removes the first equal element.
  bool remove(const T& v) {
    auto it = std::find(items_.begin(), items_.end(), v);
    if (it == items_.end()) return false;
    eraseAt(static_cast<size_t>(it - items_.begin()), 1);
    return true;
  }
  int32_t indexOf(const T& v, int32_t from = 0) const {
    for (int32_t i = std::max(0, from); i < length(); ++i) if (items_[i] == v) return i;
    return -1;
  }
  bool contains(const T& v) const { return indexOf(v) >= 0; }
  // Removes len elements from pos and returns them (negative pos counts from the end).
  Ref<Array> splice(int32_t pos, int32_t len) {
    int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n || len <= 0) return make<Array>();
    len = std::min(len, n - pos);
    auto out = make<Array>(std::vector<T>(std::make_move_iterator(items_.begin() + pos),
                                          std::make_move_iterator(items_.begin() + pos + len)));
    eraseAt(static_cast<size_t>(pos), static_cast<size_t>(len));
    return out;
  }
  Ref<Array> slice(int32_t pos, int32_t end = INT32_MAX) const {
    int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (end < 0) end = std::max(0, n + end);
    end = std::min(end, n);
    if (pos >= end) return make<Array>();
    return make<Array>(std::vector<T>(items_.begin() + pos, items_.begin() + end));
  }
  Ref<Array> copy() const { return make<Array>(items_); }
  Ref<Array> concat(const Array& other) const {
    auto out = copy();
    out->items_.insert(out->items_.end(), other.items_.begin(), other.items_.end());
    return out;
  }
  void reverse() { std::reverse(items_.begin(), items_.end()); }
  void clear() { items_.clear(); }
  void resize(int32_t n) { items_.resize(std::max(0, n), Convert<T>::empty()); }
  // Stable: equal elements keep their order. Our own merge sort rather than the standard
  // one, which reads out of bounds when a comparison is inconsistent (scripts shuffle by
  // sorting with a random answer). The work happens on a copy, so a comparison that
  // throws leaves the array as it was.
  void sort(const std::function<int(const T&, const T&)>& cmp) {
    size_t n = items_.size();
    if (n < 2) return;
    std::vector<T> from(items_), to(n);
    for (size_t width = 1; width < n; width *= 2) {
      for (size_t lo = 0; lo < n; lo += 2 * width) {
        size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
        size_t i = lo, j = mid, k = lo;
        // The right element goes first only when it is strictly smaller.
        while (i < mid && j < hi) to[k++] = std::move(cmp(from[j], from[i]) < 0 ? from[j++] : from[i++]);
        while (i < mid) to[k++] = std::move(from[i++]);
        while (j < hi) to[k++] = std::move(from[j++]);
      }
      from.swap(to);
    }
    items_.swap(from);
  }

  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Dynamic view.
  Value getValue(int32_t i) const override { return Convert<T>::to(get(i)); }
  void setValue(int32_t i, const Value& v) override { set(i, Convert<T>::from(v)); }
  void pushValue(const Value& v) override { push(Convert<T>::from(v)); }
  void insertValue(int32_t pos, const Value& v) override { insert(pos, Convert<T>::from(v)); }
  Value removeAt(int32_t i) override {
    if (i < 0 || i >= length()) return Value();
    Value v = Convert<T>::to(items_[i]);
    eraseAt(static_cast<size_t>(i), 1);
    return v;
  }
  Ref<ArrayBase> emptyLike() const override { return make<Array>(); }

  // A value stored into an array-typed field: the same array when it already has this
  // element type, a converted copy when it is another array, else null.
  static Ref<Array> convertFrom(const Value& v) {
    if (auto same = v.as<Array>()) return same;
    auto other = v.as<ArrayBase>();
    if (!other) return nullptr;
    auto out = make<Array>();
    for (int32_t i = 0; i < other->length(); ++i) out->pushValue(other->getValue(i));
    return out;
  }

 private:
  template <class U> struct IsRef : std::false_type {};
  template <class U> struct IsRef<Ref<U>> : std::true_type {};
  // A counted reference is one pointer that nothing points back at, so the elements after
  // a removal or insertion move by their bytes: a long list of notes taken from its front
  // costs a memory move instead of a swap and a count check per element.
  static constexpr bool kMovesByBytes = IsRef<T>::value && sizeof(T) == sizeof(void*);

  void eraseAt(size_t pos, size_t len) {
    if constexpr (kMovesByBytes) {
      const size_t n = items_.size();
      for (size_t i = pos; i < pos + len; ++i) items_[i] = nullptr;  // let go in order
      T* d = items_.data();
      std::memmove(static_cast<void*>(d + pos), static_cast<const void*>(d + pos + len), (n - pos - len) * sizeof(T));
      // The last len slots now repeat moved elements' bytes: made null, they drop nothing.
      std::memset(static_cast<void*>(d + n - len), 0, len * sizeof(T));
      items_.resize(n - len);
    } else {
      items_.erase(items_.begin() + static_cast<ptrdiff_t>(pos), items_.begin() + static_cast<ptrdiff_t>(pos + len));
    }
  }
  void insertAt(size_t pos, T v) {
    if constexpr (kMovesByBytes) {
      items_.emplace_back();
      T* d = items_.data();
      const size_t n = items_.size();
      std::memmove(static_cast<void*>(d + pos + 1), static_cast<const void*>(d + pos), (n - 1 - pos) * sizeof(T));
      std::memset(static_cast<void*>(d + pos), 0, sizeof(T));  // a null, not a second owner
      d[pos] = std::move(v);
    } else {
      items_.insert(items_.begin() + static_cast<ptrdiff_t>(pos), std::move(v));
    }
  }

  std::vector<T> items_;
};

using DynArray = Array<Value>;

template <class T>
Ref<Array<T>> newArray(std::initializer_list<T> items = {}) { return make<Array<T>>(items); }

}  // namespace rt
