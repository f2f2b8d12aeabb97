/*
 * Checks how text files under mods/custom_notetypes turn into property changes. Raw text becomes
 * typed values, lines become property paths paired with those values, and the pairs are applied to
 * a plain record and then to a real Note. Parsed files stay in one static cache keyed by name, so
 * a test that rewrites a file it has loaded must clear the cache before the new text is seen.
 * Results are mostly compared as JSON text, which shows structure and values together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/GameplayTest.h"
#include "game/support/StaticCall.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/objects/Note.h"

using backend::NoteTypesConfig;

namespace {

class NoteTypesTest : public gametest::GameplayTest {
 protected:
  static std::string json(const rt::Value& v) { return rt::Json::stringify(v).text(); }
  // A plain object to apply lines to: a list, a list of lists and the extra-data map.
  static rt::Ref<rt::Record> target() {
    auto record = rt::Json::parse(R"({"alpha": 1, "list": [0, 0, 0], "nested": [[0], [0, 0]]})").as<rt::Record>();
    // Parsed JSON objects come back as records, so the string map has to be added by hand.
    record->set("extraData", rt::make<rt::StringMap<rt::Value>>());
    return record;
  }
};

}  // namespace

TEST_F(NoteTypesTest, ValuesAreQuotedTextKeywordsIntegersOrFloats) {
  struct Case { const char* text; const char* json; };
  // Quoting is decided by the first character, and one character is then cut from each end: 'open
  // loses its n, while a lone quote stays as it is. Hex wraps to signed 32 bits: 0xFFFF0000 is
  // 4294901760, less 4294967296 gives -65536. Numbers are read as far as they go, so 1.5.2 gives
  // 1.5.
  const Case cases[] = {
      {"'hit'", "\"hit\""}, {"\"hit\"", "\"hit\""}, {"'", "\"'\""}, {"''", "\"\""}, {"'open", "\"ope\""},
      {"true", "true"},     {"false", "false"},     {"null", "null"}, {"True", "null"},
      {"3", "3"},           {"-12px", "-12"},       {"0xFF0000", "16711680"}, {"0xFFFF0000", "-65536"},
      {"  +7", "7"},        {"hurt", "null"},       {"", "null"},
      {"0.5", "0.5"},       {"1.5.2", "1.5"},       {".5", "0.5"},    {"abc.def", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(json(NoteTypesConfig::_interpretValue(c.text)), c.json) << c.text;
  EXPECT_TRUE(NoteTypesConfig::_interpretValue("3").isInt());
  EXPECT_TRUE(NoteTypesConfig::_interpretValue("1.0").isFloat());
  // JSON writes NaN as null, so the table above cannot tell this case from a real null.
  EXPECT_TRUE(std::isnan(NoteTypesConfig::_interpretValue("abc.def").toFloat()));
}

TEST_F(NoteTypesTest, LinesSplitAtTheFirstColonElseTheFirstEqualsSign) {
  gametest::writeText("mods/custom_notetypes/Lines.txt",
                      "  # a comment\r\nalpha = 0.5\r\n\r\ntexture: 'mine'\r\na = b: c\r\n extra . x = 1 \r\n");
  auto lines = NoteTypesConfig::loadNoteTypeData("Lines");
  // In "a = b: c" the colon wins although the equals sign comes first, and the bare word c reads
  // as null. The # line yields no entry because it holds neither separator. Dots split the path,
  // and spaces around its parts are trimmed.
  EXPECT_EQ(json(lines), R"([{"property":["alpha"],"value":0.5},{"property":["texture"],"value":"mine"},)"
                         R"({"property":["a = b"],"value":null},{"property":["extra","x"],"value":1}])");
  // Cached: a later file is not read, a missing one is cached as empty.
  gametest::writeText("mods/custom_notetypes/Lines.txt", "alpha = 1");
  EXPECT_EQ(NoteTypesConfig::loadNoteTypeData("Lines").get(), lines.get());
  EXPECT_EQ(NoteTypesConfig::loadNoteTypeData("Missing")->length(), 0);
  EXPECT_TRUE(NoteTypesConfig::noteTypesData->exists("Missing"));
  // Without this the rewritten file would still come back as the four old entries.
  NoteTypesConfig::clearNoteTypesData();
  EXPECT_EQ(json(NoteTypesConfig::loadNoteTypeData("Lines")), R"([{"property":["alpha"],"value":1}])");
}

TEST_F(NoteTypesTest, AppliedLinesSetPropertiesPathsIndicesAndExtraData) {
  gametest::writeText("mods/custom_notetypes/Mixed.txt",
                      "alpha = 0.25\n"
                      "list[2] = 7\n"
                      "nested[1][0] = 'x'\n"
                      "extraData.hitCount = 3\n"
                      "extraData.a.b = 1\n"
                      "noteType = 'Other'\n"
                      "noteType.x = 1\n"
                      "missing.deep = 2\n"
                      "list[0] = 9\n");
  auto object = target();
  rt::TraceCapture trace;
  NoteTypesConfig::applyNoteTypeData(object, "Mixed");
  // The path extraData.a.b stores 1 under "a": the name right after the map is the key and the
  // rest is dropped. Both noteType lines leave the object untouched and are not reported.
  EXPECT_EQ(json(object), R"({"alpha":0.25,"list":[9,0,7],"nested":[[0],["x",0]],"extraData":{"hitCount":3,"a":1}})");
  EXPECT_EQ(trace.lines().size(), 1u);  // the missing object on the way, and the lines after it still apply
  EXPECT_FALSE(object->has("noteType"));
  EXPECT_EQ(json(NoteTypesConfig::_propCheckArray(object, "nested[1][0]")), "\"x\"");
  EXPECT_EQ(json(NoteTypesConfig::_propCheckArray(object, "nested[ 1 ]")), "[\"x\",0]");
}

TEST_F(NoteTypesTest, OnANoteSettersRunAndUnknownNamesAreReported) {
  gametest::writeText("mods/custom_notetypes/Custom.txt",
                      "alpha: 0.5\n"
                      "rgbShader.r = 0xFF0000\n"
                      "# see: notes\n"
                      "a = b: c\n"
                      "texture = myNotes\n"
                      "hitHealth = 1\n");
  rt::TraceCapture trace;
  auto note = rt::make<objects::Note>(0, 1);
  note->set_noteType("Custom");
  EXPECT_DOUBLE_EQ(note->alpha, 0.5);
  EXPECT_EQ(note->rgbShader->r, 0xFF0000);
  // Had the parent stayed the lane's shared palette, the red from the file would reach other notes
  // of that lane.
  EXPECT_NE(note->rgbShader->parent.get(), objects::Note::globalRgbShaders->get(1).get());
  EXPECT_TRUE(note->texture.isNull());  // an unquoted word is null, set through the setter
  EXPECT_DOUBLE_EQ(note->hitHealth, 1);
  // Stops the test before the indexing below could run past the end. A # line that contains a
  // colon is parsed like any other, so it is reported as an unknown field.
  ASSERT_EQ(trace.lines().size(), 2u);
  EXPECT_NE(trace.lines()[0].find("Invalid field:# see"), std::string::npos);
  EXPECT_NE(trace.lines()[1].find("Invalid field:a = b"), std::string::npos);
}

// Scripts reach every operation and the cache by name; the set flag and the value may be left out.
TEST_F(NoteTypesTest, OperationsAndTheCacheAreReachedByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.NoteTypesConfig");
  ASSERT_TRUE(cls);
  auto call = [cls](const char* name, const std::vector<rt::Value>& args) {
    return gametest::callStatic(*cls, name, args);
  };
  EXPECT_EQ(call("_interpretValue", {"0x10"}), rt::Value(16));
  auto object = target();
  struct Case { std::vector<rt::Value> args; const char* result; const char* after; };
  // The rows share one object and depend on their order: the third leaves 5 in the list, which the
  // fourth overwrites with null because its value is left out. A null set flag counts as a read.
  const Case cases[] = {
      {{"list[1]"}, "0", R"([0,0,0])"},
      {{"list[1]", nullptr, nullptr}, "0", R"([0,0,0])"},
      {{"list[1]", true, 5}, "5", R"([0,5,0])"},
      {{"list[1]", true}, "null", R"([0,null,0])"},
  };
  for (const Case& c : cases) {
    std::vector<rt::Value> args{object};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(json(call("_propCheckArray", args)), c.result) << json(rt::Value(c.args.size()));
    EXPECT_EQ(json(object->get("list")), c.after) << json(rt::Value(c.args.size()));
  }

  gametest::writeText("mods/custom_notetypes/Named.txt", "alpha = 0.5\n");
  EXPECT_EQ(json(call("loadNoteTypeData", {"Named"})), R"([{"property":["alpha"],"value":0.5}])");
  EXPECT_EQ(json(*rt::Reflect::getStatic(*cls, "noteTypesData")), R"({"Named":[{"property":["alpha"],"value":0.5}]})");
  call("applyNoteTypeData", {object, "Named"});
  EXPECT_EQ(object->get("alpha"), rt::Value(0.5));
  call("clearNoteTypesData", {});
  EXPECT_EQ(json(*rt::Reflect::getStatic(*cls, "noteTypesData")), "{}");
}
