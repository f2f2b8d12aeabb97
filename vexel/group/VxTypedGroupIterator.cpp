/*
 * Walks a group's member array in two ways: one iterator yields the non-empty members a filter
 * accepts, the other yields slots with their index as records. Each moves an index cursor over an
 * array reference taken at construction. In the filtered walk hasNext does the searching and moves
 * the cursor, and next relies on it before reading.
 */
#include "vexel/group/VxTypedGroupIterator.h"

#include "runtime/Record.h"

namespace vexel::group {

RT_REGISTER(VxTypedGroupIterator)
void VxTypedGroupIterator::bind(rt::ClassBuilder<VxTypedGroupIterator>& c) {
  c.field("_groupMembers", &VxTypedGroupIterator::_groupMembers);
  c.field("_filter", &VxTypedGroupIterator::_filter);
  c.field("_cursor", &VxTypedGroupIterator::_cursor);
  c.field("_length", &VxTypedGroupIterator::_length);
  c.method("hasNext", &VxTypedGroupIterator::hasNext);
  c.method("next", &VxTypedGroupIterator::next);
  c.constructor<MemberList, rt::Value>({"groupMembers", "filter"});
}

void VxTypedGroupIterator::construct(MemberList groupMembers, rt::Value filter) {
  if (!groupMembers) rt::throwNullObject();
  _groupMembers = std::move(groupMembers);
  _filter = std::move(filter);
  _cursor = 0;
  _length = _groupMembers->length();
}

bool VxTypedGroupIterator::hasNext() {
  while (_cursor < _length) {
    // Past the end of a shortened array the slot reads as empty.
    auto m = _groupMembers->get(_cursor);
    // The cursor stops on the match without passing it, so calling hasNext twice loses no member,
    // though the filter runs again. With slots [empty, A, B] and no filter, hasNext moves the
    // cursor from 0 to 1, and next returns A and leaves it at 2.
    if (m && (_filter.isNull() || rt::callWith(_filter, rt::Value(m)).asBool())) break;
    ++_cursor;
  }
  return _cursor < _length;
}

rt::Ref<VxBasic> VxTypedGroupIterator::next() {
  if (!hasNext()) return nullptr;
  return _groupMembers->get(_cursor++);
}

RT_REGISTER(VxTypedGroupKeyValueIterator)
void VxTypedGroupKeyValueIterator::bind(rt::ClassBuilder<VxTypedGroupKeyValueIterator>& c) {
  c.field("_groupMembers", &VxTypedGroupKeyValueIterator::_groupMembers);
  c.field("_cursor", &VxTypedGroupKeyValueIterator::_cursor);
  c.method("hasNext", &VxTypedGroupKeyValueIterator::hasNext);
  c.method("next", &VxTypedGroupKeyValueIterator::next);
  c.constructor<MemberList>({"groupMembers"});
}

void VxTypedGroupKeyValueIterator::construct(MemberList groupMembers) {
  if (!groupMembers) rt::throwNullObject();
  _groupMembers = std::move(groupMembers);
  _cursor = 0;
}

bool VxTypedGroupKeyValueIterator::hasNext() { return _cursor < _groupMembers->length(); }

rt::Value VxTypedGroupKeyValueIterator::next() {
  // There is no end check here and the cursor moves regardless, so callers ask hasNext first.
  int32_t key = _cursor++;
  return rt::Value(rt::record({{"key", rt::Value(key)}, {"value", rt::Value(_groupMembers->get(key))}}));
}

}  // namespace vexel::group
