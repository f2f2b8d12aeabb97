#pragma once
// A named frame with callbacks. Frame labels of symbols live on their named key frames;
// this class is reached by name only.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vxanimate::animate {

class VxLabel : public rt::Object {
  RT_CLASS(VxLabel, rt::Object, "vxanimate.animate.VxLabel")
 public:
  int32_t frame = 0;
  rt::String name;
  rt::Ref<rt::DynArray> callbacks;

  void construct(rt::String name, int32_t frame);
  void fireCallbacks();
  void removeCallbacks() { callbacks = rt::make<rt::DynArray>(); }
  // "(frame: 12 || callbacks: [])"; the name is not part of it.
  rt::String toString() const override;
};

}  // namespace vxanimate::animate
