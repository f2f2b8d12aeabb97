/*
 * Searches, edits and compares arrays of any element type in place, through the by-value view of
 * rt::ArrayBase. Lookups by element go through indexOf, and the removing and swapping methods turn
 * the found index into work for an index-based method. Methods that return AnyArray hand back the
 * array they were given, so calls can be chained; safePush differs when it gets null, and
 * flatten2DArray_Int builds a new array. The registration at the end exposes the methods by name.
 */
#include "vexel/util/VxArrayUtil.h"

namespace vexel::util {

using rt::Value;
using AnyArray = VxArrayUtil::AnyArray;

namespace {
// Linear scan that stops at the first match, so of several equal elements the lowest index wins;
// -1 means absent.
int32_t indexOf(const rt::ArrayBase& array, const Value& element) {
  for (int32_t i = 0; i < array.length(); ++i)
    if (array.getValue(i) == element) return i;
  return -1;
}
}  // namespace

// Pops from the end, so no remaining element has to shift. The array object itself survives and
// everyone sharing it sees it empty.
AnyArray VxArrayUtil::clearArray(const AnyArray& array, bool recursive) {
  if (!array) return nullptr;
  while (array->length() > 0) {
    Value removed = array->removeAt(array->length() - 1);
    // The element has already left its parent here, so even an array that contains itself gets
    // shorter with each level and the recursion ends.
    if (recursive)
      if (auto inner = removed.as<rt::ArrayBase>()) clearArray(inner, true);
  }
  return array;
}

bool VxArrayUtil::contains(const AnyArray& array, const Value& element) { return indexOf(*array, element) >= 0; }

// The null test must come first, because contains dereferences the array.
bool VxArrayUtil::safeContains(const AnyArray& array, const Value& element) {
  return array && contains(array, element);
}

// Two nulls are equal, null and an empty array are not. Nested arrays are compared as elements, so
// two separate inner arrays with the same content make the outer ones unequal.
bool VxArrayUtil::equals(const AnyArray& a, const AnyArray& b) {
  if (!a && !b) return true;
  if (!a || !b || a->length() != b->length()) return false;
  for (int32_t i = 0; i < a->length(); ++i)
    if (!(a->getValue(i) == b->getValue(i))) return false;
  return true;
}

// An absent element leaves the array as it is.
AnyArray VxArrayUtil::fastSplice(const AnyArray& array, const Value& element) {
  int32_t index = indexOf(*array, element);
  return index < 0 ? array : swapAndPop(array, index);
}

// Constant work instead of shifting the tail, at the price of the order: index 1 of [a, b, c, d]
// gives [a, d, c]. For the last index the element is written onto itself and then removed.
AnyArray VxArrayUtil::swapAndPop(const AnyArray& array, int32_t index) {
  array->setValue(index, array->getValue(array->length() - 1));
  array->removeAt(array->length() - 1);
  return array;
}

AnyArray VxArrayUtil::swap(const AnyArray& array, const Value& item1, const Value& item2) {
  return swapByIndex(array, indexOf(*array, item1), indexOf(*array, item2));
}

// An absent item arrives as index -1, which the range check in safeSwapByIndex turns down.
AnyArray VxArrayUtil::safeSwap(const AnyArray& array, const Value& item1, const Value& item2) {
  return safeSwapByIndex(array, indexOf(*array, item1), indexOf(*array, item2));
}

AnyArray VxArrayUtil::swapByIndex(const AnyArray& array, int32_t index1, int32_t index2) {
  // The first value is kept aside because the next line overwrites its slot.
  Value first = array->getValue(index1);
  array->setValue(index1, array->getValue(index2));
  array->setValue(index2, first);
  return array;
}

AnyArray VxArrayUtil::safeSwapByIndex(const AnyArray& array, int32_t index1, int32_t index2) {
  const int32_t n = array->length();
  if (index1 >= 0 && index1 < n && index2 >= 0 && index2 < n) swapByIndex(array, index1, index2);
  return array;
}

// Null and empty arrays both answer an empty Value, so the result alone does not tell them apart
// from an array ending in one.
Value VxArrayUtil::last(const AnyArray& array) {
  if (!array || array->length() == 0) return Value();
  return array->getValue(array->length() - 1);
}

// Callers must keep the result: for a null array it is the only reference to the newly made one.
AnyArray VxArrayUtil::safePush(const AnyArray& array, const Value& element) {
  AnyArray out = array ? array : AnyArray(rt::make<rt::DynArray>());
  out->pushValue(element);
  return out;
}

rt::Ref<rt::Array<int32_t>> VxArrayUtil::setLength_Int(const rt::Ref<rt::Array<int32_t>>& array, int32_t newLength) {
  setLengthOfAny(array, newLength);
  return array;
}

AnyArray VxArrayUtil::setLengthOfAny(const AnyArray& array, int32_t newLength) {
  // A negative length, or one not below the current length, changes nothing. With length 5 and
  // newLength 2, indices 4, 3 and 2 are removed in that order.
  if (newLength < 0 || newLength >= array->length()) return array;
  while (array->length() > newLength) array->removeAt(array->length() - 1);
  return array;
}

// Joins the rows in order into a new array, so [[1, 2], [], [3]] gives [1, 2, 3] and the rows stay
// unchanged.
rt::Ref<rt::Array<int32_t>> VxArrayUtil::flatten2DArray_Int(
    const rt::Ref<rt::Array<rt::Ref<rt::Array<int32_t>>>>& rows) {
  auto out = rt::make<rt::Array<int32_t>>();
  for (const auto& row : *rows)
    for (int32_t v : *row) out->push(v);
  return out;
}

// The casts select the by-value overload where a typed template shares the name. Both fastSplice
// names lead to one function, and setLength_Int is bound to the form that takes any element type.
RT_REGISTER(VxArrayUtil)
void VxArrayUtil::bind(rt::ClassBuilder<VxArrayUtil>& c) {
  using Elem = AnyArray (*)(const AnyArray&, const Value&);
  using Index = AnyArray (*)(const AnyArray&, int32_t);
  using Pair = AnyArray (*)(const AnyArray&, const Value&, const Value&);
  using IndexPair = AnyArray (*)(const AnyArray&, int32_t, int32_t);
  c.staticMethod("swap", static_cast<Pair>(&VxArrayUtil::swap), {"array", "item1", "item2"});
  c.staticMethod("last", static_cast<Value (*)(const AnyArray&)>(&VxArrayUtil::last), {"array"});
  c.staticMethod("equals", &VxArrayUtil::equals, {"array1", "array2"});
  c.staticMethod("safeSwap", static_cast<Pair>(&VxArrayUtil::safeSwap), {"array", "item1", "item2"});
  c.staticMethod("safePush", static_cast<Elem>(&VxArrayUtil::safePush), {"array", "element"});
  c.staticMethod("contains", &VxArrayUtil::contains, {"array", "element"});
  c.staticMethod("clearArray", static_cast<AnyArray (*)(const AnyArray&, bool)>(&VxArrayUtil::clearArray),
                 {"array", {"recursive", false}});
  c.staticMethod("swapByIndex", static_cast<IndexPair>(&VxArrayUtil::swapByIndex), {"array", "index1", "index2"});
  c.staticMethod("safeContains", &VxArrayUtil::safeContains, {"array", "element"});
  c.staticMethod("setLength_Int", &VxArrayUtil::setLengthOfAny, {"array", "newLength"});
  c.staticMethod("safeSwapByIndex", static_cast<IndexPair>(&VxArrayUtil::safeSwapByIndex),
                 {"array", "index1", "index2"});
  c.staticMethod("flatten2DArray_Int", &VxArrayUtil::flatten2DArray_Int, {"array"});
  c.staticMethod("swapAndPop_fastSplice_T", static_cast<Index>(&VxArrayUtil::swapAndPop), {"array", "index"});
  c.staticMethod("fastSplice_vexel_util_VxTimer", static_cast<Elem>(&VxArrayUtil::fastSplice), {"array", "element"});
  c.staticMethod("fastSplice_vexel_tweens_VxTween", static_cast<Elem>(&VxArrayUtil::fastSplice),
                 {"array", "element"});
}

}  // namespace vexel::util
