// The play state's way out: the end of the song, the death check, the freezing and
// thawing around sub-states, and the tear-down.
#include <cmath>
#include <string>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/Mods.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/WeekData.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "source/states/StoryMenuState.h"
#include "source/substates/GameOverSubstate.h"
#include "source/substates/PauseSubState.h"
#include "source/veradid/HScript.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace states {

using backend::ClientPrefs;
using vexel::VxG;

namespace {

void diagnostic(const std::string& line) {
  rt::TracePos pos{"PlayState", 0, {}};
  rt::trace(rt::Value(rt::String(line)), pos);
}

bool gameplaySettingOn(const char* name) { return ClientPrefs::getGameplaySetting(name).toBool(); }

// Reads the settings at the time of the call, not the practiceMode and cpuControlled fields, which
// may differ from them.
bool usedPractice() { return gameplaySettingOn("practice") || gameplaySettingOn("botplay"); }

void playMenuMusic() {
  VxG::sound->playMusic(rt::Value(backend::Paths::returnSound("music", "menuLoop")), 1, true);
}

void silence(const rt::Ref<vexel::sound::VxSound>& sound, bool pause) {
  if (!sound) return;
  sound->set_volume(0);
  if (pause) sound->pause();
}

// Every unfinished timer and tween of the global managers made (in)active.
void setRunningActive(bool active) {
  // openSubState calls this with false for a pause and closeSubState with true. No record is kept
  // of what was inactive before, so the thaw makes every unfinished timer and tween of these
  // managers active.
  if (auto timers = vexel::util::VxTimer::globalManager)
    for (const auto& t : *timers->_timers)
      if (t && !t->finished) t->active = active;
  if (auto tweens = vexel::tweens::VxTween::globalManager)
    for (const auto& t : *tweens->_tweens)
      if (t && !t->finished) t->set_active(active);
}

// The exit of a finished week and of a song outside story mode; also where a story run
// goes when its next chart cannot be read.
void leaveForMainMenu() {
  backend::Mods::loadTopMod();
  playMenuMusic();
  backend::DiscordClient::resetClientID();
  backend::MusicBeatState::switchState(rt::make<MainMenuState>());
}

// A week is known by its place in the week list; the main menu's story entry loads
// none, and a week outside the list is neither marked nor scored.
void saveCompletedWeek() {
  const auto& weeks = backend::WeekData::weeksList;
  const int32_t week = PlayState::storyWeek;
  if (!weeks || week < 0 || week >= weeks->length()) return;
  // endSong has added the last song to campaignScore before this runs, so the saved score covers
  // the whole week. The map is also put into the save data and flushed, to be there in the next
  // run of the game.
  StoryMenuState::weekCompleted->set(weeks->get(week), true);
  backend::Highscore::saveWeekScore(backend::WeekData::getWeekFileName(), PlayState::campaignScore,
                                    PlayState::storyDifficulty);
  rt::Reflect::setField(VxG::save->data, "weekCompleted", rt::Value(StoryMenuState::weekCompleted));
  VxG::save->flush();
}

void startNextStorySong(PlayState& game) {
  using vexel::addons::transition::VxTransitionableState;
  const rt::String difficulty = backend::Difficulty::getFilePath();
  // endSong has already taken the finished song off the list and found it not empty, so the first
  // entry is the next song.
  const rt::String first = PlayState::storyPlaylist->get(0);
  diagnostic("LOADING NEXT SONG");
  diagnostic((backend::Paths::formatToSongPath(first) + difficulty).text());
  VxTransitionableState::skipNextTransIn = true;
  VxTransitionableState::skipNextTransOut = true;
  // Hands the follow point to the next PlayState. This and the two skip flags are set ahead of the
  // load, so the failure path below has to take all three back.
  PlayState::prevCamFollow = game.camFollow;
  try {
    // When the load throws, the assignment does not happen and SONG is still the finished song's
    // chart.
    PlayState::SONG = backend::Song::loadPlayable(first + difficulty, first);
  } catch (const std::exception& e) {
    // A week naming a song without a chart: leave as at the week's end, unmarked.
    diagnostic("Could not load the next song (" + first.text() + "): " + rt::caughtValue(e).toText().text());
    VxTransitionableState::skipNextTransIn = false;
    VxTransitionableState::skipNextTransOut = false;
    PlayState::prevCamFollow = nullptr;
    leaveForMainMenu();
    PlayState::changedDifficulty = false;
    return;
  }
  // Stopped only once the next chart is loaded; on a failure leaveForMainMenu starts the menu
  // music instead.
  if (VxG::sound->music) VxG::sound->music->stop();
  backend::MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), false));
}

}  // namespace

