#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/CallbackSetTest.h"
#include "source/backend/ClientPrefs.h"
#include "source/veradid/ModchartAnimateSprite.h"
#include "vexel/VxSprite.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/animate/VxAnim.h"

using gametest::CallbackSetTest;
using veradid::ModchartAnimateSprite;

namespace {

// The shipped stand-in atlas "atlasStandin" has the symbols "limbs/arm" (two frames),
// "head" and "button".
class AtlasCallbacks : public CallbackSetTest {
 protected:
  rt::Ref<ModchartAnimateSprite> tagged(const char* tag) { return game->variables->get(tag).as<ModchartAnimateSprite>(); }
  // The source frame each frame of a named animation made from indices shows.
  static std::vector<int32_t> frames(const rt::Ref<ModchartAnimateSprite>& sprite, const char* name) {
    std::vector<int32_t> out;
    auto symbol = sprite->anim->symbolDictionary->get(name);
    auto layer = symbol->timeline->get(rt::Value(0));
    for (int32_t i = 0; i < symbol->get_length(); ++i) out.push_back(layer->getAt(i)->get(0)->symbol->firstFrame);
    return out;
  }
};

}  // namespace

TEST_F(AtlasCallbacks, SpritesLiveInTheVariablesUnderTheirDotFreeTag) {
  run("makeVxAnimateSprite('a.b', 5, 6, 'atlasStandin')");
  auto sprite = tagged("ab");
  ASSERT_TRUE(sprite);
  EXPECT_DOUBLE_EQ(sprite->x, 5);
  EXPECT_TRUE(sprite->active);
  EXPECT_TRUE(sprite->frames);
  EXPECT_EQ(game->members->indexOf(sprite), -1);
  EXPECT_EQ(run("return addAnimationBySymbol('a.b', 'x', 'head')"), rt::Value(false));

  // The first animation plays at once, at 24 frames a second and once; a second only adds.
  EXPECT_EQ(run("return addAnimationBySymbol('ab', 'wave', 'limbs/arm')"), rt::Value(true));
  EXPECT_EQ(sprite->anim->lastPlayedAnim, "wave");
  auto wave = sprite->anim->getByName("wave");
  ASSERT_TRUE(wave);
  EXPECT_DOUBLE_EQ(wave->frameRate, 24);
  run("addAnimationBySymbol('ab', 'nod', 'head', 12, true)");
  EXPECT_EQ(sprite->anim->lastPlayedAnim, "wave");

  // Offsets per animation apply when the animation is played by name.
  rt::Reflect::callNamed(rt::Value(sprite), "addOffset", std::vector<rt::Value>{rt::Value("nod"), rt::Value(10), rt::Value(-5)});
  rt::Reflect::callNamed(rt::Value(sprite), "playAnim", std::vector<rt::Value>{rt::Value("nod")});
  EXPECT_DOUBLE_EQ(sprite->offset->x, 10);
  EXPECT_DOUBLE_EQ(sprite->offset->y, -5);
  sprite->playAnim("wave");
  EXPECT_DOUBLE_EQ(sprite->offset->x, 10);  // no entry: the offset stays

  // A second sprite under the tag replaces the first, whose member slot empties.
  run("addLuaSprite('ab') makeVxAnimateSprite('ab')");
  EXPECT_FALSE(sprite->exists);
  EXPECT_EQ(game->members->indexOf(sprite), -1);
  EXPECT_GE(game->members->indexOf(rt::Ref<vexel::VxBasic>()), 0);
  auto bare = tagged("ab");
  EXPECT_NE(bare, sprite);
  EXPECT_FALSE(bare->frames);
  run("loadAnimateAtlas('ab', 'atlasStandin') loadAnimateAtlas('none', 'atlasStandin')");
  EXPECT_TRUE(bare->frames);
}

TEST_F(AtlasCallbacks, IndicesComeAsTextTableOrNothing) {
  run("makeVxAnimateSprite('s', 0, 0, 'atlasStandin')");
  auto sprite = tagged("s");
  run("addAnimationBySymbolIndices('s', 'text', 'limbs/arm', ' 1,0,x, 1')");
  run("addAnimationBySymbolIndices('s', 'table', 'limbs/arm', {1, 0})");
  run("addAnimationBySymbolIndices('s', 'none', 'limbs/arm')");
  EXPECT_EQ(frames(sprite, "text"), (std::vector<int32_t>{1, 0, 0, 1}));
  EXPECT_EQ(frames(sprite, "table"), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(frames(sprite, "none"), (std::vector<int32_t>{0}));
  EXPECT_EQ(sprite->anim->lastPlayedAnim, "text");
  // A missing symbol is the player's report; the callback still answers true.
  EXPECT_EQ(run("return addAnimationBySymbolIndices('s', 'gone', 'nothing', '0')"), rt::Value(true));
}

TEST_F(AtlasCallbacks, APlainScriptSpriteUnderTheTagIsAFailedCast) {
  debugMode();
  game->variables->set("plain", rt::make<vexel::VxSprite>());
  run("addAnimationBySymbol('plain', 'x', 'head')");
  EXPECT_NE(debugLines().front().find("CALLBACK ERROR! Invalid Cast"), std::string::npos);
  EXPECT_EQ(run("return addAnimationBySymbol('nothing', 'x', 'head')"), rt::Value(false));
}

TEST_F(AtlasCallbacks, AFailedAtlasLoadStillLeavesTheSpriteUnderItsTag) {
  debugMode();
  run("makeVxAnimateSprite('lost', 3, 4, 'no/such/folder')");
  EXPECT_NE(debugLines().front().find("CALLBACK ERROR! "), std::string::npos) << "the reader's error reaches the script";
  auto sprite = tagged("lost");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->frames);
  EXPECT_TRUE(sprite->active);
  EXPECT_DOUBLE_EQ(sprite->y, 4);
  // It takes an atlas later like any sprite made without one.
  run("loadAnimateAtlas('lost', 'atlasStandin')");
  EXPECT_TRUE(sprite->frames);
}

TEST_F(AtlasCallbacks, SpritesSmoothAsThePreferenceSays) {
  const bool was = backend::ClientPrefs::data->antialiasing;
  for (bool smooth : {false, true}) {
    backend::ClientPrefs::data->antialiasing = smooth;
    run("makeVxAnimateSprite('bare') makeVxAnimateSprite('loaded', 0, 0, 'atlasStandin')");
    EXPECT_EQ(tagged("bare")->antialiasing, smooth);
    EXPECT_EQ(tagged("loaded")->antialiasing, smooth);
    EXPECT_EQ(rt::make<ModchartAnimateSprite>(0, 0, rt::String(), rt::Value())->antialiasing, smooth);
  }
  backend::ClientPrefs::data->antialiasing = was;
}

TEST_F(AtlasCallbacks, AnyAtlasSpriteUnderTheTagIsServed) {
  // Not one of the script's own: it has no offsets, and its first animation plays directly.
  auto raw = rt::make<vxanimate::VxAnimate>();
  game->variables->set("raw", raw);
  run("loadAnimateAtlas('raw', 'atlasStandin')");
  ASSERT_TRUE(raw->frames);
  EXPECT_EQ(run("return addAnimationBySymbol('raw', 'nod', 'head')"), rt::Value(true));
  EXPECT_EQ(raw->anim->lastPlayedAnim, "nod");
  EXPECT_EQ(run("return addAnimationBySymbolIndices('raw', 'arm', 'limbs/arm', '1')"), rt::Value(true));
  EXPECT_EQ(raw->anim->lastPlayedAnim, "nod");
}
