/*
 * Checks how names become file paths or asset ids, and which place wins when a name could be found
 * in several. The fixture writes real files into a working folder and then registers some of them
 * as library assets, so a test can tell a file on disk from an id known to the asset system. The
 * lookups read shared static state, such as the current level, the current mod and the global
 * mods, which the tests set directly before they ask. The path-climbing and song-name tests work
 * on text alone and need no fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/support/FoundationState.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "runtime/FileSystem.h"
#include "runtime/Trace.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"

using backend::Mods;
using backend::Paths;
using gametest::TestLibraries;

namespace {

// A working folder with mods, the shared folder and the three libraries; the lookups'
// state starts fresh.
class PathsTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // state and the libraries are set up and is still there while they are torn down.
  gametest::WorkingFolder folder;
  gametest::FoundationState state;
  TestLibraries libraries;

  void SetUp() override {
    const std::string root = folder.path().string();
    gametest::writeText("assets/shared/data/notes.txt", "shared file");
    gametest::writePicture("assets/week1/images/stage.png");
    gametest::writeText("assets/songs/tune/Inst.txt", "");
    // An entry is id, file, type. The second id has no file of its own name on disk and borrows
    // the text of notes.txt, so it can be found only through the asset system.
    libraries.add("default", root,
                  {{"assets/shared/data/notes.txt", "assets/shared/data/notes.txt", "TEXT"},
                   {"assets/shared/data/only-asset.txt", "assets/shared/data/notes.txt", "TEXT"}});
    // Registered as IMAGE alone, so asking for the same name as SOUND finds no match in this
    // library.
    libraries.add("week_assets", root, {{"assets/week1/images/stage.png", "assets/week1/images/stage.png", "IMAGE"}});
  }
};

}  // namespace

TEST_F(PathsTest, GetPathGoesModLibraryLevelShared) {
  struct Case { const char* level; const char* file; const char* type; const char* library; bool mods; const char* want; };
  gametest::writeText("mods/songs/tune/chart.json", "{}");
  // With level week1, images/stage.png as IMAGE matches the registered asset and gives its library
  // id. As SOUND nothing matches, so the answer falls through to the shared folder.
  const Case cases[] = {
      {nullptr, "images/pic.png", "IMAGE", nullptr, false, "assets/shared/images/pic.png"},
      {"week1", "images/stage.png", "IMAGE", nullptr, false, "week_assets:assets/week1/images/stage.png"},
      {"week1", "images/stage.png", "SOUND", nullptr, false, "assets/shared/images/stage.png"},
      {"shared", "images/stage.png", "IMAGE", nullptr, false, "assets/shared/images/stage.png"},
      // A library's id needs no asset behind it.
      {nullptr, "x.ogg", "SOUND", "songs", false, "songs:assets/songs/x.ogg"},
      {nullptr, "x.ogg", "SOUND", "shared", false, "assets/shared/x.ogg"},
      // With mods allowed, the library becomes a folder in the mod folder.
      {nullptr, "tune/chart.json", "TEXT", "songs", true, "mods/songs/tune/chart.json"},
      {nullptr, "tune/other.json", "TEXT", "songs", true, "songs:assets/songs/tune/other.json"},
  };
  for (const Case& c : cases) {
    // The level is static, so every row sets it, null included. Otherwise week1 from an earlier
    // row would steer the later ones.
    Paths::currentLevel = c.level;
    EXPECT_EQ(Paths::getPath(c.file, c.type, c.library, c.mods).text(), c.want) << c.file << " " << c.type;
  }
  EXPECT_EQ(Paths::getLibraryPath("a.png").text(), "assets/shared/a.png");
  // The forced form uses the library's name as the folder too and does not check that such an
  // asset exists.
  EXPECT_EQ(Paths::getLibraryPathForce("a.png", "week_assets").text(), "week_assets:assets/week_assets/a.png");
  EXPECT_EQ(Paths::getSharedPath().text(), "assets/shared/");
  // The setter lowercases the name, while the write by name below bypasses it.
  Paths::setCurrentLevel("Week1");
  EXPECT_EQ(Paths::currentLevel.text(), "week1");
  rt::Reflect::setStatic(Paths::staticClass(), "currentLevel", "Week2");
  EXPECT_EQ(Paths::currentLevel.text(), "Week2");  // by name: stored as given
}

TEST_F(PathsTest, ModFoldersPreferTheCurrentModThenGlobalModsInOrder) {
  // Each picture drops one more folder: a is in Cur and G1, b in G1 and G2, c in G2 alone. The
  // winners therefore prove the order and not just that a file was found.
  gametest::writeText("mods/Cur/images/a.png", "");
  gametest::writeText("mods/G1/images/a.png", "");
  gametest::writeText("mods/G1/images/b.png", "");
  gametest::writeText("mods/G2/images/b.png", "");
  gametest::writeText("mods/G2/images/c.png", "");
  EXPECT_EQ(Paths::modFolders("images/a.png").text(), "mods/images/a.png");  // no mods: the root, found or not
  Mods::currentModDirectory = "Cur";
  Mods::globalMods = rt::make<backend::TextList>(std::initializer_list<rt::String>{"G1", "G2"});
  EXPECT_EQ(Paths::modsImages("a").text(), "mods/Cur/images/a.png");
  EXPECT_EQ(Paths::modsImages("b").text(), "mods/G1/images/b.png");
  EXPECT_EQ(Paths::modsImages("c").text(), "mods/G2/images/c.png");
  // The root form comes back even though a current mod and global mods are set, and the existence
  // check below says false. A returned path is no proof that a file is there.
  EXPECT_EQ(Paths::modsImages("../../../etc/x").text(), "mods/images/../../../etc/x.png");
  EXPECT_FALSE(Paths::fileExists("images/../../../etc/x.png", "IMAGE", false));
}

TEST(PathsClimbing, APathClimbsOutOnlyThroughItsDotDotParts) {
  struct Case { const char* path; bool climbs; };
  // The rule is a running depth that must not drop below zero. "mods/../../a.png" goes 1, 0, -1
  // and climbs, while "mods/../a.png" goes 1, 0, 1 and does not. Backslashes separate parts as
  // well, and names such as "..a" or "..b" are ordinary parts.
  const Case cases[] = {
      {"mods/images/a.png", false}, {"../a.png", true},          {"..", true},
      {"mods/../a.png", false},     {"mods/../../a.png", true},  {"mods\\..\\..\\a.png", true},
      {"..a/b.png", false},         {"a/..b/../../../c", true},    {"./../a", true},
      {"", false},                  {"mods/./images/..", false},
  };
  // The same answers whether or not plain paths skip normalising.
  const bool saved = backend::files::climbsOutTellsPlainPaths;
  // The flag may change how the answer is reached but never the answer itself.
  for (const bool skips : {true, false}) {
    backend::files::climbsOutTellsPlainPaths = skips;
    for (const Case& c : cases) EXPECT_EQ(backend::files::climbsOut(c.path), c.climbs) << c.path << " skips " << skips;
  }
  // The flag is global and outlives the test. The loop uses EXPECT, which does not leave the
  // function on failure, so this line is still reached.
  backend::files::climbsOutTellsPlainPaths = saved;
  // A null string counts as climbing, unlike the empty string in the table.
  EXPECT_TRUE(backend::files::climbsOut(rt::String()));
}

TEST_F(PathsTest, HelpersFormTheirNames) {
  struct Case { rt::String got; const char* want; };
  // The calls run while the array is built, before any mod font or video exists, so those two rows
  // show the shipped paths. The mods helpers give a path in the mod folder whether or not the file
  // exists.
  const Case cases[] = {
      {Paths::txt("notes"), "assets/shared/data/notes.txt"},
      {Paths::xml("layout"), "assets/shared/data/layout.xml"},
      {Paths::json("chart", "songs"), "songs:assets/songs/data/chart.json"},
      {Paths::lua("scripts/start"), "assets/shared/scripts/start.lua"},
      {Paths::shaderFragment("glow"), "assets/shared/shaders/glow.frag"},
      {Paths::shaderVertex("glow"), "assets/shared/shaders/glow.vert"},
      {Paths::modsJson("x"), "mods/data/x.json"},
      {Paths::modsImagesJson("x"), "mods/images/x.json"},
      {Paths::modsTxt("x"), "mods/images/x.txt"},
      {Paths::modsXml("x"), "mods/images/x.xml"},
      {Paths::modsVideo("x"), "mods/videos/x.mp4"},
      {Paths::modsSounds("sounds", "x"), "mods/sounds/x.ogg"},
      {Paths::modsFont("x.ttf"), "mods/fonts/x.ttf"},
      {Paths::mods(), "mods/"},
      {Paths::font("x.ttf"), "assets/fonts/x.ttf"},
      {Paths::video("intro"), "assets/videos/intro.mp4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.text(), c.want);
  gametest::writeText("mods/fonts/x.ttf", "");
  gametest::writeText("mods/videos/intro.mp4", "");
  // The same two calls as in the table now find the mod files written just above.
  EXPECT_EQ(Paths::font("x.ttf").text(), "mods/fonts/x.ttf");
  EXPECT_EQ(Paths::video("intro").text(), "mods/videos/intro.mp4");
  // The text helpers never look into mods.
  gametest::writeText("mods/data/notes.txt", "");
  EXPECT_EQ(Paths::txt("notes").text(), "assets/shared/data/notes.txt");
}

TEST_F(PathsTest, FileExistsLooksInModsThenTheAssetSystem) {
  gametest::writeText("mods/root.txt", "");
  gametest::writeText("mods/G1/global.txt", "");
  Mods::globalMods = rt::make<backend::TextList>(std::initializer_list<rt::String>{"G1"});
  EXPECT_TRUE(Paths::fileExists("root.txt", "TEXT"));
  EXPECT_TRUE(Paths::fileExists("global.txt", "TEXT"));
  // The third argument leaves the mods out, so a file that exists only in a mod is not found.
  EXPECT_FALSE(Paths::fileExists("global.txt", "TEXT", true));
  EXPECT_TRUE(Paths::fileExists("data/notes.txt", "TEXT", true));
  EXPECT_TRUE(Paths::fileExists("data/notes.txt", "IMAGE", true));  // the type acts only inside getPath
  EXPECT_FALSE(Paths::fileExists("data/none.txt", "TEXT"));
}

TEST_F(PathsTest, TextFromFileReadsModThenSharedFileThenAsset) {
  EXPECT_EQ(Paths::getTextFromFile("data/notes.txt").text(), "shared file");
  gametest::writeText("mods/data/notes.txt", "mod file");
  EXPECT_EQ(Paths::getTextFromFile("data/notes.txt").text(), "mod file");
  EXPECT_EQ(Paths::getTextFromFile("data/notes.txt", true).text(), "shared file");
  // There is no such file in the mod or shared folder, so the text comes from the asset entry.
  EXPECT_EQ(Paths::getTextFromFile("data/only-asset.txt").text(), "shared file");
  // Missing text is null rather than empty, which lets callers tell it from an empty file.
  EXPECT_TRUE(Paths::getTextFromFile("data/none.txt").isNull());
  EXPECT_TRUE(Paths::getTextFromFile("../outside.txt").isNull());
}

TEST_F(PathsTest, WhatIsNoRegularFileCountsAsMissingWithOneLine) {
  // A pipe with no writer, a device through a link and a folder: reading any would wait
  // or run for ever.
  rt::FileSystem::createDirectory("mods/data");
  // Opening a pipe for reading blocks until a writer appears, so a lookup that opened it before
  // checking its kind would hang the test.
  ASSERT_EQ(::mkfifo("mods/data/notes.txt", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", "mods/data/zero.txt");
  rt::FileSystem::createDirectory("mods/data/folder.txt");
  struct Case { const char* key; const char* want; };
  // Only notes.txt has a shared file to fall back on. The other two exist in the mod folder alone,
  // so they end as null.
  for (const Case& c : {Case{"data/notes.txt", "shared file"}, Case{"data/zero.txt", nullptr},
                        Case{"data/folder.txt", nullptr}}) {
    // A fresh capture for each row keeps the count of one line from adding up across rows.
    rt::TraceCapture trace;
    const rt::String text = Paths::getTextFromFile(c.key);
    if (c.want) EXPECT_EQ(text.text(), c.want);
    else EXPECT_TRUE(text.isNull()) << c.key;
    ASSERT_EQ(trace.lines().size(), 1u) << c.key;
    EXPECT_NE(trace.lines()[0].find(std::string("mods/") + c.key + " is not a regular file; it counts as missing"),
              std::string::npos)
        << trace.lines()[0];
  }
}

TEST(PathsSongForm, OnlyTheFirstSpecialCharacterOfEachKindChanges) {
  struct Case { const char* name; const char* want; };
  for (const Case& c : {Case{"Two Words", "two-words"}, Case{"a:b:c:d", "a-b:c:d"}, Case{"Why?? Now!", "why?-now!"},
                        Case{"Tom & Jerry's", "tom---jerrys"}, Case{"back\\slash", "back-slash"},
                        Case{"Kessolin", "kessolin"}})
    EXPECT_EQ(Paths::formatToSongPath(c.name).text(), c.want) << c.name;
}
