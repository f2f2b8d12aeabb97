// The play state's heavy steps in the real game: `generateSong` of a chart of 3,000 notes,
// 600 of them held (the song's audio already cached), and one frame's note pass over 300
// notes in play beside "onUpdate" to 10 HScript scripts that each set 20 properties of a
// sprite. The note pass is the frame update with the notes in play less the same update
// with none. Headless unless a display driver is chosen.
//
//   playstate_bench [rounds=10] [frames=600]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPlay.h"
#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "runtime/Function.h"
#include "runtime/HeapTally.h"
#include "source/Cache.h"
#include "source/Main.h"
#include "source/backend/Conductor.h"
#include "source/backend/Song.h"
#include "source/objects/Note.h"
#include "source/states/PlayState.h"
#include "source/veradid/HScript.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"

using backend::Conductor;
using states::PlayState;

namespace {

constexpr int kChartNotes = 3000;
constexpr int kHeldEvery = 5;  // 600 held notes
constexpr int kInPlay = 300;
constexpr int kScripts = 10;

using benchplay::Clock;
using benchplay::Figures;
using benchplay::microsSince;

// Both sides, every lane, a note every half step with every fifth one held for four steps.
rt::Ref<rt::DynArray> bigChart() {
  const double step = 60000.0 / 120 / 4;
  auto sections = rt::make<rt::DynArray>();
  rt::Ref<rt::DynArray> notes;
  for (int i = 0; i < kChartNotes; ++i) {
    if (i % 32 == 0) {
      notes = rt::make<rt::DynArray>();
      sections->push(rt::Value(rt::record({{"sectionNotes", notes}, {"sectionBeats", 4},
                                           {"mustHitSection", (i / 32) % 2 == 0}, {"gfSection", false}})));
    }
    auto entry = rt::make<rt::DynArray>();
    entry->push(rt::Value::exactFloat(200 + i * step / 2));
    entry->push(rt::Value(i % 8));
    entry->push(rt::Value::exactFloat(i % kHeldEvery == 0 ? step * 4 : 0));
    notes->push(rt::Value(entry));
  }
  return sections;
}

// Takes what generateSong made back out, so the next call starts from nothing.
void dropSong(PlayState& play) {
  for (const auto& note : play.unspawnNotes->items()) note->destroy();
  play.unspawnNotes = rt::make<PlayState::NoteList>();
  play.eventNotes = rt::make<PlayState::EventList>();
  // Set-up lets these go once the scripts they name are started.
  play.noteTypes = rt::make<backend::TextList>();
  play.eventsPushed = rt::make<backend::TextList>();
  if (play.notes) {
    play.noteGroup->remove(play.notes, true);
    play.notes->destroy();
    play.notes = nullptr;
  }
  for (const auto& sound : {play.vocals, play.opponentVocals, play.inst}) {
    if (sound) sound->destroy();
  }
}

rt::String scriptSource() {
  std::string body = "var s = new vexel.VxSprite();\nfunction onUpdate(elapsed) {\n";
  for (const char* name : {"x", "y", "alpha", "angle", "visible", "active", "flipX", "flipY", "antialiasing", "color",
                           "scale.x", "scale.y", "offset.x", "offset.y", "origin.x", "origin.y", "scrollFactor.x",
                           "scrollFactor.y", "width", "height"}) {
    const std::string field = name;
    const bool flag = field == "visible" || field == "active" || field == "flipX" || field == "flipY" ||
                      field == "antialiasing";
    body += "  s." + field + " = " + (flag ? "elapsed > 0" : field == "color" ? "0xFFFFFFFF" : "elapsed * 10") + ";\n";
  }
  return rt::String(body + "}\nfunction probe() { return s.x; }\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
  // An empty working folder (no mods) holding the save too; the game's own start-up on the
  // bench's clock.
  char folder[] = "/tmp/playstate-bench-XXXXXX";
  auto app = benchplay::startGame("playstate bench", folder);
  if (!app) return 1;
  vexel::VxGame& game = *vexel::VxG::game;
  game.getTimer = rt::closure([](rt::Args) { return rt::Value(benchgame::clock); });

  PlayState::SONG = backend::Song::loadFromJson("prelude", "prelude");
  PlayState::SONG->set("notes", bigChart());
  auto play = rt::make<PlayState>();
  game._nextState = vexel::NextState::fromState(play);
  // The switch waits for pictures decoded on other threads: under a profiler that takes
  // more frames, so the wait is bounded by time.
  const auto switchStart = Clock::now();
  while (game._state != play && microsSince(switchStart) < 60e6) benchgame::frame(*app);
  if (game._state != play) {
    std::printf("the play state did not start\n");
    return 1;
  }

  Figures generation;
  int32_t made = 0;
  uint64_t allocations = 0;
  for (int i = 0; i < rounds; ++i) {
    dropSong(*play);
    const uint64_t allocatedBefore = rt::heapAllocationsOnThisThread();
    const auto start = Clock::now();
    play->generateSong(play->songName);
    generation.samples.push_back(microsSince(start) / 1000);
    allocations = rt::heapAllocationsOnThisThread() - allocatedBefore;
    made = play->unspawnNotes->length();
  }
  std::printf("generateSong: %d chart notes (%d held) -> %d notes: mean %.2f ms, best %.2f ms, worst %.2f ms "
              "(goal <= 50 ms)\n",
              kChartNotes, kChartNotes / kHeldEvery, made, generation.mean(), generation.quantile(0),
              generation.quantile(1));
  if (rt::heapTallyKept() && made > 0)
    std::printf("generateSong: %.1f allocations a note\n", static_cast<double>(allocations) / made);

  // The first 300 notes in play, none yet due, none left to spawn.
  const rt::Ref<PlayState::NoteList> queued = play->unspawnNotes;
  play->unspawnNotes = rt::make<PlayState::NoteList>();
  play->eventNotes = rt::make<PlayState::EventList>();
  play->startingSong = false;
  const double before = queued->get(0)->strumTime - 100;
  auto frameUpdate = [&] {
    Figures update;
    for (int i = 0; i < frames; ++i) {
      Conductor::songPosition = before;
      const auto start = Clock::now();
      play->update(1.0 / 60);
      update.samples.push_back(microsSince(start));
    }
    return update;
  };
  Figures empty = frameUpdate();
  for (int i = 0; i < kInPlay; ++i) play->notes->add(queued->get(i));
  Figures full = frameUpdate();
  const int32_t inPlay = play->notes->countLiving();

  for (int i = 0; i < kScripts; ++i) {
    auto script = rt::make<veradid::HScript>(nullptr, scriptSource());
    play->hscriptArray->push(script);
  }
  Figures dispatch;
  for (int i = 0; i < frames; ++i) {
    const rt::Value elapsed[] = {rt::Value::exactFloat(1.0 / 60)};
    const auto start = Clock::now();
    play->callOnScripts("onUpdate", elapsed);
    dispatch.samples.push_back(microsSince(start));
  }

  // A script that failed would be fast and wrong: its sprite must have moved.
  auto probe = play->hscriptArray->get(0)->call("probe");
  if (!probe || !probe->succeeded || probe->returnValue.toFloat() <= 0) {
    std::printf("the scripts did not run\n");
    return 1;
  }
  const double notePass = full.mean() - empty.mean();
  std::printf("frame update: no notes %.1f us, %d notes in play %.1f us (99th percentile %.1f us)\n", empty.mean(),
              inPlay, full.mean(), full.quantile(0.99));
  std::printf("note pass over %d notes: %.1f us; \"onUpdate\" to %d HScript scripts x 20 properties: mean %.1f us, "
              "99th percentile %.1f us\n",
              inPlay, notePass, kScripts, dispatch.mean(), dispatch.quantile(0.99));
  std::printf("note pass + dispatch: %.1f us (goal <= 300 us)\n", notePass + dispatch.mean());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
