#include <gtest/gtest.h>

#include <string>

#include "game/support/ScriptTest.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/states/PlayState.h"
#include "vexel/VxSprite.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"

using gametest::ScriptTest;
using veradid::LuaUtils;

namespace {

class ObjectLookup : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    hero = rt::make<vexel::VxSprite>(5, 6);
    game->variables->set("hero", hero);
  }
  rt::Value read(const std::string& path) { return LuaUtils::readPath(path.c_str()); }
  rt::Value write(const std::string& path, const rt::Value& v) { return LuaUtils::writePath(path.c_str(), v); }
  template <class F>
  static std::string thrownText(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return rt::caughtValue(e).toText().text();
    }
    return "";
  }

  rt::Ref<vexel::VxSprite> hero;
};

}  // namespace

TEST_F(ObjectLookup, ReservedNamesGiveThePlayStateAndTagsComeFirst) {
  const rt::Value state(game);
  for (const char* name : {"game", "instance", "this"}) EXPECT_EQ(LuaUtils::getObjectDirectly(name), state) << name;
  game->isDead = true;  // also while the game-over screen is open
  EXPECT_EQ(LuaUtils::getObjectDirectly("this"), state);
  game->isDead = false;
  // A tag named like a reserved word cannot be reached by it.
  auto tagged = rt::make<vexel::VxSprite>();
  game->modchartSprites->set("this", tagged);
  EXPECT_EQ(LuaUtils::getObjectDirectly("this"), state);
  // Game with a capital is an ordinary (missing) name.
  EXPECT_TRUE(LuaUtils::getObjectDirectly("Game").isNull());
  // A script sprite beats a variable of the same tag.
  auto sprite = rt::make<vexel::VxSprite>();
  game->modchartSprites->set("both", sprite);
  game->variables->set("both", hero);
  EXPECT_EQ(LuaUtils::getObjectDirectly("both"), rt::Value(sprite));
  // Texts only when asked for; otherwise the lookup goes on to the variables.
  auto text = rt::make<vexel::text::VxText>();
  game->modchartTexts->set("label", text);
  game->variables->set("label", 12);
  EXPECT_EQ(LuaUtils::getObjectDirectly("label"), rt::Value(text));
  EXPECT_EQ(LuaUtils::getObjectDirectly("label", false), rt::Value(12));
  // A dotted name is one name, not a walk.
  EXPECT_TRUE(LuaUtils::getObjectDirectly("hero.x").isNull());
  // Fields of the play state are found by name.
  EXPECT_EQ(LuaUtils::getObjectDirectly("healthLoss"), rt::Value(6));
}

TEST_F(ObjectLookup, ScriptVariablesShadowFieldsAlongAPath) {
  EXPECT_EQ(read("hero.x"), rt::Value(5));
  write("hero.y", 40);
  EXPECT_DOUBLE_EQ(hero->y, 40);
  game->variables->set("x", 99);
  EXPECT_EQ(read("hero.x"), rt::Value(99));
  write("hero.x", 7);
  EXPECT_EQ(game->variables->get("x"), rt::Value(7));
  EXPECT_DOUBLE_EQ(hero->x, 5);
  // A variable holding null lets reads through to the field but still takes writes.
  game->variables->set("x", rt::Value());
  EXPECT_EQ(read("hero.x"), rt::Value(5));
  write("hero.x", 8);
  EXPECT_EQ(game->variables->get("x"), rt::Value(8));
  EXPECT_DOUBLE_EQ(hero->x, 5);
  // A plain name is a variable or a field of the play state.
  write("healthGain", 2);
  EXPECT_DOUBLE_EQ(game->healthGain, 2);
}

