/*
 * Checks JSON reading and writing against the runtime's Value types, first each way alone and then
 * as a round trip. The reading tests parse literal texts and look at the kind, order and identity
 * of what comes back, or catch the thrown error's text and search it for a position. The writing
 * tests compare the complete output, compact when no indent is passed and spread over lines when
 * one is. The instance writer hook and the interned strings outlast a single call, so the tests
 * that touch them depend on what was set before.
 */
#include <gtest/gtest.h>

#include "support/ThrownText.h"

#include <cmath>
#include <limits>

#include "runtime/Array.h"
#include "runtime/Date.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

using namespace rt;

namespace {

using vxtest::thrownText;

// EXPECT_TRUE reports a value of another kind without ending the test; gtest's ASSERT macros can't
// stand in a function that returns a value.
Ref<Record> asRecord(const Value& v) {
  auto r = v.as<Record>();
  EXPECT_TRUE(r) << "expected a record";
  return r;
}

// Neither a record, an array nor a map, so its fields reach the writer through the bindings below.
// The starting values are part of the expected texts in InstancesThroughReflectionOrTheHook, so a
// change here has to be made there too.
class JsonPoint final : public Object {
  RT_CLASS(JsonPoint, Object, "tests.JsonPoint")
 public:
  double x = 1.5;
  int32_t y = 2;
  String label = "p";
};
RT_REGISTER(JsonPoint)
void JsonPoint::bind(ClassBuilder<JsonPoint>& c) {
  c.field("x", &JsonPoint::x);
  c.field("y", &JsonPoint::y);
  c.field("label", &JsonPoint::label);
}

}  // namespace

// A number written without fraction or exponent is an Int while it fits 32 signed bits, and a
// Float from one step past either end: 2147483647 is an Int, 2147483648 a Float.
TEST(JsonRead, NumbersFollowTheValueModel) {
  struct Case { const char* text; ValueKind kind; double value; };
  const Case cases[] = {
      {"0", ValueKind::Int, 0},
      {"-0", ValueKind::Int, 0},
      {"-17", ValueKind::Int, -17},
      {"2147483647", ValueKind::Int, 2147483647.0},
      {"-2147483648", ValueKind::Int, -2147483648.0},
      {"2147483648", ValueKind::Float, 2147483648.0},
      {"-2147483649", ValueKind::Float, -2147483649.0},
      {"9999999999", ValueKind::Float, 9999999999.0},
      {"-12345678901", ValueKind::Float, -12345678901.0},
      {"12345678901234567890", ValueKind::Float, 12345678901234567890.0},
      {"1.5", ValueKind::Float, 1.5},
      {"-0.25", ValueKind::Float, -0.25},
      {"1e3", ValueKind::Float, 1000},
      {"2.5E-3", ValueKind::Float, 0.0025},
      {"1.0", ValueKind::Int, 1},  // a whole Float this small is held as an Int
      {"300.0", ValueKind::Float, 300},
  };
  for (const auto& c : cases) {
    Value v = Json::parse(c.text);
    // The kind needs its own check, since toFloat gives the same number for an Int and a Float.
    EXPECT_EQ(v.kind(), c.kind) << c.text;
    EXPECT_EQ(v.toFloat(), c.value) << c.text;
  }
}

