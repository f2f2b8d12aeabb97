#include "vexel/group/VxGroup.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "vexel/group/VxContainer.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "runtime/WalkGuard.h"
#include "vexel/system/ScriptGuard.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPassBound.h"
#include "vexel/util/VxSignal.h"

namespace vexel::group {

RT_REGISTER(VxTypedGroup)
void VxTypedGroup::bind(rt::ClassBuilder<VxTypedGroup>& c) {
  c.field("members", &VxTypedGroup::members).required();
  c.field("maxSize", &VxTypedGroup::maxSize).property(nullptr, &VxTypedGroup::set_maxSize);
  c.field("length", &VxTypedGroup::length);
  c.field("_memberAdded", &VxTypedGroup::_memberAdded);
  c.field("_memberRemoved", &VxTypedGroup::_memberRemoved);
  c.field("_marker", &VxTypedGroup::_marker);
  c.readOnly("memberAdded", &VxTypedGroup::get_memberAdded);
  c.readOnly("memberRemoved", &VxTypedGroup::get_memberRemoved);
  c.method("add", &VxTypedGroup::add, {"basic"});
  c.method("insert", &VxTypedGroup::insert, {"position", "basic"});
  c.method("remove", &VxTypedGroup::remove, {"basic", {"splice", false}});
  c.method("replace", &VxTypedGroup::replace, {"oldObject", "newObject"});
  c.method("clear", &VxTypedGroup::clear);
  c.method("recycle", &VxTypedGroup::recycleByName,
           {"objectClass", "objectFactory", {"force", false}, {"revive", true}});
  c.method("set_maxSize", &VxTypedGroup::set_maxSize, {"size"});
  c.method("get_memberAdded", &VxTypedGroup::get_memberAdded);
  c.method("get_memberRemoved", &VxTypedGroup::get_memberRemoved);
  c.method("onMemberAdd", &VxTypedGroup::onMemberAdd, {"member"});
  c.method("onMemberRemove", &VxTypedGroup::onMemberRemove, {"member"});
  c.method("killMembers", &VxTypedGroup::killMembers);
  c.method("reviveMembers", &VxTypedGroup::reviveMembers);
  c.method("forEach", &VxTypedGroup::forEach, {"function", {"recurse", false}});
  c.method("forEachAlive", &VxTypedGroup::forEachAlive, {"function", {"recurse", false}});
  c.method("forEachDead", &VxTypedGroup::forEachDead, {"function", {"recurse", false}});
  c.method("forEachExists", &VxTypedGroup::forEachExists, {"function", {"recurse", false}});
  c.method("forEachOfType", &VxTypedGroup::forEachOfTypeByName, {"objectClass", "function", {"recurse", false}});
  c.method("getFirst", &VxTypedGroup::getFirst, {"function"});
  c.method("getFirstHelper", &VxTypedGroup::getFirstHelper, {"function"});
  c.method("getFirstAlive", &VxTypedGroup::getFirstAlive);
  c.method("getFirstDead", &VxTypedGroup::getFirstDead);
  c.method("getFirstExisting", &VxTypedGroup::getFirstExisting);
  c.method("getFirstAvailable", &VxTypedGroup::getFirstAvailableByName, {"objectClass", {"force", false}});
  c.method("getFirstNull", &VxTypedGroup::getFirstNull);
  c.method("getFirstIndex", &VxTypedGroup::getFirstIndex, {"function"});
  c.method("getLast", &VxTypedGroup::getLast, {"function"});
  c.method("getLastIndex", &VxTypedGroup::getLastIndex, {"function"});
  c.method("countLiving", &VxTypedGroup::countLiving);
  c.method("countDead", &VxTypedGroup::countDead);
  c.method("any", &VxTypedGroup::any, {"function"});
  c.method("every", &VxTypedGroup::every, {"function"});
  c.method("getRandom", &VxTypedGroup::getRandom, {{"startIndex", 0}, {"endIndex", 0}});
  c.method("sort", &VxTypedGroup::sort, {"function", {"order", -1}});
  c.method("iterator", &VxTypedGroup::iterator, {"filter"});
  c.method("keyValueIterator", &VxTypedGroup::keyValueIterator);
  c.staticMethod("resolveGroup", &VxTypedGroup::resolveGroup, {"basic"});
  c.staticMethod("resolveSelectionGroup", &VxTypedGroup::resolveSelectionGroup, {"basic"});
  c.constructor<int32_t>({{"maxSize", 0}});
}

void VxTypedGroup::construct(int32_t size) {
  _marker = 0;
  length = 0;
  VxBasic::construct();
  members = rt::newArray<rt::Ref<VxBasic>>();
  set_maxSize(size);
  vexelType = 2;
}

namespace {

// Whether the object is the group itself or holds it among its members at any depth:
// taking it in would make the group's update and draw pass through itself without end.
bool holdsOrIs(const rt::Ref<VxBasic>& object, const VxTypedGroup* group) {
  std::vector<rt::Ref<VxTypedGroup>> pending;
  if (auto top = VxTypedGroup::resolveGroup(object)) pending.push_back(std::move(top));
  std::unordered_set<const VxTypedGroup*> seen;
  while (!pending.empty()) {
    const rt::Ref<VxTypedGroup> nested = std::move(pending.back());
    pending.pop_back();
    if (nested.get() == group) return true;
    if (!seen.insert(nested.get()).second || !nested->members) continue;
    for (const auto& member : *nested->members) {
      if (member && (member->vexelType == 2 || member->vexelType == 4)) {
        if (auto inner = VxTypedGroup::resolveGroup(member)) pending.push_back(std::move(inner));
      }
    }
  }
  return false;
}

bool refusedAsNesting(const rt::Ref<VxBasic>& object, const VxTypedGroup* group) {
  if (!holdsOrIs(object, group)) return false;
  VxG::log->warnAuthors("Cannot put a VxGroup into itself or into a group it holds.");
  return true;
}

}  // namespace

// A destroyed group has no slots to search: the null-object error, as for every other
// operation but remove.
int32_t VxTypedGroup::indexOf(const VxBasic* object) const {
  const auto& slots = members->items();
  const rt::Ref<VxBasic>* at = slots.data();
  const size_t count = slots.size();
  size_t i = 0;
  // Four slots a test, then the first of them: every note spawned or taken out searches
  // the note group's couple of hundred.
  for (; i + 4 <= count; i += 4) {
    if ((at[i].get() == object) | (at[i + 1].get() == object) | (at[i + 2].get() == object) |
        (at[i + 3].get() == object))
      break;
  }
  for (; i < count; ++i)
    if (at[i].get() == object) return static_cast<int32_t>(i);
  return -1;
}

rt::Ref<VxBasic> VxTypedGroup::add(rt::Ref<VxBasic> object) {
  if (!object) {
    VxG::log->warn("Cannot add a `null` object to a VxGroup.");
    return nullptr;
  }
  // One pass: a member anywhere wins over an empty slot before it.
  int32_t empty = -1;
  const auto& slots = members->items();
  for (size_t i = 0; i < slots.size(); ++i) {
    const VxBasic* slot = slots[i].get();
    if (slot == object.get()) return object;
    if (!slot && empty < 0) empty = static_cast<int32_t>(i);
  }
  if (refusedAsNesting(object, this)) return nullptr;
  if (empty >= 0) {
    members->set(empty, object);
    if (empty >= length) length = empty + 1;
    onMemberAdd(object);
    return object;
  }
  if (maxSize > 0 && length >= maxSize) return object;
  members->push(object);
  ++length;
  onMemberAdd(object);
  return object;
}

rt::Ref<VxBasic> VxTypedGroup::insert(int32_t position, rt::Ref<VxBasic> object) {
  if (!object) {
    VxG::log->warn("Cannot insert a `null` object into a VxGroup.");
    return nullptr;
  }
  if (indexOf(object.get()) >= 0) return object;
  if (refusedAsNesting(object, this)) return nullptr;
  // A negative position (a slot search that found nothing) names no slot: refused, rather
  // than announcing an object that never became a member.
  if (position < 0) {
    VxG::log->warn("Cannot insert an object into a VxGroup at a negative position.");
    return nullptr;
  }
  if (position < length && !members->get(position)) {
    members->set(position, object);
    onMemberAdd(object);
    return object;
  }
  if (maxSize > 0 && length >= maxSize) return object;
  members->insert(std::min(position, members->length()), object);
  ++length;
  onMemberAdd(object);
  return object;
}

rt::Ref<VxBasic> VxTypedGroup::remove(rt::Ref<VxBasic> object, bool splice) {
  if (!members) return nullptr;
  int32_t at = indexOf(object.get());
  if (at < 0) return nullptr;
  if (splice) {
    members->erase(at, 1);
    --length;
  } else {
    members->set(at, nullptr);
  }
  onMemberRemove(object);
  return object;
}

rt::Ref<VxBasic> VxTypedGroup::replace(rt::Ref<VxBasic> oldObject, rt::Ref<VxBasic> newObject) {
  int32_t at = indexOf(oldObject.get());
  if (at < 0 || refusedAsNesting(newObject, this)) return nullptr;
  members->set(at, newObject);
  onMemberRemove(oldObject);
  onMemberAdd(newObject);
  return newObject;
}

void VxTypedGroup::clear() {
  length = 0;
  if (_memberRemoved) {
    util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup.clear");
    while (slots.next())
      if (const rt::Ref<VxBasic>& m = slots.item()) onMemberRemove(m);
  }
  members->clear();
}

rt::Ref<VxBasic> VxTypedGroup::addNew(const rt::ClassInfo* objectClass, const rt::Value& factory) {
  if (!factory.isNull()) return add(rt::call(factory, {}).as<VxBasic>());
  if (objectClass) return add(objectClass->createInstance({}).as<VxBasic>());
  return nullptr;
}

rt::Ref<VxBasic> VxTypedGroup::getFirstAvailable(const rt::ClassInfo* objectClass, bool force) {
  for (int32_t i = 0; i < members->length(); ++i) {
    auto m = members->get(i);
    if (!m || m->exists) continue;
    const rt::ClassInfo* cls = m->getClass();
    if (objectClass && !(cls && cls->isSubclassOf(objectClass))) continue;
    if (force && (!objectClass || !cls || cls->name() != objectClass->name())) continue;
    return m;
  }
  return nullptr;
}

namespace {

bool isDead(const VxBasic& m) { return !m.alive; }
bool answersTrue(const rt::Value& predicate, const rt::Ref<VxBasic>& m) {
  return rt::callWith(predicate, rt::Value(m)).asBool();
}

}  // namespace

template <class Test>
void VxTypedGroup::walkEach(const Test& test, bool enterFailing, const rt::Value& function, bool recurse) {
  auto call = [&function](const rt::Ref<VxBasic>& m) { rt::callWith(function, rt::Value(m)); };
  walk(test, enterFailing, recurse, call);
}

template <class Test>
int32_t VxTypedGroup::firstIndexWhere(const Test& test, rt::Ref<VxBasic>* found) {
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup search");
  while (slots.next()) {
    const rt::Ref<VxBasic>& m = slots.item();
    if (m && test(m)) {
      if (found) *found = m;
      return slots.at();
    }
  }
  return -1;
}

template <class Test>
rt::Ref<VxBasic> VxTypedGroup::firstWhere(const Test& test) {
  rt::Ref<VxBasic> found;
  firstIndexWhere(test, &found);
  return found;
}

template <class Test>
int32_t VxTypedGroup::lastIndexWhere(const Test& test, rt::Ref<VxBasic>* found) {
  MemberList list = members;
  for (int32_t i = list->length() - 1; i >= 0; --i) {
    auto m = list->get(i);  // a slot the walk shortened away reads as empty
    if (m && test(m)) {
      if (found) *found = m;
      return i;
    }
  }
  return -1;
}

template <class Test>
int32_t VxTypedGroup::countWhere(const Test& test) {
  int32_t count = -1;
  MemberList list = members;
  for (int32_t i = 0; i < list->length(); ++i) {
    auto m = list->get(i);
    if (!m) continue;
    if (count < 0) count = 0;
    if (test(*m)) ++count;
  }
  return count;
}

void VxTypedGroup::forEach(rt::Value function, bool recurse) {
  walkEach([](const VxBasic&) { return true; }, false, function, recurse);
}

void VxTypedGroup::forEachAlive(rt::Value function, bool recurse) { walkEach(isLiving, false, function, recurse); }

void VxTypedGroup::forEachDead(rt::Value function, bool recurse) { walkEach(isDead, false, function, recurse); }

void VxTypedGroup::forEachExists(rt::Value function, bool recurse) {
  walkEach([](const VxBasic& m) { return m.exists; }, false, function, recurse);
}

void VxTypedGroup::forEachOfType(const rt::ClassInfo* objectClass, rt::Value function, bool recurse) {
  auto ofType = [objectClass](const VxBasic& m) {
    const rt::ClassInfo* cls = m.getClass();
    return objectClass && cls && cls->isSubclassOf(objectClass);
  };
  walkEach(ofType, true, function, recurse);
}

void VxTypedGroup::forEachOfTypeByName(rt::Value objectClass, rt::Value function, bool recurse) {
  forEachOfType(rt::classInfoOf(objectClass), std::move(function), recurse);
}

rt::Ref<VxBasic> VxTypedGroup::getFirst(rt::Value function) {
  return firstWhere([&](const rt::Ref<VxBasic>& m) { return answersTrue(function, m); });
}

rt::Ref<VxBasic> VxTypedGroup::getFirstHelper(rt::Value function) { return getFirst(std::move(function)); }

rt::Ref<VxBasic> VxTypedGroup::getFirstAlive() {
  return firstWhere([](const rt::Ref<VxBasic>& m) { return VxTypedGroup::isLiving(*m); });
}

rt::Ref<VxBasic> VxTypedGroup::getFirstDead() {
  return firstWhere([](const rt::Ref<VxBasic>& m) { return isDead(*m); });
}

rt::Ref<VxBasic> VxTypedGroup::getFirstExisting() {
  return firstWhere([](const rt::Ref<VxBasic>& m) { return m->exists; });
}

rt::Ref<VxBasic> VxTypedGroup::getFirstAvailableByName(rt::Value objectClass, bool force) {
  return getFirstAvailable(rt::classInfoOf(objectClass), force);
}

rt::Ref<VxBasic> VxTypedGroup::recycleByName(rt::Value objectClass, rt::Value objectFactory, bool force,
                                             bool revive) {
  return recycle(rt::classInfoOf(objectClass), std::move(objectFactory), force, revive);
}

int32_t VxTypedGroup::getFirstNull() {
  MemberList list = members;
  for (int32_t i = 0; i < list->length(); ++i)
    if (!list->get(i)) return i;
  return -1;
}

int32_t VxTypedGroup::getFirstIndex(rt::Value function) {
  return firstIndexWhere([&](const rt::Ref<VxBasic>& m) { return answersTrue(function, m); });
}

rt::Ref<VxBasic> VxTypedGroup::getLast(rt::Value function) {
  rt::Ref<VxBasic> found;
  lastIndexWhere([&](const rt::Ref<VxBasic>& m) { return answersTrue(function, m); }, &found);
  return found;
}

int32_t VxTypedGroup::getLastIndex(rt::Value function) {
  return lastIndexWhere([&](const rt::Ref<VxBasic>& m) { return answersTrue(function, m); });
}

int32_t VxTypedGroup::countLiving() { return countWhere(isLiving); }

int32_t VxTypedGroup::countDead() { return countWhere(isDead); }

bool VxTypedGroup::any(rt::Value function) {
  return firstIndexWhere([&](const rt::Ref<VxBasic>& m) { return answersTrue(function, m); }) >= 0;
}

bool VxTypedGroup::every(rt::Value function) {
  return firstIndexWhere([&](const rt::Ref<VxBasic>& m) { return !answersTrue(function, m); }) < 0;
}

rt::Ref<VxBasic> VxTypedGroup::getRandom(int32_t startIndex, int32_t endIndex) {
  if (startIndex < 0) startIndex = 0;
  if (endIndex <= 0) endIndex = length;
  return VxG::random->getObject(members, nullptr, startIndex, endIndex);
}

// The array's sort leaves the slots as they were when a comparison throws (a script's
// that cannot read an empty slot), so no member is lost.
void VxTypedGroup::sort(rt::Value function, int32_t order) {
  members->sort([&](const rt::Ref<VxBasic>& a, const rt::Ref<VxBasic>& b) {
    return rt::callWith(function, rt::Value(order), rt::Value(a), rt::Value(b)).toInt();
  });
}

rt::Ref<VxTypedGroupIterator> VxTypedGroup::iterator(rt::Value filter) {
  return rt::make<VxTypedGroupIterator>(members, std::move(filter));
}

rt::Ref<VxTypedGroupKeyValueIterator> VxTypedGroup::keyValueIterator() {
  return rt::make<VxTypedGroupKeyValueIterator>(members);
}

rt::Ref<VxBasic> VxTypedGroup::recycle(const rt::ClassInfo* objectClass, rt::Value objectFactory, bool force,
                                       bool revive) {
  if (maxSize > 0) {
    if (length < maxSize) return addNew(objectClass, objectFactory);
    auto m = members->get(_marker);
    if (++_marker >= maxSize) _marker = 0;
    if (m && revive) m->revive();
    return m;
  }
  if (auto m = getFirstAvailable(objectClass, force)) {
    if (revive) m->revive();
    return m;
  }
  return addNew(objectClass, objectFactory);
}

int32_t VxTypedGroup::set_maxSize(int32_t size) {
  // The limit is never negative, not even for the one Int without a positive twin.
  maxSize = size == INT32_MIN ? INT32_MAX : size < 0 ? -size : size;
  if (_marker >= maxSize) _marker = 0;
  if (maxSize == 0 || !members || maxSize >= length) return maxSize;
  while (length > maxSize) {
    // Removal listeners may shorten the array meanwhile; a missing slot reads as empty.
    auto m = members->get(maxSize);
    members->splice(maxSize, 1);
    if (m) {
      onMemberRemove(m);
      util::VxDestroyUtil::discard(m);
    }
    --length;
  }
  return maxSize;
}

rt::Ref<util::VxSignal1> VxTypedGroup::get_memberAdded() {
  if (!_memberAdded) _memberAdded = rt::make<util::VxSignal1>();
  return _memberAdded;
}

rt::Ref<util::VxSignal1> VxTypedGroup::get_memberRemoved() {
  if (!_memberRemoved) _memberRemoved = rt::make<util::VxSignal1>();
  return _memberRemoved;
}

void VxTypedGroup::onMemberAdd(rt::Ref<VxBasic> member) {
  if (_memberAdded) _memberAdded->dispatch1(rt::Value(member));
}

void VxTypedGroup::onMemberRemove(rt::Ref<VxBasic> member) {
  if (_memberRemoved) _memberRemoved->dispatch1(rt::Value(member));
}

namespace {
// The lines after the one the object starts on that hold any of its first bytes, unrolled
// up to a sprite's. Always inlined: a function of prefetches alone reads to the compiler as
// one without effects, and its calls are dropped.
[[gnu::always_inline]] inline void prefetchLinesAfterFirst(const char* start, size_t bytes) {
  if (bytes == 0) return;
  const size_t lines = ((reinterpret_cast<uintptr_t>(start) & 63) + bytes - 1) / 64;
  switch (lines) {
    default:
      for (size_t n = 11; n <= lines; ++n) __builtin_prefetch(start + n * 64);
      [[fallthrough]];
    case 10: __builtin_prefetch(start + 10 * 64); [[fallthrough]];
    case 9: __builtin_prefetch(start + 9 * 64); [[fallthrough]];
    case 8: __builtin_prefetch(start + 8 * 64); [[fallthrough]];
    case 7: __builtin_prefetch(start + 7 * 64); [[fallthrough]];
    case 6: __builtin_prefetch(start + 6 * 64); [[fallthrough]];
    case 5: __builtin_prefetch(start + 5 * 64); [[fallthrough]];
    case 4: __builtin_prefetch(start + 4 * 64); [[fallthrough]];
    case 3: __builtin_prefetch(start + 3 * 64); [[fallthrough]];
    case 2: __builtin_prefetch(start + 2 * 64); [[fallthrough]];
    case 1: __builtin_prefetch(start + 64); [[fallthrough]];
    case 0: break;
  }
}

// A pass over a long list waits mostly on memory: the members just ahead are asked for a
// stage at a time, one member apart (see VxBasic::prefetchForPass). Each stage reads only
// lines the stage before asked for.
// Inline in the passes: as a call, with its register saves, it cost every member of a pass
// some eight instructions more.
[[gnu::always_inline]] inline void prefetchMembersAhead(const std::vector<rt::Ref<VxBasic>>& slots, size_t i) {
  constexpr size_t lead = 2;  // members between the stage asking for the parts and the pass
  const size_t count = slots.size();
  const rt::Ref<VxBasic>* at = slots.data() + i;
  // The nearest first: when the processor has more lines on their way than it can track,
  // the requests made last wait.
  if (i + lead < count) {
    if (const VxBasic* m = at[lead].get(); m && m->_passBytes) m->prefetchForPass();
  }
  if (i + lead + 1 < count) {
    if (const VxBasic* m = at[lead + 1].get()) {
      prefetchLinesAfterFirst(reinterpret_cast<const char*>(m), m->_passBytes);
    }
  }
  if (i + lead + 2 < count) {
    if (const VxBasic* m = at[lead + 2].get()) {
      __builtin_prefetch(m);
      __builtin_prefetch(&m->_passBytes);
    }
  }
}

// Each kind of pass keeps the groups it is inside of on a path of its thread (a member's
// own update or draw goes on the pass the group began). The two of every frame sit in the
// thread's static block: the libraries are linked, never opened at run time, and a path
// found through the dynamic model cost a call into the loader at every member.
[[gnu::tls_model("initial-exec")]] thread_local rt::WalkPath updateWalk("VxGroup.update");
[[gnu::tls_model("initial-exec")]] thread_local rt::WalkPath drawWalk("VxGroup.draw");
rt::WalkPath& updatePath() { return updateWalk; }
rt::WalkPath& drawPath() { return drawWalk; }
rt::WalkPath& killPath() { return rt::threadWalk<"VxGroup.killMembers">(); }
rt::WalkPath& revivePath() { return rt::threadWalk<"VxGroup.reviveMembers">(); }
rt::WalkPath& destroyPath() { return rt::threadWalk<"VxGroup.destroy">(); }
}  // namespace

// Passes take the array once and read its length before each slot, so members added
// during a pass are visited in it (up to a bound, VxPassBound.h). A group that holds itself
// at any depth (a script may write the member array directly) meets itself again in its
// own pass: that member is passed over, and a walk reached again through a member of
// another kind returns; so does a pass past the walks' depth.
void VxTypedGroup::update(double elapsed) {
  rt::WalkPath& path = updatePath();
  const rt::WalkStep step(path, this);
  if (!step.entered()) return;
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup.update");
  while (slots.next()) {
    prefetchMembersAhead(slots.list().items(), static_cast<size_t>(slots.at()));
    const rt::Ref<VxBasic>& m = slots.item();
    if (m && m->exists && m->active && !path.holds(m.get())) m->update(elapsed);
  }
}

void VxTypedGroup::draw() {
  rt::WalkPath& path = drawPath();
  const rt::WalkStep step(path, this);
  if (!step.entered()) return;
  CameraList previous = VxCamera::_defaultCameras;
  if (_cameras) VxCamera::_defaultCameras = _cameras;
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup.draw");
  while (slots.next()) {
    prefetchMembersAhead(slots.list().items(), static_cast<size_t>(slots.at()));
    const rt::Ref<VxBasic>& m = slots.item();
    if (m && m->exists && m->visible && !path.holds(m.get())) m->draw();
  }
  VxCamera::_defaultCameras = previous;
}

void VxTypedGroup::killMembers() {
  rt::WalkPath& path = killPath();
  const rt::WalkStep step(path, this);
  if (!step.entered()) return;
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup.killMembers");
  while (slots.next()) {
    const rt::Ref<VxBasic>& m = slots.item();
    if (m && m->exists && !path.holds(m.get())) m->kill();
  }
}

void VxTypedGroup::reviveMembers() {
  rt::WalkPath& path = revivePath();
  const rt::WalkStep step(path, this);
  if (!step.entered()) return;
  util::VxLiveLengthWalk<rt::Ref<VxBasic>> slots(members, "VxGroup.reviveMembers");
  while (slots.next()) {
    const rt::Ref<VxBasic>& m = slots.item();
    if (m && !m->exists && !path.holds(m.get())) m->revive();
  }
}

void VxTypedGroup::kill() {
  killMembers();
  VxBasic::kill();
}

void VxTypedGroup::revive() {
  reviveMembers();
  VxBasic::revive();
}

void VxTypedGroup::destroy() {
  VxBasic::destroy();
  if (_memberAdded) _memberAdded->destroy();
  if (_memberRemoved) _memberRemoved->destroy();
  // A group that holds itself is not destroyed again from inside its own destroy.
  if (MemberList list = members) {
    rt::WalkPath& path = destroyPath();
    const rt::WalkStep step(path, this);
    for (int32_t n = length; step.entered() && n > 0 && !list->empty(); --n) {
      auto m = list->shift();
      // A member the engine still holds elsewhere is spared a script's judged destroy.
      if (m && !path.holds(m.get()) && !system::sparedFromDestroy(m.get())) m->destroy();
    }
  }
  members = nullptr;
}

rt::Ref<VxTypedGroup> VxTypedGroup::resolveGroup(rt::Ref<VxBasic> object) {
  if (!object) return nullptr;
  if (object->vexelType == 2) return rt::dynamicCast<VxTypedGroup>(object);
  if (object->vexelType == 4) return rt::Reflect::getProperty(rt::Value(object), "group").as<VxTypedGroup>();
  return nullptr;
}

rt::WalkPath& VxTypedGroup::searchPath() { return rt::threadWalk<"the search through nested groups">(); }

rt::Ref<VxTypedGroup> VxTypedGroup::resolveSelectionGroup(rt::Value object) {
  return resolveGroup(object.as<VxBasic>());
}

RT_REGISTER(VxTypedContainer)
void VxTypedContainer::bind(rt::ClassBuilder<VxTypedContainer>& c) {
  c.method("onMemberAdd", &VxTypedContainer::onMemberAdd, {"member"});
  c.method("onMemberRemove", &VxTypedContainer::onMemberRemove, {"member"});
  c.constructor<int32_t>({{"maxSize", 0}});
}

void VxTypedContainer::onMemberAdd(rt::Ref<VxBasic> member) {
  if (!member) rt::throwNullObject();
  if (auto previous = member->get_container()) previous->remove(member);
  member->container = rt::Ref<VxTypedContainer>(this);
  VxTypedGroup::onMemberAdd(member);
}

void VxTypedContainer::onMemberRemove(rt::Ref<VxBasic> member) {
  if (!member) rt::throwNullObject();
  member->container = nullptr;
  VxTypedGroup::onMemberRemove(member);
}

}  // namespace vexel::group
