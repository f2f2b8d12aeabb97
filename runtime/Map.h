#pragma once
// Maps keyed by String, Int or object identity; they keep insertion order so every
// walk over them is deterministic, and are shared by reference. A removal from a large map
// while no walk runs over it is put off: the entry leaves the index at once and lets go of
// its key and value, and the entries close up when they are next read in order (or once
// half of them are gone), so that removing many keys one by one (the tags of a million
// timers that end in one frame) takes time that grows with their count, not its square.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/Convert.h"
#include "runtime/HeldWalk.h"
#include "runtime/Value.h"

namespace rt {

// The by-value view reflection and the serialisers use.
class MapBase : public Object {
 public:
  virtual int32_t size() const = 0;
  virtual bool existsValue(const Value& key) const = 0;
  virtual Value getValue(const Value& key) const = 0;  // null when missing
  virtual void setValue(const Value& key, const Value& v) = 0;
  virtual bool removeValue(const Value& key) = 0;
  virtual std::vector<std::pair<Value, Value>> entries() const = 0;
  virtual void clearAll() = 0;
  String toString() const override;  // "[key => value, ...]"
};

template <class K>
struct MapKeyKind;
template <> struct MapKeyKind<String> { static constexpr ObjectKind kind = ObjectKind::StringMap; };
template <> struct MapKeyKind<int32_t> { static constexpr ObjectKind kind = ObjectKind::IntMap; };
template <> struct MapKeyKind<Ref<Object>> { static constexpr ObjectKind kind = ObjectKind::ObjectMap; };

template <class K, class V>
class OrderedMap final : public MapBase {
 public:
  ObjectKind objectKind() const override { return MapKeyKind<K>::kind; }

  bool exists(const K& k) const { return locate(k) != npos; }
  // The value, or the value type's empty value when missing.
  V get(const K& k) const {
    const size_t at = locate(k);
    return at == npos ? Convert<V>::empty() : entries_[at].second;
  }
  std::optional<V> find(const K& k) const {
    const size_t at = locate(k);
    if (at == npos) return std::nullopt;
    return entries_[at].second;
  }
  // A new key goes last, past every running walk's end; a new value for a key keeps its
  // entry where it is, and a walk reaching it hands out the value then.
  void set(const K& k, V v) {
    const size_t at = locate(k);
    if (at != npos) { entries_[at].second = std::move(v); return; }
    entries_.emplace_back(k, std::move(v));
    if (entries_.size() == kIndexedFrom) reindex();
    else if (entries_.size() > kIndexedFrom) index_.emplace(k, entries_.size() - 1);
  }
  bool remove(const K& k) {
    const size_t at = locate(k);
    if (at == npos) return false;
    if (entries_.size() >= kIndexedFrom && !walks_) {
      // Put off (a walk's places follow only what it is told at once).
      index_.erase(k);
      entries_[at] = {K{}, Convert<V>::empty()};
      removed_.push_back(at);
      if (removed_.size() * 2 > entries_.size()) closeUp();
      return true;
    }
    if (walks_) Walk::Walks::removing(*this, at, 1);
    entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(at));
    reindex();
    return true;
  }
  void clear() {
    closeUp();
    if (walks_ && !entries_.empty()) Walk::Walks::removing(*this, 0, entries_.size());
    entries_.clear();
    index_.clear();
  }
  int32_t size() const override { return static_cast<int32_t>(entries_.size() - removed_.size()); }
  std::vector<K> keys() const {
    closeUp();
    std::vector<K> out;
    out.reserve(entries_.size());
    for (auto& e : entries_) out.push_back(e.first);
    return out;
  }
  // The entries in place, for work that calls nothing while it holds them.
  const std::vector<std::pair<K, V>>& items() const {
    closeUp();
    return entries_;
  }

  // A walk that calls out walks the map itself (HeldWalk.h).
  using Walk = HeldWalk<OrderedMap, std::pair<K, V>>;
  Walk begin() const { return Walk(*this); }
  HeldWalkEnd end() const { return {}; }
  size_t walkLength() const {
    closeUp();
    return entries_.size();
  }
  std::pair<K, V> walkAt(size_t i) const { return entries_[i]; }
  // A walk going through its copy keeps the keys and reads each value as it reaches it.
  K walkKept(size_t i) const { return entries_[i].first; }
  std::pair<K, V> walkFrom(const K& key) const { return {key, get(key)}; }
  static Value walkValueOf(const std::pair<K, V>& item) { return Convert<K>::to(item.first); }
  Ref<OrderedMap> copy() const {
    closeUp();
    auto m = make<OrderedMap>();
    m->entries_ = entries_;
    m->index_ = index_;
    return m;
  }

  bool existsValue(const Value& key) const override { return exists(Convert<K>::from(key)); }
  Value getValue(const Value& key) const override {
    auto v = find(Convert<K>::from(key));
    return v ? Convert<V>::to(*v) : Value();
  }
  void setValue(const Value& key, const Value& v) override { set(Convert<K>::from(key), Convert<V>::from(v)); }
  bool removeValue(const Value& key) override { return remove(Convert<K>::from(key)); }
  std::vector<std::pair<Value, Value>> entries() const override {
    closeUp();
    std::vector<std::pair<Value, Value>> out;
    for (auto& e : entries_) out.emplace_back(Convert<K>::to(e.first), Convert<V>::to(e.second));
    return out;
  }
  void clearAll() override { clear(); }

  // A value stored into a map-typed field: kept only when it is a map of this kind.
  static Ref<OrderedMap> convertFrom(const Value& v) { return v.as<OrderedMap>(); }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  // Small maps (most of them: a sprite's animations, a note's data) are searched in
  // order and keep no index, so making one allocates little.
  static constexpr size_t kIndexedFrom = 8;
  size_t locate(const K& k) const {
    if (entries_.size() < kIndexedFrom) {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == k) return i;
      return npos;
    }
    auto it = index_.find(k);
    return it == index_.end() ? npos : it->second;
  }
  void reindex() const {
    index_.clear();
    if (entries_.size() < kIndexedFrom) return;
    index_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  }
  // The removals put off, done: the entries left close up in their order.
  void closeUp() const {
    if (removed_.empty()) return;
    std::vector<bool> gone(entries_.size());
    for (size_t at : removed_) gone[at] = true;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (!gone[i]) {
        if (kept != i) entries_[kept] = std::move(entries_[i]);
        ++kept;
      }
    entries_.resize(kept);
    removed_.clear();
    reindex();
  }

  // Read in order, they close up first (closeUp): mutable, as that changes no entry.
  mutable std::vector<std::pair<K, V>> entries_;
  mutable std::unordered_map<K, size_t> index_;  // from kIndexedFrom entries on
  mutable std::vector<size_t> removed_;  // the places of removals put off, in entries_
  // The walks running over the map, the latest first (HeldWalk.h).
  template <class, class> friend class HeldWalk;
  mutable Walk* walks_ = nullptr;
};

template <class V = Value> using StringMap = OrderedMap<String, V>;
template <class V = Value> using IntMap = OrderedMap<int32_t, V>;
template <class V = Value> using ObjectMap = OrderedMap<Ref<Object>, V>;

}  // namespace rt
