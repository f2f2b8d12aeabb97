#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "game/support/PlayField.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Mods.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSkinBatch.h"
#include "source/objects/StrumNote.h"
#include "source/states/PlayState.h"
#include "support/TestAudio.h"

using backend::ClientPrefs;
using backend::Conductor;
using objects::Note;
using objects::StrumNote;
using states::PlayState;

namespace {

constexpr int32_t argb(uint32_t c) { return static_cast<int32_t>(c); }

class NoteTest : public gametest::GameplayTest {
 protected:
  static Note::Ref head(double time, int32_t lane, Note::Ref previous = nullptr) {
    return rt::make<Note>(time, lane, previous);
  }
  // A head and its pieces, built as the play state builds them.
  static std::vector<Note::Ref> chain(int32_t lane, int pieces, const rt::Value& creator) {
    std::vector<Note::Ref> notes{rt::make<Note>(0, lane, nullptr, false, false, creator)};
    for (int i = 0; i < pieces; ++i) notes.push_back(rt::make<Note>(150.0 * (i + 1), lane, notes.back(), true, false, creator));
    return notes;
  }
  static std::string animName(const Note::Ref& note) {
    return note->animation->_curAnim ? note->animation->_curAnim->name.text() : "";
  }
};

}  // namespace

TEST_F(NoteTest, HeadStartsAboveTheScreenOnItsLaneWithItsLaneColours) {
  ClientPrefs::data->noteOffset = 25;
  auto note = head(1000, 2);
  EXPECT_EQ(note->prevNote.lock().get(), note.get());
  EXPECT_EQ(note->nextNote.lock().get(), note.get());
  EXPECT_DOUBLE_EQ(note->strumTime, 1025);
  EXPECT_DOUBLE_EQ(note->x, 42 + 50 + 112 * 2);
  EXPECT_DOUBLE_EQ(note->y, -2000);
  EXPECT_EQ(animName(note), "greenScroll");
  EXPECT_DOUBLE_EQ(note->scale->x, 0.7);
  EXPECT_DOUBLE_EQ(note->get_width(), 112);
  EXPECT_DOUBLE_EQ(note->offset->x, 24);
  EXPECT_DOUBLE_EQ(note->origin->x, 80);
  EXPECT_FALSE(note->moves);
  EXPECT_TRUE(note->texture == "");

  // The lane palette is shared and made from the arrow colours.
  auto palette = Note::globalRgbShaders->get(2);
  ASSERT_TRUE(palette);
  EXPECT_EQ(note->shader.get(), palette->shader.get());
  EXPECT_EQ(palette->r, argb(0xFF12FA05));
  EXPECT_EQ(palette->b, argb(0xFF0A4447));
  EXPECT_EQ(head(0, 2)->shader.get(), palette->shader.get());

  // In the editor no offset; with middle scroll the other strum edge.
  EXPECT_DOUBLE_EQ(rt::make<Note>(1000, 0, nullptr, false, true)->strumTime, 1000);
  ClientPrefs::data->middleScroll = true;
  EXPECT_DOUBLE_EQ(head(0, 0)->x, -278 + 50);

  // A chart without note colours switches the reference off; pixel stages use their row.
  PlayState::SONG = rt::Json::parse(R"({"disableNoteRGB": true})").as<rt::Record>();
  auto plain = head(0, 1);
  EXPECT_FALSE(plain->rgbShader->enabled);
  EXPECT_FALSE(plain->shader);
  EXPECT_FALSE(rt::Reflect::field(plain->noteSplashData.get(), "useRGBShader").toBool());
  PlayState::SONG = nullptr;
  PlayState::stageUI = "pixel";
  Note::globalRgbShaders = rt::make<rt::Array<rt::Ref<shaders::RGBPalette>>>();
  EXPECT_EQ(Note::initializeGlobalRGBShader(3)->r, argb(0xFFFF884E));
}

TEST_F(NoteTest, LanesWithoutPreferenceColoursOrArrowsKeepThePalettesOwn) {
  rt::TraceCapture quiet;
  auto far = head(0, 5);
  ASSERT_TRUE(far->rgbShader);
  EXPECT_EQ(far->rgbShader->r, argb(0xFFFF0000));
  EXPECT_EQ(Note::globalRgbShaders->get(5)->g, argb(0xFF00FF00));
  EXPECT_TRUE(far->animation->_curAnim == nullptr);  // no colour word: nothing to play

  auto marker = head(0, -1);
  EXPECT_FALSE(marker->rgbShader);
  EXPECT_FALSE(marker->frames);
  EXPECT_EQ(marker->set_noteType("Hurt Note").text(), "Hurt Note");
  EXPECT_TRUE(marker->noteType.isNull());
  EXPECT_FALSE(marker->hitCausesMiss);
  EXPECT_EQ(rt::Reflect::field(marker->noteSplashData.get(), "texture"), rt::Value("noteSplashes"));
  EXPECT_FALSE(Note::initializeGlobalRGBShader(-1));
}

