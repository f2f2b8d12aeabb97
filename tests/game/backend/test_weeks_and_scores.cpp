/*
 * Checks how difficulty lists, week files and saved scores are read, ordered and written back. The
 * classes under test keep their data in statics, such as the difficulty list, the week list and
 * map, and the score maps, so a test first sets the play state fields and difficulty list it
 * depends on. Week tests write small files into a working folder, reload the registry and compare
 * names and fields. Score tests bind a save first, because the store, flush and load round trip
 * goes through it. Score keys are built from the difficulty list, which ties the two halves
 * together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/PrefsState.h"
#include "game/support/SongModelState.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "runtime/Reflect.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/WeekData.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using backend::Difficulty;
using backend::Highscore;
using backend::WeekData;
using states::PlayState;

namespace {

// googletest builds a new fixture object for each test. Members are destroyed in reverse order, so
// the working folder outlives the state object declared after it.
class WeeksTest : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;
  gametest::SongModelState state;

  // Writes a null entry as "<null>", so a comparison can tell it from an empty name. The list
  // itself must not be null, since the loop dereferences it.
  static std::vector<std::string> names(const rt::Ref<rt::Array<rt::String>>& list) {
    std::vector<std::string> out;
    for (const rt::String& s : *list) out.push_back(s.isNull() ? "<null>" : s.text());
    return out;
  }
  // The record holds just the one key, so whatever the loader does follows from this text and from
  // no other week field.
  static rt::Ref<WeekData> weekWith(const char* difficulties) {
    return rt::make<WeekData>(rt::Value(rt::record({{"difficulties", difficulties}})), "w");
  }
  static std::string week(const char* name) { return "{\"weekName\": \"" + std::string(name) + "\"}"; }
};

}  // namespace

TEST_F(WeeksTest, ChartSuffixesFollowTheListAndTheDefaultDifficulty) {
  // Before any list is loaded every index lies outside it.
  EXPECT_TRUE(Difficulty::getString(0).isNull());
  // The null name is joined as the text "null" after the dash, so an index outside the list still
  // gives a suffix instead of failing.
  EXPECT_EQ(Difficulty::getFilePath(0), "-null");
  Difficulty::resetList();
  EXPECT_EQ(Difficulty::getFilePath(0), "-easy");
  // Index 1 is "Normal", the default difficulty at this point, and the default's charts carry no
  // suffix.
  EXPECT_EQ(Difficulty::getFilePath(1), "");
  EXPECT_EQ(Difficulty::getFilePath(2), "-hard");
  // Calls without an index read storyDifficulty, so it has to be set before the two checks below.
  PlayState::storyDifficulty = 2;
  EXPECT_EQ(Difficulty::getFilePath(), "-hard");
  EXPECT_EQ(Difficulty::getString(), "Hard");
  // The suffix is the name in path form: "Very Hard!" goes to lower case, its space becomes a dash
  // and the exclamation mark is dropped.
  Difficulty::copyFrom(rt::make<Difficulty::Names>(std::initializer_list<rt::String>{"Very Hard!", "normal"}));
  EXPECT_EQ(Difficulty::getFilePath(0), "-very-hard");
  EXPECT_EQ(Difficulty::getFilePath(1), "-normal");  // the comparison keeps letter case
  // A script making "Hard" the default difficulty.
  Difficulty::resetList();
  // The default is compared by name, not by position: with "Hard" as default, index 2 loses its
  // suffix and index 1 gains "-normal".
  rt::Reflect::setStatic(Difficulty::staticClass(), "defaultDifficulty", "Hard");
  EXPECT_EQ(Difficulty::getFilePath(2), "");
  EXPECT_EQ(Difficulty::getFilePath(1), "-normal");
}

TEST_F(WeeksTest, WeekDifficultyTextsBecomeTheList) {
  struct Case {
    const char* text;
    std::vector<std::string> list;
  };
  // Equals the list the loop installs before each load, so a row naming it expects the load to
  // change nothing.
  const std::vector<std::string> before = {"Old"};
  // Later entries are trimmed and blank ones dropped, but the first keeps its inner edge: "Easy,
  // Normal , Hard" gives clean names while "Easy ,Hard" keeps "Easy " with its space.
  const Case cases[] = {
      {"Easy, Normal , Hard", {"Easy", "Normal", "Hard"}},
      {"Hard,,Insane", {"Hard", "Insane"}},
      {",Hard, ", {"Hard"}},
      {"Easy ,Hard", {"Easy ", "Hard"}},
      {",Hard", before},  // the first entry is empty: the list stays
      {"   ", before},    // not empty, so not reset, and nothing usable
      {"", {"Easy", "Normal", "Hard"}},
  };
  for (const Case& c : cases) {
    // Without a new list in each round, a row that leaves the list alone would be compared with
    // the result of the row before it.
    Difficulty::list = rt::make<Difficulty::Names>(std::initializer_list<rt::String>{"Old"});
    Difficulty::loadFromWeek(weekWith(c.text));
    EXPECT_EQ(names(Difficulty::list), c.list) << "'" << c.text << "'";
  }
  // The space kept at the end of "Easy " shows up in the file suffix, where it turns into a
  // closing dash.
  Difficulty::loadFromWeek(weekWith("Easy ,Hard"));
  EXPECT_EQ(Difficulty::getFilePath(0), "-easy-");
  // A week without the key gets the built-in list.
  Difficulty::list->clear();
  Difficulty::loadFromWeek(rt::make<WeekData>(rt::Value(rt::record({})), "w"));
  EXPECT_EQ(names(Difficulty::list), (std::vector<std::string>{"Easy", "Normal", "Hard"}));
  // The list made by copyFrom is a copy.
  auto given = rt::make<Difficulty::Names>(std::initializer_list<rt::String>{"A"});
  Difficulty::copyFrom(given);
  // Growing the source after the copy would show in the check below if both names shared one
  // array.
  given->push("B");
  EXPECT_EQ(names(Difficulty::list), (std::vector<std::string>{"A"}));
}

TEST_F(WeeksTest, AWeekTakesTheFileKeysItHasFieldsFor) {
  // Mixes values of the right type, values that need converting, a key the week has no field for,
  // and a "fileName" that competes with the constructor's second argument.
  auto file = rt::record({{"songs", rt::make<rt::DynArray>()},
                          {"weekCharacters", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{"a", 5})},
                          {"freeplayColor", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{1, 2.5, 3})},
                          {"storyName", 12},
                          {"startUnlocked", true},
                          {"folder", "kept"},
                          {"fileName", "overwritten"},
                          {"unknown", 1}});
  auto week = rt::make<WeekData>(rt::Value(file), "week9");
  EXPECT_EQ(names(week->weekCharacters), (std::vector<std::string>{"a", "5"}));
  // The colour list holds whole numbers, so 2.5 from the file arrives as 2.
  EXPECT_EQ(week->freeplayColor->get(1), 2);
  EXPECT_EQ(week->storyName, "12");
  EXPECT_TRUE(week->startUnlocked);
  // The file has no such key, so the flag stays false.
  EXPECT_FALSE(week->hideFreeplay);
  EXPECT_EQ(week->folder, "kept");
  // The constructor's name wins over the "fileName" key, unlike "folder", which is taken from the
  // file.
  EXPECT_EQ(week->fileName, "week9");
  // "songs" keeps only a list.
  auto bad = rt::make<WeekData>(rt::Value(rt::record({{"songs", "text"}})), "x");
  EXPECT_FALSE(bad->songs);
  // The editor's new week.
  auto fresh = rt::make<WeekData>(rt::Value(WeekData::createWeekFile()), "new");
  // The template goes through the same constructor as a file read from disk, so its keys have to
  // match the week's fields.
  EXPECT_EQ(fresh->songs->length(), 3);
  EXPECT_EQ(fresh->weekBefore, "prelude");
  EXPECT_TRUE(fresh->startUnlocked);
  EXPECT_EQ(fresh->difficulties, "");
}

TEST_F(WeeksTest, WeekFilesAreReadTolerantlyAndRejectedOnesCountAsMissing) {
  // An unquoted key, a comment and a trailing comma would all fail strict JSON, yet this file must
  // load.
  gametest::writeText("a.json", "{songs: [], /* note */ startUnlocked: true,}");
  gametest::writeText("empty.json", "");
  gametest::writeText("broken.json", "{\"songs\": [");
  gametest::writeText("list.json", "[1, 2]");
  EXPECT_TRUE(WeekData::getWeekFile("a.json").as<rt::Record>() != nullptr);
  // Whether the text is empty, cut short, a list instead of an object, or not there, the caller
  // sees the same null and needs one check.
  for (const char* path : {"empty.json", "broken.json", "list.json", "missing.json", "../outside.json"})
    EXPECT_TRUE(WeekData::getWeekFile(path).isNull()) << path;
}

