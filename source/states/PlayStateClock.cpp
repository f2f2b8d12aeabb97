// The play state's clock: the frame update, the song start, moving and re-aligning the
// audio against the song clock, the step and section hooks and the focus hooks.
#include <cmath>
#include <numbers>

#include "runtime/ExactCast.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ChartCheck.h"
#include "source/backend/ChartData.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Song.h"
#include "source/states/HitRules.h"
#include "source/states/PlayState.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPassBound.h"
#include "vexel/util/VxStringUtil.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using vexel::VxG;
using vexel::sound::VxSound;

namespace {

rt::Value number(double value) { return rt::Value::exactFloat(value); }

// A paused sound resumes where it was paused; a stopped one starts at its time.
void playOn(const rt::Ref<VxSound>& sound) {
  // A null track is skipped here, as in pauseAll, so callers can pass vocals that were never made.
  if (sound) sound->play(false, sound->get_time());
}

void pauseAll(std::initializer_list<rt::Ref<VxSound>> sounds) {
  for (const auto& sound : sounds)
    if (sound) sound->pause();
}

// The names every frame's update hands to scripts and lookups, made once: a String made
// from text each frame costs an allocation, and interned names are found by pointer.
struct FrameNames {
  rt::String idle = "idle";
  rt::String onUpdate = rt::String::intern("onUpdate");
  rt::String onUpdatePost = rt::String::intern("onUpdatePost");
  rt::String curDecStep = rt::String::intern("curDecStep");
  rt::String curDecBeat = rt::String::intern("curDecBeat");
  rt::String cameraX = rt::String::intern("cameraX");
  rt::String cameraY = rt::String::intern("cameraY");
  rt::String botPlay = rt::String::intern("botPlay");
  rt::String debug1 = rt::String::intern("debug_1");
  rt::String debug2 = rt::String::intern("debug_2");
  rt::String max = rt::String::intern("max");
  rt::String bpm = rt::String::intern("bpm");
  rt::String onSpawnNote = rt::String::intern("onSpawnNote");
};

const FrameNames& frameNames() {
  // Built on the first call instead of at program start, and kept for good, so later frames only
  // read it.
  static const FrameNames made;
  return made;
}

}  // namespace

// ---- the frame ----

