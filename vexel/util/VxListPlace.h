#pragma once
// Where an entry stands in its manager's list (a timer in the timer manager's, a tween in
// the tween manager's: each has an `int32_t _listPlace`), so that taking it off is one step
// rather than a search along the list: a pass that ends a million of them (callbacks that
// each start two more) takes them off in time that grows with their count, not its square.
// The last entry moves into the place taken off, as before. The place is only a hint: the
// list is a script's to change by name too, and a place that no longer holds the entry
// falls back to the search.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "runtime/Array.h"

namespace vexel::util {

// Appends the entry, noting its place.
template <class T>
void pushPlaced(rt::Array<rt::Ref<T>>& list, rt::Ref<T> entry) {
  if (entry) entry->_listPlace = list.length();
  list.push(std::move(entry));
}

// Takes the entry off the list, moving the last one into its place; false when it is not on it.
template <class T>
bool takePlaced(rt::Array<rt::Ref<T>>& list, const rt::Ref<T>& entry) {
  auto& items = list.mutableItems();
  size_t at = entry ? static_cast<size_t>(static_cast<uint32_t>(entry->_listPlace)) : items.size();
  if (at >= items.size() || items[at] != entry) {
    for (at = 0; at < items.size() && items[at] != entry; ++at) {
    }
    if (at == items.size()) return false;
  }
  if (at + 1 < items.size()) {
    items[at] = std::move(items.back());
    if (items[at]) items[at]->_listPlace = static_cast<int32_t>(at);
  }
  items.pop_back();
  return true;
}

}  // namespace vexel::util
