/*
 * Opens the gameplay, graphics and visuals pages of the options and works their rows with key
 * presses and counted frames. A changed row is followed to both of its ends: the preference in
 * ClientPrefs::data and what the running game makes of it, such as the focus pause, the frame
 * rates, the sounds, the music or the sprites. Preferences are set before a page is opened, so
 * each walk begins from a known value. Handlers and fields that no key press reaches are driven by
 * name through rt::Reflect.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "game/support/OptionsTest.h"
#include "platform/gale/Window.h"
#include "runtime/Reflect.h"
#include "source/Main.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/VisualsUISubState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "support/SdlEvents.h"
#include "vexel/support/LogCapture.h"

using backend::ClientPrefs;
using options::GameplaySettingsSubState;
using options::GraphicsSettingsSubState;
using options::OptionsState;
using options::VisualsUISubState;

namespace {

// Fixture with the shared steps: open a page, find a row by name, send a window event, and compare
// music or pixels. The comparisons return plain values, so each test states its own expectation.
class SettingsPages : public gametest::OptionsTest {
 protected:
  // Returns the page only after four frames, so that the first key press of a test already counts
  // as a change.
  template <class Page>
  rt::Ref<Page> openSettled() {
    auto page = openPage<Page>();
    frames(4);  // past the updates that ignore changes
    return page;
  }
  template <class Page>
  void select(const rt::Ref<Page>& page, const char* name) {
    // One press down per row at most, so a name that no row carries ends at the assertion instead
    // of looping forever. A failed assertion here leaves only this helper; the calling test goes
    // on with whichever row is selected.
    for (int i = 0; i < page->optionsArray->length() && page->curOption->name != name; i++) press(SDLK_DOWN);
    ASSERT_EQ(page->curOption->name, name);
  }
  static void windowEvent(Uint8 kind) {
    // The event is zeroed first and then given the test window's own id, as SDL addresses window
    // events by that id.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = vxtest::window().nativeId();
    e.window.event = kind;
    vxtest::pushEvent(e);
  }
  // With no music at all the answer is false, so a test can ask this before anything has played.
  static bool musicIs(const char* key) {
    auto music = vexel::VxG::sound->music;
    return music && music->_sound == backend::Paths::music(key);
  }
  // The pixels of the area, to tell whether something is drawn there.
  static std::vector<vxtest::Rgba> area(double x, double y, double w, double h) {
    std::vector<vxtest::Rgba> out;
    // Takes every third pixel both ways: an area 9 wide and 6 high gives 3 times 2, so 6 samples.
    // Two results can be compared only if they were taken with the same rectangle.
    for (double yy = y; yy < y + h; yy += 3)
      for (double xx = x; xx < x + w; xx += 3) out.push_back(pixel(xx, yy));
    return out;
  }
  // Counts the samples whose red, green and blue differences add up to more than 30: 10 + 10 + 10
  // is not counted, 10 + 10 + 11 is. The loop runs over the length of a, so b must hold at least
  // as many samples.
  static int32_t differing(const std::vector<vxtest::Rgba>& a, const std::vector<vxtest::Rgba>& b) {
    int32_t n = 0;
    for (size_t i = 0; i < a.size(); i++)
      n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 30 ? 1 : 0;
    return n;
  }
};

}  // namespace

// ---- gameplay ----

TEST_F(SettingsPages, GameplayRowsAreBoundByNameWithTheirOwnSteps) {
  auto page = openSettled<GameplaySettingsSubState>();
  EXPECT_EQ(page->title, "Gameplay Settings");
  EXPECT_EQ(page->rpcTitle, "Gameplay Settings Menu");
  const char* variables[] = {"downScroll",     "opponentStrums", "ghostTapping", "autoPause",
                             "noReset",        "hitsoundVolume", "safeFrames",   "unifiedSustains"};
  const char* names[] = {"Downscroll",           "Opponent Notes",  "Ghost Tapping", "Auto Pause",
                         "Disable Reset Button", "Hitsound Volume", "Safe Frames",   "Sustains as One Note"};
  // Fatal on a wrong count, because the loop and the fixed indices 5, 6 and 7 below read the array
  // directly.
  ASSERT_EQ(page->optionsArray->length(), 8);
  for (int32_t i = 0; i < 8; i++) {
    const auto option = page->optionsArray->get(i);
    EXPECT_EQ(option->variable, variables[i]);
    EXPECT_EQ(option->name, names[i]);
    // Row 5 is the only percentage and row 6 the only float; the other six are switches.
    EXPECT_EQ(option->get_type(), i == 5 ? "percent" : i == 6 ? "float" : "bool") << names[i];
  }
  EXPECT_EQ(page->optionsArray->get(7)->description,
            "If checked, Hold Notes can't be pressed if you miss,\nand count as a single Hit/Miss.\n"
            "Uncheck this if you prefer the old Input System.");
  const auto hitsound = page->optionsArray->get(5);
  EXPECT_DOUBLE_EQ(hitsound->changeValue.toFloat(), 0.1);
  EXPECT_EQ(hitsound->decimals, 1);
  EXPECT_DOUBLE_EQ(hitsound->scrollSpeed, 1.6);
  const auto safeFrames = page->optionsArray->get(6);
  EXPECT_EQ(safeFrames->minValue.toInt(), 2);
  EXPECT_EQ(safeFrames->maxValue.toInt(), 10);
  EXPECT_EQ(safeFrames->get_text(), "10");
  EXPECT_EQ(page->descText->text, "If checked, notes go Down instead of Up, simple enough.");

  // Leaving without a change leaves every preference as it was.
  const bool down = ClientPrefs::data->downScroll;
  press(SDLK_ESCAPE);
  frame();
  EXPECT_EQ(ClientPrefs::data->downScroll, down);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->safeFrames, 10);
}

TEST_F(SettingsPages, AutoPauseTakesEffectAtTheNextFocusLoss) {
  // The preference and the engine's own flag start out equal, so the single Return below has to
  // turn off both.
  ClientPrefs::data->autoPause = true;
  vexel::VxG::autoPause = true;
  auto page = openSettled<GameplaySettingsSubState>();
  select(page, "Auto Pause");
  press(SDLK_RETURN);
  EXPECT_FALSE(ClientPrefs::data->autoPause);
  EXPECT_FALSE(vexel::VxG::autoPause);

  // Off: the game keeps running without the focus.
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // The selection moves although the focus is gone, which shows that the game still handles keys.
  // The press up afterwards returns to Auto Pause, the row that the later Return must switch.
  press(SDLK_DOWN);
  EXPECT_EQ(page->curOption->name, "Disable Reset Button");
  press(SDLK_UP);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  frame();

  // On again: the next loss pauses it.
  frames(8);
  press(SDLK_RETURN);
  EXPECT_TRUE(vexel::VxG::autoPause);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // The lower rate is in force as soon as the loss is sent; no frame runs in between.
  EXPECT_DOUBLE_EQ(vxtest::stage().frameRate(), vexel::VxG::game->focusLostFramerate);
  // Same press as before, but now the paused game does not act on it and the selection stays where
  // it was.
  press(SDLK_DOWN);
  EXPECT_EQ(page->curOption->name, "Auto Pause");
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  frame();
  EXPECT_DOUBLE_EQ(vxtest::stage().frameRate(), vexel::VxG::drawFramerate);
}

TEST_F(SettingsPages, EveryHitSoundStepIsHeardAndAHeldOneRestartsItEachFrame) {
  // Starting from 0 makes the first step land on exactly 0.1, shown as 10%.
  ClientPrefs::data->hitsoundVolume = 0;
  auto page = openSettled<GameplaySettingsSubState>();
  select(page, "Hitsound Volume");
  press(SDLK_RIGHT);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->hitsoundVolume, 0.1);
  EXPECT_EQ(page->curOption->get_text(), "10%");
  EXPECT_EQ(gametest::soundsPlaying("hitsound"), 1);
  frames(12);  // it has ended

  // Only the key-down is sent, so the key stays held from frame to frame until the key-up below.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
  int32_t held = 0;
  // Runs until the hold has passed half a second. The cap of 100 frames ends the loop if holdTime
  // stops growing.
  while (page->holdTime <= 0.5 && held < 100) {
    frame();
    held++;
  }
  frames(3);  // three frames of the hold's run: the sound started on each
  // At least three, not exactly three: sounds begun before these frames may still be playing.
  EXPECT_GE(gametest::soundsPlaying("hitsound"), 3);
  gametest::keyEvent(SDL_KEYUP, SDLK_RIGHT);
  frame();

  // Down to 0 the sound is still started, silently.
  ClientPrefs::data->hitsoundVolume = 0.1;
  frames(12);
  // Nothing may be left over from the hold, or the single sound expected below could be an old
  // one.
  ASSERT_EQ(gametest::soundsPlaying("hitsound"), 0);
  press(SDLK_LEFT);
  EXPECT_DOUBLE_EQ(ClientPrefs::data->hitsoundVolume, 0);
  EXPECT_EQ(gametest::soundsPlaying("hitsound"), 1);
}

// ---- graphics ----

TEST_F(SettingsPages, TheFramerateDefaultIsTheDisplaysRateWithinItsBounds) {
  struct Case {
    int32_t hertz;
    int32_t expected;
  };
  // Covers the three cases of the clamp to 60 to 240: 144 lies inside and is kept, 50 is raised to
  // 60, 360 is cut to 240.
  for (const Case& c : {Case{144, 144}, Case{50, 60}, Case{360, 240}}) {
    // The display's rate has to be set before the page is made, since the default is already fixed
    // when the row is read. The page is never opened here, so the test destroys it itself.
    gale::Window::setDisplayRefreshRateForTesting(c.hertz);
    auto page = rt::make<GraphicsSettingsSubState>();
    const auto framerate = page->optionsArray->get(3);
    EXPECT_EQ(framerate->name, "Framerate");
    EXPECT_EQ(framerate->defaultValue.toInt(), c.expected) << c.hertz;
    EXPECT_EQ(framerate->minValue.toInt(), 60);
    EXPECT_EQ(framerate->maxValue.toInt(), 240);
    page->destroy();
  }

  // A 50 hertz display gives a default of 60, the value the reset key goes back to. The preference
  // and the engine are both put at 144 first, so that the reset is a real step down.
  gale::Window::setDisplayRefreshRateForTesting(50);
  ClientPrefs::data->framerate = 144;
  ClientPrefs::applyFramerate(144);
  auto page = openSettled<GraphicsSettingsSubState>();
  select(page, "Framerate");
  EXPECT_EQ(page->curOption->get_text(), "144 FPS");
  vxtest::LogCapture log;
  // Lowering the update rate first would leave it at 60 under a draw rate still at 144. Going up
  // the danger is reversed: drawing at 144 over updates at 61.
  press(SDLK_r);  // down to 60: the draw rate first
  EXPECT_EQ(ClientPrefs::data->framerate, 60);
  EXPECT_EQ(page->curOption->get_text(), "60 FPS");
  EXPECT_EQ(vexel::VxG::updateFramerate, 60);
  EXPECT_EQ(vexel::VxG::drawFramerate, 60);
  press(SDLK_RIGHT);
  EXPECT_EQ(page->curOption->get_text(), "61 FPS");
  EXPECT_EQ(vexel::VxG::drawFramerate, 61);

  // Up to 144 in one change, as a script may: the update rate first.
  page->curOption->writeValue(144);
  // The handler is called by name to bring the engine in line with the value just written to the
  // row.
  rt::Reflect::callNamed(rt::Value(page), "onChangeFramerate", {});
  EXPECT_EQ(vexel::VxG::updateFramerate, 144);
  EXPECT_EQ(vexel::VxG::drawFramerate, 144);
  // Both rates end up right in either order, so only the absence of these two messages shows that
  // the order was kept. The capture began after the 144 was applied and covers just the changes
  // made from the page.
  EXPECT_FALSE(log.saw("framerate shouldn't be smaller"));
  EXPECT_FALSE(log.saw("update framerate shouldn't"));
}

TEST_F(SettingsPages, ThePreviewCharacterDancesOnlyBesideAntiAliasing) {
  auto page = openSettled<GraphicsSettingsSubState>();
  const auto& character = page->radoruriv;
  EXPECT_EQ(page->antialiasingOption, 1);
  EXPECT_DOUBLE_EQ(character->x, 840);
  EXPECT_DOUBLE_EQ(character->y, 170);
  // Index 1 leaves one member beneath the character; the rows and texts come later in the list and
  // are drawn over it.
  EXPECT_EQ(page->members->indexOf(rt::Ref<vexel::VxBasic>(character)), 1);  // over the background only
  EXPECT_FALSE(character->visible);
  frames(60);  // the rows and their check boxes settle in their places
  show();
  // Where it stands, measured once: its frames differ in size as it dances.
  const double x = character->x, y = character->y, w = character->get_width(), h = character->get_height();
  // The picture without the character, against which both later readings are compared.
  const auto hidden = area(x, y, w, h);

  // Row 1 is the anti-aliasing row. The walk goes from 0 to 1, on to 2, then back through 1 to 0,
  // and the character shows only on 1.
  press(SDLK_DOWN);
  EXPECT_TRUE(character->visible);
  show();
  EXPECT_GT(differing(area(x, y, w, h), hidden), 10);
  press(SDLK_DOWN);
  EXPECT_FALSE(character->visible);
  press(SDLK_UP);
  press(SDLK_UP);  // the first row again: what it showed then
  EXPECT_FALSE(character->visible);
  show();
  // An exact 0 is possible only because the rows had settled and the rectangle was measured once;
  // a row still moving would change samples.
  EXPECT_EQ(differing(area(x, y, w, h), hidden), 0);
  // Back to the anti-aliasing row, so that Return switches it.
  press(SDLK_DOWN);

  // Smoothing changes at once on the page's own sprites, not on its texts.
  const bool smooth = ClientPrefs::data->antialiasing;
  const bool textSmooth = page->descText->antialiasing;
  press(SDLK_RETURN);
  EXPECT_EQ(ClientPrefs::data->antialiasing, !smooth);
  EXPECT_EQ(page->bg->antialiasing, !smooth);
  EXPECT_EQ(character->antialiasing, !smooth);
  EXPECT_EQ(page->optxt->antialiasing, !smooth);
  EXPECT_EQ(page->descText->antialiasing, textSmooth);
}

// ---- visuals and interface ----

TEST_F(SettingsPages, ThePauseSongIsHeardAsItIsChosenAndTheMenuMusicComesBack) {
  // Played at 0.8 so that a volume of 1 after leaving can be told from music that was simply left
  // running.
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.8);
  ClientPrefs::data->pauseMusic = "Morning Lull";
  auto page = openSettled<VisualsUISubState>();
  select(page, "Pause Screen Song:");
  EXPECT_EQ(page->curOption->curOption, 1);
  EXPECT_EQ(page->curOption->defaultValue.toText(), "None");
  EXPECT_FALSE(page->changedMusic);

  press(SDLK_RIGHT);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "Dusk Lull");
  ASSERT_TRUE(musicIs("dusk-lull"));
  EXPECT_TRUE(vexel::VxG::sound->music->looped);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  EXPECT_DOUBLE_EQ(musicVolume(), 1);
  EXPECT_TRUE(page->changedMusic);
  // The choices go round: from Morning Lull at index 1 to Dusk Lull, then None, then Morning Lull
  // again.
  press(SDLK_RIGHT);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "None");
  EXPECT_TRUE(musicIs("dusk-lull"));  // still playing, silently
  EXPECT_EQ(musicVolume(), 0);
  press(SDLK_RIGHT);
  EXPECT_TRUE(musicIs("morning-lull"));

  frames(30);
  press(SDLK_ESCAPE);
  frame();
  ASSERT_FALSE(hub->subState);
  ASSERT_TRUE(musicIs("menuLoop"));  // from its start, at full volume
  EXPECT_DOUBLE_EQ(musicVolume(), 1);
  // A position this early shows that the menu music was started anew.
  EXPECT_LT(vexel::VxG::sound->music->get_time(), 100);
}

TEST_F(SettingsPages, LeavingWithoutAChangeOrFromPlayKeepsTheMusicPlaying) {
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.8);
  openSettled<VisualsUISubState>();
  frames(30);
  press(SDLK_ESCAPE);
  frame();
  EXPECT_TRUE(musicIs("menuLoop"));
  EXPECT_DOUBLE_EQ(musicVolume(), 0.8);
  EXPECT_GT(vexel::VxG::sound->music->get_time(), 300);  // not restarted

  // The flag is static and outlives the page, so it is put back at the end of the test. While it
  // is set, leaving the page does not bring the menu music back, even after a change.
  OptionsState::onPlayState = true;
  ClientPrefs::data->pauseMusic = "Morning Lull";
  auto page = openSettled<VisualsUISubState>();
  select(page, "Pause Screen Song:");
  press(SDLK_RIGHT);
  press(SDLK_ESCAPE);
  frame();
  EXPECT_TRUE(musicIs("dusk-lull"));  // the last preview keeps playing
  OptionsState::onPlayState = false;
}

TEST_F(SettingsPages, NoneBeforeAnyMusicPlayedDoesNothing) {
  // Choosing None otherwise silences the current music; here there is none to silence, and none
  // may be created.
  vexel::VxG::sound->music = nullptr;
  ClientPrefs::data->pauseMusic = "Dusk Lull";
  auto page = openSettled<VisualsUISubState>();
  select(page, "Pause Screen Song:");
  press(SDLK_RIGHT);
  EXPECT_EQ(ClientPrefs::data->pauseMusic, "None");
  EXPECT_FALSE(vexel::VxG::sound->music);
}

TEST_F(SettingsPages, TheReceptorPreviewStaysAboveTheView) {
  auto page = openSettled<VisualsUISubState>();
  EXPECT_EQ(page->title, "Visuals and UI");
  // No row has the index -1, so no selection brings the receptors down and they stay at -200
  // through the four presses below.
  EXPECT_EQ(page->noteOptionID, -1);
  EXPECT_EQ(page->members->indexOf(rt::Ref<vexel::VxBasic>(page->notes)), page->members->length() - 1);
  ASSERT_EQ(page->notes->length, 4);
  for (int32_t i = 0; i < 4; i++) {
    auto note = rt::dynamicCast<objects::StrumNote>(page->notes->members->get(i));
    ASSERT_TRUE(note);
    // The four stand 140 apart, at 370, 510, 650 and 790.
    EXPECT_DOUBLE_EQ(note->x, 370 + 140 * i);
    EXPECT_EQ(note->animation->get_name(), "static");
  }
  for (int32_t i = 0; i < 4; i++) press(SDLK_DOWN);
  frames(30);
  for (const auto& member : *page->notes->members) EXPECT_DOUBLE_EQ(rt::dynamicCast<objects::StrumNote>(member)->y, -200);

  // What no row calls answers by name.
  rt::Reflect::callNamed(rt::Value(page), "onChangeNoteSkin", {});
  auto first = rt::dynamicCast<objects::StrumNote>(page->notes->members->get(0));
  EXPECT_EQ(first->texture, objects::Note::defaultNoteSkin);
  EXPECT_EQ(first->animation->get_name(), "static");
  // The counter may not exist in a test run. When it does, the preference is set against its
  // present state, so the handler has to change something.
  if (Main::fpsVar) {
    ClientPrefs::data->showFPS = !Main::fpsVar->visible;
    rt::Reflect::callNamed(rt::Value(page), "onChangeFPSCounter", {});
    EXPECT_EQ(Main::fpsVar->visible, ClientPrefs::data->showFPS);
  }

  // A row named for the preview by name brings the receptors down while it is selected
  // and up again off it, each move taking a third of a second per 290 units to go.
  struct Move {
    double duration, y;
  };
  // The selected row becomes the preview's row without the selection moving, so the first pass
  // calls changeSelection by name to have it noticed. The second pass leaves the row with a real
  // key press.
  rt::Reflect::setField(rt::Value(page), "noteOptionID", rt::Value(page->curSelected));
  for (const Move& m : {Move{200.0 / 290 / 3, 90}, Move{90.0 / 290 / 3, -200}}) {
    if (m.y > 0)
      rt::Reflect::callNamed(rt::Value(page), "changeSelection", {});
    else
      press(SDLK_DOWN);
    ASSERT_EQ(page->notesTween->length(), 4);
    // The duration follows the size of the y a receptor starts from: 200 / 290 / 3 is about 0.230
    // seconds from -200, and 90 / 290 / 3 about 0.103 from 90. It is read before any further
    // frames run the tweens.
    EXPECT_NEAR(page->notesTween->get(0)->duration, m.duration, 1e-9);
    // Enough frames to finish the longer of the two moves, so the receptors stand exactly at their
    // goal.
    frames(30);
    for (const auto& member : *page->notes->members) EXPECT_DOUBLE_EQ(rt::dynamicCast<objects::StrumNote>(member)->y, m.y);
  }
}
