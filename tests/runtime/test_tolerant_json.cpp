/*
 * Reads relaxed JSON and compares it with strict text by writing the parsed value back out through
 * Json::stringify. Value kinds and key order are then checked on the parsed record itself, and
 * broken texts must throw a string that begins with "Invalid JSON".
 */
#include <gtest/gtest.h>

#include "runtime/Array.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Record.h"
#include "runtime/TolerantJson.h"

using namespace rt;

TEST(TolerantJson, AcceptsTheRelaxations) {
  // Each relaxed text reads as the strict one beside it.
  struct Case { const char* relaxed; const char* strict; };
  const Case cases[] = {
      {"// a week file\n{\"a\": 1}", R"({"a":1})"},
      {"{\"a\": 1 // trailing note\n}", R"({"a":1})"},
      {"/* block\n over lines */ [1, /* inside */ 2]", "[1,2]"},
      {"[1, 2,]", "[1,2]"},
      {"{\"a\": [1,], \"b\": {\"c\": 2,},}", R"({"a":[1],"b":{"c":2}})"},
      {"{name: \"tutorial\", hide_story_mode: false, $x_1: 0, week-2.b: 1}",
       R"({"name":"tutorial","hide_story_mode":false,"$x_1":0,"week-2.b":1})"},
      {"{'single': 'it\\'s', \"mixed\": 'say \"hi\"'}", R"({"single":"it's","mixed":"say \"hi\""})"},
      {"\"tab\there\nand a line\"", R"("tab\there\nand a line")"},
      {"\xEF\xBB\xBF{\"bom\": true}", R"({"bom":true})"},
      {"{\"url\": \"http://x.org/*not a comment*/\"}", R"({"url":"http://x.org/*not a comment*/"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Json::stringify(TolerantJson::parse(c.relaxed)).text(), c.strict) << c.relaxed;
  }
}

TEST(TolerantJson, KeepsTheValueModelAndKeyOrder) {
  // 2.5 has a fraction and 3000000000 is above the 32-bit limit of 2147483647, so both must arrive
  // as Float, while 1 stays Int.
  Value v = TolerantJson::parse("{z: 1, a: 2.5, m: 3000000000, n: null,}");
  auto r = v.as<Record>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->fieldNames(), (std::vector<String>{"z", "a", "m", "n"}));
  EXPECT_TRUE(r->get("z").isInt());
  EXPECT_TRUE(r->get("a").isFloat());
  EXPECT_TRUE(r->get("m").isFloat());
  // A field holding null must still be present; get alone could not tell it from a missing one.
  EXPECT_TRUE(r->has("n"));
}

TEST(TolerantJson, StillRejectsBrokenText) {
  const char* bad[] = {
      "", "{", "[1,,2]", "{,}", "[,]", "{\"a\" 1}", "{a b: 1}", "/* open comment", "'unterminated",
      "{\"a\":1} trailing", "[1 2]", "{: 1}", "undefined",
  };
  for (const char* text : bad) {
    try {
      TolerantJson::parse(text);
      // ADD_FAILURE records the failure without leaving the test, so the remaining texts are still
      // tried.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const Thrown& t) {
      ASSERT_TRUE(t.value().isString());
      EXPECT_EQ(t.value().asString().text().rfind("Invalid JSON", 0), 0u) << t.what();
    }
  }
}
