#pragma once
// Enumerations: named constructors, optionally with arguments. Constructors without
// arguments are one shared instance each, so they compare equal by identity.
#include <vector>

#include "runtime/Value.h"

namespace rt {

class EnumValue;

class EnumInfo {
 public:
  // convert, when set, turns the arguments of a by-name construction into the values
  // the constructor holds (it is given exactly arity arguments).
  using ArgConverter = ValueList (*)(Args);
  struct Constructor { String name; int32_t arity = 0; ArgConverter convert = nullptr; };
  // valueTextPrefix leads the text form of every value ("Mode." gives "Mode.TOP").
  EnumInfo(String name, std::vector<Constructor> constructors, String valueTextPrefix = String());

  const String& name() const { return name_; }
  const String& valueTextPrefix() const { return valueTextPrefix_; }
  const std::vector<Constructor>& constructors() const { return constructors_; }
  int32_t indexOf(const String& constructor) const;  // -1 when missing
  // The value of a constructor; null for an unknown one or a wrong argument count.
  Value create(const String& constructor, Args args = {}) const;
  Value createByIndex(int32_t index, Args args = {}) const;
  // As create, for callers that must get a value: an unknown constructor or a wrong
  // argument count throws "Invalid enum constructor: " + enum name + "." + constructor.
  Value createOrThrow(const String& constructor, Args args = {}) const;
  Value asValue() const;  // the enum type itself

 private:
  String name_;
  String valueTextPrefix_;
  std::vector<Constructor> constructors_;
  std::vector<Ref<EnumValue>> constants_;
  mutable Ref<Object> value_;
};

class EnumValue final : public Object {
 public:
  EnumValue(const EnumInfo* e, int32_t index, ValueList args) : enum_(e), index_(index), args_(std::move(args)) {}
  ObjectKind objectKind() const override { return ObjectKind::EnumValue; }
  const EnumInfo* enumInfo() const { return enum_; }
  int32_t index() const { return index_; }
  const String& constructorName() const { return enum_->constructors()[index_].name; }
  const ValueList& args() const { return args_; }
  String toString() const override;  // "Name" or "Name(a,b)", after the enum's value prefix

 private:
  const EnumInfo* enum_;
  int32_t index_;
  ValueList args_;
};

class EnumType final : public Object {
 public:
  explicit EnumType(const EnumInfo* e) : enum_(e) {}
  ObjectKind objectKind() const override { return ObjectKind::Enum; }
  const EnumInfo* info() const { return enum_; }
  String toString() const override { return enum_->name(); }
 private:
  const EnumInfo* enum_;
};

// Enums by dotted name; registered enums live for the whole run.
namespace EnumRegistry {
const EnumInfo& add(String name, std::vector<EnumInfo::Constructor> constructors,
                    String valueTextPrefix = String());
const EnumInfo* find(const String& name);
}  // namespace EnumRegistry

}  // namespace rt
