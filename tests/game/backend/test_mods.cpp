/*
 * Exercises the mod list on a real folder tree: folders under "mods/" and the lines of
 * modsList.txt are reconciled by updateModList, read by parseList into all, enabled and disabled
 * names, and used from there to pick the top mod, the global mods and the folders searched for
 * assets. Mods keeps its state in statics, so the fixture gives each test a fresh one. The flag
 * updatedOnState steers much of the flow: while it is false, the next parseList rebuilds the file
 * first, and while it is true the file is read as it stands. Tests therefore set it by hand to
 * choose between the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/FoundationState.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "runtime/FileSystem.h"
#include "runtime/Trace.h"
#include "source/backend/Mods.h"

using backend::Mods;

namespace {

// Plain strings let a single comparison cover content, order and length, and make failures
// readable.
std::vector<std::string> texts(const rt::Ref<backend::TextList>& list) {
  std::vector<std::string> out;
  for (const rt::String& s : *list) out.push_back(s.text());
  return out;
}

// A working folder of its own with a "mods/" tree; the mod state starts fresh.
class ModsTest : public ::testing::Test {
 protected:
  // Declared before the state, so it is created first and destroyed last; the state lives wholly
  // inside the working folder.
  gametest::WorkingFolder folder;
  gametest::FoundationState state;

  // An empty pack means that no pack.json is written at all, so a test that needs an empty file
  // has to make it itself.
  void mod(const std::string& name, const std::string& pack = "") {
    rt::FileSystem::createDirectory(rt::String("mods/") + name);
    if (!pack.empty()) gametest::writeText("mods/" + name + "/pack.json", pack);
  }
  void list(const std::string& text) { folder.write("modsList.txt", text); }
};

}  // namespace

TEST_F(ModsTest, TheRebuildKeepsOrderAndFlagsDropsDuplicatesAndAppendsNewFoldersEnabled) {
  for (const char* name : {"A", "B", "C"}) mod(name);
  // The two lines for A disagree, which shows that the first one counts: A stays enabled. C is not
  // listed and is added at the end as enabled.
  list("A|1\nB|0\nA|0");
  Mods::updateModList();
  EXPECT_EQ(folder.read("modsList.txt"), "A|1\nB|0\nC|1");
  EXPECT_TRUE(Mods::updatedOnState);
}

TEST_F(ModsTest, VanishedFoldersFilesAndIgnoredNamesAreNoMods) {
  mod("Kept");
  mod("IMAGES");  // an ignored name in any case
  mod("images");
  gametest::writeText("mods/loose.txt", "a plain file");
  list("Gone|0\nKept|0\nimages|1");
  EXPECT_EQ(texts(Mods::getModDirectories()), (std::vector<std::string>{"Kept"}));
  Mods::updateModList();
  // A listed folder is kept even with an ignored name; a scan never adds one.
  EXPECT_EQ(folder.read("modsList.txt"), "Kept|0\nimages|1");
}

TEST_F(ModsTest, NoModsFolderGivesAnEmptyList) {
  // The listed mod has no folder behind it, so the rebuild empties the file and does not leave the
  // old line standing.
  list("A|1");
  EXPECT_EQ(Mods::getModDirectories()->length(), 0);
  Mods::updateModList();
  EXPECT_EQ(folder.read("modsList.txt"), "");
}

TEST_F(ModsTest, ListNamesThatAreNotOneFolderAreDropped) {
  mod("A");
  rt::FileSystem::createDirectory("outside");
  // "../outside" and "A/../A" both lead to folders that exist, so they are refused for their form
  // and not for being missing. The last line also shows that the refused ones do not count as
  // earlier entries for A: it keeps its own flag, 0.
  list("../outside|1\nA/../A|1\n.|1\n..|1\nA\\x|1\nA|0");
  Mods::updateModList();
  EXPECT_EQ(folder.read("modsList.txt"), "A|0");
  // A list edited by hand after the rebuild is read the same way.
  list("../outside|1\nA|1");
  // The rebuild above left updatedOnState true, so nothing is rewritten here and the parser itself
  // must drop the bad name.
  auto parsed = Mods::parseList();
  EXPECT_EQ(texts(parsed->all), (std::vector<std::string>{"A"}));
}

TEST_F(ModsTest, FoldersWhoseNamesTheListCannotHoldAreSkippedWithALineNamingEach) {
  // Each name would come back from the file as something else: a line break splits the entry, a
  // bar ends the name early, and white space at the start of a line is trimmed.
  const struct {
    std::string folder, named;  // named: as the line shows it
  } cases[] = {
      {"bad\nname", R"("bad\nname")"}, {"pi|0pe", R"("pi|0pe")"}, {" front", R"(" front")"},
      {"\rfront", R"("\rfront")"},
  };
  mod("A");
  for (const auto& c : cases) mod(c.folder);
  mod("car\rriage");   // a lone carriage return inside reads back
  // The trailing space survives because the flag follows it: in "spaced out |1" it is not at the
  // end of the line.
  mod("spaced out ");  // so does white space inside or behind
  rt::TraceCapture traces;
  Mods::updateModList();
  EXPECT_EQ(folder.read("modsList.txt"), "A|1\ncar\rriage|1\nspaced out |1");
  EXPECT_EQ(texts(Mods::parseList()->enabled), (std::vector<std::string>{"A", "car\rriage", "spaced out "}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    int naming = 0;
    for (const auto& line : traces.lines())
      naming += line.find("The mod folder " + c.named + " is skipped: modsList.txt cannot hold its name") !=
                std::string::npos;
    EXPECT_EQ(naming, 1);
  }
  // With one line for each bad name already counted, an equal total means that the good names
  // caused no trace and that parseList did not repeat the warnings.
  EXPECT_EQ(traces.lines().size(), std::size(cases));
}

TEST_F(ModsTest, ParsingReadsLinesLeniently) {
  for (const char* name : {"A", "B", "C", "D"}) mod(name);
  // White space around a whole line is trimmed, but not around the flag, so "B| 1" is disabled. A
  // blank line is skipped, a missing flag means disabled, and anything after a second bar is
  // ignored.
  list("  A|1  \r\nB| 1\n\nC\nD|1|extra");
  Mods::updatedOnState = true;  // read the file as it stands
  auto parsed = Mods::parseList();
  EXPECT_EQ(texts(parsed->all), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(texts(parsed->enabled), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(texts(parsed->disabled), (std::vector<std::string>{"B", "C"}));
}

TEST_F(ModsTest, TheFirstUseOnAScreenRewritesTheListOnce) {
  mod("A");
  // There is no modsList.txt yet; the first read creates it from the folders.
  Mods::parseList();
  EXPECT_EQ(folder.read("modsList.txt"), "A|1");
  mod("B");
  Mods::parseList();  // the same screen: read as it stands
  EXPECT_EQ(folder.read("modsList.txt"), "A|1");
  Mods::updatedOnState = false;  // a new screen
  Mods::parseList();
  EXPECT_EQ(folder.read("modsList.txt"), "A|1\nB|1");
}

TEST_F(ModsTest, AnUnwritableListIsReportedAndTheListsStayUsable) {
  mod("A");
  rt::FileSystem::createDirectory("modsList.txt.tmp");  // the temporary file cannot be made
  rt::TraceCapture traces;
  auto parsed = Mods::parseList();
  // The flag goes up even though the write failed, so the other reads on this screen do not
  // attempt the rebuild again.
  EXPECT_TRUE(Mods::updatedOnState);
  EXPECT_EQ(parsed->all->length(), 0);  // nothing was written, nothing listed
  // Stops the test here if nothing was traced, since the next line indexes the first entry.
  ASSERT_FALSE(traces.lines().empty());
  EXPECT_NE(traces.lines()[0].find("Could not write modsList.txt"), std::string::npos);
}

TEST_F(ModsTest, TopModIsTheFirstEnabledOne) {
  for (const char* name : {"A", "B"}) mod(name);
  list("A|0\nB|1");
  Mods::loadTopMod();
  EXPECT_EQ(Mods::currentModDirectory.text(), "B");
  list("A|0\nB|0");
  Mods::updatedOnState = false;
  // With no mod enabled, the earlier "B" must be cleared and not kept.
  Mods::loadTopMod();
  EXPECT_EQ(Mods::currentModDirectory.text(), "");
}

TEST_F(ModsTest, GlobalModsAreEnabledOnesWhosePackRunsGlobally) {
  mod("Bool", R"({"runsGlobally": true})");
  // A number other than 0 counts as true, and the reader accepts an unquoted key, a comment and a
  // trailing comma. The string "true" in the pack below does not count.
  mod("One", "{runsGlobally: 1, // tolerant\n}");
  mod("Zero", R"({"runsGlobally": 0})");
  mod("Text", R"({"runsGlobally": "true"})");
  mod("Off", R"({"runsGlobally": true})");
  mod("NoPack");
  // The helper writes no file for an empty pack, so a blank one is written first and then emptied.
  mod("Empty", " ");
  rt::FileSystem::writeText("mods/Empty/pack.json", "");
  list("Bool|1\nOne|1\nZero|1\nText|1\nOff|0\nNoPack|1\nEmpty|1");
  auto globals = Mods::pushGlobalMods();
  EXPECT_EQ(texts(globals), (std::vector<std::string>{"Bool", "One"}));
  EXPECT_EQ(Mods::getGlobalMods(), globals);  // the list itself
  EXPECT_TRUE(Mods::getPack("Empty").isNull());
  EXPECT_TRUE(Mods::getPack("NoPack").isNull());
}

TEST_F(ModsTest, ABrokenPackIsReportedAndReadsAsNone) {
  mod("Broken", "{\"name\": ");
  rt::TraceCapture traces;
  EXPECT_TRUE(Mods::getPack("Broken").isNull());
  EXPECT_EQ(traces.lines().size(), 1u);
  // With no folder, the current mod's pack.
  mod("Current", R"({"name": "Shown"})");
  Mods::currentModDirectory = "Current";
  EXPECT_EQ(rt::Reflect::field(Mods::getPack(), "name"), rt::Value("Shown"));
  EXPECT_TRUE(Mods::getPack("../Current").isNull());  // a name that leaves "mods/" finds nothing
}

TEST_F(ModsTest, ABrokenPackIsSaidOnceNamingItsFileUntilItChanges) {
  // In a raw string the backslash reaches the file as it is, and \x is not a valid JSON escape.
  mod("Broken", R"({"name": "\x"})");
  mod("Fine", R"({"runsGlobally": true})");
  list("Broken|1\nFine|1");
  rt::TraceCapture traces;
  auto said = [&] { return traces.lines().size(); };
  // Both calls look at the broken pack in each round, yet only one line may come out, and the
  // sound mod must still be found.
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(texts(Mods::pushGlobalMods()), (std::vector<std::string>{"Fine"}));
    EXPECT_TRUE(Mods::getPack("Broken").isNull());
  }
  ASSERT_EQ(said(), 1u);
  EXPECT_NE(traces.lines()[0].find("mods/Broken/pack.json: Invalid JSON at line 1, column "), std::string::npos)
      << traces.lines()[0];
  // Other broken contents are said again, once.
  gametest::writeText("mods/Broken/pack.json", "{\"name\": ");
  Mods::getPack("Broken");
  Mods::getPack("Broken");
  EXPECT_EQ(said(), 2u);
  // Mended and then broken alike again, it is a change too.
  gametest::writeText("mods/Broken/pack.json", "{}");
  // The mended text has to be read in between: the broken text that follows is the same as at the
  // second report and is still reported a third time.
  EXPECT_FALSE(Mods::getPack("Broken").isNull());
  gametest::writeText("mods/Broken/pack.json", "{\"name\": ");
  Mods::getPack("Broken");
  EXPECT_EQ(said(), 3u);
}

TEST_F(ModsTest, DirectoriesWithFileListEachPlaceOnceCurrentModLast) {
  for (const char* name : {"G1", "G2", "Cur"}) rt::FileSystem::createDirectory(rt::String("mods/") + name + "/scripts");
  rt::FileSystem::createDirectory("mods/scripts");
  rt::FileSystem::createDirectory("assets/shared/scripts");
  // Cur is both a global mod and the current one. It keeps its place between G1 and G2 and is not
  // listed a second time.
  Mods::globalMods = rt::make<backend::TextList>(std::initializer_list<rt::String>{"G1", "Cur", "G2"});
  Mods::currentModDirectory = "Cur";
  EXPECT_EQ(texts(Mods::directoriesWithFile("assets/shared/", "scripts/")),
            (std::vector<std::string>{"assets/shared/scripts/", "mods/G1/scripts/", "mods/Cur/scripts/",
                                      "mods/G2/scripts/", "mods/scripts/"}));
  // Passing false leaves out every folder under "mods/", the root one included.
  EXPECT_EQ(texts(Mods::directoriesWithFile("assets/shared/", "scripts/", false)),
            (std::vector<std::string>{"assets/shared/scripts/"}));
}

TEST_F(ModsTest, MergedTextsPutTheSharedFileFirstAndSkipBlanksAndRepeats) {
  gametest::writeText("assets/shared/data/introText.txt", "same\n\nshared");
  gametest::writeText("mods/data/introText.txt", "root\nsame");
  gametest::writeText("mods/M/data/introText.txt", "mod\nsame\nmod");
  // M is current but not global, so its folder comes after the "mods/" root, which is why "root"
  // precedes "mod" in the result.
  Mods::currentModDirectory = "M";
  EXPECT_EQ(texts(Mods::mergeAllTextsNamed("data/introText.txt")),
            (std::vector<std::string>{"same", "shared", "root", "mod"}));
  // The last argument lets repeats through, both across files and within one, but the blank line
  // is still dropped.
  EXPECT_EQ(texts(Mods::mergeAllTextsNamed("data/introText.txt", nullptr, true)),
            (std::vector<std::string>{"same", "shared", "root", "same", "mod", "same", "mod"}));
  // A default folder "data" is "assets/data/".
  gametest::writeText("assets/data/list.txt", "own");
  EXPECT_EQ(texts(Mods::mergeAllTextsNamed("list.txt", " data ")), (std::vector<std::string>{"own"}));
}

TEST_F(ModsTest, StaticsAreReachableByNameAndTheListsRefuseOtherKinds) {
  const rt::ClassInfo& cls = Mods::staticClass();
  EXPECT_EQ(Mods::ignoreModFolders->length(), 15);
  rt::Reflect::setStatic(cls, "currentModDirectory", "ByName");
  EXPECT_EQ(Mods::currentModDirectory.text(), "ByName");
  EXPECT_EQ(*rt::Reflect::getStatic(cls, "updatedOnState"), rt::Value(false));
  // Every asset lookup walks the two lists: a script may put other lists there, but null or
  // a value of another kind is refused and the list stays.
  for (const char* name : {"globalMods", "ignoreModFolders"}) {
    const rt::Value held = *rt::Reflect::getStatic(cls, name);
    // Null, a number and a string: each must throw and leave the list that was held in place.
    for (const rt::Value& wrong : {rt::Value(), rt::Value(3), rt::Value("mine")}) {
      EXPECT_THROW(rt::Reflect::setStatic(cls, name, wrong), rt::Thrown) << name << " " << wrong.toText().text();
      EXPECT_EQ(*rt::Reflect::getStatic(cls, name), held) << name;
    }
  }
  auto mine = rt::make<backend::TextList>(std::initializer_list<rt::String>{"Mine"});
  rt::Reflect::setStatic(cls, "globalMods", rt::Value(mine));
  // Compares the references: the script's own list is installed, not a copy of it.
  EXPECT_EQ(Mods::getGlobalMods(), mine);
  // The file exists nowhere, so the result is empty, but the lookup still has to walk the replaced
  // list.
  EXPECT_EQ(texts(Mods::directoriesWithFile("assets/shared/", "x.txt")), std::vector<std::string>{});
}
