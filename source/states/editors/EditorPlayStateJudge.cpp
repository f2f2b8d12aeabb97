// The test play's judging: a hit's rating and counters, the pop-ups that jump up and
// fade under the receptors, and the score line with accuracy and full-combo label.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/states/editors/EditorPlayState.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states::editors {

using backend::ClientPrefs;
using backend::Conductor;
using vexel::VxG;
using vexel::VxSprite;

namespace {

rt::Ref<VxSprite> popUpSprite(const rt::String& image) {
  auto sprite = rt::make<VxSprite>();
  sprite->loadGraphic(rt::Value(backend::Paths::image(image)));
  // Fixed on the screen like the rest of the test play: the chart editor's camera,
  // which it plays over, looks far down the grid.
  sprite->scrollFactor.set(0, 0);
  sprite->screenCenter();
  return sprite;
}

// The sprite drawn at its width times the share, its height in proportion.
void scaleTo(VxSprite& sprite, double share) {
  sprite.setGraphicSize(std::trunc(sprite.get_width() * share));
  sprite.updateHitbox();
}

// The names a hit's pop-ups use, made once.
struct PopUpNames {
  rt::String combo = "combo";
  rt::String digits[10] = {"num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"};
  rt::String startDelay = rt::String::intern("startDelay"), onComplete = rt::String::intern("onComplete"),
             alpha = rt::String::intern("alpha");
};
const PopUpNames& popUpNames() {
  static const PopUpNames names;
  return names;
}

int32_t comboOffset(int32_t i) {
  const auto& offsets = ClientPrefs::data->comboOffset;
  return offsets && i < offsets->length() ? offsets->get(i) : 0;
}

}  // namespace