TEST_F(ObjectLookup, IndicesReadAndGrowLists) {
  auto list = rt::make<rt::DynArray>();
  for (const char* v : {"a", "b", "c"}) list->push(v);
  game->variables->set("names", list);
  struct Case { const char* path; rt::Value want; };
  const Case cases[] = {{"names[1]", "b"}, {"names[3]", rt::Value()}, {"names[-1]", rt::Value()},
                        {"names[abc]", "a"}, {"names[]", "a"}, {"names[12", "b"}};
  for (const Case& c : cases) EXPECT_EQ(read(c.path), c.want) << c.path;
  auto two = rt::make<rt::Array<double>>();
  two->push(1);
  two->push(2);
  game->variables->set("nums", two);
  write("nums[5]", "3.5kg");
  EXPECT_EQ(two->length(), 6);
  EXPECT_DOUBLE_EQ(two->get(3), 0);
  EXPECT_DOUBLE_EQ(two->get(5), 3.5);
  write("nums[-1]", 9);
  EXPECT_EQ(two->length(), 6);
  // Nested indices walk lists of lists.
  auto grid = rt::make<rt::DynArray>();
  grid->push(list);
  game->variables->set("grid", grid);
  EXPECT_EQ(read("grid[0][2]"), rt::Value("c"));
  // A null start at an index is the null-access error.
  game->variables->set("empty", rt::Value());
  EXPECT_EQ(thrownText([&] { read("empty[0]"); }), "Null Object Reference");
}

TEST_F(ObjectLookup, MissingFieldsReadNullUnlessMapsAreTested) {
  EXPECT_TRUE(read("hero.nothing.deeper").isNull());
  EXPECT_EQ(thrownText([&] { LuaUtils::readPath("hero.nothing.deeper", true); }), "Null Object Reference");
  EXPECT_EQ(thrownText([&] { write("hero.nothing", 1); }), "Invalid field:nothing");
  rt::Ref<rt::Record> mapLike = rt::record({{"exists", false}, {"keyValueIterator", 1}});
  EXPECT_TRUE(LuaUtils::isMap(rt::Value(mapLike)));
  EXPECT_FALSE(LuaUtils::isMap(rt::Value(rt::record({{"exists", 1}}))));
  EXPECT_FALSE(LuaUtils::isMap(rt::Value(hero)));
}

// The character group drawn first, by the play state's member order; a group that is not
// a member counts as drawn before every member.
TEST_F(ObjectLookup, TheLowestCharacterGroupIsTheOneDrawnFirst) {
  struct Case { std::vector<rt::Ref<states::PlayState::SpriteGroup>> order; rt::Ref<states::PlayState::SpriteGroup> lowest; };
  const Case cases[] = {
      {{game->gfGroup, game->dadGroup, game->radorurivGroup}, game->gfGroup},
      {{game->dadGroup, game->gfGroup, game->radorurivGroup}, game->dadGroup},
      {{game->radorurivGroup, game->dadGroup, game->gfGroup}, game->radorurivGroup},
      {{game->gfGroup, game->radorurivGroup}, game->dadGroup},  // not a member
  };
  for (const Case& c : cases) {
    for (const auto& g : {game->gfGroup, game->radorurivGroup, game->dadGroup}) game->remove(g, true);
    for (const auto& g : c.order) game->add(g);
    EXPECT_EQ(LuaUtils::getLowestCharacterGroup(), rt::Value(c.lowest)) << c.order.size();
  }
}

// A script text by its tag, else a text field of the play state; anything else is null.
TEST_F(ObjectLookup, TextObjectsComeFromTheScriptTextsThenThePlayStatesFields) {
  auto label = rt::make<vexel::text::VxText>();
  game->modchartTexts->set("label", label);
  EXPECT_EQ(LuaUtils::getTextObject("label"), rt::Value(label));
  game->scoreTxt = rt::make<vexel::text::VxText>();
  EXPECT_EQ(LuaUtils::getTextObject("scoreTxt"), rt::Value(game->scoreTxt));
  game->modchartTexts->set("scoreTxt", label);  // a tag shadows the field
  EXPECT_EQ(LuaUtils::getTextObject("scoreTxt"), rt::Value(label));
  EXPECT_TRUE(LuaUtils::getTextObject("radorurivGroup").isNull());  // not a text
  EXPECT_TRUE(LuaUtils::getTextObject("missing").isNull());
}