// A number out of range is no syntax error: too large gives the infinity of its sign, too small
// gives zero.
TEST(JsonRead, NumbersBeyondTheDoubleRange) {
  EXPECT_EQ(Json::parse("1e400").toFloat(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Json::parse("-1e400").toFloat(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(Json::parse("1e-400").toFloat(), 0.0);
  // Beyond even the smallest subnormal, written without an exponent.
  EXPECT_EQ(Json::parse("0." + std::string(400, '0') + "1").toFloat(), 0.0);
  // 400 nines come to almost 1e400, past the largest double of about 1.8e308, so digits alone
  // overflow here, without an exponent.
  EXPECT_EQ(Json::parse("-" + std::string(400, '9') + ".5").toFloat(), -std::numeric_limits<double>::infinity());
}

TEST(JsonRead, LiteralsAndStrings) {
  EXPECT_TRUE(Json::parse("true").asBool());
  EXPECT_TRUE(Json::parse(" false ").isBool());
  EXPECT_TRUE(Json::parse("\n\tnull\r\n").isNull());
  struct Case { const char* text; const char* expected; };
  const Case cases[] = {
      {R"("plain")", "plain"},
      {R"("")", ""},
      {R"("q\"b\\s\/")", "q\"b\\s/"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},        // surrogate pair
      {R"("\ud800x")", "\xEF\xBF\xBDx"},                // lone high half
      {R"("\ude00")", "\xEF\xBF\xBD"},                  // lone low half
      {"\"caf\xC3\xA9 \xE6\x97\xA5\"", "caf\xC3\xA9 \xE6\x97\xA5"},  // UTF-8 passes through
  };
  for (const auto& c : cases) {
    Value v = Json::parse(c.text);
    ASSERT_TRUE(v.isString()) << c.text;
    // Comparing bytes shows the UTF-8 that each escape became. The pair d83d, de00 joins to
    // U+1F600 and takes four bytes, while a half without its partner becomes U+FFFD and the x
    // after it is kept.
    EXPECT_EQ(v.asString().bytes(), c.expected) << c.text;
  }
}

TEST(JsonRead, ObjectsBecomeRecordsInFileOrder) {
  Value v = Json::parse(R"({"song": {"zeta": 1, "alpha": [1, "two", null, {"x": false}], "none": null,
                            "mid": {}}, "empty": []})");
  auto root = asRecord(v);
  EXPECT_EQ(root->fieldNames(), (std::vector<String>{"song", "empty"}));
  auto song = asRecord(root->get("song"));
  // The comparison is by position: zeta before alpha shows that the keys are not sorted.
  EXPECT_EQ(song->fieldNames(), (std::vector<String>{"zeta", "alpha", "none", "mid"}));
  EXPECT_TRUE(song->has("none"));  // present with null is not missing
  EXPECT_TRUE(song->get("none").isNull());
  EXPECT_FALSE(song->has("missing"));
  auto alpha = song->get("alpha").as<DynArray>();
  // Has to be an ASSERT, because the lines after it dereference alpha.
  ASSERT_TRUE(alpha);
  ASSERT_EQ(alpha->length(), 4);
  EXPECT_EQ(alpha->get(0), Value(1));
  EXPECT_EQ(alpha->get(1), Value("two"));
  EXPECT_TRUE(alpha->get(2).isNull());
  EXPECT_FALSE(asRecord(alpha->get(3))->get("x").toBool());
  EXPECT_EQ(asRecord(song->get("mid"))->size(), 0);
  EXPECT_EQ(root->get("empty").as<DynArray>()->length(), 0);
}

// The second b overwrites 1 with 3 in the place the first one made, so the names read b, a and not
// a, b.
TEST(JsonRead, ARepeatedKeyKeepsItsFirstPlaceAndLastValue) {
  auto r = asRecord(Json::parse(R"({"b": 1, "a": 2, "b": 3})"));
  EXPECT_EQ(r->fieldNames(), (std::vector<String>{"b", "a"}));
  EXPECT_EQ(r->get("b"), Value(3));
}

