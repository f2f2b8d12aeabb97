// Walks over values that hold themselves, or nest past the walks' bound: texts show the
// stop's text where a walk stops, writers of data refuse, each walk says so once, and a
// nesting 300,000 deep is written, compared and freed without running the stack out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/List.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/WalkGuard.h"
#include "runtime/serialization/Serializer.h"

using namespace rt;

namespace {

// The lines the guard says while one exists.
class StopLines {
 public:
  StopLines() {
    lines().clear();
    WalkPath::setStopLog([](const std::string& line) { lines().push_back(line); });
  }
  ~StopLines() { WalkPath::setStopLog(nullptr); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> said;
    return said;
  }
};

std::string thrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Thrown& t) {
    return t.value().toText().text();
  }
  return "";
}

const EnumInfo& boxEnum() {
  return EnumRegistry::add("fixture.walk.Box", {{"Empty", 0}, {"Of", 1}});
}

// An array nested `depth` deep around 1.
Value nested(int depth) {
  Value v(1);
  for (int i = 0; i < depth; ++i) v = Value(newArray<Value>({v}));
  return v;
}

}  // namespace

// Each kind of container holding itself, directly or through another: the element that
// closes the cycle shows the cycle's text, and what is only shared side by side prints twice.
TEST(WalkGuard, AContainerInsideItselfShowsTheCycleTextWhereItIsMetAgain) {
  StopLines said;
  struct Case {
    const char* what;
    std::function<Value(std::vector<std::function<void()>>&)> make;
    const char* text;
  };
  const Case cases[] = {
      {"an array in itself",
       [](auto& undo) {
         auto a = newArray<Value>({Value(1)});
         a->push(Value(a));
         undo.push_back([a] { a->clear(); });
         return Value(a);
       },
       "[1,<cycle>]"},
      {"a map's value",
       [](auto& undo) {
         auto m = make<StringMap<>>();
         m->set("k", Value(m));
         undo.push_back([m] { m->clear(); });
         return Value(m);
       },
       "[k => <cycle>]"},
      {"a record's field",
       [](auto& undo) {
         auto r = record({{"n", 1}});
         r->set("self", Value(r));
         undo.push_back([r] { r->remove("self"); });
         return Value(r);
       },
       "{ n => 1, self => <cycle> }"},
      {"a list",
       [](auto& undo) {
         auto l = make<List>();
         l->add(Value(l));
         undo.push_back([l] { l->clear(); });
         return Value(l);
       },
       "{<cycle>}"},
      {"two arrays in each other",
       [](auto& undo) {
         auto a = make<DynArray>(), b = make<DynArray>();
         a->push(Value(b));
         b->push(Value(a));
         undo.push_back([a] { a->clear(); });
         return Value(a);
       },
       "[[<cycle>]]"},
      {"an array in a record in a map in the array",
       [](auto& undo) {
         auto a = make<DynArray>();
         auto m = make<StringMap<>>();
         m->set("r", Value(record({{"a", Value(a)}})));
         a->push(Value(m));
         undo.push_back([a] { a->clear(); });
         return Value(a);
       },
       "[[r => { a => <cycle> }]]"},
      {"an enum value holding an array that holds it",
       [](auto& undo) {
         auto a = make<DynArray>();
         const Value held[] = {Value(a)};
         const Value of = boxEnum().create("Of", Args(held, 1));
         a->push(of);
         undo.push_back([a] { a->clear(); });
         return of;
       },
       "Of([<cycle>])"},
      {"one array twice side by side, no cycle",
       [](auto&) {
         auto shared = newArray<Value>({Value(2)});
         return Value(newArray<Value>({Value(shared), Value(shared)}));
       },
       "[[2],[2]]"},
  };
  for (const Case& c : cases) {
    std::vector<std::function<void()>> undo;
    const Value v = c.make(undo);
    StopLines::lines().clear();
    EXPECT_EQ(v.toText().text(), c.text) << c.what;
    // A text that stopped says so once.
    EXPECT_EQ(StopLines::lines().size(), std::string(c.text).find("<cycle>") == std::string::npos ? 0u : 1u)
        << c.what;
    for (auto& u : undo) u();  // the test's own cycles, broken so the sanitizer finds no leak
  }
}

