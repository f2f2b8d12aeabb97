// The tour: the real game, started as the program starts it, driven by SDL key and
// mouse events through every screen a player or mod maker meets: the title and main
// menu, credits and the mods menu with no mods, then the tour's own mod (made in the
// tour's scratch folder) with its settings page, the story's song with the mod's
// dialogue, countdown, hits, a miss, pause and game over, the options' pages, the
// editors menu and its seven editors, the song list and its overlays, the week menu, and
// the mod's credits and achievements. A screenshot of each screen is written into a
// folder. Frames run on a clock of the tour's own, a frame's time each, and the sound is
// mixed in step with it, so a run takes as long as the drawing does.
//
// Usage: SolvennaTour [--software] [FOLDER]   (default "tour"); the names it writes are
// printed. With --software the game runs in a window without a GL context.
#include <SDL2/SDL.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ManifestResources.h"
#include "platform/gale/Assets.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/CommandLine.h"
#include "platform/gale/GL.h"
#include "platform/gale/RenderThread.h"
#include "platform/gale/System.h"
#include "platform/prism/Application.h"
#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/Main.h"
#include "source/backend/Achievements.h"
#include "source/backend/Conductor.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Note.h"
#include "source/states/MainMenuState.h"
#include "source/states/ModsMenuState.h"
#include "source/states/PlayState.h"
#include "source/states/TitleState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxGroup.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// Frames a second while the player's notes are hit, on time, and otherwise: fades and
// tweens run by time, so fewer frames are enough to see them, in less time.
constexpr int kSongRate = 30, kMenuRate = 15;
constexpr double kFrameMs = 1000.0 / kSongRate;

double clockMs = 0;

class Tour {
 public:
  explicit Tour(std::string folder) : folder_(std::move(folder)) {}