TEST(JsonRead, RepeatedShortTextsShareOneStringAndInternedNamesStayInterned) {
  // Interned before the parse, so that the reader can find it when it meets the key.
  const String name = String::intern("jsonInternedKey");
  auto list = Json::parse(R"([{"jsonInternedKey": "same", "jsonPlainKey": "same"},
                              {"jsonInternedKey": 2, "jsonPlainKey": 3}])").as<DynArray>();
  ASSERT_TRUE(list);
  auto first = asRecord(list->get(0)), second = asRecord(list->get(1));
  // isSameString asks for the same string object, where == would also accept an equal copy. The
  // checks cover a key matched to its interned name, a plain key shared by two records, and a text
  // shared by two values.
  EXPECT_TRUE(first->fields()[0].first.isSameString(name));
  EXPECT_FALSE(first->fields()[1].first.isInterned());
  EXPECT_TRUE(first->fields()[1].first.isSameString(second->fields()[1].first));
  EXPECT_TRUE(first->fields()[0].second.asString().isSameString(first->fields()[1].second.asString()));
  EXPECT_TRUE(String::interned("jsonPlainKey").isNull());  // reading interns nothing
  EXPECT_EQ(second->get("jsonPlainKey"), Value(3));
}

TEST(JsonRead, ManyDistinctShortTextsAllReadBack) {
  // More texts than are shared: past that every text is still read, only not shared.
  std::string doc = "{";
  // Keys are all distinct, while values start again after 5000: k5000 holds v0 once more, and
  // k5999 holds v999.
  for (int i = 0; i < 6000; ++i) doc += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"v" + std::to_string(i % 5000) + "\"";
  auto r = asRecord(Json::parse(doc + "}"));
  // With no key repeated, a smaller size would mean that two different texts were taken for one.
  ASSERT_EQ(r->size(), 6000);
  for (int i = 0; i < 6000; i += 7)
    EXPECT_EQ(r->get(String("k" + std::to_string(i))), Value("v" + std::to_string(i % 5000))) << i;
  EXPECT_EQ(r->get("k5999"), Value("v999"));
}

TEST(JsonRead, StrictSyntaxErrors) {
  const char* bad[] = {
      "", "   ", "{", "[", "[1,]", R"({"a":1,})", "[1 2]", R"({"a" 1})", R"({"a":})", "{a:1}", "'x'",
      "01", "-", "1.", ".5", "+1", "1e", "0x10", "tru", "nul", "NaN", "Infinity", R"("abc)", "\"a\tb\"",
      "\"line\nbreak\"", R"("\x41")", R"("\u12G4")", "[1] x", "1 2", "// c\n1", "/* c */ 1", "\xEF\xBB\xBF{}",
      "{\"a\":1}}",
  };
  for (const char* text : bad) {
    std::string msg = thrownText([&] { Json::parse(text); });
    // rfind from position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(msg.rfind("Invalid JSON", 0), 0u) << "text: " << text << " gave: " << msg;
  }
}

TEST(JsonRead, ErrorsNameTheLineAndColumn) {
  std::string msg = thrownText([] { Json::parse("{\n  \"a\": x}"); });
  // Lines and columns count from 1: on the second line two spaces, the quoted a, the colon and a
  // space fill columns 1 to 7, which puts x at 8.
  EXPECT_NE(msg.find("line 2, column 8"), std::string::npos) << msg;
  EXPECT_NE(msg.find("'x'"), std::string::npos) << msg;
  // Columns count characters, not bytes.
  msg = thrownText([] { Json::parse("[\"\xC3\xA9\xC3\xA9\", ?]"); });
  // Each accented letter is two bytes but one column; counted in bytes, the question mark would be
  // at 10.
  EXPECT_NE(msg.find("line 1, column 8"), std::string::npos) << msg;
  msg = thrownText([] { Json::parse(String()); });
  EXPECT_EQ(msg.rfind("Invalid JSON", 0), 0u) << msg;
}

