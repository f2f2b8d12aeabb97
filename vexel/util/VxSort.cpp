#include "vexel/util/VxSort.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/Num.h"
#include "vexel/VxBasic.h"
#include "vexel/VxObject.h"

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
// class changes (a handle on another class, or none, reads by name).
double yOf(const rt::Value& object) {
  thread_local rt::Reflect::MemberHandle y(nullptr, "y", rt::Access::Plain);
  const rt::ClassInfo* cls = object.isObject() ? object.asObject()->getClass() : nullptr;
  if (cls != y.owner()) y = rt::Reflect::MemberHandle(cls, "y", rt::Access::Plain);
  return y.get(object).toFloat();
}

// Whether a class reads "y" by name as VxObject's own field: then the typed field gives
// the same number without a Value. A class that binds its own "y" keeps the read by name.
bool readsObjectY(const rt::ClassInfo* cls) {
  static const rt::String name = rt::String::intern("y");
  static const rt::Member* const objectY = VxObject::staticClass().findMember(name);
  return cls && objectY && cls->findMember(name) == objectY;
}
}  // namespace

int32_t VxSort::byYOfValues(int32_t order, const rt::Value& obj1, const rt::Value& obj2) {
  if (obj1.isNull() || obj2.isNull()) return emptyLast(obj1.isNull(), obj2.isNull());
  return byValues(order, yOf(obj1), yOf(obj2));
}

void VxSort::sortByYOfValues(int32_t order, rt::Array<rt::Ref<VxBasic>>& members) {
  std::vector<rt::Ref<VxBasic>>& items = members.mutableItems();
  auto byName = [&] {
    members.sort([order](const rt::Ref<VxBasic>& a, const rt::Ref<VxBasic>& b) {
      return byYOfValues(order, rt::Value(a), rt::Value(b));
    });
  };
  // Other orders need not be a strict ordering, where the result is the merge's own.
  if (items.size() < 2 || (order != 1 && order != -1)) return byName();
  std::vector<std::pair<double, size_t>> keyed;
  keyed.reserve(items.size());
  size_t empty = 0;
  const rt::ClassInfo* lastClass = nullptr;
  bool typed = false;
  for (size_t i = 0; i < items.size(); ++i) {
    VxBasic* member = items[i].get();
    if (!member) {
      ++empty;  // after every member, as the comparison puts it
      continue;
    }
    if (const rt::ClassInfo* cls = member->getClass(); cls != lastClass) {
      lastClass = cls;
      typed = readsObjectY(cls);
    }
    const double y = typed ? static_cast<const VxObject*>(member)->y : yOf(rt::Value(items[i]));
    if (std::isnan(y)) return byName();  // compares equal to everything: no strict ordering
    keyed.push_back({y, i});
  }
  // A strict ordering's stable order is the only one, so any stable sort gives the merge's.
  std::stable_sort(keyed.begin(), keyed.end(), [order](const auto& a, const auto& b) {
    return order > 0 ? a.first > b.first : a.first < b.first;
  });
  std::vector<rt::Ref<VxBasic>> sorted;
  sorted.reserve(items.size());
  for (const auto& [y, at] : keyed) sorted.push_back(std::move(items[at]));
  sorted.resize(sorted.size() + empty);
  items.swap(sorted);
}

RT_REGISTER(VxSort)
void VxSort::bind(rt::ClassBuilder<VxSort>& c) {
  c.staticField("ASCENDING", &VxSort::ASCENDING);
  c.staticField("DESCENDING", &VxSort::DESCENDING);
  c.staticMethod("byY", &VxSort::byYOfValues, {"order", "obj1", "obj2"});
  c.staticMethod("byValues", &VxSort::byValues, {"order", "value1", "value2"});
}

}  // namespace vexel::util