TEST_F(NoteTest, NotesStartingAlikeChangeOnlyTheirOwnSplashSettings) {
  auto first = head(0, 0), second = head(0, 1), hurt = head(0, 2);
  for (const auto& note : {first, second}) note->set_noteType("");
  hurt->set_noteType("Hurt Note");
  EXPECT_EQ(first->splashSettings(), second->splashSettings());  // one record until one is changed
  // Read by name, a note's settings are its own: a script's change stays with it.
  auto settings = rt::Reflect::field(rt::Value(first), "noteSplashData").as<rt::Record>();
  ASSERT_TRUE(settings);
  settings->set("r", 5);
  EXPECT_EQ(rt::Reflect::field(rt::Value(first), "noteSplashData"), rt::Value(settings));
  EXPECT_EQ(first->splashSettings()->get("r"), rt::Value(5));
  EXPECT_EQ(rt::Json::stringify(rt::Reflect::field(rt::Value(second), "noteSplashData")).text(),
            R"({"disabled":false,"texture":"noteSplashes","useGlobalShader":false,"useRGBShader":true,)"
            R"("antialiasing":true,"r":-1,"g":-1,"b":-1,"a":0.8})");
  EXPECT_EQ(second->splashSettings()->get("texture"), rt::Value("noteSplashes"));
  EXPECT_EQ(hurt->splashSettings()->get("texture"), rt::Value("noteSplashes/noteSplashes-electric"));
  // Null written by name stays null.
  rt::Reflect::setField(rt::Value(second), "noteSplashData", rt::Value());
  EXPECT_TRUE(rt::Reflect::field(rt::Value(second), "noteSplashData").isNull());
  EXPECT_FALSE(second->splashSettings());
}

TEST_F(NoteTest, HoldTrailStretchesItsMiddlePiecesByStepLengthAndSongSpeed) {
  ClientPrefs::data->downScroll = true;
  auto notes = chain(1, 3, rt::record({{"songSpeed", 2}}));
  // A piece keeps the vertical scale it had before its skin was sized (1); only its width
  // follows the skin's 0.7.
  const double base = 1;
  EXPECT_NEAR(notes[1]->scale->y, base * 3.15, 1e-12);
  EXPECT_NEAR(notes[2]->scale->y, base * 3.15, 1e-12);
  EXPECT_DOUBLE_EQ(notes[3]->scale->y, base);
  EXPECT_EQ(animName(notes[1]), "bluehold");
  EXPECT_EQ(animName(notes[3]), "blueholdend");
  for (int i = 1; i <= 3; ++i) {
    const Note& piece = *notes[i];
    EXPECT_EQ(piece.prevNote.lock().get(), notes[i - 1].get());
    EXPECT_EQ(notes[i - 1]->nextNote.lock().get(), notes[i].get());
    EXPECT_DOUBLE_EQ(piece.alpha, 0.6);
    EXPECT_DOUBLE_EQ(piece.multAlpha, 0.6);
    EXPECT_TRUE(piece.hitsoundDisabled);
    EXPECT_FALSE(piece.copyAngle);
    EXPECT_EQ(piece.earlyHitMult, 0);
    EXPECT_TRUE(piece.flipY);
    // Centred on the lane by half the width difference of head and piece: 35 wide, no shift.
    EXPECT_DOUBLE_EQ(piece.x, 42 + 50 + 112 + piece.offsetX);
  }
  EXPECT_DOUBLE_EQ(notes[1]->scale->x, 0.7);
  EXPECT_DOUBLE_EQ(notes[0]->scale->y, 0.7);  // the head is never stretched

  // No creator and no play state: no speed factor.
  auto slow = chain(0, 2, rt::Value());
  EXPECT_NEAR(slow[1]->scale->y, base * 1.575, 1e-12);
  // A piece made without a previous note is its own middle piece.
  auto lone = rt::make<Note>(0, 3, nullptr, true);
  EXPECT_EQ(lone->prevNote.lock().get(), lone.get());
  EXPECT_EQ(animName(lone), "redhold");
  EXPECT_NEAR(lone->scale->y, base * 1.575, 1e-12);
}

