// Judging the player's notes: a hit's rating, score and pop-up sprites (with their fades
// and pixel forms), a miss's cost, animation and script event, and the health bar and
// icons the health setter drives.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/support/NotePlayTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/veradid/HScript.h"
#include "vexel/tweens/misc/VarTween.h"

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using states::PlayState;
using vexel::VxSprite;
using veradid::LuaUtils;

// Fixture for judging one note at a time. A test makes a hit through hitAt or a miss through
// noteMiss, then reads the counters on game and the sprites in comboGroup. Cases looped inside one
// test share the same game, so each pass resets the counters it compares or measures a difference.
class Judging : public gametest::NotePlayTest {
 protected:
  void SetUp() override {
    NotePlayTest::SetUp();
    // Has to follow the base set-up, which starts these tweens. Afterwards the manager holds only
    // what the test's own hits start, which the tests that look into its list rely on.
    vexel::tweens::VxTween::globalManager->clear();  // set-up's own bops and fades
  }
  void TearDown() override {
    // stageUI is static and outlives the game object, so a style set by one test would otherwise
    // still be in force in the next.
    PlayState::stageUI = "normal";
    NotePlayTest::TearDown();
  }
  // A sustain piece of no head.
  rt::Ref<Note> loosePiece(double time, int lane, bool player) {
    // The null third argument is where a piece's head goes, so missing another note can't drop
    // this one as part of that note's tail.
    auto note = rt::make<Note>(time, lane, nullptr, true);
    note->mustPress = player;
    game->notes->add(note);
    return note;
  }
  // A hit judged at that distance from the note's time (positive: late).
  rt::Ref<Note> hitAt(double late, int combo = 1) {
    // Calls popUpScore directly, past the key handling. The combo is therefore set by hand and is
    // shown as it stands: hitAt(0, 7) brings up the digit 7, not 8.
    auto note = spawn(1000, 0);
    Conductor::songPosition = 1000 + late;
    game->combo = combo;
    game->popUpScore(note);
    return note;
  }
  // Keeps the group's order, which the tests index by: the rating image first, then the combo
  // image if it is shown, then the digits from left to right. Empty slots fail the cast and are
  // skipped.
  std::vector<rt::Ref<VxSprite>> popUp() const {
    std::vector<rt::Ref<VxSprite>> shown;
    for (const auto& member : game->comboGroup->group->members->items())
      if (auto sprite = rt::dynamicCast<VxSprite>(member)) shown.push_back(sprite);
    return shown;
  }
  // Compares the graphic itself, so it counts on Paths::image giving the same graphic for the same
  // name. The null check comes first so that a sprite without a graphic can't match an image that
  // was not found.
  static bool shows(const rt::Ref<VxSprite>& sprite, const std::string& image) {
    return sprite->graphic && sprite->graphic == backend::Paths::image(rt::String(image));
  }
  // Runs whole steps of 1/120 s, so it can overshoot the asked time by up to about one step.
  // Checks made in the middle of a fade need a tolerance for that.
  static void frames(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 120) tick(1.0 / 120);
  }
  // The windows are read from the running game, so cases sit just on or past the real limits. They
  // are in milliseconds either side of the note's time, with index 0 for the sick rating.
  double window(int i) const { return game->ratingsData->get(i)->hitWindow.toFloat(); }
};

// ---- the judgement ----

TEST_F(Judging, TheDifferenceScaledByThePlaybackRatePicksTheFirstRatingWhoseWindowHoldsIt) {
  struct Case { double late, rate; const char* rating; int points; };
  const double sick = window(0), bad = window(2);
  // A difference equal to the window still counts, early or late. At rate 2 the difference is
  // halved: 2 * sick comes down to sick and stays a sick, while 2 * bad + 2 comes to bad + 1, past
  // the last window, and falls to poor.
  for (const Case& c : {Case{sick, 1, "sick", 350}, Case{-sick, 1, "sick", 350}, Case{sick + 0.5, 1, "good", 200},
                        Case{bad + 0.5, 1, "poor", 50}, Case{2 * sick, 2, "sick", 350},
                        Case{2 * bad + 2, 2, "poor", 50}}) {
    game->playbackRate = c.rate;
    // The score runs on from case to case, so the points of one hit are the difference.
    const int before = game->songScore;
    auto note = hitAt(c.late);
    EXPECT_EQ(note->rating, rt::String(c.rating)) << c.late << " at " << c.rate;
    EXPECT_EQ(game->songScore - before, c.points) << c.late;
  }
}

TEST_F(Judging, TheRatingOffsetMovesTheJudgedDifference) {
  ClientPrefs::data->ratingOffset = 20;
  // The judged difference is 5 ms inside the window. Without the offset it would be 15 ms outside,
  // and with the offset's sign turned 35 ms outside, so both mistakes would give another rating.
  auto note = hitAt(window(0) + 15);  // |-(sick + 15) + 20| is inside the window
  EXPECT_EQ(note->rating, game->ratingsData->get(0)->name);
}

