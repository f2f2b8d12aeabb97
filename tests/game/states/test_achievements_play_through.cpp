#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "game/support/AchievementsState.h"
#include "game/support/PlayThroughTest.h"
#include "platform/prism/Stage.h"
#include "runtime/FileSystem.h"
#include "source/backend/AchievementPopup.h"
#include "source/backend/Achievements.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/states/CreditsState.h"
#include "source/states/MainMenuState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/util/VxSave.h"

namespace {

using backend::Achievements;
using states::CreditsState;
using states::MainMenuState;
using states::PlayState;

// A mod that brings an achievement: its HScript script defines it, its Lua script unlocks
// it a little into the song and then ends the song; its credits name the author. Played
// from the title screen with real keys and frames, the display kit's frames included.
class AchievementPlayThrough : public gametest::PlayThroughTest {
 protected:
  gametest::AchievementsState registry;

  void SetUp() override {
    PlayThroughTest::SetUp();
    writeFile("mods/quest/scripts/define.hx",
              "function onCreate() {\n"
              "  Achievements.createAchievement('first_step', {name: 'First Step', description: 'Half a second in'},"
              " 'quest');\n"
              "}\n");
    writeFile("mods/quest/scripts/unlock.lua",
              "local unlockedAt = nil\n"
              "function onUpdatePost(elapsed)\n"
              "  local now = getSongPosition()\n"
              "  if unlockedAt == nil and now >= 500 and achievementExists('first_step') then\n"
              "    unlockAchievement('first_step')\n"
              "    unlockedAt = now\n"
              "  elseif unlockedAt ~= nil and now >= unlockedAt + 600 then\n"
              "    unlockedAt = math.huge\n"
              "    endSong()\n"
              "  end\n"
              "end\n");
    writeFile("mods/quest/data/credits.txt", "Quest Team\nQuinn::quinn::Wrote the quest::quest.example::33AA55");
    writeSolidPng("mods/quest/images/achievements/first_step.png", 50, 50, 0xFF20D040);
    writeFile("modsList.txt", "quest|1");
  }
  // A frame of the game and of the display kit, which moves the notices.
  void kitFrame() {
    frame();
    vxtest::stage().frame();
  }
  static rt::Ref<objects::AchievementPopup> notice() {
    return Achievements::_popups->length() > 0 ? Achievements::_popups->get(0) : nullptr;
  }
  static vxtest::Rgba at(const rt::Ref<objects::AchievementPopup>& p, double x, double y) {
    const auto& game = vexel::VxG::game;
    return vxtest::readPixel(static_cast<int32_t>(game->x + p->x + x * p->scaleX),
                             static_cast<int32_t>(game->y + p->y + y * p->scaleY));
  }
  // The box, its icon and white letters where the name stands.
  static void expectNoticeShown(const char* where) {
    auto p = notice();
    ASSERT_TRUE(p) << where;
    EXPECT_GE(vexel::VxG::game->getChildIndex(p), 0) << where;
    vxtest::stage().render();
    vxtest::expectNear(at(p, 300, 115), {0, 0, 0, 255}, 8, where);
    vxtest::expectNear(at(p, 60, 60), vxtest::rgb(0x20D040), 8, where);
    int32_t inked = 0;
    for (double x = 130; x < 230; x += 1)
      for (double y = 35; y < 52; y += 1) {
        const auto px = at(p, x, y);
        inked += px.r > 200 && px.g > 200 && px.b > 200;
      }
    EXPECT_GT(inked, 20) << where;
  }
};

TEST_F(AchievementPlayThrough, AModsScriptsDefineAndUnlockAnAchievementThatStaysSavedAndItsCreditsAreListed) {
  startAtTheTitle();
  ASSERT_EQ(MainMenuState::curSelected, 0);
  tap(SDLK_RETURN);  // the story entry
  ASSERT_TRUE(runUntil([] { return current<PlayState>() != nullptr; }, 3000));
  auto play = current<PlayState>();

  ASSERT_TRUE(runUntil([] { return Achievements::isUnlocked("first_step"); }, 10000));
  EXPECT_EQ(rt::Reflect::field(rt::Value(Achievements::get("first_step")), "mod").toText(), rt::String("quest"));
  for (int i = 0; i < 30 && current<PlayState>() == play; ++i) kitFrame();
  ASSERT_EQ(current<PlayState>(), play) << "the song goes on under the notice";
  expectNoticeShown("over the play state");

  // The song ends on the main menu; the notice is still there.
  bool arrived = false;
  for (int i = 0; i < 600 && !arrived; ++i) {
    kitFrame();
    arrived = current<MainMenuState>() && !current<MainMenuState>()->subState;
  }
  ASSERT_TRUE(arrived);
  expectNoticeShown("over the main menu");

  // A fresh run reads it back from the save.
  vexel::util::VxSharedObject::forgetAllForTesting();
  vexel::VxG::save = rt::make<vexel::util::VxSave>();
  vexel::VxG::save->bind("jamble", backend::CoolUtil::getSavePath());
  Achievements::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
  Achievements::_firstLoad = true;
  Achievements::load();
  EXPECT_TRUE(Achievements::isUnlocked("first_step"));

  // "credits" on the main menu lists the mod's credits.
  tap(SDLK_RIGHT);
  tap(SDLK_RIGHT);
  tap(SDLK_RETURN);
  ASSERT_TRUE(runUntil([] { return current<CreditsState>() != nullptr; }, 3000));
  auto credits = current<CreditsState>();
  ASSERT_GE(credits->creditsStuff->length(), 3);
  EXPECT_EQ(credits->creditsStuff->get(0)->get(0), rt::String("Quest Team"));
  const auto& quinn = credits->creditsStuff->get(1);
  EXPECT_EQ(quinn->get(0), rt::String("Quinn"));
  EXPECT_EQ(quinn->get(5), rt::String("quest"));
  EXPECT_EQ(credits->curSelected, 1);
  EXPECT_EQ(credits->descText->text, rt::String("Wrote the quest"));
}

}  // namespace