TEST_F(WeeksTest, TheRegistryTakesTheSharedOrderThenEachFolderAndNamesModWeeks) {
  gametest::writeText("mods/modsList.txt", "");
  rt::FileSystem::createDirectory("mods/Pack");
  folder.write("modsList.txt", "Pack|1");
  // The order is deliberately not alphabetical, so the result shows that the list file decides it.
  gametest::writeText("assets/shared/weeks/weekList.txt", "week2\nweek1\n");
  gametest::writeText("assets/shared/weeks/week1.json", week("shared one"));
  gametest::writeText("assets/shared/weeks/week2.json", week("shared two"));
  gametest::writeText("mods/Pack/weeks/week1.json", week("pack one"));
  gametest::writeText("mods/Pack/weeks/weekList.txt", "packweek");
  gametest::writeText("mods/Pack/weeks/packweek.json", week("pack"));
  gametest::writeText("mods/Pack/weeks/LOUD.JSON", week("not picked"));
  // Shares its name with a shared week: it supplies the content of "week2", while the position
  // still comes from the shared order.
  gametest::writeText("mods/weeks/week2.json", week("top of mods"));
  gametest::writeText("mods/weeks/loose.json", "{}");

  // Holding the old list keeps it alive, so its address cannot be reused and the pointer
  // comparison below really proves a new array.
  auto before = WeekData::weeksList;
  WeekData::reloadWeekFiles(false);
  EXPECT_NE(before.get(), WeekData::weeksList.get());
  // The shared order gives week2 and week1, then come the finds of "mods/weeks/" and last those of
  // the mod. The mod's own week1 adds no second entry.
  EXPECT_EQ(names(WeekData::weeksList), (std::vector<std::string>{"week2", "week1", "loose", "packweek"}));
  // "mods/weeks/" comes before the shared folder, the shared folder before the mod's.
  EXPECT_EQ(WeekData::weeksLoaded->get("week2")->weekName, "top of mods");
  // The first folder holding a name wins, so the mod's "pack one" is passed over.
  EXPECT_EQ(WeekData::weeksLoaded->get("week1")->weekName, "shared one");
  EXPECT_EQ(WeekData::weeksLoaded->get("week2")->folder, "");
  EXPECT_EQ(WeekData::weeksLoaded->get("packweek")->folder, "Pack");
  auto loose = WeekData::weeksLoaded->get("loose");
  EXPECT_FALSE(loose->songs);
  EXPECT_FALSE(loose->startUnlocked || loose->hiddenUntilUnlocked || loose->hideStoryMode || loose->hideFreeplay);

  // storyWeek indexes the list of four, so 3 is "packweek", the last entry.
  PlayState::storyWeek = 3;
  EXPECT_EQ(WeekData::getCurrentWeek()->weekName, "pack");
  WeekData::setDirectoryFromWeek(WeekData::getCurrentWeek());
  EXPECT_EQ(backend::Mods::currentModDirectory, "Pack");
  // With no week given, the current mod folder is cleared rather than left at "Pack".
  WeekData::setDirectoryFromWeek();
  EXPECT_EQ(backend::Mods::currentModDirectory, "");
  // One past the last index: both lookups answer null instead of reading outside the list.
  PlayState::storyWeek = 4;
  EXPECT_FALSE(WeekData::getCurrentWeek());
  EXPECT_TRUE(WeekData::getWeekFileName().isNull());
}

