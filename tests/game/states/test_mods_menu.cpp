/*
 * Drives the mods menu through real key, wheel, pad and pointer input and checks what it shows,
 * selects, plays and writes. A test usually makes mod folders and a list file, opens the menu,
 * sends input and runs frames, then reads the menu's public fields, the list file or the captured
 * trace. Mods and list must exist before the menu opens, because it builds its rows at that point.
 * Several tests set shared static state beforehand, so that a reset by the menu can be told from a
 * value that was already there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/support/AchievementsState.h"
#include "game/support/MenuSounds.h"
#include "game/support/ModsMenuTest.h"
#include "runtime/Trace.h"
#include "source/Cache.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Paths.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/ModsMenuState.h"
#include "source/states/TitleState.h"
#include "support/ProcessorTime.h"
#include "support/VirtualController.h"
#include "vexel/VxGame.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"

using states::MainMenuState;
using states::ModsMenuState;

namespace {

// Adds to the base fixture the queries these tests share: which rows show, what the screen holds
// and the order of the folders. They all read through `menu`, so the menu has to be open first.
// When the screen replaces itself, `menu` still refers to the old one, and tests fetch the new one
// with `current<>()`.
class ModsMenuScreen : public gametest::ModsMenuTest {
 protected:
  gametest::AchievementsState registry;
  // The preview vocals are a static reference that outlives a test. It is dropped before the base
  // class tears down, so no sound from one test is still held when the next begins.
  void TearDown() override {
    states::FreeplayState::vocals = nullptr;
    ModsMenuTest::TearDown();
  }
  // Mods "m0" ... "m<n-1>", in that order, all on.
  void openWithMods(int n, const rt::String& start = nullptr) {
    // Lines are joined by a newline with none after the last: for n = 2 the text is "m0|1\nm1|1",
    // and for n = 0 it is empty.
    std::string list;
    for (int i = 0; i < n; ++i) {
      writeMod("m" + std::to_string(i));
      list += (i ? "\n" : "") + ("m" + std::to_string(i)) + "|1";
    }
    writeList(list);
    openMenu(start);
  }
  // Gives the indexes of the visible rows, not their places on screen: with rows 1 to 5 showing,
  // index 1 is the one at the top. Every slot of the group must hold a row, since each is
  // dereferenced.
  std::vector<int> visibleRows() const {
    std::vector<int> rows;
    for (int i = 0; i < menu->modsGroup->length; ++i)
      if (menu->row(i)->visible) rows.push_back(i);
    return rows;
  }
  // False for a null reference as well as for an object that is not a direct member of the screen,
  // so it also covers parts that were not created.
  bool isMember(const rt::Ref<vexel::VxBasic>& object) const {
    return object && menu->members->indexOf(object) >= 0;
  }
  // Copies the folder names out, so the result can be compared after further moves change the list
  // itself.
  std::vector<std::string> order() const {
    std::vector<std::string> out;
    for (const rt::String& f : *menu->modsList->all) out.push_back(f.text());
    return out;
  }
};

TEST_F(ModsMenuScreen, WithoutModsOnlyTheWaitingMessageAndRELOADShow) {
  // A leftover folder from another screen; the check for an empty string further down then shows
  // that opening the menu cleared it.
  backend::Mods::currentModDirectory = "elsewhere";
  openMenu();
  EXPECT_EQ(menu->modsList->all->length(), 0);
  EXPECT_TRUE(isMember(menu->bg));
  EXPECT_TRUE(isMember(menu->buttonReload));
  EXPECT_TRUE(menu->buttonEnableAll->visible);
  EXPECT_FALSE(menu->buttonEnableAll->enabled);
  EXPECT_TRUE(menu->buttonEnableAll->textOff->visible);
  EXPECT_FALSE(menu->buttonEnableAll->textOn->visible) << "shown again, only its unfocused label";
  EXPECT_DOUBLE_EQ(menu->buttonEnableAll->alpha, 0.4);
  EXPECT_FALSE(menu->buttonDisableAll->visible);
  ASSERT_TRUE(menu->noModsTxt);
  EXPECT_TRUE(isMember(menu->noModsTxt));
  EXPECT_EQ(menu->noModsTxt->text.text().rfind("NO MODS INSTALLED\nPRESS BACK TO EXIT OR INSTALL A MOD", 0), 0u);
  EXPECT_DOUBLE_EQ(menu->noModsTxt->x, 400);
  EXPECT_NEAR(menu->noModsTxt->y + menu->noModsTxt->get_height() / 2, 360, 1) << "centred from top to bottom";
  EXPECT_EQ(menu->noModsTxt->get_size(), 32);
  EXPECT_EQ(menu->noModsTxt->get_alignment(), rt::String("center"));
  EXPECT_EQ(menu->noModsTxt->borderStyle, vexel::text::VxTextBorderStyle::OUTLINE);
  EXPECT_DOUBLE_EQ(menu->noModsTxt->borderSize, 2);
  EXPECT_EQ(backend::Mods::currentModDirectory, rt::String(""));
  bool listNote = false;
  for (const auto& member : *menu->members) {
    // The cast gives null for members that are not text, so `note` has to be tested before its
    // fields are read.
    const auto note = rt::dynamicCast<vexel::text::VxText>(member);
    listNote = listNote || (note && note->text == rt::String("No Mods found.") && note->x == 55 && note->y == 55);
  }
  EXPECT_TRUE(listNote) << "the list panel's own note, where the rows would be";
  EXPECT_FALSE(isMember(menu->bgList));
  EXPECT_FALSE(isMember(menu->modsGroup));
  EXPECT_FALSE(menu->bgTitle || menu->bgDescription || menu->settingsButton);
  EXPECT_EQ(menu->buttons->length(), 0);
  EXPECT_FALSE(vexel::VxG::autoPause);
  // The message fades out and back in the first second of each two.
  frames(30);
  // Thirty steps of 1/60 s are half a second, the middle of the one-second fade, where the message
  // is at its faintest.
  EXPECT_LT(menu->noModsTxt->alpha, 0.2);
  // With no rows there is nothing to select or press, so these keys must neither crash the screen
  // nor leave it.
  for (SDL_Keycode key : {SDLK_RIGHT, SDLK_DOWN, SDLK_RETURN}) press(key);
  EXPECT_EQ(current<ModsMenuState>(), menu);
}

TEST_F(ModsMenuScreen, AFolderMadeWhileItWaitsIsFoundWithinASecond) {
  openMenu();
  writeMod("fresh");
  // Keeps the waiting screen alive for comparison: its replacement has the same type, so only the
  // identity of the object tells the two apart.
  const auto waiting = menu;
  rt::TraceCapture trace;
  // 80 steps are about 1.3 s, one second for the check of the folder plus some room for the change
  // of state. `current` is tested for null first because another state may be active.
  ASSERT_TRUE(framesUntil([&] { return current<ModsMenuState>() && current<ModsMenuState>() != waiting; }, 80));
  auto reopened = current<ModsMenuState>();
  EXPECT_NE(reopened, menu);
  EXPECT_EQ(reopened->curSelectedMod, 0);
  EXPECT_EQ(reopened->row(0)->folder, rt::String("fresh"));
  EXPECT_EQ(listFile(), "fresh|1");
  EXPECT_EQ(vexel::VxG::autoPause, backend::ClientPrefs::data->autoPause);
  bool said = false;
  for (const auto& l : trace.lines()) said = said || l.find("mod(s) found! reloading") != l.npos;
  EXPECT_TRUE(said);
}

TEST_F(ModsMenuScreen, FiveRowsShowAroundTheSelection) {
  openWithMods(7);
  EXPECT_EQ(visibleRows(), (std::vector<int>{0, 1, 2, 3, 4}));
  // Setting the field alone changes nothing on screen; the call without an argument applies it.
  // The window of five is the centre row and two on each side, and it moves no farther than it
  // must: selecting 5 puts the centre at 3, which shows 1 to 5. Near the top the centre stops at
  // 2, so selecting 0 shows 0 to 4.
  menu->curSelectedMod = 5;
  menu->changeSelectedMod();
  EXPECT_EQ(menu->centerMod, 3);
  EXPECT_EQ(visibleRows(), (std::vector<int>{1, 2, 3, 4, 5}));
  // Places are 86 apart from 45 down: 45, 131, 217, 303, 389. The pointer tests further down aim
  // at these same tops, adding 40 to land inside a row.
  const double ys[] = {45, 131, 217, 303, 389};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(menu->row(i)->y, ys[i - 1], 1) << i;
    EXPECT_DOUBLE_EQ(menu->row(i)->x, 45) << i;
    EXPECT_DOUBLE_EQ(menu->row(i)->alpha, i == 5 ? 1 : 0.6) << i;
  }
  EXPECT_TRUE(menu->row(5)->selectBg->visible);
  menu->curSelectedMod = 0;
  menu->changeSelectedMod();
  EXPECT_EQ(menu->centerMod, 2);
  EXPECT_EQ(visibleRows(), (std::vector<int>{0, 1, 2, 3, 4}));

  // A slot emptied under the screen is reported with its folder and skipped; the rows
  // after it are still placed.
  const rt::Ref<vexel::VxBasic> gone = menu->row(1);
  menu->modsGroup->members->set(1, nullptr);
  // A centre of 3 shows rows 1 to 5, which puts the emptied slot in the first place. Row 2 must
  // still land at 131, the second place: a null slot keeps its place rather than letting the
  // others close up.
  menu->centerMod = 3;
  rt::TraceCapture trace;
  menu->updateItemPositions();
  bool reported = false;
  for (const auto& l : trace.lines()) reported = reported || l.find("Mod #1 is null, maybe it was m1") != l.npos;
  EXPECT_TRUE(reported);
  EXPECT_NEAR(menu->row(2)->y, 131, 1);
  EXPECT_FALSE(menu->row(0)->visible);
  // The row goes back in because the menu is still open and its group is expected to be full by
  // whatever runs after this.
  menu->modsGroup->members->set(1, gone);
}

TEST_F(ModsMenuScreen, TheSelectedModFillsThePanels) {
  writeMod("a", R"({"name": "Alpha", "description": "First one", "color": [10, 20, 30], "restart": true})");
  writeMod("b", R"({"name": "A name far too long to fit inside the title panel of the menu at all"})");
  writeMod("c");
  writeList("a|1\nb|0\nc|1");
  openMenu("b");
  EXPECT_EQ(menu->curSelectedMod, 1);
  // The name is shrunk to fit 620 pixels, from its left edge at 580 to 1200, inside the title
  // panel that ends at 1240. The extra half pixel allows for rounding of the scale.
  EXPECT_LE(menu->modName->get_width(), 620.5);
  EXPECT_EQ(static_cast<uint32_t>(menu->row(1)->icon->color), 0xFFFF6666u);
  EXPECT_EQ(static_cast<uint32_t>(menu->row(1)->text->color), 0xFF808080u);
  // The mask drops the alpha byte, so only red, green and blue are compared.
  EXPECT_EQ(static_cast<uint32_t>(menu->row(0)->text->color) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(menu->modRestartText->visible);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(menu->buttons->get(i)->enabled) << i;
  // None of these mods has a data/settings.json, which is what enables this button; the order
  // buttons are on because there is more than one mod.
  EXPECT_FALSE(menu->settingsButton->enabled);

  menu->curSelectedMod = 0;
  menu->changeSelectedMod();
  EXPECT_EQ(menu->modName->text, rt::String("Alpha"));
  EXPECT_EQ(menu->modDesc->text, rt::String("First one"));
  EXPECT_TRUE(menu->modRestartText->visible);
  // `modNameInitialY` is the middle of the name, not its top, so a name stays centred on it
  // whatever height its scaling gives.
  EXPECT_NEAR(menu->modName->y + menu->modName->get_height() / 2, menu->modNameInitialY, 1);
  // The colour is faded in, so it is read after 70 steps, a little over a second. The mod's [10,
  // 20, 30] is 0A, 14, 1E in hexadecimal.
  frames(70);
  EXPECT_EQ(static_cast<uint32_t>(menu->bg->color), 0xFF0A141Eu) << "the backdrop fades to the mod's colour";
  show();
  // The point lies above the title panel, which starts at y = 40, so nothing but the backdrop is
  // drawn there.
  vxtest::expectNear(pixel(1180, 30), vxtest::rgb(0x0A141E), 12, "the tinted backdrop");
}

TEST_F(ModsMenuScreen, ThePanelsAndButtonsTakeTheirPlacesAndTheListDrawsOverThem) {
  // The earlier presence carries a state text on purpose: finding the state null afterwards shows
  // that the menu replaced it and did not just change the details.
  backend::DiscordClient::changePresence("Somewhere else", "with a state");
  backend::Mods::currentModDirectory = "elsewhere";
  openWithMods(2);
  EXPECT_EQ(backend::Mods::currentModDirectory, rt::String("m0")) << "the first folder of the list";
  EXPECT_EQ(backend::DiscordClient::presence().details, rt::String("In the Menus"));
  EXPECT_TRUE(backend::DiscordClient::presence().state.isNull());
  struct Place {
    const char* what;
    rt::Ref<vexel::VxObject> object;
    double x, y, width, height;  // a size below 0 is not checked
  };
  // ENABLE ALL and DISABLE ALL share one place because one of them shows at a time. Gaps are 20
  // pixels: the list panel ends at 480 and RELOAD starts at 500. The button strip covers the
  // bottom of the description panel, both ending at 690.
  const std::vector<Place> places = {
      {"list panel", menu->bgList, 40, 40, 340, 440},
      {"RELOAD", menu->buttonReload->bg, 40, 500, 340, 80},
      {"ENABLE ALL", menu->buttonEnableAll->bg, 40, 600, 340, 80},
      {"DISABLE ALL", menu->buttonDisableAll->bg, 40, 600, 340, 80},
      {"title panel", menu->bgTitle, 400, 40, 840, 180},
      {"icon", menu->icon, 415, 55, -1, -1},
      {"description panel", menu->bgDescription, 400, 240, 840, 450},
      {"description", menu->modDesc, 415, 255, 810, -1},
      {"restart warning", menu->modRestartText, 415, 565, 810, -1},
      {"button strip", menu->bgButtons, 400, 590, 840, 100},
  };
  for (const auto& p : places) {
    // Stops the test on a missing part, since the lines after it dereference the object.
    ASSERT_TRUE(p.object) << p.what;
    EXPECT_DOUBLE_EQ(p.object->x, p.x) << p.what;
    EXPECT_DOUBLE_EQ(p.object->y, p.y) << p.what;
    if (p.width >= 0) {
      EXPECT_NEAR(p.object->get_width(), p.width, 1) << p.what;
    }
    if (p.height >= 0) {
      EXPECT_NEAR(p.object->get_height(), p.height, 1) << p.what;
    }
  }
  EXPECT_DOUBLE_EQ(menu->modName->x, 580);
  EXPECT_DOUBLE_EQ(menu->modNameInitialY, 135);
  EXPECT_EQ(menu->modRestartText->get_alignment(), rt::String("right"));
  EXPECT_EQ(menu->modRestartText->text, rt::String("* Moving or Toggling On/Off this Mod will restart the game."));
  EXPECT_EQ(menu->buttonReload->textOff->text, rt::String("RELOAD"));
  EXPECT_EQ(menu->buttonEnableAll->textOff->text, rt::String("ENABLE ALL"));
  EXPECT_EQ(menu->buttonDisableAll->textOff->text, rt::String("DISABLE ALL"));
  EXPECT_EQ(static_cast<uint32_t>(menu->bgButtons->color), 0xFF000000u);
  EXPECT_DOUBLE_EQ(menu->bgButtons->alpha, 0.2);
  ASSERT_EQ(menu->buttons->length(), 5);
  // The strip runs from left to right as move to top, move up, move down, settings, toggle.
  // Buttons are 80 wide at steps of 100, so the last covers 1120 to 1200.
  for (int i = 0; i < 5; ++i) {
    const auto button = menu->buttons->get(i);
    EXPECT_DOUBLE_EQ(button->bg->x, 720 + 100 * i) << i;
    EXPECT_DOUBLE_EQ(button->bg->y, 600) << i;
    EXPECT_NEAR(button->bg->get_width(), 80, 1) << i;
    EXPECT_EQ(button->icon->animation->frameIndex, i) << "button " << i << " shows frame " << i;
  }
  EXPECT_EQ(menu->settingsButton, menu->buttons->get(3));
  // The backdrop first; the list panel and its rows after the last button, over all else
  // the screen shows.
  const int32_t lastButton = menu->members->indexOf(menu->buttons->get(4));
  // Members are drawn in their order, so a higher index lies on top. Adding a part after the list
  // panel would let it cover rows, for example one being dragged.
  EXPECT_EQ(menu->members->indexOf(menu->bg), 0);
  for (const auto& p : places) {
    if (p.object != menu->bgList) {
      EXPECT_LT(menu->members->indexOf(p.object), lastButton) << p.what;
    }
  }
  EXPECT_EQ(menu->members->indexOf(menu->bgList), lastButton + 1);
  EXPECT_EQ(menu->members->indexOf(menu->modsGroup), lastButton + 2);
}

TEST_F(ModsMenuScreen, AStartFolderOutsideTheListSelectsTheFirstAndOneModLocksTheOrderButtons) {
  writeMod("only");
  rt::FileSystem::createDirectory("mods/only/data");
  rt::FileSystem::writeText("mods/only/data/settings.json", R"([{"save": "x"}])");
  // A start folder that is not in the list must not leave the selection at an invalid index; it
  // falls back to the first row.
  openMenu("missing");
  EXPECT_EQ(menu->curSelectedMod, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(menu->buttons->get(i)->enabled) << i;
  EXPECT_TRUE(menu->settingsButton->enabled);
  EXPECT_TRUE(menu->buttons->get(4)->enabled);
  // Keys, the wheel and clicks leave the one row; right still reaches the buttons.
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_UP, SDLK_END}) press(key);
  wheel(-1);
  EXPECT_EQ(menu->curSelectedMod, 0);
  EXPECT_TRUE(menu->hoveringOnMods);
  press(SDLK_RIGHT);
  EXPECT_FALSE(menu->hoveringOnMods);
  EXPECT_EQ(menu->curSelectedButton, 0);
  // A disabled button still takes ACCEPT: move to top runs, and with one mod moves nothing.
  {
    // The block ends the capture before the next key, so the trace holds just what ACCEPT wrote.
    rt::TraceCapture trace;
    press(SDLK_RETURN);
    bool ran = false;
    for (const auto& line : trace.lines()) ran = ran || line.find("Moved mod only to position 0") != line.npos;
    EXPECT_TRUE(ran);
  }
  press(SDLK_ESCAPE);
  EXPECT_TRUE(menu->hoveringOnMods);
  EXPECT_EQ(current<ModsMenuState>(), menu);
}

// ---- keys, wheel, pads ----

TEST_F(ModsMenuScreen, TheFocusRunsFromTheListToTheButtonsAndBack) {
  openWithMods(3);
  press(SDLK_UP);  // up past the first row
  EXPECT_FALSE(menu->hoveringOnMods);
  // Buttons outside the strip have negative numbers: -1 is ENABLE ALL or DISABLE ALL, whichever
  // shows, and -2 is RELOAD. The strip counts from 0 to 4. All mods are on here, so -1 gives
  // DISABLE ALL.
  EXPECT_EQ(menu->curSelectedButton, -1);
  EXPECT_EQ(menu->getButton(), menu->buttonDisableAll);
  EXPECT_TRUE(menu->getButton()->onFocus && menu->getButton()->ignoreCheck);
  press(SDLK_UP);
  EXPECT_EQ(menu->curSelectedButton, -2);
  EXPECT_EQ(menu->getButton(), menu->buttonReload);
  press(SDLK_UP);
  EXPECT_TRUE(menu->hoveringOnMods);
  EXPECT_EQ(menu->curSelectedMod, 0);
  EXPECT_FALSE(menu->buttonReload->onFocus);

  press(SDLK_END);
  EXPECT_EQ(menu->curSelectedMod, 2);
  // A step of four is held to the ends of the list; the single step that follows is the one that
  // carries the focus out to the buttons.
  pressWith(SDLK_LSHIFT, SDLK_DOWN);
  EXPECT_TRUE(menu->hoveringOnMods) << "a step of four stops at the last row";
  press(SDLK_DOWN);
  EXPECT_FALSE(menu->hoveringOnMods);
  EXPECT_EQ(menu->curSelectedButton, -2) << "down past the last row: RELOAD";
  EXPECT_EQ(menu->curSelectedMod, 2);
  press(SDLK_DOWN);
  EXPECT_EQ(menu->curSelectedButton, -1);
  press(SDLK_DOWN);
  EXPECT_TRUE(menu->hoveringOnMods);
  EXPECT_EQ(menu->curSelectedMod, 0) << "round to the top of the list";

  press(SDLK_RIGHT);
  EXPECT_EQ(menu->curSelectedButton, 0);
  EXPECT_EQ(static_cast<uint32_t>(menu->bgButtons->color), 0xFFFFFFFFu);
  EXPECT_DOUBLE_EQ(menu->bgButtons->alpha, 0.8);
  EXPECT_FALSE(menu->row(0)->selectBg->visible);
  for (int i = 0; i < 6; ++i) press(SDLK_RIGHT);
  EXPECT_EQ(menu->curSelectedButton, 4) << "no wrap";
  // Five presses from button 4 pass 3, 2, 1 and 0 and end at -1, so left of the first strip button
  // is the ENABLE ALL / DISABLE ALL place. The strip then returns to its unfocused look.
  for (int i = 0; i < 5; ++i) press(SDLK_LEFT);
  EXPECT_EQ(menu->curSelectedButton, -1);
  EXPECT_EQ(static_cast<uint32_t>(menu->bgButtons->color), 0xFF000000u);
  press(SDLK_RIGHT);
  EXPECT_EQ(menu->curSelectedButton, 0);
  press(SDLK_ESCAPE);
  EXPECT_TRUE(menu->hoveringOnMods);
  EXPECT_EQ(current<ModsMenuState>(), menu) << "back on a button returns to the list";
}

TEST_F(ModsMenuScreen, HomeEndTheWheelAndHeldKeysMoveTheSelection) {
  openWithMods(12);
  press(SDLK_END);
  EXPECT_EQ(menu->curSelectedMod, 11);
  // At the end of twelve rows the centre is 9, so the last five places stay filled.
  EXPECT_EQ(visibleRows(), (std::vector<int>{7, 8, 9, 10, 11}));
  press(SDLK_HOME);
  EXPECT_EQ(menu->curSelectedMod, 0);
  wheel(1);
  // Unlike the up key, the wheel does not carry the focus off the list.
  EXPECT_EQ(menu->curSelectedMod, 0);
  EXPECT_TRUE(menu->hoveringOnMods) << "the wheel stops at the first row";
  wheel(-2);
  EXPECT_EQ(menu->curSelectedMod, 2);
  pressWith(SDLK_LSHIFT, SDLK_DOWN);
  EXPECT_EQ(menu->curSelectedMod, 6);

  // Held: one row at the press, then one each time the hold passes a multiple of 1/8 s
  // after half a second (steps of 1/60 s: the 31st, 38th and 45th held step).
  press(SDLK_HOME);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_DOWN);
  frame();
  EXPECT_EQ(menu->curSelectedMod, 1);
  // The calls add up to 30, 31, 37, 38, 44 and 45 held steps, checking the step before each repeat
  // and the repeat itself. In eighths of a second, 37 steps are 4.93 and 38 are 5.07, so the fifth
  // multiple is passed at the 38th. The frame of the press is not a held step.
  const auto heldFor = [&](int steps, int expected) {
    frames(steps);
    EXPECT_EQ(menu->curSelectedMod, expected) << menu->holdTime;
  };
  heldFor(30, 1);
  heldFor(1, 2);
  heldFor(6, 2);
  heldFor(1, 3);
  heldFor(6, 3);
  heldFor(1, 4);
  gametest::keyEvent(SDL_KEYUP, SDLK_DOWN);
  frame();
  // Release must clear the time, or the next press would start repeating without its half-second
  // delay.
  EXPECT_DOUBLE_EQ(menu->holdTime, 0);
}

TEST_F(ModsMenuScreen, APadMovesTheSelectionAndHidesThePointer) {
  auto controller = vxtest::openRestingController();
  ASSERT_TRUE(controller.pad) << SDL_GetError();
  vxtest::app().poll();
  frame();
  openWithMods(9);
  vexel::VxG::mouse->set_visible(true);
  // The shoulder goes down before the button so that it is already held when the press is seen.
  // Press and release each get a poll and a frame of their own; without the second pair, two taps
  // in a row would look like one long hold.
  const auto tap = [&](SDL_GameControllerButton button, bool shoulder = false) {
    if (shoulder) SDL_JoystickSetVirtualButton(controller.pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
    SDL_JoystickSetVirtualButton(controller.pad, button, 1);
    vxtest::app().poll();
    frame();
    SDL_JoystickSetVirtualButton(controller.pad, button, 0);
    SDL_JoystickSetVirtualButton(controller.pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0);
    vxtest::app().poll();
    frame();
  };
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(menu->curSelectedMod, 1);
  EXPECT_TRUE(backend::Controls::instance->controllerMode);
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  // The left shoulder acts as Shift does on the keyboard: 1 + 4 = 5.
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(menu->curSelectedMod, 5);
  // The right trigger does what END does and selects the last of the nine rows. 32767 is fully
  // pulled and -32768 is released.
  SDL_JoystickSetVirtualAxis(controller.pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  vxtest::app().poll();
  frame();
  SDL_JoystickSetVirtualAxis(controller.pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  vxtest::app().poll();
  frame();
  EXPECT_EQ(menu->curSelectedMod, 8);
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(menu->curSelectedButton, 0);
  // A pointer moved far enough shows the cursor and leaves controller mode.
  moveTo(600, 300);
  moveTo(640, 360);
  EXPECT_TRUE(vexel::VxG::mouse->visible);
  EXPECT_FALSE(backend::Controls::instance->controllerMode);
  // The removal is polled and given a frame here, so that the game has dealt with it before the
  // next test opens its menu.
  controller.remove();
  vxtest::app().poll();
  frame();
}

// ---- the mouse ----

TEST_F(ModsMenuScreen, AClickSelectsARowAndADragMovesIt) {
  openWithMods(7);
  vexel::VxG::mouse->set_visible(true);
  press(SDLK_RIGHT);
  clickAt(600, 30);  // on no row: the focus comes back to the list all the same
  EXPECT_TRUE(menu->hoveringOnMods);
  EXPECT_EQ(menu->curSelectedMod, 0);

  press(SDLK_DOWN);
  EXPECT_TRUE(menu->gottaClickAgain) << "selected by a key: a drag needs a click first";
  clickAt(150, 131 + 40);  // the second visible row
  EXPECT_EQ(menu->curSelectedMod, 1);
  EXPECT_FALSE(menu->gottaClickAgain);
  mouseDown();
  // Pressing alone does not start a drag; the pointer also has to move while the button is down,
  // and two pixels are enough.
  moveTo(152, 131 + 42);
  EXPECT_TRUE(menu->holdingMod);
  moveTo(150, 303 + 40);  // over the fourth row
  // m1 goes from index 1 to 3, so m2 and m3 each shift up one place. The selection follows the
  // held mod.
  EXPECT_EQ(order(), (std::vector<std::string>{"m0", "m2", "m3", "m1", "m4", "m5", "m6"}));
  EXPECT_EQ(menu->curSelectedMod, 3);
  EXPECT_NEAR(menu->row(3)->y, 303 + 2, 1) << "the held row follows the pointer";
  mouseUp();
  EXPECT_FALSE(menu->holdingMod);
  EXPECT_NEAR(menu->row(3)->y, 303, 1) << "dropped into its place";

  // Held below the panel the row keeps moving down, never round to the top.
  moveTo(150, 303 + 40);
  mouseDown();
  moveTo(152, 303 + 41);
  ASSERT_TRUE(menu->holdingMod);
  moveTo(150, 480 + 40);
  // The pointer is 40 pixels below the panel's end at 480, which gives the shortest interval of
  // 0.2 s, or 12 steps. The three moves from index 3 to 6 take about 36 steps, so 40 are enough.
  frames(40);
  EXPECT_EQ(menu->curSelectedMod, 6);
  EXPECT_EQ(order().back(), "m1");
  mouseUp();
  EXPECT_FALSE(menu->holdingMod);
}

TEST_F(ModsMenuScreen, ARowHeldBeyondThePanelMovesSoonerTheFartherThePointerIs) {
  struct Case {
    double pointerY;  // the panel spans 40 to 480
    double seconds;   // 0.5 - distance / 100, kept within 0.2 and 0.5
    int direction;
  };
  // The distance is taken from the nearer edge. At 30 it is 10, so 0.5 - 0.1 = 0.4 s, or 24 steps;
  // at 0 it is 40, and 0.1 is raised to 0.2; at 700 the formula goes below zero and is raised to
  // 0.2 as well.
  const Case cases[] = {{39, 0.49, -1}, {30, 0.4, -1}, {0, 0.2, -1}, {490, 0.4, 1}, {700, 0.2, 1}};
  for (const auto& c : cases) {
    // Each case opens a fresh menu and list, because the case before it moved a row. The third of
    // six rows has room to move both ways.
    openWithMods(6);
    vexel::VxG::mouse->set_visible(true);
    clickAt(150, 217 + 40);  // the third row
    ASSERT_EQ(menu->curSelectedMod, 2);
    mouseDown();
    moveTo(152, 217 + 42);
    ASSERT_TRUE(menu->holdingMod);
    moveTo(150, c.pointerY);
    int steps = 1;  // the frame of the move counts
    // The limit ends the loop if the row never moves; the longest interval, 0.5 s, is just 30
    // steps.
    while (menu->curSelectedMod == 2 && steps < 100) {
      frame();
      ++steps;
    }
    EXPECT_NEAR(steps, c.seconds * 60, 1) << c.pointerY;
    EXPECT_EQ(menu->curSelectedMod, 2 + c.direction) << c.pointerY;
    mouseUp();
  }
}

// ---- changes, the list file and leaving ----

TEST_F(ModsMenuScreen, EnableAllAndDisableAllSwitchEveryModAndTheFileKeepsTheOrder) {
  writeMod("A");
  writeMod("B", R"({"restart": true})");  // switched with the others all the same, no restart
  writeMod("C");
  writeList("A|0\nB|1\nC|0");
  openMenu();
  EXPECT_TRUE(menu->buttonEnableAll->visible);
  press(SDLK_UP);
  ASSERT_EQ(menu->getButton(), menu->buttonEnableAll);
  // The focus is kept as the number -1, not as a button. Once everything is on, the same number
  // stands for DISABLE ALL, which is why the next ACCEPT turns all mods off and the one after it
  // turns them on again.
  press(SDLK_RETURN);
  EXPECT_EQ(menu->modsList->disabled->length(), 0);
  EXPECT_FALSE(menu->buttonEnableAll->visible);
  EXPECT_TRUE(menu->buttonDisableAll->visible);
  EXPECT_EQ(menu->getButton(), menu->buttonDisableAll) << "the place stays focused";
  EXPECT_EQ(static_cast<uint32_t>(menu->buttonDisableAll->bg->color), 0xFFFF6666u);
  EXPECT_TRUE(menu->buttonDisableAll->textOff->visible);
  EXPECT_FALSE(menu->buttonDisableAll->textOn->visible);
  EXPECT_EQ(static_cast<uint32_t>(menu->row(0)->text->color) & 0xFFFFFF, 0xFFFFFFu);
  press(SDLK_RETURN);
  EXPECT_EQ(menu->modsList->enabled->length(), 0);
  press(SDLK_RETURN);
  press(SDLK_ESCAPE);  // to the list
  press(SDLK_ESCAPE);  // leave
  // Lines follow the order of all folders, not the order in which mods were switched on.
  EXPECT_EQ(listFile(), "A|1\nB|1\nC|1");
  EXPECT_FALSE(menu->waitingToRestart) << "these never ask for a restart";
  ASSERT_TRUE(framesUntil([] { return current<MainMenuState>() != nullptr; }, 120));
}

TEST_F(ModsMenuScreen, TheOrderButtonsWrapAndTheToggleColoursItsButton) {
  openWithMods(3);
  press(SDLK_RIGHT);
  press(SDLK_RIGHT);  // move up
  press(SDLK_RETURN);
  EXPECT_EQ(order(), (std::vector<std::string>{"m1", "m2", "m0"})) << "up from the first place: the last";
  // The selection moves with the mod, so the buttons go on acting on m0 from its new place.
  EXPECT_EQ(menu->curSelectedMod, 2);
  EXPECT_FALSE(menu->row(2)->selectBg->visible);
  press(SDLK_RIGHT);  // move down
  press(SDLK_RETURN);
  EXPECT_EQ(order(), (std::vector<std::string>{"m0", "m1", "m2"})) << "down from the last place: the first";
  // Selects m2 directly; the focus stays on the move-down button, and two steps left reach move to
  // top.
  menu->curSelectedMod = 2;
  press(SDLK_LEFT);
  press(SDLK_LEFT);  // to the top
  press(SDLK_RETURN);
  EXPECT_EQ(order(), (std::vector<std::string>{"m2", "m0", "m1"}));
  rt::TraceCapture trace;
  press(SDLK_RETURN);  // already there: said, nothing moves
  EXPECT_EQ(order(), (std::vector<std::string>{"m2", "m0", "m1"}));
  bool said = false;
  for (const auto& line : trace.lines()) said = said || line.find("Moved mod m2 to position 0") != line.npos;
  EXPECT_TRUE(said);

  const auto toggle = menu->buttons->get(4);
  for (int i = 0; i < 4; ++i) press(SDLK_RIGHT);
  EXPECT_EQ(menu->getButton(), toggle);
  press(SDLK_RETURN);
  EXPECT_TRUE(menu->modsList->disabled->contains("m2"));
  EXPECT_EQ(static_cast<uint32_t>(menu->row(0)->icon->color), 0xFFFF6666u);
  EXPECT_TRUE(menu->buttonEnableAll->visible);
  press(SDLK_LEFT);  // the toggle loses the focus look: red for a mod that is off
  EXPECT_EQ(static_cast<uint32_t>(toggle->bg->color), 0xFFFF6666u);
  press(SDLK_RIGHT);
  press(SDLK_RETURN);
  press(SDLK_LEFT);
  EXPECT_EQ(static_cast<uint32_t>(toggle->bg->color), 0xFF008000u);
  EXPECT_FALSE(menu->modsList->disabled->contains("m2"));
  // Switching a mod on again appends it to the end of `enabled`, while its place in `all` is
  // unchanged. The file checked below still starts with m2, so the order has to be taken from
  // `all`.
  EXPECT_EQ(menu->modsList->enabled->get(menu->modsList->enabled->length() - 1), rt::String("m2"));
  EXPECT_FALSE(menu->waitingToRestart);
  press(SDLK_ESCAPE);
  press(SDLK_ESCAPE);
  EXPECT_EQ(listFile(), "m2|1\nm0|1\nm1|1");
}

TEST_F(ModsMenuScreen, AMoveAsksForARestartOnlyWhenTheMovedModOrTheOneAtItsTargetDoes) {
  writeMod("plain");
  writeMod("needs", R"({"restart": true})");
  writeMod("other");
  struct Move {
    const char* folder;
    int target;
    bool restart;
  };
  // The list is plain, needs, other each time. Moving plain to 2 targets the place of other, and
  // needs slides from 1 to 0 without counting; moving plain to 1 targets needs itself and does
  // count.
  const Move moves[] = {
      {"needs", 0, true},   // the moved mod asks for it
      {"plain", 1, true},   // moved onto its place
      {"plain", 2, false},  // it only shifts up one place
      {"other", 0, false},  // it only shifts down one place
      {"needs", 1, false},  // already there: nothing moves
  };
  for (const auto& m : moves) {
    writeList("plain|1\nneeds|1\nother|1");
    // Opening again puts the order back and gives a screen whose `waitingToRestart` is not yet set
    // by an earlier case.
    openMenu();
    menu->moveModToPosition(m.folder, m.target);
    EXPECT_EQ(menu->waitingToRestart, m.restart) << m.folder << " to " << m.target;
  }
}

TEST_F(ModsMenuScreen, TheListFileHasALineForEachFolderButBlankOnesAndNoEndAfterTheLast) {
  openWithMods(2);
  struct Case {
    std::vector<const char*> all, off;
    const char* file;
  };
  // The second case lists a blank folder as off too, and it still gets no line. With no folders
  // the file is empty rather than one blank line.
  const std::vector<Case> cases = {
      {{"A", "B", "C"}, {"B"}, "A|1\nB|0\nC|1"},
      {{"A", "", "  ", "B"}, {"  "}, "A|1\nB|1"},
      {{}, {}, ""},
  };
  for (const auto& c : cases) {
    // `saveTxt` works from these two lists and not from the rows, so they can be replaced under
    // the open screen. New objects leave no names over from the case before.
    menu->modsList->all = rt::make<backend::TextList>();
    menu->modsList->disabled = rt::make<backend::TextList>();
    for (const char* f : c.all) menu->modsList->all->push(f);
    for (const char* f : c.off) menu->modsList->disabled->push(f);
    menu->saveTxt();
    EXPECT_EQ(listFile(), c.file);
  }
}

TEST_F(ModsMenuScreen, LeavingWithNoModsEmptiesTheListFileHidesThePointerAndRestoresAutoPause) {
  // The preference is set to true so that the restored value differs from the false that the
  // waiting screen sets.
  backend::ClientPrefs::data->autoPause = true;
  openMenu();
  ASSERT_FALSE(vexel::VxG::autoPause);
  vexel::VxG::mouse->set_visible(true);
  // Written after the menu opened, so an empty file at the end shows that leaving wrote it, not
  // opening.
  writeList("stale|1");
  press(SDLK_ESCAPE);
  EXPECT_EQ(listFile(), "");
  EXPECT_TRUE(vexel::VxG::autoPause);
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  EXPECT_TRUE(framesUntil([] { return current<MainMenuState>() != nullptr; }, 120));
}

TEST_F(ModsMenuScreen, EachActionPlaysItsMenuSoundOnce) {
  for (const char* f : {"A", "B", "C"}) writeMod(f);
  writeList("A|1\nB|0\nC|1");
  openMenu();
  struct Action {
    const char* what;
    std::vector<SDL_Keycode> keys;  // the last one is the action itself
    const char* sound;
    double volume;
  };
  // The entries run in order on one menu, each starting where the last left the focus. "To the
  // buttons" ends on button 0, two steps right reach move down at 2, and two more reach the toggle
  // at 4. Adding or reordering entries shifts what the later ones press.
  const std::vector<Action> actions = {
      {"a row down", {SDLK_DOWN}, "scrollMenu", 0.6},
      {"to the buttons", {SDLK_RIGHT}, "scrollMenu", 0.6},
      {"move down", {SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN}, "scrollMenu", 0.6},
      {"toggle", {SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN}, "scrollMenu", 0.6},
      {"enable all", {SDLK_ESCAPE, SDLK_HOME, SDLK_UP, SDLK_RETURN}, "scrollMenu", 0.6},
      {"leave", {SDLK_ESCAPE, SDLK_ESCAPE}, "cancelMenu", 1},
  };
  for (const auto& a : actions) {
    for (size_t i = 0; i + 1 < a.keys.size(); ++i) press(a.keys[i]);
    // The leading keys play sounds themselves. They must have ended, within 300 steps or 5 s, or
    // they would be counted with the action's own sound.
    ASSERT_TRUE(framesUntil([&] { return gametest::soundsPlaying(a.sound) == 0; }, 300)) << a.what;
    press(a.keys.back());
    // The first count wants one sound at the given volume and the second wants one at any volume,
    // so an extra one at another volume fails too.
    EXPECT_EQ(gametest::soundsPlaying(a.sound, a.volume), 1) << a.what;
    EXPECT_EQ(gametest::soundsPlaying(a.sound), 1) << a.what;
  }
}

TEST_F(ModsMenuScreen, ReloadKeepsTheSelectedModAtItsNewPlace) {
  openWithMods(4);
  menu->curSelectedMod = 1;
  // A null folder stands for the selected mod, here m1.
  menu->moveModToPosition(nullptr, 3);
  menu->reload();
  // The new screen takes over on the next frame; until then the old one is still the current
  // state.
  frame();
  auto reopened = current<ModsMenuState>();
  ASSERT_TRUE(reopened);
  ASSERT_NE(reopened, menu);
  EXPECT_EQ(reopened->curSelectedMod, 3);
  EXPECT_EQ(reopened->row(3)->folder, rt::String("m1"));
  EXPECT_FALSE(reopened->waitingToRestart);
}

TEST_F(ModsMenuScreen, AListThatCannotBeWrittenIsReportedAndTheMenuStillLeaves) {
  openWithMods(2);
  rt::FileSystem::deleteFile("modsList.txt");
  rt::FileSystem::createDirectory("modsList.txt.tmp");  // the writer's temporary file cannot be made
  rt::TraceCapture trace;
  // Leaving is what writes the list, so the capture has to start before this key.
  press(SDLK_ESCAPE);
  bool reported = false;
  for (const auto& line : trace.lines()) reported = reported || line.find("Could not write modsList.txt") != line.npos;
  EXPECT_TRUE(reported);
  EXPECT_TRUE(framesUntil([] { return current<MainMenuState>() != nullptr; }, 120));
}

TEST_F(ModsMenuScreen, MovingARestartingModRestartsTheGameThroughTheLoadingScreenAndTheIntro) {
  writeMod("plain");
  writeMod("needs", R"({"restart": true})");
  writeList("plain|1\nneeds|1");
  openMenu();
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 1);
  // These references are kept so that the volumes can still be read after leaving, when the static
  // reference to the vocals has already been cleared.
  const auto music = vexel::VxG::sound->music;
  // The song list's preview vocals, made as the list makes them.
  auto vocals = rt::make<vexel::sound::VxSound>()->loadEmbedded(rt::Value(backend::Paths::music("menuLoop")));
  vexel::VxG::sound->list->add(vocals);
  vocals->persist = true;
  vocals->play();
  states::FreeplayState::vocals = vocals;
  // Both flags start as true so that their being false after leaving shows that the restart reset
  // them.
  states::TitleState::initialized = states::TitleState::closedState = true;
  menu->moveModToPosition("plain", 1);
  EXPECT_TRUE(menu->waitingToRestart) << "moved onto the place of a mod that restarts";
  press(SDLK_ESCAPE);
  EXPECT_FALSE(states::TitleState::initialized);
  EXPECT_FALSE(states::TitleState::closedState);
  EXPECT_FALSE(states::FreeplayState::vocals);
  EXPECT_LT(music->get_volume(), 1) << "the music fades out";
  EXPECT_LT(vocals->get_volume(), 1);
  EXPECT_EQ(current<ModsMenuState>(), menu) << "the screen stays while the view fades";
  EXPECT_EQ(listFile(), "needs|1\nplain|1");
  ASSERT_TRUE(framesUntil([] { return rt::dynamicCast<Cache>(vexel::VxG::get_state()) != nullptr; }, 120));
  // The loading screen's worker finishes on its own and hands over to the title's intro:
  // a real thread, waited for up to 30 s of the process's processor time, not for a count
  // of the clock's milliseconds that a busy machine can take from it.
  bool title = false;
  for (const auto until = vxtest::ProcessTime::now() + std::chrono::seconds(30);
       !title && vxtest::ProcessTime::now() < until;) {
    // The pause gives the worker time to run, and the frame lets the game notice that it has
    // finished. Sleeping uses next to no processor time, so the limit of 30 s can last longer than
    // that on the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    frame();
    title = current<states::TitleState>() != nullptr;
  }
  // Comes before the assertion because a failed ASSERT returns at once, which would leave the
  // loading screen running after a timeout.
  if (auto loading = rt::dynamicCast<Cache>(vexel::VxG::get_state())) loading->stopLoading();
  ASSERT_TRUE(title);
  EXPECT_FALSE(states::TitleState::initialized) << "the intro plays again";
}

TEST_F(ModsMenuScreen, TogglingARestartingModWithNoMusicStartedStillRestarts) {
  writeMod("needs", R"({"restart": true})");
  openMenu();
  // Makes sure the case is the intended one: leaving for a restart fades the music, and here there
  // is none to fade.
  ASSERT_FALSE(vexel::VxG::sound->music);
  press(SDLK_RIGHT);
  // The first press reached button 0, so four more reach the toggle at 4.
  for (int i = 0; i < 4; ++i) press(SDLK_RIGHT);
  press(SDLK_RETURN);
  EXPECT_TRUE(menu->waitingToRestart);
  press(SDLK_ESCAPE);
  press(SDLK_ESCAPE);
  ASSERT_TRUE(framesUntil([] { return rt::dynamicCast<Cache>(vexel::VxG::get_state()) != nullptr; }, 120));
  // The test ends on the loading screen, so loading is stopped here instead of being waited for.
  rt::dynamicCast<Cache>(vexel::VxG::get_state())->stopLoading();
  EXPECT_EQ(listFile(), "needs|0");
}

}  // namespace