void PlayState::update(double elapsed) {
  // The order of the frame matters: scripts' onUpdate, the base update, the song clock, the death
  // check, spawning, the notes, the events, and last onUpdatePost, which sees the result of all of
  // them.
  const FrameNames& names = frameNames();
  const rt::Value elapsedArg[] = {number(elapsed)};
  if (auto& camera = VxG::camera) {
    if (inCutscene || paused || freezeCamera) {
      // The lerp is written every frame, so a cutscene, a pause or a freeze needs no undoing: once
      // the flags clear, the next update puts the normal value back.
      camera->set_followLerp(0);
    } else {
      // With a cameraSpeed of 1 and a playbackRate of 1.5 the lerp is 3.6.
      camera->set_followLerp(cameraSpeed * 2.4 * playbackRate);
      const bool idling = !startingSong && !endingSong && radoruriv &&
                          rt::startsWith(radoruriv->getAnimationName(), names.idle);
      if (idling) {
        // Only an unbroken stretch of idling counts, since another animation sets the time back to
        // 0. At 0.02 s a frame the eighth idle frame reaches 0.16 and sets radorurivIdled. Nothing
        // here clears that flag again, and it rules out the "hype" achievement in
        // checkForAchievement. While the camera is frozen the time neither grows nor resets.
        radorurivIdleTime += elapsed;
        if (radorurivIdleTime >= 0.15) radorurivIdled = true;
      } else {
        radorurivIdleTime = 0;
      }
    }
  }
  callOnScripts(names.onUpdate, elapsedArg);
  MusicBeatState::update(elapsed);
  // Set after onUpdate has run, so a script reads the previous frame's values in onUpdate and this
  // frame's in onUpdatePost.
  setOnScripts(names.curDecStep, number(curDecStep));
  setOnScripts(names.curDecBeat, number(curDecBeat));

  if (botplayTxt && botplayTxt->visible) {
    // The counter is in degrees, half a turn per second: after 0.5 s it is 90 and the alpha 0,
    // after 1 s it is 180 and the alpha is back at 1.
    botplaySine += 180 * elapsed;
    botplayTxt->set_alpha(1 - std::sin(std::numbers::pi * botplaySine / 180));
  }
  const rt::Ref<backend::Controls> controls = get_controls();
  if (controls && controls->get_PAUSE() && startedCountdown && canPause) {
    // A script that answers onPause with Function_Stop keeps the menu shut; nothing has been
    // frozen by then, so play simply goes on.
    if (callOnScripts("onPause", {}, true) != veradid::LuaUtils::Function_Stop) openPauseMenu();
  }
  if (controls && !endingSong && !inCutscene && allowDebugKeys) {
    if (controls->justPressed(names.debug1)) openChartEditor();
    else if (controls->justPressed(names.debug2)) openCharacterEditor();
  }
  if (healthBar && healthBar->bounds) {
    // The cap is read from the bar each frame, so changed bounds apply at once. With a max of 2, a
    // health of 2.1 is cut to 2. Without a max there is no cap, and the lower end is left to
    // doDeathCheck.
    const rt::Value max = healthBar->bounds->get(names.max);
    if (!max.isNull() && health > max.toFloat()) set_health(max.toFloat());
  }
  callReplaceable("updateIconsScale", updateIconsScale, elapsedArg);
  callReplaceable("updateIconsPosition", updateIconsPosition);

  // The clock moves before the death check, the spawning and the note walk, so that these work
  // with this frame's songPosition.
  advanceSongClock();
  relaxZoom(elapsed);

  if (controls && !ClientPrefs::data->noReset && controls->get_RESET() && canReset && !inCutscene &&
      startedCountdown && !endingSong) {
    // The key doesn't kill by itself: the doDeathCheck below sees the empty health in the same
    // frame, so practice mode or a script can still prevent the death.
    set_health(0);
    RT_TRACE("RESET = True");
  }
  doDeathCheck();
  // Spawning comes before the walk over the notes, so a note taken from the queue now can get its
  // noteStep in this same frame.
  spawnNotes();

  if (generatedMusic) {
    if (!inCutscene) {
      if (!cpuControlled) keysCheck();
      else playerDance();
      if (notes && notes->length > 0) {
        if (startedCountdown) {
          // The chart's first tempo, not the current one.
          const double fakeCrochet = 60 / chartTempo() * 1000;
          // The walk in one body: its step to the next slot, left out of line, cost a call
          // for every note of every frame.
          auto pass = [this, fakeCrochet]() __attribute__((flatten)) {
            notes->forEachAliveDo([this, fakeCrochet](const rt::Ref<vexel::VxBasic>& member) {
              if (auto note = rt::castExactFirst<Note>(member)) noteStep(note, fakeCrochet);
            });
          };
          pass();
        } else {
          // Until the countdown starts the flags are cleared every frame, so no note counts as
          // hittable or hit.
          notes->forEachAliveDo([](const rt::Ref<vexel::VxBasic>& member) {
            if (auto* note = rt::castExactFirst<Note>(member.get())) {
              note->canBeHit = false;
              note->wasGoodHit = false;
            }
          });
        }
      }
    }
    // Outside the cutscene test on purpose of order: events are checked during a cutscene too,
    // while keys and notes wait.
    checkEventNote();
  }
  if (camFollow) {
    setOnScripts(names.cameraX, number(camFollow->x));
    setOnScripts(names.cameraY, number(camFollow->y));
  }
  setOnScripts(names.botPlay, cpuControlled);
  callOnScripts(names.onUpdatePost, elapsedArg);
}

