#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <vector>

#include "game/support/PlayThroughTest.h"
#include "platform/gale/Window.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/CoolUtil.h"
#include "source/objects/StrumNote.h"
#include "source/options/BaseOptionsMenu.h"
#include "source/options/ControlsSubState.h"
#include "source/options/OptionsState.h"
#include "source/states/MainMenuState.h"
#include "source/states/TitleState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/util/VxSave.h"

namespace {

using backend::ClientPrefs;
using options::OptionsState;
using states::MainMenuState;
using states::PlayState;
using states::TitleState;
using Key = vexel::input::keyboard::VxKey;

// The game from its title screen into the options and back, then a new run of it: real
// key events, real frames on the test clock, the saves in a folder of their own.
class OptionsPlayThrough : public gametest::PlayThroughTest {
 protected:
  int32_t optionsSelected_ = 0;

  void SetUp() override {
    PlayThroughTest::SetUp();
    gale::Window::setDisplayRefreshRateForTesting(60);
    optionsSelected_ = OptionsState::curSelected;
    OptionsState::curSelected = 0;
  }
  void TearDown() override {
    OptionsState::curSelected = optionsSelected_;
    PlayThroughTest::TearDown();
  }
  // The hub's entry opened; its page is the hub's overlay.
  rt::Ref<vexel::VxSubState> enter(int32_t entry) {
    while (OptionsState::curSelected != entry) tap(SDLK_UP);
    tap(SDLK_RETURN);
    playFor(150);  // past the updates a page ignores changes in
    return current<OptionsState>()->subState;
  }
  void leavePage() {
    tap(SDLK_ESCAPE);
    frame();
    ASSERT_FALSE(current<OptionsState>()->subState);
  }
  // What a new run starts from: nothing in memory, only the files on disk.
  static void restart() {
    vexel::util::VxSharedObject::forgetAllForTesting();
    vexel::VxG::save = rt::make<vexel::util::VxSave>();
    ClientPrefs::data = rt::make<backend::SaveVariables>();
    ClientPrefs::resetKeys();
    vexel::VxG::set_drawFramerate(60);
    vexel::VxG::set_updateFramerate(60);
    TitleState::initialized = false;
    TitleState::closedState = false;
    MainMenuState::curSelected = 0;
    OptionsState::curSelected = 0;
  }
  static rt::Value saved(const char* slot, const char* field) {
    auto save = rt::make<vexel::util::VxSave>();
    save->bind(slot, backend::CoolUtil::getSavePath());
    return rt::Reflect::field(save->data, field);
  }
  static std::vector<int32_t> savedKeys(const char* action) {
    std::vector<int32_t> out;
    auto map = saved("controls_v3", "keyboard").as<rt::MapBase>();
    if (!map) return out;
    for (const auto& [key, value] : map->entries())
      if (key.toText() == action)
        if (auto list = backend::BindList::convertFrom(value))
          for (int32_t code : *list) out.push_back(code);
    return out;
  }
};

}  // namespace

TEST_F(OptionsPlayThrough, DownscrollTheFrameRateAndANoteKeyChosenInTheOptionsHoldAfterARestart) {
  startAtTheTitle();
  EXPECT_EQ(vexel::VxG::updateFramerate, 60);  // a first run: the display's rate
  tap(SDLK_RIGHT);
  tap(SDLK_RETURN);  // "options"
  ASSERT_TRUE(reach<OptionsState>());

  // Gameplay: "Downscroll", the first row.
  auto gameplay = rt::dynamicCast<options::BaseOptionsMenu>(enter(3));
  ASSERT_TRUE(gameplay);
  ASSERT_EQ(gameplay->curOption->name, "Downscroll");
  const bool downScroll = !ClientPrefs::data->downScroll;
  tap(SDLK_RETURN);
  EXPECT_EQ(ClientPrefs::data->downScroll, downScroll);
  leavePage();

  // Graphics: the frame rate five up, at once in force.
  auto graphics = rt::dynamicCast<options::BaseOptionsMenu>(enter(1));
  ASSERT_TRUE(graphics);
  for (int i = 0; i < 3; i++) tap(SDLK_DOWN);
  ASSERT_EQ(graphics->curOption->name, "Framerate");
  for (int i = 0; i < 5; i++) tap(SDLK_RIGHT);
  EXPECT_EQ(graphics->curOption->get_text(), "65 FPS");
  EXPECT_EQ(vexel::VxG::updateFramerate, 65);
  leavePage();

  // Controls: the left note's first key becomes J.
  auto controls = rt::dynamicCast<options::ControlsSubState>(enter(0));
  ASSERT_TRUE(controls);
  tap(SDLK_RETURN);
  ASSERT_TRUE(controls->binding);
  tap(SDLK_j);
  EXPECT_FALSE(controls->binding);
  EXPECT_EQ(ClientPrefs::keyBinds->get("note_left")->get(0), Key::J);
  leavePage();

  tap(SDLK_ESCAPE);
  ASSERT_TRUE(reach<MainMenuState>());

  // A new run: the saves as the disk holds them, then the title screen's start-up.
  restart();
  EXPECT_TRUE(saved("jamble", "downScroll") == rt::Value(downScroll));
  EXPECT_EQ(saved("jamble", "framerate").toInt(), 65);
  EXPECT_EQ(savedKeys("note_left"), (std::vector<int32_t>{Key::J, Key::LEFT}));
  EXPECT_EQ(savedKeys("note_down"), (std::vector<int32_t>{Key::S, Key::DOWN}));
  EXPECT_EQ(vexel::VxG::updateFramerate, 60);

  startAtTheTitle();
  EXPECT_EQ(ClientPrefs::data->downScroll, downScroll);
  EXPECT_EQ(ClientPrefs::data->framerate, 65);
  EXPECT_EQ(vexel::VxG::updateFramerate, 65);
  EXPECT_EQ(vexel::VxG::drawFramerate, 65);
  EXPECT_EQ(ClientPrefs::keyBinds->get("note_left")->get(0), Key::J);

  // In play: the receptors on the chosen side, and J presses the left one.
  tap(SDLK_RETURN);  // the story entry
  ASSERT_TRUE(runUntil([] { return current<PlayState>() != nullptr; }, 3000));
  auto play = current<PlayState>();
  playFor(200);
  auto left = rt::dynamicCast<objects::StrumNote>(play->playerStrums->members->get(0));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->downScroll, downScroll);
  EXPECT_DOUBLE_EQ(left->y, downScroll ? vexel::VxG::height - 150 : 50);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_j);
  frame();
  EXPECT_EQ(left->animation->get_name(), "pressed");
  gametest::keyEvent(SDL_KEYUP, SDLK_j);
  frame();
}