// ---- end of the song ----

void PlayState::finishSong(bool ignoreNoteOffset) {
  // Stops advanceSongClock from touching the time bar and text while the end is being worked out.
  updateTime = false;
  if (VxG::sound->music) VxG::sound->music->set_volume(0);
  silence(vocals, true);
  silence(opponentVocals, true);
  const int32_t offset = ClientPrefs::data->noteOffset;
  // The end waits for a positive noteOffset, so 250 gives a timer of 0.25 s; zero, a negative
  // value or ignoreNoteOffset ends the song at once. The music is only muted meanwhile, not
  // paused.
  if (offset <= 0 || ignoreNoteOffset) {
    callReplaceable("endCallback", endCallback);
    return;
  }
  rt::WeakRef<PlayState> self(rt::Ref<PlayState>(this));
  // Having finishTimer set is also what makes resyncVocals leave the silenced tracks alone during
  // the delay.
  finishTimer = rt::make<vexel::util::VxTimer>()->start(offset / 1000.0, rt::closure([self](rt::Args) {
    if (auto game = self.lock()) game->callReplaceable("endCallback", game->endCallback);
    return rt::Value();
  }));
}

bool PlayState::endSong() {
  if (!startingSong) {
    // Notes left over cost health as misses would, except those too near the end to have been
    // judged. With a length of 60000 and a safeZoneOffset of 160 the limit is 59840: a leftover
    // note at 59000 costs 0.05 times healthLoss, one at 59900 nothing.
    const double safeEnd = songLength - backend::Conductor::safeZoneOffset;
    auto punish = [&](const rt::Ref<objects::Note>& note) {
      if (note && note->strumTime < safeEnd) set_health(health - 0.05 * healthLoss);
    };
    if (notes)
      for (const auto& member : *notes->members) punish(rt::dynamicCast<objects::Note>(member));
    if (unspawnNotes)
      for (const auto& note : *unspawnNotes) punish(note);
    // The leftover notes can empty the health. Then the game over has taken control, and nothing
    // below may save a score or leave the state.
    if (doDeathCheck()) return false;
  }
  if (timeBar) timeBar->set_visible(false);
  if (timeTxt) timeTxt->set_visible(true);
  // Update opens the pause menu only while this is set, so the ending can't be interrupted by it.
  canPause = false;
  // Also steers startAndEnd and startDialogue: a dialogue opened from here on comes back to
  // endSong, not to the countdown.
  endingSong = true;
  camZooming = false;
  inCutscene = false;
  updateTime = false;
  deathCounter = 0;
  seenCutscene = false;

  // Checked before the playlist and the campaign totals change below; the no-miss test relies on
  // the current song still being in the list and not yet in campaignMisses.
  checkForAchievement(rt::make<backend::TextList>(std::initializer_list<rt::String>{
      backend::WeekData::getWeekFileName() + "_nomiss", "ur_bad", "ur_good", "hype", "two_keys", "toastie",
      "debugger"}));

  const rt::Value ret = callOnScripts("onEndSong", {}, true);
  // A script can hold the exit with Function_Stop, for instance to show a dialogue first. Since
  // transitioning is not set yet, the endSong called afterwards can go through.
  if (ret == veradid::LuaUtils::Function_Stop || transitioning) return true;

  // A rating that is not a number is saved as 0.
  const double percent = std::isnan(ratingPercent) ? 0 : ratingPercent;
  backend::Highscore::saveScore(SONG ? SONG->get("song").toText() : rt::String(), songScore, storyDifficulty, percent);
  // Put back only after the score is saved and before any exit, so the next screen starts at
  // normal speed.
  set_playbackRate(1);

  if (chartingMode) {
    openChartEditor();
    return false;
  }
  if (isStoryMode) {
    campaignScore += songScore;
    campaignMisses += songMisses;
    // Drops the song just played. With two songs left the list goes to one and the next is loaded;
    // with one left it becomes empty and the week is over.
    if (storyPlaylist && storyPlaylist->length() > 0) storyPlaylist->shift();
    if (!storyPlaylist || storyPlaylist->length() == 0) {
      leaveForMainMenu();
      // A week played with practice or botplay on still ends normally but is neither marked as
      // completed nor scored.
      if (!usedPractice()) saveCompletedWeek();
      changedDifficulty = false;
    } else {
      startNextStorySong(*this);
    }
  } else {
    diagnostic("WENT BACK TO FREEPLAY??");
    leaveForMainMenu();
    changedDifficulty = false;
  }
  // Blocks a second pass: another endSong call during the switch returns at the test after
  // onEndSong and can't count the song twice.
  transitioning = true;
  return true;
}

