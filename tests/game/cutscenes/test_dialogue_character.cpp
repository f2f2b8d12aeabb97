#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/support/DialogueTest.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "support/ThrownText.h"
#include "vexel/animation/VxAnimationController.h"

using cutscenes::DialogueCharacter;
using gametest::writeText;

namespace {

class DialogueCharacterTest : public gametest::DialogueTest {
 protected:
  static std::string current(const rt::Ref<DialogueCharacter>& c) {
    const auto& anim = c->animation->get_curAnim();
    return anim ? anim->name.text() : "none";
  }
  static std::string offsetOf(const rt::Ref<DialogueCharacter>& c) {
    return std::to_string(static_cast<int>(c->offset.get_x())) + "," + std::to_string(static_cast<int>(c->offset.get_y()));
  }
};

}  // namespace

TEST_F(DialogueCharacterTest, TheSharedPortraitBuildsATalkingAndAnIdleFormPerExpression) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("cutscenes.DialogueCharacter");
  ASSERT_NE(cls, nullptr);
  const rt::Value args[] = {rt::Value(15), rt::Value(25), rt::Value("bf")};
  const rt::Value made = rt::Type::createInstance(cls, args);
  auto c = made.as<DialogueCharacter>();
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->x, 15);
  EXPECT_DOUBLE_EQ(c->y, 25);
  EXPECT_EQ(c->curCharacter.text(), "bf");
  EXPECT_EQ(rt::Reflect::field(c->jsonFile, "image"), rt::Value("bf"));
  std::set<std::string> keys;
  for (const auto& [name, entry] : c->dialogueAnimations->items()) keys.insert(name.text());
  EXPECT_EQ(keys, (std::set<std::string>{"talk", "happy", "angry"}));
  for (const char* name : {"talk", "talk-IDLE", "happy", "happy-IDLE", "angry", "angry-IDLE"})
    EXPECT_TRUE(c->animation->exists(name)) << name;
  // Talking forms play once unless the portrait is a ghost; idle forms loop.
  EXPECT_FALSE(c->animation->getByName("talk")->looped);
  EXPECT_TRUE(c->animation->getByName("talk-IDLE")->looped);
  c->isGhost = true;
  c->reloadAnimations();
  EXPECT_TRUE(c->animation->getByName("talk")->looped);

  // Made by name without arguments: the default portrait at the origin.
  auto plain = rt::Type::createInstance(cls, {}).as<DialogueCharacter>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->curCharacter.text(), "bf");
  EXPECT_DOUBLE_EQ(plain->x, 0);
  // The statics are read and written by name.
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "IDLE_SUFFIX", rt::Access::Property).value_or(rt::Value()), rt::Value("-IDLE"));
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "DEFAULT_SCALE", rt::Access::Property).value_or(rt::Value()).toFloat(), 0.7);
  // A written animation table is kept only when it is a String-keyed map.
  rt::Reflect::setField(rt::Value(c), "dialogueAnimations", rt::Value(5));
  EXPECT_FALSE(c->dialogueAnimations);
}

TEST_F(DialogueCharacterTest, AMissingPortraitShowsTheDefaultUnderItsOwnName) {
  // Neither in the mods nor the shared assets, nor outside the game's folder.
  for (const char* name : {"nobody", "../../../../etc/passwd", "../shared/images/dialogue/bf"}) {
    auto c = rt::make<DialogueCharacter>(0, 0, name);
    EXPECT_EQ(c->curCharacter.text(), name);
    EXPECT_EQ(rt::Reflect::field(c->jsonFile, "image"), rt::Value("bf")) << name;
    EXPECT_TRUE(c->dialogueAnimations->exists("happy")) << name;
  }
  EXPECT_EQ(rt::make<DialogueCharacter>(0, 0, nullptr)->curCharacter.text(), "bf");

  // A mod's file of a name wins; reloading reads a new file and keeps the animations.
  writePortrait("pal", "right");
  auto pal = rt::make<DialogueCharacter>(0, 0, "pal");
  EXPECT_EQ(rt::Reflect::field(pal->jsonFile, "dialogue_pos"), rt::Value("right"));
  EXPECT_EQ(pal->dialogueAnimations->size(), 1);
  pal->reloadCharacterJson("bf");
  EXPECT_EQ(rt::Reflect::field(pal->jsonFile, "dialogue_pos"), rt::Value("left"));
  EXPECT_EQ(pal->dialogueAnimations->size(), 1);
  pal->reloadAnimations();
  EXPECT_EQ(pal->dialogueAnimations->size(), 3);
}