TEST_F(Judging, PracticeBotPlayAndUnratedNotesBookOnlyTheirShare) {
  // The last four fields are the expected counters. Practice and bot play book only the rating's
  // own hit count; an unrated note books only its points.
  struct Case { bool practice, bot, unrated; int score, hits, played, ratingHits; };
  for (const Case& c : {Case{false, false, false, 350, 1, 1, 1}, Case{true, false, false, 0, 0, 0, 1},
                        Case{false, true, false, 0, 0, 0, 1}, Case{false, false, true, 350, 0, 0, 0}}) {
    game->practiceMode = c.practice;
    game->cpuControlled = c.bot;
    game->songScore = game->songHits = game->totalPlayed = 0;
    game->totalNotesHit = 0;
    // A marker no hit here would produce. One counted hit of weight 1 gives 1 / 1 = 1, so 0.25
    // left in place shows that no recalculation took place.
    game->ratingPercent = 0.25;
    // The rating object lives as long as the game, so its count would add up over the cases.
    game->ratingsData->get(0)->hits = 0;
    auto note = spawn(1000, 0);
    note->ratingDisabled = c.unrated;
    Conductor::songPosition = 1000;
    game->combo = 1;
    game->popUpScore(note);
    const std::string which = std::to_string(c.practice) + std::to_string(c.bot) + std::to_string(c.unrated);
    EXPECT_EQ(game->songScore, c.score) << which;
    EXPECT_EQ(game->songHits, c.hits) << which;
    EXPECT_EQ(game->totalPlayed, c.played) << which;
    EXPECT_EQ(game->ratingsData->get(0)->hits, c.ratingHits) << which;
    EXPECT_DOUBLE_EQ(game->totalNotesHit, 1) << which;  // the weight always counts
    EXPECT_DOUBLE_EQ(note->ratingMod, 1) << which;
    EXPECT_EQ(note->rating, rt::String("sick")) << which;
    EXPECT_DOUBLE_EQ(game->ratingPercent, c.played ? 1 : 0.25) << which;  // recalculated only for a counted hit
  }
}

TEST_F(Judging, AHitBringsTheVocalsBack) {
  // The silence a miss leaves behind: noteMiss turns this volume to 0, and the next hit has to
  // undo it.
  game->vocals->set_volume(0);
  hitAt(0);
  EXPECT_DOUBLE_EQ(game->vocals->get_volume(), 1);
}

TEST_F(Judging, AnEmptyRatingListJudgesNothing) {
  // With no rating to pick, the hit must end before it books points or makes a sprite, rather than
  // read an entry that isn't there.
  game->ratingsData = rt::make<rt::Array<rt::Ref<backend::Rating>>>();
  EXPECT_NO_THROW(hitAt(0));
  EXPECT_EQ(game->songScore, 0);
  EXPECT_TRUE(popUp().empty());
}

// ---- the pop-up ----

TEST_F(Judging, TheDigitsStandLeftOfTheAnchorPlus649AndTheComboImageRightOfThem) {
  const double anchor = vexel::VxG::width * 0.35;
  // There is no padding, so 7 gives a single digit, and only the last four digits are shown, so
  // 12345 reads 2345.
  struct Case { int combo; std::vector<std::string> digits; };
  game->showCombo = true;
  for (const Case& c : {Case{7, {"7"}}, Case{42, {"4", "2"}}, Case{1234, {"1", "2", "3", "4"}},
                        Case{12345, {"2", "3", "4", "5"}}}) {
    hitAt(0, c.combo);
    const auto shown = popUp();
    // The digits plus the rating and combo images. The count also shows that the previous case's
    // sprites have left the group.
    ASSERT_EQ(shown.size(), c.digits.size() + 2) << c.combo;
    EXPECT_TRUE(shows(shown[0], "sick"));
    EXPECT_TRUE(shows(shown[1], "combo"));
    for (size_t k = 0; k < c.digits.size(); ++k) {
      const auto& digit = shown[2 + k];
      EXPECT_TRUE(shows(digit, "num" + c.digits[k])) << c.combo << " digit " << k;
      // The last digit keeps its place and the number grows to the left in steps of 35. For 42 the
      // 4 stands at anchor + 614 and the 2 at anchor + 649.
      EXPECT_DOUBLE_EQ(digit->x, anchor + 649 - 35.0 * (c.digits.size() - 1 - k)) << c.combo;
      EXPECT_DOUBLE_EQ(digit->y, 260);
      EXPECT_DOUBLE_EQ(digit->get_width(), 45);  // half of the 90-pixel picture
    }
    // 50 to the right of the last digit, whatever the number's length.
    EXPECT_DOUBLE_EQ(shown[1]->x, anchor + 699) << c.combo;
  }
}

TEST_F(Judging, TheRatingImageAlwaysShowsTheComboImageAndDigitsOnlyWhenAsked) {
  // For a combo of 42 the counts are the rating image with two digits (3), with the combo image
  // (2), and alone (1).
  struct Case { bool combo, digits; size_t shown; };
  for (const Case& c : {Case{false, true, 3}, Case{true, false, 2}, Case{false, false, 1}}) {
    game->showCombo = c.combo;
    game->showComboNum = c.digits;
    hitAt(0, 42);
    const auto shown = popUp();
    ASSERT_EQ(shown.size(), c.shown);
    EXPECT_TRUE(shows(shown[0], "sick"));
    EXPECT_DOUBLE_EQ(shown[0]->x, 1080);
    EXPECT_DOUBLE_EQ(shown[0]->y, 110);
    // The scaled width is cut to whole pixels: a frame 255 wide would give 178, not 178.5.
    EXPECT_EQ(shown[0]->get_width(), std::trunc(shown[0]->frameWidth * 0.7));
    EXPECT_EQ(shown[0]->antialiasing, ClientPrefs::data->antialiasing);
  }
}

