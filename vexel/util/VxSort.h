#pragma once
// Sort orders and the comparisons member groups sort with.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel { class VxBasic; }

namespace vexel::util {

class VxSort : public rt::Object {
  RT_CLASS(VxSort, rt::Object, "vexel.util.VxSort")
 public:
  static int32_t ASCENDING;   // -1: smaller values first
  static int32_t DESCENDING;  // 1: larger values first

  // The order when value1 < value2, its negation when above, else 0 (NaN included).
  static int32_t byValues(int32_t order, double value1, double value2);

  // By the objects' y. An empty slot (null) comes after every object in either order, so a
  // sorted group keeps its members together ahead of its empty slots.
  template <class O>
  static int32_t byY(int32_t order, const rt::Ref<O>& obj1, const rt::Ref<O>& obj2) {
    if (!obj1 || !obj2) return emptyLast(!obj1, !obj2);
    return byValues(order, obj1->y, obj2->y);
  }
  // The by-name form: any objects with a "y" field.
  static int32_t byYOfValues(int32_t order, const rt::Value& obj1, const rt::Value& obj2);
  // The order members->sort with byYOfValues gives, each member's y read once.
  static void sortByYOfValues(int32_t order, rt::Array<rt::Ref<VxBasic>>& members);

 private:
  static int32_t emptyLast(bool empty1, bool empty2) { return empty1 == empty2 ? 0 : empty1 ? 1 : -1; }
};

}  // namespace vexel::util
