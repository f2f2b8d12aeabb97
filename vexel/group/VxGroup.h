#pragma once
// Ordered member groups: every screen and layer holds, updates and draws its objects
// through one. Members sit in slots; taking one out without splicing leaves an empty
// slot that the next add fills.
#include "vexel/VxBasic.h"
#include "vexel/util/VxSignal.h"

namespace vexel::group {

using MemberList = rt::Ref<rt::Array<rt::Ref<VxBasic>>>;

class VxTypedGroup : public VxBasic {
  RT_CLASS(VxTypedGroup, VxBasic, "vexel.group.VxTypedGroup")
 public:
  MemberList members;
  int32_t maxSize = 0;
  int32_t length = 0;
  rt::Ref<util::VxSignal1> _memberAdded;
  rt::Ref<util::VxSignal1> _memberRemoved;
  int32_t _marker = 0;

  void construct(int32_t maxSize = 0);

  rt::Ref<VxBasic> add(rt::Ref<VxBasic> object);
  rt::Ref<VxBasic> insert(int32_t position, rt::Ref<VxBasic> object);
  rt::Ref<VxBasic> remove(rt::Ref<VxBasic> object, bool splice = false);
  rt::Ref<VxBasic> replace(rt::Ref<VxBasic> oldObject, rt::Ref<VxBasic> newObject);
  void clear();
  // A reusable member or a new one made by the factory or class (see the class notes).
  rt::Ref<VxBasic> recycle(const rt::ClassInfo* objectClass = nullptr, rt::Value objectFactory = {},
                           bool force = false, bool revive = true);
  int32_t set_maxSize(int32_t size);
  rt::Ref<util::VxSignal1> get_memberAdded();
  rt::Ref<util::VxSignal1> get_memberRemoved();
  virtual void onMemberAdd(rt::Ref<VxBasic> member);
  virtual void onMemberRemove(rt::Ref<VxBasic> member);

  void update(double elapsed) override;
  void draw() override;
  void kill() override;
  void revive() override;
  void killMembers();
  void reviveMembers();
  void destroy() override;

  // The first slot (from 0) whose member does not exist and is of the class.
  rt::Ref<VxBasic> getFirstAvailable(const rt::ClassInfo* objectClass = nullptr, bool force = false);
  int32_t indexOf(const VxBasic* object) const;

  static rt::Ref<VxTypedGroup> resolveGroup(rt::Ref<VxBasic> object);
  static rt::Ref<VxTypedGroup> resolveSelectionGroup(rt::Value object);

 private:
  rt::Ref<VxBasic> addNew(const rt::ClassInfo* objectClass, const rt::Value& factory);
};

using VxGroup = VxTypedGroup;

}  // namespace vexel::group