TEST_F(Judging, TheRatingFadesAfterOneBeatAndTheComboImageTakesBothAwayAfterTwo) {
  for (double rate : {1.0, 2.0}) {
    game->playbackRate = rate;
    game->showCombo = true;
    hitAt(0);
    // These references keep the sprites reachable after the group has let go of them, so their
    // destroyed state can be read below.
    const auto shown = popUp();
    const auto rating = shown[0], combo = shown[1];
    // crochet is in milliseconds and the tweens run in seconds. The wait and the fade both shrink
    // with the rate, so at 2 the fade takes 0.1 s.
    const double beat = Conductor::crochet / 1000 / rate, fade = 0.2 / rate;
    // Halfway through the rating's fade, while the combo image still waits for its second beat. At
    // rate 2 one step of overshoot moves the alpha by about 0.08, which the tolerance of 0.1 still
    // takes.
    frames(beat + fade / 2);
    EXPECT_NEAR(rating->alpha, 0.5, 0.1) << rate;
    EXPECT_DOUBLE_EQ(combo->alpha, 1) << rate;
    // Now two beats and half a fade after the hit. The rating has long faded out, yet it still has
    // its frames, because the end of the combo image's fade is what destroys it.
    frames(beat);
    EXPECT_TRUE(rating->frames) << "destroyed only with the combo image";
    // Half a fade past the end of the combo image's fade. A destroyed sprite has null frames,
    // which is how the tests here tell it from one that is only invisible.
    frames(fade);
    EXPECT_EQ(rating->frames, nullptr) << rate;
    EXPECT_EQ(combo->frames, nullptr) << rate;
    EXPECT_EQ(shown[2]->alpha, 1) << "digits stay until the next hit";
    // Leaves no tween of this pass to run on into the next rate.
    vexel::tweens::VxTween::globalManager->clear();
  }
}

TEST_F(Judging, ThreeHitsInOneBeatClearTheEarlierPopUpsAndEndTheirFadesButAHiddenComboImagesOwn) {
  const auto& running = vexel::tweens::VxTween::globalManager->_tweens;
  game->showCombo = false;
  // With a quarter beat between them the three hits fall at 0, 1/4 and 1/2 beat, all before the
  // first rating image would begin to fade at one beat.
  const double beat = Conductor::crochet / 1000, fade = 0.2, gap = beat / 4;
  std::vector<std::vector<rt::Ref<VxSprite>>> shown;
  std::vector<rt::Ref<VxSprite>> comboImages;  // never in the group
  for (int hit = 0; hit < 3; ++hit) {
    if (hit > 0) tick(gap);
    hitAt(0, hit + 1);
    shown.push_back(popUp());
    // A hidden combo image can't be found through the group, so it is reached through its fade.
    // This relies on popUpScore starting that tween last; a tween added after it would make this
    // read another sprite.
    auto last = rt::dynamicCast<vexel::tweens::misc::VarTween>(running->get(running->length() - 1));
    ASSERT_TRUE(last);
    comboImages.push_back(last->_object.as<VxSprite>());
    ASSERT_TRUE(comboImages.back());
    EXPECT_TRUE(std::find(shown.back().begin(), shown.back().end(), comboImages.back()) == shown.back().end());
  }
  // Each hit destroyed what the one before put into the group, and the fades of those
  // sprites ended with them; the combo images, never in the group, fade on.
  auto& tweens = *vexel::tweens::VxTween::globalManager;
  for (int hit = 0; hit < 2; ++hit) {
    for (const auto& sprite : shown[hit]) EXPECT_EQ(sprite->frames, nullptr) << hit;
    EXPECT_TRUE(comboImages[hit]->frames) << hit;
    // Checked apart from the frames above: a tween left running would go on writing to a destroyed
    // sprite.
    EXPECT_FALSE(tweens.containsTweensOf(rt::Value(shown[hit][0]))) << hit;
    EXPECT_TRUE(tweens.containsTweensOf(rt::Value(comboImages[hit]))) << hit;
  }
  EXPECT_TRUE(tweens.containsTweensOf(rt::Value(shown[2][0])));
  // The third hit's rating image and its single digit.
  EXPECT_EQ(popUp().size(), 2u);
  // The clock stands at 2 gaps, so this brings it to two beats, a fade and one gap after the first
  // hit. That hit's combo image ended a gap ago and the third's has a gap to go. The second's ends
  // just about now and is left unchecked.
  frames(2 * beat + fade - gap);
  EXPECT_EQ(comboImages[0]->frames, nullptr) << "the first fade's end destroys its combo image";
  EXPECT_TRUE(comboImages[2]->frames);
  // One gap past the end of the last fade, so all three must be gone.
  frames(2 * gap);
  for (const auto& combo : comboImages) EXPECT_EQ(combo->frames, nullptr);
  EXPECT_EQ(shown[2][0]->frames, nullptr) << "the last rating image goes with its combo image";
  EXPECT_TRUE(popUp()[1]->exists) << "the digits stay until the next hit";
  EXPECT_TRUE(popUp()[1]->frames);
  // A combo image shown in the group is cleared with the rest, its fade with it.
  game->showCombo = true;
  // With showCombo on, the combo image takes index 1 in the group and pushes the digit to 2.
  hitAt(0, 4);
  const auto combo = popUp()[1];
  ASSERT_TRUE(tweens.containsTweensOf(rt::Value(combo)));
  hitAt(0, 5);
  EXPECT_EQ(combo->frames, nullptr);
  EXPECT_FALSE(tweens.containsTweensOf(rt::Value(combo)));
}

