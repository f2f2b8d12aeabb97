// A group's removal by a member's slot, its slot reassigned from a count in between.
void Group::drop(const rt::Ref<Basic>& member) {
  int32_t slot = members->getChildIndex(member);
  members->removeChildAt(slot);
  slot = members->length() - 1;
  members->removeChildAt(slot);
}
