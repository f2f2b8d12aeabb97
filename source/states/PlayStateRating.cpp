// The player's standing after each judged note (rating percent, name, full-combo
// label, score text) and the health icons' frame-by-frame ease and placement.
#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

using backend::ClientPrefs;
using veradid::LuaUtils;

// Derives the rating from the running totals, hands it to scripts and the score text, and animates
// the health icons. RecalculateRating expects its callers to have updated score, hits, misses and
// combo first. It publishes those, works out percent, name and label, refreshes the text, and
// publishes the results last. A script that stops it skips the calculation but not the text
// refresh or the final publishing.
void PlayState::RecalculateRating(bool badHit) {
  setOnScripts("score", songScore);
  setOnScripts("misses", songMisses);
  setOnScripts("hits", songHits);
  setOnScripts("combo", combo);
  if (callOnScripts("onRecalculateRating", {}, true) != LuaUtils::Function_Stop) {
    ratingName = "?";
    if (totalPlayed != 0) {
      const double percent = totalNotesHit / totalPlayed;
      // Three hits worth 1 each and one miss give 3 / 4 = 0.75. The quotient can pass 1, because
      // practice hits add to totalNotesHit alone while misses add to totalPlayed in any mode. NaN
      // is caught first, as clamp would let it through.
      ratingPercent = std::isnan(percent) ? 0 : std::clamp(percent, 0.0, 1.0);
      const int32_t rows = ratingStuff ? ratingStuff->length() : 0;
      auto row = [&](int32_t i) { return ratingStuff->get(i).as<rt::DynArray>(); };
      // The last row is the fallback: it names a full 100 percent and also a percent that no
      // earlier bound exceeds.
      if (rows > 0 && row(rows - 1)) ratingName = row(rows - 1)->get(0).toText();
      if (ratingPercent < 1) {
        for (int32_t i = 0; i < rows - 1; ++i) {
          const auto r = row(i);
          // The first match wins, so bounds have to ascend. With bounds of 0.2 and 0.4, a percent
          // of 0.2 falls to the second row because the test is strict.
          if (r && ratingPercent < r->get(1).toFloat()) {
            ratingName = r->get(0).toText();
            break;
          }
        }
      }
    }
    callReplaceable("fullComboFunction", fullComboFunction);
  }
  const rt::Value miss[] = {rt::Value(badHit)};
  callReplaceable("updateScore", updateScore, miss);
  // Published after both replaceable functions have run, since the label is set by the first of
  // them. A script's onUpdateScore therefore still sees the previous rating values.
  setOnScripts("rating", rt::Value::exactFloat(ratingPercent));
  setOnScripts("ratingName", ratingName);
  setOnScripts("ratingFC", ratingFC);
}

void PlayState::builtinFullComboFunction() {
  auto hitsOf = [&](int32_t i) {
    const auto rating = ratingsData && i < ratingsData->length() ? ratingsData->get(i) : nullptr;
    return rating ? rating->hits : 0;
  };
  ratingFC = "";
  if (songMisses == 0) {
    // The worst rating hit decides, so the later entries of ratingsData are asked first: fifty
    // hits on entry 0 and one on entry 1 give GFC. With neither hits nor misses the label stays
    // empty.
    if (hitsOf(2) > 0 || hitsOf(3) > 0) ratingFC = "FC";
    else if (hitsOf(1) > 0) ratingFC = "GFC";
    else if (hitsOf(0) > 0) ratingFC = "SFC";
  } else {
    ratingFC = songMisses < 10 ? "SDCB" : "Clear";
  }
}

void PlayState::builtinUpdateScore(bool miss) {
  const rt::Value args[] = {rt::Value(miss)};
  // A stop here drops the text, the bop and onUpdateScore together.
  if (callOnScripts("preUpdateScore", args, true) == LuaUtils::Function_Stop) return;
  // Only a play state that went through set-up has a score text.
  if (scoreTxt) {
    scoreTxt->set_text(rt::String(" ") + rt::Value(songScore).toText() + (instakillOnMiss ? "" : " ") + " \n");
  }
  if (!miss && !cpuControlled) doScoreBop();
  callOnScripts("onUpdateScore", args);
}

void PlayState::doScoreBop() {
  if (!ClientPrefs::data->scoreZoom || !scoreTxt) return;
  // A tween still running would go on writing the scale, and its completion would clear the member
  // after it already holds the newer tween.
  if (scoreTxtTween) scoreTxtTween->cancel();
  scoreTxt->scale.set(1, 1);
  rt::WeakRef<PlayState> self(this);
  auto options = rt::record({{"onComplete", rt::closure([self](rt::Args) {
                                if (auto game = self.lock()) game->scoreTxtTween = nullptr;
                                return rt::Value();
                              })}});
  scoreTxtTween = vexel::tweens::VxTween::tween(rt::Value(scoreTxt->scale.ref()),
                                                rt::Value(rt::record({{"x", 1}, {"y", 1}})), 1, options);
}

void PlayState::builtinUpdateIconsScale(double elapsed) {
  for (const auto& icon : {iconP1, iconP2}) {
    if (!icon) continue;
    // The exponential makes the ease independent of frame rate: two half-length frames shrink the
    // excess as much as one whole frame. From 1.2, a frame of 1/60 s at rate 1 gives about 1.172.
    const double mult = 1 + (icon->scale.get_x() - 1) * std::exp(-elapsed * 9 * playbackRate);
    icon->scale.set(mult, mult);
    icon->updateHitbox();
  }
}

void PlayState::builtinUpdateIconsPosition() {
  if (!healthBar) return;
  // At scale 1 this icon sits at barCenter - 26, and at 1.2 at barCenter - 11. The other one moves
  // from barCenter - 127 to barCenter - 142, so the two spread apart on a beat.
  if (iconP1) iconP1->set_x(healthBar->barCenter + (150 * iconP1->scale.get_x() - 150) / 2 - 26);
  if (iconP2) iconP2->set_x(healthBar->barCenter - (150 * iconP2->scale.get_x()) / 2 - 52);
}

// Builds its paths through the same style as showPopUp, so what is loaded ahead matches what a hit
// asks for.
std::vector<rt::String> PlayState::popUpScoreImages() {
  const PopUpStyle style = popUpStyle();
  std::vector<rt::String> images;
  if (ratingsData) {
    for (const auto& rating : *ratingsData) {
      if (rating) images.push_back(style.image(rating->image));
    }
  }
  for (int32_t i = 0; i < 10; ++i) images.push_back(style.image("num" + rt::Value(i).toText()));
  return images;
}

void PlayState::cachePopUpScore() {
  for (const rt::String& image : popUpScoreImages()) backend::Paths::image(image);
}

void PlayState::decodePopUpScoreAhead() {
  for (const rt::String& image : popUpScoreImages()) backend::Paths::decodeAhead({image});
}

}  // namespace states
