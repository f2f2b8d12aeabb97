#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/MenuScreenTest.h"
#include "runtime/Trace.h"
#include "source/backend/Conductor.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/states/StoryMenuState.h"
#include "support/VirtualController.h"
#include "vexel/util/VxSave.h"

namespace {

using gametest::MenuScreenTest;
using states::MainMenuState;
using states::TitleState;
using gametest::keyEvent;
using gametest::step;

// Colours of the generated title art.
const vxtest::Rgba kBackdrop = vxtest::rgb(0x283C78);
const vxtest::Rgba kClouds = vxtest::rgb(0xC8DCF0);
const vxtest::Rgba kBannerIdle = vxtest::rgb(0xF08C28);
const vxtest::Rgba kBannerPressed = vxtest::rgb(0xFAFAFA);
const vxtest::Rgba kLogoBump = vxtest::rgb(0xFAD25A);

class TitleScreen : public MenuScreenTest {
 protected:
  rt::Ref<TitleState> title;

  // A first visit: the screen made current, then frames until its intro has started.
  void openAndStartIntro() {
    title = rt::make<TitleState>();
    open(title);
    ASSERT_TRUE(framesUntil([] { return TitleState::initialized; }, 70));
  }
  static void writeLayout(const std::string& json) { gametest::writeText("mods/images/gfDanceTitle.json", json); }
  // Writes the field into the game's save on disk, as an earlier run left it; the
  // title screen binds and reads it.
  static void storeInSave(const char* name, const rt::Value& value) {
    vexel::VxG::save->bind("jamble", backend::CoolUtil::getSavePath());
    rt::Reflect::setField(vexel::VxG::save->data, name, value);
    vexel::VxG::save->flush();
    vexel::util::VxSharedObject::forgetAllForTesting();
    vexel::VxG::save = rt::make<vexel::util::VxSave>();
  }
};

TEST_F(TitleScreen, AConfirmWaitsForTheIntroThenEndsItAndTheNextOpensTheMainMenuASecondLater) {
  title = rt::make<TitleState>();
  open(title);
  EXPECT_FALSE(vexel::VxG::sound->music);  // no music before the intro starts
  press(SDLK_RETURN);
  frames(30);
  EXPECT_FALSE(TitleState::initialized);
  EXPECT_FALSE(title->skippedIntro);
  ASSERT_TRUE(framesUntil([] { return TitleState::initialized; }, 30));
  // The early press is not remembered.
  EXPECT_FALSE(title->skippedIntro);
  ASSERT_TRUE(vexel::VxG::sound->music);
  EXPECT_EQ(musicVolume(), 0);

  press(SDLK_RETURN);
  EXPECT_TRUE(title->skippedIntro);
  EXPECT_FALSE(title->transitioning);
  press(SDLK_RETURN);
  EXPECT_TRUE(title->transitioning);
  EXPECT_EQ(animName(title->titleText), "press");
  press(SDLK_RETURN);  // ignored while leaving
  frames(50);
  EXPECT_TRUE(current<TitleState>());
  EXPECT_FALSE(TitleState::closedState);
  ASSERT_TRUE(framesUntil([] { return current<MainMenuState>() != nullptr; }, 60));
  EXPECT_TRUE(TitleState::closedState);
  // The title music plays on into the menu.
  EXPECT_TRUE(vexel::VxG::sound->music && vexel::VxG::sound->music->get_playing());
}

TEST_F(TitleScreen, TheIntroEndsOnTheFirstBeatOfTheMusicsMixerPosition) {
  openAndStartIntro();
  // Frames alone do not move the music: the beat waits for the mixer.
  for (int i = 0; i < 60; ++i) step(17);
  EXPECT_FALSE(title->skippedIntro);
  EXPECT_EQ(musicVolume(), 0);

  auto firstMusic = vexel::VxG::sound->music;
  double endedAt = -1;
  for (int i = 0; i < 60 && endedAt < 0; ++i) {
    const double before = firstMusic->get_time();
    frame();
    if (title->skippedIntro) endedAt = before;
  }
  // 120 beats a minute: the first beat is half a second into "menuLoop".
  EXPECT_NEAR(endedAt, 500, 20);
  EXPECT_EQ(title->sickBeats, 1);
  // The music starts again from its beginning, silent, and fades in to 0.7 over 4 s.
  EXPECT_LT(vexel::VxG::sound->music->get_time(), 40);
  EXPECT_LT(musicVolume(), 0.02);
  frames(120);
  EXPECT_NEAR(musicVolume(), 0.35, 0.03);
  EXPECT_EQ(title->sickBeats, 1 + 4);  // later beats only count
}

TEST_F(TitleScreen, ThePictureShowsItsEntrancesThenTheirLoopsAndThePressedBanner) {
  openAndStartIntro();
  EXPECT_EQ(animName(title->logoBl), "enter");
  EXPECT_EQ(animName(title->torvel), "PASK_enterence");
  frames(30);
  EXPECT_EQ(animName(title->logoBl), "bump");
  EXPECT_EQ(animName(title->torvel), "PASK_float");
  EXPECT_EQ(animName(title->gorvick), "GORVICK_float");
  EXPECT_EQ(animName(title->pimbrel), "VATREL_float");
  EXPECT_EQ(animName(title->titleText), "idle");
  EXPECT_EQ(animName(title->clouds), "cloudIn");  // its last frame stays
  show();
  vxtest::expectNear(pixel(1200, 650), kBackdrop, 2, "the backdrop");
  vxtest::expectNear(pixel(1000, 100), kBackdrop, 2, "the backdrop through the cleared black fade");
  vxtest::expectNear(pixel(400, 300), kClouds, 2, "the clouds");
  vxtest::expectNear(pixel(500, 500), kBannerIdle, 2, "the banner waiting");
  vxtest::expectNear(pixel(240, 100), kLogoBump, 2, "the bumping logo");

  press(SDLK_RETURN);
  press(SDLK_RETURN);
  frame();
  show();
  vxtest::expectNear(pixel(500, 500), kBannerPressed, 2, "the banner pressed");
}

TEST_F(TitleScreen, ALaterVisitEndsTheIntroAtOnceTakesAConfirmInItsFirstFrameAndLeavesTheMusicAlone) {
  TitleState::initialized = TitleState::closedState = true;
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.6);
  auto music = vexel::VxG::sound->music;
  title = rt::make<TitleState>();
  open(title);
  EXPECT_TRUE(title->skippedIntro);
  keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  frame();
  EXPECT_TRUE(title->transitioning);
  keyEvent(SDL_KEYUP, SDLK_RETURN);
  frames(60);  // past the first beat: it changes nothing now
  EXPECT_EQ(vexel::VxG::sound->music, music);
  EXPECT_DOUBLE_EQ(musicVolume(), 0.6);
  EXPECT_EQ(title->sickBeats, 0);
  EXPECT_GT(music->get_time(), 900);
}