void PlayState::KillNotes() {
  // A copy of the members: invalidateNote takes each one out of the group.
  if (notes) {
    const auto members = notes->members->items();
    for (const auto& member : members) {
      auto note = rt::dynamicCast<objects::Note>(member);
      if (!note) continue;
      note->active = false;
      note->set_visible(false);
      invalidateNote(note);
    }
  }
  // New lists are put in place of the old, so whoever still holds an old one keeps its contents,
  // while spawnNotes, which reads the field on each turn, finds nothing more to take.
  unspawnNotes = rt::make<NoteList>();
  eventNotes = rt::make<EventList>();
}

void PlayState::checkForAchievement(const rt::Ref<backend::TextList>& achievesToCheck) {
  if (chartingMode || !achievesToCheck) return;
  const bool practiced = usedPractice();
  // A song played by the bot earns nothing, whatever the conditions below say.
  if (cpuControlled) return;
  const auto& prefs = *ClientPrefs::data;
  const rt::String weekNoMiss = backend::WeekData::getWeekFileName() + "_nomiss";
  for (const rt::String& name : *achievesToCheck) {
    if (!backend::Achievements::exists(name)) continue;
    bool unlock = false;
    if (name == weekNoMiss) {
      const auto& list = backend::Difficulty::list;
      // A storyDifficulty outside the list gives a null string, which the test below counts as not
      // hard.
      const rt::String difficulty =
          list && storyDifficulty >= 0 && storyDifficulty < list->length() ? list->get(storyDifficulty) : rt::String();
      // At most one entry left means this is the week's last song, because endSong drops it from
      // the list later. The misses of this song are added here for the same reason: campaignMisses
      // holds only the earlier ones.
      unlock = isStoryMode && songMisses + campaignMisses < 1 && !difficulty.isNull() &&
               difficulty.toUpperCase() == "HARD" && storyPlaylist && storyPlaylist->length() <= 1 &&
               !changedDifficulty && !practiced;
    } else if (name == "ur_bad") {
      // Ratings are fractions, so 0.19 passes and 0.2 does not. If the rating is not a number,
      // both this test and the next are false.
      unlock = ratingPercent < 0.2 && !practiceMode;
    } else if (name == "ur_good") {
      unlock = ratingPercent >= 1 && !practiced;
    } else if (name == "oversinging") {
      unlock = radoruriv && radoruriv->holdTimer >= 10 && !practiced;
    } else if (name == "hype") {
      unlock = !radorurivIdled && !practiced;
    } else if (name == "two_keys") {
      // A keysPressed that was never made counts as no keys at all.
      unlock = !practiced && (!keysPressed || keysPressed->length() <= 2);
    } else if (name == "toastie") {
      // Depends on the graphics settings alone; practice mode doesn't matter for it.
      unlock = !prefs.cacheOnGPU && !prefs.shaders && prefs.lowQuality && !prefs.antialiasing;
    } else if (name == "debugger") {
      unlock = songName == "test" && !practiced;
    }
    if (unlock) backend::Achievements::unlock(name);
  }
}

bool PlayState::doDeathCheck(bool skipHealthCheck) {
  // Health decides unless the caller passes skipHealthCheck and instakillOnMiss is on, which kills
  // at any health. Once isDead is set, the call made every frame from update does nothing more.
  const bool dies = ((skipHealthCheck && instakillOnMiss) || health <= 0) && !practiceMode && !isDead;
  if (!dies) return false;
  // Asked before anything is changed, so a script's Function_Stop leaves play untouched. While the
  // health stays at 0 or less, the question comes again on the next frame.
  if (callOnScripts("onGameOver", {}, true) == veradid::LuaUtils::Function_Stop) return false;
  VxG::animationTimeScale = 1;
  if (radoruriv) radoruriv->stunned = true;
  ++deathCounter;
  // Has to be set before openSubState below, which freezes the play only when it is paused.
  paused = true;
  if (vocals) vocals->stop();
  if (opponentVocals) opponentVocals->stop();
  if (VxG::sound->music) VxG::sound->music->stop();
  // Unlike under the pause menu, the play is neither updated nor drawn beneath the game over.
  persistentUpdate = false;
  persistentDraw = false;
  // Emptied so that no pending timer or tween of the song, a script's included, acts on the dead
  // play.
  if (vexel::util::VxTimer::globalManager) vexel::util::VxTimer::globalManager->clear();
  if (vexel::tweens::VxTween::globalManager) vexel::tweens::VxTween::globalManager->clear();
  if (modchartTimers) modchartTimers->clear();
  if (modchartTweens) modchartTweens->clear();
  openSubState(rt::make<substates::GameOverSubstate>());
  if (autoUpdateRPC) {
    backend::DiscordClient::changePresence(
        "Game Over - " + detailsText,
        (SONG ? SONG->get("song").toText() : rt::String()) + " (" + storyDifficultyText + ")",
        iconP2 ? iconP2->getCharacter() : rt::String());
  }
  isDead = true;
  return true;
}

