/*
 * Tests when a story week counts as locked and how completed weeks come back from the save. Weeks
 * go straight into the loaded map, and the static map of completions is then changed between
 * questions. The second test writes a save to disk, drops the copies in memory and lets the title
 * screen read it back.
 */
#include <gtest/gtest.h>

#include "game/support/PrefsState.h"
#include "game/support/SongModelState.h"
#include "game/support/WorkingFolder.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/WeekData.h"
#include "source/states/FreeplayState.h"
#include "source/states/StoryMenuState.h"
#include "source/states/TitleState.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using backend::WeekData;
using states::StoryMenuState;

namespace {

class WeekLockTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the folder outlives the two state objects below it.
  gametest::WorkingFolder folder;
  gametest::PrefsState prefs;
  gametest::SongModelState state;

  // `weekBefore` is a `rt::Value` rather than a string so that a test can pass null as well as an
  // empty name.
  static void loadWeek(const char* name, bool startUnlocked, const rt::Value& weekBefore) {
    auto file = rt::record({{"startUnlocked", startUnlocked}, {"weekBefore", weekBefore}});
    WeekData::weeksLoaded->set(name, rt::make<WeekData>(rt::Value(file), name));
  }
};

}  // namespace

TEST_F(WeekLockTest, AWeekWaitsForTheCompletionOfTheWeekBeforeIt) {
  loadWeek("open", true, "first");
  loadWeek("noBefore", false, "");
  loadWeek("nullBefore", false, rt::Value());
  loadWeek("second", false, "first");
  struct Case { const char* week; bool locked; };
  // "open" names an uncompleted week yet is free, because `startUnlocked` wins. "first" is never
  // loaded itself: only its completion counts for "second".
  const Case before[] = {{"open", false}, {"noBefore", false}, {"nullBefore", false}, {"second", true}, {"unknown", false}};
  for (const Case& c : before) EXPECT_EQ(StoryMenuState::isWeekLocked(c.week), c.locked) << c.week;

  // A stored false locks just like a missing entry.
  StoryMenuState::weekCompleted->set("first", false);
  EXPECT_TRUE(StoryMenuState::isWeekLocked("second"));
  StoryMenuState::weekCompleted->set("first", true);
  EXPECT_FALSE(StoryMenuState::isWeekLocked("second"));

  // Both menus answer the same test by name.
  StoryMenuState::weekCompleted->set("first", false);
  for (const char* menu : {"states.StoryMenuState", "states.FreeplayState"}) {
    rt::Value screen = rt::Type::createInstance(rt::Type::resolveClass(menu), {});
    const rt::Value args[] = {rt::Value("second")};
    EXPECT_TRUE(rt::Reflect::callNamed(screen, "weekIsLocked", args).toBool()) << menu;
  }
}

TEST_F(WeekLockTest, TheTitleScreenRestoresCompletedWeeksFromTheSave) {
  auto& save = vexel::VxG::save;
  save->bind("jamble", backend::CoolUtil::getSavePath());
  auto stored = rt::make<rt::StringMap<rt::Value>>();
  stored->set("week1", true);
  stored->set("week2", false);
  rt::Reflect::setField(save->data, "weekCompleted", rt::Value(stored));
  save->flush();
  // With the cached objects forgotten and a fresh `VxSave`, the title screen has to read the data
  // from disk.
  vexel::util::VxSharedObject::forgetAllForTesting();
  save = rt::make<vexel::util::VxSave>();

  // This entry must vanish, which shows that loading replaces the map instead of merging into it.
  StoryMenuState::weekCompleted->set("stale", true);
  rt::make<states::TitleState>()->create();
  EXPECT_TRUE(StoryMenuState::weekCompleted->get("week1"));
  EXPECT_TRUE(StoryMenuState::weekCompleted->exists("week2"));
  EXPECT_FALSE(StoryMenuState::weekCompleted->exists("stale"));

  // A save without the map leaves the one in memory.
  rt::Reflect::setField(save->data, "weekCompleted", "not a map");
  StoryMenuState::loadCompletedWeeks();
  EXPECT_TRUE(StoryMenuState::weekCompleted->get("week1"));
}
