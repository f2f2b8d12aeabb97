/*
 * Checks a single option row without any page around it. Building a row settles its default, from
 * the preference defaults, the kind or the first choice, then finds the stored choice and fills in
 * a preference that is null. Preferences therefore have to be set before the row is made. Later
 * reads and writes go through two replaceable function fields, and the shown text goes through the
 * row's child.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/GameHarness.h"
#include "game/support/SongModelState.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/objects/Alphabet.h"
#include "source/options/Option.h"
#include "source/substates/RowRules.h"

using backend::ClientPrefs;
using options::Option;

namespace {

// The test framework builds a new fixture for each test, so the preference state starts afresh
// each time. The controller flag lives outside the fixture and is put back by hand.
class OptionRow : public ::testing::Test {
 protected:
  gametest::SongModelState state;  // fresh preferences
  bool controllerMode_ = false;

  void SetUp() override {
    // Comes before the first use of the shared Controls object on the next line.
    gametest::startUp();
    controllerMode_ = backend::Controls::instance->controllerMode;
  }
  void TearDown() override { backend::Controls::instance->controllerMode = controllerMode_; }

  static rt::Ref<rt::Array<rt::String>> choices(std::initializer_list<rt::String> items) {
    return rt::make<rt::Array<rt::String>>(items);
  }
  static std::string text(const rt::Value& v) { return v.toText().text(); }
};

}  // namespace

TEST_F(OptionRow, TakesItsDefaultFromThePreferenceDefaultsAndTheKindsAsGiven) {
  // A null description becomes an empty text, and a row made without a kind is a bool.
  auto plain = rt::make<Option>("Downscroll", nullptr, "downScroll");
  EXPECT_EQ(plain->description, "");
  EXPECT_EQ(plain->get_type(), "bool");
  EXPECT_TRUE(plain->defaultValue == rt::Value(ClientPrefs::defaultData->downScroll));
  EXPECT_TRUE(plain->getValue.isObject());

  // A percent row holds a fraction from 0 to 1 and moves by 0.01. Its default here is the 0.8 of
  // the preference defaults; the kind's own 1 is only used when there is no such preference.
  auto percent = rt::make<Option>("Splashes", "", "splashAlpha", "percent");
  EXPECT_EQ(percent->displayFormat, "%v%");
  EXPECT_DOUBLE_EQ(percent->changeValue.toFloat(), 0.01);
  EXPECT_EQ(percent->minValue.toFloat(), 0);
  EXPECT_EQ(percent->maxValue.toFloat(), 1);
  EXPECT_DOUBLE_EQ(percent->scrollSpeed, 0.5);
  EXPECT_EQ(percent->decimals, 2);
  EXPECT_DOUBLE_EQ(percent->defaultValue.toFloat(), 0.8);

  // A name of no preference reads null; the kind's own default stands in.
  struct Case {
    const char* kind;
    rt::Value expected;
  };
  // The kind's default is chosen by the exact spelling given. That is why "integer" gets null
  // here, although reading the type later folds that word to "int".
  const Case cases[] = {{"bool", rt::Value(false)}, {"int", rt::Value(0)}, {"float", rt::Value(0)},
                        {"percent", rt::Value(1)},  {"integer", rt::Value()}, {"Bool", rt::Value()}};
  for (const Case& c : cases) {
    auto row = rt::make<Option>("Row", "", "noSuchPreference", c.kind);
    EXPECT_TRUE(row->defaultValue == c.expected) << c.kind << " gave " << text(row->defaultValue);
  }
}

// The stored value only decides where the row starts. With "B" stored, the row starts at index 1,
// while its default is still "A".
TEST_F(OptionRow, AStringRowDefaultsToItsFirstChoiceAndStartsAtTheStoredOne) {
  ClientPrefs::data->pauseMusic = "B";
  auto row = rt::make<Option>("Song", "", "pauseMusic", "string", choices({"A", "B", "C"}));
  EXPECT_EQ(row->curOption, 1);
  EXPECT_EQ(text(row->defaultValue), "A");  // whatever the preference default is

  // A stored value that is not among the choices starts the row at index 0.
  ClientPrefs::data->pauseMusic = "Elsewhere";
  EXPECT_EQ(rt::make<Option>("Song", "", "pauseMusic", "string", choices({"A", "B"}))->curOption, 0);

  // A string row needs its choices.
  EXPECT_THROW(rt::make<Option>("Song", "", "pauseMusic", "string"), rt::Thrown);
}

// Folding happens when the type is read, not when the row is built, and the result replaces the
// written word.
TEST_F(OptionRow, KindsFoldOnEveryReadAndStoreBack) {
  struct Case {
    const char* written;
    const char* read;
  };
  // "FL" and " KeyBind " show that an alias is matched whatever its case or outer spaces, and
  // "slider" that an unknown word becomes bool. "Float" and " int" come back exactly as written.
  const Case cases[] = {{"FL", "float"},       {"Float", "Float"},       {"slider", "bool"}, {"key", "keybind"},
                        {" KeyBind ", "keybind"}, {"Integer", "int"},    {"str", "string"},  {"percent", "percent"},
                        {" int", " int"}};
  const rt::ClassInfo* cls = rt::Type::resolveClass("options.Option");
  ASSERT_TRUE(cls);
  for (const Case& c : cases) {
    // Made by name with its five arguments.
    const rt::Value args[] = {rt::Value("Row"), rt::Value("About it"), rt::Value("noSuchPreference"),
                              rt::Value(c.written), rt::Value()};
    const rt::Value row = rt::Type::createInstance(cls, args);
    ASSERT_TRUE(row.as<Option>()) << c.written;
    // Reading by name goes through the getter, which does the folding. The plain field on the next
    // line must be read after it to see the folded word.
    EXPECT_EQ(text(rt::Reflect::getProperty(row, "type")), c.read) << c.written;
    EXPECT_EQ(row.as<Option>()->type, c.read) << "stored back for " << c.written;
  }
  EXPECT_EQ(substates::rowrules::foldKind(nullptr, true), "bool");
}

// One pair is the row's working bind and the other its default, and each has a half for both
// devices.
TEST_F(OptionRow, KeyBindRowsStartWithTwoPairsOfNone) {
  auto row = rt::make<Option>("Key", "", "noSuchPreference", "keybind");
  ASSERT_TRUE(row->keys);
  ASSERT_TRUE(row->defaultKeys);
  // They must be two objects: were they one, writing a new bind would change the default along
  // with it.
  EXPECT_NE(row->keys, row->defaultKeys);
  for (const auto& pair : {row->keys, row->defaultKeys}) {
    EXPECT_EQ(text(pair->get("keyboard")), "NONE");
    EXPECT_EQ(text(pair->get("gamepad")), "NONE");
  }
  // The default value is an empty text rather than null; the real defaults are in the pair.
  EXPECT_EQ(text(row->defaultValue), "");
  // No preference holds a pair: the default reader finds none on either device, and the
  // writer has nowhere to go (a page puts its own in place).
  for (bool gamepad : {false, true}) {
    backend::Controls::instance->controllerMode = gamepad;
    EXPECT_TRUE(row->readValue().isNull());
    EXPECT_NO_THROW(row->writeValue("A"));
  }

  // The alias folds to the kind but gets none of its defaults.
  auto alias = rt::make<Option>("Key", "", "noSuchPreference", "key");
  EXPECT_EQ(alias->get_type(), "keybind");
  EXPECT_FALSE(alias->keys);
  EXPECT_FALSE(alias->defaultKeys);
}

// readValue and writeValue only call what the two fields hold, so replacing a field changes the
// row's behaviour at once.
TEST_F(OptionRow, ReaderAndWriterAreFieldsAPageOrScriptMayReplace) {
  auto row = rt::make<Option>("Downscroll", "", "downScroll");
  ClientPrefs::data->downScroll = false;
  EXPECT_TRUE(row->readValue() == rt::Value(false));
  row->writeValue(true);
  EXPECT_TRUE(ClientPrefs::data->downScroll);

  // By name: the field holds a function, and calling it by name calls the reader.
  const rt::Value self(row);
  EXPECT_TRUE(rt::Reflect::callNamed(self, "getValue", {}) == rt::Value(true));
  // From here on the row answers 42, whatever the preference says.
  rt::Reflect::setField(self, "getValue", rt::closure([](rt::Args) { return rt::Value(42); }));
  EXPECT_EQ(row->readValue().toInt(), 42);
  row->getValue = rt::Value();
  EXPECT_THROW(row->readValue(), rt::Thrown);  // the null-function error
  // Replacing and removing the reader left the preference as the writer had set it.
  EXPECT_TRUE(ClientPrefs::data->downScroll);

  // The preference record's converting write: a Float into an Int field.
  auto rate = rt::make<Option>("Framerate", "", "framerate", "int");
  rate->writeValue(rt::Value(90.0));
  EXPECT_EQ(ClientPrefs::data->framerate, 90);
  EXPECT_EQ(rate->readValue().toInt(), 90);
}

// Null counts as not set: building the row writes its first choice, "None", into the preference,
// and the row starts at index 0 to match.
TEST_F(OptionRow, ARowWhosePreferenceIsNullGetsItsDefaultWritten) {
  ClientPrefs::data->pauseMusic = nullptr;
  auto row = rt::make<Option>("Song", "", "pauseMusic", "string", choices({"None", "Dusk Lull"}));
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "None");
  EXPECT_EQ(row->curOption, 0);

  // A writer that fails at construction (no such field to write) is dropped: the row is
  // still built.
  auto failing = rt::make<Option>("Mod", "", "noSuchPreference", "int");
  EXPECT_EQ(failing->defaultValue.toInt(), 0);
  EXPECT_EQ(failing->name, "Mod");
}

TEST_F(OptionRow, TheValueTextFollowsItsTemplateWithTheNumbersShortestForm) {
  struct Case {
    const char* format;
    rt::Value value;
    rt::Value byDefault;
    bool percent;
    const char* shown;
  };
  // With the percent flag on, the value is multiplied by 100 first. In binary, 0.57 times 100
  // comes out slightly under 57, so the text must be rounded to show "57%". %v is replaced
  // wherever it stands and %d takes the default, as in "144 FPS (60)".
  const Case cases[] = {
      {"%v%", rt::Value(0.57), rt::Value(1), true, "57%"},
      {"%v%", rt::Value(1), rt::Value(1), true, "100%"},
      {"%v", rt::Value(0.00001), rt::Value(0), false, "1e-05"},
      {"%v", rt::Value(0.5), rt::Value(0), false, "0.5"},
      {"%v FPS (%d)", rt::Value(144), rt::Value(60), false, "144 FPS (60)"},
      {"%v %v", rt::Value(true), rt::Value(), false, "true true"},
      {"[%v]", rt::Value("Dusk Lull"), rt::Value("None"), false, "[Dusk Lull]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(substates::rowrules::valueText(c.format, c.value, c.byDefault, c.percent).text(), c.shown) << c.shown;

  // Through the row's child; without one, reads give null and writes do nothing.
  auto row = rt::make<Option>("Row", "", "safeFrames", "float");
  EXPECT_TRUE(row->get_text().isNull());
  row->set_text("ignored");
  row->child = rt::make<objects::Alphabet>(0, 0, "", false);
  // Null is stored as an empty text, so the read after it gives "" and not null.
  row->set_text(nullptr);
  EXPECT_EQ(row->get_text(), "");
  row->set_text("2.5");
  // Scripts reach the child's text by the same property name.
  EXPECT_EQ(text(rt::Reflect::getProperty(rt::Value(row), "text")), "2.5");
}
