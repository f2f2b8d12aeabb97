/*
 * Checks how a single option row, built without any menu, settles its stored entry, default,
 * limits and kind from its constructor arguments. Construction reads the settings map and fills in
 * a missing entry, so each test that cares about the entry prepares it first. The later tests go
 * through reflection by name, where reading a property can do more than reading the field
 * directly.
 */
#include <gtest/gtest.h>

#include "game/support/SongModelState.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/substates/GameplayOption.h"

using substates::GameplayOption;

namespace {

class GameplayOptionTest : public ::testing::Test {
 protected:
  gametest::SongModelState state;  // fresh preferences, so a fresh settings map
  static rt::Ref<rt::StringMap<rt::Value>>& settings() { return backend::ClientPrefs::data->gameplaySettings; }
  static rt::Ref<rt::Array<rt::String>> choices(std::initializer_list<rt::String> items) {
    return rt::make<rt::Array<rt::String>>(items);
  }
};

}  // namespace

TEST_F(GameplayOptionTest, AMissingEntryTakesTheRowsDefaultAndAnExistingOneIsKept) {
  struct Case { const char* kind; rt::Value byDefault; rt::Ref<rt::Array<rt::String>> options; rt::Value stored; };
  // A null default leaves the choice to the kind: a string row takes the first of its options, a
  // percent row takes 1. A default that is passed wins, as 2.5 does over the float kind's 0.
  const Case cases[] = {
      {"bool", rt::Value(), nullptr, rt::Value(false)},
      {"int", rt::Value(), nullptr, rt::Value(0)},
      {"float", rt::Value(), nullptr, rt::Value(0)},
      {"percent", rt::Value(), nullptr, rt::Value(1)},
      {"string", rt::Value(), choices({"first", "second"}), rt::Value("first")},
      {"string", rt::Value(), nullptr, rt::Value("")},
      {"Bool", rt::Value(), nullptr, rt::Value(GameplayOption::kNoDefault)},  // the kind as passed decides
      {"float", rt::Value(2.5), nullptr, rt::Value(2.5)},
  };
  for (const Case& c : cases) {
    // Without this, the value stored by the case before would count as existing and be kept.
    settings()->remove("k");
    auto row = rt::make<GameplayOption>("Row", "k", c.kind, c.byDefault, c.options);
    EXPECT_TRUE(settings()->get("k") == c.stored) << c.kind << " stored " << settings()->get("k").toText().text();
    EXPECT_TRUE(row->defaultValue == c.stored) << c.kind;
  }

  // The stored 7 survives, yet the row still remembers 3 as its default.
  settings()->set("k", 7);
  auto kept = rt::make<GameplayOption>("Row", "k", "int", rt::Value(3));
  EXPECT_EQ(kept->getValue().toInt(), 7);
  EXPECT_EQ(kept->defaultValue.toInt(), 3);
}

TEST_F(GameplayOptionTest, AStringRowStartsAtItsStoredChoice) {
  settings()->set("k", "b");
  EXPECT_EQ(rt::make<GameplayOption>("Row", "k", "string", rt::Value("a"), choices({"a", "b"}))->curOption, 1);
  // A stored text that is not among the choices puts the index at 0 but is itself left untouched.
  settings()->set("k", "elsewhere");
  auto foreign = rt::make<GameplayOption>("Row", "k", "string", rt::Value("a"), choices({"a", "b"}));
  EXPECT_EQ(foreign->curOption, 0);
  EXPECT_EQ(foreign->getValue().toText(), "elsewhere");
}

TEST_F(GameplayOptionTest, APercentRowTakesItsOwnLimits) {
  // No limits are passed, so all of these come from the kind. Steps of 0.01 need the two decimals:
  // 0.37 would not survive rounding to one.
  auto row = rt::make<GameplayOption>("Row", "p", "percent");
  EXPECT_EQ(row->displayFormat, "%v%");
  EXPECT_DOUBLE_EQ(row->changeValue.toFloat(), 0.01);
  EXPECT_EQ(row->minValue.toFloat(), 0);
  EXPECT_EQ(row->maxValue.toFloat(), 1);
  EXPECT_DOUBLE_EQ(row->scrollSpeed, 0.5);
  EXPECT_EQ(row->decimals, 2);
}

TEST_F(GameplayOptionTest, KindsAreFoldedOnEveryReadByName) {
  struct Case { const char* written; const char* read; };
  // Long and short spellings fold to one name, even with capitals and spaces as in " STR ", and an
  // unknown "number" becomes "bool". "Float" and " int" come back exactly as written.
  const Case cases[] = {{"Integer", "int"}, {" STR ", "string"}, {"fl", "float"},     {"Float", "Float"},
                        {" int", " int"},   {"percent", "percent"}, {"number", "bool"}, {"bool", "bool"}};
  const rt::ClassInfo* cls = rt::Type::resolveClass("substates.GameplayOption");
  ASSERT_TRUE(cls);
  for (const Case& c : cases) {
    const rt::Value args[] = {rt::Value("Row"), rt::Value("k"), rt::Value(c.written)};
    rt::Value row = rt::Type::createInstance(cls, args);
    EXPECT_EQ(rt::Reflect::getProperty(row, "type").toText(), c.read) << c.written;
    // Must follow the read by name above: that read is what writes the folded kind back into the
    // field.
    EXPECT_EQ(row.as<GameplayOption>()->type, c.read) << "stored back for " << c.written;
  }
}

TEST_F(GameplayOptionTest, TextGoesThroughTheChildAndChangesRunTheHook) {
  auto row = rt::make<GameplayOption>("Row", "k");
  // A new row has no child text, so reading gives null, and setting the text by name is dropped
  // without creating one.
  EXPECT_TRUE(row->get_text().isNull());
  EXPECT_TRUE(rt::Reflect::setProperty(row, "text", "ignored").isNull());
  EXPECT_TRUE(rt::Reflect::getProperty(row, "text").isNull());
  row->change();  // no hook set: nothing happens

  int changes = 0;
  row->onChange = rt::closure([&changes](rt::Args) {
    changes++;
    return rt::Value();
  });
  row->change();
  EXPECT_EQ(changes, 1);
}
