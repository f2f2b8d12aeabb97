// The play state while the song runs: the countdown, the frame's note pass, the event
// queue, beats and the characters' dancing.
#include <cmath>

#include "runtime/ExactCast.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPassBound.h"
#include "vexel/util/VxSort.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using vexel::VxG;

namespace {

// Runs the song's timeline: it starts the countdown, then handles notes, chart events and beats as
// the song position advances. startCountdown builds the receptors, sets the position and either
// jumps into the song or starts a timer whose ticks reach countdownTick. noteStep takes one note
// through following, hitting, clipping and expiry, and invalidateNote is the shared way out of
// play. Long notes need care there, because a head must outlive its removal while pieces of its
// trail remain. Beats and countdown ticks both make the characters dance through characterBopper.
struct CountdownImages {
  rt::String ready, set, go;
};

// The sounds of the first tick and of "go" (a suffix for the stage's style follows); the
// ticks between them are silent.
constexpr const char* kCountdownSounds[] = {"intro3", "introGo"};

// The three images of the stage's interface style.
CountdownImages countdownImages(const rt::String& ui) {
  // The names returned here serve the countdown itself as well as cacheCountdown and
  // decodeCountdownAhead, so a changed name reaches all three.
  if (ui == "normal") return {"ready", "set", "go"};
  if (ui == "pixel") return {ui + "UI/ready-pixel", ui + "UI/set-pixel", ui + "UI/date-pixel"};
  return {ui + "UI/ready", ui + "UI/set", ui + "UI/go"};
}

// laneStrum's answer, with the receptor counted once: through the slot's own copy it was
// counted up and down twice, for every note of every frame.
rt::Ref<objects::StrumNote> strumOfLane(const rt::Ref<PlayState::Group>& side, int32_t lane) {
  if (!side) return nullptr;
  const auto& slots = *side->members;
  // A script can give a note any lane, so both ends are checked; noteStep copes with the null
  // answer.
  if (lane < 0 || lane >= slots.length()) return nullptr;
  return rt::Ref<objects::StrumNote>(rt::castExactFirst<objects::StrumNote>(slots[static_cast<size_t>(lane)].get()));
}

}  // namespace

// ---- countdown ----

bool PlayState::startCountdown() {
  // A repeated call still tells scripts but ignores their answer. False is returned only here: a
  // script's stop below returns true although no countdown has begun, and since startedCountdown
  // is then still false, a later call can start it.
  if (startedCountdown) {
    callOnScripts("onStartCountdown");
    return false;
  }
  seenCutscene = true;
  inCutscene = false;
  // A stop leaves the countdown for a script or stage to start later.
  if (callOnScripts("onStartCountdown", {}, true) == veradid::LuaUtils::Function_Stop) return true;
  // Has to be set before the receptors are generated on the next lines.
  if (skipCountdown || startOnTime > 0) skipArrowStartTween = true;
  generateStaticArrows(0);
  generateStaticArrows(1);
  auto publish = [&](const char* side, const rt::Ref<Group>& strums) {
    if (!strums) return;
    for (int32_t i = 0; i < strums->members->length(); ++i) {
      auto strum = rt::dynamicCast<vexel::VxSprite>(strums->members->get(i));
      if (!strum) continue;
      const rt::String lane = rt::Value(i).toText();
      // Lane 0 of the player's side is published as defaultPlayerStrumX0 and defaultPlayerStrumY0.
      // This has to follow the generation of the receptors, whose positions it reads.
      setOnScripts(rt::String("default") + side + "StrumX" + lane, rt::Value::exactFloat(strum->x));
      setOnScripts(rt::String("default") + side + "StrumY" + lane, rt::Value::exactFloat(strum->y));
    }
  };
  publish("Player", playerStrums);
  publish("Opponent", opponentStrums);
  startedCountdown = true;
  // Five beats of lead-in for the timer's five ticks: a crochet of 500 starts the song position at
  // -2500.
  Conductor::songPosition = -5 * Conductor::crochet;
  setOnScripts("startedCountdown", true);
  callOnScripts("onCountdownStarted");
  if (startOnTime > 0) {
    // For a start at 10000, notes before 10350 are dropped and the song begins at 9650, which
    // leaves at least 700 ms of song time before the first note.
    clearNotesBefore(startOnTime);
    setSongTime(startOnTime - 350);
  } else if (skipCountdown) {
    setSongTime(0);
  } else {
    moveCameraSection();
    // The timer counts its loops down while countdownTick also wants a number counting up. The
    // shared pointer keeps that number alive between ticks.
    auto counter = std::make_shared<int32_t>(0);
    // Held weakly, so a pending timer neither keeps the state alive nor calls into one that is
    // gone.
    rt::WeakRef<PlayState> self(this);
    startTimer = rt::make<vexel::util::VxTimer>()->start(
        Conductor::crochet / 1000 / playbackRate, rt::closure([self, counter](rt::Args args) {
          auto timer = args.empty() ? nullptr : args[0].as<vexel::util::VxTimer>();
          if (auto game = self.lock(); game && timer) game->countdownTick(timer->get_loopsLeft(), (*counter)++);
          return rt::Value();
        }),
        5);
  }
  return true;
}

