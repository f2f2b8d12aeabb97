#pragma once
// Member access from scripts: class instances and statics through the runtime's
// reflection (property access, bound methods), records by field, enums by constructor,
// and the members of strings, arrays, maps, dates and enum values.
//
// Each access site keeps what it resolved (the class and member last seen), so a
// site that keeps meeting objects of one class looks its name up once.
#include "platform/scriptkit/Interp.h"
#include "runtime/Array.h"
#include "runtime/Enum.h"

namespace scriptkit {

struct MemberSite {
  explicit MemberSite(rt::String n);
  rt::String name;
  int builtin;  // the member of built-in values with this name, -1 for none
  mutable const rt::ClassInfo* cls = nullptr;
  mutable const rt::Member* member = nullptr;
  mutable const rt::ClassInfo* staticCls = nullptr;
  mutable const rt::StaticMemberInfo* staticMember = nullptr;
  mutable const rt::EnumInfo* enumInfo = nullptr;
  mutable int enumIndex = -1;
};

// Property reads: a missing instance name reads as null.
rt::Value getMember(const rt::Value& target, const MemberSite& site);
// Property writes: a name the target lacks throws "Invalid field:".
void setMember(const rt::Value& target, const MemberSite& site, const rt::Value& v);
// Calls target.name(args); f is the calling frame (null from native code).
rt::Value callMember(Frame* f, const rt::Value& target, const MemberSite& site, rt::Args args);

// Reading through a name once (the standard classes, for-in over objects).
rt::Value getMemberByName(const rt::Value& target, const rt::String& name);
rt::Value callMemberByName(Frame* f, const rt::Value& target, const rt::String& name, rt::Args args);

// Calls a function value from script code or, with no frame, from native code.
rt::Value callFrom(Frame* f, const rt::Value& fn, rt::Args args);

// A snapshot walked by hasNext/next: what iterator(), keys() and keyValueIterator()
// of arrays and maps give.
class Iterator final : public rt::Object {
  RT_CLASS(Iterator, rt::Object, "scriptkit.Iterator")
 public:
  Iterator() = default;
  explicit Iterator(std::vector<rt::Value> items) : items_(std::move(items)) {}
  bool hasNext() const { return pos_ < items_.size(); }
  rt::Value next() { return pos_ < items_.size() ? items_[pos_++] : rt::Value(); }

 private:
  std::vector<rt::Value> items_;
  size_t pos_ = 0;
};

// What a...b gives outside a for loop.
class IntIterator final : public rt::Object {
  RT_CLASS(IntIterator, rt::Object, "scriptkit.IntIterator")
 public:
  IntIterator() = default;
  IntIterator(int32_t from, int32_t to) : pos(from), end(to) {}
  bool hasNext() const { return pos < end; }
  int32_t next() { return pos < end ? pos++ : end; }
  int32_t pos = 0;
  int32_t end = 0;
};

}  // namespace scriptkit
