#pragma once
// The rule a script's own writes by name hold: a value of another kind is refused where the
// conversion would store null in its place, so the mistake is the script's error.
#include <type_traits>

#include "runtime/Object.h"

namespace rt {

class String;
class Value;

namespace Reflect {
// While one is held on a thread, a by-name write of a value of another kind into a field
// of a reference kind, or into an element of an array of objects, is refused, and the field
// or element keeps what it held, where the conversion would store null. The script bridges
// hold one around a script's own writes, so the mistake is the script's error; the
// engine's and the data readers' writes go on converting.
class OwnKindOnly {
 public:
  OwnKindOnly() { ++depth(); }
  ~OwnKindOnly() { --depth(); }
  OwnKindOnly(const OwnKindOnly&) = delete;
  OwnKindOnly& operator=(const OwnKindOnly&) = delete;
  static bool held() { return depth() > 0; }

 private:
  static int& depth();
};
}  // namespace Reflect

namespace detail {
template <class F>
struct IsObjectReference : std::false_type {};
template <class T>
struct IsObjectReference<Ref<T>> : std::true_type {};
template <class T>
struct IsObjectReference<WeakRef<T>> : std::true_type {};

// Throw the refusal of a by-name write of v into the named field or static, or into an
// element of an array of the named class (null: of objects).
[[noreturn]] void refuseWrite(const String& name, const Value& v);
[[noreturn]] void refuseElement(const char* className, const Value& v);
}  // namespace detail

}  // namespace rt
