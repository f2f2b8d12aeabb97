#pragma once
// Growable typed arrays, shared by reference.
//
// Reading outside an array gives the element type's empty value (null, 0 or false);
// an index write converts to the element type and grows the array with empty
// elements; a negative index stores nothing. Under Reflect::OwnKindOnly the by-name view
// of an array of objects refuses a value of another kind rather than store null for it.
#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "runtime/Convert.h"
#include "runtime/HeldWalk.h"
#include "runtime/OwnKind.h"
#include "runtime/Value.h"

namespace rt {

// What an array's owner lets a script put into it: handed each element a script writes
// (HScript's `a[0] = v`, push, insert, unshift; Lua's setProperty('a[0]', v)), converted to
// the array's kind, before it is stored, it throws to refuse it and the array keeps what it
// held. The engine's own writes are not checked.
class ElementCheck : public Object {
 public:
  virtual void check(const Value& element) const = 0;
};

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
  // The owner's check of what scripts write into it (null: none); a copy has none.
  void checkElementsBy(Ref<ElementCheck> check) { elementCheck_ = std::move(check); }
  const Ref<ElementCheck>& elementCheck() const { return elementCheck_; }

 protected:
  void checkScriptElement(const Value& converted) const {
    if (elementCheck_ && Reflect::OwnKindOnly::held()) elementCheck_->check(converted);
  }

 private:
  Ref<ElementCheck> elementCheck_;
};