TEST_F(NoteTest, BuiltInTypesThenTypeFilesApplyOnceTheTypeChanges) {
  auto hurt = head(0, 0);
  hurt->mustPress = true;
  rt::Reflect::setProperty(hurt, "noteType", "Hurt Note");
  EXPECT_EQ(hurt->noteType.text(), "Hurt Note");
  EXPECT_TRUE(hurt->ignoreNote);
  EXPECT_TRUE(hurt->hitCausesMiss);
  EXPECT_TRUE(hurt->lowPriority);
  EXPECT_DOUBLE_EQ(hurt->missHealth, 0.1);
  EXPECT_EQ(hurt->hitsound.text(), "cancelMenu");
  EXPECT_FALSE(hurt->hitsoundChartEditor);
  EXPECT_EQ(hurt->rgbShader->r, argb(0xFF101010));
  EXPECT_NE(hurt->rgbShader->parent.get(), Note::globalRgbShaders->get(0).get());  // a private palette
  EXPECT_EQ(hurt->shader.get(), hurt->rgbShader->parent->shader.get());
  EXPECT_EQ(rt::Json::stringify(hurt->noteSplashData.get()).text(),
            R"({"disabled":false,"texture":"noteSplashes/noteSplashes-electric","useGlobalShader":false,)"
            R"("useRGBShader":true,"antialiasing":true,"r":-65536,"g":-15724528,"b":-1,"a":0.8})");
  // The same type again only resets the colours and the splash skin.
  hurt->hitCausesMiss = false;
  hurt->set_noteType("Hurt Note");
  EXPECT_FALSE(hurt->hitCausesMiss);
  EXPECT_EQ(hurt->rgbShader->r, argb(0xFFC24B99));
  EXPECT_EQ(rt::Reflect::field(hurt->noteSplashData.get(), "texture"), rt::Value("noteSplashes"));

  auto early = head(0, 0);
  early->set_noteType("Hurt Note");
  early->mustPress = true;
  EXPECT_FALSE(early->ignoreNote);
  auto piece = rt::make<Note>(0, 0, early, true);
  piece->set_noteType("Hurt Note");
  EXPECT_DOUBLE_EQ(piece->missHealth, 0.25);

  struct Case { const char* type; const char* field; rt::Value want; };
  const Case cases[] = {{"Alt Animation", "animSuffix", "-alt"}, {"GF Sing", "gfNote", true},
                        {"No Animation", "noAnimation", true}, {"No Animation", "noMissAnimation", true}};
  for (const Case& c : cases) {
    auto note = head(0, 1);
    note->set_noteType(c.type);
    EXPECT_EQ(rt::Reflect::field(note, c.field), c.want) << c.type;
  }

  // A file runs after the built-in effects, once the cache that remembers it missing is
  // cleared; a one-character name is not looked up.
  gametest::writeText("mods/custom_notetypes/Hurt Note.txt", "missHealth = 0.5\nhitsound = 'hitsound'\n");
  gametest::writeText("mods/custom_notetypes/X.txt", "alpha = 0.25\n");
  auto filed = head(0, 2);
  filed->mustPress = true;
  filed->set_noteType("Hurt Note");
  EXPECT_DOUBLE_EQ(filed->missHealth, 0.1);
  backend::NoteTypesConfig::clearNoteTypesData();
  filed = head(0, 2);
  filed->mustPress = true;
  filed->set_noteType("Hurt Note");
  EXPECT_DOUBLE_EQ(filed->missHealth, 0.5);
  EXPECT_TRUE(filed->ignoreNote);
  auto shortName = head(0, 2);
  shortName->set_noteType("X");
  EXPECT_DOUBLE_EQ(shortName->alpha, 1);
  EXPECT_FALSE(backend::NoteTypesConfig::noteTypesData->exists("X"));
  EXPECT_EQ(shortName->noteType.text(), "X");

  // A hit sound other than the usual one is loaded when the type is set, unless it is muted.
  vxtest::writeOgg(folder.path().string() + "/mods/sounds/tick.ogg", vxtest::sineSamples(220, 30));
  gametest::writeText("mods/custom_notetypes/Ticking.txt", "hitsound = 'tick'\n");
  gametest::writeText("mods/custom_notetypes/Plain.txt", "hitsound = 'hitsound'\n");
  struct Sound { const char* type; double volume; bool loaded; };
  const Sound sounds[] = {{"Ticking", 0, false}, {"Plain", 1, false}, {"Ticking", 1, true}};
  for (const Sound& c : sounds) {
    ClientPrefs::data->hitsoundVolume = c.volume;
    backend::Paths::currentTrackedSounds->clear();
    head(0, 1)->set_noteType(c.type);
    EXPECT_EQ(backend::Paths::currentTrackedSounds->exists("mods/sounds/tick.ogg"), c.loaded)
        << c.type << " " << c.volume;
  }

  // The splash skin follows the chart, which may name none.
  PlayState::SONG = rt::Json::parse(R"({"splashSkin": "mySplash"})").as<rt::Record>();
  shortName->set_noteType("Y");
  EXPECT_EQ(rt::Reflect::field(shortName->noteSplashData.get(), "texture"), rt::Value("mySplash"));
  PlayState::SONG = rt::record();
  shortName->set_noteType("Z");
  EXPECT_TRUE(rt::Reflect::field(shortName->noteSplashData.get(), "texture").isNull());
}

