// A whole song played in the real game with the keys pressed by the bench: a generated
// chart of 10,000 notes (both sides, every fourth held, many notes on screen per lane)
// over generated audio of the song's length, already in the sound cache. Frames run on
// the kit's clock with the mixer mixed by hand; each frame's processing takes its
// measured time on that clock (the mixer runs on meanwhile), and a key event that falls
// due while a frame is being processed waits for it to end, as the event loop would.
// Prints CPU time per frame (update and draw submission apart, by the clock and by the
// main thread's own processor time, which leaves out the rasteriser's threads taking the
// processor from it), notes in play, draw calls (the batches' renders) and the draws the GL
// renderer submits (batches of the same settings drawn as one); the load times (the switch by both
// as well); and the judgement error: |song position a press was judged at - music
// position at the moment the key went down|; frames per second; and the process's peak
// resident memory. Headless unless a display driver is chosen; "blit" or "tiles" among the
// arguments chooses the render method.
//
//   playthrough_bench [notes=10000] [load]          ("load": the load figures alone, no play)
//   playthrough_bench [notes=10000] frames FILE     (also one line per frame into FILE: frame,
//       update us, draw us, update CPU us, draw CPU us, hits and misses since the frame
//       before, notes spawned, notes in play, draw calls, GL draws)
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/BenchPlay.h"
#include "platform/gale/Assets.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/AudioDevice.h"
#include "platform/gale/Input.h"
#include "platform/gale/System.h"
#include "platform/gale/Window.h"
#include "platform/prism/Sound.h"
#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Json.h"
#include "source/Cache.h"
#include "source/Main.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"
#include "source/veradid/JambleLua.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using backend::Conductor;
using states::PlayState;

namespace {

constexpr double kBpm = 240;  // a step of 62.5 ms
constexpr double kStepMs = 60000 / kBpm / 4;
constexpr int kHeldEvery = 4;  // held one step, released a step before the lane's next note
constexpr int kAudioRate = 22050;
const char* const kSong = "prelude";  // the chart and audio stand in for this song's

using benchplay::Clock;
using benchplay::Figures;
using benchplay::microsSince;
using benchplay::threadCpuMicros;

// Every lane of both sides has a note every two steps; sections alternate the singer.
rt::Value chartJson(int noteCount, double* lastNoteMs) {
  auto sections = rt::make<rt::DynArray>();
  rt::Ref<rt::DynArray> notes;
  const int perSection = 8 * 8;  // eight lanes, a note every two of a section's 16 steps
  for (int i = 0; i < noteCount; ++i) {
    if (i % perSection == 0) {
      notes = rt::make<rt::DynArray>();
      sections->push(rt::Value(rt::record({{"sectionNotes", notes}, {"sectionBeats", 4},
                                           {"mustHitSection", (i / perSection) % 2 == 0}, {"gfSection", false},
                                           {"altAnim", false}, {"changeBPM", false}, {"bpm", kBpm}})));
    }
    const int row = i / 8, lane = i % 8;
    const double time = 1000 + row * 2 * kStepMs + lane * 3;  // lanes a little apart
    auto entry = rt::make<rt::DynArray>();
    entry->push(rt::Value::exactFloat(time));
    entry->push(rt::Value(lane));
    entry->push(rt::Value::exactFloat(row % kHeldEvery == 0 ? kStepMs : 0));
    notes->push(rt::Value(entry));
    *lastNoteMs = time;
  }
  auto song = rt::record({{"song", "Prelude"}, {"notes", sections}, {"events", rt::make<rt::DynArray>()},
                          {"bpm", kBpm}, {"needsVoices", true}, {"speed", 1.0}, {"player1", "bf"},
                          {"player2", "dad"}, {"gfVersion", "gf"}, {"stage", "stage"}});
  return rt::Value(rt::record({{"song", song}}));
}

double kitMs = 0;
// The kit's clock moves on to ms; the mixer mixes what was heard meanwhile.
void passTo(double ms) {
  if (ms <= kitMs) return;
  const double delta = ms - kitMs;
  kitMs = ms;
  gale::AudioDevice::advanceForTesting(delta);
}

double musicPosition() {
  auto& music = vexel::VxG::sound->music;
  return music && music->_channel ? music->_channel->get_position() : -1;
}

// The main thread's page faults, waits (times it gave the processor up: a lock, a GL call
// answered by the render thread, a worker joined) and the times it was taken off the
// processor so far: where a load's time goes besides its own instructions.
struct ThreadStops {
  long faults = 0, waits = 0, preempted = 0;
  static ThreadStops now() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_minflt + u.ru_majflt, u.ru_nvcsw, u.ru_nivcsw};
  }
  ThreadStops since(const ThreadStops& start) const {
    return {faults - start.faults, waits - start.waits, preempted - start.preempted};
  }
};