template <class T>
class Array final : public ArrayBase {
 public:
  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}
  explicit Array(std::vector<T> items) : items_(std::move(items)) {}

  static Ref<Array> of(std::initializer_list<T> items) { return make<Array>(items); }

  // Typed access.
  int32_t length() const override { return static_cast<int32_t>(items_.size() - head_); }
  bool empty() const { return length() == 0; }
  T get(int32_t i) const { return i >= 0 && i < length() ? items_[head_ + i] : Convert<T>::empty(); }
  void set(int32_t i, T v) {
    if (i < 0) return;
    std::vector<T>& items = whole();
    if (i >= length()) items.resize(static_cast<size_t>(i) + 1, Convert<T>::empty());
    else if (walks_ && !sameAs(items[i], v)) Walk::Walks::replacing(*this, static_cast<size_t>(i));
    items[i] = std::move(v);
  }
  // Reading only: an element is changed through set (or the storage, mutableItems).
  const T& operator[](size_t i) const { return whole().at(i); }
  // An element appended lies past every running walk's end: nothing to tell them.
  int32_t push(T v) { whole().push_back(std::move(v)); return length(); }
  T pop() {
    if (empty()) return Convert<T>::empty();
    if (walks_) Walk::Walks::removing(*this, items_.size() - head_ - 1, 1);
    T v = std::move(items_.back());
    items_.pop_back();
    return v;
  }
  T shift() {
    if (empty()) return Convert<T>::empty();
    if (walks_) Walk::Walks::removing(*this, 0, 1);
    T v = std::move(items_[head_]);
    dropStoredFront(1);
    return v;
  }
  void unshift(T v) { insertAt(0, std::move(v)); }
  // Inserts at pos; a negative pos counts from the end, positions are clamped.
  void insert(int32_t pos, T v) {
    int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n) pos = n;
    insertAt(static_cast<size_t>(pos), std::move(v));
  }
  // Removes the first equal element where it is found, and nothing when there is none:
  // the way to take out an element found by a search, whose -1 handed to splice would
  // take out the last one. From the front, nothing after it moves.
  bool remove(const T& v) {
    const int32_t at = indexOf(v);
    if (at < 0) return false;
    if (at == 0) dropFront(1);
    else eraseAt(static_cast<size_t>(at), 1);
    return true;
  }
  // Removes len elements from pos (as many as there are), returning none of them.
  void erase(int32_t pos, int32_t len) {
    const int32_t n = length();
    if (pos < 0 || pos >= n || len <= 0) return;
    if (pos == 0) dropFront(len);
    else eraseAt(static_cast<size_t>(pos), static_cast<size_t>(std::min(len, n - pos)));
  }
  int32_t indexOf(const T& v, int32_t from = 0) const {
    for (int32_t i = std::max(0, from); i < length(); ++i) if (items_[head_ + i] == v) return i;
    return -1;
  }
  // Removes the first n elements (all, when there are fewer). A long queue taken from
  // its front a few at a time moves nothing each time: the slots stay, empty, until
  // they are half the list or a use needs the list whole.
  void dropFront(int32_t n) {
    const size_t count = static_cast<size_t>(std::clamp(n, 0, length()));
    if (walks_ && count) Walk::Walks::removing(*this, 0, count);
    dropStoredFront(count);
  }
  bool contains(const T& v) const { return indexOf(v) >= 0; }
  // Removes len elements from pos and returns them (negative pos counts from the end).
  Ref<Array> splice(int32_t pos, int32_t len) {
    int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (pos > n || len <= 0) return make<Array>();
    len = std::min(len, n - pos);
    // The walks are told while the elements are still there to be told of.
    if (walks_) Walk::Walks::removing(*this, static_cast<size_t>(pos), static_cast<size_t>(len));
    if (pos == 0) {  // from the front: nothing after them moves
      const auto first = items_.begin() + static_cast<ptrdiff_t>(head_);
      auto out = make<Array>(std::vector<T>(std::make_move_iterator(first), std::make_move_iterator(first + len)));
      dropStoredFront(static_cast<size_t>(len));
      return out;
    }
    std::vector<T>& items = whole();
    auto out = make<Array>(std::vector<T>(std::make_move_iterator(items.begin() + pos),
                                          std::make_move_iterator(items.begin() + pos + len)));
    eraseStored(static_cast<size_t>(pos), static_cast<size_t>(len));
    return out;
  }
  Ref<Array> slice(int32_t pos, int32_t end = INT32_MAX) const {
    int32_t n = length();
    if (pos < 0) pos = std::max(0, n + pos);
    if (end < 0) end = std::max(0, n + end);
    end = std::min(end, n);
    if (pos >= end) return make<Array>();
    const std::vector<T>& items = whole();
    return make<Array>(std::vector<T>(items.begin() + pos, items.begin() + end));
  }
  Ref<Array> copy() const { return make<Array>(whole()); }
  Ref<Array> concat(const Array& other) const {
    auto out = copy();
    const std::vector<T>& more = other.whole();
    out->items_.insert(out->items_.end(), more.begin(), more.end());
    return out;
  }
  void reverse() {
    std::vector<T>& items = whole();
    if (walks_) Walk::Walks::reordering(*this);
    std::reverse(items.begin(), items.end());
  }
  void clear() {
    if (walks_ && length() > 0) Walk::Walks::removing(*this, 0, static_cast<size_t>(length()));
    items_.clear();
    head_ = 0;
  }
  void resize(int32_t n) {
    const int32_t was = length();
    n = std::max(0, n);
    if (walks_ && n < was) Walk::Walks::removing(*this, static_cast<size_t>(n), static_cast<size_t>(was - n));
    whole().resize(static_cast<size_t>(n), Convert<T>::empty());
  }
  // Stable: equal elements keep their order. Our own merge sort rather than the standard
  // one, which reads out of bounds when a comparison is inconsistent (scripts shuffle by
  // sorting with a random answer). The work happens on a copy, so a comparison that
  // throws leaves the array as it was.
  void sort(const std::function<int(const T&, const T&)>& cmp) {
    size_t n = whole().size();
    if (n < 2) return;
    std::vector<T> from(whole()), to(n);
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
    if (walks_) Walk::Walks::reordering(*this);
    whole().swap(from);
  }

  // The storage, for work that calls nothing while it holds it: a walk that calls out
  // walks the array itself.
  const std::vector<T>& items() const { return whole(); }
  // The storage to change in place. The walks running over the array can follow no change
  // made there: each takes what it has still to visit first.
  std::vector<T>& mutableItems() {
    std::vector<T>& items = whole();
    if (walks_) Walk::Walks::reordering(*this);
    return items;
  }

  // A walk that calls out walks the array itself (HeldWalk.h).
  using Walk = HeldWalk<Array, T>;
  Walk begin() const { return Walk(*this); }
  HeldWalkEnd end() const { return {}; }
  size_t walkLength() const { return static_cast<size_t>(length()); }
  T walkAt(size_t i) const { return get(static_cast<int32_t>(i)); }
  T walkKept(size_t i) const { return get(static_cast<int32_t>(i)); }
  static T walkFrom(const T& kept) { return kept; }
  static Value walkValueOf(const T& item) { return Convert<T>::to(item); }

  // Dynamic view.
  Value getValue(int32_t i) const override { return Convert<T>::to(get(i)); }
  void setValue(int32_t i, const Value& v) override { set(i, checkedElement(v)); }
  void pushValue(const Value& v) override { push(checkedElement(v)); }
  void insertValue(int32_t pos, const Value& v) override { insert(pos, checkedElement(v)); }
  Value removeAt(int32_t i) override {
    if (i < 0 || i >= length()) return Value();
    Value v = Convert<T>::to(whole()[i]);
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
  // A value converted for the by-name view.
  static T element(const Value& v) {
    T converted = Convert<T>::from(v);
    if constexpr (detail::IsObjectReference<T>::value) {
      if (!v.isNull() && Convert<T>::to(converted).isNull() && Reflect::OwnKindOnly::held())
        detail::refuseElement(classNameOf(static_cast<T*>(nullptr)), v);
    }
    return converted;
  }
  T checkedElement(const Value& v) const {
    T converted = element(v);
    if (elementCheck()) checkScriptElement(Convert<T>::to(converted));
    return converted;
  }
  template <class U>
  static const char* classNameOf(const Ref<U>*) {
    if constexpr (requires { U::className; }) return U::className;
    else return nullptr;
  }
  template <class U>
  static const char* classNameOf(const WeakRef<U>*) {
    return classNameOf(static_cast<Ref<U>*>(nullptr));
  }

  // An element replaced by an equal one is no change to the walks.
  static bool sameAs(const T& a, const T& b) {
    if constexpr (requires { a == b; }) return a == b;
    else return false;
  }

  // A counted reference is one pointer that nothing points back at, so the elements after
  // a removal or insertion move by their bytes: a long list of notes taken from its front
  // costs a memory move instead of a swap and a count check per element.
  static constexpr bool kMovesByBytes = IsRef<T>::value && sizeof(T) == sizeof(void*);

  // The slots dropFront leaves before the elements, and how many it leaves before
  // moving the rest down on its own.
  static constexpr size_t kFewestLeftFront = 64;
  std::vector<T>& whole() const {
    if (head_) compact();
    return items_;
  }
  void compact() const {
    const size_t dropped = head_;
    head_ = 0;
    eraseStored(0, dropped);
  }

  // The first count elements let go of, the walks told already.
  void dropStoredFront(size_t count) {
    for (size_t i = head_; i < head_ + count; ++i) items_[i] = Convert<T>::empty();  // let go in order
    head_ += count;
    if (head_ == items_.size()) {
      items_.clear();
      head_ = 0;
    } else if (head_ >= kFewestLeftFront && head_ * 2 >= items_.size()) {
      compact();
    }
  }
  void eraseAt(size_t pos, size_t len) {
    whole();
    if (walks_) Walk::Walks::removing(*this, pos, len);
    eraseStored(pos, len);
  }
  // Erases stored slots as they lie, gap or not.
  void eraseStored(size_t pos, size_t len) const {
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
    std::vector<T>& items = whole();
    if (walks_) Walk::Walks::inserting(*this, pos, 1);
    if constexpr (kMovesByBytes) {
      items.emplace_back();
      T* d = items.data();
      const size_t n = items.size();
      std::memmove(static_cast<void*>(d + pos + 1), static_cast<const void*>(d + pos), (n - 1 - pos) * sizeof(T));
      std::memset(static_cast<void*>(d + pos), 0, sizeof(T));  // a null, not a second owner
      d[pos] = std::move(v);
    } else {
      items.insert(items.begin() + static_cast<ptrdiff_t>(pos), std::move(v));
    }
  }

  // Mutable: a read that needs the list whole first closes the gap dropFront left.
  mutable std::vector<T> items_;
  mutable size_t head_ = 0;
  // The walks running over the array, the latest first; null when none, so a change with
  // no walk pays one test for them.
  template <class, class> friend class HeldWalk;
  mutable Walk* walks_ = nullptr;
};

using DynArray = Array<Value>;

template <class T>
Ref<Array<T>> newArray(std::initializer_list<T> items = {}) { return make<Array<T>>(items); }

}  // namespace rt
