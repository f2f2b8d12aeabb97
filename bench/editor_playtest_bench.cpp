// The chart editor's test play in the real game on a generated chart of 10,000 notes
// (both sides, every lane, every fourth row held a step) over generated audio of the
// song's length, already in the sound cache: opening it at 0 and half-way (the time and
// the notes made), then the whole song from 0 played with key events at the player's
// notes. Frames run on the kit's clock with the mixer mixed by hand. Prints the main
// thread's processor time per frame (update and draw apart, mean and 99th percentile,
// and the first and last minute's means), notes in play and the screen's members.
// Headless unless a display driver is chosen.
//
//   editor_playtest_bench [notes=10000]
//   editor_playtest_bench [notes] frames FILE     (also one line per frame into FILE: frame,
//                                                  update us, draw us, notes spawned, notes in
//                                                  play, hits, misses)
//   editor_playtest_bench [notes] compare SWITCH... (the named savings of kSwitches off and
//                                                  on in turn, 30 frames each, in one run;
//                                                  the figures of each side apart, with the
//                                                  rest of the frame: the stage's drawing)
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchPlay.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/Input.h"
#include "platform/gale/QueuedCalls.h"
#include "platform/gale/System.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/Function.h"
#include "source/backend/Conductor.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorPlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"

using backend::Conductor;
using states::PlayState;
using states::editors::ChartingState;
using states::editors::EditorPlayState;

namespace {

constexpr double kBpm = 240;  // a step of 62.5 ms
constexpr double kStepMs = 60000 / kBpm / 4;
constexpr int kHeldEvery = 4;
const char* const kSong = "prelude";  // the audio stands in for this song's

using benchplay::Figures;
using benchplay::threadCpuMicros;

// Every lane of both sides has a note every two steps; sections alternate the singer.
rt::Ref<rt::DynArray> sections(int noteCount, double* lastNoteMs) {
  auto list = rt::make<rt::DynArray>();
  rt::Ref<rt::DynArray> notes;
  const int perSection = 8 * 8;
  for (int i = 0; i < noteCount; ++i) {
    if (i % perSection == 0) {
      notes = rt::make<rt::DynArray>();
      list->push(rt::Value(rt::record({{"sectionNotes", notes}, {"sectionBeats", 4},
                                       {"mustHitSection", (i / perSection) % 2 == 0}, {"gfSection", false},
                                       {"altAnim", false}, {"changeBPM", false}, {"bpm", kBpm}})));
    }
    const int row = i / 8, lane = i % 8;
    const double time = 1000 + row * 2 * kStepMs + lane * 3;
    auto entry = rt::make<rt::DynArray>();
    entry->push(rt::Value::exactFloat(time));
    entry->push(rt::Value(lane));
    entry->push(rt::Value::exactFloat(row % kHeldEvery == 0 ? kStepMs : 0));
    notes->push(rt::Value(entry));
    *lastNoteMs = time;
  }
  return list;
}

using benchplay::kitMs;
using benchplay::passTo;

double musicPosition() {
  auto& music = vexel::VxG::sound->music;
  return music && music->_channel ? music->_channel->get_position() : -1;
}

struct KeyPush {
  double songMs;
  int lane;
  bool down;
};

void push(const KeyPush& key) {
  static const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT};
  gale::KeyInput input;
  input.down = key.down;
  input.keycode = keys[key.lane];
  input.scancode = SDL_GetScancodeFromKey(keys[key.lane]);
  gale::Input::current().onKey.dispatch(input);
}

// The savings a comparison can switch off, by name.
struct Switch {
  const char* name;
  bool* on;
};
const Switch kSwitches[] = {
    {"picture", &EditorPlayState::holdsEditorPicture},
    {"uploads", &prism::gl::Renderer::uploadsOnlyChangedPixels},
    {"calls-in-place", &gale::QueuedCalls::inPlace},
    {"plainpaths", &backend::files::climbsOutTellsPlainPaths},
    {"prefetch", &vexel::graphics::frames::VxFrame::prefetchesHeldParts},
    {"tweenprefetch", &vexel::tweens::VxTweenManager::prefetchesTweensAhead},
};

