#include "vexel/util/VxSort.h"

#include "runtime/Num.h"

namespace vexel::util {

int32_t VxSort::ASCENDING = -1;
int32_t VxSort::DESCENDING = 1;

int32_t VxSort::byValues(int32_t order, double value1, double value2) {
  if (value1 < value2) return order;
  if (value1 > value2) return rt::isub(0, order);
  return 0;
}

namespace {
// A sort compares the same few classes many times: "y" is resolved again only when the
// class changes (a handle on another class, or none, reads by name as before).
double yOf(const rt::Value& object) {
  thread_local rt::Reflect::MemberHandle y(nullptr, "y", rt::Access::Plain);
  const rt::ClassInfo* cls = object.isObject() ? object.asObject()->getClass() : nullptr;
  if (cls != y.owner()) y = rt::Reflect::MemberHandle(cls, "y", rt::Access::Plain);
  return y.get(object).toFloat();
}
}  // namespace

int32_t VxSort::byYOfValues(int32_t order, const rt::Value& obj1, const rt::Value& obj2) {
  if (obj1.isNull() || obj2.isNull()) rt::throwNullObject();
  return byValues(order, yOf(obj1), yOf(obj2));
}

RT_REGISTER(VxSort)
void VxSort::bind(rt::ClassBuilder<VxSort>& c) {
  c.staticField("ASCENDING", &VxSort::ASCENDING);
  c.staticField("DESCENDING", &VxSort::DESCENDING);
  c.staticMethod("byY", &VxSort::byYOfValues, {"order", "obj1", "obj2"});
  c.staticMethod("byValues", &VxSort::byValues, {"order", "value1", "value2"});
}

}  // namespace vexel::util