struct KeyPush {
  double songMs;  // the music position at which it goes
  int lane;
  bool down;
};

SDL_Keycode laneKey(int lane) {
  static const SDL_Keycode keys[] = {SDLK_LEFT, SDLK_DOWN, SDLK_UP, SDLK_RIGHT};
  return keys[lane];
}

}  // namespace

int main(int argc, char** argv) {
  const auto method = benchgame::takeRenderMethod(argc, argv);
  const int noteCount = argc > 1 ? std::max(8, std::atoi(argv[1])) : 10000;
  const bool loadOnly = argc > 2 && std::string(argv[2]) == "load";
  // Made absolute before the run moves into its own working folder.
  const std::string frameLogPath =
      argc > 3 && std::string(argv[2]) == "frames" ? std::filesystem::absolute(argv[3]).string() : std::string();
  char folder[] = "/tmp/playthrough-bench-XXXXXX";
  gale::System::setClockForTesting([] { return kitMs; });
  auto app = benchplay::startGame("playthrough bench", folder, method);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  game.getTimer = rt::closure([](rt::Args) { return rt::Value(static_cast<int32_t>(std::llround(kitMs))); });
  vexel::VxG::fixedTimestep = true;
  gale::AudioDevice::setManualForTesting(true);

  // The chart as a mod's file, so its reading is timed like a real one.
  double lastNoteMs = 0;
  rt::FileSystem::createDirectory(rt::String("mods/data/") + kSong);
  rt::FileSystem::writeText(rt::String("mods/data/") + kSong + "/" + kSong + ".json",
                            rt::Json::stringify(chartJson(noteCount, &lastNoteMs)));
  rt::FileSystem::writeText(rt::String("mods/data/") + kSong + "/events.json", "{\"song\": {\"events\": []}}");

  // Uncached decoding of a real song file, as a multiple of real time.
  auto decodeStart = Clock::now();
  rt::Ref<prism::Sound> decoded = backend::Paths::inst(kSong);
  const double decodeMs = microsSince(decodeStart) / 1000;
  const double decodedMs = decoded ? decoded->get_length() : 0;
  // The song's audio of the chart's length in the cache, as the loading screen leaves it.
  const double songSeconds = lastNoteMs / 1000 + 3;
  backend::Paths::voices(kSong);
  for (const rt::String& tracked : backend::Paths::currentTrackedSounds->keys()) {
    if (tracked.indexOf("/Inst.") >= 0) backend::Paths::currentTrackedSounds->set(tracked, benchplay::toneOf(songSeconds, 262));
    if (tracked.indexOf("/Voices.") >= 0) backend::Paths::currentTrackedSounds->set(tracked, benchplay::toneOf(songSeconds, 392));
    backend::Paths::excludeAsset(tracked);
  }

  // The judged positions, from the scripts' hook before a hit.
  std::deque<double> judgedAt;
  veradid::JambleLua::customFunctions->set("judged", rt::closure([&](rt::Args args) {
    if (!args.empty()) judgedAt.push_back(args[0].toFloat());
    return rt::Value();
  }));
  rt::FileSystem::createDirectory("mods/scripts");
  rt::FileSystem::writeText("mods/scripts/judged.lua",
                            "function goodNoteHitPre(i, lane, kind, sustain) if not sustain then "
                            "judged(getSongPosition()) end end");

  auto chartStart = Clock::now();
  PlayState::SONG = backend::Song::loadFromJson(kSong, kSong);
  const double chartMs = microsSince(chartStart) / 1000;
  if (!PlayState::SONG) {
    std::printf("the chart did not load\n");
    return 1;
  }

  // Frame parts timed through the engine's own signals.
  Clock::time_point mark;
  double cpuMark = 0;
  double updateUs = 0, drawUs = 0, updateCpuUs = 0, drawCpuUs = 0;
  auto& signals = *vexel::VxG::signals;
  auto markStart = [&](rt::Args) {
    mark = Clock::now();
    cpuMark = threadCpuMicros();
    return rt::Value();
  };
  signals.preUpdate->add(rt::closure(markStart));
  // The switch is timed to the end of the play state's first update, the load its goal
  // counts; the rest of that frame (the first use of each shader program) is timed apart.
  bool timingSwitch = false;
  Clock::time_point switchEnd;
  double switchEndCpu = 0;
  ThreadStops switchEndStops;
  signals.postUpdate->add(rt::closure([&](rt::Args) {
    updateUs += microsSince(mark);
    updateCpuUs += threadCpuMicros() - cpuMark;
    if (timingSwitch) {
      switchEnd = Clock::now();
      switchEndCpu = threadCpuMicros();
      switchEndStops = ThreadStops::now();
      timingSwitch = false;
    }
    return rt::Value();
  }));
  signals.preDraw->add(rt::closure(markStart));
  signals.postDraw->add(rt::closure([&](rt::Args) {
    drawUs += microsSince(mark);
    drawCpuUs += threadCpuMicros() - cpuMark;
    return rt::Value();
  }));

  const double stepMs = game._stepMS;
  int64_t frameIndex = 0;
  auto runFrame = [&] {
    updateUs = drawUs = updateCpuUs = drawCpuUs = 0;
    game._accumulator = game._stepMS;  // one fixed step per frame
    const auto start = Clock::now();
    app->window()->renderFrame();
    return microsSince(start);
  };
  // With the driver drawing nothing (GALLIUM_NOOP=1) a frame finds the last one's objects
  // still in the caches, where a real rasteriser has streamed its targets and textures
  // through them in between: PLAYTHROUGH_EVICT_MB touched before each frame in play gives
  // that cold start back on a quiet, repeatable run.
  const char* evictMb = std::getenv("PLAYTHROUGH_EVICT_MB");
  std::vector<char> evictBuffer(evictMb ? static_cast<size_t>(std::max(0, std::atoi(evictMb))) << 20 : 0);
  auto evictCaches = [&] {
    for (size_t i = 0; i < evictBuffer.size(); i += 64) evictBuffer[i] = static_cast<char>(evictBuffer[i] + 1);
  };
  // PLAYTHROUGH_COLLECT=notes: callgrind counts the timed generateSong at the end instead.
  const char* collectWhat = std::getenv("PLAYTHROUGH_COLLECT");
  const bool collectNotes = collectWhat && std::string(collectWhat) == "notes";
  const bool collectFrames = !collectNotes;
  auto runCountedFrame = [&] {
    evictCaches();
    if (collectFrames) CALLGRIND_TOGGLE_COLLECT;
    const double us = runFrame();
    if (collectFrames) CALLGRIND_TOGGLE_COLLECT;
    return us;
  };

  const ThreadStops switchStartStops = ThreadStops::now();
  auto play = rt::make<PlayState>();
  const auto switchStart = Clock::now();
  const double switchCpuStart = threadCpuMicros();
  game._nextState = vexel::NextState::fromState(play);
  passTo(++frameIndex * stepMs);
  timingSwitch = true;
  runFrame();
  const double switchMs = std::chrono::duration<double, std::milli>(switchEnd - switchStart).count();
  // Beside the clock: on a shared host the clock also counts the time others hold the core.
  const double switchCpuMs = (switchEndCpu - switchCpuStart) / 1000;
  const double firstFrameRestMs = microsSince(switchEnd) / 1000;
  const ThreadStops switchStops = switchEndStops.since(switchStartStops);
  if (game._state != play) {
    std::printf("the play state did not start\n");
    return 1;
  }

  // Every player head note: down at its time, up half a step after its sustain ends.
  std::vector<KeyPush> pushes;
  for (const auto& note : play->unspawnNotes->items()) {
    if (!note->mustPress || note->isSustainNote) continue;
    const double hold = note->sustainLength + kStepMs / 2;
    pushes.push_back({note->strumTime, note->noteData, true});
    pushes.push_back({note->strumTime + hold, note->noteData, false});
  }
  std::stable_sort(pushes.begin(), pushes.end(), [](const KeyPush& a, const KeyPush& b) { return a.songMs < b.songMs; });
  const size_t heads = pushes.size() / 2;

  Figures update, draw, cpu, whole, inPlay, drawCalls, glDraws, error;
  const bool drawsThroughGL = !app->window()->isSoftware();
  FILE* frameLog = frameLogPath.empty() ? nullptr : std::fopen(frameLogPath.c_str(), "w");
  std::deque<double> pushedAtMusic;  // the music position of each down still to be judged
  size_t next = 0;
  double longestFrameMs = 0;  // in play: the switch's own frame is the load's
  auto push = [&](const KeyPush& key) {
    // What the window hands on for an SDL key event, without the loop's own frame pacing.
    gale::KeyInput input;
    input.down = key.down;
    input.keycode = laneKey(key.lane);
    input.scancode = SDL_GetScancodeFromKey(laneKey(key.lane));
    gale::Input::current().onKey.dispatch(input);
  };
  auto playing = [&] {
    auto& music = vexel::VxG::sound->music;
    return play->startingSong || (music && music->_channel && next < pushes.size());
  };
  while (!loadOnly && playing()) {
    if (frameIndex > 60 * 60 * 20) break;  // twenty minutes of song at most
    const double frameStart = frameIndex * stepMs;
    const int32_t hitsBefore = play->songHits, missesBefore = play->songMisses;
    const int32_t unspawnedBefore = play->unspawnNotes->length();
    // Keys due before this frame: at their own time when the loop was idle, at once when
    // they fell due during the last frame's processing (the clock is past them already).
    while (next < pushes.size() && !play->startingSong) {
      const double music = musicPosition();
      const double rate = play->playbackRate;
      const double dueAt = kitMs + (pushes[next].songMs - music) / rate;
      if (dueAt > frameStart) break;
      passTo(dueAt);
      if (pushes[next].down) pushedAtMusic.push_back(pushes[next].songMs);
      push(pushes[next++]);
    }
    passTo(frameStart);
    ++frameIndex;
    const double frameUs = runCountedFrame();
    // The frame's processing took its time on the kit's clock as well.
    passTo(frameStart + std::min(frameUs / 1000, stepMs * 0.999));
    longestFrameMs = std::max(longestFrameMs, frameUs / 1000);
    update.samples.push_back(updateUs);
    draw.samples.push_back(drawUs);
    cpu.samples.push_back(updateCpuUs + drawCpuUs);
    whole.samples.push_back(frameUs);
    inPlay.samples.push_back(play->notes ? play->notes->countLiving() : 0);
    drawCalls.samples.push_back(vexel::graphics::tile::VxDrawBaseItem::drawCalls);
    glDraws.samples.push_back(drawsThroughGL ? app->stage()->renderer().drawCalls() : 0);
    if (frameLog)
      std::fprintf(frameLog, "%lld %.1f %.1f %.1f %.1f %d %d %d %.0f %.0f %.0f\n", static_cast<long long>(frameIndex),
                   updateUs, drawUs, updateCpuUs, drawCpuUs, play->songHits - hitsBefore,
                   play->songMisses - missesBefore, unspawnedBefore - play->unspawnNotes->length(),
                   inPlay.samples.back(), drawCalls.samples.back(), glDraws.samples.back());
    while (!judgedAt.empty() && !pushedAtMusic.empty()) {
      error.samples.push_back(std::abs(judgedAt.front() - pushedAtMusic.front()));
      judgedAt.pop_front();
      pushedAtMusic.pop_front();
    }
  }
  while (!judgedAt.empty() && !pushedAtMusic.empty()) {
    error.samples.push_back(std::abs(judgedAt.front() - pushedAtMusic.front()));
    judgedAt.pop_front();
    pushedAtMusic.pop_front();
  }
  if (frameLog) std::fclose(frameLog);

  // The load's parts again, each alone.
  auto notesStart = Clock::now();
  for (const auto& note : play->unspawnNotes->items()) note->destroy();
  play->unspawnNotes = rt::make<PlayState::NoteList>();
  play->eventNotes = rt::make<PlayState::EventList>();
  play->noteTypes = rt::make<backend::TextList>();  // set-up lets these go once used
  play->eventsPushed = rt::make<backend::TextList>();
  if (play->notes) {
    play->noteGroup->remove(play->notes, true);
    play->notes->destroy();
    play->notes = nullptr;
  }
  const ThreadStops notesStartStops = ThreadStops::now();
  const double notesCpuStart = threadCpuMicros();
  if (collectNotes) CALLGRIND_TOGGLE_COLLECT;
  play->generateSong(play->songName);
  if (collectNotes) CALLGRIND_TOGGLE_COLLECT;
  const double notesMs = microsSince(notesStart) / 1000;
  const double notesCpuMs = (threadCpuMicros() - notesCpuStart) / 1000;
  const ThreadStops notesStops = ThreadStops::now().since(notesStartStops);
  auto charactersStart = Clock::now();
  for (const char* name : {"bf", "dad", "gf"}) rt::make<objects::Character>(0.0, 0.0, rt::String(name), name[0] == 'b');
  const double charactersMs = microsSince(charactersStart) / 1000;

  std::printf("chart: %d notes, %zu player head notes pressed, %.0f s of song, %lld frames\n", noteCount, heads,
              songSeconds, static_cast<long long>(frameIndex));
  std::printf("frame CPU: update mean %.1f us, 99th percentile %.1f us; draw submission mean %.1f us, 99th "
              "percentile %.1f us (goal: update + draw <= 500 us at the 99th percentile of the main thread's "
              "processor time)\n",
              update.mean(), update.quantile(0.99), draw.mean(), draw.quantile(0.99));
  Figures both;
  for (size_t i = 0; i < update.samples.size(); ++i) both.samples.push_back(update.samples[i] + draw.samples[i]);
  std::printf("update + draw: mean %.1f us, 99th percentile %.1f us; whole frame with swap: mean %.2f ms, longest "
              "%.2f ms\n",
              both.mean(), both.quantile(0.99), whole.mean() / 1000, longestFrameMs);
  std::printf("render method %s: %.1f frames per second (the whole frame's mean), %.1f at the 99th percentile "
              "frame\n",
              benchgame::renderMethodName(), 1e6 / whole.mean(), 1e6 / whole.quantile(0.99));
  std::printf("update + draw, main thread's processor time: mean %.1f us, 99th percentile %.1f us\n", cpu.mean(),
              cpu.quantile(0.99));
  std::printf("notes in play: mean %.0f, most %.0f; draw calls: mean %.0f, most %.0f\n", inPlay.mean(), inPlay.max(),
              drawCalls.mean(), drawCalls.max());
  if (drawsThroughGL) std::printf("GL draws: mean %.0f, most %.0f\n", glDraws.mean(), glDraws.max());
  std::printf("load: chart %.1f ms, notes (generateSong) %.1f ms (goal <= 50 ms), characters %.1f ms; switch "
              "request to first update done %.1f ms (goal <= 100 ms, audio cached), main thread's processor time %.1f ms\n",
              chartMs, notesMs, charactersMs, switchMs, switchCpuMs);
  std::printf("the switch to that update: %ld page faults, %ld waits, taken off the processor %ld times; "
              "generateSong alone (%d notes made): main thread's processor time %.1f ms, %ld page faults, %ld waits, "
              "taken off the processor %ld times\n",
              switchStops.faults, switchStops.waits, switchStops.preempted, play->unspawnNotes->length(), notesCpuMs,
              notesStops.faults, notesStops.waits, notesStops.preempted);
  std::printf("the switch frame's draw and render after that update: %.1f ms\n", firstFrameRestMs);
  std::printf("audio decoding uncached: %.0f ms of song in %.1f ms (%.0f x real time)\n", decodedMs, decodeMs,
              decodeMs > 0 ? decodedMs / decodeMs : 0);
  std::printf("judgement error over %zu presses: mean %.3f ms, most %.3f ms (goal: at most the longest frame, "
              "%.2f ms)\n",
              error.samples.size(), error.mean(), error.max(), longestFrameMs);
  std::printf("score %d, misses %d, hits %d\n", play->songScore, play->songMisses, play->songHits);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident memory: %.0f MB (goal <= 150 MB)\n", static_cast<double>(usage.ru_maxrss) / 1024);
  gale::AudioDevice::setManualForTesting(false);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