void PlayState::advanceSongClock() {
  // The position is in milliseconds and runs on frame time, not on the audio: a frame of 0.016 s
  // at a rate of 1.5 adds 24. stepHit corrects the drift through resyncVocals.
  if (startedCountdown && !paused) Conductor::songPosition += VxG::elapsed * 1000 * playbackRate;
  if (startingSong) {
    // Before the countdown the clock is held five crochets before zero, at -2500 for a crochet of
    // 500. From there the countdown lets it run up, and reaching 0 starts the song.
    if (!startedCountdown) Conductor::songPosition = -5 * Conductor::crochet;
    else if (Conductor::songPosition >= 0) startSong();
    // The time display waits for a later frame, because songLength, the divisor below, is only
    // read in startSong.
    return;
  }
  if (paused || !updateTime) return;
  // For a length of 90000, a position of 30500 and a noteOffset of 500, played is 30000 and
  // songPercent a third. The text then shows 30 seconds for "Time Elapsed" and otherwise the 60
  // that remain.
  const double played = std::max(0.0, Conductor::songPosition - ClientPrefs::data->noteOffset);
  songPercent = played / songLength;
  const double shown = ClientPrefs::data->timeBarType == "Time Elapsed" ? played : songLength - played;
  // Past the end of the song the remaining time is negative, so it is held at 0.
  const int32_t seconds = std::max(0, rt::floorInt(shown / 1000));
  if (timeTxt && ClientPrefs::data->timeBarType != "Song Name")
    timeTxt->set_text(vexel::util::VxStringUtil::formatTime(seconds, false));
}

void PlayState::relaxZoom(double elapsed) {
  if (!camZooming) return;
  // Independent of the step length: the same share of the distance goes each second.
  const double k = std::exp(-elapsed * 3.125 * camZoomingDecay * playbackRate);
  // The game camera falls back to defaultCamZoom, the HUD to 1. With a default of 1, a decay and
  // rate of 1 and 0.1 s elapsed, k is about 0.73, so a zoom of 1.1 becomes about 1.073.
  if (auto& camera = VxG::camera) camera->set_zoom(defaultCamZoom + (camera->zoom - defaultCamZoom) * k);
  if (camHUD) camHUD->set_zoom(1 + (camHUD->zoom - 1) * k);
}

void PlayState::spawnNotes() {
  if (!unspawnNotes) return;
  // Empty slots (a script's) at the queue's front are taken out, so the notes after them come.
  auto firstNote = [&] {
    while (unspawnNotes->length() > 0 && !unspawnNotes->get(0)) unspawnNotes->dropFront(1);
    // Both uses below take a null from here as the end of the queue.
    return unspawnNotes->get(0);
  };
  const rt::Ref<Note> first = firstNote();
  if (!first) return;
  // The window is how far ahead of its strumTime a note appears, and slow notes need longer. A
  // spawnTime of 2000 at rate 1 becomes 4000 with a songSpeed of 0.5, and 8000 if multSpeed is 0.5
  // too. Speeds above 1 don't shrink it. The first note's multSpeed sets the window for all notes
  // taken in this call.
  double window = spawnTime * playbackRate;
  if (songSpeed < 1) window /= songSpeed;
  if (first->multSpeed < 1) window /= first->multSpeed;
  // A script told of a spawn may queue another note due now on every call.
  const vexel::util::VxPassBound bound(unspawnNotes->length(), "PlayState.spawnNotes");
  for (int32_t taken = 0; const rt::Ref<Note> note = firstNote(); ++taken) {
    // The walk ends at the first note that is not due, so the queue has to be in order of
    // strumTime: a due note behind a later one would wait for it.
    if (note->strumTime - Conductor::songPosition >= window || !bound.takesAnother(taken)) return;
    notes->insert(0, note);
    note->spawned = true;
    // Lua is given plain values and finds the note by its index in the group, while HScript below
    // gets the note itself. During both calls the note is still in unspawnNotes as well as in
    // notes.
    const rt::Value luaArgs[] = {rt::Value(notes->members->indexOf(note)), rt::Value(note->noteData),
                                 rt::Value(note->noteType), rt::Value(note->isSustainNote), number(note->strumTime)};
    callOnLuas(frameNames().onSpawnNote, luaArgs);
    const rt::Value hxArgs[] = {rt::Value(note)};
    callOnHScript(frameNames().onSpawnNote, hxArgs);
    unspawnNotes->remove(note);  // a script told of the spawn may have taken it out already
  }
}