TEST_F(NoteTest, HitWindowFollowsTheSongPositionWithItsEarlyAndLateFactors) {
  auto note = head(1000, 0);
  note->mustPress = true;
  note->lateHitMult = 0.5;
  Conductor::safeZoneOffset = 166.67;
  struct Case { double position; bool hittable; bool late; };
  const Case cases[] = {{833.33, false, false}, {833.34, true, false},  {1000, true, false},
                        {1083.32, true, false}, {1083.34, false, false}, {1166.66, false, false},
                        {1166.68, false, true}};
  for (const Case& c : cases) {
    Conductor::songPosition = c.position;
    note->update(0);
    EXPECT_EQ(note->canBeHit, c.hittable) << c.position;
    EXPECT_EQ(note->tooLate, c.late) << c.position;
  }
  EXPECT_DOUBLE_EQ(note->alpha, 0.3);
  Conductor::songPosition = 0;
  note->update(0);
  EXPECT_TRUE(note->tooLate);  // never set back

  // A late note in the editor keeps its alpha; a hit one never becomes late.
  auto edited = rt::make<Note>(0, 1, nullptr, false, true);
  edited->mustPress = true;
  auto hit = head(0, 2);
  hit->mustPress = true;
  hit->wasGoodHit = true;
  Conductor::songPosition = 500;
  edited->update(0);
  hit->update(0);
  EXPECT_TRUE(edited->tooLate);
  EXPECT_DOUBLE_EQ(edited->alpha, 1);
  EXPECT_FALSE(hit->tooLate);

  // The opponent's notes hit themselves when their time comes; pieces strictly after.
  Conductor::safeZoneOffset = 100;
  auto theirs = head(1000, 3);
  auto piece = rt::make<Note>(1000, 3, head(0, 3), true);
  for (double position : {999.0, 1000.0}) {
    Conductor::songPosition = position;
    theirs->update(0);
    piece->update(0);
    EXPECT_FALSE(theirs->canBeHit);
  }
  EXPECT_TRUE(theirs->wasGoodHit);
  EXPECT_FALSE(piece->wasGoodHit);
  Conductor::songPosition = 1000.5;
  piece->update(0);
  EXPECT_TRUE(piece->wasGoodHit);
  // A piece whose early factor was raised hits once the note before it was hit.
  auto raised = rt::make<Note>(1050, 3, theirs, true);
  raised->earlyHitMult = 1;
  raised->update(0);
  EXPECT_TRUE(raised->wasGoodHit);
}

TEST_F(NoteTest, SkinSuffixComesFromThePreferenceWhenTheSuffixedImageExists) {
  rt::TraceCapture quiet;
  ClientPrefs::data->noteSkin = "Future";
  EXPECT_EQ(Note::getNoteSkinPostfix().text(), "-future");
  ClientPrefs::data->noteSkin = "  Big Bold ";
  EXPECT_EQ(Note::getNoteSkinPostfix().text(), "-big_bold");
  ClientPrefs::data->noteSkin = ClientPrefs::defaultData->noteSkin;
  EXPECT_EQ(Note::getNoteSkinPostfix().text(), "");
  ClientPrefs::data->noteSkin = "Future";

  // A sheet of the note's own skin: two frames, told apart by their size.
  auto sheet = [&](const std::string& name, int width) {
    writeSolidPng("mods/images/" + name + ".png", width, 10);
    gametest::writeText("mods/images/" + name + ".xml",
                        R"(<TextureAtlas><SubTexture name="purple0000" x="0" y="0" width=")" + std::to_string(width) +
                            R"(" height="10"/></TextureAtlas>)");
  };
  sheet("mySkin", 20);
  auto note = head(0, 0);
  note->set_texture("mySkin");
  EXPECT_EQ(note->frameWidth, 20);
  EXPECT_TRUE(Note::_lastValidChecked.isNull());
  sheet("mySkin-future", 30);
  note->reloadNote("mySkin");
  EXPECT_EQ(note->frameWidth, 30);
  EXPECT_EQ(Note::_lastValidChecked.text(), "mySkin-future");
  // A plain write does not reload; the same name again does nothing.
  rt::Reflect::setField(note, "texture", "other");
  EXPECT_EQ(note->frameWidth, 30);
  note->texture = "mySkin";
  sheet("mySkin-future", 40);
  note->set_texture("mySkin");
  EXPECT_EQ(note->frameWidth, 30);

  // The chart's skin when the note has none; a destroyed note clears the found name.
  sheet("chartSkin", 50);
  PlayState::SONG = rt::Json::parse(R"({"arrowSkin": "chartSkin"})").as<rt::Record>();
  EXPECT_EQ(head(0, 0)->frameWidth, 50);
  head(0, 1)->destroy();
  EXPECT_EQ(Note::_lastValidChecked.text(), "");
}