TEST_F(Judging, APixelStageTakesThePixelImagesUnsmoothedAndZoomed) {
  PlayState::stageUI = "pixel";
  game->showCombo = true;
  hitAt(0, 3);
  const auto shown = popUp();
  ASSERT_EQ(shown.size(), 3u);
  // The pixel stage changes the name twice, with a folder in front and a suffix behind.
  EXPECT_TRUE(shows(shown[0], "pixelUI/sick-pixel"));
  EXPECT_TRUE(shows(shown[1], "pixelUI/combo-pixel"));
  EXPECT_TRUE(shows(shown[2], "pixelUI/num3-pixel"));
  for (const auto& sprite : shown) EXPECT_FALSE(sprite->antialiasing);
  // The rating image gets 0.85 of the pixel zoom and the digits the whole of it, both cut to whole
  // pixels.
  EXPECT_EQ(shown[0]->get_width(), std::trunc(shown[0]->frameWidth * PlayState::daPixelZoom * 0.85));
  EXPECT_EQ(shown[2]->get_width(), std::trunc(shown[2]->frameWidth * PlayState::daPixelZoom));
  // Another style takes its folder without the suffix, smoothed.
  PlayState::stageUI = "paper";
  hitAt(0, 3);
  EXPECT_TRUE(popUp()[0]->antialiasing);
}

