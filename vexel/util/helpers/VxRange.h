#pragma once
// A start and an end of one value type, with an active flag that only its users read.
// Every instantiation answers by name as "vexel.util.helpers.VxRange"; the one made by
// name holds dynamic values.
#include <type_traits>

#include "runtime/Convert.h"
#include "runtime/Reflect.h"

namespace vexel::util::helpers {

// The debug text "(start: a | end: b)", numbers rounded as debug texts round them.
rt::String rangeText(const rt::Value& start, const rt::Value& end);

template <class T>
class VxRange : public rt::Object {
 public:
  using Super = rt::Object;
  static constexpr const char* className = "vexel.util.helpers.VxRange";
  static const rt::ClassInfo& staticClass() {
    static const rt::ClassInfo* info = rt::buildClassInfo<VxRange>(className);
    return *info;
  }
  const rt::ClassInfo* getClass() const override { return &staticClass(); }

  T start = rt::Convert<T>::empty();
  T end = rt::Convert<T>::empty();
  bool active = false;

  void construct(T start) { construct(start, start); }
  void construct(T start, T end) {
    active = true;
    set(std::move(start), std::move(end));
  }

  // The same range, for chaining; active is left as it is.
  rt::Ref<VxRange> set(T start) { return set(start, start); }
  rt::Ref<VxRange> set(T start, T end) {
    this->end = isMissing(end) ? start : std::move(end);
    this->start = std::move(start);
    return rt::Ref<VxRange>(this);
  }

  // Starts and ends equal by value equality; active is not compared.
  bool equals(const rt::Ref<VxRange>& range) const {
    return rt::Convert<T>::to(start) == rt::Convert<T>::to(range->start) &&
           rt::Convert<T>::to(end) == rt::Convert<T>::to(range->end);
  }

  rt::String toString() const override { return rangeText(rt::Convert<T>::to(start), rt::Convert<T>::to(end)); }

  static void bind(rt::ClassBuilder<VxRange>& c) {
    c.field("start", &VxRange::start);
    c.field("end", &VxRange::end);
    c.field("active", &VxRange::active);
    c.method("set", &VxRange::setByName, {"start", {"end", nullptr}});
    c.method("equals", &VxRange::equals, {"range"});
    c.method("toString", &VxRange::toString);
    c.constructor([](rt::Args args) {
      auto arg = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
      auto range = rt::make<VxRange>(rt::Convert<T>::from(arg(0)));
      range->setByName(arg(0), arg(1));
      return rt::Value(range);
    });
  }

 private:
  // An end left out by name arrives as null and takes the start.
  rt::Ref<VxRange> setByName(rt::Value start, rt::Value end) {
    T s = rt::Convert<T>::from(start);
    return end.isNull() ? set(s, s) : set(s, rt::Convert<T>::from(end));
  }
  static bool isMissing(const T& v) {
    if constexpr (std::is_same_v<T, rt::Value>) return v.isNull();
    else if constexpr (requires { v.get(); }) return v.get() == nullptr;
    else return false;
  }
};

}  // namespace vexel::util::helpers
