// The play state as scripts see it by name: defaults, conversions on write, the
// statics, creation by name and the replaceable function fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "runtime/Reflect.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"
#include "vexel/text/VxText.h"

namespace {

using gametest::ScriptTest;
using states::PlayState;

// Looks at the object the way a script does. get and put use plain field access, which runs no
// getter or setter; a test that wants the setter calls setProperty itself.
class PlayStateRecord : public ScriptTest {
 protected:
  rt::Value self() const { return rt::Value(game); }
  rt::Value get(const char* name) const { return rt::Reflect::field(self(), name); }
  // Returns the value after conversion, not the one passed in, which lets a test check the stored
  // result directly.
  rt::Value put(const char* name, const rt::Value& v) { return rt::Reflect::setField(self(), name, v); }
  static const rt::ClassInfo& cls() { return PlayState::staticClass(); }
  static std::vector<std::string> texts(const std::vector<rt::String>& names) {
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(n.text());
    return out;
  }
};

TEST_F(PlayStateRecord, AFreshPlayStateHoldsTheDefaults) {
  EXPECT_EQ(get("ratingName"), rt::Value("?"));
  // Null and the empty string are different defaults to a script: ratingFC and songName start
  // null, while curSong starts as "".
  EXPECT_TRUE(get("ratingFC").isNull());
  EXPECT_EQ(get("lastStepHit"), rt::Value(-1));
  EXPECT_EQ(get("lastBeatHit"), rt::Value(-1));
  EXPECT_EQ(get("showCombo"), rt::Value(false));
  EXPECT_EQ(get("showComboNum"), rt::Value(true));
  EXPECT_EQ(get("showRating"), rt::Value(true));
  EXPECT_EQ(game->unspawnNotes->length(), 0);
  EXPECT_EQ(get("noteKillOffset").toFloat(), 350);
  EXPECT_EQ(get("songSpeedType"), rt::Value("multiplicative"));
  EXPECT_EQ(get("BF_X").toFloat(), 770);
  EXPECT_EQ(get("GF_Y").toFloat(), 130);
  EXPECT_EQ(get("defaultCamZoom").toFloat(), 1.05);
  EXPECT_EQ(get("healthLoss"), rt::Value(6));
  EXPECT_EQ(get("curSong"), rt::Value(""));
  EXPECT_TRUE(get("songName").isNull());
  EXPECT_TRUE(get("notes").isNull());
  EXPECT_TRUE(get("keysArray").isNull());
  EXPECT_EQ(game->ratingsData->length(), 4);
  EXPECT_EQ(game->singAnimations->get(3), rt::String("singRIGHT"));
  // Maps and arrays are the object's own.
  auto other = rt::make<PlayState>();
  EXPECT_NE(other->variables.get(), game->variables.get());
  EXPECT_NE(other->keysPressed.get(), game->keysPressed.get());
}

TEST_F(PlayStateRecord, WritesByNameConvertToTheFieldsType) {
  // A fraction is cut off, not rounded, when the field holds an integer: 2.7 is stored as 2. The
  // other way round, the integer 3 becomes 3.0 in healthGain.
  EXPECT_EQ(put("healthLoss", rt::Value::exactFloat(2.7)), rt::Value(2));
  EXPECT_EQ(game->healthLoss, 2);
  put("healthGain", rt::Value(3));
  EXPECT_EQ(game->healthGain, 3.0);
  // An object field keeps only its class; one the state reads unchecked refuses another
  // kind and keeps what it held.
  auto text = rt::make<vexel::text::VxText>();
  // A real character goes in first, so the null found after the write shows that the text cleared
  // the field.
  game->gf = rt::make<objects::Character>(0, 0, "gf");
  put("gf", rt::Value(text));
  EXPECT_FALSE(game->gf);
  game->dad = rt::make<objects::Character>(0, 0, "dad");
  // A second reference to the old opponent, to compare with the field once the refused write has
  // thrown.
  const auto dad = game->dad;
  EXPECT_THROW(put("dad", rt::Value(text)), rt::Thrown);
  EXPECT_EQ(game->dad, dad);
  put("debugNum", rt::Value(41));
  EXPECT_EQ(get("debugNum"), rt::Value(41));
  put("curSong", rt::Value(12));
  EXPECT_EQ(game->curSong, rt::String("12"));
  put("paused", rt::Value(true));
  EXPECT_EQ(get("paused"), rt::Value(true));
  // A plain write of a property stores; a property write runs the setter.
  EXPECT_EQ(rt::Reflect::setField(self(), "songSpeed", rt::Value(4)).toFloat(), 4);
  // Still the default, because the plain write of 4 did not reach the setter that derives this
  // offset from the speed.
  EXPECT_EQ(game->noteKillOffset, 350);
  rt::Reflect::setProperty(self(), "songSpeed", rt::Value(2));
  // The setter divides the default 350 by the speed: 350 / 2 is 175, unless one step of the song
  // lasts longer.
  EXPECT_EQ(game->noteKillOffset, std::max(backend::Conductor::stepCrochet, 175.0));
  EXPECT_THROW(put("noSuchField", rt::Value(1)), rt::Thrown);
}

TEST_F(PlayStateRecord, TheListingOmitsTheFlagsAndFunctionsAndTheClassCountsEveryMember) {
  const std::vector<std::string> fields = texts(rt::Reflect::fields(self()));
  const std::vector<std::string> base = texts(backend::MusicBeatState::staticClass().fieldNames());
  // Guards the subtraction below: with fewer names than the base class has, the end iterator would
  // land before the beginning.
  ASSERT_GE(fields.size(), base.size());
  // The class's own names come first and the inherited ones last, so dropping as many from the end
  // as the base has leaves the class's own.
  const std::vector<std::string> own(fields.begin(), fields.end() - static_cast<long>(base.size()));
  // Exact counts make an added or removed field fail here even when no test names it; the first
  // and last names pin the order.
  EXPECT_EQ(own.size(), 125u);
  EXPECT_EQ(own.front(), "isCameraOnForcedPos");
  EXPECT_EQ(own.back(), "runtimeShaders");
  // Left out of the listing, yet still reachable by name: other tests here read and write paused
  // and updateScore through get and put.
  for (const char* hidden : {"paused", "isDead", "updateScore", "startCallback", "iconsAnimations"}) {
    EXPECT_EQ(std::count(own.begin(), own.end(), hidden), 0) << hidden;
  }
  const size_t members = cls().memberNames().size() - backend::MusicBeatState::staticClass().memberNames().size();
  EXPECT_EQ(members, 224u);
  const auto statics = cls().staticNames();
  EXPECT_EQ(statics.size(), 27u);  // 23 fields and four functions; the isPixelStage property is not listed
  EXPECT_EQ(std::count(statics.begin(), statics.end(), "isPixelStage"), 0);
  EXPECT_EQ(statics.back(), "get_isPixelStage");
  EXPECT_TRUE(get("generateSong").isObject());
  EXPECT_TRUE(get("callOnScripts").isObject());
}

TEST_F(PlayStateRecord, StaticsReadAndWriteByName) {
  const rt::Value rows = *rt::Reflect::getStatic(cls(), "ratingStuff");
  auto table = rows.as<rt::DynArray>();
  ASSERT_TRUE(table);
  ASSERT_EQ(table->length(), 10);
  for (int32_t i = 0; i < 10; ++i) {
    const rt::Value limit = table->get(i).as<rt::DynArray>()->get(1);
    // The second entry of a row is its limit. The first eight rows hold floats and the last two
    // integers, a difference scripts can observe through the value's type.
    EXPECT_EQ(limit.isInt(), i >= 8) << i;
  }
  struct Case { const char* ui; bool pixel; };
  for (const Case& c : {Case{"pixel", true}, Case{"school-pixel", true}, Case{"normal", false}}) {
    PlayState::stageUI = c.ui;
    // Property access runs the getter, which works from stageUI as it is now, so changing the
    // style is enough to change the answer. Both "pixel" itself and a name ending in "-pixel"
    // count.
    EXPECT_EQ(rt::Reflect::getStatic(cls(), "isPixelStage", rt::Access::Property), rt::Value(c.pixel)) << c.ui;
  }
  // Without property access the name finds no stored field and gives an empty result, just like an
  // unknown name. A read doesn't throw here, unlike a write to an unknown field.
  EXPECT_FALSE(rt::Reflect::getStatic(cls(), "isPixelStage").has_value());
  EXPECT_FALSE(rt::Reflect::getStatic(cls(), "noSuchStatic").has_value());
  rt::Reflect::setStatic(cls(), "deathCounter", rt::Value::exactFloat(3.9));
  EXPECT_EQ(PlayState::deathCounter, 3);
  rt::Reflect::setStatic(cls(), "prevCamFollow", rt::Value(rt::make<vexel::text::VxText>()));
  EXPECT_TRUE(PlayState::prevCamFollow);  // a text is an object
  // The same text that prevCamFollow accepts is no PlayState, so this typed static becomes null
  // instead.
  rt::Reflect::setStatic(cls(), "instance", rt::Value(rt::make<vexel::text::VxText>()));
  EXPECT_FALSE(PlayState::instance);
  // The static outlives this test, so the fixture's object is put back in place of the null.
  PlayState::instance = game;
}

TEST_F(PlayStateRecord, ByNameCreationTakesTransitionsOrNullAndTheEmptyFormKeepsItsFunctions) {
  // Neither value is a transition. Creation must still succeed and run the normal initialisers,
  // which the "?" shows.
  const rt::Value args[] = {rt::Value(5), rt::Value("x")};
  auto made = cls().createInstance(args).as<PlayState>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->ratingName, rt::String("?"));
  // The empty form skips the initialisers: strings and maps are null and lastBeatHit is 0 instead
  // of -1. The function fields are filled in all the same, so they can be called.
  auto empty = cls().createEmptyInstance().as<PlayState>();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->ratingName.isNull());
  EXPECT_FALSE(empty->variables);
  EXPECT_EQ(empty->lastBeatHit, 0);
  EXPECT_TRUE(empty->updateScore.isObject());
  EXPECT_TRUE(empty->updateIconsPosition.isObject());
}