void PlayState::countdownTick(int32_t loopsLeft, int32_t counter) {
  using backend::Countdown;
  // Takes the loops left as the beat: with 4, 3, 2, 1 and 0 left, a character with an interval of
  // 2 dances on 4, 2 and 0.
  characterBopper(loopsLeft);
  const CountdownImages images = countdownImages(stageUI);
  const bool antialias = ClientPrefs::data->antialiasing && !get_isPixelStage();
  auto sound = [&](const char* name) {
    VxG::sound->play(rt::Value(backend::Paths::sound(rt::String(name) + introSoundsSuffix)), 0.6);
  };
  // Counter 0 relies on this starting value, and a counter above 4 would report it too.
  Countdown tick = Countdown::THREE;
  switch (counter) {
    case 0:
      sound("intro3");
      break;
    case 1:
      countdownReady = createCountdownSprite(images.ready, antialias);
      tick = Countdown::TWO;
      break;
    case 2:
      countdownSet = createCountdownSprite(images.set, antialias);
      tick = Countdown::ONE;
      break;
    case 3:
      countdownGo = createCountdownSprite(images.go, antialias);
      sound("introGo");
      tick = Countdown::GO;
      break;
    case 4:
      tick = Countdown::START;
      break;
    default:
      break;
  }
  if (notes) {
    for (const auto& member : *notes->members) {
      auto note = rt::dynamicCast<Note>(member);
      if (!note || !note->exists || !note->alive) continue;
      if (!ClientPrefs::data->opponentStrums && !note->mustPress) continue;
      note->copyAlpha = false;
      // Starting again from multAlpha on each tick keeps the middle-scroll factor from piling up.
      // A multAlpha of 0.6 gives 0.21 on the first tick and on the last.
      note->set_alpha(note->multAlpha);
      if (ClientPrefs::data->middleScroll && !note->mustPress) note->set_alpha(note->alpha * 0.35);
    }
  }
  stagesFunc([&](backend::BaseStage& stage) { stage.countdownTick(tick, counter); });
  // Lua gets the bare counter, while HScript gets the Countdown value first and the counter
  // second.
  const rt::Value luaArgs[] = {rt::Value(counter)};
  callOnLuas("onCountdownTick", luaArgs);
  const rt::Value hxArgs[] = {rt::Convert<Countdown>::to(tick), rt::Value(counter)};
  callOnHScript("onCountdownTick", hxArgs);
}

rt::Ref<vexel::VxSprite> PlayState::createCountdownSprite(const rt::String& image, bool antialias) {
  auto sprite = rt::make<vexel::VxSprite>();
  sprite->loadGraphic(rt::Value(backend::Paths::image(image)));
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cameras->push(camHUD);
  sprite->set_cameras(cameras);
  sprite->scrollFactor.set(0, 0);
  sprite->updateHitbox();
  if (get_isPixelStage()) sprite->setGraphicSize(rt::toInt(sprite->get_width() * daPixelZoom));
  sprite->screenCenter();
  sprite->set_antialiasing(antialias);
  // Members are drawn in order, so taking noteGroup's index puts the sprite beneath the notes.
  insert(members->indexOf(noteGroup), sprite);
  rt::WeakRef<PlayState> self(this);
  rt::WeakRef<vexel::VxSprite> weakSprite(sprite);
  auto options = rt::record({{"ease", rt::function(&vexel::tweens::VxEase::cubeInOut)},
                             {"onComplete", rt::closure([self, weakSprite](rt::Args) {
                                auto game = self.lock();
                                auto done = weakSprite.lock();
                                // Taken out of the state before it is destroyed, so the state does
                                // not go on updating or drawing a destroyed sprite. If the state
                                // is already gone, the sprite is still discarded.
                                if (game && done) game->remove(done);
                                vexel::util::VxDestroyUtil::discard(done);
                                return rt::Value();
                              })}});
  vexel::tweens::VxTween::tween(rt::Value(sprite), rt::Value(rt::record({{"alpha", 0}})), Conductor::crochet / 1000,
                                options);
  return sprite;
}

