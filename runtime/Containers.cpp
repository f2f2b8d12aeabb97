#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"

namespace rt {

String ArrayBase::toString() const {
  std::string out = "[";
  for (int32_t i = 0; i < length(); ++i) {
    if (i) out += ",";
    out += getValue(i).toText().text();
  }
  return String(out + "]");
}

String MapBase::toString() const {
  std::string out = "[";
  bool first = true;
  for (auto& [k, v] : entries()) {
    if (!first) out += ", ";
    first = false;
    out += k.toText().text() + " => " + v.toText().text();
  }
  return String(out + "]");
}

size_t Record::indexOf(const String& name) const {
  if (fields_.size() >= kIndexedFrom) {
    auto it = index_->find(name);
    return it == index_->end() ? npos : it->second;
  }
  const size_t n = fields_.size();
  for (size_t i = 0; i < n; ++i)
    if (fields_[i].first.isSameString(name)) return i;
  if (plainKeys_ == 0 && name.isInterned()) return npos;
  for (size_t i = 0; i < n; ++i)
    if (fields_[i].first == name) return i;
  return npos;
}

void Record::reindex() {
  if (fields_.size() < kIndexedFrom) {
    index_.reset();
    return;
  }
  if (index_) index_->clear();
  else index_ = std::make_unique<std::unordered_map<String, size_t>>();
  for (size_t i = 0; i < fields_.size(); ++i) index_->emplace(fields_[i].first, i);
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
  if (!name.isInterned()) ++plainKeys_;
  fields_.emplace_back(std::move(name), std::move(v));
  if (fields_.size() == kIndexedFrom) reindex();
  else if (fields_.size() > kIndexedFrom) index_->emplace(fields_.back().first, fields_.size() - 1);
}

bool Record::remove(const String& name) {
  size_t at = indexOf(name);
  if (at == npos) return false;
  ++version_;
  if (watched_) watchedChanges_.fetch_add(1, std::memory_order_relaxed);
  if (!fields_[at].first.isInterned()) --plainKeys_;
  fields_.erase(fields_.begin() + static_cast<ptrdiff_t>(at));
  reindex();
  return true;
}

std::vector<String> Record::fieldNames() const {
  std::vector<String> out;
  out.reserve(fields_.size());
  for (auto& f : fields_) out.push_back(f.first);
  return out;
}

Ref<Record> Record::copy() const {
  auto r = make<Record>();
  r->fields_ = fields_;
  if (index_) r->index_ = std::make_unique<std::unordered_map<String, size_t>>(*index_);
  r->plainKeys_ = plainKeys_;
  return r;
}

String Record::toString() const {
  if (fields_.empty()) return String("{}");
  std::string out = "{ ";
  bool first = true;
  for (auto& [k, v] : fields_) {
    if (!first) out += ", ";
    first = false;
    out += k.text() + " => " + v.toText().text();
  }
  return String(out + " }");
}

}  // namespace rt