TEST_F(Judging, TheRatingImageIsDrawnAt1080By110OnTheInterfaceCamera) {
  // Opaque black behind the interface and a hidden game camera keep the stage's own bright pixels
  // out of the scan.
  game->camHUD->bgColor = static_cast<int32_t>(0xFF000000);
  game->camGame->set_visible(false);
  hitAt(0);
  show();
  // The bounds of the lit pixels around the place: the picture's letters start one
  // scaled pixel into it.
  int left = 10000, top = 10000;
  // The scan starts 30 pixels left of the expected place and 20 above it, so an image drawn too
  // far left or too high is found there and fails the lower bounds.
  for (int y = 90; y < 180; y += 1) {
    for (int x = 1050; x < 1250; x += 1) {
      // The half pixel samples the middle of each pixel instead of its edge.
      const auto c = pixel(x + 0.5, y + 0.5);
      if (c.r > 200 && c.g > 200 && c.b > 200) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  EXPECT_GE(left, 1080);
  // If nothing was lit, left is still 10000 and fails here, so an empty picture can't pass.
  EXPECT_LE(left, 1086);
  EXPECT_GE(top, 110);
  EXPECT_LE(top, 116);
}

TEST_F(Judging, AKeyPressOnANoteAtItsTimeScoresASickWithItsPopUp) {
  auto note = spawn(0, 0);
  // Takes the whole way from the keyboard to the pop-up, where hitAt begins at popUpScore. The
  // digit 1 below shows that the combo is raised before the pop-up is made.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_a);
  EXPECT_EQ(note->rating, rt::String("sick"));
  EXPECT_EQ(game->songScore, 350);
  EXPECT_EQ(game->combo, 1);
  const auto shown = popUp();
  ASSERT_EQ(shown.size(), 2u);  // the rating and the digit 1
  EXPECT_TRUE(shows(shown[0], "sick"));
  EXPECT_TRUE(shows(shown[1], "num1"));
  gametest::keyEvent(SDL_KEYUP, SDLK_a);
  // A press on nothing, ghost tapping off: a press miss.
  ClientPrefs::data->ghostTapping = false;
  gametest::keyEvent(SDL_KEYDOWN, SDLK_a);
  EXPECT_EQ(game->songMisses, 1);
  // 350 from the hit less 10 for the press on nothing.
  EXPECT_EQ(game->songScore, 340);
  EXPECT_EQ(game->combo, 0);
  gametest::keyEvent(SDL_KEYUP, SDLK_a);
}

// ---- misses ----

TEST_F(Judging, AMissBreaksTheComboAndCostsHealthPointsAndAMiss) {
  // Practice keeps the score as it is but still counts the miss. While the song is ending it is
  // the other way round: the points go, the miss isn't counted.
  struct Case { bool practice, ending; int score, misses; };
  for (const Case& c : {Case{false, false, -10, 1}, Case{true, false, 0, 1}, Case{false, true, -10, 0}}) {
    game->practiceMode = c.practice;
    game->endingSong = c.ending;
    game->songScore = game->songMisses = game->totalPlayed = 0;
    game->combo = 12;
    game->set_health(1);
    game->vocals->set_volume(1);
    auto note = spawn(1000, 2);
    game->noteMiss(note);
    EXPECT_EQ(game->combo, 0);
    // The loss is 0.285, which leaves 0.715. Neither practice nor the ending softens it.
    EXPECT_NEAR(game->health, 1 - 0.0475 * 6, 1e-12);
    EXPECT_EQ(game->songScore, c.score);  // below 0 is fine
    EXPECT_EQ(game->songMisses, c.misses);
    EXPECT_EQ(game->totalPlayed, 1);
    EXPECT_DOUBLE_EQ(game->vocals->get_volume(), 0);
  }
}

TEST_F(Judging, InPracticeHealthAtZeroEndsNothing) {
  game->practiceMode = true;
  // Less than one miss costs: 0.1 - 0.285 gives -0.185. The value is stored below zero, so what
  // prevents the end is the practice check in doDeathCheck, not a clamp.
  game->set_health(0.1);
  game->noteMiss(spawn(1000, 0));
  EXPECT_LT(game->health, 0);
  EXPECT_FALSE(game->doDeathCheck());
  EXPECT_FALSE(game->isDead);
}

TEST_F(Judging, AnInstantKillMissMutesBothVoicesAndEndsTheRunUnlessStopped) {
  struct Case { bool practice, stop, dies; };
  for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    game->stopScripts();
    if (c.stop) game->luaArray->push(script("function onGameOver() return '" + LuaUtils::Function_Stop.toText().text() +
                                            "' end"));
    game->instakillOnMiss = true;
    game->practiceMode = c.practice;
    game->isDead = false;
    // Full health, from which an ordinary miss would leave 1.715. A death here can come only from
    // the instant-kill rule.
    game->set_health(2);
    game->opponentVocals = rt::make<vexel::sound::VxSound>();
    game->noteMiss(spawn(1000, 0));
    EXPECT_DOUBLE_EQ(game->opponentVocals->get_volume(), 0);
    EXPECT_DOUBLE_EQ(game->vocals->get_volume(), 0);
    EXPECT_EQ(game->isDead, c.dies) << c.practice << c.stop;
    if (c.dies) break;  // the game-over screen is open now
  }
}

TEST_F(Judging, StackedDuplicatesOfAMissedPlayerNoteGoWithItWhateverTheirSide) {
  struct Case { double apart; bool otherPlayer, otherSustain; int otherLane; bool removed; };
  // A duplicate has to be less than 1 ms away, in the same lane and no sustain piece: 0.999 goes,
  // exactly 1 stays. Its side doesn't matter, as the second case has an opponent's note.
  for (const Case& c : {Case{0.5, true, false, 1, true}, Case{0.999, false, false, 1, true},
                        Case{1, true, false, 1, false}, Case{0, true, true, 1, false}, Case{0, true, false, 2, false}}) {
    game->songMisses = 0;
    auto missed = spawn(1000, 1);
    auto other = c.otherSustain ? loosePiece(1000 + c.apart, c.otherLane, c.otherPlayer)
                                : spawn(1000 + c.apart, c.otherLane, c.otherPlayer);
    game->noteMiss(missed);
    EXPECT_EQ(game->notes->members->indexOf(other) < 0, c.removed) << c.apart;
    // The removed duplicate is not charged as a miss of its own.
    EXPECT_EQ(game->songMisses, 1);
    // Both leave the group before the next case, which uses the same lane and time and would
    // otherwise find them as further duplicates.
    game->invalidateNote(missed);
    game->invalidateNote(other);
  }
  // An opponent note's miss removes nothing.
  auto missed = spawn(1000, 1, false);
  auto other = spawn(1000, 1);
  game->noteMiss(missed);
  EXPECT_GE(game->notes->members->indexOf(other), 0);
}

TEST_F(Judging, TheMissEventReachesLuaWithTheNotesPlaceAndHScriptUnlessLuaStops) {
  // Writes down the arguments as text and returns answer, nil at first, so the first miss passes
  // on to HScript. The test later sets answer to each stop value in turn.
  auto lua = script("seen = ''\nanswer = nil\n"
                    "function noteMiss(i, lane, kind, sustain) seen = i .. '/' .. lane .. '/' .. kind .. '/' .. "
                    "tostring(sustain) return answer end\n"
                    "function noteMissPress(lane) seen = 'press ' .. lane end\n"
                    "function read() return seen end");
  game->luaArray->push(lua);
  auto hx = rt::make<veradid::HScript>(nullptr, rt::String("var got = null; var count = 0;\n"
                                                                  "function noteMiss(n) { got = n; count++; }\n"
                                                                  "function read() { return got; }\n"
                                                                  "function heard() { return count; }"));
  game->hscriptArray->push(hx);
  // Takes index 0, so the missed note stands at 1 and the event's first argument can't be mistaken
  // for a default.
  spawn(500, 0);
  auto note = spawn(1000, 3);
  note->set_noteType("Hurt Note");
  game->noteMiss(note);
  EXPECT_EQ(lua->call("read"), rt::Value("1/3/Hurt Note/false"));
  // Lua gets the note's place and details, HScript the note object itself.
  EXPECT_EQ(hx->call("read")->returnValue, rt::Value(note));
  for (const rt::Value& stop : {LuaUtils::Function_Stop, LuaUtils::Function_StopHScript, LuaUtils::Function_StopAll}) {
    lua->set("answer", stop);
    game->noteMiss(note);
    // Still 1 from the first miss: each of the three stop values keeps the event from HScript.
    EXPECT_EQ(hx->call("heard")->returnValue, rt::Value(1)) << stop.toText().text();
  }
  ClientPrefs::data->ghostTapping = false;
  game->noteMissPress(2);
  EXPECT_EQ(lua->call("read"), rt::Value("press 2"));
}

TEST_F(Judging, APressMissCostsAFixedShareAndPlaysAQuietMissSoundUnlessGhostTapping) {
  ClientPrefs::data->ghostTapping = true;
  game->combo = 5;
  game->noteMissPress(0);
  EXPECT_EQ(game->combo, 5);
  EXPECT_DOUBLE_EQ(game->health, 1);
  ClientPrefs::data->ghostTapping = false;
  // Repeated because the sound is one of three and its volume may fall anywhere in a range; a
  // single press would prove little. The lanes are each taken three times.
  for (int i = 0; i < 12; ++i) {
    // A press costs 0.3, so without the refill the fourth one would take the health below zero.
    game->set_health(1);
    const int playing = vexel::VxG::sound->list->countLiving();
    game->noteMissPress(i % 4);
    EXPECT_NEAR(game->health, 1 - 0.05 * 6, 1e-12);
    // Every press adds a sound of its own instead of restarting the one before. The max reads a
    // negative count as no sound at all.
    ASSERT_EQ(vexel::VxG::sound->list->countLiving(), std::max(playing, 0) + 1);
  }
  int sounds = 0;
  std::vector<rt::Ref<prism::Sound>> misses;
  for (int n = 1; n <= 3; ++n) misses.push_back(backend::Paths::sound("missnote" + rt::Value(n).toText()));
  for (const auto& member : vexel::VxG::sound->list->members->items()) {
    auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
    if (!sound || !sound->alive || std::find(misses.begin(), misses.end(), sound->_sound) == misses.end()) continue;
    // Counted before the voice tracks are passed over, so a miss sound playing in one of them
    // still belongs to the 12; only its volume isn't checked.
    ++sounds;
    // Voice tracks without a file are free sounds the front end may recycle; a miss
    // mutes them afterwards.
    if (sound == game->vocals || sound == game->opponentVocals) continue;
    EXPECT_GE(sound->get_volume(), 0.1);
    EXPECT_LE(sound->get_volume(), 0.2);
  }
  EXPECT_EQ(sounds, 12);
}

TEST_F(Judging, TheSingerPlaysTheLanesMissAndGirlfriendIsSadOnceAComboIsLost) {
  // Borrows the cheer frames under the name the miss looks for; only the name is checked below.
  game->gf->animation->addByPrefix("sad", "cheer", 24, false);
  game->gf->addOffset("sad", 0, 0);
  game->radoruriv->animation->addByPrefix("singDOWNmiss-alt", "miss down", 24, false);
  game->radoruriv->addOffset("singDOWNmiss-alt", 0, 0);
  game->combo = 30;
  for (int miss = 0; miss < 3; ++miss) {
    // Puts the dance back and clears the flag, so a sad animation left from the first miss can't
    // be taken for a new one. Only that first miss finds a combo to lose; it sets the 30 to 0.
    game->gf->playAnim("danceLeft", true);
    game->gf->specialAnim = false;
    auto note = spawn(1000, 1);
    // The suffix goes after the miss part, so lane 1 gives singDOWNmiss-alt.
    note->animSuffix = "-alt";
    game->noteMiss(note);
    EXPECT_EQ(game->radoruriv->getAnimationName(), rt::String("singDOWNmiss-alt")) << miss;
    EXPECT_EQ(game->gf->getAnimationName() == rt::String("sad"), miss == 0) << miss;
    EXPECT_EQ(game->gf->specialAnim, miss == 0) << miss;
  }
  // A lane past the list takes the last animation; a negative one its distance from 0.
  ClientPrefs::data->ghostTapping = false;
  game->noteMissPress(7);
  EXPECT_EQ(game->radoruriv->getAnimationName(), rt::String("singRIGHTmiss"));
  game->noteMissPress(-2);
  EXPECT_EQ(game->radoruriv->getAnimationName(), rt::String("singUPmiss"));
}

TEST_F(Judging, GirlfriendMissesHerOwnNotesAndSectionsAndNoMissNotesPlayNothing) {
  game->gf->animation->addByPrefix("singLEFTmiss", "sing left", 24, false);
  game->gf->addOffset("singLEFTmiss", 0, 0);
  // Without this flag a character keeps its animation on a miss, as the last part of this test
  // shows with the player.
  game->gf->hasMissAnimations = true;
  auto note = spawn(1000, 0);
  note->gfNote = true;
  game->noteMiss(note);
  EXPECT_EQ(game->gf->getAnimationName(), rt::String("singLEFTmiss"));
  EXPECT_NE(game->radoruriv->getAnimationName(), rt::String("singLEFTmiss"));

  auto sections = rt::make<rt::DynArray>();
  // The section's flag alone hands the miss to girlfriend: the notes spawned from here on don't
  // have gfNote set.
  sections->push(rt::Value(rt::record({{"gfSection", true}})));
  PlayState::SONG->set("notes", sections);
  game->curSection = 0;
  // Takes her off the miss animation of the first part, so the next check needs a new one.
  game->gf->playAnim("danceLeft", true);
  game->noteMiss(spawn(2000, 0));
  EXPECT_EQ(game->gf->getAnimationName(), rt::String("singLEFTmiss"));
  game->curSection = 5;  // no such section: the player misses
  game->noteMiss(spawn(3000, 0));
  EXPECT_EQ(game->radoruriv->getAnimationName(), rt::String("singLEFTmiss"));

  game->radoruriv->playAnim("idle", true);
  auto quiet = spawn(4000, 0);
  quiet->noMissAnimation = true;
  game->noteMiss(quiet);
  EXPECT_EQ(game->radoruriv->getAnimationName(), rt::String("idle"));
  game->radoruriv->hasMissAnimations = false;
  game->noteMiss(spawn(5000, 0));
  EXPECT_EQ(game->radoruriv->getAnimationName(), rt::String("idle"));
  // Only the animation is left out; the miss still mutes the voice.
  EXPECT_DOUBLE_EQ(game->vocals->get_volume(), 0);
}

// A head note with its pieces, as the chart makes them.
class LongNotes : public Judging {
 protected:
  // The first piece shares the head's time and the others follow one step apart, so four pieces
  // start at 0, 1, 2 and 3 steps.
  rt::Ref<Note> longNote(double time, int pieces) {
    auto head = spawn(time, 0);
    for (int k = 0; k < pieces; ++k) piece(head, time + Conductor::stepCrochet * k);  // joins the head's trail
    return head;
  }
  void frameAt(double ms) {
    Conductor::songPosition = ms;
    game->update(0);
  }
};

TEST_F(LongNotes, AnUnhitHeadCostsItsWholeLengthOnceWithUnifiedSustains) {
  game->unifiedSustains = true;
  game->combo = 3;
  auto head = longNote(1000, 4);
  // Runs in steps of 10 ms until even the last piece is well past its kill offset, so each part
  // has had its chance to be charged.
  for (double t = 1000; t < 1000 + Conductor::stepCrochet * 4 + game->noteKillOffset + 50; t += 10) frameAt(t);
  // The head and its four pieces cost 5 * 0.285 = 1.425 in one go, from 1 down to -0.425, yet
  // count as a single miss.
  EXPECT_NEAR(game->health, 1 - 5 * 0.0475 * 6, 1e-9);
  EXPECT_EQ(game->songMisses, 1);
  EXPECT_EQ(game->totalPlayed, 1);
  EXPECT_LT(game->notes->members->indexOf(head), 0);
  for (const auto& piece : head->tail->items()) {
    // These two marks are what keep the pieces from being charged again when their own time runs
    // out.
    EXPECT_TRUE(piece->missed);
    EXPECT_TRUE(piece->ignoreNote);
    EXPECT_LT(game->notes->members->indexOf(piece), 0);
  }
  // Without the rule every part is a miss of its own.
  game->unifiedSustains = false;
  game->set_health(2);
  game->songMisses = 0;
  longNote(10000, 4);
  for (double t = 10000; t < 10000 + Conductor::stepCrochet * 4 + game->noteKillOffset + 50; t += 10) frameAt(t);
  EXPECT_EQ(game->songMisses, 5);
  // The first piece passes with its head, and a spawned note goes before the ones in play:
  // judged first, it misses the long note whole, charged once.
  game->unifiedSustains = true;
  game->set_health(2);
  game->songMisses = 0;
  auto second = longNote(5000, 4);
  game->noteMiss(second->tail->get(0));
  game->noteMiss(second);
  // The piece paid for all five parts, 2 - 1.425 = 0.575, and the head's miss after it was free.
  // The order of the two calls is the point here.
  EXPECT_NEAR(game->health, 2 - 5 * 0.0475 * 6, 1e-9);
  EXPECT_EQ(game->songMisses, 1);
  EXPECT_DOUBLE_EQ(second->alpha, 0.35);
  for (const auto& piece : second->tail->items()) EXPECT_TRUE(piece->missed && piece->ignoreNote);
}

TEST_F(LongNotes, ReleasingAHitSustainEarlyMissesTheNextPieceOnceAndDropsTheRest) {
  game->unifiedSustains = true;
  auto head = longNote(1000, 4);
  // A head that was hit turns the miss into a release: only one part is charged, not the whole
  // length.
  head->wasGoodHit = true;
  auto next = head->tail->get(1);
  game->noteMiss(next);
  game->noteMiss(head->tail->get(2));  // already dropped: free
  EXPECT_NEAR(game->health, 1 - 0.0475 * 6, 1e-12);
  EXPECT_EQ(game->songMisses, 1);
  for (int k : {0, 2, 3}) EXPECT_TRUE(head->tail->get(k)->missed) << k;
  // The charged piece isn't marked itself; the marks go to the others, the one before it included.
  EXPECT_FALSE(next->missed);
  // A head missed twice is charged once.
  auto other = longNote(5000, 2);
  game->noteMiss(other);
  EXPECT_DOUBLE_EQ(other->alpha, 0.35);
  for (const auto& piece : other->tail->items()) {
    EXPECT_DOUBLE_EQ(piece->alpha, 0.35);
    // A dropped piece can't be picked up again by pressing the key late.
    EXPECT_TRUE(piece->tooLate && !piece->canBeHit);
  }
  game->noteMiss(other);
  // One for the release above and one for this head; its second miss added nothing.
  EXPECT_EQ(game->songMisses, 2);
}

// ---- health ----

TEST_F(Judging, TheHealthSetterStoresUnclampedAndDrawsTheBarWithinItsBounds) {
  // The bar spans 0 to 2, so 1.7 is 85 % and 0.3 is 15 %. Beyond that range only the bar is held
  // at its ends, while the stored health keeps 2.5 or -1. Frame 1 is the losing icon: the player's
  // at 15 %, the opponent's at 85 %.
  struct Case { double health, percent; int p1Frame, p2Frame; };
  for (const Case& c : {Case{2.5, 100, 0, 1}, Case{1.7, 85, 0, 1}, Case{1, 50, 0, 0}, Case{0.3, 15, 1, 0},
                        Case{-1, 0, 1, 0}}) {
    EXPECT_DOUBLE_EQ(game->set_health(c.health), c.health);
    EXPECT_DOUBLE_EQ(game->health, c.health);
    EXPECT_NEAR(game->healthBar->percent, c.percent, 1e-9) << c.health;
    EXPECT_EQ(game->iconP1->animation->get_curAnim()->curFrame, c.p1Frame) << c.health;
    EXPECT_EQ(game->iconP2->animation->get_curAnim()->curFrame, c.p2Frame) << c.health;
  }
  // A script's write by name goes through the setter too, from either kind of script.
  script("setProperty('health', 0.3)");
  EXPECT_NEAR(game->healthBar->percent, 15, 1e-9);
  game->hscriptArray->push(rt::make<veradid::HScript>(nullptr, rt::String("game.health = 1.7;")));  // stopped with the state
  EXPECT_NEAR(game->healthBar->percent, 85, 1e-9);
  EXPECT_EQ(game->iconP2->animation->get_curAnim()->curFrame, 1);
  // Without icon animations (or a bar) the value is only stored.
  game->iconsAnimations = false;
  game->set_health(0.3);
  // Still the 85 % of the script's 1.7: the setter returned before it reached the bar.
  EXPECT_DOUBLE_EQ(game->healthBar->percent, 85);
  game->iconsAnimations = true;
  game->healthBar->valueFunction = rt::Value();
  EXPECT_DOUBLE_EQ(game->set_health(0.5), 0.5);
}

TEST_F(Judging, TheBarTakesEachSidesColourKeptWithinAByteAndAMissingEntryAsZero) {
  // 300 is held at 255, -5 at 0 and the missing blue counts as 0, which gives FF0000. The player's
  // list below has a fourth entry, which is ignored.
  game->dad->healthColorArray = rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{300, -5});
  game->radoruriv->healthColorArray = rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{10, 20, 30, 40});
  game->reloadHealthBarColors();
  EXPECT_EQ(static_cast<uint32_t>(game->healthBar->leftBar->color), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(game->healthBar->rightBar->color), 0xFF0A141Eu);
}