TEST_F(PlayStateRecord, AReplaceableFieldHoldingNullIsSkippedWithOneRedLineAndPlayGoesOn) {
  put("updateScore", rt::Value());
  EXPECT_TRUE(game->updateScore.isNull());
  game->totalPlayed = 1;
  game->totalNotesHit = 1;
  game->RecalculateRating();
  // The second call shows that the message isn't repeated while the field stays null. The rating
  // name is still worked out, from one hit out of one played.
  game->RecalculateRating();
  EXPECT_EQ(game->ratingName, rt::String("Perfect!!"));
  const auto lines = debugLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ERROR (updateScore) - Null Function Pointer");
  // A non-function is skipped the same way; a working replacement runs.
  put("fullComboFunction", rt::Value(12));
  int calls = 0;
  // The closure holds a reference to the local counter, so it must not be called after this test
  // ends; the null written further down replaces it in the field.
  put("updateScore", rt::closure([&calls](rt::Args) { ++calls; return rt::Value(); }));
  game->RecalculateRating();
  game->RecalculateRating();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(debugLines().size(), 2u);
  // The newest line comes first, so index 0 is the message just added. Two recalculations with the
  // value 12 gave one line, beside the one from before.
  EXPECT_EQ(debugLines()[0], "ERROR (fullComboFunction) - Null Function Pointer");
  // Once the field has held a function again, the next skip is said again.
  put("updateScore", rt::Value());
  game->RecalculateRating();
  EXPECT_EQ(debugLines().size(), 3u);
  EXPECT_EQ(debugLines()[0], "ERROR (updateScore) - Null Function Pointer");
}

}  // namespace
