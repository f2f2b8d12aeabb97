/*
 * Builds enum values from constructor names or indexes, writes them as text, and keeps a registry
 * of enums by name. Creation by name looks up the index and hands over to createByIndex, where the
 * checks are made; createOrThrow turns its null result into an error. The registry is guarded by
 * one mutex and owns each EnumInfo, whose address the values keep.
 */
#include "runtime/Enum.h"

#include <map>
#include <memory>
#include <mutex>

#include "runtime/Error.h"
#include "runtime/WalkGuard.h"

namespace rt {

EnumInfo::EnumInfo(String name, std::vector<Constructor> constructors, String valueTextPrefix)
    : name_(std::move(name)), valueTextPrefix_(std::move(valueTextPrefix)), constructors_(std::move(constructors)) {
  // constants_ runs parallel to constructors_, with null where arguments are needed. The values
  // made here point back to this object, so it must stay at its address while they are in use.
  for (size_t i = 0; i < constructors_.size(); ++i)
    constants_.push_back(constructors_[i].arity == 0 ? make<EnumValue>(this, static_cast<int32_t>(i), ValueList{}) : nullptr);
}

int32_t EnumInfo::indexOf(const String& constructor) const {
  for (size_t i = 0; i < constructors_.size(); ++i)
    if (constructors_[i].name == constructor) return static_cast<int32_t>(i);
  return -1;
}

Value EnumInfo::create(const String& constructor, Args args) const { return createByIndex(indexOf(constructor), args); }

Value EnumInfo::createOrThrow(const String& constructor, Args args) const {
  Value v = create(constructor, args);
  if (v.isNull()) throwError("Invalid enum constructor: " + name_ + "." + constructor);
  return v;
}

Value EnumInfo::createByIndex(int32_t index, Args args) const {
  // An unknown name arrives here as -1 from indexOf and gives null like any other index out of
  // range.
  if (index < 0 || index >= static_cast<int32_t>(constructors_.size())) return Value();
  if (static_cast<int32_t>(args.size()) != constructors_[index].arity) return Value();
  // Handing out the shared instance, not a new one, is what lets these values compare equal by
  // identity.
  if (constants_[index]) return Value(constants_[index]);
  if (auto convert = constructors_[index].convert) return Value(make<EnumValue>(this, index, convert(args)));
  return Value(make<EnumValue>(this, index, ValueList(args.begin(), args.end())));
}

Value EnumInfo::asValue() const {
  // Made on the first request and kept, so later calls give the same type object.
  if (!value_) value_ = make<EnumType>(this);
  return Value(value_);
}

String EnumValue::toString() const {
  std::string out = enum_->valueTextPrefix().isNull() ? std::string() : enum_->valueTextPrefix().text();
  out += constructorName().text();
  // A value without arguments cannot contain itself, so it needs no walk step.
  if (args_.empty()) return String(out);
  const WalkStep step(WalkPath::text(), this);
  if (!step.entered()) return String(WalkPath::textOf(step.stop()));
  out += "(";
  for (size_t i = 0; i < args_.size(); ++i) {
    if (i) out += ",";
    out += args_[i].toText().text();
  }
  return String(out + ")");
}

namespace EnumRegistry {
namespace {
std::mutex& lock() { static std::mutex m; return m; }
// A static inside a function is built on first use, so enums can be registered during the start-up
// of other source files.
std::map<std::string, std::unique_ptr<EnumInfo>>& enums() {
  static std::map<std::string, std::unique_ptr<EnumInfo>> e;
  return e;
}
}  // namespace

const EnumInfo& add(String name, std::vector<EnumInfo::Constructor> constructors, String valueTextPrefix) {
  std::lock_guard<std::mutex> guard(lock());
  auto& slot = enums()[name.bytes()];
  // The first registration of a name wins: a later add gets the existing enum and its own
  // constructors are ignored. The unique_ptr keeps the address fixed, so the reference stays good
  // after the lock is released.
  if (!slot) slot = std::make_unique<EnumInfo>(name, std::move(constructors), std::move(valueTextPrefix));
  return *slot;
}

const EnumInfo* find(const String& name) {
  std::lock_guard<std::mutex> guard(lock());
  auto it = enums().find(name.bytes());
  return it == enums().end() ? nullptr : it->second.get();
}
}  // namespace EnumRegistry

}  // namespace rt