// ---- the song's start ----

void PlayState::startSong() {
  startingSong = false;
  VxG::sound->playMusic(rt::Value(inst ? inst->_sound : nullptr), 1, false);
  const rt::Ref<VxSound> music = VxG::sound->music;
  music->set_pitch(playbackRate);
  rt::WeakRef<PlayState> self(this);
  // The music belongs to VxG and not to this state, so the callback holds the state weakly and
  // does nothing once it is gone.
  music->onComplete = rt::closure([self](rt::Args) {
    if (auto game = self.lock()) game->finishSong();
    return rt::Value();
  });
  vocals->play();
  opponentVocals->play();
  // Starting midway begins 500 ms early: a startOnTime of 10000 starts at 9500, and one of 300
  // gives -200, which setSongTime raises to 0. The field is then cleared so that the jump happens
  // once.
  if (startOnTime > 0) setSongTime(startOnTime - 500);
  startOnTime = 0;
  // If a pause is already on, the tracks started above must not sound under it.
  if (paused) pauseAll({music, vocals, opponentVocals});
  songLength = music->get_length();
  auto fadeIn = [](const rt::Ref<vexel::VxSprite>& sprite) {
    if (!sprite) return;
    auto options = rt::record({{"ease", rt::function(&vexel::tweens::VxEase::circOut)}});
    vexel::tweens::VxTween::tween(rt::Value(sprite), rt::Value(rt::record({{"alpha", 1}})), 0.5, options);
  };
  fadeIn(timeBar);
  fadeIn(timeTxt);
  if (autoUpdateRPC)
    backend::DiscordClient::changePresence(detailsText, presenceState(), iconP2 ? iconP2->getCharacter() : rt::String(),
                                           true, number(songLength));
  setOnScripts("songLength", number(songLength));
  callOnScripts("onSongStart");
}

rt::String PlayState::presenceState() const {
  return (SONG ? SONG->get("song").toText() : rt::String()) + " (" + storyDifficultyText + ")";
}

// ---- moving and re-aligning the audio ----

void PlayState::setSongTime(double time) {
  if (time < 0) time = 0;
  const rt::Ref<VxSound> music = VxG::sound->music;
  // All the tracks are paused before one is moved, so that none plays on from the old place while
  // the others are set.
  pauseAll({music, vocals, opponentVocals});
  if (music) {
    music->set_time(time);
    music->set_pitch(playbackRate);
    playOn(music);
  }
  // One test on the main vocals, against the position before the move, covers both.
  if (vocals && Conductor::songPosition <= vocals->get_length()) {
    for (const auto& track : {vocals, opponentVocals}) {
      if (!track) continue;
      track->set_time(time);
      track->set_pitch(playbackRate);
    }
  }
  playOn(vocals);
  playOn(opponentVocals);
  Conductor::songPosition = time;
}

void PlayState::resyncVocals() {
  // While the song finishes its end delay is left alone.
  if (finishTimer || !VxG::sound->music) return;
  // The music is the reference: the clock takes its time, then the vocals take the clock's. They
  // stay paused until they have been moved.
  pauseAll({vocals, opponentVocals});
  const rt::Ref<VxSound> music = VxG::sound->music;
  music->play();
  music->set_pitch(playbackRate);
  Conductor::songPosition = music->get_time();
  for (const auto& track : {vocals, opponentVocals}) {
    // A track that is shorter than the current position keeps its own time instead of being set
    // past its end.
    if (track && Conductor::songPosition <= track->get_length()) {
      track->set_time(Conductor::songPosition);
      track->set_pitch(playbackRate);
    }
  }
  playOn(vocals);
  playOn(opponentVocals);
}

// ---- steps and sections ----

