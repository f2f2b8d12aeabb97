// Judging the player's notes: a hit's rating, score and pop-up sprites; a miss's cost
// in combo, health and score, its animation and the muted vocals.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/states/HitRules.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using vexel::VxG;
using vexel::VxSprite;

// Turns a hit into a rating, score and pop-up sprites, and a miss into lost health, score and
// combo. A hit enters at popUpScore, which clears the former pop-up, books the rating and hands
// over to showPopUp for the new sprites. A missed note and a press without a note both end in
// noteMissCommon, which settles the counters before it plays the animation. The two sides share
// the combo, totalPlayed and the volume of the vocals: a miss mutes them and the next hit brings
// them back. popUpFades_ ties shown sprites to their tweens, so that a later hit can end both
// together.
PlayState::PopUpStyle PlayState::popUpStyle() {
  if (stageUI == "normal") return {"", "", ClientPrefs::data->antialiasing};
  const bool pixel = get_isPixelStage();
  return {stageUI + "UI/", pixel ? "-pixel" : "", !pixel};
}

// With stageUI "pixel" on a pixel stage, "num3" becomes "pixelUI/num3-pixel"; in the normal style
// it stays "num3".
rt::String PlayState::PopUpStyle::image(const rt::String& name) const { return prefix + name + suffix; }

// ---- the judgement of a hit ----

void PlayState::popUpScore(const rt::Ref<Note>& note) {
  if (!note) rt::throwNullObject();
  const double noteDiff = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::data->ratingOffset);
  if (vocals) vocals->set_volume(1);
  // Runs before the rating is looked up, so a hit that finds no rating still takes the former
  // pop-up off the screen.
  clearPopUp();

  // A script may have emptied the list: nothing to judge by, so nothing is booked.
  const rt::Ref<backend::Rating> rating = Conductor::judgeNote(ratingsData, noteDiff / playbackRate);
  // The difference passed above is in song time; dividing by playbackRate turns it into real time.
  // At rate 2, a note 90 ms off in the song is judged as 45 ms.
  if (!rating) return;
  // Added in practice and bot play too, whereas songHits and totalPlayed below stay put there.
  // RecalculateRating clamps the quotient of the two sums.
  totalNotesHit += rating->ratingMod;
  if (rating->bookHit(note)) spawnNoteSplashOnNote(note);
  if (!practiceMode && !cpuControlled) {
    songScore += rating->score;
    if (!note->ratingDisabled) {
      ++songHits;
      ++totalPlayed;
      RecalculateRating(false);
    }
  }
  showPopUp(rating, combo);
}

void PlayState::clearPopUp() {
  // The list is emptied before the early return below, so entries never outlive one call. A fade
  // whose sprite is not in comboGroup is not cancelled and runs to its end.
  const auto fades = std::move(popUpFades_);
  popUpFades_.clear();
  if (!comboGroup || !comboGroup->group) return;
  const auto shown = comboGroup->group->members->items();
  for (const auto& member : shown) {
    // Goes by the group's content, not by the list of fades: a sprite that something else put into
    // comboGroup is destroyed here as well.
    auto sprite = rt::dynamicCast<VxSprite>(member);
    if (!sprite) continue;
    // A cleared sprite's fade, and its completion, end with it.
    for (const auto& fade : fades) {
      if (fade.sprite.lock() != sprite) continue;
      if (auto tween = fade.tween.lock()) tween->cancel();
    }
    vexel::util::VxDestroyUtil::discard(sprite);
    comboGroup->remove(sprite);
  }
}