TEST_F(TitleScreen, EnterTheAcceptBindAndTheLastGamepadsStartConfirmButAHeldKeyCountsOnce) {
  openAndStartIntro();
  // Enter counts even when the accept bind no longer holds it.
  backend::ClientPrefs::keyBinds->set("accept", rt::make<backend::BindList>(std::initializer_list<int32_t>{74}));
  keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  frames(5);  // held: only its first frame counts
  EXPECT_TRUE(title->skippedIntro);
  EXPECT_FALSE(title->transitioning);
  keyEvent(SDL_KEYUP, SDLK_RETURN);
  frame();
  press(SDLK_j);  // the rebound accept key
  EXPECT_TRUE(title->transitioning);

  // START of the last used gamepad, on a later visit.
  vexel::util::VxTimer::globalManager->clear();
  title = rt::make<TitleState>();
  open(title);
  auto controller = vxtest::openRestingController();
  ASSERT_TRUE(controller.pad) << SDL_GetError();
  SDL_Joystick* pad = controller.pad;
  vxtest::app().poll();
  frame();
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  vxtest::app().poll();
  frame();
  EXPECT_TRUE(title->transitioning);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
  vxtest::app().poll();
  controller.remove();
  vxtest::app().poll();
  frame();
}

TEST_F(TitleScreen, WithMustUpdateTheConfirmOpensTheOutdatedNotice) {
  TitleState::initialized = true;
  title = rt::make<TitleState>();
  title->mustUpdate = true;
  open(title);
  press(SDLK_RETURN);
  ASSERT_TRUE(framesUntil([] { return current<states::OutdatedState>() != nullptr; }, 120));
  EXPECT_TRUE(TitleState::closedState);
}