TEST_F(Judging, TheHealthBarSplitsWhereTheHealthIs) {
  game->camHUD->bgColor = static_cast<int32_t>(0xFF000000);
  auto colour = [](const rt::Ref<objects::Character>& c) {
    return vxtest::Rgba{static_cast<uint8_t>(c->healthColorArray->get(0)), static_cast<uint8_t>(c->healthColorArray->get(1)),
                        static_cast<uint8_t>(c->healthColorArray->get(2)), 255};
  };
  const auto& bar = game->healthBar;
  const double y = bar->y + bar->get_height() / 2;
  // Read before the health changes, while the bar is still split in half.
  const double middle = bar->barCenter;
  game->set_health(1.5);  // 75 %: the player's colour takes three quarters from the right
  const double inner = bar->barWidth;
  // From 50 % to 75 % the split moves a quarter of the bar's width to the left, as the player's
  // side grows from the right.
  EXPECT_NEAR(bar->barCenter, middle - inner / 4, 1);
  show();
  // Sampled 10 pixels to either side, clear of the split, where rounding could show either colour.
  vxtest::expectNear(pixel(bar->barCenter - 10, y), colour(game->dad), 10, "left of the split");
  vxtest::expectNear(pixel(bar->barCenter + 10, y), colour(game->radoruriv), 10, "right of the split");
  vxtest::expectNear(pixel(middle - 10, y), colour(game->radoruriv), 10, "the old middle is the player's now");
}

}  // namespace