TEST_F(NoteTest, PixelStagesCutTheirGridsAndKeepAHoldPiecesStretch) {
  rt::TraceCapture quiet;
  PlayState::stageUI = "pixel";
  ClientPrefs::data->noteSkin = "Future";
  writeSolidPng("mods/images/pixelUI/mySkin-future.png", 68, 85);
  writeSolidPng("mods/images/pixelUI/mySkinENDS-future.png", 52, 18);
  writeSolidPng("mods/images/pixelUI/oddENDS.png", 53, 19);
  auto note = rt::make<Note>(0, 2);
  note->set_texture("mySkin");
  EXPECT_EQ(note->frameWidth, 17);
  EXPECT_EQ(note->frameHeight, 17);
  EXPECT_FALSE(note->antialiasing);
  EXPECT_EQ(note->animation->getByName("greenScroll")->frames->get(0), 6);
  EXPECT_DOUBLE_EQ(note->scale->x, 6);

  auto piece = rt::make<Note>(0, 2, note, true);
  piece->set_texture("mySkin");
  EXPECT_EQ(piece->frameWidth, 13);
  EXPECT_EQ(piece->frameHeight, 9);
  EXPECT_DOUBLE_EQ(piece->originalHeight, 9);
  EXPECT_EQ(piece->animation->getByName("greenhold")->frames->get(0), 2);
  EXPECT_EQ(piece->animation->getByName("greenholdend")->frames->get(0), 6);
  piece->set_texture("odd");
  EXPECT_EQ(piece->frameWidth, 13);
  EXPECT_DOUBLE_EQ(piece->originalHeight, 9.5);

  // A stretched piece keeps its stretch and restarts its animation on a new skin.
  piece->animation->play("greenhold");
  piece->scale->set_y(7.5);
  piece->animation->_curAnim->curFrame = 0;
  piece->set_texture("mySkin");
  EXPECT_DOUBLE_EQ(piece->scale->y, 7.5);
  EXPECT_EQ(animName(piece), "greenhold");
  EXPECT_FALSE(piece->animation->_curAnim->finished);

  // No grid at all: no frames, nothing thrown.
  auto bare = rt::make<Note>(0, 1);
  bare->set_texture("absent");
  EXPECT_FALSE(bare->frames);
}

TEST_F(NoteTest, AnOddlyNamedLeftHoldEndIsKeptWhenTheSheetHasNoOther) {
  rt::TraceCapture quiet;
  gametest::writeText("mods/images/odd.xml", R"(<TextureAtlas>
      <SubTexture name="pruple end hold0000" x="0" y="0" width="10" height="10"/>
      <SubTexture name="purple hold piece0000" x="10" y="0" width="10" height="10"/>
    </TextureAtlas>)");
  writeSolidPng("mods/images/odd.png", 20, 10);
  auto piece = rt::make<Note>(0, 0, nullptr, true);
  piece->set_texture("odd");
  auto end = piece->animation->getByName("purpleholdend");
  ASSERT_TRUE(end);
  EXPECT_EQ(end->frames->get(0), 0);
  EXPECT_TRUE(piece->animation->getByName("purplehold"));
}

// What a chain of notes of a skin shows of it: frames, sizes, every animation's frames,
// the tracked-asset entries its making added and the trace lines it wrote.
std::string madeWithSkin(const char* skin, int32_t lane) {
  backend::Paths::localTrackedAssets = rt::make<backend::TextList>();
  rt::TraceCapture lines;
  auto head = rt::make<Note>(0, lane);
  auto piece = rt::make<Note>(150, lane, head, true);
  auto end = rt::make<Note>(300, lane, piece, true);
  std::string seen;
  for (const auto& note : {head, piece, end}) {
    try {
      note->set_texture(skin);
    } catch (const rt::Thrown& e) {
      seen += std::string("thrown ") + e.what() + ";";
    }
    seen += "frames " + std::to_string(note->frames ? note->frames->frames->length() : -1) + " " +
            std::to_string(note->frameWidth) + "x" + std::to_string(note->frameHeight) + ";";
    const auto animations = note->animation->getAnimationList();
    for (const auto& anim : *animations) {
      seen += " " + anim->name.text() + ":";
      for (int32_t index : anim->frames->items()) seen += std::to_string(index) + ",";
    }
    seen += "\n";
  }
  seen += "tracked:";
  for (const rt::String& entry : *backend::Paths::localTrackedAssets) seen += " " + entry.text();
  for (const std::string& line : lines.lines()) seen += "\n" + line;
  return seen;
}

