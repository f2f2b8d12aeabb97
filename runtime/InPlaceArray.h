#pragma once
// An array that a by-name call hands to an operation changing it in place (filling,
// sorting or thinning it): the typed array the operation works on, which is the caller's
// own when it has that element type and a converted copy otherwise (a script's array of
// values); writeBack then makes the caller's array hold what the copy holds, so a script
// sees the change in its own array.
#include "runtime/Array.h"

namespace rt {

template <class T>
class InPlaceArray {
 public:
  explicit InPlaceArray(const Value& given) : given_(given.as<ArrayBase>()), typed_(Array<T>::convertFrom(given)) {}
  const Ref<Array<T>>& typed() const { return typed_; }
  void writeBack() const {
    if (!given_ || !typed_ || given_.get() == typed_.get()) return;
    const int32_t n = typed_->length();
    while (given_->length() > n) given_->removeAt(given_->length() - 1);
    for (int32_t i = 0; i < n; ++i) {
      const Value v = Convert<T>::to(typed_->get(i));
      if (i < given_->length()) given_->setValue(i, v);
      else given_->pushValue(v);
    }
  }

 private:
  Ref<ArrayBase> given_;
  Ref<Array<T>> typed_;
};

}  // namespace rt