TEST_F(TitleScreen, TheJingleBranchMatchesTheSavedKeywordWhateverItsCase) {
  struct Case {
    const char* keyword;
    bool blocksConfirm;
  };
  for (const Case& c : {Case{"nobody", false}, Case{"orvane", true}, Case{"Dovrel", true}}) {
    SCOPED_TRACE(c.keyword);
    storeInSave("vornDevsEasterEgg", rt::String(c.keyword));
    TitleState::initialized = true;
    TitleState::playJingle = true;
    vexel::util::VxTimer::globalManager->clear();
    vexel::VxG::sound->destroy(true);
    title = rt::make<TitleState>();
    open(title);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(TitleState::playJingle);
    EXPECT_EQ(title->transitioning, c.blocksConfirm);
    if (!c.blocksConfirm) {
      ASSERT_TRUE(vexel::VxG::sound->music);  // restarted, fading in
      EXPECT_LT(musicVolume(), 0.05);
      continue;
    }
    EXPECT_FALSE(vexel::VxG::sound->music);
    // Confirms wait: 3.2 s for the third keyword, the jingle's end for the others.
    press(SDLK_RETURN);
    EXPECT_TRUE(title->transitioning);
    ASSERT_TRUE(framesUntil([&] { return !title->transitioning; }, 220));
    EXPECT_TRUE(current<TitleState>());
    EXPECT_EQ(vexel::VxG::sound->music != nullptr, std::string(c.keyword) == "Dovrel");
    press(SDLK_RETURN);
    EXPECT_TRUE(title->transitioning);
  }
}

TEST_F(TitleScreen, TheLayoutsBackgroundPicksTheBackdropAndAMissingLayoutIsAnEmptyRecord) {
  TitleState::initialized = true;
  struct Case {
    const char* layout;  // null: no layout file in the mod folder (the generated one counts)
    bool backdrop;
    double bpm;
  };
  writeSolidPng("mods/images/ownBackground.png", 20, 10, 0xFF00FF00);
  for (const Case& c : {Case{R"({"bpm": 90, "backgroundSprite": "none"})", true, 90},
                        Case{R"({"bpm": true, "backgroundSprite": ""})", true, 1},
                        Case{R"({"bpm": "fast"})", true, 0},
                        Case{R"({bpm: 100, backgroundSprite: "ownBackground"})", false, 100},
                        Case{"not a layout", true, 0}}) {
    SCOPED_TRACE(c.layout);
    writeLayout(c.layout);
    rt::TraceCapture traces;
    title = rt::make<TitleState>();
    open(title);
    EXPECT_DOUBLE_EQ(backend::Conductor::bpm, c.bpm);
    ASSERT_TRUE(title->titleJSON);
    // The backdrop comes first when there is one, then the background sprite.
    std::vector<rt::Ref<vexel::VxSprite>> sprites;
    for (const auto& member : title->members->items())
      if (member && member->getClass() == &vexel::VxSprite::staticClass())
        sprites.push_back(rt::dynamicCast<vexel::VxSprite>(member));
    ASSERT_GE(sprites.size(), 2u);
    auto first = sprites[0], second = sprites[1];
    ASSERT_TRUE(first);
    if (c.backdrop) {
      EXPECT_EQ(first->frameWidth, 1100);
      EXPECT_EQ(first->get_width(), 1292);
      ASSERT_TRUE(second);
      EXPECT_NE(second->frameWidth, 20);
    } else {
      EXPECT_EQ(first->frameWidth, 20);
    }
    bool warned = false;
    for (const auto& line : traces.lines()) warned |= line.find("gfDanceTitle.json") != std::string::npos;
    EXPECT_EQ(warned, std::string(c.layout) == "not a layout");
  }
}

