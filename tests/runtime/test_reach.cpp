// The walk over what roots hold: every kind of holder at any depth, each object once by its
// shortest way, named as a script names it; what storage keeps apart from what a script
// reads by name.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/LazyRef.h"
#include "runtime/Map.h"
#include "runtime/Reach.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

using namespace rt;

namespace reachfixture {

// The end of a chain: its one field is a number, so it holds no further objects. The tests use it
// to tell an object that is met from one that is entered.
class Leaf : public Object {
  RT_CLASS(Leaf, Object, "reachfixture.Leaf")
 public:
  double size = 1;
};

// Has one field for each way of holding something: strong, weak, made on read, in an array, as a
// map's value, as a map's key, and inside a dynamic Value.
class Box : public Object {
  RT_CLASS(Box, Object, "reachfixture.Box")
 public:
  Ref<Box> inner;
  Ref<Leaf> leaf;
  WeakRef<Box> owner;
  LazyRef<Array<int32_t>> rows;
  Ref<Array<Ref<Box>>> boxes;
  Ref<StringMap<Ref<Object>>> byName;
  Ref<ObjectMap<double>> byObject;
  Value data;
  Ref<Leaf> made;  // given by a getter, and stored under a name of its own
  Ref<Leaf> get_shown() { return made; }
  static Ref<Box> shared;
};
Ref<Box> Box::shared;

RT_REGISTER(Leaf)
void Leaf::bind(ClassBuilder<Leaf>& c) { c.field("size", &Leaf::size); }

RT_REGISTER(Box)
void Box::bind(ClassBuilder<Box>& c) {
  c.field("inner", &Box::inner);
  c.field("leaf", &Box::leaf);
  c.field("owner", &Box::owner);
  c.field("rows", &Box::rows);
  c.field("boxes", &Box::boxes);
  c.field("byName", &Box::byName);
  c.field("byObject", &Box::byObject);
  c.field("data", &Box::data);
  // Unlisted, so the by-name walk comes to this object through "shown", while the walk over held
  // fields still names it "made".
  c.field("made", &Box::made).unlisted();
  c.readOnly("shown", &Box::get_shown);
  c.staticField("shared", &Box::shared);
}

}  // namespace reachfixture

