#include "source/states/editors/EditorPlayState.h"

#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/states/PlayState.h"
#include "source/states/editors/ChartData.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Conductor;
using vexel::VxG;

RT_REGISTER(EditorPlayState)
void EditorPlayState::bind(rt::ClassBuilder<EditorPlayState>& c) {
  c.field("playbackRate", &EditorPlayState::playbackRate);
  c.field("startPos", &EditorPlayState::startPos);
  c.field("unspawnNotes", &EditorPlayState::unspawnNotes);
  c.field("dataTxt", &EditorPlayState::dataTxt);
  c.method("create", &EditorPlayState::create);
  c.method("update", &EditorPlayState::update, {"elapsed"});
  c.method("generateSong", &EditorPlayState::generateSong);
  c.method("endSong", &EditorPlayState::endSong);
  c.constructor<double>({{"playbackRate", 1}});
}

void EditorPlayState::construct(double rate) {
  unspawnNotes = rt::make<rt::DynArray>();
  MusicBeatSubstate::construct();
  playbackRate = rate;
  startPos = Conductor::songPosition;
}

void EditorPlayState::generateSong() {
  const auto& n = chart::names();
  unspawnNotes = rt::make<rt::DynArray>();
  const rt::Value sections = chart::field(PlayState::SONG, n.notes);
  for (int32_t s = 0; s < chart::length(sections); ++s) {
    const rt::Value notes = chart::field(chart::at(sections, s), n.sectionNotes);
    for (int32_t i = 0; i < chart::length(notes); ++i) {
      const rt::Value entry = chart::at(notes, i);
      const double time = chart::at(entry, 0).toFloat();
      if (time < startPos) continue;
      const rt::Value type = chart::at(entry, 3);
      const rt::String name = type.isString() ? type.asString() : ChartingState::noteTypeNamed(type);
      unspawnNotes->push(chart::listOf({time, chart::at(entry, 1), chart::at(entry, 2), name}));
    }
  }
}

void EditorPlayState::create() {
  auto shade = rt::make<vexel::VxSprite>();
  shade->makeGraphic(VxG::width, VxG::height, static_cast<int32_t>(0xFF000000u));
  shade->set_alpha(0.6);
  shade->scrollFactor.set(0, 0);
  add(shade);
  dataTxt = rt::make<vexel::text::VxText>(0, VxG::height / 2.0 - 40, VxG::width, "", 24);
  dataTxt->setFormat("Solvanne Mono", 24, static_cast<int32_t>(0xFFFFFFFFu), "center");
  dataTxt->scrollFactor.set(0, 0);
  add(dataTxt);

  generateSong();
  if (auto& music = VxG::sound->music) {
    music->set_pitch(playbackRate);
    music->play(true, startPos);
  }
  MusicBeatSubstate::create();
}

void EditorPlayState::update(double elapsed) {
  auto& music = VxG::sound->music;
  if (music) Conductor::songPosition = music->get_time();
  int32_t ahead = 0;
  for (const rt::Value& note : unspawnNotes->items())
    if (chart::at(note, 0).toFloat() >= Conductor::songPosition) ++ahead;
  dataTxt->set_text("TEST PLAY\n" + rt::String(rt::intToText(ahead)) + " notes ahead\n\nESC to return");
  const bool leave = (VxG::keys && VxG::keys->justPressed->check(vexel::input::keyboard::VxKey::ESCAPE)) ||
                     get_controls()->get_BACK();
  if (leave || (music && !music->get_playing() && Conductor::songPosition > startPos)) endSong();
  MusicBeatSubstate::update(elapsed);
}

void EditorPlayState::endSong() {
  if (ending) return;
  ending = true;
  if (auto& music = VxG::sound->music) music->pause();
  close();
}

}  // namespace states::editors