TEST_F(DialogueCharacterTest, SmoothingFollowsThePreferenceUnlessTheFileSaysTrue) {
  backend::ClientPrefs::data->antialiasing = true;
  writePortrait("crisp", "left", ", \"no_antialiasing\": true");
  writePortrait("quoted", "left", ", \"no_antialiasing\": \"true\"");
  EXPECT_FALSE(rt::make<DialogueCharacter>(0, 0, "crisp")->antialiasing);
  EXPECT_TRUE(rt::make<DialogueCharacter>(0, 0, "quoted")->antialiasing);
  EXPECT_TRUE(rt::make<DialogueCharacter>(0, 0, "bf")->antialiasing);
  backend::ClientPrefs::data->antialiasing = false;
  EXPECT_FALSE(rt::make<DialogueCharacter>(0, 0, "bf")->antialiasing);
}

TEST_F(DialogueCharacterTest, PlayAnimShowsTheAskedFormWithItsOffsets) {
  writeText("mods/images/dialogue/still.json",
            R"({"image": "bf", "position": [0, 0], "animations": [
                {"anim": "calm", "loop_name": "bf idle", "loop_offsets": [9, 9], "idle_name": "bf idle", "idle_offsets": [1, 3]},
                {"anim": "blank", "loop_name": "", "loop_offsets": [9, 9], "idle_name": "bf idle", "idle_offsets": [2, 4]}]})");
  auto bf = rt::make<DialogueCharacter>(0, 0, "bf");
  auto still = rt::make<DialogueCharacter>(0, 0, "still");
  EXPECT_FALSE(bf->animationIsLoop());  // nothing played yet
  struct Case {
    rt::Ref<DialogueCharacter> who;
    const char* expression;
    bool idle;
    const char* playing;
    const char* offset;
  } cases[] = {
      {bf, "talk", false, "talk", "4,8"},
      {bf, "talk", true, "talk-IDLE", "0,2"},
      {bf, "angry", false, "angry", "8,12"},
      // A talking form with the idle frames, or none, always plays idle.
      {still, "calm", false, "calm-IDLE", "1,3"},
      {still, "blank", false, "blank-IDLE", "2,4"},
  };
  for (const Case& c : cases) {
    c.who->playAnim(c.expression, c.idle);
    EXPECT_EQ(current(c.who), c.playing) << c.expression;
    EXPECT_EQ(offsetOf(c.who), c.offset) << c.expression;
    EXPECT_EQ(c.who->animationIsLoop(), !std::string(c.playing).ends_with("-IDLE")) << c.expression;
  }

  // Null or an unknown name picks one of the expressions, in the asked form.
  std::set<std::string> picked;
  for (int i = 0; i < 60; ++i) {
    bf->playAnim(i % 2 ? "missing" : nullptr, true);
    picked.insert(current(bf));
  }
  EXPECT_EQ(picked, (std::set<std::string>{"talk-IDLE", "happy-IDLE", "angry-IDLE"}));
  // By name, as the editors call it.
  const rt::Value happy[] = {rt::Value("happy")};
  rt::Reflect::callNamed(rt::Value(bf), "playAnim", happy);
  EXPECT_EQ(current(bf), "happy");
}

TEST_F(DialogueCharacterTest, AnExpressionOfAPortraitWithoutAnyIsReportedAndShownUnshifted) {
  writeText("mods/images/dialogue/bare.json", R"({"image": "bf", "position": [0, 0]})");
  auto bare = rt::make<DialogueCharacter>(0, 0, "bare");
  bare->offset.set(5, 5);
  rt::TraceCapture trace;
  bare->playAnim("grin", false);
  bare->playAnim(nullptr, true);
  EXPECT_EQ(offsetOf(bare), "0,0");
  EXPECT_EQ(current(bare), "none");
  const auto lines = trace.lines();
  auto saw = [&](const std::string& text) {
    for (const auto& line : lines)
      if (line.ends_with(text)) return true;
    return false;
  };
  EXPECT_TRUE(saw("Offsets not found! Dialogue character is badly formatted, anim: grin, loop anim"));
  EXPECT_TRUE(saw("Offsets not found! Dialogue character is badly formatted, anim: null, idle anim"));
}

TEST_F(DialogueCharacterTest, AMalformedPortraitFileIsTheCallersError) {
  writeText("mods/images/dialogue/broken.json", "{\"image\": \"bf\",");
  writeText("mods/images/dialogue/holes.json", R"({"image": "bf", "position": [0, 0], "animations": [null]})");
  writeText("mods/images/dialogue/unshifted.json",
            R"({"image": "bf", "position": [0, 0], "animations": [{"anim": "a", "loop_name": "bf talk", "idle_name": "bf idle"}]})");
  EXPECT_THROW(rt::make<DialogueCharacter>(0, 0, "broken"), rt::Thrown);
  EXPECT_EQ(vxtest::thrownText([] { rt::make<DialogueCharacter>(0, 0, "holes"); }), "Null Object Reference");
  auto unshifted = rt::make<DialogueCharacter>(0, 0, "unshifted");
  EXPECT_EQ(vxtest::thrownText([&] { unshifted->playAnim("a"); }), "Null Object Reference");
}
