// The range-for over an array or an ordered map keeps its place on its element whatever
// its body does to the container: it visits exactly the elements there when it began that
// are still there, each once.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/HeapTally.h"
#include "runtime/Map.h"
#include "runtime/StartLengthWalk.h"

namespace {

using rt::Array;
using rt::Ref;

using Ints = Array<int32_t>;
using Change = std::function<void(Ints&)>;

// 10 to 15, walked; `change` runs once, while 12 (the third) is visited.
std::vector<int32_t> visitedChanging(const Change& change) {
  auto list = rt::make<Ints>(std::vector<int32_t>{10, 11, 12, 13, 14, 15});
  std::vector<int32_t> visited;
  for (const int32_t x : *list) {
    visited.push_back(x);
    if (x == 12) change(*list);
  }
  return visited;
}

int32_t indexOf(const Ints& list, int32_t x) { return list.indexOf(x); }

TEST(Walks, KeepTheirPlaceOnTheirElement) {
  const std::vector<int32_t> all{10, 11, 12, 13, 14, 15};
  struct Case {
    const char* name;
    Change change;
    std::vector<int32_t> visited;
  } cases[] = {
      {"the first removed", [](Ints& l) { l.removeAt(0); }, all},
      {"the current removed", [](Ints& l) { l.remove(12); }, all},
      {"one ahead removed", [](Ints& l) { l.remove(14); }, {10, 11, 12, 13, 15}},
      {"the last popped", [](Ints& l) { l.pop(); }, {10, 11, 12, 13, 14}},
      {"two from the front shifted", [](Ints& l) { l.dropFront(2); }, all},
      {"before and the current spliced", [](Ints& l) { l.splice(1, 2); }, all},
      {"the current and one ahead spliced", [](Ints& l) { l.splice(2, 2); }, {10, 11, 12, 14, 15}},
      {"the first, the current, then inserted at 0",
       [](Ints& l) {
         l.removeAt(0);
         l.remove(12);
         l.insert(0, 12);
       },
       all},
      {"one inserted before", [](Ints& l) { l.insert(1, 99); }, all},
      {"one unshifted", [](Ints& l) { l.unshift(99); }, all},
      {"one inserted right after", [](Ints& l) { l.insert(3, 99); }, all},
      {"one inserted inside what is left", [](Ints& l) { l.insert(4, 99); }, all},
      {"one pushed", [](Ints& l) { l.push(99); }, all},
      {"one ahead replaced", [](Ints& l) { l.set(4, 99); }, {10, 11, 12, 13, 15}},
      {"one ahead given its own value", [](Ints& l) { l.set(4, 14); }, all},
      {"one behind replaced", [](Ints& l) { l.set(0, 99); }, all},
      {"cleared", [](Ints& l) { l.clear(); }, {10, 11, 12}},
      {"cut to four", [](Ints& l) { l.resize(4); }, {10, 11, 12, 13}},
      {"grown", [](Ints& l) { l.resize(9); }, all},
      {"sorted", [](Ints& l) { l.sort([](const int32_t& a, const int32_t& b) { return b - a; }); }, all},
      {"reversed", [](Ints& l) { l.reverse(); }, all},
      {"its storage changed", [](Ints& l) { l.mutableItems().insert(l.mutableItems().begin() + 4, 99); }, all},
      // Past a turn to a copy, removals still take elements out.
      {"reversed, then one ahead removed",
       [](Ints& l) {
         l.reverse();
         l.remove(14);
       },
       {10, 11, 12, 13, 15}},
      {"inserted inside, then one ahead replaced and one removed",
       [](Ints& l) {
         l.insert(4, 99);
         l.set(indexOf(l, 13), 98);
         l.remove(15);
       },
       {10, 11, 12, 14}},
      {"sorted, then cleared",
       [](Ints& l) {
         l.sort([](const int32_t& a, const int32_t& b) { return b - a; });
         l.clear();
       },
       {10, 11, 12}},
  };
  for (const Case& c : cases) EXPECT_EQ(visitedChanging(c.change), c.visited) << c.name;
}

// A walk gone to its copy is told of a removal while the elements are still there: one
// taken from the front or spliced out, as they are moved out of the list, is not visited.
TEST(Walks, GoneToTheirCopyMissNoRemovalThatMovesElementsOut) {
  using Texts = Array<rt::String>;
  struct Case {
    const char* name;
    std::function<void(Texts&)> change;
    std::vector<std::string> visited;
  } cases[] = {
      {"shifted", [](Texts& l) { l.shift(); }, {"a", "b", "c", "d"}},
      {"spliced from the front", [](Texts& l) { l.splice(0, 2); }, {"a", "b", "c"}},
      {"spliced inside", [](Texts& l) { l.splice(1, 1); }, {"a", "b", "c", "e"}},
  };
  for (const Case& c : cases) {
    auto list = rt::make<Texts>(std::vector<rt::String>{"a", "b", "c", "d", "e"});
    std::vector<std::string> visited;
    for (const rt::String& x : *list) {
      visited.push_back(x.text());
      if (x == "b") {
        list->reverse();  // e d c b a: the walk goes to its copy, c d e
        c.change(*list);
      }
    }
    EXPECT_EQ(visited, c.visited) << c.name;
  }
}

TEST(Walks, OfAMapKeepTheirPlaceAndReadAValueAsTheyReachIt) {
  struct Case {
    const char* name;
    std::function<void(rt::StringMap<int32_t>&)> change;
    std::vector<std::string> visited;
  } cases[] = {
      {"the first key removed", [](auto& m) { m.remove("a"); }, {"a1", "b2", "c3", "d4"}},
      {"the current key removed", [](auto& m) { m.remove("b"); }, {"a1", "b2", "c3", "d4"}},
      {"a key ahead removed", [](auto& m) { m.remove("c"); }, {"a1", "b2", "d4"}},
      {"a new key", [](auto& m) { m.set("e", 5); }, {"a1", "b2", "c3", "d4"}},
      {"a new value ahead", [](auto& m) { m.set("c", 9); }, {"a1", "b2", "c9", "d4"}},
      {"the current key removed and set again", [](auto& m) { m.remove("b"); m.set("b", 7); },
       {"a1", "b2", "c3", "d4"}},
      {"cleared", [](auto& m) { m.clear(); }, {"a1", "b2"}},
  };
  for (const auto& c : cases) {
    auto map = rt::make<rt::StringMap<int32_t>>();
    for (const char* key : {"a", "b", "c", "d"}) map->set(key, static_cast<int32_t>(map->size() + 1));
    std::vector<std::string> visited;
    for (const auto& [key, value] : *map) {
      visited.push_back(key.text() + std::to_string(value));
      if (key == "b") c.change(*map);
    }
    EXPECT_EQ(visited, c.visited) << c.name;
  }
}

// Two walks over one list, the inner started while the outer visits 11, each take what the
// other's body does.
TEST(Walks, NestedOverOneListEachKeepTheirPlace) {
  auto list = rt::make<Ints>(std::vector<int32_t>{10, 11, 12, 13});
  std::vector<int32_t> outer, inner;
  for (const int32_t x : *list) {
    outer.push_back(x);
    if (x != 11) continue;
    for (const int32_t y : *list) {
      inner.push_back(y);
      if (y == 10) list->remove(11);  // the outer's current, behind the inner
      if (y == 12) list->unshift(99);
    }
  }
  EXPECT_EQ(outer, (std::vector<int32_t>{10, 11, 12, 13}));
  EXPECT_EQ(inner, (std::vector<int32_t>{10, 12, 13}));
}

// A walk left by a throw, a break or a return is no longer told of changes: later changes and
// walks over the list go on as if it never ran.
TEST(Walks, LeftEarlyLetTheirListGo) {
  auto list = rt::make<Ints>(std::vector<int32_t>{10, 11, 12});
  EXPECT_THROW(
      for (const int32_t x : *list) {
        if (x == 11) throw std::runtime_error("out");
      },
      std::runtime_error);
  auto firstOver = [&](int32_t at) {
    for (const int32_t x : *list)
      if (x > at) return x;
    return -1;
  };
  EXPECT_EQ(firstOver(10), 11);
  for (const int32_t x : *list)
    if (x == 10) break;
  list->removeAt(0);
  list->insert(1, 98);
  std::vector<int32_t> visited;
  for (const int32_t x : *list) visited.push_back(x);
  EXPECT_EQ(visited, (std::vector<int32_t>{11, 98, 12}));
}

// What can be followed by index allocates nothing; a list on the stack is walked alike.
TEST(Walks, FollowingRemovalsAndInsertionsAllocatesNothing) {
  if (!rt::heapTallyKept()) GTEST_SKIP() << "the sanitizer's allocator keeps its own figures";
  Array<Ref<Ints>> list;
  for (int i = 0; i < 8; ++i) list.push(rt::make<Ints>());
  list.push(nullptr);  // room for the pushes below
  list.pop();
  int visits = 0;
  const uint64_t before = rt::heapAllocationsOnThisThread();
  for (const auto& x : list) {
    ++visits;
    if (visits == 3) {
      const Ref<Ints> first = list.get(0);
      list.removeAt(0);
      list.remove(x);
      list.insert(0, x);
      list.push(first);
    }
  }
  EXPECT_EQ(rt::heapAllocationsOnThisThread() - before, 0u);
  EXPECT_EQ(visits, 8);
}

// The walk whose rule is the length it began with hands out an empty slot past the list's
// length now, and passes one over after a removal before its place.
TEST(Walks, ByTheStartLengthReadAShortenedListAsEmptySlots) {
  auto list = rt::make<Ints>(std::vector<int32_t>{10, 11, 12, 13});
  std::vector<int32_t> visited;
  rt::StartLengthWalk<int32_t> walk(list);
  while (walk.next()) {
    visited.push_back(walk.item());
    if (walk.item() == 11) {
      list->removeAt(0);
      list->pop();
      list->push(99);
    }
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{10, 11, 99, 0}));
}

}  // namespace
