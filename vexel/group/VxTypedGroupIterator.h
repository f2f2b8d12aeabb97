#pragma once
// Loop iterators over a group's slots. Both keep the array they were given, so a group
// that later swaps its array does not redirect a walk already under way.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"

namespace vexel::group {

using MemberList = rt::Ref<rt::Array<rt::Ref<VxBasic>>>;

// Skips empty slots and members the filter does not accept; stops at the length the
// array had when the iterator was made, so members appended later are not visited.
class VxTypedGroupIterator : public rt::Object {
  RT_CLASS(VxTypedGroupIterator, rt::Object, "vexel.group.VxTypedGroupIterator")
 public:
  MemberList _groupMembers;
  rt::Value _filter;  // a predicate, or null for every member
  int32_t _cursor = 0;
  int32_t _length = 0;

  // A null array raises "Null Object Reference" here, not on the first step.
  void construct(MemberList groupMembers, rt::Value filter = {});

  bool hasNext();
  rt::Ref<VxBasic> next();
};

// Every slot with its index, empty slots included; reads the array's current length
// before each step.
class VxTypedGroupKeyValueIterator : public rt::Object {
  RT_CLASS(VxTypedGroupKeyValueIterator, rt::Object, "vexel.group.VxTypedGroupKeyValueIterator")
 public:
  MemberList _groupMembers;
  int32_t _cursor = 0;

  void construct(MemberList groupMembers);

  bool hasNext();
  // A record with "key" (the slot index) and "value" (the slot content).
  rt::Value next();
};

}  // namespace vexel::group
