/*
 * Checks characters built from JSON files: which file and sheet are chosen, how missing or broken
 * values are read, and how dancing, singing, timers and chart notes move the animation over time.
 * Most tests write a character file first, because construction reads the file, adds the
 * animations and dances once. They then play an animation by name, step update, and look at the
 * animation name, frame or drawn pixels. Some behaviour hangs on global state, such as the song
 * position, the beat length, the music's pitch and the current play state, which the tests set
 * before the update that reads it. Characters with an atlas image go through a separate player
 * that takes on the character's display settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "game/support/PlayField.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"
#include "source/states/stages/objects/MarchersBG.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/support/LogCapture.h"

using backend::Conductor;
using objects::Character;
using states::PlayState;

namespace {

// Two statics touched here outlive a test: the shared note list, which making a speaker character
// replaces, and the default character name. The fixture puts both back, so the tests do not depend
// on their order.
class CharacterTest : public gametest::GameplayTest {
 protected:
  // The base fixture is set up first, and the note list is saved before a test body can make a
  // character that replaces it.
  void SetUp() override {
    GameplayTest::SetUp();
    savedNotes_ = states::stages::objects::MarchersBG::animationNotes;
  }
  // The statics are restored before the base fixture is taken down, in the reverse order of SetUp.
  void TearDown() override {
    states::stages::objects::MarchersBG::animationNotes = savedNotes_;
    Character::DEFAULT_CHARACTER = "bf";
    GameplayTest::TearDown();
  }

  static std::string anim(const rt::Ref<Character>& c) { return c->getAnimationName().text(); }
  // Gives -1 when no animation is playing, which cannot be mistaken for the first frame, 0.
  static int frame(const rt::Ref<Character>& c) { return c->animation->_curAnim ? c->animation->_curAnim->curFrame : -1; }
  // A mod character drawn from dad's sheet: fields of the file body, animations listed.
  static void modCharacter(const std::string& name, const std::string& fields, const std::string& animations) {
    // The fields text is pasted straight in front of "animations", so it must be empty or end with
    // its own comma.
    gametest::writeText("mods/characters/" + name + ".json",
                        R"({"image": "characters/dad", )" + fields + R"("animations": [)" + animations + "]}");
  }
  // Extra fields go in after "fps" and must start with a comma. A key repeated there takes the
  // place of the earlier one, which lets a test override the 24.
  static std::string entry(const std::string& anim, const std::string& prefix, const std::string& more = "") {
    return R"({"anim": ")" + anim + R"(", "name": ")" + prefix + R"(", "fps": 24)" + more + "}";
  }
  // Lists a plain idle and both dance sides. All three use the same sheet prefix, so tests can
  // tell them apart by name only, not by picture.
  static std::string dancer(const std::string& suffix = "") {
    return entry("idle" + suffix, "idle") + "," + entry("danceLeft" + suffix, "idle") + "," +
           entry("danceRight" + suffix, "idle");
  }
  // Advances in equal steps, as frames would. The small margin keeps accumulated rounding from
  // adding a step: 0.28 seconds at 0.02 is 14 updates, not 15.
  static void run(const rt::Ref<Character>& c, double seconds, double step = 1.0 / 60) {
    for (double t = 0; t < seconds - 1e-9; t += step) c->update(step);
  }

 private:
  // Holding the reference keeps the earlier list alive while a test has another one in its place.
  rt::Ref<rt::DynArray> savedNotes_;
};

}  // namespace

TEST_F(CharacterTest, TheShippedCharactersLoadFromTheirFiles) {
  auto bf = rt::make<Character>(0, 0, "bf", true);
  EXPECT_EQ(bf->curCharacter, "bf");
  EXPECT_EQ(bf->imageFile, "characters/bf");
  EXPECT_EQ(bf->healthIcon, "bf");
  EXPECT_EQ(rt::Json::stringify(bf->healthColorArray).text(), "[49,176,209]");
  EXPECT_FALSE(bf->flipX);  // mirrored for the opponent's side only
  // The file's own value is kept here, while flipX is whether that value differs from the player
  // flag. For bf, true against true gives false, and true against false gives true.
  EXPECT_TRUE(bf->originalFlipX);
  EXPECT_TRUE(bf->hasMissAnimations);
  EXPECT_FALSE(bf->danceIdle);
  EXPECT_EQ(bf->danceEveryNumBeats, 2);
  EXPECT_FALSE(bf->settingCharacterUp);
  EXPECT_EQ(anim(bf), "idle");
  EXPECT_EQ(bf->singDuration, 4);
  EXPECT_EQ(bf->vocalsFile, "");
  EXPECT_EQ(bf->animationsArray->length(), 11);
  EXPECT_EQ(rt::make<Character>(0, 0, "bf", false)->flipX, true);

  auto dad = rt::make<Character>(0, 0, "dad");
  EXPECT_FALSE(dad->flipX);
  EXPECT_FALSE(dad->hasMissAnimations);

  // A left/right dancer starts on the right, then alternates; it dances every beat.
  auto gf = rt::make<Character>(0, 0, "gf");
  EXPECT_TRUE(gf->danceIdle);
  EXPECT_EQ(gf->danceEveryNumBeats, 1);
  // Construction has already danced once, which is why the first pose is on the right and the next
  // call goes left.
  EXPECT_EQ(anim(gf), "danceRight");
  EXPECT_EQ(gf->animation->_curAnim->get_numFrames(), 15);
  gf->dance();
  EXPECT_EQ(anim(gf), "danceLeft");
  gf->dance();
  EXPECT_EQ(anim(gf), "danceRight");
}

TEST_F(CharacterTest, AMissingFileShowsTheDefaultCharacterDarkened) {
  for (const char* name : {"nobody", "../../outside", "characters"}) {
    auto c = rt::make<Character>(10, 20, name);
    // The requested name is kept although the file and sheet are those of the default character.
    EXPECT_EQ(c->curCharacter, name);
    EXPECT_EQ(c->imageFile, "characters/bf") << name;
    EXPECT_EQ(static_cast<uint32_t>(c->color), 0xFF000000u);
    EXPECT_DOUBLE_EQ(c->alpha, 0.6);
    EXPECT_EQ(anim(c), "idle");
  }
  // With only x and y given, the name defaults to bf. That file is found, so this is no fallback
  // and the sprite is not darkened.
  auto unnamed = rt::Type::createInstance(rt::Type::resolveClass("objects.Character"),
                                          std::vector<rt::Value>{1, 2}).as<Character>();
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->curCharacter, "bf");
  EXPECT_NE(static_cast<uint32_t>(unnamed->color), 0xFF000000u);
  // A mod's file wins over the shipped one.
  modCharacter("bf", R"("healthicon": "modded", )", entry("idle", "idle"));
  // The same mod file is ignored in the fallback check that follows, so the two lookups take
  // different paths.
  EXPECT_EQ(rt::make<Character>(0, 0, "bf")->healthIcon, "modded");
  // A name without a file still shows the shipped default, not the mod's.
  EXPECT_EQ(rt::make<Character>(0, 0, "nobody")->healthIcon, "bf");
}

// What the play state decodes ahead is the sheet the character then shows, the default
// character's for a name without a file.
TEST_F(CharacterTest, TheSheetReadAheadIsTheOneTheCharacterShows) {
  for (const char* name : {"bf", "gf", "dad", "nobody", "../../outside"}) {
    // The sheet is found from the name alone, before a character exists. It must resolve names
    // just as the constructor does, or the wrong image would be prepared.
    const rt::String sheet = Character::sheetOf(name);
    EXPECT_FALSE(sheet.isNull()) << name;
    EXPECT_EQ(sheet, rt::make<Character>(0, 0, name)->imageFile) << name;
  }
}

TEST_F(CharacterTest, FileValuesAndTheirMissingForms) {
  modCharacter("plain", "", entry("idle", "idle"));
  auto plain = rt::make<Character>(0, 0, "plain");
  // A missing scale is read as 0, not 1, and is applied to the sprite as such. Files meant to be
  // seen therefore have to state it.
  EXPECT_EQ(plain->jsonScale, 0);
  EXPECT_EQ(plain->scale->x, 0);
  EXPECT_TRUE(plain->flipX);  // no "flip_x" differs from either side
  EXPECT_TRUE(rt::make<Character>(0, 0, "plain", true)->flipX);
  EXPECT_FALSE(plain->originalFlipX);
  EXPECT_EQ(rt::Json::stringify(plain->healthColorArray).text(), "[161,161,161]");
  EXPECT_FALSE(plain->positionArray);
  EXPECT_TRUE(plain->healthIcon.isNull());
  EXPECT_EQ(plain->vocalsFile, "");
  EXPECT_EQ(plain->singDuration, 0);
  EXPECT_TRUE(plain->antialiasing);  // the preference decides

  modCharacter("full",
               R"("scale": 1, "flip_x": false, "healthbar_colors": [10, 20], "vocals_file": "Mine",
                  "no_antialiasing": true, "_editor_isPlayer": "either", "position": [5, 6], )",
               entry("idle", "idle", R"(, "fps": 23.9, "loop": 2, "indices": [], "offsets": [5])") + "," +
                   entry("singUPmiss", "sing up", R"(, "offsets": [7, 8])") + "," +
                   entry("singUPmiss", "sing down", R"(, "offsets": [9, 10])"));
  // This file gives most fields an awkward value: a fractional rate, a number for a flag, a short
  // colour list, a single offset and a repeated name.
  auto full = rt::make<Character>(0, 0, "full");
  EXPECT_EQ(full->scale->x, 1);
  EXPECT_FALSE(full->flipX);
  // Two numbers do not make a colour, so the whole list is replaced by the default grey instead of
  // being filled up.
  EXPECT_EQ(rt::Json::stringify(full->healthColorArray).text(), "[161,161,161]");
  EXPECT_EQ(full->vocalsFile, "Mine");
  EXPECT_FALSE(full->antialiasing);
  EXPECT_EQ(full->editorIsPlayer, rt::Value("either"));
  EXPECT_EQ(full->positionArray->get(1), 6);
  auto idle = full->animation->getByName("idle");
  ASSERT_TRUE(idle);
  // The 23.9 replaces the 24 written earlier in the entry and is cut to a whole number, not
  // rounded.
  EXPECT_EQ(idle->frameRate, 23);
  // The file says 2, and a number other than 0 counts as true.
  EXPECT_TRUE(idle->looped);
  EXPECT_EQ(idle->get_numFrames(), 8);  // an empty index list takes the whole prefix
  EXPECT_EQ(full->animOffsets->get("idle")->get(0), 0);  // one offset value is none
  // The later entry of one name wins; one miss animation is enough.
  EXPECT_EQ(full->animOffsets->get("singUPmiss")->get(0), 9);
  EXPECT_TRUE(full->hasMissAnimations);
  full->playAnim("singUPmiss");
  EXPECT_EQ(full->offset->x, 9);

  modCharacter("colours", R"("healthbar_colors": [10, 20, 30], )", entry("idle", "idle"));
  EXPECT_EQ(rt::Json::stringify(rt::make<Character>(0, 0, "colours")->healthColorArray).text(), "[10,20,30]");
}

TEST_F(CharacterTest, ABrokenFileIsOneLineAndWhatCameBeforeStays) {
  rt::TraceCapture trace;
  // The text stops in the middle of an object, so parsing fails before a single animation is
  // added.
  gametest::writeText("mods/characters/broken.json", "{\"image\": ");
  auto broken = rt::make<Character>(0, 0, "broken");
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("Error loading character file of \"broken\": "), std::string::npos);
  EXPECT_TRUE(broken->isAnimationNull());
  // The flag has to be cleared on the failing path too, or the character would look as if it were
  // still under construction.
  EXPECT_FALSE(broken->settingCharacterUp);

  // The null entry stops the loading where it stands: the idle before it is kept, and singLEFT
  // after it is not reached.
  modCharacter("holey", "", entry("idle", "idle") + ", null, " + entry("singLEFT", "sing left"));
  auto holey = rt::make<Character>(0, 0, "holey");
  EXPECT_TRUE(holey->animOffsets->exists("idle"));
  EXPECT_FALSE(holey->animOffsets->exists("singLEFT"));
  EXPECT_EQ(anim(holey), "idle");
  // One line for each of the two broken files, counted over the whole test.
  EXPECT_EQ(trace.lines().size(), 2u);
  // Called from outside, the error reaches the caller.
  EXPECT_THROW(holey->loadCharacterFile(rt::Json::parse(R"({"animations": [null]})")), std::exception);
}

TEST_F(CharacterTest, DanceRulesFollowTheAnimationsThereAre) {
  modCharacter("half", "", entry("idle", "idle") + "," + entry("danceLeft", "idle"));
  auto half = rt::make<Character>(0, 0, "half");
  // One dance side is not enough: without danceRight the character counts as an idle dancer.
  EXPECT_FALSE(half->danceIdle);
  EXPECT_EQ(anim(half), "idle");
  half->idleSuffix = "-alt";
  // Another animation is put on first, so that a dance that does nothing can be told from one that
  // plays idle.
  half->playAnim("danceLeft");
  half->dance();  // no "idle-alt": nothing
  EXPECT_EQ(anim(half), "danceLeft");

  // Beats between dances halve or double when the kind of dancing changes.
  modCharacter("both", "", dancer() + "," + entry("idle-alt", "idle"));
  auto c = rt::make<Character>(0, 0, "both");
  EXPECT_EQ(c->danceEveryNumBeats, 1);
  struct Case {
    const char* suffix;
    int32_t before, after;
  };
  // The rows depend on their order, since each switches away from the kind the previous row left
  // behind. Leaving left/right dancing doubles the count: 1 to 2, 3 to 6. Returning halves it: 3 /
  // 2 = 1.5 gives 2, and 1 / 2 gives 1, so the count does not fall to 0.
  const Case cases[] = {{"-alt", 1, 2}, {"", 2, 1}, {"-alt", 3, 6}, {"", 3, 2}, {"-alt", 1, 2}, {"", 1, 1}};
  for (const Case& k : cases) {
    c->danceEveryNumBeats = k.before;
    c->idleSuffix = k.suffix;
    c->recalculateDanceIdle();
    EXPECT_EQ(c->danceEveryNumBeats, k.after) << k.suffix << " from " << k.before;
  }
  // No change of kind leaves the count alone.
  c->danceEveryNumBeats = 5;
  c->recalculateDanceIdle();
  EXPECT_EQ(c->danceEveryNumBeats, 5);
  // Nothing dances while special, skipped or in the editor.
  c->idleSuffix = "";
  c->recalculateDanceIdle();
  // Each flag is tried alone and cleared again, so that every round shows that this one flag
  // blocks dancing. This character would otherwise leave idle for one of its dance sides.
  for (bool Character::*flag : {&Character::specialAnim, &Character::skipDance, &Character::debugMode}) {
    c->playAnim("idle");
    c.get()->*flag = true;
    c->dance();
    EXPECT_EQ(anim(c), "idle");
    c.get()->*flag = false;
  }
}

TEST_F(CharacterTest, OffsetsAndTheThirdCharactersSingingSide) {
  auto bf = rt::make<Character>(0, 0, "bf");
  bf->addOffset("singLEFT", 12, -4);
  bf->playAnim("singLEFT");
  EXPECT_EQ(bf->offset->x, 12);
  EXPECT_EQ(bf->offset->y, -4);
  // Adds an animation without an offset entry. The checks below show its defaults: no loop, and 24
  // frames a second.
  bf->quickAnimAdd("extra", "hey");
  bf->playAnim("extra");  // no entry: the offset stays
  EXPECT_EQ(bf->offset->x, 12);
  bf->animOffsets->set("extra", rt::make<Character::Pair>(std::initializer_list<double>{5}));
  bf->playAnim("extra");
  // The pair holds a single number, so the missing y counts as 0 and replaces the -4 left by
  // singLEFT.
  EXPECT_EQ(bf->offset->x, 5);
  EXPECT_EQ(bf->offset->y, 0);
  EXPECT_FALSE(bf->animation->_curAnim->looped);
  EXPECT_EQ(bf->animation->_curAnim->frameRate, 24);

  auto gf = rt::make<Character>(0, 0, "gf");
  gf->playAnim("singLEFT");
  gf->dance();
  EXPECT_EQ(anim(gf), "danceLeft");
  gf->playAnim("singRIGHT");
  gf->dance();
  EXPECT_EQ(anim(gf), "danceRight");
  // Read before the up and down poses, because those are judged by whether the side changes: two
  // singUP in a row leave it where it was, and one singDOWN flips it.
  const bool side = gf->danced;
  gf->playAnim("singUP");
  gf->playAnim("singUP");
  EXPECT_EQ(gf->danced, side);
  gf->playAnim("singDOWN");
  EXPECT_NE(gf->danced, side);
  // Only "gf" and "gf-" names follow their singing.
  modCharacter("gfx", "", dancer());
  // The name begins with the same two letters but lacks the dash, so comparing the first two
  // letters alone would wrongly let it in.
  auto other = rt::make<Character>(0, 0, "gfx");
  const bool before = other->danced;
  other->playAnim("singLEFT");
  EXPECT_EQ(other->danced, before);
}

TEST_F(CharacterTest, HeyGivesWayWhenItsTimerRunsOutAtThePlaybackRate) {
  auto play = rt::make<PlayState>();
  play->playbackRate = 2;
  // The character reads the playback rate from the current play state, so the instance has to be
  // set before the updates.
  PlayState::instance = play;
  auto bf = rt::make<Character>(0, 0, "bf", true);
  bf->playAnim("hey", true);
  bf->specialAnim = true;
  bf->heyTimer = 0.6;
  // At rate 2 these 0.28 seconds use up 0.56 of the 0.6 on the timer.
  run(bf, 0.28, 0.02);
  EXPECT_EQ(anim(bf), "hey");  // finished long ago, held by its timer
  EXPECT_TRUE(bf->specialAnim);
  // Another 0.04 seconds brings the total to 0.64, past the 0.6, and the pose is released.
  run(bf, 0.04, 0.02);
  EXPECT_EQ(anim(bf), "idle");
  EXPECT_FALSE(bf->specialAnim);
  // The timer is set to exactly 0 when it runs out, not left at the small negative remainder.
  EXPECT_EQ(bf->heyTimer, 0);

  // Without a timer a special animation ends with its animation.
  bf->playAnim("singLEFT");
  bf->specialAnim = true;
  run(bf, 0.1);
  EXPECT_EQ(anim(bf), "singLEFT");
  // The pose was still running after 0.1 seconds. By 0.3 it has finished, and with no timer left
  // that alone releases it.
  run(bf, 0.2);
  EXPECT_EQ(anim(bf), "idle");
}

TEST_F(CharacterTest, AFinishedMissDancesStraightToTheEndOfTheDance) {
  auto bf = rt::make<Character>(0, 0, "bf", true);
  bf->playAnim("singLEFTmiss");
  run(bf, 0.25);
  EXPECT_EQ(anim(bf), "idle");
  // Idle was not started from its first frame: it stands on its last one and counts as finished,
  // so the character rests until the next dance.
  EXPECT_EQ(frame(bf), 7);
  EXPECT_TRUE(bf->isAnimationFinished());
}

TEST_F(CharacterTest, SingingIsHeldForTheSingDurationOnTheOpponentsSideOnly) {
  Conductor::set_bpm(100);  // a step of 150 ms: a hold of 0.66 s
  auto dad = rt::make<Character>(0, 0, "dad");
  dad->playAnim("singLEFT");
  // The two updates add up to 0.65 seconds, just under the hold. The 0.02 that follows makes 0.67
  // and ends it.
  dad->update(0.6);
  dad->update(0.05);
  EXPECT_EQ(anim(dad), "singLEFT");
  dad->update(0.02);
  EXPECT_EQ(anim(dad), "idle");
  EXPECT_EQ(dad->holdTimer, 0);

  // Music played twice as fast halves the hold.
  auto& music = vexel::VxG::sound->music;
  const auto savedMusic = music;
  music = rt::make<vexel::sound::VxSound>();
  music->set_pitch(2);
  dad->playAnim("singLEFT");
  // The hold is now 0.33 seconds: 0.32 stays under it, and the 0.02 that follows crosses it.
  dad->update(0.32);
  EXPECT_EQ(anim(dad), "singLEFT");
  dad->update(0.02);
  EXPECT_EQ(anim(dad), "idle");
  music = savedMusic;

  dad->singDuration = 0;  // dances every frame
  dad->playAnim("singUP");
  dad->update(0.001);
  EXPECT_EQ(anim(dad), "idle");

  auto bf = rt::make<Character>(0, 0, "bf", true);
  bf->playAnim("singLEFT");
  // On the player's side the timer still counts up, but does not end the pose, however long it is
  // held.
  run(bf, 2);
  EXPECT_EQ(anim(bf), "singLEFT");
  EXPECT_NEAR(bf->holdTimer, 2, 0.02);
  bf->playAnim("idle");
  // The timer is cleared by the first update that finds a pose other than singing.
  bf->update(0.01);
  EXPECT_EQ(bf->holdTimer, 0);
}

TEST_F(CharacterTest, AFinishedAnimationMovesOnToItsLoop) {
  auto bf = rt::make<Character>(0, 0, "bf", true);
  // The name matters here: when idle finishes, the character looks for the same name with "-loop"
  // added and plays that.
  bf->quickAnimAdd("idle-loop", "hey");
  bf->addOffset("idle-loop");
  run(bf, 0.5);
  EXPECT_EQ(anim(bf), "idle-loop");
}

TEST_F(CharacterTest, TheSpeakerShootsOneNoteAFrameFromItsSortedChart) {
  std::string shots;
  // The four shots share one sheet prefix, since only the name that was picked is checked. The
  // comma goes before every entry but the first.
  for (int i = 1; i <= 4; ++i) shots += (i > 1 ? "," : "") + entry("shoot" + std::to_string(i), "sing left");
  modCharacter("speaker-stand", "", shots);
  // No speaker chart: it stands, silently.
  {
    rt::TraceCapture trace;
    auto idle = rt::make<Character>(0, 0, "speaker-stand");
    EXPECT_TRUE(idle->skipDance);
    EXPECT_EQ(idle->animationNotes->length(), 0);
    EXPECT_EQ(anim(idle), "shoot1");
    EXPECT_TRUE(trace.lines().empty());
  }
  // The song's name and the character's name lead to the chart file: "Test Song" becomes the
  // folder test-song, and the dash is dropped from speaker-stand. Both the song and the file must
  // be there before the character is made.
  PlayState::SONG = rt::record({{"song", "Test Song"}});
  gametest::writeText("mods/data/test-song/speakerstand.json",
                      R"({"song": {"notes": [{"sectionNotes": [[3000, 0], [1000, 5]]},
                                              {"sectionNotes": [[1005, 1]]}]}})");
  auto speaker = rt::make<Character>(0, 0, "speaker-stand");
  ASSERT_EQ(speaker->animationNotes->length(), 3);
  // The stage's marchers and the speaker hold one and the same array, not two copies, so a change
  // made through either is seen by both.
  EXPECT_EQ(states::stages::objects::MarchersBG::animationNotes.get(), speaker->animationNotes.get());
  // Notes from both sections are merged and put in order of time. The speaker relies on this,
  // since it looks for the next due note at the front.
  EXPECT_EQ(rt::Json::stringify(speaker->animationNotes).text(), "[[1000,5],[1005,1],[3000,0]]");

  Conductor::songPosition = 1000;
  speaker->update(0.001);
  // At 1000 the first note's time is reached but not passed, so nothing is taken from the list.
  EXPECT_EQ(speaker->animationNotes->length(), 3);  // not past it yet
  // Both 1000 and 1005 are now due, yet each update takes one note, so the second shot has to wait
  // for the next update.
  Conductor::songPosition = 1010;
  speaker->update(0.001);
  // The number in the note selects a pair of shots, 5 the upper and 1 the lower. Either shot of
  // the pair may come up, so both are accepted.
  EXPECT_TRUE(anim(speaker) == "shoot3" || anim(speaker) == "shoot4") << anim(speaker);
  EXPECT_EQ(speaker->animationNotes->length(), 2);
  speaker->update(0.001);
  EXPECT_TRUE(anim(speaker) == "shoot1" || anim(speaker) == "shoot2") << anim(speaker);
  EXPECT_EQ(speaker->animationNotes->length(), 1);
  // A finished shot repeats its last three frames, never its first.
  run(speaker, 0.2);
  // Starts above the shot's frame numbers, so the first reading always replaces it.
  int lowest = 99;
  for (int i = 0; i < 30; ++i) {
    speaker->update(1.0 / 60);
    lowest = std::min(lowest, frame(speaker));
  }
  // With the last three frames repeating and 1 the lowest seen, the shot runs over frames 0 to 3
  // and the loop over 1 to 3.
  EXPECT_EQ(lowest, 1);
}

TEST_F(CharacterTest, PausingAndQueriesWithAndWithoutAnAnimation) {
  modCharacter("still", "", "");
  auto still = rt::make<Character>(0, 0, "still");
  EXPECT_TRUE(still->isAnimationNull());
  EXPECT_EQ(still->getAnimationName(), "");
  EXPECT_FALSE(still->isAnimationFinished());
  // The setter hands back what it was given, but with no animation there is nowhere to store it,
  // so the getter still says false.
  EXPECT_TRUE(still->set_animPaused(true));
  EXPECT_FALSE(still->get_animPaused());
  // Finishing and updating must also get along without an animation.
  still->finishAnimation();
  still->update(0.1);

  auto bf = rt::make<Character>(0, 0, "bf");
  // Goes through the property by name, so the setter runs instead of a plain field being written.
  rt::Reflect::setProperty(rt::Value(bf), "animPaused", true);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(bf), "animPaused"), rt::Value(true));
  run(bf, 0.2);
  // Idle was started by construction and would have moved on in 0.2 seconds, so frame 0 shows that
  // the pause holds it.
  EXPECT_EQ(frame(bf), 0);
  bf->set_animPaused(false);
  bf->finishAnimation();
  EXPECT_TRUE(bf->isAnimationFinished());
}

TEST_F(CharacterTest, AnAtlasImageWaitsForTheAtlasPlayer) {
  vxtest::LogCapture log;
  // The presence of this file in the image's folder is what marks the image as an atlas. Its empty
  // contents then make the loading fail.
  gametest::writeText("mods/images/folks/Animation.json", "{}");
  gametest::writeText("mods/characters/folks.json",
                      R"({"image": "folks", "scale": 1, "animations": [{"anim": "idle", "name": "Idle"}]})");
  auto folks = rt::make<Character>(0, 0, "folks");
  // The flag stays set after the failure, so code that uses the player cannot rely on the flag
  // alone.
  EXPECT_TRUE(folks->isAnimateAtlas);
  EXPECT_TRUE(log.saw("Could not load atlas folks: "));
  // Offsets are recorded from the character file whether or not the animation can be played.
  EXPECT_TRUE(folks->animOffsets->exists("idle"));
  EXPECT_TRUE(folks->isAnimationNull());
  EXPECT_EQ(folks->getAnimationName(), "");
  EXPECT_FALSE(folks->set_animPaused(false));
  folks->update(0.1);
  folks->draw();
  folks->destroyAtlas();
  // The second call finds the player already gone and must accept that.
  folks->destroyAtlas();
  EXPECT_FALSE(folks->atlas);
}

TEST_F(CharacterTest, AnAtlasFolderImagePlaysAndDrawsThroughTheAtlasPlayer) {
  vxtest::LogCapture log;
  // The stand-in atlas: symbol "head" is one blue limb; "limbs/arm" shows a green leg on
  // frames 0 and 1 at (2, 3), then the head at (4, 5) on frames 2 and 3.
  gametest::writeText("mods/characters/puppet.json",
                      R"({"image": "atlasStandin", "scale": 1, "flip_x": true, "sing_duration": 4, "animations": [)"
                      R"({"anim": "idle", "name": "head", "fps": 24, "offsets": [0, 0]},)"
                      R"({"anim": "singLEFT", "name": "limbs/arm", "fps": 24, "indices": [0, 1, 2, 3]}]})");
  gametest::PlayField field;
  // On the player's side: no hold timer sends a pose back to idle.
  auto puppet = field.add(rt::make<Character>(200, 200, "puppet", true));
  EXPECT_FALSE(log.saw("Could not load atlas"));
  ASSERT_TRUE(puppet->isAnimateAtlas);
  ASSERT_TRUE(puppet->atlas);
  EXPECT_EQ(anim(puppet), "idle") << "construction dances";
  EXPECT_FALSE(puppet->isAnimationNull());
  field.show();
  vxtest::expectNear(field.pixel(208, 208), vxtest::rgb(0x1E3CC8), 8, "the head");
  vxtest::expectNear(field.pixel(195, 195), vxtest::rgb(0x000000), 8, "outside");

  puppet->playAnim("singLEFT", true);
  EXPECT_EQ(anim(puppet), "singLEFT");
  field.show();
  vxtest::expectNear(field.pixel(206, 208), vxtest::rgb(0x1EA028), 8, "the leg of frame 0");
  puppet->update(0.07);  // past frame 2 at 24 frames a second
  field.show();
  // The head now sits 4 right and 5 down from where it stood as the idle pose, so this point lies
  // 6 and 7 pixels inside it.
  vxtest::expectNear(field.pixel(210, 212), vxtest::rgb(0x1E3CC8), 8, "the head of frame 2");
  EXPECT_FALSE(puppet->isAnimationFinished());
  puppet->set_animPaused(true);
  EXPECT_TRUE(puppet->get_animPaused());
  puppet->set_animPaused(false);
  puppet->finishAnimation();
  EXPECT_TRUE(puppet->isAnimationFinished());
  puppet->destroy();
  // Destroying the character lets go of its atlas player as well.
  EXPECT_FALSE(puppet->atlas);
}

// The atlas player draws with the character's own display settings: the point objects,
// colour transform and shader are shared, the rest copied through the setters.
TEST_F(CharacterTest, TheAtlasPlayerTakesTheCharactersDisplaySettings) {
  gametest::writeText("mods/characters/puppet.json",
                      R"({"image": "atlasStandin", "scale": 1, "animations": [{"anim": "idle", "name": "head"}]})");
  auto puppet = rt::make<Character>(200, 200, "puppet", true);
  ASSERT_TRUE(puppet->atlas);
  const auto& atlas = puppet->atlas;
  // The values are chosen to differ from one another, so that two settings mixed up in the copying
  // would show.
  puppet->scale->set(2, 3);
  puppet->scrollFactor->set(0.5, 0.25);
  puppet->offset->set(7, 8);
  puppet->origin->set(9, 10);
  puppet->set_color(static_cast<int32_t>(0xFF80FF40u));
  puppet->shader = rt::make<vexel::graphics::tile::VxGraphicsShader>();
  puppet->set_angle(30);
  puppet->set_alpha(0.4);
  puppet->set_flipY(true);
  puppet->set_antialiasing(false);
  puppet->set_x(123);
  puppet->set_y(-45);
  auto cams = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  cams->push(rt::make<vexel::VxCamera>());
  puppet->set_cameras(cams);
  puppet->copyAtlasValues();
  // These comparisons are between references: both sides must hold the same object, not merely
  // equal numbers.
  EXPECT_EQ(atlas->scale, puppet->scale);
  EXPECT_EQ(atlas->scrollFactor, puppet->scrollFactor);
  EXPECT_EQ(atlas->offset, puppet->offset);
  EXPECT_EQ(atlas->origin, puppet->origin);
  EXPECT_EQ(atlas->colorTransform, puppet->colorTransform);
  EXPECT_EQ(atlas->shader, puppet->shader);
  EXPECT_DOUBLE_EQ(atlas->angle, 30);
  EXPECT_DOUBLE_EQ(atlas->alpha, 0.4);
  EXPECT_DOUBLE_EQ(atlas->x, 123);
  EXPECT_DOUBLE_EQ(atlas->y, -45);
  EXPECT_TRUE(atlas->flipY);
  EXPECT_EQ(atlas->flipX, puppet->flipX);
  EXPECT_FALSE(atlas->antialiasing);
  EXPECT_EQ(atlas->color, static_cast<int32_t>(0xFF80FF40u));
  EXPECT_EQ(atlas->get_cameras(), cams);
  // Shared, not copied: a later change shows without another copy.
  puppet->scale->set(4, 4);
  EXPECT_DOUBLE_EQ(atlas->scale->x, 4);
  puppet->destroy();
}

TEST_F(CharacterTest, ACharacterDrawsItsSheetFrameMirroredOnTheOpponentsSide) {
  gametest::PlayField field;
  auto bf = field.add(rt::make<Character>(100, 100, "bf"));
  // Made without the player flag, so the character stands on the opponent's side and is drawn
  // mirrored.
  ASSERT_TRUE(bf->flipX);
  bf->playAnim("singLEFT");
  field.show();
  // Body in bf's colour; the left pose's mark (at the frame's left edge) shows on the
  // right. Frames are 250 x 300, the mark 20 pixels square from (10, 150).
  vxtest::expectNear(field.pixel(100 + 125, 100 + 200), vxtest::rgb(0x31B0D1), 8, "body");
  // The mark spans x 10 to 30 of a frame 250 wide, which mirrors to 220 to 240. Its middle is then
  // 250 - 20 = 230, and vertically 160 is the middle of 150 to 170.
  vxtest::expectNear(field.pixel(100 + 250 - 20, 100 + 160), vxtest::rgb(0xFFFFFF), 8, "mark, mirrored");
  // This would be the middle of the mark without mirroring, so it must show the background.
  vxtest::expectNear(field.pixel(100 + 20, 100 + 160), vxtest::rgb(0x000000), 8, "no mark unmirrored");
  vxtest::expectNear(field.pixel(95, 180), vxtest::rgb(0x000000), 8, "outside");
  bf->destroy();
}

TEST_F(CharacterTest, FieldsAreListedAndReachedByName) {
  auto names = rt::Type::getInstanceFields(&Character::staticClass());
  // Gives the position in the list, or the list's length when the name is absent.
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_EQ(names.front(), "animOffsets");
  // The paused state is a property with a getter and setter, yet it is listed at its own place
  // between its neighbours.
  EXPECT_EQ(at("animPaused"), at("editorIsPlayer") + 1);
  EXPECT_EQ(at("danced"), at("animPaused") + 1);
  EXPECT_LT(at("atlas"), at("animation"));  // then the sprite's
  EXPECT_EQ(rt::Reflect::getStatic(Character::staticClass(), "DEFAULT_CHARACTER")->toText(), "bf");
  // The fallback reads this static each time, so a change takes effect for the next character
  // made. TearDown sets it back to bf.
  rt::Reflect::setStatic(Character::staticClass(), "DEFAULT_CHARACTER", "dad");
  EXPECT_EQ(rt::make<Character>(0, 0, "nobody")->imageFile, "characters/dad");
  auto bf = rt::make<Character>(0, 0, "bf");
  rt::Reflect::callNamed(rt::Value(bf), "playAnim", std::vector<rt::Value>{"singUP", true});
  EXPECT_EQ(anim(bf), "singUP");
  const rt::Value a = rt::Json::parse("[5, 0]"), b = rt::Json::parse("[2, 0]");
  // Entries are ordered by their first number, so 5 sorts after 2, and equal ones compare as 0.
  EXPECT_EQ(bf->sortAnims(a, b), 1);
  EXPECT_EQ(bf->sortAnims(b, a), -1);
  EXPECT_EQ(bf->sortAnims(a, a), 0);
}
