#pragma once
// Puts the song clock, the loaded chart and the note offset back as the program starts
// them, when made and on the way out.
#include <vector>

#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/PlayState.h"
#include "vexel/addons/transition/VxTransitionableState.h"

namespace gametest {

class SongClock {
 public:
  SongClock() { reset(); }
  ~SongClock() { reset(); }
  SongClock(const SongClock&) = delete;
  SongClock& operator=(const SongClock&) = delete;

  static void reset() {
    using backend::Conductor;
    Conductor::set_bpm(100);
    Conductor::songPosition = 0;
    Conductor::bpmChangeMap = rt::make<backend::TempoMap>();
    states::PlayState::SONG = nullptr;
    backend::ClientPrefs::data->noteOffset = 0;
    backend::CustomFadeTransition::finishCallback = rt::Value();
    vexel::addons::transition::VxTransitionableState::skipNextTransIn = false;
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = false;
  }
  // A chart whose sections have these lengths in beats; a negative length leaves the
  // section without "sectionBeats", NaN makes the entry null.
  static void chart(const std::vector<double>& sectionBeats) {
    auto notes = rt::make<rt::DynArray>();
    for (double beats : sectionBeats) {
      if (beats != beats) notes->push(rt::Value());
      else if (beats < 0) notes->push(rt::record({}));
      else notes->push(rt::record({{"sectionBeats", rt::Value::exactFloat(beats)}}));
    }
    states::PlayState::SONG = rt::record({{"notes", notes}});
  }
};

}  // namespace gametest