TEST_F(NoteTest, NotesMadeInABatchMatchLoneNotesOfTheirSkin) {
  gametest::writeText("mods/images/odd.xml", R"(<TextureAtlas>
      <SubTexture name="pruple end hold0000" x="0" y="0" width="10" height="10"/>
      <SubTexture name="purple hold piece0000" x="10" y="0" width="10" height="10"/>
      <SubTexture name="purple0000" x="20" y="0" width="12" height="10"/>
    </TextureAtlas>)");
  writeSolidPng("mods/images/odd.png", 32, 10);
  writeSolidPng("mods/images/pixelUI/grid.png", 68, 85);
  writeSolidPng("mods/images/pixelUI/gridENDS.png", 52, 18);
  struct Case {
    const char* skin;
    int32_t lane;
    bool pixel;
  };
  // The shipped skin, a mod's sheet missing some prefixes, a missing skin, pixel grids.
  for (const Case& c : {Case{"", 2, false}, Case{"odd", 0, false}, Case{"odd", 3, false}, Case{"absent", 1, false},
                        Case{"grid", 2, true}, Case{"absent", 1, true}}) {
    PlayState::stageUI = c.pixel ? "pixel" : "normal";
    const std::string alone = madeWithSkin(c.skin, c.lane);
    EXPECT_EQ(alone.find("thrown"), std::string::npos) << alone;  // a missing sheet stops no chart
    const objects::NoteSkinBatch batch;
    EXPECT_EQ(madeWithSkin(c.skin, c.lane), alone) << c.skin << " " << c.lane;
    // Asked again in the batch: the kept answers give the same again.
    EXPECT_EQ(madeWithSkin(c.skin, c.lane), alone) << c.skin << " " << c.lane;
  }
}

TEST_F(NoteTest, ABatchAnswersForTheModFolderItWasOpenedInAndOnlyWhileOpen) {
  rt::TraceCapture quiet;
  auto sheet = [&](const std::string& path, int width) {
    writeSolidPng(path + ".png", width, 10);
    gametest::writeText(path + ".xml", R"(<TextureAtlas><SubTexture name="purple0000" x="0" y="0" width=")" +
                                           std::to_string(width) + R"(" height="10"/></TextureAtlas>)");
  };
  sheet("mods/images/mySkin", 20);
  sheet("mods/mine/images/mySkin", 30);
  ClientPrefs::data->noteSkin = "Future";
  auto widthOf = [] {
    auto note = rt::make<Note>(0, 0);
    note->set_texture("mySkin");
    return note->frameWidth;
  };
  {
    const objects::NoteSkinBatch batch;
    EXPECT_EQ(widthOf(), 20);
    backend::Mods::currentModDirectory = "mine";
    EXPECT_EQ(widthOf(), 30);
    backend::Mods::currentModDirectory = "";
    EXPECT_EQ(widthOf(), 20);
  }
  // A file added once the batch closed is found as it would have been without one.
  sheet("mods/images/mySkin-future", 40);
  EXPECT_EQ(widthOf(), 40);
}

// The chart fields a note reads are kept within a batch only while the chart is the same
// record, unchanged: a write between notes, or another chart, reaches the next note.
TEST_F(NoteTest, ABatchReadsTheChartAfreshOnceItChangesOrIsReplaced) {
  auto chart = [](bool disabled) {
    auto song = rt::make<rt::Record>();
    song->set("song", "test");
    song->set("disableNoteRGB", disabled);
    return song;
  };
  PlayState::SONG = chart(false);
  const objects::NoteSkinBatch batch;
  EXPECT_TRUE(rt::make<Note>(0, 0)->rgbShader->enabled);
  PlayState::SONG->set("disableNoteRGB", true);
  EXPECT_FALSE(rt::make<Note>(0, 0)->rgbShader->enabled);
  PlayState::SONG = chart(false);
  EXPECT_TRUE(rt::make<Note>(0, 0)->rgbShader->enabled);
  PlayState::SONG = nullptr;
  EXPECT_TRUE(rt::make<Note>(0, 0)->rgbShader->enabled);
}

// ---- movement and clipping ----

