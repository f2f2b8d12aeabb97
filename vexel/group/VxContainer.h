#pragma once
// A group whose members know the container that holds them: an object sits in at most
// one container, and one without cameras of its own draws through its container's.
#include "vexel/group/VxGroup.h"

namespace vexel::group {

class VxTypedContainer : public VxTypedGroup {
  RT_CLASS(VxTypedContainer, VxTypedGroup, "vexel.group.VxTypedContainer")
 public:
  void construct(int32_t maxSize = 0) { VxTypedGroup::construct(maxSize); }
  void onMemberAdd(rt::Ref<VxBasic> member) override;
  void onMemberRemove(rt::Ref<VxBasic> member) override;
};

using VxContainer = VxTypedContainer;

}  // namespace vexel::group
