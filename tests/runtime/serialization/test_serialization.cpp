/*
 * Pins down the text format of Serializer and Unserializer by comparing exact strings, and then
 * the errors for input that must be refused. The fixture types at the top give both sides
 * something to name: classes and an enum declared storable, and a class and an enum known to
 * reflection only. write and read wrap a single run each way. Strings and objects are numbered in
 * separate tables as they appear, so many expected texts depend on the order in which values are
 * filed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Date.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/List.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/serialization/Serializer.h"
#include "runtime/serialization/Storable.h"
#include "runtime/serialization/Unserializer.h"
#include "support/ThrownText.h"

using namespace rt;
using rt::serialization::Serializer;
using rt::serialization::Unserializer;
namespace Storable = rt::serialization::Storable;

namespace serial_fixture {

// Plain fields plus one computed property, to show that only stored fields are written.
class Score : public Object {
  RT_CLASS(Score, Object, "fixture.serial.Score")
 public:
  int32_t points = 0;
  String player;
  double ratio = 0;
  bool get_perfect() const { return ratio >= 1; }
};
RT_REGISTER(Score)
void Score::bind(ClassBuilder<Score>& c) {
  c.field("points", &Score::points);
  c.field("player", &Score::player);
  c.field("ratio", &Score::ratio);
  c.readOnly("perfect", &Score::get_perfect);  // no storage: not written
}

class BonusScore : public Score {
  RT_CLASS(BonusScore, Score, "fixture.serial.BonusScore")
 public:
  int32_t bonus = 0;
};
// Binds its own field only; points, player and ratio come from Score's binding, and the writer
// puts them after bonus.
RT_REGISTER(BonusScore)
void BonusScore::bind(ClassBuilder<BonusScore>& c) { c.field("bonus", &BonusScore::bonus); }

// Writes its own content: the two coordinates as one Int.
class Packed : public Object {
  RT_CLASS(Packed, Object, "fixture.serial.Packed")
 public:
  int32_t x = 0;
  int32_t y = 0;
  // Packs both into one number: x 4 and y 7 give 4007, which division and remainder by 1000 split
  // again. This works for y from 0 to 999 with an x that is not negative; x 4 with y 1000 would
  // come back as 5 and 0.
  void hxSerialize(Ref<Serializer> s) { s->serialize(Value(x * 1000 + y)); }
  void hxUnserialize(Ref<Unserializer> u) {
    int32_t v = u->unserialize().toInt();
    x = v / 1000;
    y = v % 1000;
  }
};
RT_REGISTER(Packed)
void Packed::bind(ClassBuilder<Packed>& c) {
  c.field("x", &Packed::x);
  c.field("y", &Packed::y);
  c.method("hxSerialize", &Packed::hxSerialize, {"s"});
  c.method("hxUnserialize", &Packed::hxUnserialize, {"u"});
}

// Registered for reflection but never declared storable.
class Secret : public Object {
  RT_CLASS(Secret, Object, "fixture.serial.Secret")
 public:
  int32_t code = 0;
};
RT_REGISTER(Secret)
void Secret::bind(ClassBuilder<Secret>& c) { c.field("code", &Secret::code); }

const EnumInfo& tone() {
  // The static reference makes the registration happen once, on the first call; the numbers are
  // the constructor indexes that the j form uses.
  static const EnumInfo& e = EnumRegistry::add("fixture.serial.Tone", {{"Plain", 0}, {"Pitched", 1}, {"Chord", 2}});
  return e;
}
// The enum counterpart of Secret: registered, but left out of the Storable calls below.
const EnumInfo& hiddenEnum() {
  static const EnumInfo& e = EnumRegistry::add("fixture.serial.Hidden", {{"Only", 0}});
  return e;
}

// Runs during static initialisation, before the tests. Tone is declared storable by name, and the
// calls to tone and hiddenEnum register the enums themselves so that reading by name can find
// them.
const bool registered = [] {
  Storable::addClass("fixture.serial.Score");
  Storable::addClass("fixture.serial.BonusScore");
  Storable::addClass("fixture.serial.Packed");
  Storable::addEnum("fixture.serial.Tone");
  tone();
  hiddenEnum();
  return true;
}();

}  // namespace serial_fixture

using namespace serial_fixture;

namespace {

Value arrayOf(std::initializer_list<Value> items) { return Value(make<DynArray>(items)); }
Value bytesOf(std::vector<uint8_t> data) { return Value(make<Bytes>(std::move(data))); }

std::string write(const Value& v) { return Serializer::run(v).text(); }
Value read(const std::string& text) { return Unserializer::run(String(text)); }

using vxtest::thrownText;

}  // namespace

TEST(SerializerTest, WritesEachKindByteExact) {
  auto rec = record({{"a", 1}, {"b", "x"}});
  auto smap = make<StringMap<Value>>();
  smap->set("k", 1);
  auto imap = make<IntMap<Value>>();
  imap->set(3, "x");
  imap->set(-7, true);
  auto list = make<List>();
  list->add(1);
  list->add(2);
  // Lengths count the encoded text: "a b" becomes a%20b and so gets y5. A string seen before
  // becomes R and its index, and field names share that table, which is why a field a holding "a"
  // ends in R0.
  struct Case { const char* what; Value value; const char* text; };
  // Nulls in a row are collapsed: one is n, three are u3. Whole Floats from -1 to 255 take the Int
  // form, so 1.0 gives i1, while -2.0 and 256.0 stay d-2 and d256.
  const Case cases[] = {
      {"null", Value(), "n"},
      {"true", Value(true), "t"},
      {"false", Value(false), "f"},
      {"zero", Value(0), "z"},
      {"negative int", Value(-5), "i-5"},
      {"int max", Value(2147483647), "i2147483647"},
      {"empty array", arrayOf({}), "ah"},
      {"empty object", Value(make<Record>()), "og"},
      {"object", Value(rec), "oy1:ai1y1:by1:xg"},
      {"repeated string", arrayOf({"a", "a"}), "ay1:aR0h"},
      {"field name reused as value", Value(record({{"a", "a"}})), "oy1:aR0g"},
      {"null run", arrayOf({1, Value(), Value(), Value(), 2}), "ai1u3i2h"},
      {"leading null", arrayOf({Value(), 1}), "ani1h"},
      {"trailing null", arrayOf({1, Value()}), "ai1nh"},
      {"trailing null run", arrayOf({1, Value(), Value()}), "ai1u2h"},
      {"half", Value(0.5), "d0.5"},
      {"third", Value(1.0 / 3.0), "d0.333333333333333"},
      {"large", Value(1e20), "d1e+20"},
      {"whole float one", Value::exactFloat(1.0), "i1"},
      {"whole float zero", Value::exactFloat(0.0), "z"},
      {"minus one", Value::exactFloat(-1.0), "i-1"},
      {"minus two", Value::exactFloat(-2.0), "d-2"},
      {"256", Value::exactFloat(256.0), "d256"},
      {"NaN", Value::exactFloat(std::nan("")), "k"},
      {"+inf", Value::exactFloat(HUGE_VAL), "p"},
      {"-inf", Value::exactFloat(-HUGE_VAL), "m"},
      {"space", Value("a b"), "y5:a%20b"},
      {"tilde", Value("~"), "y3:%7E"},
      {"e acute", Value("\xC3\xA9"), "y6:%C3%A9"},
      {"kept punctuation", Value("!'()*-._"), "y8:!'()*-._"},
      {"line break", Value("a\nb"), "y5:a%0Ab"},
      {"empty string", Value(""), "y0:"},
      {"three zero bytes", bytesOf({0, 0, 0}), "s4:AAAA"},
      {"byte 255", bytesOf({255}), "s2::w"},
      {"two bytes", bytesOf({1, 2}), "s3:AQI"},
      {"no bytes", bytesOf({}), "s0:"},
      {"string map", Value(smap), "by1:ki1h"},
      {"int map", Value(imap), "q:3y1:x:-7th"},
      {"list", Value(list), "li1i2h"},
      {"date", Value(Date::fromTime(1500000000000.0)), "v1500000000000"},
      {"enum plain", tone().create("Plain"), "wy19:fixture.serial.Toney5:Plain:0"},
      {"enum with args", tone().create("Chord", std::vector<Value>{1, "x"}),
       "wy19:fixture.serial.Toney5:Chord:2i1y1:x"},
      {"enum type", tone().asValue(), "By19:fixture.serial.Tone"},
      {"class value", serial_fixture::Score::staticClass().asValue(), "Ay20:fixture.serial.Score"},
  };
  // In the byte cases, 255 fills six bits for the character ":" and leaves two, padded to 110000,
  // for "w"; the text is then s, the length 2, a colon and those two characters.
  for (const auto& c : cases) EXPECT_EQ(write(c.value), c.text) << c.what;
}

TEST(SerializerTest, ClassInstancesWriteStoredFieldsOwnFirstThenBase) {
  auto s = make<BonusScore>();
  s->points = 12;
  s->player = "ann";
  s->ratio = 0.25;
  s->bonus = 3;
  // The class name is 25 characters long. bonus leads, then the fields of Score in binding order,
  // and perfect is absent because it is read-only.
  EXPECT_EQ(write(Value(s)),
            "cy25:fixture.serial.BonusScorey5:bonusi3y6:pointsi12y6:playery3:anny5:ratiod0.25g");

  // A class with its own content is marked C in place of c and has no field names: just 4 * 1000 +
  // 7 between the name and g.
  auto p = make<Packed>();
  p->x = 4;
  p->y = 7;
  EXPECT_EQ(write(Value(p)), "Cy21:fixture.serial.Packedi4007g");
}

TEST(SerializerTest, RefusesWhatCannotBeReadBack) {
  EXPECT_EQ(thrownText([] { write(closure([](Args) { return Value(); })); }), "Cannot serialize function");
  // A function inside a tree fails the whole write as well.
  EXPECT_EQ(thrownText([] { write(Value(record({{"cb", closure([](Args) { return Value(); })}}))); }),
            "Cannot serialize function");
  // Types that are not storable would make the file unreadable.
  EXPECT_EQ(thrownText([] { write(Value(make<Secret>())); }), "Cannot serialize fixture.serial.Secret");
  // For an enum value the message names the constructor, not the enum.
  EXPECT_EQ(thrownText([] { write(hiddenEnum().create("Only")); }), "Cannot serialize Only");
  // A date without a finite time has no text that reads back.
  for (double time : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    // rfind from position 0 can match only at the start, so this tests the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(thrownText([&] { write(Value(Date::fromTime(time))); }).rfind("Cannot serialize ", 0), 0u) << time;
  }
}

TEST(SerializerTest, ValueThatContainsItselfFailsInsteadOfOverflowing) {
  auto loop = make<Record>();
  loop->set("self", Value(loop));
  std::string message = thrownText([&] { write(Value(loop)); });
  EXPECT_NE(message.find("nested deeper than"), std::string::npos) << message;
  loop->remove("self");  // break the cycle so the record is freed
}

TEST(SerializerTest, ObjectCacheWritesRepeatsAsReferences) {
  auto shared = record({{"v", 1}});
  auto root = make<DynArray>(std::initializer_list<Value>{Value(shared), Value(shared)});
  auto s = make<Serializer>();
  // Set before serialize, which numbers objects as it meets them: the root array is 0 and the
  // record 1, so the second element is written as r1.
  s->useCache = true;
  s->serialize(Value(root));
  EXPECT_EQ(s->toString().text(), "aoy1:vi1gr1h");

  Value back = read(s->toString().text());
  auto arr = back.as<DynArray>();
  ASSERT_TRUE(arr);
  // Pointers are compared, as equal contents would not prove that one object is shared.
  EXPECT_EQ(arr->get(0).asObject().get(), arr->get(1).asObject().get());

  // Enum values are filed after their arguments, as the reader files them.
  auto inner = record();
  Value e = tone().create("Pitched", std::vector<Value>{Value(inner)});
  auto s2 = make<Serializer>();
  s2->useCache = true;
  // Selects the j form, which names the constructor by index: Pitched is 1.
  s2->useEnumIndex = true;
  s2->serialize(arrayOf({e, e, Value(inner)}));
  // The array is 0, the record inside the enum 1 and the enum value 2, so the repeats come out as
  // r2 and r1. Filing the enum first would swap the two numbers, and the reader would resolve them
  // to the wrong objects.
  EXPECT_EQ(s2->toString().text(), "ajy19:fixture.serial.Tone:1:1ogr2r1h");
  auto back2 = read(s2->toString().text()).as<DynArray>();
  ASSERT_TRUE(back2);
  EXPECT_EQ(back2->get(0).asObject().get(), back2->get(1).asObject().get());
  auto ev = back2->get(0).as<EnumValue>();
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->args()[0].asObject().get(), back2->get(2).asObject().get());
}

TEST(UnserializerTest, ReadsTheForms) {
  // A plus sign reads as a space, though the writer uses %20.
  EXPECT_EQ(read("y3:a+b"), Value("a b"));
  EXPECT_EQ(read("y6:%c3%a9"), Value("\xC3\xA9"));  // lower-case hex digits too

  auto arr = read("ai1u2h").as<DynArray>();
  ASSERT_TRUE(arr);
  ASSERT_EQ(arr->length(), 3);
  EXPECT_EQ(arr->get(0), Value(1));
  EXPECT_TRUE(arr->get(1).isNull());
  EXPECT_TRUE(arr->get(2).isNull());

  auto date = read("v2024-03-05 10:20:30").as<Date>();
  ASSERT_TRUE(date);
  EXPECT_EQ(date->getFullYear(), 2024);
  // Months count from 0, so March is 2.
  EXPECT_EQ(date->getMonth(), 2);
  EXPECT_EQ(date->getDate(), 5);
  EXPECT_EQ(date->getHours(), 10);
  EXPECT_EQ(date->getSeconds(), 30);
  auto ms = read("v1500000000000").as<Date>();
  ASSERT_TRUE(ms);
  EXPECT_EQ(ms->getTime(), 1500000000000.0);

  Value whole = read("d3");
  EXPECT_TRUE(whole.isInt());  // a whole Float from -1 to 255 is an Int
  EXPECT_TRUE(read("d256").isFloat());
  EXPECT_EQ(read("d1e+20").toFloat(), 1e20);
  EXPECT_TRUE(std::isnan(read("k").toFloat()));
  EXPECT_EQ(read("m").toFloat(), -HUGE_VAL);
  EXPECT_EQ(read("i-42"), Value(-42));

  auto b = read("s2::w").as<Bytes>();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->data(), std::vector<uint8_t>({255}));

  Value e = read("wy19:fixture.serial.Toney7:Pitched:1i3");
  auto ev = e.as<EnumValue>();
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->constructorName(), String("Pitched"));
  EXPECT_EQ(ev->args()[0], Value(3));
  // A constructor without arguments has one shared value, so both the name form and the index form
  // must yield the very object that create returns.
  EXPECT_EQ(read("wy19:fixture.serial.Toney5:Plain:0").asObject().get(), tone().create("Plain").asObject().get());
  EXPECT_EQ(read("jy19:fixture.serial.Tone:0:0").asObject().get(), tone().create("Plain").asObject().get());

  EXPECT_EQ(read("By19:fixture.serial.Tone").asObject().get(), tone().asValue().asObject().get());
  EXPECT_EQ(read("Ay20:fixture.serial.Score").asObject().get(),
            serial_fixture::Score::staticClass().asValue().asObject().get());
}

TEST(UnserializerTest, ReadsOneValueAndStopsAfterIt) {
  // One reader holds the position between calls: i5 takes characters 0 and 1, leaving pos at 2,
  // and y1:a takes the remaining four up to length 6.
  auto u = make<Unserializer>(String("i5y1:a"));
  EXPECT_EQ(u->unserialize(), Value(5));
  EXPECT_EQ(u->pos, 2u);
  EXPECT_EQ(u->unserialize(), Value("a"));
  EXPECT_EQ(u->pos, u->length);
}

TEST(UnserializerTest, RoundTripsATreeOfEveryKind) {
  auto smap = make<StringMap<Value>>();
  smap->set("keyboard", arrayOf({37, 65}));
  auto imap = make<IntMap<Value>>();
  imap->set(-2, 0.75);
  auto key = record();
  auto omap = make<ObjectMap<Value>>();
  omap->set(key, "k");
  auto list = make<List>();
  list->add("one");
  list->add(Value());
  auto score = make<BonusScore>();
  score->points = 300;
  score->player = "b o";
  score->ratio = 1.5;
  score->bonus = -1;
  auto packed = make<Packed>();
  packed->x = 9;
  packed->y = 12;
  auto root = record({{"binds", Value(smap)},
                      {"byId", Value(imap)},
                      {"byObj", Value(omap)},
                      {"list", Value(list)},
                      {"score", Value(score)},
                      {"packed", Value(packed)},
                      {"tone", tone().create("Chord", std::vector<Value>{"x", arrayOf({Value(), 2.5})})},
                      {"raw", bytesOf({1, 2, 3, 4, 5})},
                      {"when", Value(Date::fromTime(1234567890123.0))},
                      {"text", "line\nbreak % + \xE2\x82\xAC"},
                      {"nested", arrayOf({arrayOf({}), Value(record({{"deep", arrayOf({Value(), Value(), 1})}}))})}});
  const std::string text = write(Value(root));
  // Line breaks, the percent sign and the three bytes of the euro sign have to be escaped, so only
  // printable ASCII may remain.
  for (char c : text) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "non-printable in " << text;

  Value back = read(text);
  // Writing the result again compares the whole tree at once, including types and the order of
  // fields; the checks below then look at the restored objects directly.
  EXPECT_EQ(write(back), text);

  auto r = back.as<Record>();
  ASSERT_TRUE(r);
  auto s = r->get("score").as<BonusScore>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->points, 300);
  EXPECT_EQ(s->player, String("b o"));
  EXPECT_EQ(s->ratio, 1.5);
  EXPECT_EQ(s->bonus, -1);
  auto p = r->get("packed").as<Packed>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 9);
  EXPECT_EQ(p->y, 12);
  EXPECT_TRUE(r->get("binds").as<StringMap<Value>>());
  EXPECT_TRUE(r->get("byId").as<IntMap<Value>>());
  EXPECT_TRUE(r->get("list").as<List>());
  EXPECT_EQ(r->get("text"), Value("line\nbreak % + \xE2\x82\xAC"));
}

TEST(UnserializerTest, MalformedTextFailsWithAnError) {
  struct Case { const char* text; const char* message; };
  // Positions count from 0: in ai1Q the array mark is 0 and i1 fills 1 and 2, so Q is at 3; in
  // s4:AA!A the bad character is at 5.
  const Case cases[] = {
      {"Q", "Invalid char Q at position 0"},
      {"ai1Q", "Invalid char Q at position 3"},
      {"", "Unexpected end of text at position 0"},
      {"y5:ab", "Invalid string length"},
      {"y2ab", "Invalid string length"},
      {"R0", "Invalid string reference"},
      {"ay1:aR1h", "Invalid string reference"},
      {"r0", "Invalid reference"},
      {"oy1:ai1", "Invalid object"},
      {"oi1i2g", "Invalid object key"},
      {"ai1", "Unexpected end of text at position 3"},
      {"wy19:fixture.serial.Toney5:Plain0", "Invalid enum format"},
      {"wy19:fixture.serial.Toney4:Nope:0", "Unknown enum constructor fixture.serial.Tone.Nope"},
      {"wy19:fixture.serial.Toney7:Pitched:0", "Invalid enum arguments for fixture.serial.Tone"},
      {"jy19:fixture.serial.Tone:9:0", "Unknown enum index fixture.serial.Tone@9"},
      {"wy12:no.such.Enumy1:A:0", "Enum not found no.such.Enum"},
      {"cy11:no.such.Clsg", "Class not found no.such.Cls"},
      {"Cy21:fixture.serial.Packedi4007", "Invalid custom data"},
      {"q:1i1x", "Invalid IntMap format"},
      {"s5:AAAA", "Invalid bytes length"},
      {"s4AAAA", "Invalid bytes length"},
      {"s4:AA!A", "Invalid bytes data at position 5"},
      {"au99999999999h", "Invalid array length"},
      {"av", "Invalid date at position 1"},
      {"vki1", "Invalid date at position 0"},
      {"v1e999", "Invalid date at position 0"},
      {"cy20:fixture.serial.Scorey7:nothingi1g", "Invalid field:nothing"},
  };
  // Counts and indexes are held against what is there: y5:ab promises five characters and has two,
  // R1 asks for a second string when one has been filed, and Tone has no index 9. Whole messages
  // are compared.
  for (const auto& c : cases) EXPECT_EQ(thrownText([&] { read(c.text); }), c.message) << c.text;
}

TEST(UnserializerTest, OnlyStorableTypesAreResolved) {
  // Known to reflection, but not storable: treated as unknown.
  EXPECT_EQ(thrownText([] { read("cy21:fixture.serial.Secrety4:codei1g"); }), "Class not found fixture.serial.Secret");
  EXPECT_EQ(thrownText([] { read("Ay21:fixture.serial.Secret"); }), "Class not found fixture.serial.Secret");
  EXPECT_EQ(thrownText([] { read("wy21:fixture.serial.Hiddeny4:Only:0"); }), "Enum not found fixture.serial.Hidden");

  auto u = make<Unserializer>(String("cy20:fixture.serial.Scorey6:pointsi1g"));
  // Score is storable, so the failure comes from having no resolver.
  u->setResolver(nullptr);
  EXPECT_EQ(thrownText([&] { u->unserialize(); }), "Class not found fixture.serial.Score");
}

TEST(UnserializerTest, DeepNestingFailsInsteadOfOverflowing) {
  // Opens 200000 arrays, each inside the last, and closes none; the depth limit has to stop the
  // read before the recursion exhausts the stack.
  std::string text(200000, 'a');
  std::string message = thrownText([&] { read(text); });
  EXPECT_EQ(message.rfind("Nesting too deep", 0), 0u) << message;
}

TEST(UnserializerTest, AReferenceToAValueStillBeingReadIsRefused) {
  // Each would make a value that holds itself: a cycle nothing frees, also when the read
  // fails further on (the sanitizer run checks for leaks).
  for (const char* text : {"arz", "ar0h", "oy4:selfr0g", "aar0hh", "aar1hh", "ar0Q", "lr0h", "by1:kr0h", "q:1r0h",
                           "cy20:fixture.serial.Scorey6:playerr0g", "Cy21:fixture.serial.Packedr0g"}) {
    // An object gets its number when it is opened, so r0 or r1 here names one not yet closed. In
    // aar1hh the inner array is 1 and would hold itself; in ar0Q the reference is refused before Q
    // is reached. An r without digits, as in arz, counts as r0.
    EXPECT_EQ(thrownText([&] { read(text); }), "Invalid reference: a value cannot contain itself") << text;
  }
  // A value read before may be shared by later ones.
  auto shared = read("aoy1:xzgr1r1h").as<DynArray>();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->get(0).asObject().get(), shared->get(2).asObject().get());
  // The outer array is 0, the pair 1 and the empty array 2; r2 is allowed although 0 and 1 are
  // still open, because 2 is complete.
  auto nested = read("aaahr2hh").as<DynArray>();
  ASSERT_TRUE(nested);
  auto pair = nested->get(0).as<DynArray>();
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->get(0).asObject().get(), pair->get(1).asObject().get());
}

TEST(UnserializerTest, AReadMakesNoMoreValuesThanItsTextJustifies) {
  // A million nulls from ten characters still read; more from a short text do not.
  auto million = read("au1000000h").as<DynArray>();
  ASSERT_TRUE(million);
  EXPECT_EQ(million->length(), 1000000);
  const std::string many = "Too many values for a text of ";
  for (const char* text : {"au16777216h", "aau9000000hau9000000hh"}) {
    EXPECT_EQ(thrownText([&] { read(text); }).rfind(many, 0), 0u) << text;
  }
  // References count what they refer to: each level doubles what a write would make.
  std::string doubling = "aah";
  // Array 1 is empty, and level n adds array n + 1 holding two references to array n. Level 1 thus
  // stands for two empty arrays, level 2 for four and level 40 for 2 to the power of 40, from a
  // text of about 300 characters.
  for (int level = 1; level <= 40; ++level) doubling += "ar" + std::to_string(level) + "r" + std::to_string(level) + "h";
  doubling += "h";
  EXPECT_EQ(thrownText([&] { read(doubling); }).rfind(many, 0), 0u);
  // Within the budget, the same shape reads and writes back in full.
  std::string small = "aah";
  // Four levels end at sixteen copies of the empty array. write leaves the cache off, so the
  // references are spelled out in full.
  for (int level = 1; level <= 4; ++level) small += "ar" + std::to_string(level) + "r" + std::to_string(level) + "h";
  small += "h";
  EXPECT_EQ(write(read(small)),
            "aahaahahhaaahahhaahahhhaaaahahhaahahhhaaahahhaahahhhhaaaaahahhaahahhhaaahahhaahahhhhaaaahahhaahahhhaaahahhaahah"
            "hhhhh");
}

TEST(UnserializerTest, XRaisesTheValueItHolds) {
  try {
    read("xy4:boom");
    FAIL() << "nothing thrown";
  } catch (const Thrown& t) {
    // The value after x is read first and then thrown as it is, so the handler finds the string
    // "boom" itself, not a message built around it.
    EXPECT_EQ(t.value(), Value("boom"));
  }
}