TEST_F(WeeksTest, HiddenWeeksAreFilteredPerMenuAndALaterFolderMayStandIn) {
  rt::FileSystem::createDirectory("mods/Pack");
  folder.write("modsList.txt", "Pack|1");
  gametest::writeText("assets/shared/weeks/weekList.txt", "week1\nstory");
  // Hidden from the song list but not from story mode, while the mod has a visible week of the
  // same name that can take its place.
  gametest::writeText("assets/shared/weeks/week1.json", "{\"hideFreeplay\": true, \"weekName\": \"shared\"}");
  gametest::writeText("mods/Pack/weeks/week1.json", "{\"weekName\": \"pack\"}");
  gametest::writeText("assets/shared/weeks/story.json", "{\"hideStoryMode\": true}");

  // The reload reads this field as well as its argument, so both are set to the same mode here.
  PlayState::isStoryMode = false;
  WeekData::reloadWeekFiles(false);
  EXPECT_EQ(WeekData::weeksLoaded->get("week1")->weekName, "pack");
  EXPECT_EQ(WeekData::weeksLoaded->get("week1")->folder, "Pack");
  EXPECT_TRUE(WeekData::weeksLoaded->exists("story"));

  PlayState::isStoryMode = true;
  // In story mode the shared week1 is allowed again and, coming first, keeps the mod's version
  // out, while "story" is now the one dropped.
  WeekData::reloadWeekFiles(true);
  EXPECT_EQ(WeekData::weeksLoaded->get("week1")->weekName, "shared");
  EXPECT_FALSE(WeekData::weeksLoaded->exists("story"));
  EXPECT_EQ(names(WeekData::weeksList), (std::vector<std::string>{"week1"}));

  // The folders' own pass keeps by the play state's mode: when the menu's argument differs,
  // the shared order read again brings back what the first pass dropped.
  PlayState::isStoryMode = false;
  // The argument drops "story" in the first pass, then isStoryMode being false lets the second
  // pass add it, after week1.
  WeekData::reloadWeekFiles(true);
  EXPECT_EQ(WeekData::weeksLoaded->get("week1")->weekName, "shared");
  EXPECT_EQ(names(WeekData::weeksList), (std::vector<std::string>{"week1", "story"}));

  // By name, no argument and null both mean the song list's mode.
  const rt::ClassInfo& cls = WeekData::staticClass();
  for (const std::vector<rt::Value>& args : {std::vector<rt::Value>{}, std::vector<rt::Value>{rt::Value()}}) {
    // Set to true so that a missing argument falling back on the play state would give "shared";
    // "pack" proves it counts as false.
    PlayState::isStoryMode = true;
    rt::Reflect::callMethod(rt::Value(), *rt::Reflect::getStatic(cls, "reloadWeekFiles"), args);
    EXPECT_EQ(WeekData::weeksLoaded->get("week1")->weekName, "pack") << args.size();
  }
}