void PlayState::cacheCountdown() {
  const CountdownImages images = countdownImages(stageUI);
  for (const rt::String& image : {images.ready, images.set, images.go}) backend::Paths::image(image);
  // Loads the same suffixed names that countdownTick plays. That method spells the names out
  // itself, so a change to kCountdownSounds has to be made there too.
  for (const char* name : kCountdownSounds) backend::Paths::sound(name + introSoundsSuffix);
}

void PlayState::decodeCountdownAhead() {
  const CountdownImages images = countdownImages(stageUI);
  backend::Paths::decodeAhead({images.ready, images.set, images.go});
  const rt::String& suffix = introSoundsSuffix;
  // The entries are listed by index, so a sound added to kCountdownSounds is not decoded ahead
  // until it is added here as well.
  backend::Paths::decodeSoundsAhead({kCountdownSounds[0] + suffix, kCountdownSounds[1] + suffix});
}

// ---- notes in play ----

void PlayState::noteStep(const rt::Ref<Note>& note, double fakeCrochet) {
  // A lane without a receptor (a script's: the chart's lanes all have one) skips following
  // and clipping; the hit and the kill check still run.
  const auto strum = strumOfLane(note->mustPress ? playerStrums : opponentStrums, note->noteData);
  if (strum) note->followStrumNote(strum, fakeCrochet, songSpeed / playbackRate);
  if (note->mustPress) {
    // In bot play a sustain piece is hit as soon as it can be, while a plain note waits until the
    // song position reaches its strumTime.
    if (cpuControlled && !note->blockHit && note->canBeHit &&
        (note->isSustainNote || Conductor::songPosition >= note->strumTime))
      goodNoteHit(note);
  } else if (note->wasGoodHit && !note->hitByOpponent && !note->ignoreNote) {
    opponentNoteHit(note);
  }
  if (strum && note->isSustainNote && strum->sustainReduce) note->clipToStrumNote(strum);
  // With an offset of 350, a note at 1000 expires once the position is past 1350, not at 1350
  // itself.
  if (Conductor::songPosition - note->strumTime > noteKillOffset) {
    // The miss has to be charged before invalidateNote destroys the note, since the cost and the
    // animation read its fields.
    if (note->mustPress && !cpuControlled && !note->ignoreNote && !endingSong && (note->tooLate || !note->wasGoodHit))
      noteMiss(note);
    note->set_visible(false);
    note->active = false;
    invalidateNote(note);
  }
}

// Removal closes the gap in the group's member list, so a loop by index that calls this has to run
// backwards, as clearNotesBefore does.
void PlayState::invalidateNote(const rt::Ref<Note>& note) {
  if (!note) return;
  // The link to the head is read before the note is destroyed, because keepHeadForItsTrail needs
  // it afterwards.
  const rt::Ref<Note> head = note->parent.lock();
  note->kill();
  if (notes) notes->remove(note, true);
  vexel::util::VxDestroyUtil::discard(note);
  keepHeadForItsTrail(note, head);
}

// Pieces refer to their head only weakly, so spentHeads owns a removed head while any piece
// exists. With three pieces, the head is stored on its own removal, stays through the first two
// pieces and is let go with the third. The removed piece has to be killed first, or it would count
// itself as still in play.
void PlayState::keepHeadForItsTrail(const rt::Ref<Note>& removed, const rt::Ref<Note>& head) {
  auto trailInPlay = [](const rt::Ref<Note>& of) {
    if (!of->tail) return false;
    for (const auto& piece : *of->tail)
      if (piece && piece->exists) return true;
    return false;
  };
  if (!spentHeads) spentHeads = rt::make<NoteList>();
  if (!removed->isSustainNote && trailInPlay(removed)) spentHeads->push(removed);
  else if (head && !trailInPlay(head)) spentHeads->remove(head);
}

// ---- chart events ----