// Structures already closed must not be named: in the last case the array and the empty object
// have ended, which leaves the outer object at column 1. In the second, the text has 12
// characters, so its end is reported at column 13.
TEST(JsonRead, ATextCutShortNamesTheInnermostStructureItLeftOpen) {
  struct Case { const char* text; const char* want; };
  for (const Case& c : {
           Case{"{\n  \"song\": {\n    \"notes\": {\"a\": 1", "the text ends inside an object opened at line 3, column 14"},
           Case{"{\"a\": [1, 2,", "line 1, column 13: the text ends inside an array opened at line 1, column 7"},
           Case{"{\"a\": [1, {}], \"b\"", "inside an object opened at line 1, column 1"},
       }) {
    const std::string msg = thrownText([&] { Json::parse(c.text); });
    EXPECT_EQ(msg.rfind("Invalid JSON at ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.want), std::string::npos) << c.text << " gave: " << msg;
  }
  // Other faults keep their own wording, and a string left open names where it began.
  EXPECT_NE(thrownText([] { Json::parse("{\"a\": x}"); }).find("unexpected 'x'"), std::string::npos);
  EXPECT_NE(thrownText([] { Json::parse("[\"abc"); }).find("line 1, column 2: unterminated string"), std::string::npos);
}

// The text is also cut short, so the depth limit has to stop the reader before it gets to the end
// and reports that instead. The limit itself is left open: 200 levels must pass and 100000 must
// fail.
TEST(JsonRead, DeepNestingFailsCleanly) {
  std::string deep(100000, '[');
  std::string msg = thrownText([&] { Json::parse(deep); });
  EXPECT_NE(msg.find("too deep"), std::string::npos) << msg;
  std::string fine = std::string(200, '[') + std::string(200, ']');
  EXPECT_TRUE(Json::parse(fine).isObject());
}

TEST(JsonWrite, CompactForms) {
  struct Case { Value value; const char* expected; };
  const Case cases[] = {
      {Value(), "null"},
      {Value(true), "true"},
      {Value(-42), "-42"},
      {Value(0.1 + 0.2), "0.3"},
      {Value(1e21), "1e+21"},
      {Value(1e-7), "1e-07"},
      {Value(300.0), "300"},
      {Value(std::nan("")), "null"},
      {Value(std::numeric_limits<double>::infinity()), "null"},
      {Value(-std::numeric_limits<double>::infinity()), "null"},
      {Value(String()), "null"},
      {Value("a\"b\\c/d"), R"("a\"b\\c/d")"},
      {Value("\n\r\t\b\f\x01\x1f"), R"("\n\r\t\b\f\u0001\u001f")"},
      {Value("caf\xC3\xA9 \xF0\x9F\x98\x80"), "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
      {Value(record({{"b", 1}, {"a", Value()}, {"c", Value(newArray<Value>({Value(1), Value("x")}))}})),
       R"({"b":1,"a":null,"c":[1,"x"]})"},
      {Value(record()), "{}"},
      {Value(make<DynArray>()), "[]"},
      {Value(newArray<int32_t>({3, 1, 2})), "[3,1,2]"},
      {Value(newArray<String>({"x", String()})), R"(["x",null])"},
  };
  for (const auto& c : cases) EXPECT_EQ(Json::stringify(c.value).text(), c.expected);
}

TEST(JsonWrite, TabIndentedEditorLayout) {
  auto anim = record({{"anim", "idle"}, {"offsets", Value(newArray<int32_t>({-5, 10}))}, {"indices", Value(make<DynArray>())}});
  auto root = record({{"animations", Value(newArray<Value>({Value(anim)}))},
                      {"scale", 1.5},
                      {"flip_x", false},
                      {"meta", Value(record())},
                      {"name", "bf"}});
  const char* expected =
      "{\n"
      "\t\"animations\": [\n"
      "\t\t{\n"
      "\t\t\t\"anim\": \"idle\",\n"
      "\t\t\t\"offsets\": [\n"
      "\t\t\t\t-5,\n"
      "\t\t\t\t10\n"
      "\t\t\t],\n"
      "\t\t\t\"indices\": []\n"
      "\t\t}\n"
      "\t],\n"
      "\t\"scale\": 1.5,\n"
      "\t\"flip_x\": false,\n"
      "\t\"meta\": {},\n"
      "\t\"name\": \"bf\"\n"
      "}";
  // Empty arrays and objects stay on one line even when indented, and no line break follows the
  // last brace.
  EXPECT_EQ(Json::stringify(Value(root), "\t").text(), expected);
  EXPECT_EQ(Json::stringify(Value(42), "\t").text(), "42");
}

TEST(JsonWrite, MapsKeepInsertionOrder) {
  auto names = make<StringMap<Value>>();
  names->set("zed", 1);
  names->set("amy", Value(record({{"k", "v"}})));
  names->set("zed", 3);  // an update keeps the place
  EXPECT_EQ(Json::stringify(Value(names)).text(), R"({"zed":3,"amy":{"k":"v"}})");
  // JSON keys are strings, so integer keys are written in quotes, and 10 stays ahead of -2 because
  // it was set first.
  auto ids = make<IntMap<String>>();
  ids->set(10, "ten");
  ids->set(-2, "minus two");
  EXPECT_EQ(Json::stringify(Value(ids)).text(), R"({"10":"ten","-2":"minus two"})");
}

TEST(JsonWrite, OtherObjects) {
  // The month counts from 0, so 7 is August and is written as 08.
  auto date = Date::local(2024, 7, 3, 14, 5, 9);
  EXPECT_EQ(Json::stringify(Value(date)).text(), "\"2024-08-03 14:05:09\"");
  EXPECT_EQ(Json::stringify(closure([](Args) { return Value(); })).text(), "null");
}

// The record holds the array and the array holds the record, so a writer that merely followed
// references would not end.
TEST(JsonWrite, ASelfContainingStructureThrows) {
  auto r = record();
  auto a = make<DynArray>();
  r->set("list", Value(a));
  a->push(Value(r));
  std::string msg = thrownText([&] { Json::stringify(Value(r)); });
  EXPECT_NE(msg.find("contains itself"), std::string::npos) << msg;
  a->clear();  // break the cycle so both are freed
  // The same object twice, side by side, is no cycle.
  auto shared = record({{"v", 1}});
  // The check must therefore look at the objects still being written, not at all those met so far.
  EXPECT_EQ(Json::stringify(Value(newArray<Value>({Value(shared), Value(shared)}))).text(), R"([{"v":1},{"v":1}])");
}

TEST(JsonWrite, InstancesThroughReflectionOrTheHook) {
  auto p = make<JsonPoint>();
  EXPECT_EQ(Json::stringify(Value(p)).text(), R"({"x":1.5,"y":2,"label":"p"})");
  // The pairs returned replace the instance's own fields altogether, so x, y and label are gone
  // from the next text; nullopt is the answer for values the hook doesn't handle.
  Json::setInstanceWriter([](const Value& v) -> std::optional<std::vector<std::pair<String, Value>>> {
    if (!v.is<JsonPoint>()) return std::nullopt;
    return std::vector<std::pair<String, Value>>{{"kind", Value("point")}};
  });
  EXPECT_EQ(Json::stringify(Value(p)).text(), R"({"kind":"point"})");
  // The hook is set for the whole program, so left in place it would change how a JsonPoint is
  // written from here on.
  Json::setInstanceWriter(nullptr);
  EXPECT_EQ(Json::stringify(Value(p)).text(), R"({"x":1.5,"y":2,"label":"p"})");
}

// The texts must already be in the writer's compact form, without spaces and with its number and
// escape forms, since they are compared character by character.
TEST(JsonRoundTrip, WriteThenReadGivesTheSameTree) {
  const char* texts[] = {
      R"({"song":{"notes":[{"sectionNotes":[[0,1,0],[150.5,2,200]],"mustHitSection":true}],"bpm":150,"speed":2.7,"player1":"bf","events":[]}})",
      R"([null,true,false,-1,255,256,0.5,"\u0001\"",{},[]])",
  };
  for (const char* text : texts) {
    Value v = Json::parse(text);
    EXPECT_EQ(Json::stringify(v).text(), text);
    // Reading the indented form and writing it compactly shows that the indent adds nothing but
    // whitespace.
    EXPECT_EQ(Json::stringify(Json::parse(Json::stringify(v, "\t"))).text(), text);
  }
}