void EditorPlayState::popUpScore(const rt::Ref<objects::Note>& note) {
  if (!note) return;
  const double noteDiff = std::abs(note->strumTime - Conductor::songPosition + ClientPrefs::data->ratingOffset);
  vocals->set_volume(1);
  const double rate = playbackRate;
  const bool hideHud = ClientPrefs::data->hideHud;

  // The pop-ups' horizontal anchor: a centred text moved to this x would hold it whatever
  // its text, so no text is made (one per hit, laid out and never drawn, was most of a
  // hit's cost).
  const double anchorX = VxG::width * 0.35;

  const rt::Ref<backend::Rating> rating = Conductor::judgeNote(ratingsData, noteDiff / rate);
  if (!rating) return;
  totalNotesHit += rating->ratingMod;
  if (rating->bookHit(note)) spawnNoteSplashOnNote(note);
  if (!note->ratingDisabled) {
    ++songHits;
    ++totalPlayed;
    RecalculateRating(false);
  }

  auto& random = *VxG::random;
  auto ratingSprite = popUpSprite(rating->image);
  ratingSprite->set_x(anchorX - 40);
  ratingSprite->set_y(ratingSprite->y - 60);
  ratingSprite->acceleration.set_y(550 * rate * rate);
  ratingSprite->velocity.set_y(ratingSprite->velocity.get_y() - random.int_(140, 175) * rate);
  ratingSprite->velocity.set_x(ratingSprite->velocity.get_x() - random.int_(0, 10) * rate);
  ratingSprite->set_visible(!hideHud && showRating);
  ratingSprite->set_x(ratingSprite->x + comboOffset(0));
  ratingSprite->set_y(ratingSprite->y - comboOffset(1));

  const PopUpNames& names = popUpNames();
  auto comboSprite = popUpSprite(names.combo);
  comboSprite->set_x(anchorX);
  comboSprite->acceleration.set_y(random.int_(200, 300) * rate * rate);
  comboSprite->velocity.set_y(comboSprite->velocity.get_y() - random.int_(140, 160) * rate);
  comboSprite->set_visible(!hideHud && showCombo);
  comboSprite->set_x(comboSprite->x + comboOffset(0));
  comboSprite->set_y(comboSprite->y - comboOffset(1) + 60);
  comboSprite->velocity.set_x(comboSprite->velocity.get_x() + random.int_(1, 10) * rate);

  // Under the receptors.
  auto underReceptors = [this](const rt::Ref<VxSprite>& sprite) { insert(members->indexOf(strumLineNotes), sprite); };
  underReceptors(ratingSprite);
  const bool stacking = ClientPrefs::data->comboStacking;
  if (!stacking) {
    if (lastRating) lastRating->kill();
    lastRating = ratingSprite;
  }
  scaleTo(*ratingSprite, 0.7);
  scaleTo(*comboSprite, 0.7);

  std::vector<int32_t> digits;
  if (combo >= 1000) digits.push_back(combo / 1000 % 10);
  digits.push_back(combo / 100 % 10);
  digits.push_back(combo / 10 % 10);
  digits.push_back(combo % 10);

  if (showCombo) underReceptors(comboSprite);
  if (!stacking) {
    if (lastCombo) lastCombo->kill();
    lastCombo = comboSprite;
  }
  for (const auto& old : *lastScore)
    if (old) old->kill();
  lastScore->clear();

  const double fadeSeconds = 0.2 / rate;
  auto fadeOut = [&](const rt::Ref<VxSprite>& sprite, double beats, rt::Value onComplete) {
    auto options = rt::record({{names.startDelay, rt::Value::exactFloat(Conductor::crochet * 0.001 * beats / rate)}});
    if (!onComplete.isNull()) options->set(names.onComplete, onComplete);
    vexel::tweens::VxTween::tween(rt::Value(sprite), rt::Value(rt::record({{names.alpha, 0}})), fadeSeconds, options);
  };

  double xMax = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A negative combo (a script may set one) gives a negative digit's name.
    const int32_t shown = digits[i];
    auto digit = popUpSprite(shown >= 0 && shown <= 9 ? names.digits[shown] : "num" + rt::Value(shown).toText());
    digit->set_x(anchorX + 43 * static_cast<double>(i) - 90 + comboOffset(2));
    digit->set_y(digit->y + 80 - comboOffset(3));
    if (!stacking) lastScore->push(digit);
    scaleTo(*digit, 0.5);
    digit->acceleration.set_y(random.int_(200, 300) * rate * rate);
    digit->velocity.set_y(digit->velocity.get_y() - random.int_(140, 160) * rate);
    digit->velocity.set_x(random.float_(-5, 5) * rate);
    digit->set_visible(!hideHud);
    if (showComboNum) underReceptors(digit);
    fadeOut(digit, 2, rt::closure([digit](rt::Args) {
              vexel::util::VxDestroyUtil::discard(digit);
              return rt::Value();
            }));
    xMax = std::max(xMax, digit->x);
  }
  comboSprite->set_x(xMax + 50);

  fadeOut(ratingSprite, 1, rt::Value());
  // The fades keep their sprites alive, also past a closed test play.
  fadeOut(comboSprite, 2, rt::closure([comboSprite, ratingSprite](rt::Args) {
            vexel::util::VxDestroyUtil::discard(comboSprite);
            vexel::util::VxDestroyUtil::discard(ratingSprite);
            return rt::Value();
          }));
}

void EditorPlayState::RecalculateRating(bool badHit) {
  if (totalPlayed != 0) ratingPercent = std::clamp(totalNotesHit / totalPlayed, 0.0, 1.0);
  fullComboUpdate();
  updateScore(badHit);
}

void EditorPlayState::fullComboUpdate() {
  auto hitsOf = [this](int32_t i) {
    return i < ratingsData->length() && ratingsData->get(i) ? ratingsData->get(i)->hits : 0;
  };
  const int32_t best = hitsOf(0), second = hitsOf(1), third = hitsOf(2), fourth = hitsOf(3);
  ratingFC = "Clear";
  if (songMisses < 1) {
    if (third > 0 || fourth > 0) ratingFC = "FC";
    else if (second > 0) ratingFC = "GFC";
    else if (best > 0) ratingFC = "SFC";
  } else if (songMisses < 10) {
    ratingFC = "SDCB";
  }
}

void EditorPlayState::updateScore(bool) {
  const rt::String rating =
      totalPlayed == 0
          ? rt::String("?")
          : rt::Value::exactFloat(backend::CoolUtil::floorDecimal(ratingPercent * 100, 2)).toText() + "% - " + ratingFC;
  scoreTxt->set_text("Hits: " + rt::Value(songHits).toText() + " | Misses: " + rt::Value(songMisses).toText() +
                     " | Rating: " + rating);
}

}  // namespace states::editors
