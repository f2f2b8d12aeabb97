// Notes of the highway: first the time to construct heads with 4-piece hold trails, then
// frames of spawned notes updated, moved along their receptors, clipped and drawn through
// one camera, with processor time and draw calls per frame. Headless unless a display
// driver is chosen.
//
//   notes_bench [heads=2000] [spawned=1000] [frames=600]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/gale/Assets.h"
#include "platform/gale/System.h"
#include "bench/BenchGame.h"
#include "platform/prism/Application.h"
#include "platform/prism/Stage.h"
#include "source/backend/Conductor.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "vexel/VxBoot.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/util/typeLimit/NextState.h"

using backend::Conductor;
using objects::Note;
using objects::StrumNote;
using namespace vexel;

namespace {
int gSpawned = 1000;
constexpr int kPieces = 4;
// Processor time of the notes' own work: their updates, following and clipping, and the
// state's draw into the camera's batches (the GL rendering that follows is the kit's).
double gUpdateSeconds = 0;
double gFollowSeconds = 0;
double gClipSeconds = 0;
double gDrawSeconds = 0;
bool gTiming = false;

// The main thread's own time: the process's would add the rasteriser's threads, which
// draw the last frame while the notes are worked on.
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// A head and its trail, as the play state builds them.
void chain(std::vector<Note::Ref>& out, double time, int32_t lane) {
  auto head = rt::make<Note>(time, lane);
  out.push_back(head);
  Note::Ref previous = head;
  for (int i = 0; i < kPieces; ++i) {
    auto piece = rt::make<Note>(time + Conductor::stepCrochet * (i + 1), lane, previous, true);
    piece->parent = head;
    head->tail->push(piece);
    out.push_back(piece);
    previous = piece;
  }
}
}  // namespace

class NotesBenchState : public VxState {
  RT_CLASS(NotesBenchState, VxState, "bench.NotesBenchState")
 public:
  std::vector<rt::Ref<StrumNote>> strums;
  std::vector<Note::Ref> notes;

  void create() override {
    for (int32_t side = 0; side < 2; ++side)
      for (int32_t lane = 0; lane < 4; ++lane) {
        auto strum = rt::make<StrumNote>(42, 50, lane, side);
        strum->postAddedToGroup();
        add(strum);
        strums.push_back(strum);
      }
    // Chains spread over both sides and all lanes, a screen or so ahead of the clock.
    for (int i = 0; static_cast<int>(notes.size()) < gSpawned; ++i) chain(notes, 200.0 + i * 60, i % 4);
    notes.resize(gSpawned);
    for (size_t i = 0; i < notes.size(); ++i) {
      notes[i]->mustPress = (i / (kPieces + 1)) % 2 == 0;
      add(notes[i]);
    }
  }
  void draw() override {
    const double t0 = cpuNow();
    VxState::draw();
    if (gTiming) gDrawSeconds += cpuNow() - t0;
  }
  void update(double elapsed) override {
    Conductor::songPosition += elapsed * 1000;
    const double t0 = cpuNow();
    VxState::update(elapsed);
    const double t1 = cpuNow();
    const double crochet = Conductor::stepCrochet * 4;
    for (const auto& note : notes) {
      if (note->isSustainNote) note->wasGoodHit = note->strumTime < Conductor::songPosition;
      note->followStrumNote(strumOf(note), crochet, 2);
    }
    const double t2 = cpuNow();
    for (const auto& note : notes) note->clipToStrumNote(strumOf(note));
    if (!gTiming) return;
    gUpdateSeconds += t1 - t0;
    gFollowSeconds += t2 - t1;
    gClipSeconds += cpuNow() - t2;
  }
  const rt::Ref<StrumNote>& strumOf(const Note::Ref& note) const {
    return strums[(note->mustPress ? 4 : 0) + note->noteData];
  }
};
RT_REGISTER(NotesBenchState)
void NotesBenchState::bind(rt::ClassBuilder<NotesBenchState>& c) { c.constructor<>(); }

int main(int argc, char** argv) {
  const int heads = argc > 1 ? std::atoi(argv[1]) : 2000;
  gSpawned = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 600;
  auto app = benchgame::openWindow("notes bench");
  // The game's generated stand-ins (note skin) beside the program.
  gale::Assets::libraryPaths->set("default", gale::System::applicationDirectory() + "manifest/default.json");
  gale::Assets::loadLibrary("default");
  Conductor::set_bpm(150);

  {
    std::vector<Note::Ref> made;
    made.reserve(static_cast<size_t>(heads) * (kPieces + 1));
    chain(made, 0, 0);  // the skin loaded and cached before timing
    made.clear();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < heads; ++i) chain(made, i * 100.0, i % 4);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("construct heads=%d notes=%zu us_per_note=%.2f\n", heads, made.size(), seconds * 1e6 / made.size());
    for (const auto& n : made) n->destroy();
  }

  benchgame::startGame(*app, NotesBenchState::staticClass());

  auto frame = [&] { benchgame::frame(*app); };
  for (int i = 0; i < 10; ++i) frame();  // the state is made and the free lists filled

  gTiming = true;
  std::clock_t cpu0 = std::clock();
  auto wall0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) frame();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  const double notesMs = (gUpdateSeconds + gFollowSeconds + gClipSeconds + gDrawSeconds) * 1000 / frames;
  std::printf("frames spawned=%d frames=%d fps=%.1f cpu_ms_per_frame=%.3f notes_ms_per_frame=%.3f (update=%.3f "
              "follow=%.3f clip=%.3f draw=%.3f) drawcalls=%d\n",
              gSpawned, frames, frames / wall, cpu * 1000 / frames, notesMs, gUpdateSeconds * 1000 / frames,
              gFollowSeconds * 1000 / frames, gClipSeconds * 1000 / frames, gDrawSeconds * 1000 / frames,
              graphics::tile::VxDrawBaseItem::drawCalls);
  return 0;
}
