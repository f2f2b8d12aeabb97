/*
 * Pins down the rules that dynamic values share with strings, arrays, records, maps, functions and
 * handles. Many tests are tables of inputs with exact results; the array tests also run the same
 * operations on a plain std::vector and compare the two. Reference counts are read directly to
 * show that containers and handles let go of objects when they should. Ordering, identity,
 * conversion and null handling are checked together because the containers convert through Value,
 * and a change to one rule can show up in several tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>

#include "runtime/Array.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Value.h"
#include "support/ProcessorTime.h"

using namespace rt;

// A double is stored as Int when it is whole and lies from -1 to 255. The table takes both ends
// and their neighbours: -1 and 255 become Int, -2 and 256 stay Float, and 0.5 stays Float because
// it has a fraction.
TEST(ValueModel, WholeFloatsFromMinusOneTo255AreInts) {
  struct Case { double value; ValueKind kind; };
  const Case cases[] = {
      {1.0, ValueKind::Int}, {0.0, ValueKind::Int}, {-1.0, ValueKind::Int}, {255.0, ValueKind::Int},
      {-2.0, ValueKind::Float}, {256.0, ValueKind::Float}, {0.5, ValueKind::Float},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.value).kind(), c.kind) << c.value;
  // 4294967297 is 2^32 + 1, so keeping the low 32 bits leaves 1.
  EXPECT_EQ(Value(int64_t{4294967297}).asInt(), 1);  // wider integers wrap
}

// Numbers compare by amount across Int and Float, so 1000.0 equals 1000 although the kinds differ.
// Null, Bool and String do not convert to match a number, and arrays compare by identity: two
// arrays that both hold 1 are different.
TEST(ValueModel, Equality) {
  auto arr = newArray<int32_t>({1});
  struct Case { Value a, b; bool equal; };
  const Case cases[] = {
      {Value(), Value(), true},
      {Value(), Value(0), false},
      {Value(), Value(false), false},
      {Value(1), Value(1.0), true},
      {Value(3), Value(3.5), false},
      {Value(1000.0), Value(1000), true},
      {Value("abc"), Value(String("abc")), true},
      {Value("1"), Value(1), false},
      {Value(true), Value(1), false},
      {Value(arr), Value(arr), true},
      {Value(arr), Value(newArray<int32_t>({1})), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.a.toText().text() << " vs " << c.b.toText().text();
}

TEST(ValueModel, ConversionsUsedByReadsAsFloat) {
  EXPECT_EQ(Value(true).toFloat(), 1.0);
  EXPECT_EQ(Value().toFloat(), 0.0);
  // Text is not parsed by these conversions: "7" reads as 0 here, and "true" is not a true value
  // below.
  EXPECT_EQ(Value("7").toFloat(), 0.0);
  // Conversion cuts towards zero; rounding down would give -3.
  EXPECT_EQ(Value(-2.7).toInt(), -2);
  EXPECT_TRUE(Value(2).toBool());
  EXPECT_FALSE(Value("true").toBool());
}

TEST(TextForm, OfValues) {
  auto rec = record({{"a", 1}, {"b", "x"}});
  auto map = make<StringMap<>>();
  map->set("k", 2);
  struct Case { Value value; const char* text; };
  // 0.1 + 0.2 is not exactly 0.3 in a double, so expecting "0.3" fixes that the text form rounds
  // away the last digits. 3.0 is printed without a fraction, and strings inside containers appear
  // without quotes.
  const Case cases[] = {
      {Value(), "null"}, {Value(true), "true"}, {Value(-12), "-12"}, {Value(0.1 + 0.2), "0.3"},
      {Value(1e-7), "1e-07"}, {Value(3.0), "3"}, {Value(newArray<int32_t>({0, 0})), "[0,0]"},
      {Value(newArray<Value>({Value("a"), Value(), Value(1.5)})), "[a,null,1.5]"},
      {Value(rec), "{ a => 1, b => x }"}, {Value(make<Record>()), "{}"}, {Value(map), "[k => 2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toText().text(), c.text);
}

TEST(Strings, CountCodePointsAndStayFastForAscii) {
  String ascii("hello");
  EXPECT_TRUE(ascii.isAscii());
  EXPECT_EQ(ascii.length(), 5);
  // Seven characters in 11 bytes. Every position below counts characters: "llo" begins at 2, where
  // a byte offset would be 3, and the note is at 6, where a byte offset would be 7.
  String accented("h\xC3\xA9llo \xF0\x9F\x8E\xB5");  // é and a musical note
  EXPECT_FALSE(accented.isAscii());
  EXPECT_EQ(accented.length(), 7);
  EXPECT_EQ(accented.charCodeAt(1), 0xE9);
  EXPECT_EQ(accented.charCodeAt(6), 0x1F3B5);
  // Past the end charCodeAt answers -1 and charAt an empty string; neither throws.
  EXPECT_EQ(accented.charCodeAt(7), -1);
  EXPECT_EQ(accented.substr(1, 4), String("\xC3\xA9llo"));
  EXPECT_EQ(accented.indexOf("llo"), 2);
  EXPECT_EQ(accented.lastIndexOf("l"), 3);
  EXPECT_EQ(accented.charAt(99), String(""));
  // One non-ASCII character anywhere in a text longer than a word of bytes.
  for (size_t at = 0; at <= 20; ++at) {
    std::string text(20, 'a');
    // All the other letters take one byte, so byte offset and character index are the same at the
    // insertion point. The text becomes 22 bytes but 21 characters, with the accented one at index
    // at.
    text.insert(at, "\xC3\xA9");
    String s(text);
    EXPECT_FALSE(s.isAscii()) << at;
    EXPECT_EQ(s.length(), 21) << at;
    EXPECT_EQ(s.charCodeAt(static_cast<int32_t>(at)), 0xE9) << at;
  }
  // 37 is not a multiple of 8, so a scan that reads whole words also has a tail to look at.
  EXPECT_TRUE(String(std::string(37, 'z')).isAscii());
}

TEST(Strings, SubstrAndSubstringEdgeRules) {
  String s("abcdef");
  struct Case { String got; const char* expected; };
  // A negative start for substr counts from the end, and a negative length leaves that many
  // characters off the end: substr(2, -1) on six characters stops before index 5 and gives "cde".
  // substring instead swaps ends given in the wrong order, so (4, 1) reads as (1, 4), and raises a
  // negative start to 0.
  const Case cases[] = {
      {s.substr(-2), "ef"}, {s.substr(2, -1), "cde"}, {s.substr(10), ""}, {s.substr(1, 2), "bc"},
      {s.substring(4, 1), "bcd"}, {s.substring(-3, 2), "ab"}, {s.substring(3), "def"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, String(c.expected)) << c.expected;
}

TEST(Strings, NullIsAValueOfItsOwn) {
  String none;
  EXPECT_TRUE(none.isNull());
  // Joining treats a null string as the word null, while asking for its length throws.
  EXPECT_EQ((String("a") + none).text(), "anull");
  EXPECT_NE(none, String(""));
  EXPECT_TRUE(Value(none).isNull());
  EXPECT_THROW(none.length(), Thrown);
}

TEST(Strings, Split) {
  // Empty pieces are kept, also after the last comma, which gives "a", "", "b" and "". An empty
  // separator cuts between characters.
  auto parts = String("a,,b,").split(",");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1], String(""));
  EXPECT_EQ(parts[3], String(""));
  EXPECT_EQ(String("ab").split("").size(), 2u);
}

TEST(Strings, LowerCasing) {
  // The plain form maps ASCII only; the Unicode one every cased letter, one for one.
  const struct { const char* in; const char* ascii; const char* unicode; } cases[] = {
      {"AbC-1", "abc-1", "abc-1"},
      {"\u00C1LA", "\u00C1la", "\u00E1la"},                  // Á
      {"\u0160\u017D\u00DF", "\u0160\u017D\u00DF", "\u0161\u017E\u00DF"},  // Š Ž ß
      {"\u0416\u0430", "\u0416\u0430", "\u0436\u0430"},    // Cyrillic
      {"\u03A3\u2022\u275D", "\u03A3\u2022\u275D", "\u03C3\u2022\u275D"},  // Σ, signs stay
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const rt::String s(c.in);
    EXPECT_EQ(s.toLowerCase().text(), c.ascii) << c.in;
    EXPECT_EQ(s.toUnicodeLowerCase().text(), c.unicode) << c.in;
    EXPECT_EQ(s.toUnicodeLowerCase().length(), s.length()) << c.in;
  }
  EXPECT_THROW(rt::String().toUnicodeLowerCase(), rt::Thrown);
}

TEST(Arrays, TypedReadsWritesAndGrowth) {
  auto ints = newArray<int32_t>({1, 2});
  // Reading outside the list gives the default of the element type and does not grow it: 0 for
  // int32_t, false for bool, null for String.
  EXPECT_EQ(ints->getValue(5), Value(0));
  EXPECT_EQ(ints->getValue(-1), Value(0));
  // Writing at 5 into a list of two makes it six long, fills indices 2 to 4 with 0, and cuts 3.9
  // to 3.
  ints->setValue(5, Value(3.9));
  EXPECT_EQ(ints->length(), 6);
  EXPECT_EQ(ints->get(5), 3);
  EXPECT_EQ(ints->get(3), 0);
  // A write at a negative index is dropped, so the length stays 6.
  ints->setValue(-1, Value(9));
  EXPECT_EQ(ints->length(), 6);

  auto flags = newArray<bool>();
  EXPECT_EQ(flags->getValue(0), Value(false));
  auto names = newArray<String>();
  EXPECT_TRUE(names->getValue(0).isNull());
  names->setValue(0, Value(12));
  EXPECT_EQ(names->get(0), String("12"));
}

TEST(Arrays, ConvertWhenStoredAsAnotherElementType) {
  auto dyn = newArray<Value>({Value(1.5), Value("x"), Value(true)});
  // Each element is converted by the usual rules: 1.5 is cut to 1, "x" gives 0 and true gives 1.
  auto asInts = Convert<Ref<Array<int32_t>>>::from(Value(dyn));
  ASSERT_TRUE(asInts);
  EXPECT_EQ(asInts->items(), (std::vector<int32_t>{1, 0, 1}));
  auto same = newArray<int32_t>({4});
  EXPECT_EQ(Convert<Ref<Array<int32_t>>>::from(Value(same)), same);  // shared, not copied
  // A value that is no array converts to a null reference and does not throw.
  EXPECT_FALSE(Convert<Ref<Array<int32_t>>>::from(Value("no")));
}

// Counted references move by their bytes when elements are taken out or put in; the
// list and every object's count must end as the element-by-element way leaves them.
TEST(Arrays, RemovalsAndInsertionsOfCountedReferencesKeepOrderAndCounts) {
  struct Step {
    const char* name;
    std::function<void(Array<Ref<Record>>&, const std::vector<Ref<Record>>&)> run;
    // -1 stands for a null reference.
    std::vector<int> left;  // indices into the made objects, in order
  };
  // Each step starts from a fresh list of six. Counts that run past the end are cut to what is
  // left, so splice(4, 9) takes two; a start of -1 means the last element, and inserting at 99
  // appends.
  const std::vector<Step> steps = {
      {"splice from the front", [](auto& a, auto&) { a.splice(0, 2); }, {2, 3, 4, 5}},
      {"splice in the middle", [](auto& a, auto&) { a.splice(2, 3); }, {0, 1, 5}},
      {"splice past the end", [](auto& a, auto&) { a.splice(4, 9); }, {0, 1, 2, 3}},
      {"splice the last", [](auto& a, auto&) { a.splice(-1, 1); }, {0, 1, 2, 3, 4}},
      {"shift", [](auto& a, auto&) { a.shift(); }, {1, 2, 3, 4, 5}},
      {"remove", [](auto& a, auto& made) { a.remove(made[3]); }, {0, 1, 2, 4, 5}},
      {"remove at", [](auto& a, auto&) { a.removeAt(0); }, {1, 2, 3, 4, 5}},
      {"insert at the front", [](auto& a, auto& made) { a.insert(0, made[5]); }, {5, 0, 1, 2, 3, 4, 5}},
      {"insert in the middle", [](auto& a, auto& made) { a.insert(3, made[0]); }, {0, 1, 2, 0, 3, 4, 5}},
      {"insert at the end", [](auto& a, auto& made) { a.insert(99, made[1]); }, {0, 1, 2, 3, 4, 5, 1}},
      {"unshift", [](auto& a, auto& made) { a.unshift(made[2]); }, {2, 0, 1, 2, 3, 4, 5}},
      {"unshift a null", [](auto& a, auto&) { a.unshift(nullptr); }, {-1, 0, 1, 2, 3, 4, 5}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::vector<Ref<Record>> made;
    for (int i = 0; i < 6; ++i) made.push_back(record({{"i", i}}));
    auto list = make<Array<Ref<Record>>>(made);
    // The step's lambda drops the list that splice returns, so the removed objects have lost that
    // reference too before the counts are read.
    step.run(*list, made);
    std::vector<Ref<Record>> expected;
    for (int i : step.left) expected.push_back(i < 0 ? nullptr : made[static_cast<size_t>(i)]);
    EXPECT_EQ(list->items(), expected);
    // These references would add to the counts checked next, so they have to go first.
    expected.clear();
    for (int i = 0; i < 6; ++i) {
      const int inList = static_cast<int>(std::count(step.left.begin(), step.left.end(), i));
      // One reference belongs to made and one to each place in the list. After made[0] is inserted
      // a second time, for example, its count must be 3.
      EXPECT_EQ(made[static_cast<size_t>(i)]->refCount(), 1 + inList) << "object " << i;
    }
    list = nullptr;
    for (const auto& object : made) EXPECT_EQ(object->refCount(), 1);
  }
}

// A list taken from its front keeps the taken slots until it needs to be whole: every
// operation, mixed with takings in any order, must see what a plain list would.
TEST(Arrays, AListTakenFromItsFrontReadsAsAPlainList) {
  // A fixed seed makes each run perform the same operations, so a failing step number can be
  // reproduced.
  uint32_t seed = 2024;
  // Unsigned arithmetic wraps by definition, and the shift drops the low bits, which vary least in
  // a generator of this form. below must not be 0, since it is the divisor.
  auto next = [&seed](uint32_t below) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % below; };
  std::vector<Ref<Record>> made;
  for (int i = 0; i < 40; ++i) made.push_back(record({{"i", i}}));
  auto list = make<Array<Ref<Record>>>();
  auto numbers = make<Array<double>>();
  std::vector<Ref<Record>> model;
  std::vector<double> numberModel;
  size_t longest = 0;
  for (int step = 0; step < 6000; ++step) {
    const int32_t n = static_cast<int32_t>(model.size());
    // at ranges from 0 to n inclusive, because inserting at the end is allowed; operations that
    // need an existing element check at < n themselves.
    const int32_t at = static_cast<int32_t>(next(static_cast<uint32_t>(n + 1)));
    const int32_t count = static_cast<int32_t>(next(4));
    // Pushes outnumber the rest at first, so the list grows long and is then taken down.
    const uint32_t op = step < 3000 && next(100) < 70 ? 0 : next(12);
    longest = std::max(longest, model.size());
    // next(12) gives 0 to 11, and 11 falls to the default. Every case changes list and numbers
    // along with their models, so a list of counted references and one of plain doubles go through
    // the same history.
    switch (op) {
      case 0: case 1: case 2: {
        const Ref<Record>& r = made[next(40)];
        list->push(r);
        model.push_back(r);
        numbers->push(step);
        numberModel.push_back(step);
        break;
      }
      case 3: list->shift(); numbers->shift();
        // The lists accept a shift when empty, but erasing begin() of an empty vector is
        // undefined, so the model needs the check.
        if (n > 0) { model.erase(model.begin()); numberModel.erase(numberModel.begin()); }
        break;
      // count may be larger than the list; dropFront then empties it, which the model mirrors with
      // min(count, n).
      case 4: list->dropFront(count); numbers->dropFront(count);
        model.erase(model.begin(), model.begin() + std::min(count, n));
        numberModel.erase(numberModel.begin(), numberModel.begin() + std::min(count, n));
        break;
      case 5: {
        const auto taken = list->splice(0, count);
        numbers->splice(0, count);
        const int32_t k = std::min(count, n);
        // The taken elements must come back complete and in order, not only disappear from the
        // list.
        ASSERT_EQ(taken->items(), std::vector<Ref<Record>>(model.begin(), model.begin() + k));
        model.erase(model.begin(), model.begin() + k);
        numberModel.erase(numberModel.begin(), numberModel.begin() + k);
        break;
      }
      case 6: {
        // Only n - at elements remain from at: with n = 5, at = 4 and count = 3, one goes. At at
        // == n nothing does.
        const int32_t k = std::min(count, n - at);
        list->splice(at, count);
        numbers->splice(at, count);
        if (k > 0) {
          model.erase(model.begin() + at, model.begin() + at + k);
          numberModel.erase(numberModel.begin() + at, numberModel.begin() + at + k);
        }
        break;
      }
      case 7: {
        const Ref<Record>& r = made[next(40)];
        list->insert(at, r);
        model.insert(model.begin() + at, r);
        numbers->insert(at, -step);
        numberModel.insert(numberModel.begin() + at, -step);
        break;
      }
      case 8:
        if (at < n) {
          list->set(at, made[0]);
          model[static_cast<size_t>(at)] = made[0];
          numbers->set(at, 0.5);
          numberModel[static_cast<size_t>(at)] = 0.5;
        }
        break;
      case 9: {
        const Ref<Record>& r = made[next(40)];
        // An object can be in the list several times; remove takes the first, which is also what
        // find returns. The number at the same index is removed to keep both lists aligned.
        const auto found = std::find(model.begin(), model.end(), r);
        EXPECT_EQ(list->remove(r), found != model.end());
        if (found != model.end()) {
          const auto index = found - model.begin();
          model.erase(found);
          numbers->removeAt(static_cast<int32_t>(index));
          numberModel.erase(numberModel.begin() + index);
        }
        break;
      }
      case 10: list->pop(); numbers->pop();
        if (n > 0) { model.pop_back(); numberModel.pop_back(); }
        break;
      default:
        // Whole contents are compared on these steps only, so many takings and additions can pile
        // up between two full reads.
        ASSERT_EQ(list->items(), model) << "step " << step;
        ASSERT_EQ(numbers->items(), numberModel) << "step " << step;
        break;
    }
    ASSERT_EQ(list->length(), static_cast<int32_t>(model.size())) << "step " << step;
    ASSERT_EQ(numbers->length(), static_cast<int32_t>(numberModel.size())) << "step " << step;
    // Besides guarding the model's indexing, this keeps next from being called with 0.
    if (!model.empty()) {
      const int32_t i = static_cast<int32_t>(next(static_cast<uint32_t>(model.size())));
      ASSERT_EQ(list->get(i), model[static_cast<size_t>(i)]) << "step " << step;
      // The expected index comes from find and not from i, because the same object may also stand
      // earlier in the list.
      ASSERT_EQ(list->indexOf(model[static_cast<size_t>(i)]),
                static_cast<int32_t>(std::find(model.begin(), model.end(), model[static_cast<size_t>(i)]) - model.begin()));
      ASSERT_EQ(numbers->get(i), numberModel[static_cast<size_t>(i)]) << "step " << step;
    }
    // One past the end reads as a null reference, so a slot left over from an earlier, longer list
    // must not show through.
    ASSERT_FALSE(list->get(static_cast<int32_t>(model.size())));
  }
  // Guards the test itself: without a long list the takings from the front would prove little.
  EXPECT_GT(longest, 500u);
  EXPECT_EQ(list->items(), model);
  // Taken slots hold nothing: each object is held by the list (and the model) exactly as
  // often as it is in it.
  for (const auto& object : made) {
    const auto inList = std::count(model.begin(), model.end(), object);
    // One reference is in made, and each occurrence adds one in the list and one in the model: an
    // object present three times has a count of 7. A taken slot still holding its object would
    // make the count too high.
    EXPECT_EQ(object->refCount(), 1 + 2 * inList);
  }
}

TEST(Arrays, SortIsStable) {
  auto pairs = newArray<Value>();
  // Keys repeat 0, 1, 2 while order rises, so each key group starts in rising order: key 0 has 0,
  // 3, 6 up to 18.
  for (int i = 0; i < 20; ++i) pairs->push(Value(record({{"key", i % 3}, {"order", i}})));
  pairs->sort([](const Value& a, const Value& b) {
    return a.as<Record>()->get("key").asInt() - b.as<Record>()->get("key").asInt();
  });
  int lastKey = -1, lastOrder = -1;
  for (const auto& v : *pairs) {
    int key = v.as<Record>()->get("key").asInt(), order = v.as<Record>()->get("order").asInt();
    if (key == lastKey) {
      // Within a group of equal keys the order must still rise. lastKey starts at -1, which no
      // element has, so the first one is not compared.
      EXPECT_GT(order, lastOrder);
    }
    lastKey = key;
    lastOrder = order;
  }
}

TEST(Arrays, SortKeepsEveryElementWhenTheComparisonIsInconsistentOrThrows) {
  std::vector<int32_t> original;
  for (int i = 0; i < 200; ++i) original.push_back(i);
  auto numbers = make<Array<int32_t>>(original);
  uint32_t state = 7;
  // The answers are -1, 0 or 1 regardless of the elements, so no order satisfies them. std::sort
  // has undefined behaviour with such a comparison; this sort must finish and lose or repeat
  // nothing, which sorting the result back to 0 to 199 shows.
  for (int round = 0; round < 50; ++round)
    numbers->sort([&](int32_t, int32_t) { return int((state = state * 1103515245u + 12345u) >> 16) % 3 - 1; });
  auto kept = numbers->items();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, original);

  auto before = numbers->items();
  int calls = 0;
  EXPECT_THROW(numbers->sort([&](int32_t a, int32_t b) {
    // Ordering 200 elements takes at least 199 comparisons, so the 150th is reached with the sort
    // still under way.
    if (++calls == 150) throwError("stop");
    return a - b;
  }),
               Thrown);
  EXPECT_EQ(numbers->items(), before);  // as it was
}

TEST(Records, KeepOrderAndTellNullFromMissing) {
  auto r = record({{"b", 1}, {"a", Value()}});
  r->set("c", 3);
  // Setting an existing key replaces its value in place, so b stays first although it was written
  // last.
  r->set("b", 4);
  EXPECT_EQ(r->fieldNames(), (std::vector<String>{"b", "a", "c"}));
  EXPECT_TRUE(r->has("a"));
  EXPECT_FALSE(r->has("z"));
  // get gives null both for a stored null and for a missing key; has is what tells them apart.
  EXPECT_TRUE(r->get("a").isNull());
  r->remove("b");
  EXPECT_EQ(r->fieldNames(), (std::vector<String>{"a", "c"}));
  EXPECT_EQ(r->get("c"), Value(3));
}

// A lookup by an interned name compares storage alone while no key is plain text, so the
// count of plain keys must follow every set, removal and copy.
TEST(Records, FindKeysWhetherOrNotTheyAreInterned) {
  const String internedA = String::intern("recordKeyA"), plainA("recordKeyA");
  const String internedB = String::intern("recordKeyB"), plainB("recordKeyB");
  struct Case { String stored, asked; };
  const Case cases[] = {{internedA, internedA}, {internedA, plainA}, {plainA, internedA}, {plainA, plainA}};
  for (const Case& c : cases) {
    auto r = make<Record>();
    r->set(c.stored, 1);
    // This key is interned in all four cases, so a record with a plain first key holds both sorts
    // at once.
    r->set(internedB, 2);
    EXPECT_EQ(r->get(c.asked), Value(1)) << c.stored.isInterned() << c.asked.isInterned();
    EXPECT_EQ(r->get(plainB), Value(2));
    EXPECT_FALSE(r->has(String::intern("recordKeyC")));
  }

  auto r = make<Record>();
  r->set(plainA, 1);
  r->set(internedB, 2);
  r->remove(internedB);  // an interned key leaves; the plain one must still be found
  EXPECT_EQ(r->get(internedA), Value(1));
  EXPECT_EQ(r->copy()->get(internedA), Value(1));
  EXPECT_TRUE(r->remove(internedA));
  EXPECT_FALSE(r->has(plainA));
  // The record is empty again here; adding the plain key must bring back comparison by text, or
  // the interned lookup would miss it.
  r->set(plainA, 3);
  EXPECT_EQ(r->get(internedA), Value(3));
  for (int i = 0; i < 12; ++i) r->set(String("k" + std::to_string(i)), i);  // large enough for its index
  EXPECT_EQ(r->get(internedA), Value(3));
  // Removing from the middle changes the places of later keys, and a lookup of k4 must follow the
  // move.
  r->remove("k3");
  EXPECT_EQ(r->get(String::intern("k4")), Value(4));
  EXPECT_EQ(r->copy()->get(internedA), Value(3));
}

TEST(Records, MadeAtASizeGrowPastItRemoveAndCopy) {
  auto r = Record::withCapacity(2);
  r->set("a", 1);
  r->set("b", String("two"));
  r->set("c", 3);  // past the room it was made with
  for (int i = 0; i < 10; ++i) r->set(String("k" + std::to_string(i)), i);  // and indexed
  ASSERT_EQ(r->size(), 13);
  EXPECT_EQ(r->get("b"), Value("two"));
  EXPECT_TRUE(r->remove("a"));
  EXPECT_EQ(r->fieldNames().front(), String("b"));
  EXPECT_EQ(r->get("k7"), Value(7));
  auto c = r->copy();
  // Changes to the copy must not reach the original: r keeps "two" and k0 and has 12 fields, while
  // the copy ends with 11.
  c->set("b", 5);
  c->remove("k0");
  EXPECT_EQ(r->get("b"), Value("two"));
  EXPECT_EQ(r->get("k0"), Value(0));
  EXPECT_EQ(c->get("k9"), Value(9));
  EXPECT_EQ(c->size(), 11);
  auto none = Record::withCapacity(0);
  none->set("x", 1);
  EXPECT_EQ(none->get("x"), Value(1));
}

TEST(Records, CountTheirChangesAndWatchedOnesTellEachOther) {
  auto r = record({{"a", 1}});
  auto other = record();
  const uint32_t v0 = r->version();
  // The total is shared by all watched records, so the test compares against its starting value.
  const uint64_t shared0 = Record::watchedChanges();
  r->set("a", 2);
  other->set("x", 1);
  EXPECT_EQ(r->version(), v0 + 1);
  EXPECT_EQ(Record::watchedChanges(), shared0);  // neither is watched
  r->watch();
  r->set("b", 3);
  // A removal that finds nothing counts as no change. The three real changes to r are setting a,
  // setting b and removing a; the last two came after watch(), so only they raise the shared
  // total.
  EXPECT_FALSE(r->remove("missing"));  // no change
  EXPECT_EQ(Record::watchedChanges(), shared0 + 1);
  EXPECT_TRUE(r->remove("a"));
  EXPECT_EQ(r->version(), v0 + 3);
  EXPECT_EQ(Record::watchedChanges(), shared0 + 2);
  EXPECT_EQ(r->copy()->version(), 0u);  // a copy starts its own count, unwatched
}

TEST(Maps, KeepInsertionOrderThroughRemovals) {
  auto m = make<IntMap<String>>();
  for (int k : {5, 1, 9, 3}) {
    m->set(k, String(std::to_string(k)));
  }
  // The gap closes without disturbing the others, and 7 goes last: 5, 9, 3, 7.
  m->remove(1);
  m->set(7, "7");
  EXPECT_EQ(m->keys(), (std::vector<int32_t>{5, 9, 3, 7}));
  EXPECT_EQ(m->get(9), String("9"));
  EXPECT_TRUE(m->get(1).isNull());
  auto byObject = make<ObjectMap<int32_t>>();
  // Both records are empty and look alike, so finding 2 under b shows that keys are told apart by
  // identity.
  auto a = make<Record>(), b = make<Record>();
  byObject->set(a, 1);
  byObject->set(b, 2);
  EXPECT_EQ(byObject->get(b), 2);
}

// Keys removed one by one from a large map (the tags of a million timers that end in one
// frame) go in time that grows with their count, not its square; what they held is let go
// at once, and the rest keep their order, beside new keys, read in whatever way.
TEST(Maps, RemovingManyKeysOneByOneTakesTimeInTheirCount) {
  constexpr int32_t kKeys = 200000;
  auto m = make<IntMap<Ref<Record>>>();
  const Ref<Record> held = make<Record>();
  using Clock = vxtest::ThreadTime;  // the work's own time, whatever else runs
  // Filling the map is the yardstick for the removals, so the limit does not depend on how fast
  // the machine is.
  const auto made = Clock::now();
  for (int32_t k = 0; k < kKeys; ++k) m->set(k, k == 0 ? held : Ref<Record>());
  const auto ended = Clock::now();
  const int32_t heldBefore = held->refCount();
  EXPECT_TRUE(m->remove(0));
  // The removed value's reference must be released by the removal itself, even if closing the gap
  // is put off.
  EXPECT_EQ(held->refCount(), heldBefore - 1);
  for (int32_t k = 1; k < kKeys - 3; ++k) EXPECT_TRUE(m->remove(k));
  // Against setting them: closing up the rest at each removal takes some thousand times longer.
  EXPECT_LT(Clock::now() - ended, 20 * (ended - made));
  EXPECT_EQ(m->size(), 3);
  EXPECT_FALSE(m->exists(5));
  // A key already removed must not be found a second time, whether or not its slot has been
  // cleared away.
  EXPECT_FALSE(m->remove(5));
  m->set(5, held);  // back, last
  EXPECT_EQ(m->keys(), (std::vector<int32_t>{kKeys - 3, kKeys - 2, kKeys - 1, 5}));
  EXPECT_EQ(m->get(5), held);
  // Removals put off, then read as a walk, a copy and entries.
  for (int32_t k = 100; k < 120; ++k) m->set(k, Ref<Record>());
  for (int32_t k = 100; k < 110; ++k) m->remove(k);
  std::vector<int32_t> walked;
  for (const auto& [k, v] : *m) walked.push_back(k);
  EXPECT_EQ(walked, (std::vector<int32_t>{kKeys - 3, kKeys - 2, kKeys - 1, 5, 110, 111, 112, 113, 114, 115, 116,
                                          117, 118, 119}));
  m->remove(kKeys - 2);
  EXPECT_EQ(m->copy()->keys(), (std::vector<int32_t>{kKeys - 3, kKeys - 1, 5, 110, 111, 112, 113, 114, 115, 116,
                                                     117, 118, 119}));
  m->remove(110);
  // Of the 13 keys in the copy above, 110 has now gone; size and entries must agree on 12.
  EXPECT_EQ(m->entries().size(), 12u);
  EXPECT_EQ(m->size(), 12);
}

TEST(Maps, FindEveryKeyAsTheyGrowPastTheirIndexAndShrinkBelowIt) {
  auto m = make<StringMap<int32_t>>();
  // Looks up each key by plain text and by interned name, since both must reach the same entry.
  auto expectAll = [&](int32_t from, int32_t to, const char* when) {
    for (int32_t i = from; i < to; ++i) {
      const std::string key = "key" + std::to_string(i);
      EXPECT_EQ(m->get(String(key)), i) << key << " " << when;  // asked by plain text
      EXPECT_TRUE(m->exists(String::intern(key))) << key << " " << when;
    }
    EXPECT_FALSE(m->exists("key-none")) << when;
  };
  for (int32_t i = 0; i < 20; ++i) {
    m->set(String::intern("key" + std::to_string(i)), i);
    // Checking all keys after each insertion covers the step at which lookup changes over to the
    // index, wherever that lies.
    expectAll(0, i + 1, "growing");
  }
  m->set("key3", 33);  // a plain key replaces the interned one's value in place
  EXPECT_EQ(m->size(), 20);
  EXPECT_EQ(m->keys()[3], String("key3"));
  // Puts back the value equal to the key's number, which expectAll relies on.
  m->set("key3", 3);
  for (int32_t i = 0; i < 17; ++i) m->remove(String("key" + std::to_string(i)));
  expectAll(17, 20, "shrunk");
  EXPECT_EQ(m->keys(), (std::vector<String>{"key17", "key18", "key19"}));
  for (int32_t i = 0; i < 10; ++i) m->set(String("key" + std::to_string(i)), i);
  expectAll(0, 10, "grown again");
  expectAll(17, 20, "grown again");
  EXPECT_EQ(m->copy()->get("key18"), 18);
}

namespace {
class Counter : public Object {
 public:
  int hits = 0;
  int hit(int by) { return hits += by; }
  // Has the same signature as hit, so two bindings can differ in the method alone.
  int other(int) { return 0; }
};
int twice(int x) { return x * 2; }
int thrice(int x) { return x * 3; }
}  // namespace

TEST(Functions, EqualityFollowsTheBinding) {
  auto c = make<Counter>(), d = make<Counter>();
  // The two bindings are made separately; they are equal because object and method are the same,
  // and holding the object weakly makes no difference.
  EXPECT_EQ(bind(c.get(), &Counter::hit), bind(c.get(), &Counter::hit));
  EXPECT_EQ(bind(c.get(), &Counter::hit), bindWeak(c.get(), &Counter::hit));
  EXPECT_FALSE(bind(c.get(), &Counter::hit) == bind(d.get(), &Counter::hit));
  EXPECT_FALSE(bind(c.get(), &Counter::hit) == bind(c.get(), &Counter::other));
  EXPECT_EQ(function(&twice), function(&twice));
  EXPECT_FALSE(function(&twice) == function(&thrice));
  // Closures have no object and method to compare, so one equals only itself, even beside another
  // with the same body.
  Value f = closure([](Args) { return Value(); });
  Value g = closure([](Args) { return Value(); });
  EXPECT_EQ(f, f);
  EXPECT_FALSE(f == g);
}

TEST(Functions, CallsConvertArgumentsAndNullThrows) {
  auto c = make<Counter>();
  Value hit = bind(c.get(), &Counter::hit);
  // 2.9 is cut to 2 for the Int parameter, and hit returns the running total, so the call without
  // an argument adds 0 and gives 2 again.
  EXPECT_EQ(callWith(hit, 2.9), Value(2));
  EXPECT_EQ(callWith(hit), Value(2));  // a missing Int argument is 0
  EXPECT_EQ(callWith(function(&twice), "4"), Value(0));
  try {
    call(Value(), {});
    FAIL();
  } catch (const Thrown& e) {
    EXPECT_STREQ(e.what(), "Null Function Pointer");
  }
}

// A plain function of a Float answers callFloat without Values; everything else goes
// through call. Both must give what call gives, bit for bit (signed zeros, NaN included).
TEST(Functions, CallFloatAgreesWithACallThroughValues) {
  auto negate = [](double x) { return -x; };
  // The unary plus turns a lambda without captures into a plain function pointer, which is what
  // function takes here; closure gives a callable that is not a plain function.
  const Value functions[] = {
      function(+negate),
      closure([](Args a) { return Value(-a[0].toFloat()); }),
      function(+[](int32_t x) { return x / 2; }),            // an Int parameter
      function(+[](double x) { return x > 0 ? 3 : -3; }),     // an Int result
      function(+[](double x, double y) { return x - y; }),  // a missing argument is 0
  };
  // 0.0, -1.0 and 254.0 turn into Int inside a Value while 0.25, 255.5 and -7.75 stay Float, so
  // the direct path is compared with both.
  const double inputs[] = {0.0, -0.0, 0.25, -1.0, 254.0, 255.5, 1e300, -7.75, std::nan("")};
  for (const Value& f : functions) {
    for (double x : inputs) {
      const double byCall = callWith(f, x).toFloat();
      const double fast = callFloat(f, x);
      // The bits are compared because == would treat 0.0 and -0.0 as equal and NaN as different
      // from itself.
      EXPECT_TRUE(std::bit_cast<uint64_t>(byCall) == std::bit_cast<uint64_t>(fast)) << x << " gave " << fast;
    }
  }
  EXPECT_THROW(callFloat(Value(), 1), Thrown);
  EXPECT_THROW(callFloat(Value(2.5), 1), Thrown);
}

TEST(Functions, WeakBindingDoesNotKeepItsObject) {
  Value hit, quiet, again;
  {
    auto c = make<Counter>();
    hit = bindWeak(c.get(), &Counter::hit);
    quiet = bindWeakQuiet(c.get(), &Counter::hit);
    again = bindWeak(c.get(), &Counter::hit);
    EXPECT_EQ(callWith(hit, 1), Value(1));
    // The total of 2 shows that both weak bindings reach the same live object.
    EXPECT_EQ(callWith(quiet, 1), Value(2));
    EXPECT_EQ(hit, quiet);
  }
  // With the object gone, the ordinary weak binding throws when called, while the quiet one does
  // nothing and returns null.
  EXPECT_THROW(callWith(hit, 1), Thrown);
  EXPECT_TRUE(callWith(quiet, 1).isNull());
  // Gone, a binding is only itself: a listener list must not take a new object's
  // binding for it.
  EXPECT_EQ(hit, hit);
  EXPECT_FALSE(hit == again);
  EXPECT_FALSE(hit == quiet);
}

TEST(Handles, NullDereferenceThrowsAndWeakRefsExpire) {
  Ref<Counter> none;
  try {
    // The call goes through the handle, which checks for null and throws before the method could
    // run.
    none->hit(1);
    FAIL();
  } catch (const Thrown& e) {
    EXPECT_EQ(e.value(), Value("Null Object Reference"));
    EXPECT_FALSE(e.stack().empty());
  }
  WeakRef<Counter> weak;
  {
    auto c = make<Counter>();
    weak = WeakRef<Counter>(c);
    EXPECT_TRUE(weak.lock());
  }
  EXPECT_FALSE(weak.lock());
  EXPECT_TRUE(weak.expired());
}

TEST(Handles, AWeakPeekSeesWhatALockSeesWithoutCountingAReference) {
  WeakRef<Counter> weak;
  EXPECT_EQ(weak.peek(), nullptr);
  {
    auto c = make<Counter>();
    weak = WeakRef<Counter>(c);
    EXPECT_EQ(weak.peek(), c.get());
    // peek hands out a bare pointer, so the count stays at 1, and the pointer is good only while
    // something else holds the object.
    EXPECT_EQ(c->refCount(), 1);
  }
  EXPECT_EQ(weak.peek(), nullptr);
  // An object no reference holds (one on the stack) is not given out, as a lock does not.
  Counter unheld;
  WeakRef<Counter> toUnheld(&unheld);
  EXPECT_FALSE(toUnheld.lock());
  EXPECT_EQ(toUnheld.peek(), nullptr);
}

TEST(Handles, AnUnsharedCountIsTheCountEveryReferenceKeeps) {
  WeakRef<Counter> weak;
  {
    Ref<Counter> counted = make<Counter>();
    weak = WeakRef<Counter>(counted);
    // Takes a count of its own, so the object now has two, and either handle may be the last to
    // let go.
    Ref<Counter> unshared = Ref<Counter>::unshared(counted.get());
    EXPECT_EQ(unshared.get(), counted.get());
    EXPECT_EQ(counted->refCount(), 2);
    // Let go of the other way round, each kind of release sees the other's count.
    counted = nullptr;
    EXPECT_EQ(unshared->refCount(), 1);
    counted = unshared;
    // The count returns from 2 to 1 and the handle becomes null, so its destructor has nothing
    // left to release.
    unshared.releaseUnshared();
    EXPECT_EQ(unshared.get(), nullptr);
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(counted->refCount(), 1);
    unshared = Ref<Counter>::unshared(counted.get());
    counted = nullptr;
    unshared.releaseUnshared();  // the last: the object goes
    EXPECT_TRUE(weak.expired());
  }
  Ref<Counter> none = Ref<Counter>::unshared(nullptr);
  // Releasing a null handle must be harmless.
  none.releaseUnshared();
  EXPECT_EQ(none.get(), nullptr);
}

TEST(Errors, AnyValueCanBeThrownAndCaught) {
  try {
    throwValue(Value(record({{"code", 7}})));
    FAIL();
  } catch (const Thrown& e) {
    EXPECT_EQ(e.value().as<Record>()->get("code"), Value(7));
  }
  // A standard exception reaches script values as its message text.
  EXPECT_EQ(caughtValue(std::runtime_error("boom")), Value("boom"));
}