void PlayState::checkEventNote() {
  // An event's script may queue another event due now on every call.
  const vexel::util::VxPassBound bound(eventNotes->length(), "PlayState.checkEventNote");
  for (int32_t taken = 0; eventNotes->length() > 0; ++taken) {
    const rt::Ref<EventNote> first = eventNotes->get(0);
    if (!first) {  // an empty slot (a script's): no event, taken out
      eventNotes->dropFront(1);
      continue;
    }
    const double t = first->get("strumTime").toFloat();
    // Stops at the first event not yet due, so the queue has to be sorted by time: an earlier
    // event behind a later one would wait for it. What is left stays queued for the next call.
    if (Conductor::songPosition < t || !bound.takesAnother(taken)) return;
    auto text = [&](const char* key) {
      const rt::Value v = first->get(key);
      // A missing value reaches triggerEvent as empty text.
      return v.isNull() ? rt::String("") : v.toText();
    };
    triggerEvent(first->get("event").toText(), text("value1"), text("value2"), t);
    // Taken out only after its handler has run, so during triggerEvent the event is still at the
    // head of the queue.
    eventNotes->splice(0, 1);
  }
}

void PlayState::clearNotesBefore(double time) {
  auto clear = [](const rt::Ref<Note>& note) {
    note->active = false;
    note->set_visible(false);
    // An ignored note is not charged as a miss by noteStep.
    note->ignoreNote = true;
  };
  for (int32_t i = unspawnNotes->length() - 1; i >= 0; --i) {
    // A counted copy, not a reference into the list: it keeps the note alive between its removal
    // and the discard.
    rt::Ref<Note> note = unspawnNotes->get(i);
    // With a time of 5000, a note at 5349 goes and one at 5350 stays. Each entry is tested, so the
    // list need not be sorted.
    if (!note || note->strumTime - 350 >= time) continue;
    clear(note);
    note->kill();
    unspawnNotes->remove(note);
    vexel::util::VxDestroyUtil::discard(note);
  }
  if (!notes) return;
  for (int32_t i = notes->members->length() - 1; i >= 0; --i) {
    auto note = rt::dynamicCast<Note>(notes->members->get(i));
    if (!note || note->strumTime - 350 >= time) continue;
    clear(note);
    // Notes already in play go through invalidateNote, which also settles whether their heads must
    // be kept; unspawned ones are removed directly.
    invalidateNote(note);
  }
}

// ---- beats ----

void PlayState::beatHit() {
  // Handles a beat once. After a jump back in the song, beats up to the last one handled are
  // skipped as well.
  if (lastBeatHit >= curBeat) return;
  if (generatedMusic && notes) {
    const int32_t order = ClientPrefs::data->downScroll ? vexel::util::VxSort::ASCENDING : vexel::util::VxSort::DESCENDING;
    vexel::util::VxSort::sortByYOfValues(order, *notes->members);
  }
  for (const auto& icon : {iconP1, iconP2}) {
    // The kick on the beat; builtinUpdateIconsScale eases it back towards 1 over the following
    // frames.
    if (icon) icon->scale.set(1.2, 1.2);
  }
  for (const auto& icon : {iconP1, iconP2}) {
    if (icon) icon->updateHitbox();
  }
  characterBopper(curBeat);
  MusicBeatState::beatHit();
  lastBeatHit = curBeat;
  // Published before the call, so a script's onBeatHit reads the new beat.
  setOnScripts("curBeat", curBeat);
  callOnScripts("onBeatHit");
}

void PlayState::characterBopper(int32_t beat) {
  // In 64 bits: a chart's "Set GF Speed" or a script may give any count.
  auto bop = [beat](const rt::Ref<objects::Character>& character, int64_t interval) {
    // An interval of 0 (only a script can set one) never dances.
    if (!character || interval == 0 || beat % interval != 0) return;
    // A singing or stunned character is not interrupted; it gets its next chance a full interval
    // later.
    if (rt::startsWith(character->getAnimationName(), "sing") || character->stunned) return;
    character->dance();
  };
  // gfSpeed stretches only gf's interval: a speed of 2 with a dance every 2 beats gives beats 0, 4
  // and 8. Widening the first factor makes the product itself 64 bits wide.
  if (gf) bop(gf, int64_t{gfSpeed} * gf->danceEveryNumBeats);
  if (radoruriv) bop(radoruriv, radoruriv->danceEveryNumBeats);
  if (dad) bop(dad, dad->danceEveryNumBeats);
}

}  // namespace states