// A walk that stops at many elements says it once; the next walk says it again.
TEST(WalkGuard, EachWalkThatStopsSaysItOnce) {
  StopLines said;
  auto a = make<DynArray>();
  for (int i = 0; i < 100; ++i) a->push(Value(a));
  const std::string text = Value(a).toText().text();
  EXPECT_EQ(text.substr(0, 17), "[<cycle>,<cycle>,");
  ASSERT_EQ(StopLines::lines().size(), 1u);
  EXPECT_EQ(StopLines::lines()[0], "to text: stopped at an object it is already inside of (a cycle), which it leaves out");
  Value(a).toText();
  EXPECT_EQ(StopLines::lines().size(), 2u);
  a->clear();
}

// An array nested 300,000 deep: its text is cut at the bound with the depth's text, a
// writer of data refuses it, and it is freed without a release per level on the stack.
TEST(WalkGuard, ANestingPastTheBoundIsCutThereAndFreed) {
  StopLines said;
  {
    const Value deep = nested(300000);
    const std::string text = deep.toText().text();
    const size_t opened = static_cast<size_t>(WalkPath::kMostDepth);
    EXPECT_EQ(text, std::string(opened, '[') + "<too deep>" + std::string(opened, ']'));
    ASSERT_EQ(StopLines::lines().size(), 1u);
    EXPECT_EQ(StopLines::lines()[0],
              "to text: stopped " + std::to_string(WalkPath::kMostDepth) + " levels deep, leaving out what lies deeper");
    EXPECT_NE(thrownText([&] { Json::stringify(deep); }).find("nested deeper than"), std::string::npos);
    EXPECT_NE(thrownText([&] { serialization::Serializer::run(deep); }).find("nested deeper than"),
              std::string::npos);
  }
  // As deep through records, maps and lists, each freed as the value goes.
  Value chain;
  for (int i = 0; i < 300000; ++i) {
    switch (i % 3) {
      case 0: chain = Value(record({{"next", chain}})); break;
      case 1: {
        auto m = make<StringMap<>>();
        m->set("next", chain);
        chain = Value(m);
        break;
      }
      default: {
        auto l = make<List>();
        l->add(chain);
        chain = Value(l);
      }
    }
  }
  chain = Value();
  // Just within the bound, nothing is cut.
  const Value within = nested(WalkPath::kMostDepth - 1);
  EXPECT_EQ(within.toText().text().find("<too deep>"), std::string::npos);
}

// A walk along a chain of links keeps every link it passed: the link that comes back is
// the cycle. The path's marks go as it ends, and a walk inside another (a callback out of
// it) has a path of its own, so neither stops the other.
TEST(WalkGuard, AChainWalkStopsWhereTheChainComesBackAndLeavesNoMarks) {
  StopLines said;
  std::vector<Ref<Record>> links;
  for (int i = 0; i < 40; ++i) links.push_back(record({{"i", i}}));
  for (int i = 0; i + 1 < 40; ++i) links[i]->set("next", Value(links[i + 1]));
  links[39]->set("next", Value(links[10]));
  auto walk = [&](int& visited) {
    WalkPath path("the chain");
    for (Ref<Record> at = links[0]; at; at = at->get("next").as<Record>()) {
      if (path.enter(at.get()) != WalkStop::None) return at->get("i").toInt();
      ++visited;
      // A walk of its own, over the same links, inside this one.
      WalkPath inner("the inner chain");
      for (const auto& l : links) EXPECT_EQ(inner.enter(l.get()), WalkStop::None);
    }
    return -1;
  };
  int visited = 0;
  EXPECT_EQ(walk(visited), 10);
  EXPECT_EQ(visited, 40);
  visited = 0;
  EXPECT_EQ(walk(visited), 10);  // the first walk's marks are gone
  EXPECT_EQ(StopLines::lines().size(), 2u);
  links[39]->remove("next");
}
