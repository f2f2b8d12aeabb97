/*
 * Brackets a test with two runs of the same static reset, one in the constructor and one in the
 * destructor. The statics go to fixed values written here, not to what they held before, so a
 * value set before construction is lost. Only the preferences are remembered and handed back as
 * found. The reset can also be called alone in mid-test, and then leaves the preferences record in
 * place.
 */
#pragma once
// Puts the song model's and the gameplay objects' static state (the song clock, the play
// state's statics, the stage folder, the note statics and caches, difficulties, weeks
// and scores) back to how the program starts, when made and again on the way out; the
// preferences are a fresh default record meanwhile.
#include "game/support/FoundationState.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/StageData.h"
#include "source/backend/WeekData.h"
#include "source/objects/Note.h"
#include "source/states/PlayState.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"

namespace gametest {

class SongModelState {
 public:
  // The old record is taken before foundation_ is built, since members initialise in declaration
  // order; the body then runs with both ready.
  SongModelState() : prefs_(backend::ClientPrefs::data) {
    backend::ClientPrefs::data = rt::make<backend::SaveVariables>();
    reset();
  }
  ~SongModelState() {
    // Runs while the temporary preferences are still installed, so the caller's record returns
    // only after the statics are reset. foundation_ is destroyed after this body, and prefs_ last.
    reset();
    backend::ClientPrefs::data = prefs_;
  }
  // A copy would reset the statics and reassign the preferences a second time, at whatever moment
  // it was destroyed.
  SongModelState(const SongModelState&) = delete;
  SongModelState& operator=(const SongModelState&) = delete;

  static void reset() {
    using backend::Conductor;
    Conductor::set_bpm(100);
    Conductor::songPosition = 0;
    Conductor::offset = 0;
    Conductor::safeZoneOffset = 0;
    // Containers here are replaced, not emptied: a reference taken before the reset keeps the old
    // contents and no longer sees the current ones.
    Conductor::bpmChangeMap = rt::make<backend::TempoMap>();
    using states::PlayState;
    PlayState::STRUM_X = 42;
    PlayState::STRUM_X_MIDDLESCROLL = -278;
    PlayState::daPixelZoom = 6;
    PlayState::SONG = nullptr;
    PlayState::instance = nullptr;
    PlayState::stageUI = "normal";
    PlayState::isStoryMode = false;
    // Counted from zero, 1 is the place of "Normal" in the defaultList set below.
    PlayState::storyDifficulty = 1;
    PlayState::storyWeek = 0;
    PlayState::punch = nullptr;
    PlayState::time = nullptr;
    PlayState::hits = nullptr;
    PlayState::curStage = "";
    PlayState::storyPlaylist = rt::make<backend::TextList>();
    PlayState::prevCamFollow = nullptr;
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;
    PlayState::seenCutscene = false;
    PlayState::deathCounter = 0;
    PlayState::startOnTime = 0;
    substates::PauseSubState::songName = "";
    substates::GameOverSubstate::instance = nullptr;
    substates::GameOverSubstate::resetVariables();
    backend::StageData::forceNextDirectory = nullptr;
    backend::NoteTypesConfig::clearNoteTypesData();
    using objects::Note;
    Note::globalRgbShaders = rt::make<rt::Array<rt::Ref<shaders::RGBPalette>>>();
    Note::SUSTAIN_SIZE = 44;
    // 160 * 0.7 gives 112.
    Note::swagWidth = 160 * 0.7;
    Note::colArray = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{"purple", "blue", "green", "red"});
    Note::defaultNoteSkin = "noteSkins/NOTE_assets";
    Note::_lastValidChecked = nullptr;
    using backend::Difficulty;
    Difficulty::defaultList =
        rt::make<Difficulty::Names>(std::initializer_list<rt::String>{"Easy", "Normal", "Hard"});
    Difficulty::defaultDifficulty = "Normal";
    // The active list starts empty; only defaultList holds the three names.
    Difficulty::list = rt::make<Difficulty::Names>();
    backend::WeekData::weeksLoaded = rt::make<rt::StringMap<rt::Ref<backend::WeekData>>>();
    backend::WeekData::weeksList = rt::make<rt::Array<rt::String>>();
    backend::Highscore::weekScores = rt::make<rt::StringMap<int32_t>>();
    states::StoryMenuState::weekCompleted = rt::make<states::StoryMenuState::Completed>();
    backend::Highscore::songScores = rt::make<rt::StringMap<int32_t>>();
    backend::Highscore::songRating = rt::make<rt::StringMap<double>>();
  }

 private:
  // Holding this reference keeps the earlier record alive while the static points to the temporary
  // one.
  rt::Ref<backend::SaveVariables> prefs_;
  FoundationState foundation_;
};

}  // namespace gametest