TEST_F(TitleScreen, TheFirstVisitFinishesTheStartUp) {
  // A save from an earlier run with a score. (Full screen is left out: the headless
  // window does not come back to its size.)
  auto scores = rt::make<rt::StringMap<rt::Value>>();
  scores->set("kessolin", 1234);
  storeInSave("songScores", rt::Value(scores));
  vexel::VxG::fixedTimestep = true;
  vexel::VxG::mouse->set_visible(true);

  title = rt::make<TitleState>();
  open(title);
  EXPECT_EQ(vexel::VxG::save->get_name().text(), "jamble");
  EXPECT_EQ(backend::Highscore::songScores->get("kessolin"), 1234);
  EXPECT_FALSE(vexel::VxG::fixedTimestep);
  EXPECT_EQ(vexel::VxG::game->focusLostFramerate, 60);
  ASSERT_EQ(vexel::VxG::keys->preventDefaultKeys->length(), 1);
  EXPECT_EQ(vexel::VxG::keys->preventDefaultKeys->get(0).toInt(), 9);
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  EXPECT_TRUE(title->persistentUpdate);
  EXPECT_TRUE(title->persistentDraw);
}

class IntroText : public TitleScreen {};

TEST_F(IntroText, CopiesOfTheSharedAssetsAndModsMergeOnceEachAndSplitAtDoubleDashes) {
  gametest::writeText("assets/shared/data/introText.txt", "first--line\r\n\r\nsolo\n");
  gametest::writeText("mods/data/introText.txt", "solo\n--\na--b--c\n");
  gametest::writeText("mods/both/data/introText.txt", "from the mod--folder\n");
  gametest::writeText("modsList.txt", "both|1\n");
  gametest::writeText("mods/both/pack.json", R"({"runsGlobally": true})");
  backend::Mods::pushGlobalMods();
  backend::Mods::loadTopMod();  // listed as a global mod and as the current one: read once
  auto entries = rt::make<TitleState>()->getIntroTextShit();
  std::vector<std::vector<std::string>> got;
  for (const auto& entry : *entries) {
    got.emplace_back();
    for (const rt::String& part : *entry) got.back().push_back(part.text());
  }
  EXPECT_EQ(got, (std::vector<std::vector<std::string>>{
                     {"first", "line"}, {"solo"}, {"from the mod", "folder"}, {"", ""}, {"a", "b", "c"}}));

  // No copy at all: no entries, and the title's pick is null.
  rt::FileSystem::deleteFile("assets/shared/data/introText.txt");
  rt::FileSystem::deleteFile("mods/data/introText.txt");
  rt::FileSystem::deleteFile("mods/both/data/introText.txt");
  title = rt::make<TitleState>();
  open(title);
  EXPECT_EQ(title->getIntroTextShit()->length(), 0);
  EXPECT_FALSE(title->curWacky);
}

TEST_F(IntroText, LinesStackSixtyPixelsApartInBothGroupsAndAreDeletedFromBoth) {
  TitleState::initialized = true;
  title = rt::make<TitleState>();
  title->createCoolText(rt::make<TitleState::IntroEntry>(std::initializer_list<rt::String>{"ab", "cd"}));
  EXPECT_EQ(title->members->length(), 0);  // no groups yet: made, added nowhere
  open(title);
  title->createCoolText(rt::make<TitleState::IntroEntry>());
  EXPECT_EQ(title->textGroup->members->length(), 0);
  title->createCoolText(rt::make<TitleState::IntroEntry>(std::initializer_list<rt::String>{"ab", "cd"}), 5);
  title->addMoreText("efg", 10);
  ASSERT_EQ(title->textGroup->members->length(), 3);
  ASSERT_EQ(title->credGroup->members->length(), 3);
  std::vector<double> ys;
  for (const auto& member : title->textGroup->members->items())
    ys.push_back(rt::dynamicCast<objects::Alphabet>(member)->y);
  EXPECT_EQ(ys, (std::vector<double>{205, 265, 330}));
  auto line = rt::dynamicCast<objects::Alphabet>(title->textGroup->members->get(2));
  EXPECT_NEAR(line->x, (vexel::VxG::width - line->get_width()) / 2, 1);
  title->deleteCoolText();
  EXPECT_EQ(title->textGroup->members->length(), 0);
  EXPECT_EQ(title->credGroup->members->length(), 0);
  title->deleteCoolText();
}

}  // namespace
