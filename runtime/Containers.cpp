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

Value Record::get(const String& name) const {
  auto it = index_.find(name);
  return it == index_.end() ? Value() : fields_[it->second].second;
}

void Record::set(const String& name, Value v) {
  auto it = index_.find(name);
  if (it != index_.end()) { fields_[it->second].second = std::move(v); return; }
  index_.emplace(name, fields_.size());
  fields_.emplace_back(name, std::move(v));
}

bool Record::remove(const String& name) {
  auto it = index_.find(name);
  if (it == index_.end()) return false;
  size_t at = it->second;
  index_.erase(it);
  fields_.erase(fields_.begin() + static_cast<ptrdiff_t>(at));
  for (size_t i = at; i < fields_.size(); ++i) index_[fields_[i].first] = i;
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
  r->index_ = index_;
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
