/*
 * Checks access to objects by name: fields, properties, methods, statics, creation, paths, maps
 * and enums, mainly on small classes registered in the fixture namespace. Each class publishes its
 * members in bind, and the tests reach them by text through Reflect or Type and compare the answer
 * with the C++ member underneath. Plain access normally goes to the stored field, while property
 * access goes through getters and setters. A MemberHandle is tied to a class and a name and must
 * answer as the by-name calls do. Body's statics and the enum registry outlive a single test; the
 * objects are built anew in each.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/LazyRef.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"

using namespace rt;

namespace fixture {

// Covers the field types that writes convert to, together with setters, a getter without a field,
// methods with default arguments, and statics. setterRuns counts setter calls, so a test can tell
// a write that went through a setter from one that went straight to the field.
class Body : public Object {
  RT_CLASS(Body, Object, "fixture.Body")
 public:
  double x = 0;
  int32_t hits = 0;
  bool solid = false;
  String label;
  Ref<Body> partner;
  Ref<Array<int32_t>> counts;
  Ref<StringMap<Value>> tags;
  Value anything;
  double alpha = 1;
  int32_t setterRuns = 0;
  void construct(double startX, String name) {
    x = startX;
    label = name;
  }
  // Stores the value held to 0 to 1 but returns it unchanged, so the result of a write and the
  // stored field can differ: 2.5 stores 1 and returns 2.5.
  double set_alpha(double v) {
    ++setterRuns;
    alpha = v < 0 ? 0 : v > 1 ? 1 : v;
    return v;  // setters give what they were handed
  }
  double scale = 1;  // written plainly through its setter as well
  // Doubling makes the route visible: writing 2.75 through the setter leaves 5.5, a direct store
  // would leave 2.75.
  double set_scale(double v) {
    ++setterRuns;
    scale = v * 2;
    return scale;
  }
  double get_area() const { return 42; }
  // hits takes part in the sum so that the result also shows which object the call was bound to.
  int32_t add(int32_t a, int32_t b) { return a + b + hits; }
  String greet(String who, String punctuation) { return String("hi ") + who + punctuation; }

  // Shared by the whole process, so a value written in one test is still there in the next.
  static int32_t created;
  static double gravity;
  static int32_t twice(int32_t v) { return v * 2; }
  static bool get_heavy() { return gravity > 5; }
};
int32_t Body::created = 0;
double Body::gravity = 9.8;

RT_REGISTER(Body)
void Body::bind(ClassBuilder<Body>& c) {
  c.field("x", &Body::x);
  c.field("hits", &Body::hits);
  c.field("solid", &Body::solid);
  c.field("label", &Body::label);
  c.field("partner", &Body::partner);
  c.field("counts", &Body::counts);
  c.field("tags", &Body::tags);
  c.field("anything", &Body::anything);
  // No getter is given, so only property writes are special; reads take the stored field.
  c.field("alpha", &Body::alpha).property(nullptr, &Body::set_alpha);
  // Left out of the field listing, yet still readable by name.
  c.field("setterRuns", &Body::setterRuns).unlisted();
  // Here a plain write runs the setter too, unlike alpha, where it stores directly.
  c.field("scale", &Body::scale).property(nullptr, &Body::set_scale).plainWriteUsesSetter().unlisted();
  // There is no stored field behind this name, so plain reads find nothing and writes are refused.
  c.readOnly("area", &Body::get_area);
  // b falls back to 10 when it is left out or passed as null.
  c.method("add", &Body::add, {"a", {"b", 10}});
  c.method("greet", &Body::greet, {"who", {"punctuation", "!"}});
  c.staticField("created", &Body::created);
  c.staticField("gravity", &Body::gravity);
  c.staticMethod("twice", &Body::twice, {"v"});
  // A property without a static field: it answers property reads only.
  c.staticProperty("heavy", &Body::get_heavy);
  // Creation by name uses this list: x starts at 5 when no argument is given, and label has no
  // default.
  c.constructor<double, String>({{"x", 5}, "label"});
}

// Construction that dispatches virtually, as the engine's constructors do.
class Shape : public Object {
  RT_CLASS(Shape, Object, "fixture.Shape")
 public:
  String log;
  // An ordinary member function, not a C++ constructor, so the virtual call reaches the override
  // of a derived class. From a real constructor, Shape's own describe would run.
  void construct(double size) { describe(size); }
  virtual void describe(double size) { log = String("shape ") + Value(size).toText(); }
};
RT_REGISTER(Shape)
void Shape::bind(ClassBuilder<Shape>& c) {
  c.field("log", &Shape::log);
  c.constructor<double>({{"size", 1}});
}

class Circle : public Shape {
  RT_CLASS(Circle, Shape, "fixture.Circle")
 public:
  int32_t sides = 0;
  // Hides the base's construct, so it has to call that one itself or log would stay null.
  void construct(double size) { sides = 1; Shape::construct(size); }
  void describe(double size) override { log = String("circle ") + Value(size).toText(); }
};
RT_REGISTER(Circle)
void Circle::bind(ClassBuilder<Circle>& c) {
  c.field("sides", &Circle::sides);
  c.constructor<double>({"size"});
}

// Owners that start from one list alike, each copying it at its first read.
class Sheet : public Object {
  RT_CLASS(Sheet, Object, "fixture.Sheet")
 public:
  LazyRef<Array<int32_t>> rows;
};
RT_REGISTER(Sheet)
void Sheet::bind(ClassBuilder<Sheet>& c) { c.field("rows", &Sheet::rows); }

}  // namespace fixture

using fixture::Body;

TEST(ReflectFields, WritesConvertToTheFieldType) {
  auto b = make<Body>();
  Value v(b);
  struct Case { const char* name; Value written; Value stored; };
  // Floats are cut towards zero for an Int field, and numbers become text for a String field. A
  // Record is not a Body, so partner is stored as null and nothing is thrown.
  const Case cases[] = {
      {"hits", Value(2.7), Value(2)},
      {"hits", Value(-2.7), Value(-2)},
      {"x", Value(3), Value(3.0)},
      {"solid", Value(true), Value(true)},
      {"label", Value(12), Value("12")},
      {"label", Value(1.5), Value("1.5")},
      {"label", Value(), Value()},
      {"partner", Value(make<Record>()), Value()},
      {"anything", Value("free"), Value("free")},
  };
  for (const auto& c : cases) {
    // The write returns the converted value that was stored, not the one handed in: 2.7 written to
    // hits gives back 2.
    EXPECT_EQ(Reflect::setField(v, c.name, c.written), c.stored) << c.name;
    EXPECT_EQ(Reflect::field(v, c.name), c.stored) << c.name;
  }
  // The last label row wrote null, which must stay null and not become the text "null".
  EXPECT_TRUE(b->label.isNull());
  auto other = make<Body>();
  Reflect::setField(v, "partner", Value(other));
  EXPECT_EQ(b->partner, other);
}

TEST(ReflectFields, ArraysConvertTheirElementsAndMapsMustBeStringKeyed) {
  auto b = make<Body>();
  // A list of another element type is converted item by item: 1.9 becomes 1 and true becomes 1.
  Reflect::setField(Value(b), "counts", Value(newArray<Value>({Value(1.9), Value(true)})));
  ASSERT_TRUE(b->counts);
  EXPECT_EQ(b->counts->items(), (std::vector<int32_t>{1, 1}));
  // A map with another kind of key is not converted; the field becomes null.
  Reflect::setField(Value(b), "tags", Value(make<IntMap<Value>>()));
  EXPECT_FALSE(b->tags);
  auto tags = make<StringMap<Value>>();
  Reflect::setField(Value(b), "tags", Value(tags));
  // A fitting map is kept as the same object, so later changes to it are seen through the field.
  EXPECT_EQ(b->tags, tags);
}

// An array of objects reached by name: under a script's rule a value of another kind is
// refused and the array keeps what it held, while null (an empty slot) and an object of its
// class go in; the engine's and the data readers' writes go on converting to null. The
// by-name push and insert are scripts' alone, so they hold the rule themselves.
TEST(ReflectFields, AnArrayOfObjectsRefusesAnotherKindToAScriptAndTakesNull) {
  // Starts with one object. Each refused write below must leave exactly this element in place.
  auto crowd = newArray<Ref<Body>>({make<Body>()});
  const Value list(crowd);
  const std::string refusal = ": it must hold a value of its own kind";
  struct Write {
    const char* what;
    std::function<void()> write;
    std::string refused;
  };
  // Where the rule does not belong to the call itself, an OwnKindOnly object switches it on. It is
  // a local, so its scope ends even when the write throws, and no row can affect the next.
  const Write writes[] = {
      {"an index",
       [&] {
         Reflect::OwnKindOnly s;
         Reflect::setIndex(list, 0, Value(5));
       },
       "Cannot put 5 into an array of fixture.Body" + refusal},
      {"a path",
       [&] {
         Reflect::OwnKindOnly s;
         // Index 1 is one past the end, so a successful write would lengthen the array; the length
         // check below shows that the refusal comes before any growth.
         Reflect::setPath(Value(record({{"c", list}})), "c[1]", Value("x"));
       },
       "Cannot put \"x\" into an array of fixture.Body" + refusal},
      {"a push by name", [&] { callWith(Reflect::field(list, "push"), Value(true)); },
       "Cannot put true into an array of fixture.Body" + refusal},
      {"an insert by name", [&] { callWith(Reflect::field(list, "insert"), 0, Value(newArray<Value>())); },
       "Cannot put [] into an array of fixture.Body" + refusal},
      {"a conversion of a whole array",
       [&] {
         Reflect::OwnKindOnly s;
         // The first element would fit and only the second is refused, yet the whole conversion
         // throws.
         Array<Ref<Body>>::convertFrom(Value(newArray<Value>({Value(make<Body>()), Value(2)})));
       },
       "Cannot put 2 into an array of fixture.Body" + refusal},
  };
  for (const Write& w : writes) {
    EXPECT_EQ(vxtest::thrownText(w.write), w.refused) << w.what;
    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(crowd->length(), 1) << w.what;
    EXPECT_TRUE(crowd->get(0)) << w.what;
  }
  // Of no class of its own: an array of objects.
  EXPECT_EQ(vxtest::thrownText([] {
              Reflect::OwnKindOnly s;
              newArray<WeakRef<Object>>()->pushValue(Value(1.5));
            }),
            "Cannot put 1.5 into an array of objects" + refusal);

  {
    Reflect::OwnKindOnly s;
    // Traced through: the object is replaced by null, a new Body is pushed behind it, and a null
    // is inserted in front, giving null, null, Body.
    Reflect::setIndex(list, 0, Value());
    callWith(Reflect::field(list, "push"), Value(make<Body>()));
    callWith(Reflect::field(list, "insert"), 0, Value());
  }
  ASSERT_EQ(crowd->length(), 3);
  EXPECT_FALSE(crowd->get(0));
  EXPECT_FALSE(crowd->get(1));
  EXPECT_TRUE(crowd->get(2));
  // The block above has ended and the rule with it, so 5 is converted to null and stored.
  Reflect::setIndex(list, 2, Value(5));  // no script's rule held
  EXPECT_FALSE(crowd->get(2));
  // Without the rule the foreign element becomes an empty slot, and the length stays 1.
  EXPECT_EQ(Array<Ref<Body>>::convertFrom(Value(newArray<Value>({Value(2)})))->length(), 1);
}

TEST(ReflectFields, ACopyOnReadFieldBecomesTheOwnersOwnAtItsFirstRead) {
  // Both owners start from this one list. Its length must stay 2 whatever either of them does
  // afterwards.
  auto shared = make<Array<int32_t>>(std::vector<int32_t>{1, 2});
  auto one = make<fixture::Sheet>(), two = make<fixture::Sheet>();
  one->rows.copyOnRead(shared);
  two->rows.copyOnRead(shared);
  EXPECT_EQ(one->rows.peek(), shared);  // looking makes nothing
  const Value own = Reflect::field(Value(one), "rows");
  ASSERT_TRUE(own.as<Array<int32_t>>());
  // Arrays compare by identity here, so this shows that the read produced another object, while
  // the next line shows that the contents are the same.
  EXPECT_NE(own, Value(shared));
  EXPECT_EQ(own.as<Array<int32_t>>()->items(), (std::vector<int32_t>{1, 2}));
  // The copy is made once; a second read gives the same one.
  EXPECT_EQ(Reflect::field(Value(one), "rows"), own);
  own.as<Array<int32_t>>()->push(3);
  EXPECT_EQ(shared->length(), 2);
  EXPECT_EQ(two->rows.peek(), shared);
  // A change from code copies too; a write, null included, is kept as written.
  two->rows->push(4);
  EXPECT_EQ(shared->length(), 2);
  EXPECT_EQ(two->rows->items(), (std::vector<int32_t>{1, 2, 4}));
  two->rows.copyOnRead(shared);
  Reflect::setField(Value(two), "rows", Value());
  // A written null ends the copy on read, so reading does not bring the list back.
  EXPECT_TRUE(Reflect::field(Value(two), "rows").isNull());
  Reflect::setField(Value(two), "rows", Value(shared));
  // A list that was written is stored as it is, even though it is the very one that was copied
  // before.
  EXPECT_EQ(two->rows, shared);
}

TEST(ReflectProperties, SetterRunsOnlyOnPropertyWrites) {
  auto b = make<Body>();
  // Three things are told apart here: the call returns 2.5, the field holds the clamped 1, and the
  // setter has run once.
  EXPECT_EQ(Reflect::setProperty(Value(b), "alpha", Value(2.5)), Value(2.5));  // the setter's result
  EXPECT_EQ(b->alpha, 1);
  EXPECT_EQ(b->setterRuns, 1);
  EXPECT_EQ(Reflect::setField(Value(b), "alpha", Value(2.5)), Value(2.5));  // stored as is
  EXPECT_EQ(b->alpha, 2.5);
  // Still 1: the plain write did not pass through the setter, which is also why 2.5 could be
  // stored unclamped.
  EXPECT_EQ(b->setterRuns, 1);
}

TEST(ReflectProperties, GetterOnlyNames) {
  auto b = make<Body>();
  EXPECT_EQ(Reflect::getProperty(Value(b), "area"), Value(42));
  // A plain read does not fall back on the getter, although the name is registered.
  EXPECT_TRUE(Reflect::field(Value(b), "area").isNull());
  // Both ways of writing must fail with the same message, since there is neither a field nor a
  // setter.
  for (Access access : {Access::Plain, Access::Property}) {
    try {
      Reflect::setField(Value(b), "area", Value(1), access);
      // Reached only if the write did not throw.
      FAIL();
    } catch (const Thrown& e) {
      EXPECT_STREQ(e.what(), "Invalid field:area");
    }
  }
}

// A null target takes reads and writes quietly and gives null. On a live object an unknown name
// still reads as null, but writing to it throws, except on a record, which gains the key.
TEST(ReflectAccess, NullTargetsAndMissingNames) {
  EXPECT_TRUE(Reflect::field(Value(), "x").isNull());
  EXPECT_TRUE(Reflect::setField(Value(), "x", Value(1)).isNull());
  EXPECT_TRUE(Reflect::getProperty(Value(), "x").isNull());
  auto b = make<Body>();
  EXPECT_TRUE(Reflect::field(Value(b), "nothing").isNull());
  EXPECT_THROW(Reflect::setField(Value(b), "nothing", Value(1)), Thrown);
  auto r = make<Record>();
  Reflect::setField(Value(r), "fresh", Value(1));  // records take new keys
  EXPECT_EQ(r->get("fresh"), Value(1));
}

// Methods read by name are bound to their object. Two bindings are equal when object and method
// are the same, even though each read makes its own value, which is what finding a listener again
// depends on.
TEST(ReflectMethods, BoundValuesAreEqualAndApplyDefaults) {
  auto b = make<Body>();
  b->hits = 1;
  Value add1 = Reflect::field(Value(b), "add");
  Value add2 = Reflect::getProperty(Value(b), "add");
  EXPECT_EQ(add1, add2);
  // Same method on another object.
  EXPECT_FALSE(add1 == Reflect::field(Value(make<Body>()), "add"));
  // A binding made in C++ is the same listener as one taken by name.
  EXPECT_EQ(add1, bind(b.get(), &Body::add));
  // Checked in both orders, because the two sides were made in different ways and equality must
  // not depend on which is asked.
  EXPECT_EQ(bind(b.get(), &Body::add), add1);
  // Whether a binding holds its object strongly or weakly has no part in the comparison.
  EXPECT_EQ(bindWeak(b.get(), &Body::add), add1);
  EXPECT_FALSE(add1 == bind(b.get(), &Body::greet));
  EXPECT_FALSE(add1 == bind(make<Body>().get(), &Body::add));
  const Value twice = *Reflect::getStatic(Body::staticClass(), "twice");
  EXPECT_EQ(twice, function(&Body::twice));
  EXPECT_EQ(function(&Body::twice), twice);
  EXPECT_FALSE(twice == function(&Body::get_heavy));
  EXPECT_FALSE(twice == add1);
  // 2 + 10 + 1, the last being hits.
  EXPECT_EQ(callWith(add1, 2), Value(13));          // b defaults to 10
  EXPECT_EQ(callWith(add1, 2, Value()), Value(13)); // null takes the default too
  EXPECT_EQ(callWith(add1, 2, 3), Value(6));
  // Holds one argument, so punctuation is left to its default "!".
  Value none[] = {Value("you")};
  EXPECT_EQ(Reflect::callNamed(Value(b), "greet", none), Value("hi you!"));
  EXPECT_THROW(Reflect::callNamed(Value(b), "missing", {}), Thrown);
}

TEST(ReflectHandles, AnswerAsAccessByNameDoes) {
  auto b = make<Body>();
  b->hits = 1;
  Value v(b);
  // resolve gives property access unless told otherwise, so this handle's write runs the setter.
  Reflect::MemberHandle alpha = Reflect::resolve(v, "alpha");
  ASSERT_NE(alpha.member(), nullptr);
  EXPECT_EQ(alpha.set(v, Value(2.5)), Value(2.5));  // through the setter, which clamps
  EXPECT_EQ(b->alpha, 1);
  Reflect::MemberHandle plainAlpha(&Body::staticClass(), "alpha", Access::Plain);
  EXPECT_EQ(plainAlpha.set(v, Value(2.5)), Value(2.5));  // stored as is
  EXPECT_EQ(b->alpha, 2.5);
  // Only the first handle's write ran the setter; the plain one did not add to the count.
  EXPECT_EQ(b->setterRuns, 1);
  Reflect::MemberHandle hits = Reflect::resolve(v, "hits");
  EXPECT_EQ(hits.set(v, Value(2.7)), Value(2));
  EXPECT_EQ(hits.get(v), Value(2));
  EXPECT_EQ(Reflect::resolve(v, "area").get(v), Value(42));
  // With plain access the getter is not used, where the line before, with property access, gave
  // 42.
  EXPECT_TRUE(Reflect::MemberHandle(&Body::staticClass(), "area", Access::Plain).get(v).isNull());
  EXPECT_EQ(Reflect::resolve(v, "add").get(v), Reflect::field(v, "add"));

  // Calls fill in defaults, as bound methods do.
  b->hits = 1;
  Reflect::MemberHandle add = Reflect::resolve(v, "add");
  const Value two[] = {Value(2)};
  const Value twoAndNull[] = {Value(2), Value()};
  EXPECT_EQ(add.call(v, two), Value(13));
  EXPECT_EQ(add.call(v, twoAndNull), Value(13));
  const Value who[] = {Value("you")};
  EXPECT_EQ(Reflect::resolve(v, "greet").call(v, who), Value("hi you!"));

  // A missing name reads as null and throws on writes and calls.
  Reflect::MemberHandle missing = Reflect::resolve(v, "nothing");
  // A failed lookup still gives a usable handle; the missing name shows as a null member and only
  // writes and calls throw.
  EXPECT_EQ(missing.member(), nullptr);
  EXPECT_TRUE(missing.get(v).isNull());
  EXPECT_THROW(missing.set(v, Value(1)), Thrown);
  EXPECT_THROW(missing.call(v, {}), Thrown);
  EXPECT_THROW(Reflect::resolve(v, "area").set(v, Value(1)), Thrown);
}

// A handle made for Body is used here on values that are not Bodies. It must look the name up
// again there and not apply Body's field to an object with another layout.
TEST(ReflectHandles, OtherTargetsGoByName) {
  Reflect::MemberHandle x(&Body::staticClass(), "x");
  auto r = record({{"x", 1}});
  EXPECT_EQ(x.get(Value(r)), Value(1));
  x.set(Value(r), Value(7));
  EXPECT_EQ(r->get("x"), Value(7));
  auto circle = make<fixture::Circle>(1.0);  // another class, without the name
  // Circle has no x, so the rules for a missing name apply: null on reading, an exception on
  // writing.
  EXPECT_TRUE(x.get(Value(circle)).isNull());
  EXPECT_THROW(x.set(Value(circle), Value(1)), Thrown);
  Reflect::MemberHandle sides(&fixture::Circle::staticClass(), "sides");
  EXPECT_EQ(sides.set(Value(circle), Value(4)), Value(4));
  EXPECT_TRUE(x.get(Value()).isNull());
  EXPECT_TRUE(x.set(Value(), Value(1)).isNull());
  Reflect::MemberHandle length = Reflect::resolve(Value("abc"), "length");
  // The length is taken from the value passed to get, not from the text the handle was resolved
  // with.
  EXPECT_EQ(length.get(Value("abcd")), Value(4));
  // The target is the class itself as a value, so the name is looked up among the statics.
  Reflect::MemberHandle gravity = Reflect::resolve(Body::staticClass().asValue(), "gravity");
  EXPECT_EQ(gravity.get(Body::staticClass().asValue()), Value(9.8));
}

// setFloat skips the Values for Float fields and Float setters and goes the general way
// for everything else; each case must end as set with an exact Float does.
TEST(ReflectHandles, FloatWritesStoreWhatAWriteOfTheFloatStores) {
  struct Case { const char* name; Access access; };
  // Pairs of name and access, covering a plain Float field, a setter that clamps, one that also
  // runs on plain writes, fields of other types, and two names that refuse the write.
  const Case cases[] = {{"x", Access::Property},     {"x", Access::Plain},       {"alpha", Access::Property},
                        {"alpha", Access::Plain},    {"scale", Access::Plain},   {"scale", Access::Property},
                        {"hits", Access::Property},  {"solid", Access::Plain},   {"anything", Access::Plain},
                        {"area", Access::Property},  {"nothing", Access::Property}};
  // setterRuns belongs to the state, so reaching the right number without running the setter, or
  // by running it twice, counts as a difference too.
  auto state = [](const Body& b) {
    return std::vector<Value>{Value::exactFloat(b.x), Value::exactFloat(b.alpha), Value::exactFloat(b.scale),
                              Value(b.hits), Value(b.solid), b.anything, Value(b.setterRuns)};
  };
  for (const Case& c : cases) {
    // For alpha these lie above, below and on the edge of its range, so the setter stores 1, 0 and
    // 0. For hits 2.75 is cut to 2.
    for (double v : {2.75, -0.5, 0.0}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(v));
      // Two new objects for each value, so nothing is left over from the case before.
      auto bySet = make<Body>(), byFloat = make<Body>();
      const Reflect::MemberHandle handle(&Body::staticClass(), c.name, c.access);
      bool setThrew = false, floatThrew = false;
      try { handle.set(Value(bySet), Value::exactFloat(v)); } catch (const Thrown&) { setThrew = true; }
      try { handle.setFloat(Value(byFloat), v); } catch (const Thrown&) { floatThrew = true; }
      // Throwing is compared as well as state: area and nothing must fail in both ways, and
      // neither may leave a partial change.
      EXPECT_EQ(setThrew, floatThrew);
      EXPECT_EQ(state(*bySet), state(*byFloat));
    }
  }
  // Targets of other kinds go by name, as set does.
  const Reflect::MemberHandle x(&Body::staticClass(), "x");
  auto r = record({{"x", 1}});
  x.setFloat(Value(r), 7.5);
  EXPECT_EQ(r->get("x"), Value(7.5));
  x.setFloat(Value(), 1);  // null: nothing
  EXPECT_THROW(x.setFloat(Value(make<fixture::Circle>(1.0)), 1), Thrown);
}

TEST(Strings, InternedTextsShareStorageAndStillEqualOthers) {
  // intern gives equal texts one shared storage; a String made directly has its own.
  const String a = String::intern("tweenedField");
  // Joined at run time, so the shared pointer below cannot come from the compiler merging equal
  // literals.
  const String b = String::intern(std::string("tweened") + "Field");
  const String plain("tweenedField");
  EXPECT_TRUE(a.isInterned());
  EXPECT_FALSE(plain.isInterned());
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_EQ(a, plain);
  EXPECT_EQ(plain, a);
  // Interned and plain Strings with the same text must hash alike, or one could not find an entry
  // stored under the other.
  EXPECT_EQ(a.hash(), plain.hash());
  EXPECT_FALSE(a == String::intern("tweenedFields"));
  EXPECT_FALSE(a == String::intern("tweenedFielD"));  // same length, other text
  EXPECT_TRUE(a == "tweenedField");
  EXPECT_FALSE(a == "tweened");
  EXPECT_FALSE(String() == "");
  EXPECT_TRUE(String() == static_cast<const char*>(nullptr));
  EXPECT_FALSE(String("") == static_cast<const char*>(nullptr));
  // Member names are interned, so a name from a script meets them by pointer.
  EXPECT_TRUE(Reflect::MemberHandle(&Body::staticClass(), "x").member()->name.isInterned());
}

TEST(ReflectListing, FieldsInDeclarationOrderThenBase) {
  auto c = make<fixture::Circle>(2.0);
  // sides is Circle's own and log comes from Shape, so a derived class's fields stand before those
  // it inherits.
  EXPECT_EQ(Reflect::fields(Value(c)), (std::vector<String>{"sides", "log"}));
  auto names = Reflect::fields(Value(make<Body>()));
  EXPECT_EQ(names.front(), String("x"));
  EXPECT_EQ(std::count(names.begin(), names.end(), String("setterRuns")), 0);  // unlisted
  EXPECT_EQ(std::count(names.begin(), names.end(), String("area")), 1);        // properties are fields too
  EXPECT_EQ(std::count(names.begin(), names.end(), String("add")), 0);         // methods are not
  EXPECT_EQ(Reflect::field(Value(make<Body>()), "setterRuns"), Value(0));    // still answers
  // Unlike Reflect::fields, this listing includes methods.
  auto members = Type::getInstanceFields(&Body::staticClass());
  EXPECT_NE(std::find(members.begin(), members.end(), String("add")), members.end());
}

TEST(ReflectStatics, FoundOrReportedMissing) {
  const ClassInfo& cls = Body::staticClass();
  EXPECT_EQ(Reflect::getStatic(cls, "gravity"), Value(9.8));
  // The static is an Int, so 3.9 is cut to 3, and the stored value is what comes back.
  EXPECT_EQ(Reflect::setStatic(cls, "created", Value(3.9)), Value(3));
  EXPECT_EQ(Body::created, 3);
  // An empty optional means that there is no such static, which stays distinct from a static whose
  // value is null.
  EXPECT_FALSE(Reflect::getStatic(cls, "nothing").has_value());
  EXPECT_FALSE(Reflect::getStatic(cls, "heavy").has_value());          // property-only name, read plainly
  EXPECT_EQ(Reflect::getStatic(cls, "heavy", Access::Property), Value(true));
  // Without a setter the write gives an empty optional. The instance counterpart, area, throws
  // instead.
  EXPECT_FALSE(Reflect::setStatic(cls, "heavy", Value(false), Access::Property).has_value());
  Value twice = *Reflect::getStatic(cls, "twice");
  EXPECT_EQ(twice, *Reflect::getStatic(cls, "twice"));
  EXPECT_EQ(callWith(twice, 4), Value(8));
  // Reading statics through the class value.
  Value clsValue = cls.asValue();
  EXPECT_EQ(Reflect::field(clsValue, "gravity"), Value(9.8));
  // Looking the class up by its registered name gives the same class value as the C++ type does.
  EXPECT_EQ(clsValue, Type::resolveClass("fixture.Body")->asValue());
}

TEST(ReflectCreation, ByNameConvertsArgumentsAndEmptySkipsTheConstructor) {
  const ClassInfo* cls = Type::resolveClass("fixture.Body");
  ASSERT_NE(cls, nullptr);
  // Each argument is converted to its parameter's type: text given for a Float is not parsed and
  // gives 0, while 3 given for a String becomes "3".
  Value args[] = {Value("7"), Value(3)};
  auto b = Type::createInstance(cls, args).as<Body>();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->x, 0.0);  // "7" is not a number
  EXPECT_EQ(b->label, String("3"));
  auto defaults = Type::createInstance(cls, {}).as<Body>();
  EXPECT_EQ(defaults->x, 5.0);

  const ClassInfo* circle = Type::resolveClass("fixture.Circle");
  Value size[] = {Value(2)};
  auto c = Type::createInstance(circle, size).as<fixture::Circle>();
  // Circle::construct calls Shape::construct, which calls describe, and that lands in Circle's
  // version.
  EXPECT_EQ(c->log, String("circle 2"));  // the override ran from the base's construction
  EXPECT_EQ(c->sides, 1);
  // No construct runs, so only the C++ member initialisers apply: log is null and sides is 0,
  // where the constructed circle had 1.
  auto empty = Type::createEmptyInstance(circle).as<fixture::Circle>();
  EXPECT_TRUE(empty->log.isNull());
  EXPECT_EQ(empty->sides, 0);
  // A Circle counts as a Shape, but not the other way round.
  EXPECT_TRUE(Type::isOfClass(Value(c), &fixture::Shape::staticClass()));
  EXPECT_FALSE(Type::isOfClass(Value(make<fixture::Shape>(1.0)), circle));
  EXPECT_EQ(Type::resolveClass("fixture.Nothing"), nullptr);
}

TEST(ReflectPaths, DotsAndIndices) {
  // A record whose list holds two records, with v being 1 and 2, so the result shows which element
  // a path picked.
  auto root = record({{"list", Value(newArray<Value>({Value(record({{"v", 1}})), Value(record({{"v", 2}}))}))}});
  struct Case { const char* path; Value expected; };
  // An index with no digits counts as 0, so "list[x].v" reads the first element. A missing name
  // gives null.
  const Case cases[] = {
      {"list[1].v", Value(2)}, {"list[x].v", Value(1)}, {"list[].v", Value(1)},
      {"list.length", Value(2)}, {"missing", Value()},
  };
  for (const auto& c : cases) EXPECT_EQ(Reflect::getPath(Value(root), c.path), c.expected) << c.path;
  // The last character of the index part is cut without checking that it is a bracket, so "12"
  // becomes "1".
  EXPECT_EQ(Reflect::parsePathPart("a[12").indices, std::vector<int32_t>{1});  // last character dropped
  EXPECT_EQ(Reflect::parsePathPart("cells[2][5]").indices, (std::vector<int32_t>{2, 5}));
  // Beyond the end gives null, and reading v from that null gives null again.
  EXPECT_TRUE(Reflect::getPath(Value(root), "list[5].v").isNull());
  // Taking an index of something missing does throw, although the missing name alone reads as
  // null.
  EXPECT_THROW(Reflect::getPath(Value(root), "missing[0]"), Thrown);

  Reflect::setPath(Value(root), "list[0].v", Value(9));
  EXPECT_EQ(Reflect::getPath(Value(root), "list[0].v"), Value(9));
  auto ints = newArray<int32_t>({1, 2});
  root->set("ints", Value(ints));
  // Writing beyond the end lengthens the array: index 5 on a list of 2 makes its length 6.
  Reflect::setPath(Value(root), "ints[5]", Value("3x"));
  EXPECT_EQ(ints->length(), 6);
  EXPECT_EQ(ints->get(5), 0);  // text into an Int list is not a number here
}

// Maps offer their operations by name like registered methods, and calls through them change the
// same map object.
TEST(ReflectMaps, AnswerTheirMembersByName) {
  auto m = make<StringMap<Value>>();
  Value mv(m);
  EXPECT_FALSE(Reflect::field(mv, "exists").isNull());
  EXPECT_FALSE(Reflect::field(mv, "keyValueIterator").isNull());
  callWith(Reflect::field(mv, "set"), "k", 5);
  EXPECT_EQ(callWith(Reflect::field(mv, "get"), "k"), Value(5));
  EXPECT_EQ(callWith(Reflect::field(mv, "exists"), "k"), Value(true));
  // Two reads of the same method from one map are equal, as with registered classes.
  EXPECT_EQ(Reflect::field(mv, "exists"), Reflect::field(mv, "exists"));
  // A sprite-like object whose exists is a Bool field has no keyValueIterator.
  EXPECT_TRUE(Reflect::field(Value(make<Body>()), "keyValueIterator").isNull());
}

TEST(Enums, ConstructorsByNameAndIndex) {
  // The number after a name is how many arguments that constructor takes; without one it takes
  // none.
  const EnumInfo& e = EnumRegistry::add("fixture.Mode", {{"ON"}, {"OFF"}, {"LEVEL", 1}});
  // The registry hands out the entry itself, so add and find lead to one address.
  EXPECT_EQ(EnumRegistry::find("fixture.Mode"), &e);
  // The index is the position in the list above. Two values of a constructor without arguments
  // compare equal.
  EXPECT_EQ(e.create("ON"), e.createByIndex(0));
  EXPECT_TRUE(e.create("NOPE").isNull());
  // One argument, the number 3.
  Value three[] = {Value(3)};
  Value level = e.create("LEVEL", three);
  EXPECT_EQ(level.toText().text(), "LEVEL(3)");
  EXPECT_EQ(e.create("OFF").toText().text(), "OFF");
  EXPECT_TRUE(e.create("LEVEL").isNull());  // wrong argument count
  // The prefix shows up in the text only; create still takes the bare constructor name.
  const EnumInfo& prefixed = EnumRegistry::add("fixture.Qualified", {{"ON"}, {"LEVEL", 1}}, "Qualified.");
  EXPECT_EQ(prefixed.create("ON").toText().text(), "Qualified.ON");
  EXPECT_EQ(prefixed.create("LEVEL", three).toText().text(), "Qualified.LEVEL(3)");
}
