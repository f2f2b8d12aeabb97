/*
 * Lays out the whole question while being constructed, with the backdrop, text lines and icon
 * invisible, then lets update fade them in and read the keys. The onYes flag holds the choice;
 * updateOptions copies it to the look of the two options and the icon, so it must follow every
 * change of the flag. The week index decides whether a song or a week is named and erased, and
 * only the song case has an icon.
 */
#include "source/substates/ResetScoreSubState.h"

#include <algorithm>

#include "runtime/Num.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Highscore.h"
#include "source/backend/MenuSound.h"
#include "source/backend/WeekData.h"
#include "vexel/VxG.h"

namespace substates {

RT_REGISTER(ResetScoreSubState)
void ResetScoreSubState::bind(rt::ClassBuilder<ResetScoreSubState>& c) {
  c.field("bg", &ResetScoreSubState::bg);
  c.field("alphabetArray", &ResetScoreSubState::alphabetArray);
  c.field("icon", &ResetScoreSubState::icon);
  c.field("onYes", &ResetScoreSubState::onYes);
  c.field("yesText", &ResetScoreSubState::yesText);
  c.field("noText", &ResetScoreSubState::noText);
  c.field("song", &ResetScoreSubState::song);
  c.field("difficulty", &ResetScoreSubState::difficulty);
  c.field("week", &ResetScoreSubState::week);
  c.method("update", &ResetScoreSubState::update, {"elapsed"});
  c.method("updateOptions", &ResetScoreSubState::updateOptions);
  c.constructor<rt::String, int32_t, rt::String, int32_t>({"song", "difficulty", "character", {"week", kSongMode}});
}

namespace {

using vexel::VxG;

// Entry 0 for the option not chosen, 1 for the chosen one; the group clamps the alpha.
constexpr double kOptionScales[] = {0.75, 1};
constexpr double kOptionAlphas[] = {0.6, 1.25};
constexpr double kBackdropAlpha = 0.6;
constexpr int32_t kLongQuestion = 18;

// Through the setter, so the letters move with the line.
void centreX(objects::Alphabet& text) { text.set_x((VxG::width - text.get_width()) / 2); }

rt::Ref<objects::Alphabet> boldLine(double y, const rt::String& text) {
  auto line = rt::make<objects::Alphabet>(0, y, text, true);
  centreX(*line);
  return line;
}

}  // namespace

void ResetScoreSubState::construct(const rt::String& songName, int32_t difficultyIndex, const rt::String& character,
                                   int32_t weekIndex) {
  onYes = false;
  alphabetArray = rt::make<rt::Array<rt::Ref<objects::Alphabet>>>();
  song = songName;
  difficulty = difficultyIndex;
  week = weekIndex;
  MusicBeatSubstate::construct();

  rt::String name = song;
  if (!songMode()) {
    // A week that isn't found leaves the passed song name in the question.
    const rt::Ref<backend::WeekData> data = backend::WeekData::weeksLoaded->get(weekFileName());
    if (data) name = data->weekName;
  }
  name = name + " (" + backend::Difficulty::getString(rt::Value(difficulty)) + ")?";

  bg = rt::make<vexel::VxSprite>();
  bg->makeGraphic(VxG::width, VxG::height, static_cast<int32_t>(0xFF000000));
  bg->set_alpha(0);
  bg->scrollFactor->set(0, 0);
  add(bg);

  // The length counts the difficulty and punctuation too: "Dawn (Hard)?" has 12 characters and
  // keeps full size, "Long Winter Night (Hard)?" has 25 and is narrowed to 0.8. Exactly 18 stays
  // full size.
  const double f = name.length() > kLongQuestion ? 0.8 : 1;
  auto first = boldLine(180, "Reset the score of");
  first->set_alpha(0);
  alphabetArray->push(first);
  add(first);

  auto second = rt::make<objects::Alphabet>(0, first->y + 90, name, true);
  second->set_scaleX(f);
  // Centred after the scaling, because the scale changes the width the centring uses.
  centreX(*second);
  // Makes room for the icon on the left: 60 pixels, or 48 for a narrowed line.
  if (songMode()) second->set_x(second->x + 60 * f);
  second->set_alpha(0);
  // Lines in this array are faded in by update. The two options stay out of it, since
  // updateOptions sets their alpha.
  alphabetArray->push(second);
  add(second);

  if (songMode()) {
    icon = rt::make<objects::HealthIcon>(character);
    icon->setGraphicSize(rt::clampToInt(icon->get_width() * f));
    // Has to come before the position is worked out, so that the width read there is the resized
    // one. The icon's right edge then reaches 10 * f pixels past the line's start.
    icon->updateHitbox();
    icon->setPosition(second->x - icon->get_width() + 10 * f, second->y - 30);
    icon->set_alpha(0);
    add(icon);
  }

  yesText = boldLine(second->y + 150, "Yes");
  yesText->set_x(yesText->x - 200);
  add(yesText);
  noText = boldLine(second->y + 150, "No");
  noText->set_x(noText->x + 200);
  add(noText);
  // Needs both option texts to exist, so it comes last; it shows "No" as chosen.
  updateOptions();
}

rt::String ResetScoreSubState::weekFileName() const {
  const auto& list = backend::WeekData::weeksList;
  return week >= 0 && list && week < list->length() ? list->get(week) : rt::String();
}

void ResetScoreSubState::updateOptions() {
  // The index for "Yes"; "No" takes the opposite entry. With onYes false, "Yes" gets scale 0.75
  // and "No" gets 1. The same index picks the icon's frame, so choosing "Yes" switches it to frame
  // 1.
  const int c = onYes ? 1 : 0;
  yesText->set_alpha(kOptionAlphas[c]);
  yesText->scale->set(kOptionScales[c], kOptionScales[c]);
  noText->set_alpha(kOptionAlphas[1 - c]);
  noText->scale->set(kOptionScales[1 - c], kOptionScales[1 - c]);
  if (icon && icon->animation->_curAnim) icon->animation->_curAnim->set_curFrame(c);
}

void ResetScoreSubState::update(double elapsed) {
  // The backdrop reaches 0.6 in 0.4 seconds (0.6 / 1.5), just as the lines reach full alpha (1 /
  // 2.5).
  bg->set_alpha(std::min(bg->alpha + 1.5 * elapsed, kBackdropAlpha));
  for (const rt::Ref<objects::Alphabet>& line : *alphabetArray) line->set_alpha(line->alpha + 2.5 * elapsed);
  if (icon) icon->set_alpha(icon->alpha + 2.5 * elapsed);

  const rt::Ref<backend::Controls> controls = get_controls();
  // Left and right do the same with two options, and both pressed in one update flip only once.
  // This runs before accept, so a switch and an accept in the same update act on the new choice.
  if (controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P()) {
    backend::playMenuSound("scrollMenu", 1);
    onYes = !onYes;
    updateOptions();
  }
  // Back is tested first and wins over accept when both are pressed.
  if (controls->get_BACK()) {
    backend::playMenuSound("cancelMenu", 1);
    close();
  } else if (controls->get_ACCEPT()) {
    // With "No" chosen nothing is erased and the menu just closes. A week index outside the list
    // gives a null file name and erases nothing either.
    if (onYes) {
      if (songMode()) backend::Highscore::resetSong(song, difficulty);
      else if (const rt::String file = weekFileName(); !file.isNull()) backend::Highscore::resetWeek(file, difficulty);
    }
    backend::playMenuSound("cancelMenu", 1);
    close();
  }
  MusicBeatSubstate::update(elapsed);
}

}  // namespace substates
