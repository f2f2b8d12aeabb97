#pragma once
// Ordered member groups: every screen and layer holds, updates and draws its objects
// through one. Members sit in slots; taking one out without splicing leaves an empty
// slot that the next add fills.
#include "runtime/WalkGuard.h"
#include "vexel/VxBasic.h"
#include "vexel/group/VxTypedGroupIterator.h"
#include "vexel/util/VxPassBound.h"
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

  // Walks, searches and counts. Forward walks take the array once and read its length
  // before each slot (what is appended meanwhile is reached up to a bound, VxPassBound.h);
  // empty slots never reach a function or predicate. A predicate
  // counts only when it answers true. With recurse, a member's nested group is walked
  // before the member itself.
  void forEach(rt::Value function, bool recurse = false);
  void forEachAlive(rt::Value function, bool recurse = false);
  void forEachDead(rt::Value function, bool recurse = false);
  void forEachExists(rt::Value function, bool recurse = false);
  // Nested groups are entered whatever their class.
  void forEachOfType(const rt::ClassInfo* objectClass, rt::Value function, bool recurse = false);
  // forEachAlive's walk for C++ callers: visit gets each living member as a Ref, without
  // a function value or a Value per member.
  template <class Visit>
  void forEachAliveDo(Visit&& visit) {
    walk(isLiving, false, false, visit);
  }
  // forEach's walk for C++ callers: every member, dead or alive, empty slots passed over.
  template <class Visit>
  void forEachDo(Visit&& visit) {
    walk([](const VxBasic&) { return true; }, false, false, visit);
  }
  static bool isLiving(const VxBasic& m) { return m.exists && m.alive; }
  rt::Ref<VxBasic> getFirst(rt::Value function);
  rt::Ref<VxBasic> getFirstHelper(rt::Value function);
  rt::Ref<VxBasic> getFirstAlive();
  rt::Ref<VxBasic> getFirstDead();
  rt::Ref<VxBasic> getFirstExisting();
  int32_t getFirstNull();
  int32_t getFirstIndex(rt::Value function);
  // Backwards from the last slot.
  rt::Ref<VxBasic> getLast(rt::Value function);
  int32_t getLastIndex(rt::Value function);
  // -1 when no slot holds a member, not 0.
  int32_t countLiving();
  int32_t countDead();
  bool any(rt::Value function);
  // any's walk for C++ callers: the members in order, empty slots passed over.
  template <class Test>
  bool anyDo(Test&& test) {
    const auto list = members;
    for (int32_t i = 0; i < list->length(); ++i) {
      rt::Ref<VxBasic> m = list->get(i);
      if (m && test(m)) return true;
    }
    return false;
  }
  bool every(rt::Value function);
  // A slot from startIndex to endIndex, both included; an end of 0 or less means the end.
  rt::Ref<VxBasic> getRandom(int32_t startIndex = 0, int32_t endIndex = 0);
  // Stable; the comparison gets the order first, then the two slots (empty ones too).
  void sort(rt::Value function, int32_t order = -1);
  rt::Ref<VxTypedGroupIterator> iterator(rt::Value filter = {});
  rt::Ref<VxTypedGroupKeyValueIterator> keyValueIterator();

  static rt::Ref<VxTypedGroup> resolveGroup(rt::Ref<VxBasic> object);
  // The path of this thread's searches through nested groups (the overlap tests, the quad
  // tree's filling): a group met again inside itself, or past the depth, is not searched.
  static rt::WalkPath& searchPath();
  static rt::Ref<VxTypedGroup> resolveSelectionGroup(rt::Value object);

 private:
  rt::Ref<VxBasic> addNew(const rt::ClassInfo* objectClass, const rt::Value& factory);
  template <class Test, class Visit>
  void walk(const Test& test, bool enterFailing, bool recurse, Visit& visit) {
    if (!recurse) return walkIn(nullptr, test, enterFailing, visit);
    rt::WalkPath path("VxGroup.forEach");
    const rt::WalkStep top(path, this);
    walkIn(&path, test, enterFailing, visit);
  }
  // With a path, nested groups are walked too: one that holds a group the walk is inside
  // of (a script may write a member array directly), or lies past the walk's depth, is not
  // entered.
  template <class Test, class Visit>
  void walkIn(rt::WalkPath* path, const Test& test, bool enterFailing, Visit& visit) {
    util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup.forEach");
    while (slots.next()) {
      const rt::Ref<VxBasic>& m = slots.item();
      if (!m) continue;
      bool passes = test(*m);
      if (!passes && !enterFailing) continue;
      if (path) {
        if (auto nested = resolveGroup(m)) {
          const rt::WalkStep step(*path, nested.get());
          if (step.entered()) nested->walkIn(path, test, enterFailing, visit);
        }
      }
      if (passes) visit(m);
    }
  }
  template <class Test>
  void walkEach(const Test& test, bool enterFailing, const rt::Value& function, bool recurse);
  template <class Test>
  int32_t firstIndexWhere(const Test& test, rt::Ref<VxBasic>* found = nullptr);
  template <class Test>
  rt::Ref<VxBasic> firstWhere(const Test& test);
  template <class Test>
  int32_t lastIndexWhere(const Test& test, rt::Ref<VxBasic>* found = nullptr);
  template <class Test>
  int32_t countWhere(const Test& test);
  // By-name forms: classes arrive as class values.
  void forEachOfTypeByName(rt::Value objectClass, rt::Value function, bool recurse);
  rt::Ref<VxBasic> getFirstAvailableByName(rt::Value objectClass, bool force);
  rt::Ref<VxBasic> recycleByName(rt::Value objectClass, rt::Value objectFactory, bool force, bool revive);
};

using VxGroup = VxTypedGroup;

}  // namespace vexel::group
