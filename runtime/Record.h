#pragma once
// Records: objects with named fields and no class (every JSON object, option
// arguments). Fields keep insertion order; a field present with null differs from a
// missing one.
#include <atomic>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Record final : public Object {
 public:
  using Field = std::pair<String, Value>;
  ObjectKind objectKind() const override { return ObjectKind::Record; }
  Record() = default;
  Record(std::initializer_list<Field> fields) { for (auto& f : fields) set(f.first, f.second); }
  ~Record() override;
  // Room for n fields in the record's own allocation (a JSON object at its size).
  static Ref<Record> withCapacity(size_t n);
  // Whatever made it, the record's memory is freed as one block (never by a sized delete,
  // which would name the plain size of one made with room for fields). The matching new
  // forms keep allocation and release paired.
  static void* operator new(size_t size) { return ::operator new(size); }
  static void* operator new(size_t, void* at) noexcept { return at; }
  static void operator delete(void* p) { ::operator delete(p); }

  bool has(const String& name) const { return indexOf(name) != npos; }
  Value get(const String& name) const;  // null when missing
  // The stored value, or null when the field is missing (one lookup for has and get).
  const Value* find(const String& name) const {
    size_t at = indexOf(name);
    return at == npos ? nullptr : &fields_[at].second;
  }
  void reserve(size_t n) { if (n > capacity_) grow(n); }
  void set(String name, Value v);
  bool remove(const String& name);
  int32_t size() const { return static_cast<int32_t>(size_); }
  std::vector<String> fieldNames() const;
  std::span<const Field> fields() const { return {fields_, size_}; }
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
  static constexpr size_t kIndexedFrom = 12;
  // Inline: lookups by an interned name in a small record whose keys are all interned
  // (JSON records wherever the program looks them up) compare storage alone.
  size_t indexOf(const String& name) const {
    if (size_ < kIndexedFrom) {
      for (size_t i = 0; i < size_; ++i)
        if (fields_[i].first.isSameString(name)) return i;
      if (plainKeys_ == 0 && name.isInterned()) return npos;
    }
    return indexByText(name);
  }
  size_t indexByText(const String& name) const;
  void reindex();
  void grow(size_t capacity);

  Field* fields_ = nullptr;  // the room withCapacity made, or a block of its own
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  // Made from kIndexedFrom fields on; apart, so that the many small records stay small.
  std::unique_ptr<std::unordered_map<String, size_t>> index_;
  uint32_t plainKeys_ = 0;  // keys that are not interned
  uint32_t version_ = 0;
  bool watched_ = false;
  bool ownBlock_ = false;  // fields_ is a block of its own, freed with it
  static std::atomic<uint64_t> watchedChanges_;
};
static_assert(sizeof(Record) % alignof(Record::Field) == 0, "the fields of withCapacity follow the record");

inline Ref<Record> record(std::initializer_list<std::pair<String, Value>> fields = {}) {
  return make<Record>(fields);
}

}  // namespace rt