void PlayState::showPopUp(const rt::Ref<backend::Rating>& rating, int32_t shownCombo) {
  const PopUpStyle style = popUpStyle();
  const bool pixel = get_isPixelStage();
  const double anchor = VxG::width * 0.35;
  auto sprite = [&](const rt::String& name) {
    auto made = rt::make<VxSprite>();
    made->loadGraphic(rt::Value(backend::Paths::image(style.image(name))));
    return made;
  };
  auto shownIn = [&](const rt::Ref<VxSprite>& made) {
    if (comboGroup) comboGroup->add(made);
  };

  auto ratingSprite = sprite(rating->image);
  ratingSprite->set_x(1080);
  ratingSprite->set_y(110);
  ratingSprite->set_antialiasing(style.antialias);
  shownIn(ratingSprite);

  auto comboSprite = sprite("combo");
  comboSprite->screenCenter();
  // Provisional: the final x is set once the digits are placed. Only the vertical centring from
  // screenCenter is kept, moved down by 60.
  comboSprite->set_x(anchor);
  comboSprite->set_antialiasing(style.antialias);
  comboSprite->set_y(comboSprite->y + 60);

  for (const auto& made : {ratingSprite, comboSprite}) {
    const double width = made->get_width();
    made->setGraphicSize(rt::toInt(pixel ? width * daPixelZoom * 0.85 : width * 0.7));
  }
  // setGraphicSize changes the scale alone; updateHitbox brings width, height and offset into line
  // with it.
  comboSprite->updateHitbox();
  ratingSprite->updateHitbox();
  if (showCombo) shownIn(comboSprite);

  // Most significant first, without leading zeros.
  int32_t places = 1;
  for (int32_t limit : {10, 100, 1000}) {
    // A combo of 7 gives one place, 10 gives two and 1000 gives four. Four is the limit, so 12345
    // is drawn as 2345, and a combo of 0 still draws one digit.
    if (shownCombo >= limit) ++places;
  }
  double xMax = 0;
  for (int32_t k = 0; k < places; ++k) {
    // For 123 with three places: 123 / 100 floors to 1, 123 / 10 floors to 12 and leaves 2, and
    // 123 / 1 leaves 3.
    const int32_t digit = rt::toInt(std::fmod(std::floor(shownCombo / std::pow(10, places - 1 - k)), 10));
    auto number = sprite("num" + rt::Value(digit).toText());
    // The units digit sits at the anchor + 649, each higher digit 35 further left.
    number->set_x(anchor + 739 + 35 * k - 90 - 35 * (places - 1));
    number->set_y(260);
    const double width = number->get_width();
    number->setGraphicSize(rt::toInt(pixel ? width * daPixelZoom : width * 0.5));
    number->updateHitbox();
    number->set_antialiasing(style.antialias);
    if (showComboNum) shownIn(number);
    // Tracked even when the digits are not shown, so the combo sprite has the same place either
    // way: anchor + 649 + 50.
    xMax = std::max(xMax, number->x);
  }
  comboSprite->set_x(xMax + 50);

  auto fade = [&](const rt::Ref<VxSprite>& target, double beats, const rt::Value& onComplete) {
    // Crochet is in milliseconds and the delay in seconds. With a crochet of 500 at rate 1, one
    // beat waits 0.5 s and two beats wait 1 s.
    auto options = rt::record({{"startDelay", rt::Value::exactFloat(Conductor::crochet * 0.001 * beats / playbackRate)}});
    if (!onComplete.isNull()) options->set("onComplete", onComplete);
    return vexel::tweens::VxTween::tween(rt::Value(target), rt::Value(rt::record({{"alpha", 0}})),
                                         0.2 / playbackRate, options);
  };
  // The rating starts to fade one beat before the combo sprite, so its fade is over by the time
  // the combo's completion destroys both. The combo sprite is faded even when showCombo is off,
  // because that completion is what cleans up.
  popUpFades_.push_back({ratingSprite, fade(ratingSprite, 1, rt::Value())});
  // A rating image a later hit cleared is already destroyed: this completion leaves it be.
  popUpFades_.push_back({comboSprite, fade(comboSprite, 2, rt::closure([comboSprite, ratingSprite](rt::Args) {
                                            vexel::util::VxDestroyUtil::discard(comboSprite);
                                            if (!ratingSprite->isDestroyed()) vexel::util::VxDestroyUtil::discard(ratingSprite);
                                            return rt::Value();
                                          }))});
}

// ---- misses ----