// ---- sub-states ----

void PlayState::openSubState(rt::Ref<vexel::VxSubState> subState) {
  // The stages get the sub-state first, since the last line moves it away to the base class.
  stagesFunc([&](backend::BaseStage& stage) { stage.openSubState(subState); });
  if (paused) {
    // The first overlay of a pause, before the engine lets the keys go for it.
    if (!this->subState) rememberKeysDownAtPause();
    if (VxG::sound->music) {
      VxG::sound->music->pause();
      if (vocals) vocals->pause();
      if (opponentVocals) opponentVocals->pause();
    }
    setRunningActive(false);
  }
  MusicBeatState::openSubState(std::move(subState));
}

void PlayState::closeSubState() {
  MusicBeatState::closeSubState();
  stagesFunc([](backend::BaseStage& stage) { stage.closeSubState(); });
  // An overlay opened without a pause froze nothing, so there is nothing to thaw.
  if (!paused) return;
  // Restarts the music and vocals and sets the clock by the music. Before the song has started
  // there is nothing to align.
  if (VxG::sound->music && !startingSong) resyncVocals();
  setRunningActive(true);
  // Cleared before the held keys and the scripts' onResume are handled, so these run with play
  // already going on.
  paused = false;
  resumeKeysDownAtPause();
  callOnScripts("onResume");
  // The remaining time is shown only when the countdown's timer has finished.
  resetRPC(startTimer && startTimer->finished);
}

void PlayState::openPauseMenu() {
  if (VxG::camera) VxG::camera->set_followLerp(0);
  persistentUpdate = false;
  persistentDraw = true;
  // Set ahead of openSubState, which remembers the held keys and freezes the timers and tweens
  // only for a paused play. The play stays drawn behind the menu but is no longer updated.
  paused = true;
  if (VxG::sound->music) {
    VxG::sound->music->pause();
    if (vocals) vocals->pause();
    if (opponentVocals) opponentVocals->pause();
  }
  // No arrow stays lit under the menu; the bot's are left as they are.
  if (!cpuControlled && playerStrums) {
    for (const auto& member : *playerStrums->members) {
      auto strum = rt::dynamicCast<objects::StrumNote>(member);
      if (!strum || !strum->animation || !strum->animation->get_curAnim()) continue;
      if (strum->animation->get_curAnim()->name == "static") continue;
      strum->playAnim("static");
      strum->resetAnim = 0;
    }
  }
  openSubState(rt::make<substates::PauseSubState>());
  if (autoUpdateRPC)
    backend::DiscordClient::changePresence(detailsPausedText, presenceState(),
                                           iconP2 ? iconP2->getCharacter() : rt::String());
}

// ---- tear-down ----

void PlayState::destroy() {
  stopScripts();
  // The listeners set-up added; bindings of one method to one object compare equal.
  if (auto stage = VxG::get_stage()) {
    stage->removeEventListener(prism::KeyboardEvent::KEY_DOWN, rt::bindWeak(this, &PlayState::onKeyPress));
    stage->removeEventListener(prism::KeyboardEvent::KEY_UP, rt::bindWeak(this, &PlayState::onKeyRelease));
  }
  veradid::HScript::routeErrorsToDebugText(false);
  // The animation speed and the music's pitch live outside this state and would carry over into
  // the next screen.
  VxG::animationTimeScale = 1;
  if (VxG::sound->music) VxG::sound->music->set_pitch(1);
  // A fresh shared list, so that the notes of the next song don't take up this song's shaders.
  objects::Note::globalRgbShaders = rt::make<rt::Array<rt::Ref<shaders::RGBPalette>>>();
  backend::NoteTypesConfig::clearNoteTypesData();
  // Cleared only if it still points here, so that a newer PlayState that has taken the place is
  // not lost.
  if (instance.get() == this) instance = nullptr;
  MusicBeatState::destroy();
}

}  // namespace states