TEST_F(WeeksTest, OrderLinesNameWeeksAsTrimmedAndAModFolderNamesItsWeeks) {
  rt::FileSystem::createDirectory("mods/Pack");
  folder.write("modsList.txt", "Pack|1");
  // Carriage returns and spaces go; a blank line inside stays, naming the file ".json".
  gametest::writeText("assets/shared/weeks/weekList.txt", "second\r\n first \n\nlast\n");
  gametest::writeText("assets/shared/weeks/first.json", week("first"));
  gametest::writeText("assets/shared/weeks/second.json", week("second"));
  // The file the blank order line leads to; its week is registered under the empty name.
  gametest::writeText("assets/shared/weeks/.json", week("unnamed"));
  gametest::writeText("assets/shared/weeks/last.json", "{\"folder\": \"own\"}");
  gametest::writeText("mods/Pack/weeks/packed.json", "{\"folder\": \"elsewhere\"}");

  WeekData::reloadWeekFiles(false);
  // The newline after "last" adds no further blank name, and "packed", absent from the order file,
  // is appended at the end.
  EXPECT_EQ(names(WeekData::weeksList), (std::vector<std::string>{"second", "first", "", "last", "packed"}));
  EXPECT_EQ(WeekData::weeksLoaded->get("")->weekName, "unnamed");
  // A file's own folder stands outside a mod folder; inside one the mod's name replaces it.
  EXPECT_EQ(WeekData::weeksLoaded->get("last")->folder, "own");
  EXPECT_EQ(WeekData::weeksLoaded->get("packed")->folder, "Pack");
}

TEST_F(WeeksTest, TheShippedWeekListsItsWeek) {
  // The generated stand-ins sit beside the program; the game reads them from its folder.
  const rt::String shipped = gale::System::applicationDirectory() + "assets/shared/weeks/";
  for (const char* name : {"weekList.txt", "week1.json"})
    gametest::writeText(std::string("assets/shared/weeks/") + name, rt::FileSystem::readText(shipped + name).text());
  WeekData::reloadWeekFiles(false);
  auto week1 = WeekData::weeksLoaded->get("week1");
  // Stops the test here on a missing week, since the checks below dereference it.
  ASSERT_TRUE(week1);
  EXPECT_EQ(week1->songs->length(), 2);
  EXPECT_EQ(names(week1->weekCharacters), (std::vector<std::string>{"dad", "bf", "gf"}));
  EXPECT_TRUE(week1->startUnlocked);
}

namespace {

class ScoresTest : public ::testing::Test {
 protected:
  gametest::WorkingFolder folder;
  gametest::PrefsState prefs;
  gametest::SongModelState state;

  void SetUp() override {
    // The save is bound before anything is stored, and the difficulty list is filled because score
    // keys take their suffix from it.
    prefs.bindSave();
    Difficulty::resetList();
  }
  // The save written, forgotten and bound again, the score book emptied and loaded.
  void reopen() {
    // Flushing has to come first: what is not yet written would be lost when the shared objects
    // are forgotten.
    vexel::VxG::save->flush();
    vexel::util::VxSharedObject::forgetAllForTesting();
    vexel::VxG::save = rt::make<vexel::util::VxSave>();
    prefs.bindSave();
    // Emptying the maps before the load means that a score found afterwards can have come from the
    // save alone.
    gametest::SongModelState::reset();
    Difficulty::resetList();
    Highscore::load();
  }
};

}  // namespace

