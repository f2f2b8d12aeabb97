#pragma once
// Puts the song model's static state (the song clock, the play state's statics, the
// stage folder) back to how the program starts, when made and again on the way out.
#include "game/support/FoundationState.h"
#include "source/backend/Conductor.h"
#include "source/backend/StageData.h"
#include "source/states/PlayState.h"

namespace gametest {

class SongModelState {
 public:
  SongModelState() { reset(); }
  ~SongModelState() { reset(); }
  SongModelState(const SongModelState&) = delete;
  SongModelState& operator=(const SongModelState&) = delete;

  static void reset() {
    using backend::Conductor;
    Conductor::set_bpm(100);
    Conductor::songPosition = 0;
    Conductor::offset = 0;
    Conductor::safeZoneOffset = 0;
    Conductor::bpmChangeMap = rt::make<backend::TempoMap>();
    using states::PlayState;
    PlayState::STRUM_X = 42;
    PlayState::STRUM_X_MIDDLESCROLL = -278;
    PlayState::daPixelZoom = 6;
    PlayState::SONG = nullptr;
    PlayState::instance = nullptr;
    PlayState::stageUI = "normal";
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 1;
    PlayState::storyWeek = 0;
    backend::StageData::forceNextDirectory = nullptr;
  }

 private:
  FoundationState foundation_;
};

}  // namespace gametest
