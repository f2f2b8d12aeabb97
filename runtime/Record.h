#pragma once
// Records: objects with named fields and no class (every JSON object, option
// arguments). Fields keep insertion order; a field present with null differs from a
// missing one.
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Record final : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Record; }
  Record() = default;
  Record(std::initializer_list<std::pair<String, Value>> fields) { for (auto& f : fields) set(f.first, f.second); }

  bool has(const String& name) const { return indexOf(name) != npos; }
  Value get(const String& name) const;  // null when missing
  // The stored value, or null when the field is missing (one lookup for has and get).
  const Value* find(const String& name) const {
    size_t at = indexOf(name);
    return at == npos ? nullptr : &fields_[at].second;
  }
  void reserve(size_t n) { fields_.reserve(n); }
  void set(String name, Value v);
  bool remove(const String& name);
  int32_t size() const { return static_cast<int32_t>(fields_.size()); }
  std::vector<String> fieldNames() const;
  const std::vector<std::pair<String, Value>>& fields() const { return fields_; }
  Ref<Record> copy() const;
  // Counts the record's changes (every set and remove), so a reader may keep what it
  // read and know when to read again.
  uint32_t version() const { return version_; }
  // A watched record's changes also move one count shared by all watched records, so a
  // reader of many of them can learn that none changed without touching any.
  void watch() { watched_ = true; }
  static uint64_t watchedChanges() { return watchedChanges_.load(std::memory_order_relaxed); }
  String toString() const override;  // "{ a : 1, b : x }"

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  // Small records (most JSON objects) are searched in order; larger ones keep an index.
  static constexpr size_t kIndexedFrom = 9;
  size_t indexOf(const String& name) const;
  void reindex();
  std::vector<std::pair<String, Value>> fields_;
  // Made from kIndexedFrom fields on; apart, so that the many small records stay small.
  std::unique_ptr<std::unordered_map<String, size_t>> index_;
  // Keys that are not interned: while there are none, an interned name is found by its
  // storage alone (JSON records have interned keys wherever the program looks them up).
  uint32_t plainKeys_ = 0;
  uint32_t version_ = 0;
  bool watched_ = false;
  static std::atomic<uint64_t> watchedChanges_;
};

inline Ref<Record> record(std::initializer_list<std::pair<String, Value>> fields = {}) {
  return make<Record>(fields);
}

}  // namespace rt
