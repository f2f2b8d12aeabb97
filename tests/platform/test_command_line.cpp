/*
 * Runs window options through gale::CommandLine::applyWindowOptions and checks what they leave in
 * an attribute record, then checks the table of entry points kept by gale::System. Each option
 * test builds a record, lets the arguments change it in place, and reads it back directly, as
 * text, or through WindowAttributes::fromRecord, the form a window is made from. Arguments that
 * can't be used must leave the record as it was, so several expectations are simply the starting
 * values. The entry point test registers closures under a name and calls them through the lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gale/CommandLine.h"
#include "platform/gale/System.h"
#include "platform/gale/WindowAttributes.h"
#include "runtime/Record.h"

namespace {

// Builds a new record on every call, because applyWindowOptions writes into the one it is given.
// The values double as the expected result wherever an option must change nothing, such as width
// 1280, so changing one here means changing those rows too.
rt::Ref<rt::Record> baseRecord() {
  auto r = rt::record({
      {"borderless", false},
      {"frameRate", rt::Value()},
      {"fullscreen", false},
      {"height", 720},
      {"resizable", true},
      {"title", "VQZ: Solvanne"},
      {"width", 1280},
      {"x", rt::Value()},
  });
  // The nested record has no "type" or "hardware" field. A row can therefore expect null for
  // "context.type" when the option wasn't recognised, and the "--software" rows see fields that
  // the option itself added.
  r->set("context", rt::record({{"antialiasing", 0}, {"background", 0}, {"colorDepth", 32}, {"vsync", false}}));
  return r;
}

// "a.b" reads field b of the record in field a.
rt::Value read(const rt::Ref<rt::Record>& r, const std::string& path) {
  // Only the first dot splits: "context.vsync" becomes "context" and "vsync", while "width" has no
  // dot and is read from the outer record.
  auto dot = path.find('.');
  if (dot == std::string::npos) return r->get(rt::String(path));
  auto inner = r->get(rt::String(path.substr(0, dot))).as<rt::Record>();
  // A field that is missing or holds no record gives null here, so a row fails on its comparison
  // instead of on a null dereference.
  return inner ? inner->get(rt::String(path.substr(dot + 1))) : rt::Value();
}

// One row of the table: the arguments, the path that read() follows afterwards, and the value it
// must find there. The text in what is used only to name the row in a failure.
struct OptionCase {
  const char* what;
  std::vector<std::string> args;
  const char* field;
  rt::Value expected;
};

TEST(WindowOptions, ParseIntoTheAttributeRecord) {
  // A Bool option looks at the next argument but takes it only if it reads as a Bool: "song.json"
  // stays unread and fullscreen becomes true. A width has no such fallback, so "--window-width"
  // followed by another option keeps 1280. Colours go up to 0xFFFFFF, which makes 0x1000000 the
  // first value refused.
  const OptionCase cases[] = {
      {"joined value", {"--window-width=800"}, "width", 800},
      {"separate value", {"--window-width", "800"}, "width", 800},
      {"negative separate value", {"--window-x", "-40"}, "x", -40},
      {"bare Bool", {"--window-borderless"}, "borderless", true},
      {"Bool with separate false", {"--window-fullscreen", "false"}, "fullscreen", false},
      {"Bool leaves a non-Bool next argument", {"--window-fullscreen", "song.json"}, "fullscreen", true},
      {"Bool with joined 0", {"--window-resizable=0"}, "resizable", false},
      {"text", {"--window-title=My Game"}, "title", "My Game"},
      {"fractional frame rate", {"--window-frameRate=144.5"}, "frameRate", 144.5},
      {"name without regard to case", {"--window-FRAMERATE", "30"}, "frameRate", 30},
      {"context attribute", {"--window-vsync"}, "context.vsync", true},
      {"context Int", {"--window-colordepth=16"}, "context.colorDepth", 16},
      {"colour in hexadecimal", {"--window-background=#336699"}, "context.background", 0x336699},
      {"colour with 0x", {"--window-background", "0xff0000"}, "context.background", 0xff0000},
      {"last option wins", {"--window-width=800", "--window-width=640"}, "width", 640},
      {"other arguments between", {"song", "--window-height=600", "-v"}, "height", 600},
      {"bad number changes nothing", {"--window-width=wide"}, "width", 1280},
      {"number with trailing text changes nothing", {"--window-width=800px"}, "width", 1280},
      {"missing value changes nothing", {"--window-width"}, "width", 1280},
      {"next option is not a value", {"--window-width", "--window-height=600"}, "width", 1280},
      {"empty text is a value", {"--window-title="}, "title", ""},
      {"other prefixes are not read", {"-window-width=800", "--width=800", "--windowwidth=800"}, "width", 1280},
      {"unknown attribute is ignored", {"--window-nosuch=3"}, "nosuch", rt::Value()},
      {"colour out of range changes nothing", {"--window-background=0x1000000"}, "context.background", 0},
      {"software window", {"--software"}, "context.type", "software"},
      {"software window without hardware", {"--software"}, "context.hardware", false},
      {"software option is whole", {"--software-please"}, "context.type", rt::Value()},
  };
  for (const OptionCase& c : cases) {
    // A new record for each row keeps one row's options from showing up in the next.
    auto r = baseRecord();
    gale::CommandLine::applyWindowOptions(r, c.args);
    EXPECT_EQ(read(r, c.field), c.expected) << c.what << ": got " << read(r, c.field).toText().text();
  }
}

TEST(WindowOptions, OnlyTheNamedAttributeChanges) {
  auto r = baseRecord();
  // Comparing the text of the whole record also catches a field that was added by mistake, such as
  // "nosuch", which reading single fields would miss.
  const std::string before = r->toString().text();
  gale::CommandLine::applyWindowOptions(r, {"--window-nosuch=3", "--window-width=wide", "plain"});
  EXPECT_EQ(r->toString().text(), before);

  gale::CommandLine::applyWindowOptions(r, {"--window-height", "600"});
  auto expected = baseRecord();
  expected->set("height", 600);
  EXPECT_EQ(r->toString().text(), expected->toString().text());
}

TEST(WindowOptions, ContextRecordIsMadeWhenMissingAndReachesTheWindow) {
  // No "context" field here, so the first context option has to create the record and the second
  // has to add to it rather than replace it: both vsync and antialiasing are expected afterwards.
  auto r = rt::record({{"width", 1280}});
  gale::CommandLine::applyWindowOptions(r, {"--window-vsync=true", "--window-antialiasing", "4", "--window-width=1024"});
  gale::WindowAttributes a = gale::WindowAttributes::fromRecord(r);
  EXPECT_EQ(a.width, 1024);
  EXPECT_TRUE(a.context.vsync);
  EXPECT_EQ(a.context.antialiasing, 4);
}

TEST(WindowOptions, EachWayOfAskingForTheProcessorGivesASoftwareWindow) {
  const std::vector<std::string> asks[] = {{"--software"}, {"--window-type=software"}, {"--window-hardware=false"}};
  for (const auto& args : asks) {
    auto r = baseRecord();
    // Checked before the options are applied, so that the software window below can only come from
    // the arguments.
    EXPECT_FALSE(gale::WindowAttributes::fromRecord(r).context.software());
    gale::CommandLine::applyWindowOptions(r, args);
    EXPECT_TRUE(gale::WindowAttributes::fromRecord(r).context.software()) << args[0];
  }
}

}  // namespace

// The program's entry points are found by the file name they were registered under.
TEST(EntryPoints, AreFoundByTheirFileNameAndAReRegistrationReplaces) {
  std::vector<std::string> started;
  gale::System::registerEntryPoint("Probe", [&](const rt::Ref<rt::Record>& config) {
    started.push_back(config ? "first with config" : "first");
  });
  // Stops the test here if the lookup finds nothing, since the next lines call the result.
  ASSERT_TRUE(gale::System::entryPoint("Probe"));
  gale::System::entryPoint("Probe")(nullptr);
  // An empty record is still a non-null config, so this call logs "first with config" where the
  // null one logged "first".
  gale::System::entryPoint("Probe")(rt::record());
  // Lookup minds the case of the name, unlike the attribute names in window options.
  EXPECT_FALSE(gale::System::entryPoint("probe"));
  EXPECT_FALSE(gale::System::entryPoint("Other"));
  gale::System::registerEntryPoint("Probe", [&](const rt::Ref<rt::Record>&) { started.push_back("second"); });
  gale::System::entryPoint("Probe")(nullptr);
  EXPECT_EQ(started, (std::vector<std::string>{"first", "first with config", "second"}));
}
