/*
 * Values join at either end but pop() takes from the front, so add() with pop() works as a queue
 * and push() with pop() as a stack.
 */
#pragma once
// A linked sequence of values (the value model's List kind); arrays cover most uses.
#include <list>

#include "runtime/Value.h"

namespace rt {

class List final : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::List; }
  int32_t length() const { return static_cast<int32_t>(items_.size()); }
  void add(Value v) { items_.push_back(std::move(v)); }
  void push(Value v) { items_.push_front(std::move(v)); }
  Value first() const { return items_.empty() ? Value() : items_.front(); }
  Value last() const { return items_.empty() ? Value() : items_.back(); }
  // An empty list gives a null Value, just as a stored null does; length() tells them apart.
  Value pop() {
    if (items_.empty()) return Value();
    Value v = std::move(items_.front());
    items_.pop_front();
    return v;
  }
  bool remove(const Value& v) {
    // Erasing invalidates the iterator, so the walk must end at the first match.
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (*it == v) { items_.erase(it); return true; }
    return false;
  }
  void clear() { items_.clear(); }
  const std::list<Value>& items() const { return items_; }
  String toString() const override;  // "{a, b}"

 private:
  std::list<Value> items_;
};

}  // namespace rt