TEST_F(ScoresTest, KeysJoinTheSongPathFormAndTheDifficultySuffix) {
  EXPECT_EQ(Highscore::formatSong("My Song", 1), "my-song");
  EXPECT_EQ(Highscore::formatSong("My Song", 2), "my-song-hard");
  // A name already in path form passes through unchanged, so week names can serve as keys too.
  EXPECT_EQ(Highscore::formatSong("my-week", 0), "my-week-easy");
  EXPECT_EQ(Highscore::formatSong("My Song", 7), "my-song-null");
}

TEST_F(ScoresTest, OnlyAStrictlyBetterScoreReplacesTheBestAndBringsItsRating) {
  // With no entry yet even a score of 0 is stored, together with its rating.
  Highscore::saveScore("Song", 0, 1, 0.5);
  EXPECT_EQ(Highscore::songScores->get("song"), 0);
  EXPECT_EQ(Highscore::songRating->get("song"), 0.5);
  Highscore::saveScore("Song", 0, 1, 0.9);  // a later 0 stores nothing
  EXPECT_EQ(Highscore::songRating->get("song"), 0.5);
  Highscore::saveScore("Song", 100, 1, 0.7);
  Highscore::saveScore("Song", 100, 1, 1.0);  // equal score, better rating: kept
  EXPECT_EQ(Highscore::songScores->get("song"), 100);
  EXPECT_EQ(Highscore::songRating->get("song"), 0.7);
  Highscore::saveScore("Song", 200, 1);  // no rating given: the stored one stays
  EXPECT_EQ(Highscore::songScores->get("song"), 200);
  EXPECT_EQ(Highscore::songRating->get("song"), 0.7);
  Highscore::saveScore("Song", 50, 2, 0.1);  // another difficulty, another key
  EXPECT_EQ(Highscore::getScore("Song", 2), 50);
  Highscore::saveWeekScore("week1", 300, 1);
  // One point below the best, so 300 must stay.
  Highscore::saveWeekScore("week1", 299, 1);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 300);

  Highscore::resetSong("Song", 1);
  EXPECT_EQ(Highscore::getScore("Song", 1), 0);
  EXPECT_EQ(Highscore::getRating("Song", 1), 0);
  // After the reset the best is 0, so a single point is enough to replace it.
  Highscore::saveScore("Song", 1, 1);
  EXPECT_EQ(Highscore::getScore("Song", 1), 1);
  Highscore::resetWeek("week1", 1);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
  // A reset writes 0 under the key and does not remove it.
  EXPECT_TRUE(Highscore::weekScores->exists("week1"));
}

TEST_F(ScoresTest, ScoresSurviveAFlushAndAFreshLoad) {
  // 0.875 has an exact binary form, so the rating can be compared for equality after the round
  // trip.
  Highscore::saveScore("Kessolin", 12345, 2, 0.875);
  Highscore::saveWeekScore("week1", 54321, 0);
  // Reading a song never played stores its 0.
  EXPECT_EQ(Highscore::getScore("Dor Uroded", 1), 0);
  reopen();
  EXPECT_EQ(Highscore::getScore("Kessolin", 2), 12345);
  EXPECT_EQ(Highscore::getRating("Kessolin", 2), 0.875);
  EXPECT_EQ(Highscore::getWeekScore("week1", 0), 54321);
  // The 0 stored by merely asking for the score was written to the save too.
  EXPECT_TRUE(Highscore::songScores->exists("dor-uroded"));
}

TEST_F(ScoresTest, MissingOrForeignSavedValuesKeepTheMapsInMemory) {
  Highscore::songRating->set("kept", 0.25);
  rt::Reflect::setField(vexel::VxG::save->data, "songScores",
                        rt::Value(rt::make<rt::StringMap<rt::Value>>()));
  // One load now meets three cases: an empty map for songScores, text where weekScores should be a
  // map, and no songRating at all.
  rt::Reflect::setField(vexel::VxG::save->data, "weekScores", "not a map");
  Highscore::weekScores->set("w", 3);
  Highscore::load();
  EXPECT_EQ(Highscore::songRating->get("kept"), 0.25);  // no "songRating" saved
  EXPECT_EQ(Highscore::weekScores->get("w"), 3);
  EXPECT_EQ(Highscore::songScores->size(), 0);
}
