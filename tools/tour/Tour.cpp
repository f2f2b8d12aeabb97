// The tour: the real game, started as the program starts it, driven by SDL key events
// through its screens (title, main menu, story, countdown, a few seconds of play with
// hits and a miss, pause, game over and back), with a screenshot of each screen written
// into a folder. Frames run on a clock of the tour's own, a frame's time each, and the
// sound is mixed in step with it, so a run takes as long as the drawing does.
//
// Usage: SolvennaTour [--software] [FOLDER]   (default "tour"); the names it writes are
// printed. With --software the game runs in a window without a GL context.
#include <SDL2/SDL.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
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
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Record.h"
#include "source/Main.h"
#include "source/backend/Conductor.h"
#include "source/objects/Note.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "source/states/TitleState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFrameRate = 30;
constexpr double kFrameMs = 1000.0 / kFrameRate;

double clockMs = 0;

class Tour {
 public:
  explicit Tour(std::string folder) : folder_(std::move(folder)) {}

  void start() {
    gale::System::setClockForTesting([] { return clockMs; });
    storage_ = std::filesystem::temp_directory_path() / ("solvenna-tour-" + std::to_string(::getpid()));
    std::filesystem::create_directories(storage_);
    // The player's own save stays untouched.
    gale::System::setStorageRootForTesting(rt::String(storage_.string()));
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
    rt::FileSystem::setWorkingDirectory(gale::System::applicationDirectory());
    ManifestResources::init(nullptr);
    for (const char* library : {"songs", "week_assets", "default"})
      if (!gale::Assets::loadLibrary(library)) fail(std::string("the library ") + library + " did not load");
    Main::main();
  }

  ~Tour() {
    std::error_code ec;
    std::filesystem::remove_all(storage_, ec);
  }

  void run() {
    using states::MainMenuState;
    using states::PlayState;
    using states::TitleState;
    until("the title", 30, [] {
      auto title = current<TitleState>();
      return title && title->skippedIntro;
    });
    // Half the frames of a display's rate are enough to see every screen, in half the time.
    vexel::VxG::set_updateFramerate(kFrameRate);
    vexel::VxG::set_drawFramerate(kFrameRate);
    seconds(1.6);
    shot("01-title");

    press(SDLK_RETURN);
    until("the main menu", 10, [] { return current<MainMenuState>() != nullptr; });
    seconds(1.2);
    shot("02-menu-story-mode");
    press(SDLK_RIGHT);
    seconds(0.8);
    shot("03-menu-options");
    press(SDLK_RIGHT);
    seconds(0.8);
    shot("04-menu-credits");
    press(SDLK_RIGHT);
    seconds(0.8);

    press(SDLK_RETURN);
    until("the story's song", 20, [] { return playing() != nullptr; });
    // The stage, the singers and the receptors, once the fade has uncovered them.
    const double uncovered = clockMs + 800;
    until("the stage", 2, [&] { return clockMs >= uncovered || playing()->countdownReady; });
    shot("05-story");
    // Through any dialogue, a line at a time, to the countdown.
    until("the countdown", 20, [this] {
      if (!playing()->startedCountdown && ++dialogueFrames_ % 20 == 0) press(SDLK_RETURN);
      return playing()->startedCountdown;
    });
    const char* counts[] = {"06-countdown-ready", "07-countdown-set", "08-countdown-go"};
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

    // Plays the player's notes as they reach the receptors, all but the third, until
    // a few have been hit and one missed; the screen is taken just after a hit.
    bool taken = false;
    until("hits and a miss", 40, [&] {
      playNotes();
      if (!taken && hits_ >= 3 && framesSinceHit_ == 4) {
        shot("09-play");
        taken = true;
      }
      return taken && missed_ && playing()->songMisses > 0 && framesSinceHit_ > 6;
    });
    releaseAll();

    press(SDLK_RETURN);
    until("the pause menu", 5, [] { return open<substates::PauseSubState>(); });
    seconds(1.0);
    shot("10-pause");
    press(SDLK_RETURN);  // resume
    until("play again", 5, [] { return !open<substates::PauseSubState>(); });
    seconds(0.5);

    press(SDLK_r);  // the reset key: a death
    until("the game over", 5, [] { return open<substates::GameOverSubstate>(); });
    seconds(3.0);
    shot("11-game-over");
    press(SDLK_ESCAPE);
    until("the way back", 10, [] { return !playing(); });
    seconds(1.5);
    shot("12-back");
  }

 private:
  template <class T>
  static rt::Ref<T> current() {
    return rt::dynamicCast<T>(vexel::VxG::get_state());
  }
  static rt::Ref<states::PlayState> playing() { return current<states::PlayState>(); }
  template <class T>
  static bool open() {
    auto state = vexel::VxG::get_state();
    return state && rt::dynamicCast<T>(state->subState);
  }

  [[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "tour: %s\n", what.c_str());
    std::exit(1);
  }

  // One frame of the game: the clock moves on until the application raises one, and
  // the sound of that time is mixed.
  void frame() {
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
  // Frames until the condition holds; more than the limit in seconds of game time fails.
  template <class F>
  void until(const char* what, double limit, F done) {
    const double end = clockMs + limit * 1000;
    while (!done()) {
      if (clockMs > end) fail(std::string("never reached ") + what);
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
    if (!game->notes) return;
    for (const auto& member : game->notes->members->items()) {
      auto note = rt::dynamicCast<objects::Note>(member);
      if (!note || !note->mustPress || note->isSustainNote || note->wasGoodHit || note->tooLate) continue;
      if (note->strumTime > now + kFrameMs / 2 || heldUntil_[note->noteData] >= 0) continue;
      if (note.get() == skipped_) continue;
      if (++seen_ == 3 && !missed_) {  // the third note is let go by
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

  // The frame as the player sees it, drawn once more and read back.
  void shot(const std::string& name) {
    app_->stage()->render();
    const std::vector<uint8_t> rows = shownPixels();
    const std::string path = folder_ + "/" + name + ".png";
    // GL rows count from the bottom.
    stbi_flip_vertically_on_write(1);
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
  std::filesystem::path storage_;
  rt::Ref<prism::Application> app_;
  int dialogueFrames_ = 0;
  double heldUntil_[4] = {-1, -1, -1, -1};
  const objects::Note* skipped_ = nullptr;
  int seen_ = 0, hits_ = 0, framesSinceHit_ = 0;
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