namespace {

using reachfixture::Box;
using reachfixture::Leaf;

// The path of every object a walk entered or met, by what it is.
std::map<const Object*, std::string> walk(Reach& reach) {
  std::map<const Object*, std::string> met;
  reach.run([&](const Reach::Met& m) {
    // emplace keeps the first path given for an object, so a later meeting by a longer way could
    // not hide a wrong order.
    if (m.value.isObject()) met.emplace(m.value.asObject().get(), reach.pathOf(m));
    // True lets the walk go on into the value just met.
    return true;
  });
  return met;
}

// A graph with one target object for each kind of holder, most of them three levels down. The
// members keep strong references to the targets, so an object missing from a walk was not reached,
// rather than already freed.
struct World {
  Ref<Box> root = make<Box>();
  Ref<Box> deep = make<Box>();
  Ref<Leaf> inArray = make<Leaf>();
  Ref<Leaf> inMap = make<Leaf>();
  Ref<Leaf> asKey = make<Leaf>();
  Ref<Leaf> inRecord = make<Leaf>();
  Ref<Leaf> twice = make<Leaf>();
  Ref<Box> weakOnly = make<Box>();
  World() {
    auto middle = make<Box>();
    root->inner = middle;
    middle->inner = deep;
    // The empty slot in front makes the box's index 1, which shows that nulls are passed over
    // without shifting the numbering.
    deep->boxes = newArray<Ref<Box>>({nullptr, make<Box>()});
    deep->boxes->get(1)->leaf = inArray;
    deep->byName = make<StringMap<Ref<Object>>>();
    // The quotes in the key must come out escaped in the path.
    deep->byName->set("say \"hi\"", inMap);
    deep->byObject = make<ObjectMap<double>>();
    deep->byObject->set(asKey, 2.0);
    auto record = make<Record>();
    record->set("part", Value(inRecord));
    root->data = Value(record);
    root->leaf = twice;
    deep->leaf = twice;  // met again deeper: named by the shorter way
    // The only link from root to this box is weak; World's own member keeps it alive.
    root->owner = weakOnly;
    root->made = make<Leaf>();
    // Only prepares the array: it comes into being at the first read, so peek tells whether a walk
    // has read the field.
    root->rows.makeOnRead();
  }
};

TEST(Reach, HeldReachesEveryKindOfHolderAtAnyDepthByTheShortestWay) {
  World w;
  Reach reach(Reach::Fields::Held);
  reach.addRoot(Value(w.root), String("game"));
  const auto met = walk(reach);
  EXPECT_EQ(met.at(w.deep.get()), "game.inner.inner");
  EXPECT_EQ(met.at(w.inArray.get()), "game.inner.inner.boxes[1].leaf");
  EXPECT_EQ(met.at(w.inMap.get()), "game.inner.inner.byName.get(\"say \\\"hi\\\"\")");
  // Only its presence is checked, as no path is laid down for a key.
  EXPECT_EQ(met.count(w.asKey.get()), 1u) << "an object key is held too";
  EXPECT_EQ(met.at(w.inRecord.get()), "game.data.part");
  EXPECT_EQ(met.at(w.twice.get()), "game.leaf");
  EXPECT_EQ(met.count(w.weakOnly.get()), 0u) << "a weak link keeps nothing";
  EXPECT_EQ(met.at(w.root->made.get()), "game.made") << "the stored field, listed or not, not the getter";
  EXPECT_EQ(reach.pathOf(reach.nodeOf(w.deep->boxes.get())), "game.inner.inner.boxes");
  // The box itself is at boxes[1]; the list path leaves the index off and names the array that
  // holds it.
  EXPECT_EQ(reach.listPathOf(reach.nodeOf(w.deep->boxes->get(1).get())), "game.inner.inner.boxes");
  EXPECT_FALSE(w.root->rows.peek()) << "a field made on its first read is not made by the walk";
  // A leaf keeps nothing in storage: it is met, not entered.
  EXPECT_EQ(reach.nodeOf(w.inArray.get()), -1);
  // An object without a node still counts as reached once it has been met.
  EXPECT_TRUE(reach.reached(w.inArray.get()));
  EXPECT_FALSE(reach.reached(w.weakOnly.get()));
}

TEST(Reach, ByNameReadsWhatAScriptReadsWeakLinksAndGettersIncluded) {
  World w;
  Reach reach(Reach::Fields::ByName);
  // A root without a name adds no prefix, so the paths below start with the field itself, as in
  // "owner".
  reach.addRoot(Value(w.root), String());
  std::map<std::string, Value> numbers;
  std::map<const Object*, std::string> met;
  // Numbers are gathered by path, since they have no identity to look them up by; objects are
  // gathered by address.
  reach.run([&](const Reach::Met& m) {
    if (m.value.isNumber()) numbers.emplace(reach.pathOf(m), m.value);
    if (m.value.isObject()) met.emplace(m.value.asObject().get(), reach.pathOf(m));
    return true;
  });
  EXPECT_EQ(met.at(w.weakOnly.get()), "owner");
  EXPECT_EQ(met.at(w.root->made.get()), "shown");
  EXPECT_EQ(numbers.count("leaf.size"), 1u) << "a leaf's fields are met by name";
  EXPECT_TRUE(w.root->rows.peek()) << "read by name as a script reads it";
}

TEST(Reach, StaticsAreARootAndAVisitDecidesWhatIsEnteredAndWhenToStop) {
  World w;
  // The static is the only way into the graph for this walk. It holds a strong reference for the
  // whole process, so it is cleared again at the end of the test.
  Box::shared = w.root;
  Reach reach(Reach::Fields::Held);
  reach.addStatics(&Box::staticClass(), String("Box"));
  // Not entering the root's first box keeps everything below it out of the walk.
  std::vector<std::string> paths;
  reach.run([&](const Reach::Met& m) {
    if (m.value.isObject()) paths.push_back(reach.pathOf(m));
    // False for the root's first box: it is still reported, but its fields are not followed.
    return m.value.asObject().get() != w.root->inner.get();
  });
  EXPECT_EQ(paths.front(), "Box.shared");
  // deep hangs only from that box, so its path, Box.shared.inner.inner, must be absent along with
  // all that lies under it.
  for (const std::string& p : paths) EXPECT_EQ(p.find("inner.inner"), std::string::npos) << p;
  // Roots are numbered in the order they were added, from 0.
  EXPECT_EQ(reach.rootOf(reach.nodeOf(w.root.get())), 0);

  Reach stopped(Reach::Fields::Held);
  stopped.addStatics(&Box::staticClass(), String("Box"));
  int seen = 0;
  stopped.run([&](const Reach::Met& m) {
    // Only objects are counted. The walk is stopped from inside its own visit at the second one,
    // and a count above 2 would mean that it went on afterwards.
    if (m.value.isObject() && ++seen == 2) stopped.stop();
    return true;
  });
  EXPECT_EQ(seen, 2);
  Box::shared = nullptr;
}

}  // namespace
