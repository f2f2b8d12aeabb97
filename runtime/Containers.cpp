/*
 * Writes arrays, maps, lists and records as text, and stores a record's fields in insertion order
 * in one block of memory. A record starts with its fields in the same allocation as itself and
 * moves them to a separate block when they outgrow it. Small records are searched field by field;
 * from kIndexedFrom fields on, a hash index from name to position answers instead, and set, remove
 * and copy keep it in step. Changes also raise the record's version, and a shared counter when the
 * record is watched.
 */
#include "runtime/Array.h"
#include "runtime/List.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/WalkGuard.h"

#include <algorithm>
#include <memory>

namespace rt {

WalkWatch* WalkWatch::watching = nullptr;

// Each container's text enters it on the thread's walk to text, so one met again inside
// itself, or past the walk's depth, shows the stop's text instead.

String ArrayBase::toString() const {
  const WalkStep step(WalkPath::text(), this);
  if (!step.entered()) return String(WalkPath::textOf(step.stop()));
  std::string out = "[";
  for (int32_t i = 0; i < length(); ++i) {
    if (i) out += ",";
    out += getValue(i).toText().text();
  }
  return String(out + "]");
}

String MapBase::toString() const {
  const WalkStep step(WalkPath::text(), this);
  if (!step.entered()) return String(WalkPath::textOf(step.stop()));
  std::string out = "[";
  bool first = true;
  for (auto& [k, v] : entries()) {
    if (!first) out += ", ";
    first = false;
    out += k.toText().text() + " => " + v.toText().text();
  }
  return String(out + "]");
}

String List::toString() const {
  const WalkStep step(WalkPath::text(), this);
  if (!step.entered()) return String(WalkPath::textOf(step.stop()));
  std::string out = "{";
  bool first = true;
  for (auto& v : items_) {
    if (!first) out += ", ";
    first = false;
    out += v.toText().text();
  }
  return String(out + "}");
}

// The fields are raw memory filled by placement new, so they are destroyed by hand. Their memory
// is freed here only after a grow; before that it is part of the record's own allocation.
Record::~Record() {
  std::destroy_n(fields_, size_);
  if (ownBlock_) ::operator delete(fields_);
}

// One allocation holds the record and, right behind it at r + 1, room for n fields. Nothing is
// constructed there yet: size_ tells how many slots are live.
Ref<Record> Record::withCapacity(size_t n) {
  void* memory = ::operator new(sizeof(Record) + n * sizeof(Field));
  auto* r = new (memory) Record();
  r->fields_ = reinterpret_cast<Field*>(r + 1);
  r->capacity_ = static_cast<uint32_t>(n);
  return Ref<Record>(r);
}

// The index needs no update here, since it holds positions, not addresses, and the order stays the
// same. References to fields do not survive the move.
void Record::grow(size_t capacity) {
  auto* moved = static_cast<Field*>(::operator new(capacity * sizeof(Field)));
  std::uninitialized_move_n(fields_, size_, moved);
  std::destroy_n(fields_, size_);
  if (ownBlock_) ::operator delete(fields_);
  fields_ = moved;
  ownBlock_ = true;
  capacity_ = static_cast<uint32_t>(capacity);
}

// Relies on index_ existing whenever size_ has reached kIndexedFrom; it is used without a null
// check.
size_t Record::indexByText(const String& name) const {
  if (size_ >= kIndexedFrom) {
    auto it = index_->find(name);
    return it == index_->end() ? npos : it->second;
  }
  for (size_t i = 0; i < size_; ++i)
    if (fields_[i].first == name) return i;
  return npos;
}

void Record::reindex() {
  if (size_ < kIndexedFrom) {
    index_.reset();
    return;
  }
  if (index_) index_->clear();
  else index_ = std::make_unique<std::unordered_map<String, size_t>>();
  index_->reserve(size_);
  for (size_t i = 0; i < size_; ++i) index_->emplace(fields_[i].first, i);
}

Value Record::get(const String& name) const {
  size_t at = indexOf(name);
  return at == npos ? Value() : fields_[at].second;
}

std::atomic<uint64_t> Record::watchedChanges_{0};

void Record::set(String name, Value v) {
  ++version_;
  if (watched_) watchedChanges_.fetch_add(1, std::memory_order_relaxed);
  size_t at = indexOf(name);
  if (at != npos) { fields_[at].second = std::move(v); return; }
  // Room doubles, from at least 4: a record made with capacity 0 goes to 4, then 8, then 16.
  if (size_ == capacity_) grow(std::max<size_t>(4, size_t{capacity_} * 2));
  if (!name.isInterned()) ++plainKeys_;
  new (fields_ + size_) Field(std::move(name), std::move(v));
  ++size_;
  // Reaching the threshold indexes all fields at once; beyond it only the new one is added. The
  // key is read back from the field because name has been moved from.
  if (size_ == kIndexedFrom) reindex();
  else if (size_ > kIndexedFrom) index_->emplace(fields_[size_ - 1].first, size_ - 1);
}

bool Record::remove(const String& name) {
  size_t at = indexOf(name);
  if (at == npos) return false;
  ++version_;
  if (watched_) watchedChanges_.fetch_add(1, std::memory_order_relaxed);
  // Must come before the shift, which overwrites this slot's name.
  if (!fields_[at].first.isInterned()) --plainKeys_;
  std::move(fields_ + at + 1, fields_ + size_, fields_ + at);
  std::destroy_at(fields_ + size_ - 1);
  --size_;
  // Every later field moved down one place, so the stored positions are rebuilt; falling below the
  // threshold drops the index.
  reindex();
  return true;
}

std::vector<String> Record::fieldNames() const {
  std::vector<String> out;
  out.reserve(size_);
  for (const Field& f : fields()) out.push_back(f.first);
  return out;
}

Ref<Record> Record::copy() const {
  // Capacity is exactly the current size, so the first field added to the copy makes it grow.
  auto r = withCapacity(size_);
  std::uninitialized_copy_n(fields_, size_, r->fields_);
  r->size_ = size_;
  if (index_) r->index_ = std::make_unique<std::unordered_map<String, size_t>>(*index_);
  r->plainKeys_ = plainKeys_;
  return r;
}

String Record::toString() const {
  if (size_ == 0) return String("{}");
  const WalkStep step(WalkPath::text(), this);
  if (!step.entered()) return String(WalkPath::textOf(step.stop()));
  std::string out = "{ ";
  bool first = true;
  for (auto& [k, v] : fields()) {
    if (!first) out += ", ";
    first = false;
    out += k.text() + " => " + v.toText().text();
  }
  return String(out + " }");
}

}  // namespace rt