void PlayState::stepHit() {
  // Drift is corrected first, so that the hooks below run with the clock and the audio aligned.
  if (hitRules::audioDrifted(vocals, opponentVocals, playbackRate)) resyncVocals();
  MusicBeatState::stepHit();
  // A correction can set the clock back so that the same step comes twice in a row. The base class
  // hears of both, the scripts only of the first.
  if (curStep == lastStepHit) return;
  lastStepHit = curStep;
  setOnScripts("curStep", curStep);
  callOnScripts("onStepHit");
}

void PlayState::sectionHit() {
  // The chart is the scripts' to change: a section that is not there reads as null, and
  // the one that comes is checked as set-up checks every one.
  const auto& chartNames = backend::chart::names();
  const auto sections = SONG ? backend::chart::list(SONG->get(chartNames.notes)) : nullptr;
  if (sections && curSection >= 0 && curSection < sections->length())
    backend::chart::checkSection(sections, curSection, [this](const rt::String& fault) { sayChartFault(fault); });
  const rt::Value section = backend::chart::at(sections, curSection);
  if (!section.isNull()) {
    if (generatedMusic && !endingSong && !isCameraOnForcedPos) moveCameraSection();
    auto& camera = VxG::camera;
    // The limit is tested before the bump: with a multiplier of 1 a zoom of 1.34 still goes to
    // 1.355, and the next bump waits until relaxZoom has brought it under 1.35. The HUD is bumped
    // only along with the game camera.
    if (camZooming && camera && camera->zoom < 1.35 && ClientPrefs::data->camZooms) {
      camera->set_zoom(camera->zoom + 0.015 * camZoomingMult);
      if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03 * camZoomingMult);
    }
    if (backend::chart::flag(section, chartNames.changeBPM)) {
      try {
        const rt::Value tempo = backend::chart::field(section, chartNames.bpm);
        // A refused tempo throws before set_bpm is reached, so the Conductor keeps the old one and
        // the scripts' values stay in step with it.
        backend::Song::refuseTempo(tempo, "section " + rt::Value(curSection).toText() + "'s new tempo");
        Conductor::set_bpm(tempo.toFloat());
        setOnScripts("curBpm", number(Conductor::bpm));
        setOnScripts("crochet", number(Conductor::crochet));
        setOnScripts("stepCrochet", number(Conductor::stepCrochet));
      } catch (const rt::Thrown& refused) {
        addTextToDebug("PlayState.SONG: " + refused.value().toText() + "; the tempo before it goes on",
                       static_cast<int32_t>(0xFFFF0000));
      }
    }
    // Set after the camera move, so onMoveCamera still reads the previous section's flags. Where
    // the chart has no such section, the scripts keep the last values.
    for (const char* flag : {"mustHitSection", "altAnim", "gfSection"})
      setOnScripts(flag, rt::Reflect::field(section, flag));
  }
  MusicBeatState::sectionHit();
  setOnScripts("curSection", curSection);
  callOnScripts("onSectionHit");
}

// ---- focus and presence ----

void PlayState::resetRPC(bool showTime) {
  if (!autoUpdateRPC) return;
  const rt::String icon = iconP2 ? iconP2->getCharacter() : rt::String();
  if (showTime) {
    // What is left of the song in milliseconds: 180000 long, at 60000 with no offset, gives
    // 120000.
    const double remaining = songLength - Conductor::songPosition - ClientPrefs::data->noteOffset;
    backend::DiscordClient::changePresence(detailsText, presenceState(), icon, true, number(remaining));
  } else {
    backend::DiscordClient::changePresence(detailsText, presenceState(), icon);
  }
}

void PlayState::onFocus() {
  // When the player is paused or out of health, the presence set by the pause menu or the game
  // over is left standing.
  if (health > 0 && !paused) resetRPC(Conductor::songPosition > 0);
  MusicBeatState::onFocus();
}

void PlayState::onFocusLost() {
  if (health > 0 && !paused && autoUpdateRPC)
    backend::DiscordClient::changePresence(detailsPausedText, presenceState(),
                                           iconP2 ? iconP2->getCharacter() : rt::String());
  MusicBeatState::onFocusLost();
}

}  // namespace states
