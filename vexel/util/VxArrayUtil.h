#pragma once
// Small in-place operations on arrays. Each works on any array through its by-value
// view (element equality is value equality: numbers by value, text by content, other
// objects by identity); the templates keep the caller's element type.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::util {

class VxArrayUtil : public rt::Object {
  RT_CLASS(VxArrayUtil, rt::Object, "vexel.util.VxArrayUtil")
 public:
  using AnyArray = rt::Ref<rt::ArrayBase>;

  // Null tolerant.
  static AnyArray clearArray(const AnyArray& array, bool recursive = false);
  static bool safeContains(const AnyArray& array, const rt::Value& element);
  static bool equals(const AnyArray& a, const AnyArray& b);
  static rt::Value last(const AnyArray& array);
  static AnyArray safePush(const AnyArray& array, const rt::Value& element);

  // A null array raises "Null Object Reference".
  static bool contains(const AnyArray& array, const rt::Value& element);
  // Removes the element's first occurrence by moving the last element into its place.
  static AnyArray fastSplice(const AnyArray& array, const rt::Value& element);
  static AnyArray swapAndPop(const AnyArray& array, int32_t index);
  // Unchecked: the items must be in the array, the indices within it.
  static AnyArray swap(const AnyArray& array, const rt::Value& item1, const rt::Value& item2);
  static AnyArray swapByIndex(const AnyArray& array, int32_t index1, int32_t index2);
  // Change nothing unless both items (indices) are in the array.
  static AnyArray safeSwap(const AnyArray& array, const rt::Value& item1, const rt::Value& item2);
  static AnyArray safeSwapByIndex(const AnyArray& array, int32_t index1, int32_t index2);

  // Only ever shortens.
  static rt::Ref<rt::Array<int32_t>> setLength_Int(const rt::Ref<rt::Array<int32_t>>& array, int32_t newLength);
  static rt::Ref<rt::Array<int32_t>> flatten2DArray_Int(
      const rt::Ref<rt::Array<rt::Ref<rt::Array<int32_t>>>>& rows);

  // Typed forms.
  template <class T>
  static rt::Ref<rt::Array<T>> clearArray(const rt::Ref<rt::Array<T>>& array, bool recursive = false) {
    clearArray(AnyArray(array), recursive);
    return array;
  }
  template <class T>
  static rt::Ref<rt::Array<T>> fastSplice(const rt::Ref<rt::Array<T>>& array, const T& element) {
    fastSplice(AnyArray(array), rt::Convert<T>::to(element));
    return array;
  }
  template <class T>
  static T last(const rt::Ref<rt::Array<T>>& array) {
    return array && !array->empty() ? array->get(array->length() - 1) : rt::Convert<T>::empty();
  }
  template <class T>
  static rt::Ref<rt::Array<T>> safePush(const rt::Ref<rt::Array<T>>& array, T element) {
    rt::Ref<rt::Array<T>> out = array ? array : rt::make<rt::Array<T>>();
    out->push(std::move(element));
    return out;
  }

 private:
  // The by-name form, for arrays of any element type.
  static AnyArray setLengthOfAny(const AnyArray& array, int32_t newLength);
};

}  // namespace vexel::util
