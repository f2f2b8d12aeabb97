/*
 * Checks the log's styles from three sides: the values the shared ones start with, the plain and
 * HTML text a style makes of a list of items, and what the log does with a style. The shared
 * styles are statics that the log reads when an entry is made, so a change to one reaches later
 * entries and later tests. The fixture therefore boots the engine before each test and clears the
 * throwing flags after it. Tests that change a style use that flag to see the entry's text, since
 * the log then throws it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace {

using vexel::system::debug::log::LogStyle;

// Packs the values into the runtime array that the text methods take; an empty list gives an empty
// array, not null.
rt::Ref<rt::DynArray> items(std::vector<rt::Value> values) {
  auto out = rt::make<rt::DynArray>();
  for (auto& v : values) out->push(v);
  return out;
}

class LogStyles : public testing::Test {
 protected:
  void SetUp() override { vexel::boot(); }
  // A failing check must not leave a shared style throwing for the tests after it.
  void TearDown() override {
    // Only throwException is put back. A test that changes another field of a shared style, or
    // replaces the static itself, has to restore it on its own.
    for (const auto& s : {LogStyle::NORMAL, LogStyle::WARNING, LogStyle::ERROR, LogStyle::NOTICE, LogStyle::CONSOLE})
      s->throwException = false;
  }
};

TEST_F(LogStyles, TheFiveSharedStylesCarryTheirPrefixesColoursSoundsAndConsoleFlags) {
  struct Row {
    rt::Ref<LogStyle> style;
    const char* prefix;
    const char* color;
    const char* sound;  // null: none
    bool console;
  };
  // Built after SetUp has booted the engine, as each row copies the reference its static holds at
  // that moment.
  const Row rows[] = {
      {LogStyle::NORMAL, "", "FFFFFF", nullptr, false},
      {LogStyle::WARNING, "[WARNING] ", "D9F85C", "vexel/sounds/beep", true},
      {LogStyle::ERROR, "[ERROR] ", "FF8888", "vexel/sounds/beep", true},
      {LogStyle::NOTICE, "[NOTICE] ", "5CF878", nullptr, false},
      {LogStyle::CONSOLE, "> ", "5A96FA", nullptr, false},
  };
  for (const Row& r : rows) {
    // Fatal, because the style is dereferenced on the next line.
    ASSERT_TRUE(r.style) << r.prefix;
    const LogStyle& s = *r.style;
    EXPECT_EQ(s.prefix, r.prefix);
    EXPECT_EQ(s.color, r.color) << r.prefix;
    EXPECT_EQ(s.size, 12) << r.prefix;
    EXPECT_FALSE(s.bold || s.italic || s.underlined) << r.prefix;
    // A style without a sound must hold a null text, which is told apart here from an empty one.
    if (r.sound) EXPECT_EQ(s.errorSound, r.sound) << r.prefix;
    else EXPECT_TRUE(s.errorSound.isNull()) << r.prefix;
    EXPECT_EQ(s.openConsole, r.console) << r.prefix;
    EXPECT_TRUE(s.callbackFunction.isNull()) << r.prefix;
    EXPECT_FALSE(s.throwException) << r.prefix;
  }
}

// Items are joined by one blank each, so an empty item between a and b leaves two blanks. With no
// items the prefix stands alone and keeps its trailing blank.
TEST_F(LogStyles, LogTextIsThePrefixThenTheEscapedItemsJoinedByBlanks) {
  struct Case {
    rt::Ref<LogStyle> style;
    std::vector<rt::Value> data;
    const char* text;
  };
  const Case cases[] = {
      {LogStyle::WARNING, {}, "[WARNING] "},
      {LogStyle::NORMAL, {}, ""},
      {LogStyle::ERROR, {rt::Value("a"), rt::Value("b")}, "[ERROR] a b"},
      {LogStyle::ERROR, {rt::Value("a"), rt::Value(""), rt::Value("b")}, "[ERROR] a  b"},
      {LogStyle::NORMAL, {rt::Value(), rt::Value(3), rt::Value(1.5), rt::Value(true)}, "null 3 1.5 true"},
      {LogStyle::NORMAL, {rt::Value("<&>\"'")}, "&lt;&amp;&gt;\"'"},
      // Already escaped text is escaped again: the ampersand first.
      {LogStyle::NORMAL, {rt::Value("&lt;")}, "&amp;lt;"},
      // The prefix stays raw; a ">" inside an item does not.
      {LogStyle::CONSOLE, {rt::Value("a>b")}, "> a&gt;b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.style->toLogString(items(c.data)), c.text);
  }
  // Shows both rules in one text: the prefix's ">" goes into the markup raw, the item's becomes
  // &gt;.
  EXPECT_EQ(LogStyle::CONSOLE->toHtmlString(items({rt::Value(">")})),
            "<font size='12' color='#5A96FA'>> &gt;</font>");
}

TEST_F(LogStyles, MarkupWrapsTheFontTagInBoldThenItalicThenUnderline) {
  EXPECT_EQ(LogStyle::NORMAL->toHtmlString(items({rt::Value("hi")})), "<font size='12' color='#FFFFFF'>hi</font>");
  EXPECT_EQ(LogStyle::NOTICE->toHtmlString(items({rt::Value("hi")})),
            "<font size='12' color='#5CF878'>[NOTICE] hi</font>");
  // The arguments run prefix, colour, size, bold, italic, underlined. With the three flags set,
  // bold sits next to the font tag and underline is outermost.
  auto all = rt::make<LogStyle>("", "FFFFFF", 12, true, true, true);
  EXPECT_EQ(all->toHtmlString(items({rt::Value("t")})),
            "<u><i><b><font size='12' color='#FFFFFF'>t</font></b></i></u>");
  // The sixth argument is left out and underlining stays off; without bold, the italic tag
  // encloses the font tag directly.
  auto italic = rt::make<LogStyle>("* ", "00FF00", 20, false, true);
  EXPECT_EQ(italic->toHtmlString(items({rt::Value("x<y")})), "<i><font size='20' color='#00FF00'>* x&lt;y</font></i>");
  // The style checks nothing: an odd colour is written as it stands.
  auto odd = rt::make<LogStyle>("", "red");
  EXPECT_EQ(odd->toHtmlString(items({})), "<font size='12' color='#red'></font>");
}

TEST_F(LogStyles, MadeWithoutArgumentsOrWithNullTextsAStyleHasTheNormalValues) {
  // Compares with the live NORMAL style, except that the sound, the callback and the throwing flag
  // are held to null, null and false directly.
  auto same = [](const LogStyle& s) {
    const LogStyle& n = *LogStyle::NORMAL;
    return s.prefix == n.prefix && s.color == n.color && s.size == n.size && s.bold == n.bold &&
           s.italic == n.italic && s.underlined == n.underlined && s.errorSound.isNull() &&
           s.openConsole == n.openConsole && s.callbackFunction.isNull() && !s.throwException;
  };
  EXPECT_TRUE(same(*rt::make<LogStyle>()));
  EXPECT_TRUE(same(*rt::make<LogStyle>(rt::String(), rt::String())));
  // A null prefix is replaced by an empty text rather than stored as null.
  EXPECT_FALSE(rt::make<LogStyle>(rt::String())->prefix.isNull());
}

TEST_F(LogStyles, ByNameTheTenArgumentsMakeAStyleAndTheFieldsStaticsAndTextsAnswer) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.system.debug.log.LogStyle");
  ASSERT_TRUE(cls);
  auto callback = rt::closure([](rt::Args) { return rt::Value(); });
  // The order matters: args[i] is the constructor's argument for the field names[i] below, so the
  // two lists must be changed together.
  const std::vector<rt::Value> args = {rt::Value("# "), rt::Value("123456"), rt::Value(9),       rt::Value(true),
                                       rt::Value(false), rt::Value(true),    rt::Value("ding"), rt::Value(true),
                                       callback,         rt::Value(true)};
  rt::Value made = rt::Type::createInstance(cls, args);
  auto style = made.as<LogStyle>();
  ASSERT_TRUE(style);
  const char* names[] = {"prefix",     "color",       "size",        "bold",           "italic",
                         "underlined", "errorSound", "openConsole", "callbackFunction", "throwException"};
  for (size_t i = 0; i < args.size(); ++i) {
    EXPECT_TRUE(rt::Reflect::field(made, names[i]) == args[i]) << names[i];
  }
  // Omitted and null arguments take the defaults.
  const rt::Value nulls[] = {rt::Value(), rt::Value()};
  // Two nulls stand for the prefix and the colour, and the other eight arguments are omitted, so
  // both ways to a default are covered.
  rt::Value plain = rt::Type::createInstance(cls, nulls);
  EXPECT_EQ(rt::Reflect::field(plain, "prefix").toText(), "");
  EXPECT_EQ(rt::Reflect::field(plain, "color").toText(), "FFFFFF");
  EXPECT_EQ(rt::Reflect::field(plain, "size").toInt(), 12);
  EXPECT_TRUE(rt::Reflect::field(plain, "errorSound").isNull());

  rt::Reflect::setField(made, "color", rt::Value("ABCDEF"));
  // The typed reference and the reflected value are one object, so the write by name shows up
  // here.
  EXPECT_EQ(style->color, "ABCDEF");
  // This is an argument list of one entry, the array of items, and not two separate items.
  const rt::Value data[] = {rt::Value(items({rt::Value("a"), rt::Value("b")}))};
  EXPECT_EQ(rt::Reflect::callNamed(made, "toLogString", data).toText(), "# a b");
  rt::Value toHtml = rt::Reflect::field(made, "toHtmlString");
  // The method was read as a field and is called without naming its object, yet it still uses that
  // style's prefix, size and new colour.
  EXPECT_EQ(rt::call(toHtml, data).toText(), "<u><b><font size='9' color='#ABCDEF'># a b</font></b></u>");

  for (const char* name : {"NORMAL", "WARNING", "ERROR", "NOTICE", "CONSOLE"}) {
    auto s = rt::Reflect::getStatic(*cls, name);
    ASSERT_TRUE(s && s->as<LogStyle>()) << name;
  }
  // A static replaced by name is the style the log then uses.
  struct Restore {
    // Puts the static back on leaving the test, even after a fatal check, and before TearDown runs
    // over the shared styles.
    rt::Ref<LogStyle> saved = LogStyle::NOTICE;
    ~Restore() { LogStyle::NOTICE = saved; }
  } restore;
  rt::Reflect::setStatic(*cls, "NOTICE", made);
  EXPECT_EQ(LogStyle::NOTICE, style);
  // The replacement was made with throwException true, its tenth argument, so notice throws the
  // new prefix and the item.
  EXPECT_EQ(vxtest::thrownText([] { vexel::VxG::log->notice(rt::Value("n")); }), "# n");
}

TEST_F(LogStyles, AStyleSetToThrowMakesTheLogThrowItsTextUntilItIsSetBack) {
  auto& log = *vexel::VxG::log;
  EXPECT_NO_THROW(log.warn(rt::Value("quiet")));
  LogStyle::WARNING->throwException = true;
  // The thrown text is the plain log text, prefix and escaped item, without the font markup.
  EXPECT_EQ(vxtest::thrownText([&] { log.warn(rt::Value("loud <b>")); }), "[WARNING] loud &lt;b&gt;");
  // An array is logged item by item; a lone null is one item.
  EXPECT_EQ(vxtest::thrownText([&] { log.warn(rt::Value(items({rt::Value(1), rt::Value(2)}))); }), "[WARNING] 1 2");
  // Null is not taken as an empty list, which would have given the prefix alone.
  EXPECT_EQ(vxtest::thrownText([&] { log.warn(rt::Value()); }), "[WARNING] null");
  // By name as scripts set it.
  rt::Reflect::setField(rt::Value(LogStyle::WARNING), "throwException", rt::Value(false));
  EXPECT_NO_THROW(log.warn(rt::Value("quiet again")));

  // Other entries are not touched by the warning style; a null style is the normal one.
  LogStyle::ERROR->throwException = true;
  // Only ERROR is set to throw at this point, so a warning still passes.
  EXPECT_NO_THROW(log.warn(rt::Value("w")));
  EXPECT_EQ(vxtest::thrownText([&] { log.error(rt::Value("e")); }), "[ERROR] e");
  LogStyle::ERROR->throwException = false;
  LogStyle::NORMAL->throwException = true;
  // The null style falls back to NORMAL, whose empty prefix leaves just the item. NORMAL is set to
  // throw here, which makes the fallback visible.
  EXPECT_EQ(vxtest::thrownText([&] { log.advanced(rt::Value("plain"), nullptr); }), "plain");
  EXPECT_EQ(vxtest::thrownText([&] { log.add(rt::Value("added")); }), "added");
  LogStyle::NORMAL->throwException = false;
}

}  // namespace