TEST_F(NoteTest, NotesTravelAlongTheirReceptorBySpeedAndTimeLeft) {
  auto strum = rt::make<StrumNote>(42, 50, 0, 1);
  auto note = head(1000, 0);
  EXPECT_DOUBLE_EQ(note->distance, 2000);  // until it first follows
  note->followStrumNote(strum, 600, 1);
  EXPECT_DOUBLE_EQ(note->distance, 450);
  EXPECT_NEAR(note->y, 500, 1e-9);
  EXPECT_NEAR(note->x, 42, 1e-9);
  strum->downScroll = true;
  note->followStrumNote(strum, 600, 1);
  EXPECT_DOUBLE_EQ(note->distance, -450);
  EXPECT_NEAR(note->y, -400, 1e-9);

  // Speed and the note's own factor scale the distance; angle and alpha are copied.
  strum->downScroll = false;
  strum->set_alpha(0.5);
  strum->set_angle(10);
  note->multSpeed = 2;
  note->offsetAngle = 5;
  note->followStrumNote(strum, 600, 1.5);
  EXPECT_DOUBLE_EQ(note->distance, 1350);
  EXPECT_DOUBLE_EQ(note->angle, 15);
  EXPECT_DOUBLE_EQ(note->alpha, 0.5);

  // A sideways lane moves the note along x; turned-off copies are left alone.
  strum->direction = 0;
  note->multSpeed = 1;
  note->followStrumNote(strum, 600, 1);
  EXPECT_NEAR(note->x, 42 + 450, 1e-9);
  EXPECT_DOUBLE_EQ(note->angle, -90 + 10 + 5);
  note->copyX = note->copyY = note->copyAngle = note->copyAlpha = false;
  note->set_x(7);
  strum->set_x(300);
  note->followStrumNote(strum, 600, 1);
  EXPECT_DOUBLE_EQ(note->x, 7);
  EXPECT_DOUBLE_EQ(note->angle, -75);

  // A down-scroll piece is lifted by its scaled height less half a lane.
  strum->direction = 90;
  strum->downScroll = true;
  auto piece = rt::make<Note>(1000, 0, note, true);
  piece->followStrumNote(strum, 600, 1);
  EXPECT_NEAR(piece->y, 50 - 450 - (piece->frameHeight * piece->scale->y - 56), 1e-9);
  // On a pixel-art stage it is lifted a further 9.5 zoomed pixels; a head is not.
  PlayState::stageUI = "pixel";
  piece->followStrumNote(strum, 600, 1);
  EXPECT_NEAR(piece->y, 50 - 450 - PlayState::daPixelZoom * 9.5 - (piece->frameHeight * piece->scale->y - 56), 1e-9);
  // The look is the one of that moment: changed back, or to another look ending in -pixel.
  for (auto [look, lifted] : {std::pair{"normal", false}, {"school-pixel", true}, {"pixelated", false}}) {
    PlayState::stageUI = look;
    piece->followStrumNote(strum, 600, 1);
    const double lift = lifted ? PlayState::daPixelZoom * 9.5 : 0;
    EXPECT_NEAR(piece->y, 50 - 450 - lift - (piece->frameHeight * piece->scale->y - 56), 1e-9) << look;
  }
  note->copyY = true;
  note->followStrumNote(strum, 600, 1);
  EXPECT_NEAR(note->y, 50 - 450, 1e-9);
}

TEST_F(NoteTest, OnlyMiddlePiecesRescaleWithSpeed) {
  auto notes = chain(0, 2, rt::Value());
  const double middle = notes[1]->scale->y;
  notes[1]->set_multSpeed(2);
  EXPECT_DOUBLE_EQ(notes[1]->scale->y, middle * 2);
  rt::Reflect::setProperty(notes[1], "multSpeed", 1);
  EXPECT_DOUBLE_EQ(notes[1]->scale->y, middle);
  notes[1]->resizeByRatio(3);
  EXPECT_DOUBLE_EQ(notes[1]->scale->y, middle * 3);
  for (int i : {0, 2}) {
    const double before = notes[i]->scale->y;
    notes[i]->set_multSpeed(4);
    notes[i]->resizeByRatio(4);
    EXPECT_DOUBLE_EQ(notes[i]->scale->y, before) << i;
  }
  // From a speed of 0 nothing is rescaled.
  notes[1]->multSpeed = 0;
  const double now = notes[1]->scale->y;
  notes[1]->set_multSpeed(2);
  EXPECT_DOUBLE_EQ(notes[1]->scale->y, now);
  EXPECT_DOUBLE_EQ(notes[1]->multSpeed, 2);
}