  void start() {
    gale::System::setClockForTesting([] { return clockMs; });
    scratch_ = std::filesystem::temp_directory_path() / ("solvenna-tour-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch_ / "save");
    // The player's own save, mods and mod list stay untouched: the game runs in a folder
    // of the tour's own that links to the game pack's folders.
    gale::System::setStorageRootForTesting(rt::String((scratch_ / "save").string()));
    game_ = scratch_ / "game";
    std::filesystem::create_directories(game_);
    const std::filesystem::path pack = gale::System::applicationDirectory().text();
    for (const auto& entry : std::filesystem::directory_iterator(pack))
      if (entry.is_directory() && entry.path().filename() != "mods" && entry.path().filename() != "crash")
        std::filesystem::create_symlink(entry.path(), game_ / entry.path().filename());
    makeMod(scratch_ / "tourmod");
    app_ = rt::make<prism::Application>();
    app_->meta()->set("company", "Quillhart");
    app_->meta()->set("file", "Solvenna");
    auto attributes = rt::record({{"title", "VQZ: Solvanne"}, {"width", kWidth}, {"height", kHeight},
                                  {"resizable", false}, {"fullscreen", false},
                                  {"context", rt::record({{"hardware", true}, {"depth", true}, {"stencil", true},
                                                          {"vsync", false}, {"antialiasing", 0}})}});
    // "--software" tours the game in a window without a GL context.
    gale::CommandLine::applyWindowOptions(attributes, gale::System::arguments());
    app_->createWindow(attributes);
    gale::AudioDevice::setManualForTesting(true);
    rt::FileSystem::setWorkingDirectory(rt::String(game_.string()));
    ManifestResources::init(nullptr);
    for (const char* library : {"songs", "week_assets", "default"})
      if (!gale::Assets::loadLibrary(library)) fail(std::string("the library ") + library + " did not load");
    Main::main();
  }

  ~Tour() {
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
  }

  void run() {
    titleAndMenu();
    credits("credits");
    mods();
    story();
    options();
    editors();
    songList();
    weekMenu();
    credits("credits-mod");
    achievements();
  }

 private:
  void titleAndMenu() {
    using states::TitleState;
    until("the title", 30, [] { return current<TitleState>() != nullptr; });
    // Confirm skips the intro, as a player does.
    until("the title's logo", 5, [this] {
      if (current<TitleState>()->skippedIntro) return true;
      press(SDLK_RETURN);
      return false;
    });
    seconds(1.6);
    shot("title");

    press(SDLK_RETURN);
    until("the main menu", 10, [] { return current<states::MainMenuState>() != nullptr; });
    seconds(1.2);
    shot("menu-story-mode");
    press(SDLK_RIGHT);
    seconds(0.8);
    shot("menu-options");
    press(SDLK_RIGHT);
    seconds(0.8);
    shot("menu-credits");
  }

  // The mods menu with no mods; then the tour's mod put in place: the mods menu with it
  // and its settings page. Leaving the menu turns the mod on.
  void mods() {
    openByName("states.ModsMenuState");
    shot("mods-none");
    std::filesystem::create_directories(game_ / "mods");
    std::filesystem::rename(scratch_ / "tourmod", game_ / "mods" / "tourmod");
    openByName("states.ModsMenuState");
    shot("mods-one");
    auto menu = current<states::ModsMenuState>();
    const auto& button = menu->settingsButton;
    click(button->x + button->get_width() / 2, button->y + button->get_height() / 2);
    until("the mod's settings", 5, [] { return overlayIs("options.ModSettingsSubState"); });
    seconds(0.6);
    shot("mod-settings");
    press(SDLK_ESCAPE);
    until("the mods menu", 5, [] { return !vexel::VxG::get_state()->subState; });
    press(SDLK_ESCAPE);
    arrive("states.MainMenuState", "the main menu");
  }

  // The story's song (the mod's script opens its dialogue), its countdown, play, pause and
  // death, and back to the main menu.
  void story() {
    while (states::MainMenuState::curSelected != 0) press(SDLK_RIGHT);
    press(SDLK_RETURN);
    until("the story's song", 20, [] { return playing() != nullptr; });
    // The first line once typed, then on through the dialogue a line at a time.
    bool lineShown = false;
    until("the countdown", 20, [&] {
      auto* game = playing().get();
      auto& box = game->vornDialogue;
      if (!lineShown && box && box->daText && box->daText->finishedText) {
        seconds(0.3);
        shot("dialogue");
        lineShown = true;
      }
      if (!game->startedCountdown && lineShown && ++dialogueFrames_ % 8 == 0) press(SDLK_RETURN);
      return game->startedCountdown;
    });
    if (!lineShown) fail("the song showed no dialogue");
    const char* counts[] = {"countdown-ready", "countdown-set", "countdown-go"};
    for (int i = 0; i < 3; ++i) {
      until(counts[i], 5, [i] {
        auto* game = playing().get();
        const rt::Ref<vexel::VxSprite>& sprite = i == 0 ? game->countdownReady : i == 1 ? game->countdownSet
                                                                                          : game->countdownGo;
        return sprite && sprite->visible && sprite->alpha > 0.9;
      });
      frames(2);
      shot(counts[i]);
    }

    // Plays the player's notes as they reach the receptors, all but the second: the first
    // hit's splash is taken while it shows, the play screen just after the hit that follows
    // the miss.
    bool taken = false, splashed = false;
    until("hits and a miss", 40, [&] {
      playNotes();
      if (!splashed && framesSinceHit_ == 4 && splashShows()) {
        shot("splash");
        splashed = true;
      }
      if (!taken && missed_ && hits_ >= 2 && framesSinceHit_ == 4) {
        shot("play");
        taken = true;
      }
      return taken && splashed && playing()->songMisses > 0;
    });
    releaseAll();
    rate_ = kMenuRate;

    press(SDLK_RETURN);
    until("the pause menu", 5, [] { return overlayIs("substates.PauseSubState"); });
    seconds(1.0);
    shot("pause");
    press(SDLK_RETURN);  // resume
    until("play again", 5, [] { return !overlayIs("substates.PauseSubState"); });
    seconds(0.5);

    press(SDLK_r);  // the reset key: a death
    until("the game over", 5, [] { return overlayIs("substates.GameOverSubstate"); });
    seconds(3.0);
    shot("game-over");
    press(SDLK_ESCAPE);
    until("the way back", 10, [] { return !playing(); });
    seconds(1.5);
    shot("back");
  }

  // The main menu's options: the hub, then each page from its row, the key page's
  // capture overlay too.
  void options() {
    press(SDLK_RIGHT);  // story mode to options
    seconds(0.5);
    press(SDLK_RETURN);
    arrive("options.OptionsState", "the options");
    shot("options");
    // The hub's rows in order: Controls, Graphics, Visuals and UI, Gameplay.
    const char* pages[][2] = {{"options.ControlsSubState", "options-controls"},
                              {"options.GraphicsSettingsSubState", "options-graphics"},
                              {"options.VisualsUISubState", "options-visuals"},
                              {"options.GameplaySettingsSubState", "options-gameplay"}};
    for (int page = 0; page < 4; ++page) {
      if (page > 0) press(SDLK_DOWN);
      press(SDLK_RETURN);
      until(pages[page][1], 5, [&] { return overlayIs(pages[page][0]); });
      seconds(0.8);
      shot(pages[page][1]);
      if (page == 0) {
        press(SDLK_DOWN);  // the first bind's row
        press(SDLK_RETURN);
        seconds(0.6);
        shot("options-key-capture");
        hold(SDLK_ESCAPE, 1.2);  // held, escape leaves the bind as it was
        seconds(0.3);
      }
      press(SDLK_ESCAPE);
      until("the options hub", 5, [] { return !vexel::VxG::get_state()->subState; });
      seconds(0.3);
    }
    press(SDLK_ESCAPE);
    arrive("states.MainMenuState", "the main menu");
  }

  // The main menu's credits and back.
  void credits(const char* name) {
    if (!current<states::MainMenuState>()) fail("credits away from the main menu");
    while (states::MainMenuState::curSelected != 2) press(SDLK_RIGHT);
    press(SDLK_RETURN);
    arrive("states.CreditsState", "the credits");
    seconds(0.6);
    shot(name);
    press(SDLK_ESCAPE);
    arrive("states.MainMenuState", "the main menu");
  }

  // The editors menu (the debug key on the main menu) and each of its editors from its row.
  void editors() {
    press(SDLK_7);
    arrive("states.editors.MasterEditorMenu", "the editors menu");
    shot("editors-menu");

    openEditor(0, "states.editors.ChartingState");
    auto chart = current<states::editors::ChartingState>();
    // Each panel in turn, its tab clicked.
    for (const char* tab : {"Song", "Section", "Note", "Events", "Charting", "Data"}) {
      auto label = chart->UI_box->getTab(tab);
      if (!label) fail(std::string("no tab ") + tab);
      click(label->x + label->get_width() / 2, label->y + label->get_height() / 2);
      point(600, 12);  // off the tab, over nothing
      seconds(0.2);
      if (chart->UI_box->get_selected_tab_id() != tab) fail(std::string("the tab ") + tab + " did not open");
      std::string name = std::string("chart-") + tab;
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      shot(name);
    }
    press(SDLK_ESCAPE);
    until("the test play", 5, [] { return overlayIs("states.editors.EditorPlayState"); });
    seconds(2.5);
    shot("chart-test-play");
    press(SDLK_ESCAPE);
    until("the chart editor", 5, [] { return !vexel::VxG::get_state()->subState; });
    frames(2);
    press(SDLK_BACKSPACE);
    arrive("states.editors.MasterEditorMenu", "the editors menu");

    const char* others[][2] = {{"states.editors.CharacterEditorState", "character-editor"},
                               {"states.editors.WeekEditorState", "week-editor"},
                               {"states.editors.MenuCharacterEditorState", "menu-character-editor"},
                               {"states.editors.DialogueEditorState", "dialogue-editor"},
                               {"states.editors.DialogueCharacterEditorState", "portrait-editor"},
                               {"states.editors.NoteSplashDebugState", "note-splash-editor"}};
    for (int row = 1; row <= 6; ++row) {
      openEditor(row, others[row - 1][0]);
      seconds(0.5);
      shot(others[row - 1][1]);
      if (row == 1) {  // the character editor's help, shown and hidden by F1
        press(SDLK_F1);
        seconds(0.2);
        shot("character-editor-help");
        press(SDLK_F1);
      }
      press(SDLK_ESCAPE);
      arrive("states.editors.MasterEditorMenu", "the editors menu");
    }
    press(SDLK_ESCAPE);
    arrive("states.MainMenuState", "the main menu");
  }
  void openEditor(int row, const char* className) {
    for (int i = 0; i < row; ++i) press(SDLK_DOWN);
    press(SDLK_RETURN);
    arrive(className, className);
  }

  // The song list, which has no main-menu entry, with its reset prompt and gameplay changers.
  void songList() {
    openByName("states.FreeplayState");
    seconds(0.5);
    shot("song-list");
    press(SDLK_r);
    until("the reset prompt", 5, [] { return overlayIs("substates.ResetScoreSubState"); });
    seconds(0.6);
    shot("song-list-reset");
    press(SDLK_ESCAPE);
    until("the song list", 5, [] { return !vexel::VxG::get_state()->subState; });
    press(SDLK_LCTRL);
    until("the gameplay changers", 5, [] { return overlayIs("substates.GameplayChangersSubstate"); });
    seconds(0.6);
    shot("song-list-changers");
    press(SDLK_ESCAPE);
    until("the song list", 5, [] { return !vexel::VxG::get_state()->subState; });
  }

  void weekMenu() {
    openByName("states.StoryMenuState");
    seconds(0.5);
    shot("week-menu");
    press(SDLK_ESCAPE);
    arrive("states.MainMenuState", "the main menu");
  }

  void achievements() {
    // As a mod's script does: its achievements read, one of them won.
    backend::Achievements::reloadList();
    backend::Achievements::unlock("tour-first-song", false);
    openByName("states.AchievementsMenuState");
    shot("achievements-mod");
  }

  template <class T>
  static rt::Ref<T> current() {
    return rt::dynamicCast<T>(vexel::VxG::get_state());
  }
  static rt::Ref<states::PlayState> playing() { return current<states::PlayState>(); }
  static bool is(const rt::Ref<rt::Object>& object, const char* className) {
    return object && object->getClass()->name() == className;
  }
  // The open sub-state is of that class.
  static bool overlayIs(const char* className) {
    auto state = vexel::VxG::get_state();
    return state && is(state->subState, className);
  }
  // The screen of that class is current and its fade in over.
  void arrive(const char* className, const char* what) {
    until(what, 20, [className] {
      auto state = vexel::VxG::get_state();
      return is(state, className) && !is(state->subState, "backend.CustomFadeTransition");
    });
    frames(3);
  }
  // A screen with no menu entry, made by its class name as scripts do.
  void openByName(const char* className) {
    const rt::ClassInfo* cls = rt::Type::resolveClass(className);
    if (!cls || !cls->canCreate()) fail(std::string("no class ") + className);
    auto screen = cls->createInstance({}).as<vexel::VxState>();
    backend::MusicBeatState::switchState(screen);
    until(className, 20, [&] { return vexel::VxG::get_state() == screen; });
    arrive(className, className);
  }
  static bool splashShows() {
    auto game = playing();
    if (!game || !game->grpNoteSplashes) return false;
    for (const auto& member : game->grpNoteSplashes->members->items()) {
      auto splash = rt::dynamicCast<vexel::VxSprite>(member);
      if (splash && splash->exists && splash->visible && splash->alpha > 0.5) return true;
    }
    return false;
  }

  // A mod as a mod maker writes one: its pack, credits with their icons, achievements,
  // a settings page and a song script.
  static void makeMod(const std::filesystem::path& folder) {
    const auto write = [&](const char* file, const char* text) {
      std::filesystem::create_directories((folder / file).parent_path());
      std::FILE* out = std::fopen((folder / file).c_str(), "wb");
      std::fputs(text, out);
      std::fclose(out);
    };
    write("pack.json", R"({"name": "Tour Mod", "description": "The songs and friends of the tour.", "restart": false})");
    write("data/credits.txt",
          "Tour Crew\n"
          "Aria Vale::aria::Wrote the songs::https://example.org/aria::3A7BD5\n"
          "Bram Oduya::bram::Drew the stage::https://example.org/bram::C0504D\n");
    write("data/achievements.json", R"([
  {"name": "First Song", "description": "Play a song to its end.", "save": "tour-first-song"},
  {"name": "Clean Run", "description": "Miss no note in a song.", "save": "tour-clean-run"}
])");
    write("data/settings.json", R"([
  {"name": "Glowing Arrows", "description": "The arrows glow on a hit.", "save": "glow", "type": "bool", "value": true},
  {"name": "Crowd Volume", "description": "How loud the crowd cheers.", "save": "crowd", "type": "percent", "value": 0.5},
  {"name": "Stage Mood", "description": "The stage's lights.", "save": "mood", "type": "string",
   "options": ["Calm", "Lively"], "value": "Calm"}
])");
    // The story's song opens with its dialogue, once.
    write("data/kessolin/dialogue.lua", R"(local shown = false
function onStartCountdown()
  if isStoryMode and not shown then
    shown = true
    startDialogue('dialogue')
    return Function_Stop
  end
  return Function_Continue
end
)");
    writeDisc(folder / "pack.png", 150, 0xE0A030);
    // A credits row is 72 high, its letters 55 to 100 below the icon's top: the person
    // icons are discs level with the letters, clear of the rows above and below.
    writeDisc(folder / "images/credits/aria.png", 150, 0x3A7BD5, 33, 78);
    writeDisc(folder / "images/credits/bram.png", 150, 0xC0504D, 33, 78);
    writeDisc(folder / "images/achievements/tour-first-song.png", 150, 0x50B060);
  }
  // A disc of one colour on a clear square: the square's inscribed disc, or one of the
  // radius centred at half the width and the height given.
  static void writeDisc(const std::filesystem::path& file, int size, uint32_t rgb, double radius = 0,
                        double centreY = 0) {
    std::filesystem::create_directories(file.parent_path());
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    const double r = radius > 0 ? radius : size / 2.0 - 2, cx = size / 2.0, cy = centreY > 0 ? centreY : cx;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > r) continue;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
        p[0] = rgb >> 16 & 0xFF, p[1] = rgb >> 8 & 0xFF, p[2] = rgb & 0xFF, p[3] = 255;
      }
    stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4);
  }

  [[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "tour: %s\n", what.c_str());
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
    std::exit(1);
  }

  // One frame of the game: the clock moves on until the application raises one, and
  // the sound of that time is mixed.
  void frame() {
    // The tour keeps to its rate whatever rate the preferences apply.
    if (vexel::VxG::drawFramerate != rate_) {
      if (rate_ > vexel::VxG::drawFramerate) vexel::VxG::set_updateFramerate(rate_);
      vexel::VxG::set_drawFramerate(rate_);
      vexel::VxG::set_updateFramerate(rate_);
    }
    const double before = clockMs;
    for (int polls = 0; !app_->poll(); ++polls) {
      if (polls > 2000) fail("no frame was raised");
      clockMs += 1;
    }
    clockMs = std::max(clockMs, before + 1);
    gale::AudioDevice::advanceForTesting(clockMs - before);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) {
    const double end = clockMs + s * 1000;
    while (clockMs < end) frame();
  }
  // Frames until the condition holds; more than the limit in seconds fails, counted both
  // in game time and in real time (loading runs on workers, by the real clock).
  template <class F>
  void until(const char* what, double limit, F done) {
    const double end = clockMs + limit * 1000;
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!done()) {
      if (clockMs > end && std::chrono::steady_clock::now() > realEnd) fail(std::string("never reached ") + what);
      frame();
    }
  }

  void key(uint32_t type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // Down in one frame, up in the next.
  void press(SDL_Keycode sym) {
    key(SDL_KEYDOWN, sym);
    frame();
    key(SDL_KEYUP, sym);
    frame();
  }
  void hold(SDL_Keycode sym, double s) {
    key(SDL_KEYDOWN, sym);
    seconds(s);
    key(SDL_KEYUP, sym);
    frame();
  }
  // The pointer to a point of the window (the game's size, so the game's point too).
  void point(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int32_t>(x);
    e.motion.y = static_cast<int32_t>(y);
    SDL_PushEvent(&e);
    frame();
  }
  // A left click there.
  void click(double x, double y) {
    point(x, y);
    for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = type;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      b.button.clicks = 1;
      b.button.x = static_cast<int32_t>(x);
      b.button.y = static_cast<int32_t>(y);
      SDL_PushEvent(&b);
      frame();
    }
  }

  void playNotes() {
    static constexpr SDL_Keycode kLanes[4] = {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT};
    auto game = playing();
    ++framesSinceHit_;
    const double now = backend::Conductor::songPosition;
    for (int lane = 0; lane < 4; ++lane)
      if (heldUntil_[lane] >= 0 && now >= heldUntil_[lane]) {
        key(SDL_KEYUP, kLanes[lane]);
        heldUntil_[lane] = -1;
      }
    rate_ = framesSinceHit_ < 8 ? kSongRate : kMenuRate;
    if (!game->notes) return;
    for (const auto& member : game->notes->members->items()) {
      auto note = rt::dynamicCast<objects::Note>(member);
      if (!note || !note->mustPress || note->isSustainNote || note->wasGoodHit || note->tooLate) continue;
      if (note->strumTime < now + 300) rate_ = kSongRate;
      if (note->strumTime > now + kFrameMs / 2 || heldUntil_[note->noteData] >= 0) continue;
      if (note.get() == skipped_) continue;
      if (++seen_ == 2 && !missed_) {  // the second note is let go by
        skipped_ = note.get();
        missed_ = true;
        continue;
      }
      key(SDL_KEYDOWN, kLanes[note->noteData]);
      heldUntil_[note->noteData] = now + std::max(note->sustainLength, kFrameMs * 3);
      ++hits_;
      framesSinceHit_ = 0;
    }
  }
  void releaseAll() {
    static constexpr SDL_Keycode kLanes[4] = {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT};
    for (int lane = 0; lane < 4; ++lane)
      if (heldUntil_[lane] >= 0) key(SDL_KEYUP, kLanes[lane]);
    frame();
  }

  // The frame as the player sees it, drawn once more: its rows from the top, RGBA.
  std::vector<uint8_t> readBack() {
    app_->stage()->render();
    const size_t row = static_cast<size_t>(kWidth) * 4;
    const std::vector<uint8_t> rows = shownPixels();
    std::vector<uint8_t> top(row * kHeight);
    // GL rows count from the bottom.
    for (int y = 0; y < kHeight; ++y) std::copy_n(&rows[(kHeight - 1 - y) * row], row, &top[y * row]);
    for (size_t i = 3; i < top.size(); i += 4) top[i] = 255;
    return top;
  }
  // The screenshot, numbered in the tour's order: "NN-name.png". Through GL the frame is
  // drawn again with no fills drawn as one, and must show the same, bit for bit.
  void shot(const std::string& name) {
    const std::vector<uint8_t> rows = readBack();
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++shots_);
    if (!app_->window()->isSoftware()) {
      prism::gl::Renderer::mergesFills = false;
      const std::vector<uint8_t> apart = readBack();
      prism::gl::Renderer::mergesFills = true;
      const auto differs = std::mismatch(rows.begin(), rows.end(), apart.begin()).first;
      if (differs != rows.end()) {
        const size_t at = static_cast<size_t>(differs - rows.begin()) / 4;
        fail(number + name + ": drawn with fills merged, pixel (" + std::to_string(at % kWidth) + ", " +
             std::to_string(at / kWidth) + ") differs from the frame drawn without");
      }
    }
    const std::string path = folder_ + "/" + number + name + ".png";
    if (!stbi_write_png(path.c_str(), kWidth, kHeight, 4, rows.data(), kWidth * 4)) fail("cannot write " + path);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
  }

  // The window's pixels as opaque RGBA bytes, rows from the bottom as GL reads them: the
  // GL framebuffer's, or a software window's surface.
  std::vector<uint8_t> shownPixels() const {
    std::vector<uint8_t> rows(static_cast<size_t>(kWidth) * kHeight * 4);
    const gale::Window& window = *app_->window();
    if (window.isSoftware()) {
      const std::vector<uint32_t> words = window.readSurface(0, 0, kWidth, kHeight);
      for (size_t i = 0; i < words.size(); ++i) {
        uint8_t* pixel = &rows[((kHeight - 1 - i / kWidth) * kWidth + i % kWidth) * 4];
        pixel[0] = uint8_t(words[i] >> 16);
        pixel[1] = uint8_t(words[i] >> 8);
        pixel[2] = uint8_t(words[i]);
        pixel[3] = 255;
      }
      return rows;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return rows;
  }

  std::string folder_;
  std::filesystem::path scratch_, game_;
  rt::Ref<prism::Application> app_;
  int rate_ = kMenuRate, shots_ = 0, dialogueFrames_ = 0;
  double heldUntil_[4] = {-1, -1, -1, -1};
  const objects::Note* skipped_ = nullptr;
  int seen_ = 0, hits_ = 0, framesSinceHit_ = 1000;
  bool missed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "tour";
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--", 0) != 0) folder = argv[i];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string absolute = std::filesystem::absolute(folder).string();
  // Headless unless the caller picked the drivers.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  gale::System::setArguments(argc, argv);
  try {
    vexel::boot();
    Tour tour(absolute);
    tour.start();
    tour.run();
    gale::RenderThread::finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tour: %s\n", rt::caughtValue(e).toText().text().c_str());
    return 1;
  }
  return 0;
}
