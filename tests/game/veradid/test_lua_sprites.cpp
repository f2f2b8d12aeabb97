/*
 * Runs Lua sprite callbacks from script text and checks the engine objects they leave behind. The
 * fixture builds a screen, then loads one script whose run function compiles and calls the text it
 * is given. A test checks either what that text returns or the sprites, groups and debug lines
 * reached through game. State carries over from one call to the next within a test, so most steps
 * depend on the ones before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/ScriptTest.h"
#include "game/support/TestAssets.h"
#include "source/backend/ClientPrefs.h"
#include "source/veradid/HScript.h"
#include "source/veradid/ModchartSprite.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"

using gametest::ScriptTest;
using veradid::JambleLua;

namespace {

class LuaSprites : public ScriptTest {
 protected:
  // The base fixture is set up first. The built screen already has three members, the character
  // groups, so a sprite added in front of them lands at index 3.
  void SetUp() override {
    ScriptTest::SetUp();
    buildScreen();
    // loadstring gives nil and a message for text that does not compile. The assert turns that
    // into an error carrying the message instead of a call on nil.
    s = script("function run(code) return assert(loadstring(code))() end");
  }
  // Each call compiles a chunk of its own, so Lua locals are gone by the next call. What must last
  // between calls has to live in the game's maps or objects. A chunk needs its own return
  // statement to hand a value back.
  rt::Value run(const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return s->call("run", args);
  }
  // Reads the sprite map directly and not through a callback, so the tag must be given in its
  // stored form, without dots.
  rt::Ref<vexel::VxSprite> tagged(const char* tag) { return game->modchartSprites->get(tag); }
  rt::Ref<JambleLua> s;
};

}  // namespace

TEST_F(LuaSprites, TagsLoseTheirDotsAndRemovingCanKeepTheSprite) {
  run("makeLuaSprite('bg.sky', '', 10, 20)");
  // Joining both answers into one text checks them in a single call: the dotted tag is unknown,
  // the stripped one is known.
  EXPECT_EQ(run("return tostring(luaSpriteExists('bg.sky')) .. tostring(luaSpriteExists('bgsky'))"),
            rt::Value("falsetrue"));
  // This reference lets the test go on looking at the sprite after the script has removed it and
  // its tag is gone.
  auto sky = tagged("bgsky");
  ASSERT_TRUE(rt::dynamicCast<veradid::ModchartSprite>(sky));
  EXPECT_DOUBLE_EQ(sky->x, 10);
  // Only the making callback strips dots. Adding looks the tag up as written, so the dotted form
  // finds nothing and gives false.
  EXPECT_EQ(run("return addLuaSprite('bg.sky')"), rt::Value(false));
  EXPECT_EQ(run("return addLuaSprite('bgsky', true)"), rt::Value(true));
  EXPECT_EQ(game->members->indexOf(sky), 3);
  // With false as second argument the sprite leaves the screen but keeps its tag, so it can be
  // added again below.
  run("removeLuaSprite('bgsky', false)");
  EXPECT_EQ(game->members->indexOf(sky), -1);
  EXPECT_EQ(run("return luaSpriteExists('bgsky')"), rt::Value(true));
  run("addLuaSprite('bgsky')");  // behind: below the lowest character group
  // The lowest character group stood at index 0. The sprite takes that place and the groups move
  // up by one.
  EXPECT_EQ(game->members->indexOf(sky), 0);
  run("removeLuaSprite('bgsky')");
  EXPECT_EQ(run("return luaSpriteExists('bgsky')"), rt::Value(false));
  EXPECT_FALSE(sky->exists);
  // A new sprite under a tag in use takes the old one off the screen first.
  run("makeLuaSprite('a') addLuaSprite('a', true) makeLuaSprite('a')");
  // The first 'a' made four members. Making the second took it off again and did not add the new
  // one, which leaves the three groups.
  EXPECT_EQ(game->members->length(), 3);
  EXPECT_EQ(run("return tostring(luaTextExists('a')) .. tostring(luaSoundExists('a'))"), rt::Value("falsefalse"));
}

TEST_F(LuaSprites, PlacementSizeCameraAndBlend) {
  run("makeLuaSprite('box') makeGraphic('box', 200, 100, 'FF0000')");
  auto box = tagged("box");
  EXPECT_EQ(box->frameWidth, 200);
  // With no height given the proportions are kept: 200 to 400 is a factor of 2, so the height goes
  // from 100 to 200.
  run("setGraphicSize('box', 400)");
  EXPECT_DOUBLE_EQ(box->width, 400);
  EXPECT_DOUBLE_EQ(box->height, 200);
  run("scaleObject('box', 0.5)");  // a missing y reads as 0
  EXPECT_DOUBLE_EQ(box->scale->y, 0);
  // The scale goes back to 1 first, because centring works with the scaled size. The axis text is
  // accepted in capitals and with a trailing space.
  run("scaleObject('box', 1, 1) screenCenter('box', 'X ')");
  EXPECT_DOUBLE_EQ(box->x, (vexel::VxG::width - 200) / 2.0);
  EXPECT_DOUBLE_EQ(box->y, 0);
  // Without an axis both are centred. The y of 0 checked just before shows that the X call had
  // left it alone.
  run("screenCenter('box')");
  EXPECT_DOUBLE_EQ(box->y, (vexel::VxG::height - 100) / 2.0);
  EXPECT_EQ(run("return setObjectCamera('box', 'HUD')"), rt::Value(true));
  // Setting a camera replaces the sprite's list with that one camera. Without a name the game
  // camera is used, as the next call shows.
  ASSERT_EQ(box->get_cameras()->length(), 1);
  EXPECT_EQ(box->get_cameras()->get(0), game->camHUD);
  run("setObjectCamera('box')");
  EXPECT_EQ(box->get_cameras()->get(0), game->camGame);
  EXPECT_EQ(run("return setBlendMode('box', ' Multiply ')"), rt::Value(true));
  EXPECT_EQ(box->blend, prism::BlendMode::MULTIPLY);
  EXPECT_EQ(run("return setBlendMode('ghost', 'add')"), rt::Value(false));
  // The cast is needed because colours are signed 32-bit numbers on the script side: 0xFFFF0000
  // becomes -65536. The six-digit colour given to makeGraphic came out fully opaque.
  EXPECT_EQ(run("return getPixelColor('box', 5, 5)"), rt::Value(static_cast<int32_t>(0xFFFF0000)));
  // A missing object reads as opaque black, not as nil or zero.
  EXPECT_EQ(run("return getPixelColor('ghost', 5, 5)"), rt::Value(static_cast<int32_t>(0xFF000000)));
  EXPECT_EQ(run("return objectsOverlap('box', 'ghost')"), rt::Value(false));
  run("setScrollFactor('box', 0.5, 0.25)");
  EXPECT_DOUBLE_EQ(box->scrollFactor->y, 0.25);
}

TEST_F(LuaSprites, PlacementCallbacksNameAMissingObjectOnlyInDebugMode) {
  struct Case { const char* call; const char* result; const char* message; };  // result: count, then first
  // The result text tells a call that returns nothing from one that returns false: the table is
  // empty in the first case, giving "0nil", and holds one value in the second, giving "1false".
  const Case cases[] = {
      {"setGraphicSize('ghost', 30)", "0nil", "setGraphicSize: Couldnt find object: ghost"},
      {"scaleObject('ghost', 2, 2)", "0nil", "scaleObject: Couldnt find object: ghost"},
      {"updateHitbox('ghost')", "0nil", "updateHitbox: Couldnt find object: ghost"},
      {"setObjectCamera('ghost', 'hud')", "1false", "setObjectCamera: Object ghost doesn't exist!"},
      {"setBlendMode('ghost', 'add')", "1false", "setBlendMode: Object ghost doesn't exist!"},
      {"screenCenter('ghost')", "0nil", "screenCenter: Object ghost doesn't exist!"},
  };
  for (bool debug : {false, true}) {
    s->set("luaDebugMode", debug);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.call) + (debug ? " in debug mode" : ""));
      // Lines from earlier cases stay in the list, so each case is measured against the count just
      // before it.
      const size_t before = debugLines().size();
      EXPECT_EQ(run(std::string("local r = {") + c.call + "} return #r .. tostring(r[1])"), rt::Value(c.result));
      if (debug) {
        // The newest line is at the front. The count is asserted first, so that an older line is
        // not compared in its place.
        ASSERT_EQ(debugLines().size(), before + 1);
        EXPECT_EQ(debugLines().front(), c.message);
      } else {
        EXPECT_EQ(debugLines().size(), before);
      }
    }
  }
}

TEST_F(LuaSprites, ScrollFactorsLeaveTextTagsAlone) {
  run("makeLuaText('label', 'hi') setScrollFactor('label', 0.5, 0.5)");
  auto label = game->modchartTexts->get("label");
  ASSERT_TRUE(label);
  const double before = label->scrollFactor->x;
  // The factor was read after the script's call, so a value other than 0.5 is what shows that the
  // text was not touched.
  ASSERT_NE(before, 0.5);
  EXPECT_DOUBLE_EQ(label->scrollFactor->x, before);
  run("setScrollFactor('dadGroup', 0.25, 2)");  // a play-state object by its own name
  EXPECT_DOUBLE_EQ(game->dadGroup->scrollFactor->x, 0.25);
  EXPECT_DOUBLE_EQ(game->dadGroup->scrollFactor->y, 2);
}

TEST_F(LuaSprites, OverlapsAreTestedOnTheObjectsFoundAndGroupsMemberByMember) {
  run("makeLuaSprite('a') makeGraphic('a', 50, 50) makeLuaSprite('b', '', 20, 20) makeGraphic('b', 50, 50)");
  auto member = rt::make<vexel::VxSprite>();
  member->makeGraphic(40, 40);
  game->dadGroup->add(member);  // at the group's (100, 100)
  struct Case { double bx, by; const char* first; const char* second; bool want; };
  // Sprite a covers 0 to 50 on both axes and the group's member 100 to 140. At (20, 20) b reaches
  // into a, at (60, 0) it starts 10 past a's right edge, and at (110, 110) it meets the member. A
  // missing name gives false on either side.
  const Case cases[] = {
      {20, 20, "a", "b", true},
      {60, 0, "a", "b", false},
      {110, 110, "dadGroup", "b", true},
      {0, 0, "dadGroup", "b", false},
      {20, 20, "a", "ghost", false},
      {20, 20, "ghost", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " over " + c.second + " at " + std::to_string(c.bx));
    // Neither a nor b was added to the screen, so the test moves and updates them itself.
    auto b = tagged("b");
    b->setPosition(c.bx, c.by);
    // Overlaps sweep from the last step's place: let every object catch up first.
    for (auto o : {tagged("a"), b, member}) o->update(0);
    EXPECT_EQ(run(std::string("return objectsOverlap('") + c.first + "', '" + c.second + "')"), rt::Value(c.want));
  }
}

TEST_F(LuaSprites, AnimationsOffsetsAndFailures) {
  // Offsets are stored by animation name, so one can be registered before its animation exists.
  run("makeLuaSprite('box') makeGraphic('box', 40, 40) addOffset('box', 'idle', 30, -10)");
  auto box = rt::dynamicCast<veradid::ModchartSprite>(tagged("box"));
  run("addAnimation('box', 'idle', {0}) addAnimation('box', 'other', {0})");
  // The first animation added starts by itself, and adding a second does not switch to it.
  EXPECT_EQ(box->animation->get_name(), "idle");
  run("playAnim('box', 'idle', true)");
  EXPECT_DOUBLE_EQ(box->offset->x, 30);
  run("playAnim('box', 'other', true)");  // no entry: the offset stays
  EXPECT_DOUBLE_EQ(box->offset->y, -10);
  // A plain sprite has no offset map, so addOffset answers false even though the tag is found.
  game->variables->set("plain", rt::make<vexel::VxSprite>());
  EXPECT_EQ(run("return addOffset('plain', 'idle', 1, 1)"), rt::Value(false));
  // Unlike the placement callbacks, playAnim on a missing object raises an error. The pcall
  // catches it so that its message can be compared.
  EXPECT_EQ(run("local ok, e = pcall(playAnim, 'ghost', 'idle') return e"),
            rt::Value("CALLBACK ERROR! Null Object Reference"));
}

TEST_F(LuaSprites, NamedSpritesTakeAPictureAGridOrTheAtlasOfTheKindAsked) {
  auto box = rt::make<vexel::VxSprite>();
  game->variables->set("box", box);
  s->set("luaDebugMode", true);
  // Gives 0 while the sprite has no frames, so a failed load shows up as a wrong count and not as
  // a null access.
  const auto frames = [&] { return box->frames ? box->frames->frames->length() : 0; };
  // Every key has a packer atlas of two frames and a Sparrow one of three beside its
  // 16 x 16 picture; each case takes its own key, as a picture keeps the first atlas read.
  int key = 0;
  // Writes a picture and both of its atlases under a fresh name and returns that name. The first
  // one is pic1, which the last part of the test uses again.
  const auto picture = [&] {
    const std::string name = "pic" + std::to_string(++key);
    gametest::writePicture("mods/images/" + name + ".png", gametest::kSwatchPng);
    gametest::writeText("mods/images/" + name + ".txt", "a = 0 0 8 8\nb = 8 0 8 8\n");
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + name + ".png\">\n";
    for (int i = 0; i < 3; ++i)
      xml += "<SubTexture name=\"f000" + std::to_string(i) + "\" x=\"" + std::to_string(4 * i) + "\" y=\"0\" width=\"4\" height=\"4\"/>\n";
    gametest::writeText("mods/images/" + name + ".xml", xml + "</TextureAtlas>");
    return name;
  };
  struct Case { const char* call; int frames; double frameWidth, frameHeight; };
  // The frame count and size show which reader was used. A width of 8 alone cuts the 16 x 16
  // picture into 2 x 2 squares, while 8 by 16 gives two columns. An unknown atlas kind such as
  // 'json' reads the Sparrow sheet with its three frames.
  const Case cases[] = {
      {"loadGraphic('box', '%')", 1, 16, 16},
      {"loadGraphic('box', '%', 8)", 4, 8, 8},
      {"loadGraphic('box', '%', 8, 16)", 2, 8, 16},
      {"loadFrames('box', '%')", 3, 4, 4},
      {"loadFrames('box', '%', ' PACKER ')", 2, 8, 8},
      {"loadFrames('box', '%', 'pac')", 2, 8, 8},
      {"loadFrames('box', '%', 'packerAtlas')", 2, 8, 8},
      {"loadFrames('box', '%', 'json')", 3, 4, 4},
  };
  for (const Case& c : cases) {
    std::string code = c.call;
    // The percent sign stands for the picture name. It is replaced in a copy, so the case table
    // stays as it is.
    code.replace(code.find('%'), 1, picture());
    run(code);
    EXPECT_EQ(frames(), c.frames) << code;
    EXPECT_EQ(box->frameWidth, c.frameWidth) << code;
    EXPECT_EQ(box->frameHeight, c.frameHeight) << code;
  }
  // No image key, an unknown name or no sprite: nothing changes, and nothing is said.
  const auto before = box->frames;
  // The picture pic1 does exist, so in the last two calls it is the target that stops the load: no
  // such object, or a camera instead of a sprite.
  for (const char* code : {"loadGraphic('box', '')", "loadFrames('box', '', 'pac')", "loadGraphic('ghost', 'pic1')",
                           "loadFrames('camGame', 'pic1')"}) {
    run(code);
    EXPECT_EQ(box->frames, before) << code;
  }
  // Debug mode has been on since the start, so the empty list covers every call in this test.
  EXPECT_TRUE(debugLines().empty());
}

TEST_F(LuaSprites, DrawOrderAndCharacterPositions) {
  run("makeLuaSprite('box') addLuaSprite('box', true)");
  EXPECT_EQ(run("return getObjectOrder('box')"), rt::Value(3));
  run("setObjectOrder('box', 1)");
  EXPECT_EQ(run("return getObjectOrder('box')"), rt::Value(1));
  run("setObjectOrder('box', -1)");  // refused by the group: the sprite stays in place
  EXPECT_EQ(run("return getObjectOrder('box')"), rt::Value(1));
  EXPECT_EQ(run("return getObjectOrder('ghost')"), rt::Value(-1));
  // A sprite inside a sub-group is no member of the screen: no place, and no message.
  s->set("luaDebugMode", true);
  auto inner = rt::make<vexel::VxSprite>();
  game->dadGroup->add(inner);
  game->variables->set("inner", inner);
  EXPECT_EQ(run("return getObjectOrder('inner')"), rt::Value(-1));
  EXPECT_TRUE(debugLines().empty());
  run("setObjectOrder('inner', 1)");  // now drawn from both places
  EXPECT_EQ(game->members->indexOf(inner), 1);
  EXPECT_EQ(game->dadGroup->get_members()->indexOf(inner), 0);
  EXPECT_EQ(run("return getObjectOrder('ghost')"), rt::Value(-1));
  // Comparing the whole list also proves that the calls on 'inner' since debug mode went on added
  // no line.
  EXPECT_EQ(debugLines(), (std::vector<std::string>{"getObjectOrder: Object ghost doesn't exist!"}));
  run("setObjectOrder('ghost', 1)");
  EXPECT_EQ(debugLines().front(), "setObjectOrder: Object ghost doesn't exist!");
  game->remove(inner, true);
  // Character names ignore case and lead to the group's position: 'Opponent' is dadGroup, which
  // stands at x 100.
  EXPECT_EQ(run("return getCharacterX('Opponent')"), rt::Value(100));
  run("setCharacterY('GF', 55)");
  EXPECT_DOUBLE_EQ(game->gfGroup->y, 55);
  run("makeLuaSprite('mid', '', 10, 20) makeGraphic('mid', 40, 60)");
  // Half the size is added to the position: 10 + 40 / 2 = 30 and 20 + 60 / 2 = 50. A missing
  // object gives 0.
  EXPECT_EQ(run("return getMidpointX('mid') .. ',' .. getGraphicMidpointY('mid') .. ',' .. getMidpointX('ghost')"),
            rt::Value("30,50,0"));
  EXPECT_EQ(run("return tostring(mouseClicked()) .. tostring(mousePressed('right'))"), rt::Value("falsefalse"));
}

TEST_F(LuaSprites, OffsetsTakeEffectOnTheNextStartAndAnyScriptMapHoldsThem) {
  // The preference is read when a sprite is constructed, so each setting needs a new sprite.
  for (bool smooth : {false, true}) {
    backend::ClientPrefs::data->antialiasing = smooth;
    auto plain = rt::make<veradid::ModchartSprite>();
    EXPECT_EQ(plain->antialiasing, smooth);
    EXPECT_DOUBLE_EQ(plain->x, 0);
    EXPECT_DOUBLE_EQ(plain->y, 0);
  }
  run("makeLuaSprite('box') makeGraphic('box', 40, 40) addAnimation('box', 'idle', {0}) "
      "addAnimation('box', 'run', {0}) playAnim('box', 'idle', true)");
  auto box = rt::dynamicCast<veradid::ModchartSprite>(tagged("box"));
  ASSERT_TRUE(box);
  // A second offset for the same animation replaces the first, so 30 and -10 count later, not 1
  // and 2.
  run("addOffset('box', 'idle', 1, 2) addOffset('box', 'idle', 30, -10)");
  EXPECT_DOUBLE_EQ(box->offset->x, 0);  // playing already: waits for the next start
  run("playAnim('box', 'idle', true)");
  EXPECT_DOUBLE_EQ(box->offset->x, 30);
  EXPECT_DOUBLE_EQ(box->offset->y, -10);

  // A map the script builds, with a one-element pair: the missing y reads as 0.
  auto hx = rt::make<veradid::HScript>(nullptr, rt::String("function f(s) { s.animOffsets = ['run' => [4]]; "
                                                           "s.playAnim('run', true); return s.offset.x + ',' + s.offset.y; }"),
                                       rt::Value());
  // The arguments travel as an array, here with the sprite as its only element. The script swaps
  // the sprite's whole offset map and plays 'run' in one go.
  auto result = hx->executeFunction("f", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{rt::Value(box)}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->returnValue, rt::Value("4,0"));
  hx->destroy();
  rt::Reflect::setProperty(box, "animOffsets", rt::Value(5));  // not a map: null
  EXPECT_FALSE(box->animOffsets);
  // With no map there is no offset to apply, so x keeps the 4 left by the script's 'run'.
  run("playAnim('box', 'idle', true)");
  EXPECT_DOUBLE_EQ(box->offset->x, 4);
}
