/*
 * Drives the achievement registry's static state directly from C++ and then through the Lua
 * callbacks. One fixture binds a save and collects alerts; the other runs Lua chunks against a
 * script. Tests define achievements, change scores or unlock, then compare the static maps, the
 * popup list, the sounds and the alerts. What reached the save is checked separately: the
 * shared-object cache is dropped and a second save object is bound, so changes that were made but
 * not flushed do not count as saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/support/AchievementsState.h"
#include "game/support/MenuScreenTest.h"
#include "game/support/ScriptTest.h"
#include "platform/gale/System.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Trace.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "support/ThrownText.h"
#include "vexel/support/LogCapture.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxSave.h"

using backend::Achievements;
using gametest::AchievementsState;

namespace {

// The registry over a bound default save of the test's own, with the alerts collected.
class AchievementRegistry : public gametest::MenuScreenTest {
 protected:
  // A member, so it is built before SetUp runs and destroyed after TearDown has returned.
  AchievementsState registry;
  std::vector<std::pair<std::string, std::string>> alerts;  // message, title

  // The base set-up runs first, then the save is bound. The hook captures this fixture, so it must
  // not outlive the test; TearDown clears it.
  void SetUp() override {
    MenuScreenTest::SetUp();
    prefs.bindSave();
    gale::System::setAlertHookForTesting(
        [this](const rt::String& message, const rt::String& title) { alerts.emplace_back(message.text(), title.text()); });
  }
  void TearDown() override {
    gale::System::setAlertHookForTesting(nullptr);
    MenuScreenTest::TearDown();
  }

  // Builds a definition from the key alone: "hits" gets the name "HITS" and the description "about
  // hits". A null maxScore leaves the field out of the record altogether, and a null mod passes a
  // default string, which mods() later prints as "null".
  static void define(const char* key, rt::Value maxScore = rt::Value(), const char* mod = nullptr) {
    auto data = rt::record({{"name", rt::String(key).toUpperCase()}, {"description", "about " + rt::String(key)}});
    if (!maxScore.isNull()) data->set("maxScore", maxScore);
    Achievements::createAchievement(key, data, mod ? rt::String(mod) : rt::String());
  }
  // The save as a new run reads it from its file.
  static rt::Value savedField(const char* name) {
    // Without this, the bind below could hand back data still held in memory, and a change nobody
    // flushed would look saved. The live VxG::save keeps its own data across this call.
    vexel::util::VxSharedObject::forgetAllForTesting();
    auto fresh = rt::make<vexel::util::VxSave>();
    fresh->bind("prefs", "Quillhart/Solvenna");
    return rt::Reflect::field(fresh->data, name);
  }
  // A save without the list counts as not unlocked.
  static bool savedUnlocked(const char* key) {
    auto list = rt::Array<rt::String>::convertFrom(savedField("achievementsUnlocked"));
    return list && list->contains(key);
  }
  static void writeFile(const std::string& path, const std::string& text) {
    if (const rt::String dir = rt::Path::directory(path); !dir.empty()) rt::FileSystem::createDirectory(dir);
    rt::FileSystem::writeText(path, text);
  }
  // Prints the given field of each definition, not just its mod, as "key=value" pairs joined by
  // spaces in the map's own order, such as "ur_good=0 5=1" for "ID". An absent field and a null
  // one both print "null". The expected strings depend on that order, so a change in the order of
  // definition shows up as a failure.
  static std::string mods(const char* field) {
    std::vector<std::string> out;
    for (const auto& [key, definition] : Achievements::achievements->items()) {
      const rt::Value v = rt::Reflect::field(rt::Value(definition), field);
      out.push_back(key.text() + "=" + (v.isNull() ? "null" : v.toText().text()));
    }
    std::string joined;
    for (const auto& s : out) joined += (joined.empty() ? "" : " ") + s;
    return joined;
  }
};

TEST_F(AchievementRegistry, ReachingTheTargetUnlocksOnceWithOneSoundAndAFlushedSave) {
  define("hits", 10);
  // The target caps the score: 12 against 10 gives 10, and reaching it unlocks.
  EXPECT_EQ(Achievements::setScore("hits", 12), 10);
  EXPECT_TRUE(Achievements::isUnlocked("hits"));
  EXPECT_EQ(AchievementsState::soundsPlaying("confirmMenu", 0.5), 1);
  EXPECT_EQ(Achievements::_popups->length(), 1);
  EXPECT_TRUE(Achievements::get_showingPopups());
  // The test makes no flush of its own, so the unlock must have written the save.
  EXPECT_TRUE(savedUnlocked("hits"));
  // Unlocked, the score stands at the target whatever is added.
  EXPECT_EQ(Achievements::getScore("hits"), 10);
  EXPECT_EQ(Achievements::addScore("hits", 5), 10);
  // A repeated unlock returns a default string where a first one returns the key. The unchanged
  // sound and popup counts below show that neither this call nor addScore announced the
  // achievement again.
  EXPECT_EQ(Achievements::unlock("hits"), rt::String());
  EXPECT_EQ(AchievementsState::soundsPlaying("confirmMenu"), 1);
  EXPECT_EQ(Achievements::_popups->length(), 1);
}

TEST_F(AchievementRegistry, AnUnknownKeyScoresMinusOneAndStillGainsAProgressValue) {
  // Merely asking has a side effect: the answer is -1, but a progress entry of 0 is created, and
  // it is saved with the others.
  EXPECT_EQ(Achievements::getScore("nothing"), -1);
  ASSERT_TRUE(Achievements::variables->exists("nothing"));
  EXPECT_EQ(Achievements::variables->get("nothing"), 0);
  Achievements::save();
  vexel::VxG::save->flush();
  const rt::Value saved = savedField("achievementsVariables");
  ASSERT_EQ(saved.objectKind(), rt::ObjectKind::StringMap);
  EXPECT_TRUE(saved.as<rt::MapBase>()->existsValue(rt::Value("nothing")));
}

TEST_F(AchievementRegistry, ScoresFlushOnlyWhenAskedOrWhenTheTargetIsReached) {
  define("open");
  define("capped", 3);
  // With false as the last argument the score changes in memory only: 1000, then 1001. With no
  // maxScore there is no cap and no unlock.
  EXPECT_EQ(Achievements::addScore("open", 1000, false), 1000);
  EXPECT_EQ(Achievements::addScore("open", 1, false), 1001);
  EXPECT_FALSE(Achievements::isUnlocked("open"));
  EXPECT_TRUE(savedField("achievementsVariables").isNull()) << "nothing flushed yet";
  // The live save already holds the map with its one entry, "open", while the file does not:
  // storing and flushing are separate steps.
  EXPECT_EQ(rt::Reflect::field(vexel::VxG::save->data, "achievementsVariables").as<rt::MapBase>()->size(), 1);

  EXPECT_EQ(Achievements::setScore("capped", 2, false), 2);
  EXPECT_TRUE(savedField("achievementsVariables").isNull());
  // 2 + 1 reaches the target of 3, so the save is flushed in spite of the false. The whole map
  // goes out with it, which is why "open" is found at 1001 below.
  EXPECT_EQ(Achievements::addScore("capped", 1, false), 3);
  EXPECT_TRUE(savedUnlocked("capped"));
  const auto saved = savedField("achievementsVariables").as<rt::MapBase>();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->getValue(rt::Value("capped")).toFloat(), 3);
  EXPECT_EQ(saved->getValue(rt::Value("open")).toFloat(), 1001);
}

TEST_F(AchievementRegistry, ATargetBelowOneThrowsAndAnUndefinedUnlockIsLoggedAndThrown) {
  define("broken", 0.5);
  EXPECT_EQ(vxtest::thrownText([] { Achievements::setScore("broken", 1); }),
            "Achievement has score disabled or is incorrectly configured: broken");
  // The progress entry is made before the target is checked, so it remains after the throw.
  EXPECT_TRUE(Achievements::variables->exists("broken"));
  vxtest::LogCapture log;
  EXPECT_EQ(vxtest::thrownText([] { Achievements::unlock("ghost"); }), "Achievement \"ghost\" does not exists!");
  EXPECT_TRUE(log.saw("Achievement \"ghost\" does not exists!"));
  EXPECT_EQ(Achievements::achievementsUnlocked->length(), 0);
}

TEST_F(AchievementRegistry, UnlocksCloseTogetherShareOneSoundAndPushTheOlderNoticesDown) {
  define("a");
  define("b");
  define("c");
  rt::TraceCapture trace;
  EXPECT_EQ(Achievements::unlock("a"), rt::String("a"));
  // The second unlock comes 50 after the first and adds no sound. The third comes 100 after the
  // second, 150 after the first, and does.
  vxtest::clock().advance(50);
  Achievements::unlock("b");
  EXPECT_EQ(AchievementsState::soundsPlaying("confirmMenu"), 1);
  vxtest::clock().advance(100);
  Achievements::unlock("c", false);
  EXPECT_EQ(AchievementsState::soundsPlaying("confirmMenu"), 2);
  ASSERT_EQ(Achievements::_popups->length(), 2) << "the third asked for no notice";
  // Index 0 is the older notice, "a": the arrival of "b" moved it from 20 to 170.
  EXPECT_EQ(Achievements::_popups->get(0)->intendedY, 170);
  EXPECT_EQ(Achievements::_popups->get(1)->intendedY, 20);
  const auto lines = trace.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("Completed achievement \"a\""), std::string::npos);
}

TEST_F(AchievementRegistry, TheSavedListAndProgressSurviveAFlushAndAFreshLoad) {
  define("kept", 5);
  Achievements::setScore("kept", 2);
  define("won");
  Achievements::unlock("won", false);
  // A run later: nothing held, the save read again.
  Achievements::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
  // Only the unlocked list and the progress are emptied. The definitions stay, so getScore can
  // still find "kept" instead of answering -1.
  Achievements::variables = rt::make<rt::StringMap<double>>();
  vexel::util::VxSharedObject::forgetAllForTesting();
  // The cache is dropped before the new save is bound; otherwise the values could come from memory
  // and prove nothing about the file.
  vexel::VxG::save = rt::make<vexel::util::VxSave>();
  prefs.bindSave();
  Achievements::_firstLoad = true;
  Achievements::load();
  EXPECT_TRUE(Achievements::isUnlocked("won"));
  EXPECT_EQ(Achievements::variables->get("kept"), 2);
  EXPECT_EQ(Achievements::getScore("kept"), 2);
}

TEST_F(AchievementRegistry, EveryStaticIsReachableByNameAndShowingPopupsOnlyReads) {
  const auto& cls = Achievements::staticClass();
  define("seen");
  Achievements::unlock("seen");
  EXPECT_EQ(rt::Reflect::getStatic(cls, "showingPopups", rt::Access::Property), rt::Value(true));
  // The write may throw or be ignored; either is accepted, as long as the property still reads
  // true afterwards.
  try {
    rt::Reflect::setStatic(cls, "showingPopups", rt::Value(false), rt::Access::Property);
  } catch (const rt::Thrown&) {
  }
  EXPECT_TRUE(Achievements::get_showingPopups());
  for (const char* name : {"achievements", "variables", "achievementsUnlocked", "_firstLoad", "_lastUnlock", "_popups",
                           "_sortID", "_originalLength"})
    EXPECT_TRUE(rt::Reflect::getStatic(cls, name).has_value()) << name;
  // A write by name must land in the same static that C++ code reads.
  rt::Reflect::setStatic(cls, "_lastUnlock", rt::Value(42));
  EXPECT_EQ(Achievements::_lastUnlock, 42);
  const rt::Value args[] = {rt::Value("seen")};
  EXPECT_EQ(rt::Reflect::callMethod(rt::Value(), *rt::Reflect::getStatic(cls, "isUnlocked"), args), rt::Value(true));
}

// ---- the mods' files ----

TEST_F(AchievementRegistry, FileEntriesAreKeyedByTheirTrimmedSaveAndBadOnesAreAlerted) {
  // Six entries, two definitions: " ur_good " is trimmed, the number 5 becomes the key "5", and
  // the last entry repeats a key and is dropped without an alert. The null, the missing save and
  // the blank save are each alerted.
  writeFile("mods/pack/data/achievements.json",
            "[{\"save\": \" ur_good \", \"name\": \"Good\"}, null, {\"save\": 5}, {\"name\": \"Nameless\"},"
            " {\"save\": \"   \"}, {\"save\": \"ur_good\", \"name\": \"Again\"}]");
  backend::Mods::currentModDirectory = "pack";
  // Read only: the array, with no definition made and nothing alerted.
  EXPECT_EQ(Achievements::loadAchievementJson("mods/pack/data/achievements.json", false).as<rt::ArrayBase>()->length(), 6);
  EXPECT_EQ(Achievements::achievements->size(), 0);
  EXPECT_TRUE(alerts.empty());
  rt::TraceCapture trace;
  const rt::Value list = Achievements::loadAchievementJson("mods/pack/data/achievements.json");
  EXPECT_EQ(list.as<rt::ArrayBase>()->length(), 6);
  EXPECT_EQ(mods("mod"), "ur_good=pack 5=pack");
  // Rejected entries use up no ID, so "5" gets 1 although it is third in the file.
  EXPECT_EQ(mods("ID"), "ur_good=0 5=1");
  EXPECT_EQ(mods("name"), "ur_good=Good 5=null") << "the first definition of a key stays";
  // The entry number counts from one, so the null at index 1 is #2. An entry without a name is
  // titled by its untrimmed save, hence the trailing spaces in the last title.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Achievement #2 is invalid.", "Mod name: pack"},
      {"Missing valid \"save\" value.", "Error on Achievement: Nameless"},
      {"Missing valid \"save\" value.", "Error on Achievement:    "},
  };
  EXPECT_EQ(alerts, expected);
  bool line = false;
  for (const auto& l : trace.lines()) line = line || l.find("Mod name: pack - Achievement #2 is invalid.") != l.npos;
  EXPECT_TRUE(line);
}

TEST_F(AchievementRegistry, FilesThatAreNoListGiveNothingAndBrokenOnesStopWithAnAlert) {
  writeFile("mods/a/data/achievements.json", "  \n\t ");
  writeFile("mods/b/data/achievements.json", "{\"save\": \"x\"}");
  // Cut off after a complete first entry: even "first" is not defined, because nothing is
  // registered from a file that fails to parse.
  writeFile("mods/c/data/achievements.json", "[{\"save\": \"first\"}, {\"save\": ");
  for (const char* folder : {"a", "b", "c"}) {
    backend::Mods::currentModDirectory = folder;
    const rt::Value list = Achievements::loadAchievementJson("mods/" + rt::String(folder) + "/data/achievements.json");
    EXPECT_TRUE(list.isNull()) << folder;
  }
  EXPECT_EQ(Achievements::achievements->size(), 0);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].second, "Mod name: c");
  // rfind from position 0 tests for a prefix; the parser's own wording after it is left open.
  EXPECT_EQ(alerts[0].first.rfind("Error loading achievements.json: ", 0), 0u) << alerts[0].first;
  EXPECT_TRUE(Achievements::loadAchievementJson("mods/none/data/achievements.json").isNull());
  backend::Mods::currentModDirectory = nullptr;
  writeFile("mods/data/achievements.json", "[null]");
  Achievements::loadAchievementJson("mods/data/achievements.json");
  EXPECT_EQ(alerts.back().second, "Mod name: None");
}

TEST_F(AchievementRegistry, TheSharedFileWinsOverAModAndReloadingMakesTheModsDefinitionsAgain) {
  writeFile("mods/data/achievements.json", "[{\"save\": \"shared\", \"name\": \"From the shared file\"}]");
  writeFile("mods/pack/data/achievements.json",
            "[{\"save\": \"shared\", \"name\": \"From the pack\"}, {\"save\": \"own\"}]");
  writeFile("mods/off/data/achievements.json", "[{\"save\": \"disabled\"}]");
  // Only "pack" is switched on, so the key "disabled" must not appear in any result.
  writeFile("modsList.txt", "pack|1\noff|0");
  rt::FileSystem::createDirectory("mods/off");
  define("coded");
  backend::Mods::currentModDirectory = "elsewhere";
  Achievements::reloadList();
  // Loading goes through the mods' folders, yet the caller's current directory must be the same
  // afterwards.
  EXPECT_EQ(backend::Mods::currentModDirectory, rt::String("elsewhere"));
  EXPECT_EQ(mods("mod"), "coded=null shared=null own=pack");
  EXPECT_EQ(mods("name"), "coded=CODED shared=From the shared file own=null");

  // "own" belongs to a mod and is made anew, while "coded" and "shared" have no mod and stay. A
  // kept definition takes no new ID, so "own" gets 0, the same as theirs.
  Achievements::reloadList();
  EXPECT_EQ(mods("mod"), "coded=null shared=null own=pack");
  // The IDs start again after the built-in ones and may repeat those that stayed.
  EXPECT_EQ(mods("ID"), "coded=0 shared=0 own=0");
  EXPECT_TRUE(alerts.empty());
}

// ---- the Lua callbacks ----

class AchievementCallbacks : public gametest::ScriptTest {
 protected:
  AchievementsState registry;
  rt::Value run(const rt::Ref<veradid::JambleLua>& s, const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return s->call("run", args);
  }
  rt::Ref<veradid::JambleLua> runner() {
    // The assert turns a chunk that does not compile into a Lua error instead of a call on nil.
    auto s = script("function run(code) local f = assert(loadstring(code)) return f() end");
    s->set("luaDebugMode", true);
    return s;
  }
};

TEST_F(AchievementCallbacks, ScriptsCountUnlockAndAskThroughTheSixCallbacks) {
  Achievements::createAchievement("count", rt::record({{"maxScore", 3}}));
  auto s = runner();
  EXPECT_EQ(run(s, "return achievementExists('count')"), rt::Value(true));
  EXPECT_EQ(run(s, "return achievementExists('nope')"), rt::Value(false));
  // Without an amount the callback adds 1.
  EXPECT_EQ(run(s, "return addAchievementScore('count')"), rt::Value(1));
  EXPECT_EQ(run(s, "return setAchievementScore('count', 2, false)"), rt::Value(2));
  EXPECT_EQ(run(s, "return getAchievementScore('count')"), rt::Value(2));
  EXPECT_EQ(run(s, "return isAchievementUnlocked('count')"), rt::Value(false));
  // 2 + 5 is capped at the target of 3, which also unlocks it; the unlock that follows therefore
  // answers nil.
  EXPECT_EQ(run(s, "return addAchievementScore('count', 5)"), rt::Value(3));
  EXPECT_EQ(run(s, "return isAchievementUnlocked('count')"), rt::Value(true));
  EXPECT_EQ(run(s, "return unlockAchievement('count') == nil"), rt::Value(true));
  Achievements::createAchievement("plain", rt::record({}));
  EXPECT_EQ(run(s, "return unlockAchievement('plain')"), rt::Value("plain"));
  EXPECT_EQ(Achievements::_popups->length(), 2);
}

TEST_F(AchievementCallbacks, UnknownKeysAnswerInRedAndAScoreErrorIsALuaError) {
  auto s = runner();
  const std::vector<std::pair<std::string, std::string>> unknown = {
      {"getAchievementScore('x') == -1", "getAchievementScore"},
      {"setAchievementScore('x', 4) == -1", "setAchievementScore"},
      {"addAchievementScore('x') == -1", "addAchievementScore"},
      {"unlockAchievement('x') == nil", "unlockAchievement"},
      {"isAchievementUnlocked('x') == nil", "isAchievementUnlocked"},
  };
  for (const auto& [call, name] : unknown) {
    EXPECT_EQ(run(s, "return " + call), rt::Value(true)) << call;
    // The newest line comes first, so front() is the message of the call just made.
    EXPECT_EQ(debugLines().front(), name + ": Couldnt find achievement: x");
  }
  for (const auto& line : game->luaDebugGroup->members->items()) {
    if (auto text = rt::dynamicCast<vexel::text::VxText>(line); text && text->exists) {
      // The mask drops the alpha byte, leaving pure red to compare.
      EXPECT_EQ(static_cast<uint32_t>(text->color) & 0xFFFFFF, 0xFF0000u) << text->text.text();
    }
  }
  EXPECT_TRUE(Achievements::achievementsUnlocked->length() == 0);

  // Without the script's debug mode the same calls answer alike and show nothing.
  auto quiet = script("function run(code) local f = assert(loadstring(code)) return f() end");
  // Clears the red lines shown so far, so that an empty list below can only mean the quiet script
  // added none.
  game->luaDebugGroup->clear();
  for (const auto& [call, name] : unknown) EXPECT_EQ(run(quiet, "return " + call), rt::Value(true)) << call;
  EXPECT_TRUE(debugLines().empty());

  Achievements::createAchievement("bad", rt::record({{"maxScore", 0.25}}));
  // pcall shows that the C++ exception arrives as an ordinary Lua error which a script can catch:
  // ok is false and err carries the message.
  const rt::Value result = run(s, "local ok, err = pcall(setAchievementScore, 'bad', 3) return tostring(ok) .. ' ' .. err");
  EXPECT_EQ(result.toText().text().rfind("false CALLBACK ERROR! ", 0), 0u) << result.toText().text();
  EXPECT_NE(result.toText().text().find("Achievement has score disabled or is incorrectly configured: bad"),
            std::string::npos);
}

}  // namespace