TEST_F(NoteTest, HoldPiecesAreClippedAtTheReceptorCentreOnceTheyCount) {
  auto strum = rt::make<StrumNote>(42, 50, 0, 1);
  const double centre = 50 + 56;
  std::vector<Note::Ref> heads;  // the owner keeps every note of a chain
  auto make = [&](bool mine) {
    auto previous = heads.emplace_back(head(0, 0));
    auto piece = rt::make<Note>(0, 0, previous, true);
    piece->mustPress = mine;
    piece->set_y(80);
    return piece;
  };
  // The player's piece is clipped once hit, or once the note before it was hit while it
  // is not hittable itself.
  auto mine = make(true);
  mine->clipToStrumNote(strum);
  EXPECT_FALSE(mine->clipRect);
  mine->prevNote.lock()->wasGoodHit = true;
  mine->canBeHit = true;
  mine->clipToStrumNote(strum);
  EXPECT_FALSE(mine->clipRect);
  mine->canBeHit = false;
  mine->clipToStrumNote(strum);
  ASSERT_TRUE(mine->clipRect);
  EXPECT_DOUBLE_EQ(mine->clipRect->y, (centre - 80) / mine->scale->y);
  EXPECT_DOUBLE_EQ(mine->clipRect->height, mine->get_height() / mine->scale->y - mine->clipRect->y);
  EXPECT_DOUBLE_EQ(mine->clipRect->width, mine->get_width() / mine->scale->x);
  // The same rectangle is reused; the unrounded values stay.
  auto rect = mine->clipRect;
  mine->set_y(90);
  mine->clipToStrumNote(strum);
  EXPECT_EQ(mine->clipRect.get(), rect.get());
  EXPECT_DOUBLE_EQ(rect->y, 16 / mine->scale->y);

  // The opponent's pieces are clipped on every call, unless they are to be ignored.
  auto theirs = make(false);
  theirs->clipToStrumNote(strum);
  EXPECT_TRUE(theirs->clipRect);
  // Past the centre line the rectangle is left as it is, yet assigned again: a change made
  // to it in place shows on the next call.
  theirs->set_y(300);
  theirs->clipRect->height = 5;
  theirs->clipToStrumNote(strum);
  EXPECT_DOUBLE_EQ(theirs->workingFrame()->frame->height, 5);
  auto ignored = make(false);
  ignored->ignoreNote = true;
  ignored->clipToStrumNote(strum);
  EXPECT_FALSE(ignored->clipRect);

  // Down-scroll cuts what lies below the centre line.
  strum->downScroll = true;
  auto down = make(false);
  down->set_y(70);
  down->clipToStrumNote(strum);
  ASSERT_TRUE(down->clipRect);
  EXPECT_DOUBLE_EQ(down->clipRect->height, (centre - 70) / down->scale->y);
  EXPECT_DOUBLE_EQ(down->clipRect->y, down->frameHeight - down->clipRect->height);

  // Null removes the clipping.
  down->set_clipRect(nullptr);
  EXPECT_FALSE(down->clipRect);
  // Heads are never clipped.
  auto single = head(0, 0);
  single->clipToStrumNote(strum);
  EXPECT_FALSE(single->clipRect);
}

TEST_F(NoteTest, AClippedTrailDrawsOnlyBelowTheReceptorCentre) {
  gametest::PlayField field;
  auto strum = rt::make<StrumNote>(200, 100, 0, 1);
  auto piece = field.add(rt::make<Note>(0, 0, head(0, 0), true));
  piece->mustPress = true;
  piece->wasGoodHit = true;
  piece->rgbShader->set_enabled(false);
  piece->set_alpha(1);
  piece->scale->set(4, 4);
  piece->updateHitbox();
  piece->set_x(200);
  piece->set_y(60);
  piece->clipToStrumNote(strum);
  field.show();
  const double centre = 100 + 56;
  // The piece's red body shows below the centre line and not above it.
  const double bodyX = 200 + 10 * 4;
  vxtest::expectNear(field.pixel(bodyX, centre + 12), vxtest::rgb(0xFF0000), 8, "below the centre");
  vxtest::expectNear(field.pixel(bodyX, centre - 12), vxtest::rgb(0x000000), 8, "above the centre");
}

TEST_F(NoteTest, NotesAreMadeAndReachedByName) {
  auto cls = rt::Type::resolveClass("objects.Note");
  ASSERT_TRUE(cls);
  auto made = rt::Type::createInstance(cls, std::vector<rt::Value>{500, 1});
  auto note = made.as<Note>();
  ASSERT_TRUE(note);
  EXPECT_DOUBLE_EQ(note->strumTime, 500);
  EXPECT_EQ(note->prevNote.lock().get(), note.get());
  // Typed links store null for anything else.
  for (const char* name : {"prevNote", "nextNote", "parent"}) {
    rt::Reflect::setField(made, name, "text");
    EXPECT_TRUE(rt::Reflect::field(made, name).isNull()) << name;
  }
  rt::Reflect::setField(made, "rgbShader", 5);
  EXPECT_FALSE(note->rgbShader);
  rt::Reflect::setField(made, "extraData", rt::record());
  EXPECT_FALSE(note->extraData);
  EXPECT_EQ(rt::Reflect::getStatic(Note::staticClass(), "swagWidth")->toFloat(), 112);
  EXPECT_EQ(rt::Reflect::getStatic(Note::staticClass(), "SUSTAIN_SIZE")->toInt(), 44);
}

TEST_F(NoteTest, AChainDroppedWithoutDestroyIsFreed) {
  rt::WeakRef<Note> weakHead, weakPiece;
  {
    auto first = head(0, 0);
    auto piece = rt::make<Note>(150, 0, first, true);
    first->tail->push(piece);
    piece->parent = first;
    EXPECT_EQ(piece->prevNote.lock().get(), first.get());
    EXPECT_EQ(first->nextNote.lock().get(), piece.get());
    weakHead = first;
    weakPiece = piece;
  }
  EXPECT_TRUE(weakHead.expired());
  EXPECT_TRUE(weakPiece.expired());
}
