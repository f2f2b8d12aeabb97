/*
 * Runs the old-named Lua callbacks against a play state and checks both what they do to sprites,
 * animations, music and characters and which debug lines they write. The fixture makes a sprite
 * tagged 'old' for each test; a test then runs a Lua snippet and reads the result from its return
 * value, from the engine objects and from debugLines(). The newest line stands at the front of
 * that list, so a check of front() concerns the last call that wrote something. Deprecation
 * warnings need debugMode() first, and clearing the debug group starts the list afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/CallbackSetTest.h"
#include "source/objects/Character.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"

using gametest::CallbackSetTest;

namespace {

class DeprecatedCallbacks : public CallbackSetTest {
 protected:
  void SetUp() override {
    CallbackSetTest::SetUp();
    // The 20 by 10 size is what the later width checks count from.
    run("makeLuaSprite('old') makeGraphic('old', 20, 10)");
  }
  void TearDown() override {
    // The tween manager is static, so a fade still running here would go on into the next test.
    vexel::tweens::VxTween::globalManager->clear();
    CallbackSetTest::TearDown();
  }
  // Looks the tag up on each call, so a test sees the sprite the map holds at that moment.
  rt::Ref<vexel::VxSprite> old() { return game->modchartSprites->get("old"); }
};

}  // namespace

TEST_F(DeprecatedCallbacks, WarningsNeedBothDebugSwitches) {
  run("scaleLuaSprite('old', 2, 2)");
  EXPECT_TRUE(debugLines().empty());
  debugMode();
  // The second switch is a plain Lua global; with debug mode on but this one false, the call stays
  // silent.
  run("luaDeprecatedWarnings = false scaleLuaSprite('old', 2, 2)");
  EXPECT_TRUE(debugLines().empty());
  // Two calls must give two lines: the warning is repeated for each call. A new scale replaces the
  // earlier one instead of multiplying it, so the width ends as 20 * 1 = 20 and not 40.
  run("luaDeprecatedWarnings = true scaleLuaSprite('old', 1, 1) scaleLuaSprite('old', 1, 1)");
  ASSERT_EQ(debugLines().size(), 2u);
  EXPECT_EQ(debugLines().front(), "scaleLuaSprite is deprecated! Use scaleObject instead");
  EXPECT_DOUBLE_EQ(old()->width, 20);  // the hitbox follows the scale
}

TEST_F(DeprecatedCallbacks, ScriptSpritesByTagOnly) {
  debugMode();
  EXPECT_EQ(run("return setLuaSpriteCamera('old', 'HUD')"), rt::Value(true));
  EXPECT_EQ(old()->get_cameras()->get(0), game->camHUD);
  // Leaving out the camera name puts the sprite back on the game camera.
  run("setLuaSpriteCamera('old')");
  EXPECT_EQ(old()->get_cameras()->get(0), game->camGame);
  // The missing-sprite lines are plain notes: they show with deprecation warnings off.
  run("luaDeprecatedWarnings = false");
  // Drops the lines of the calls above, so the check below for an absent setLuaSpriteCamera
  // warning covers just the calls made with warnings off.
  game->luaDebugGroup->clear();
  EXPECT_EQ(run("return setLuaSpriteCamera('gone')"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "Lua sprite with tag: gone doesn't exist!");
  EXPECT_EQ(run("return setPropertyLuaSprite('gone', 'x', 1)"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "setPropertyLuaSprite: Lua sprite with tag: gone doesn't exist!");
  EXPECT_FALSE(contains(debugLines(), "setLuaSpriteCamera is deprecated! Use setObjectCamera instead"));
  run("luaDeprecatedWarnings = true");
  EXPECT_EQ(run("return setLuaSpriteScrollFactor('old', 0.5, 0.25)"), rt::Value(true));
  EXPECT_DOUBLE_EQ(old()->scrollFactor->y, 0.25);
  EXPECT_EQ(run("return setLuaSpriteScrollFactor('gone', 1, 1)"), rt::Value(false));

  // Paths walk plain properties: a tag of the same name does not interfere.
  game->variables->set("x", 99);
  // The two scale values differ, so an answer of 3 shows that both parts of 'scale.x' were
  // followed.
  old()->scale->set(3, 1);
  EXPECT_EQ(run("return getPropertyLuaSprite('old', 'scale.x')"), rt::Value(3));
  EXPECT_EQ(run("return setPropertyLuaSprite('old', 'x', 12)"), rt::Value(true));
  EXPECT_DOUBLE_EQ(old()->x, 12);
  // The sprite's own x took the 12, while the script variable of the same name keeps its 99.
  EXPECT_EQ(game->variables->get("x"), rt::Value(99));
  EXPECT_EQ(run("return setPropertyLuaSprite('gone', 'x', 1)"), rt::Value(false));
  // Warnings are on again here, and the missing-sprite note is still at the front, so no
  // deprecation warning is written after it.
  EXPECT_EQ(debugLines().front(), "setPropertyLuaSprite: Lua sprite with tag: gone doesn't exist!");
  EXPECT_EQ(run("return getPropertyLuaSprite('gone', 'x') == nil"), rt::Value(true));

  run("luaSpriteMakeGraphic('old', 4, 4, '0x80FF0000')");
  EXPECT_EQ(old()->frameWidth, 4);
  EXPECT_EQ(old()->get_pixels()->getPixel32(0, 0), static_cast<int32_t>(0xFFFF0000));  // the alpha byte is cut off
  struct Colour { const char* text; uint32_t argb; };
  // Each text is pasted into the call as Lua source, hence the inner quotes and the bare nil. A
  // colour name, six digits without a prefix and a padded '0x' form are all read; unreadable text
  // and nil both give opaque white.
  for (const Colour& c : {Colour{"'red'", 0xFFFF0000}, Colour{"'00FF00'", 0xFF00FF00}, Colour{"' 0x0000FF\t'", 0xFF0000FF},
                          Colour{"'nonsense'", 0xFFFFFFFF}, Colour{"nil", 0xFFFFFFFF}}) {
    run(std::string("luaSpriteMakeGraphic('old', 2, 2, ") + c.text + ")");
    // getPixel32 answers a signed number, so 0xFFFF0000 would be negative without the cast.
    EXPECT_EQ(static_cast<uint32_t>(old()->get_pixels()->getPixel32(0, 0)), c.argb) << c.text;
  }
}

TEST_F(DeprecatedCallbacks, AnimationsFromIndexTextAndPrefixes) {
  writeSolidPng("mods/images/steps.png", 16, 4);
  std::string xml = "<TextureAtlas imagePath=\"steps.png\">";
  // Cuts the 16 by 4 image into four 4 by 4 frames, step0000 to step0003, at x = 0, 4, 8 and 12.
  for (int i = 0; i < 4; ++i)
    xml += "<SubTexture name=\"step000" + std::to_string(i) + "\" x=\"" + std::to_string(4 * i) +
           "\" y=\"0\" width=\"4\" height=\"4\"/>";
  writeFile("mods/images/steps.xml", xml + "</TextureAtlas>");
  // The index text is split at commas: 'x' is no number and counts as 0, and the space before 3 is
  // ignored, which gives 0, 1, 0, 3.
  run("makeAnimatedLuaSprite('anim', 'steps') luaSpriteAddAnimationByIndices('anim', 'seq', 'step', '0,1,x, 3')");
  auto anim = game->modchartSprites->get("anim");
  auto seq = anim->animation->getByName("seq");
  ASSERT_TRUE(seq);
  EXPECT_EQ(seq->frames->items(), (std::vector<int32_t>{0, 1, 0, 3}));
  EXPECT_EQ(anim->animation->get_name(), "seq");  // nothing played yet: the new one starts
  run("luaSpriteAddAnimationByPrefix('anim', 'all', 'step')");
  EXPECT_TRUE(anim->animation->getByName("all"));
  // 'seq' is already the current animation, so adding 'all' does not switch to it.
  EXPECT_EQ(anim->animation->get_name(), "seq");
  run("luaSpritePlayAnimation('anim', 'all')");
  EXPECT_EQ(anim->animation->get_name(), "all");
  EXPECT_EQ(run("return addAnimationByIndicesLoop('anim', 'loop', 'step', '3,2')"), rt::Value(true));
  EXPECT_TRUE(anim->animation->getByName("loop")->looped);
  run("makeLuaText('label', 'x')");
  EXPECT_EQ(run("return addAnimationByIndicesLoop('label', 'loop', 'step', '0')"), rt::Value(false)) << "texts are not looked up";

  EXPECT_EQ(run("return objectPlayAnimation('anim', 'loop')"), rt::Value(true));
  EXPECT_EQ(anim->animation->get_name(), "loop");
  // Neither a script sprite nor a play-state field has this name.
  EXPECT_EQ(run("return objectPlayAnimation('nothing', 'idle')"), rt::Value(false));
  // A play-state field is reached when no script sprite has the name, if it is a sprite.
  game->camFollow = rt::make<vexel::VxObject>();
  EXPECT_EQ(run("return objectPlayAnimation('camFollow', 'idle')"), rt::Value(false));
  game->camFollow = anim;
  game->modchartSprites->remove("anim");
  EXPECT_EQ(run("return objectPlayAnimation('camFollow', 'seq')"), rt::Value(true));
  EXPECT_EQ(anim->animation->get_name(), "seq");
}

TEST_F(DeprecatedCallbacks, MusicFades) {
  auto& sound = vexel::VxG::sound;
  auto music = rt::make<vexel::sound::VxSound>();
  // The sound front end is shared, so its own music is kept aside and put back at the end.
  auto keep = sound->music;
  sound->music = music;
  run("musicFadeIn(2)");
  auto first = music->fadeTween;
  ASSERT_TRUE(first);
  run("musicFadeIn(2, 0.5, 0.8)");
  EXPECT_TRUE(first->finished || !first->active) << "the running fade is cancelled";
  // Advancing the manager by the full 2 seconds brings the fade to its end value at once, without
  // running frames.
  vexel::tweens::VxTween::globalManager->update(2);
  EXPECT_NEAR(music->get_volume(), 0.8, 1e-9);
  // With no target volume given, the fade ends at 0.
  run("musicFadeOut(1)");
  vexel::tweens::VxTween::globalManager->update(1);
  EXPECT_NEAR(music->get_volume(), 0, 1e-9);
  sound->music = keep;
  // Without music the fade is a null access for the script, and the warning, written
  // only once the fade has started, never comes.
  debugMode();
  sound->music = nullptr;
  for (const char* call : {"musicFadeIn(1)", "musicFadeOut(1)"}) {
    run(call);
    EXPECT_NE(debugLines().front().find("CALLBACK ERROR! Null Object Reference"), std::string::npos) << call;
    EXPECT_EQ(debugLines().size(), 1u) << call;
    game->luaDebugGroup->clear();
  }
  sound->music = music;
  run("musicFadeOut(1)");
  EXPECT_EQ(debugLines().front(), "musicFadeOut is deprecated! Use soundFadeOut instead.");
  sound->music = keep;
}

TEST_F(DeprecatedCallbacks, CharactersByLowerCasedName) {
  game->dad = rt::make<objects::Character>(0, 0, "dad");
  game->gf = rt::make<objects::Character>(0, 0, "gf");
  game->radoruriv = rt::make<objects::Character>(0, 0, "bf", true);
  // Starting from 'idle' means that a later 'singLEFT' can come only from the script call.
  for (const auto& c : {game->dad, game->gf, game->radoruriv}) c->playAnim("idle", true);
  struct Case { const char* who; rt::Ref<objects::Character> target; };
  // Names match in any case, 'gf' and 'Girlfriend' both reach gf, and a name that is not
  // recognised, such as 'anyone', falls to radoruriv.
  for (const Case& c : {Case{"'DAD'", game->dad}, Case{"'Girlfriend'", game->gf}, Case{"'gf'", game->gf},
                        Case{"'BF'", game->radoruriv}, Case{"'anyone'", game->radoruriv}}) {
    run(std::string("characterPlayAnim(") + c.who + ", 'singLEFT', true)");
    EXPECT_EQ(c.target->getAnimationName(), "singLEFT") << c.who;
    c.target->playAnim("idle", true);
  }
  // An animation the character lacks plays nothing.
  run("characterPlayAnim('dad', 'noSuchAnim', true)");
  EXPECT_EQ(game->dad->getAnimationName(), "idle");
  // Without a girlfriend the call does nothing; without an opponent it is a null access.
  game->gf = nullptr;
  run("characterPlayAnim('gf', 'singLEFT')");
  debugMode();
  game->dad = nullptr;
  run("characterPlayAnim('dad', 'singLEFT')");
  EXPECT_NE(debugLines().front().find("CALLBACK ERROR! Null Object Reference"), std::string::npos);
  // The null access line is newer and holds the front, so the warning is searched for in the whole
  // list.
  EXPECT_TRUE(contains(debugLines(), "characterPlayAnim is deprecated! Use playAnim instead")) << "the warning comes first";
}