void PlayState::noteMiss(const rt::Ref<Note>& daNote) {
  // Charges the miss but leaves daNote itself in play; noteStep removes it afterwards. The script
  // event fires even when noteMissCommon returns early for a long note already charged.
  if (!daNote) rt::throwNullObject();
  // Stacked duplicates of a player note go with it; the other note's side is not looked at.
  if (notes && daNote->mustPress) {
    notes->forEachAlive(rt::closure([this, daNote](rt::Args args) {
      auto other = args.empty() ? nullptr : args[0].as<Note>();
      if (other && hitRules::isStackedCopy(*daNote, *other)) invalidateNote(other);
      return rt::Value();
    }));
  }
  noteMissCommon(daNote->noteData, daNote);
  callNoteEvent("noteMiss", daNote);
}

void PlayState::noteMissPress(int32_t direction) {
  // With ghost tapping on, a press without a note costs nothing and tells scripts nothing.
  if (ClientPrefs::data->ghostTapping) return;
  noteMissCommon(direction);
  const rt::String sound = "missnote" + rt::Value(VxG::random->int_(1, 3)).toText();
  VxG::sound->play(rt::Value(backend::Paths::sound(sound)), VxG::random->float_(0.1, 0.2));
  const rt::Value args[] = {rt::Value(direction)};
  callOnScripts("noteMissPress", args);
}

void PlayState::noteMissCommon(int32_t direction, const rt::Ref<Note>& note) {
  // A press without a note has no missHealth to read and costs a flat 0.05, before healthLoss
  // scales it.
  double cost = note ? note->missHealth : 0.05;
  if (note && unifiedSustains) {
    // One long note, one charge: the first miss of it drops the rest.
    if (note->missed) return;
    if (const rt::Ref<Note> whole = hitRules::dropMissedLongNote(note, note->parent.lock()))
      cost *= whole->tail->length() + 1;
  }

  if (instakillOnMiss) {
    if (vocals) vocals->set_volume(0);
    if (opponentVocals) opponentVocals->set_volume(0);
    doDeathCheck(true);
  }
  // Kept for playMissAnimation, since the combo has to be zero before RecalculateRating publishes
  // it to scripts.
  const int32_t lastCombo = combo;
  combo = 0;
  set_health(health - cost * healthLoss);
  if (!practiceMode) songScore -= 10;
  // A miss while the song is ending is left out of songMisses but still enters totalPlayed, and so
  // lowers the rating.
  if (!endingSong) ++songMisses;
  ++totalPlayed;
  RecalculateRating(true);

  playMissAnimation(direction, note, lastCombo);
  if (vocals) vocals->set_volume(0);
}

void PlayState::playMissAnimation(int32_t direction, const rt::Ref<Note>& note, int32_t lastCombo) {
  bool gfSings = note && note->gfNote;
  if (!gfSings && SONG) {
    const auto sections = SONG->get("notes").as<rt::DynArray>();
    // curSection can lie outside the chart's list, so both ends are checked before the section is
    // read.
    if (sections && curSection >= 0 && curSection < sections->length())
      gfSings = rt::Reflect::field(sections->get(curSection), "gfSection").toBool();
  }
  const rt::Ref<objects::Character>& singer = gfSings ? gf : radoruriv;
  // This return also skips the "sad" reaction below, not just the miss animation.
  if (!singer || (note && note->noMissAnimation) || !singer->hasMissAnimations) return;
  const int32_t count = singAnimations ? singAnimations->length() : 0;
  // A lane past the end of the list has no animation.
  const int32_t lane = Note::laneIndex(std::min(count - 1, direction));
  if (lane < count) singer->playAnim(singAnimations->get(lane) + "miss" + (note ? note->animSuffix : rt::String("")), true);
  // Needs a broken combo of at least 6. When gf is the singer, the miss animation just started is
  // left to play.
  if (singer != gf && lastCombo > 5 && gf && gf->animOffsets && gf->animOffsets->exists("sad")) {
    gf->playAnim("sad");
    gf->specialAnim = true;
  }
}

}  // namespace states
