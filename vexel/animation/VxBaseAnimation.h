#pragma once
// The base of all animations: a name, the owning controller and the frame index the
// animation selects; a change of that index reaches the controller while the animation
// is its current one.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::animation {

class VxAnimationController;

class VxBaseAnimation : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxBaseAnimation, rt::Object, "vexel.animation.VxBaseAnimation")
 public:
  using Ref = rt::Ref<VxBaseAnimation>;

  // The controller owns its animations, so the link back is weak.
  rt::WeakRef<VxAnimationController> parent;
  rt::String name;
  int32_t curIndex = 0;

  void construct(rt::Ref<VxAnimationController> parent, rt::String name);

  virtual int32_t set_curIndex(int32_t value);
  void destroy() override;
  virtual void update(double elapsed) {}
  virtual Ref clone(rt::Ref<VxAnimationController> newParent) { return nullptr; }

  rt::Ref<VxAnimationController> owner() const { return parent.lock(); }
};

}  // namespace vexel::animation