TEST_F(ObjectLookup, NameTablesNormaliseTheirNames) {
  using vexel::tweens::VxEase;
  EXPECT_EQ(LuaUtils::getTweenEaseByString(" BounceOut "), rt::function(&VxEase::bounceOut));
  EXPECT_EQ(LuaUtils::getTweenEaseByString("bounce out"), rt::function(&VxEase::linear));
  EXPECT_EQ(LuaUtils::getTweenEaseByString(nullptr), rt::function(&VxEase::linear));
  EXPECT_EQ(LuaUtils::getTweenEaseByString("SMOOTHERSTEPINOUT"), rt::function(&VxEase::smootherStepInOut));
  using vexel::tweens::VxTween;
  struct TypeCase { const char* name; int32_t want; };
  for (const TypeCase& c : {TypeCase{"Looping", VxTween::LOOPING}, TypeCase{"loop", VxTween::LOOPING},
                            TypeCase{"", VxTween::ONESHOT}, TypeCase{"forever", VxTween::ONESHOT},
                            TypeCase{"backward", VxTween::BACKWARD}, TypeCase{" PingPong", VxTween::PINGPONG},
                            TypeCase{"persist", VxTween::PERSIST}})
    EXPECT_EQ(LuaUtils::getTweenTypeByString(c.name), c.want) << c.name;
  EXPECT_EQ(LuaUtils::blendModeFromString("HardLight"), prism::BlendMode::HARDLIGHT);
  EXPECT_EQ(LuaUtils::blendModeFromString(" add "), prism::BlendMode::ADD);
  EXPECT_EQ(LuaUtils::blendModeFromString("normal"), prism::BlendMode::NORMAL);
  EXPECT_EQ(LuaUtils::blendModeFromString(""), prism::BlendMode::NORMAL);
  game->camGame = rt::make<vexel::VxCamera>();
  game->camHUD = rt::make<vexel::VxCamera>();
  game->camOther = rt::make<vexel::VxCamera>();
  EXPECT_EQ(LuaUtils::cameraFromString("HUD"), rt::Value(game->camHUD));
  EXPECT_EQ(LuaUtils::cameraFromString("camOther"), rt::Value(game->camOther));
  EXPECT_EQ(LuaUtils::cameraFromString(" hud"), rt::Value(game->camGame));
  EXPECT_EQ(LuaUtils::cameraFromString(nullptr), rt::Value(game->camGame));
  struct NameCase { int32_t type; const char* name; };
  for (const NameCase& c : {NameCase{0, "nil"}, NameCase{-1, "nil"}, NameCase{1, "boolean"}, NameCase{2, "unknown"},
                            NameCase{3, "number"}, NameCase{4, "string"}, NameCase{5, "table"},
                            NameCase{6, "function"}, NameCase{7, "unknown"}, NameCase{8, "unknown"}})
    EXPECT_EQ(LuaUtils::typeToString(c.type), c.name) << c.type;
}

TEST_F(ObjectLookup, WithoutAPlayStateLookupsAreTheNullAccessError) {
  states::PlayState::instance = nullptr;
  EXPECT_EQ(thrownText([] { LuaUtils::getObjectDirectly("hero"); }), "Null Object Reference");
  EXPECT_TRUE(LuaUtils::getObjectDirectly("game").isNull());
  states::PlayState::instance = game;
}

// The atlas kind picks the reader: the packer's text for its three names, the XML sheet
// for anything else.
TEST_F(ObjectLookup, LoadFramesReadsTheAtlasOfTheKindNamed) {
  struct Case { const char* kind; const char* frame; };
  const Case cases[] = {{"pac", "packed"},      {" Packer ", "packed"}, {"PACKERATLAS", "packed"},
                        {"sparrow", "xml0000"}, {"", "xml0000"},       {"packer atlas", "xml0000"}};
  int n = 0;
  for (const Case& c : cases) {
    // A sheet of its own each time: frames read once are kept with their graphic.
    const std::string name = "sheet" + std::to_string(n++);
    writeSolidPng("mods/images/" + name + ".png", 16, 16);
    rt::FileSystem::writeText(("mods/images/" + name + ".txt").c_str(), "packed = 0 0 4 4\n");
    rt::FileSystem::writeText(("mods/images/" + name + ".xml").c_str(),
                              R"(<TextureAtlas><SubTexture name="xml0000" x="0" y="0" width="8" height="8"/></TextureAtlas>)");
    auto sprite = rt::make<vexel::VxSprite>();
    LuaUtils::loadFrames(rt::Value(sprite), name.c_str(), c.kind);
    ASSERT_TRUE(sprite->frames) << c.kind;
    ASSERT_EQ(sprite->frames->frames->length(), 1) << c.kind;
    EXPECT_EQ(sprite->frames->frames->get(0)->name.text(), c.frame) << c.kind;
  }
  EXPECT_THROW(LuaUtils::loadFrames(rt::Value(), "sheet0", "packer"), std::exception);
}