struct Side {
  // rest: what the frame costs besides update and draw, mostly the stage's drawing of the
  // display list and its hand-off to the render thread; whole: all of it. keys: the key
  // events handled before the frame (outside it), over the frames that had any.
  Figures update, draw, both, rest, whole, keys;
  void add(double updateUs, double drawUs, double frameUs, double keysUs) {
    update.samples.push_back(updateUs);
    draw.samples.push_back(drawUs);
    both.samples.push_back(updateUs + drawUs);
    rest.samples.push_back(frameUs - updateUs - drawUs);
    whole.samples.push_back(frameUs);
    if (keysUs > 0) keys.samples.push_back(keysUs);
  }
  void print(const char* label) {
    std::printf("%s: %zu frames; update mean %.1f us, 99th percentile %.1f us; draw mean %.1f us, 99th percentile "
                "%.1f us; both mean %.1f us, 99th percentile %.1f us; rest of the frame (the stage's drawing) mean "
                "%.1f us, 99th percentile %.1f us; key events mean %.1f us, 99th percentile %.1f us\n",
                label, both.samples.size(), update.mean(), update.quantile(0.99), draw.mean(), draw.quantile(0.99),
                both.mean(), both.quantile(0.99), rest.mean(), rest.quantile(0.99), keys.mean(), keys.quantile(0.99));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int noteCount = argc > 1 ? std::max(8, std::atoi(argv[1])) : 10000;
  const std::string mode = argc > 2 ? argv[2] : "";
  std::vector<bool*> compared;
  if (mode == "compare") {
    for (int i = 3; i < argc; ++i) {
      bool known = false;
      for (const Switch& s : kSwitches) {
        if (std::string(argv[i]) != s.name) continue;
        compared.push_back(s.on);
        known = true;
      }
      if (!known) {
        std::printf("unknown switch %s\n", argv[i]);
        return 1;
      }
    }
  }
  std::ofstream frameLines;
  if (mode == "frames" && argc > 3) frameLines.open(std::filesystem::absolute(argv[3]));
  char folder[] = "/tmp/editor-playtest-bench-XXXXXX";
  benchplay::useKitClock();
  auto app = benchplay::startGame("editor test play bench", folder);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  benchplay::stepOnKitClock(game);
  gale::AudioDevice::setManualForTesting(true);

  double lastNoteMs = 0;
  PlayState::SONG = backend::Song::loadFromJson(kSong, kSong);
  PlayState::SONG->set("notes", sections(noteCount, &lastNoteMs));
  PlayState::SONG->set("bpm", kBpm);
  PlayState::SONG->set("needsVoices", true);
  const double songSeconds = lastNoteMs / 1000 + 3;
  backend::Paths::inst(kSong);
  backend::Paths::voices(kSong);
  for (const rt::String& tracked : backend::Paths::currentTrackedSounds->keys()) {
    if (tracked.indexOf("/Inst.") >= 0) backend::Paths::currentTrackedSounds->set(tracked, benchplay::toneOf(songSeconds, 262));
    if (tracked.indexOf("/Voices") >= 0) backend::Paths::currentTrackedSounds->set(tracked, benchplay::toneOf(songSeconds, 392));
    backend::Paths::excludeAsset(tracked);
  }

  benchplay::FrameCpu frameCpu;
  frameCpu.install();
  const double stepMs = game._stepMS;
  int64_t frameIndex = 0;
  double frameUs = 0;  // the whole frame's, update and draw among it
  auto runFrame = [&] {
    frameCpu.reset();
    passTo(++frameIndex * stepMs);
    game._accumulator = game._stepMS;
    const double start = threadCpuMicros();
    app->window()->renderFrame();
    frameUs = threadCpuMicros() - start;
  };

  auto editor = rt::make<ChartingState>();
  game._nextState = vexel::NextState::fromState(editor);
  for (int i = 0; i < 600 && game._state != editor; ++i) runFrame();
  if (game._state != editor) {
    std::printf("the chart editor did not start\n");
    return 1;
  }
  runFrame();

  // Opening: the constructor builds the whole screen.
  auto open = [&](double at, int32_t* made) {
    Conductor::songPosition = at;
    const double start = threadCpuMicros();
    auto test = rt::make<EditorPlayState>(1.0);
    const double ms = (threadCpuMicros() - start) / 1000;
    *made = test->unspawnNotes->length();
    return std::make_pair(test, ms);
  };
  int32_t madeHalf = 0, madeStart = 0;
  auto [half, halfMs] = open(lastNoteMs / 2, &madeHalf);
  half->destroy();
  half = nullptr;
  auto [test, startMs] = open(0, &madeStart);
  std::printf("opening: at 0 %.1f ms (%d notes made), half-way %.1f ms (%d notes made) (goal <= 200 ms)\n", startMs,
              madeStart, halfMs, madeHalf);

  std::vector<KeyPush> pushes;
  for (const auto& note : *test->unspawnNotes) {
    if (!note->mustPress || note->isSustainNote) continue;
    pushes.push_back({note->strumTime, note->noteData, true});
    pushes.push_back({note->strumTime + note->sustainLength + kStepMs / 2, note->noteData, false});
  }
  std::stable_sort(pushes.begin(), pushes.end(), [](const KeyPush& a, const KeyPush& b) { return a.songMs < b.songMs; });
  editor->openSubState(test);
  // The sub-state opens in the editor's next frame.
  for (int i = 0; i < 10 && editor->subState != test; ++i) runFrame();

  // Key events are handled between frames, outside update and draw: timed apart, over
  // the frames that had any.
  Side all;  // every played frame, in order until its figures are printed
  Figures inPlay, members;
  Side savingsOn, savingsOff;
  constexpr int64_t kTurn = 30;
  size_t next = 0;
  int64_t played = 0;
  while (editor->subState == test && frameIndex < 60 * 60 * 20) {
    const double frameStart = frameIndex * stepMs;
    const bool savingsNow = (played / kTurn) % 2 == 1;
    for (bool* on : compared) *on = savingsNow;
    const int32_t queued = test->unspawnNotes->length();
    double keysUs = 0;
    while (next < pushes.size() && !test->startingSong) {
      const double dueAt = kitMs + (pushes[next].songMs - musicPosition());
      if (dueAt > frameStart + stepMs) break;
      passTo(dueAt);
      const double pushed = threadCpuMicros();
      push(pushes[next++]);
      keysUs += threadCpuMicros() - pushed;
    }
    runFrame();
    if (editor->subState != test) break;  // closed and destroyed in that frame
    all.add(frameCpu.updateUs, frameCpu.drawUs, frameUs, keysUs);
    inPlay.samples.push_back(test->notes ? test->notes->countLiving() : 0);
    members.samples.push_back(test->members->length());
    // A turn's first frame takes or lets go of what the switch changes.
    if (!compared.empty() && played % kTurn != 0)
      (savingsNow ? savingsOn : savingsOff).add(frameCpu.updateUs, frameCpu.drawUs, frameUs, keysUs);
    if (frameLines.is_open())
      frameLines << played << ' ' << frameCpu.updateUs << ' ' << frameCpu.drawUs << ' '
                 << queued - test->unspawnNotes->length() << ' ' << inPlay.samples.back() << ' ' << test->songHits << ' '
                 << test->songMisses << '\n';
    ++played;
  }
  for (bool* on : compared) *on = true;
  const size_t minute = static_cast<size_t>(60000 / stepMs);
  auto meanOf = [](std::vector<double>::const_iterator from, std::vector<double>::const_iterator to) {
    double sum = 0;
    for (auto it = from; it != to; ++it) sum += *it;
    return to > from ? sum / static_cast<double>(to - from) : 0;
  };
  // The minutes' means first: a quantile sorts its samples.
  const std::vector<double>& frames = all.both.samples;
  const size_t span = std::min(minute, frames.size() / 2);
  const double firstMinute = meanOf(frames.begin(), frames.begin() + static_cast<long>(span));
  const double lastMinute = meanOf(frames.end() - static_cast<long>(span), frames.end());
  std::printf("played %zu frames, hits %d, misses %d\n", frames.size(), test->songHits, test->songMisses);
  std::printf("main thread's processor time per frame: update mean %.1f us, 99th percentile %.1f us; draw mean %.1f "
              "us, 99th percentile %.1f us; both 99th percentile %.1f us (goal <= 1000 us)\n",
              all.update.mean(), all.update.quantile(0.99), all.draw.mean(), all.draw.quantile(0.99),
              all.both.quantile(0.99));
  std::printf("the whole frame, with the stage's drawing of the display list: mean %.1f us, 99th percentile %.1f us\n",
              all.whole.mean(), all.whole.quantile(0.99));
  std::printf("key events, over the %zu frames with any: mean %.1f us, 99th percentile %.1f us\n",
              all.keys.samples.size(), all.keys.mean(), all.keys.quantile(0.99));
  std::printf("first minute mean %.1f us, last minute mean %.1f us (goal: the last no slower)\n", firstMinute,
              lastMinute);
  std::printf("notes in play: mean %.0f, most %.0f; members: mean %.0f, most %.0f\n", inPlay.mean(), inPlay.max(),
              members.mean(), members.max());
  if (!compared.empty()) {
    savingsOff.print("compared savings off");
    savingsOn.print("compared savings on");
  }
  gale::AudioDevice::setManualForTesting(false);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
