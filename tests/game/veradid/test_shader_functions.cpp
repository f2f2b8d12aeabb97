/*
 * Runs the shader callbacks from Lua snippets and checks their return values against the sprites,
 * the drawn pixels and the debug lines. The fixture turns the shader preference on and lays out
 * shader sources in mod folders. A script then loads sources by name into its own runtimeShaders
 * map, attaches a shader to a sprite, and after that can reach its uniforms by the sprite's name.
 * Debug lines are read newest first, so front() is the last report.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/support/CallbackSetTest.h"
#include "game/support/PlayField.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "source/objects/Bar.h"
#include "source/veradid/CallbackSets.h"
#include "support/Headless.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/display/VxRuntimeShader.h"

using gametest::CallbackSetTest;
using vexel::addons::display::VxRuntimeShader;
using veradid::ShaderFunctions;

namespace {

// Paints every pixel of its sprite in one red level, the uniform "redness".
constexpr const char* kRedness =
    "#pragma header\n"
    "uniform float redness;\n"
    "void main(void)\n"
    "{\n"
    "  gl_FragColor = vec4(redness, 0.0, 0.0, 1.0);\n"
    "}\n";

// The shader preference sits in shared data that outlives a test, so the fixture remembers its
// value and puts it back afterwards.
class ShaderCallbacks : public CallbackSetTest {
 protected:
  // The base class goes first, since run and writeFile come from it. The name "tinted" is split on
  // purpose: its vertex source is in mods/global and its fragment source in mods/shaders, so a
  // lookup that mixed folders would be noticed.
  void SetUp() override {
    CallbackSetTest::SetUp();
    shadersWere_ = backend::ClientPrefs::data->shaders;
    backend::ClientPrefs::data->shaders = true;
    backend::Mods::currentModDirectory = "current";
    backend::Mods::globalMods->push("global");
    writeFile("mods/current/shaders/redness.frag", kRedness);
    writeFile("mods/global/shaders/tinted.vert", "#pragma header\nvoid main(void)\n{\n#pragma body\n}\n");
    writeFile("mods/shaders/tinted.frag", kRedness);  // the global mod's folder is searched first
    run("makeLuaSprite('box') makeGraphic('box', 40, 40, 'FFFFFF')");
  }
  void TearDown() override {
    backend::ClientPrefs::data->shaders = shadersWere_;
    CallbackSetTest::TearDown();
  }
  // Looks the tag up afresh at each call, so after a script makes 'box' again this gives the new
  // sprite.
  rt::Ref<vexel::VxSprite> box() { return game->modchartSprites->get("box"); }

 private:
  bool shadersWere_ = true;
};

}  // namespace

TEST_F(ShaderCallbacks, UniformsChangeWhatTheSpriteDraws) {
  gametest::PlayField field;
  field.show();  // the field's state is current from here on
  run("makeLuaSprite('box', '', 200, 100) makeGraphic('box', 40, 40, 'FFFFFF')");
  field.add(box());
  field.show();
  // The box covers x 200 to 239 and y 100 to 139, so (220, 120) is its middle, well away from any
  // edge blending.
  vxtest::expectNear(field.pixel(220, 120), vxtest::rgb(0xFFFFFF), 3, "without a shader");
  EXPECT_EQ(run("return setSpriteShader('box', 'redness')"), rt::Value(true));
  auto shader = rt::dynamicCast<VxRuntimeShader>(box()->shader);
  ASSERT_TRUE(shader);
  EXPECT_EQ(ShaderFunctions::getShader("box"), shader);
  // Zero first, then one: the same pixel going from black to red shows that the uniform, and not
  // merely the shader's presence, decides the colour.
  EXPECT_EQ(run("return setShaderFloat('box', 'redness', 0)"), rt::Value(true));
  field.show();
  vxtest::expectNear(field.pixel(220, 120), vxtest::rgb(0x000000), 3, "no red yet");
  EXPECT_EQ(run("return setShaderFloat('box', 'redness', 1)"), rt::Value(true));
  EXPECT_EQ(run("return getShaderFloat('box', 'redness')"), rt::Value(1));
  field.show();
  vxtest::expectNear(field.pixel(220, 120), vxtest::rgb(0xFF0000), 3, "full red");
  // An undeclared uniform changes nothing, and the setter still answers true.
  EXPECT_EQ(run("return setShaderFloat('box', 'missing', 1)"), rt::Value(true));
  // A true from the setter therefore says that a shader was reached, not that the uniform exists;
  // reading it back is what tells.
  EXPECT_EQ(run("return getShaderFloat('box', 'missing') == nil"), rt::Value(true));
  // Each sprite gets a shader of its own.
  run("makeLuaSprite('other') makeGraphic('other', 4, 4) setSpriteShader('other', 'redness')");
  // Separate objects, though both came from one name, so a uniform set for one sprite does not
  // leak into the other.
  EXPECT_NE(game->modchartSprites->get("other")->shader, box()->shader);
}

TEST_F(ShaderCallbacks, SourcesComeFromTheModsShaderFolders) {
  debugMode();
  EXPECT_EQ(run("return initLuaShader('tinted')"), rt::Value(true));
  // An entry is a pair of sources: index 0 is the fragment source and index 1 the vertex source,
  // with null for one that was not found.
  auto sources = s->runtimeShaders->get("tinted");
  ASSERT_TRUE(sources);
  EXPECT_TRUE(sources->get(0).isNull()) << "the global mod's folder held only the vertex source";
  EXPECT_FALSE(sources->get(1).isNull());
  EXPECT_EQ(run("return initLuaShader('tinted')"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "Shader tinted was already initialized!");

  EXPECT_EQ(run("return setSpriteShader('box', 'nowhere')"), rt::Value(false));
  // One failed call leaves two lines. The loading step reports first and so ends up at index 1;
  // the callback's own report comes after it, at the front.
  EXPECT_EQ(debugLines().at(1), "Missing shader nowhere .frag AND .vert files!");
  EXPECT_EQ(debugLines().front(), "setSpriteShader: Shader nowhere is missing!");
  EXPECT_EQ(run("return setSpriteShader('no.sprite', 'redness')"), rt::Value(false));
  EXPECT_TRUE(s->runtimeShaders->exists("redness")) << "the shader is loaded before the sprite is looked up";
  EXPECT_EQ(run("return removeSpriteShader('no.sprite')"), rt::Value(false));

  // Shaders are one script's own: another script loads its copy first.
  auto other = script("function run(code) return assert(loadstring(code))() end");
  EXPECT_FALSE(other->runtimeShaders->exists("tinted"));
}

// Each name has its two sources in different folders, and the source that is found tells which
// folder won. "order" puts the later global mod before the earlier one, "both" a global mod before
// the current mod, and "mine" the current mod before mods/shaders. "shipped" lies only under
// assets and is not found.
TEST_F(ShaderCallbacks, TheFirstFolderHoldingEitherSourceGivesBoth) {
  backend::Mods::globalMods->push("later");  // the last global mod is searched first
  writeFile("mods/global/shaders/order.frag", kRedness);
  writeFile("mods/later/shaders/order.vert", "#pragma header\nvoid main(void)\n{\n#pragma body\n}\n");
  writeFile("mods/global/shaders/both.vert", "#pragma header\nvoid main(void)\n{\n#pragma body\n}\n");
  writeFile("mods/current/shaders/both.frag", kRedness);
  writeFile("mods/current/shaders/mine.frag", kRedness);
  writeFile("mods/shaders/mine.vert", "#pragma header\nvoid main(void)\n{\n#pragma body\n}\n");
  writeFile("assets/shaders/shipped.frag", kRedness);
  writeFile("assets/shared/shaders/shipped.frag", kRedness);
  struct Case { const char* name; bool found, fragment, vertex; };
  for (const Case& c : {Case{"order", true, false, true}, Case{"both", true, false, true},
                        Case{"mine", true, true, false}, Case{"shipped", false, false, false}}) {
    EXPECT_EQ(run(std::string("return initLuaShader('") + c.name + "')"), rt::Value(c.found)) << c.name;
    auto sources = s->runtimeShaders->get(c.name);
    ASSERT_EQ(bool(sources), c.found) << c.name;
    // A name that was not found has no entry at all, so there is no pair to look into.
    if (!sources) continue;
    EXPECT_EQ(!sources->get(0).isNull(), c.fragment) << c.name;
    EXPECT_EQ(!sources->get(1).isNull(), c.vertex) << c.name;
  }
}

TEST_F(ShaderCallbacks, DottedPathsWalkFieldByField) {
  debugMode();
  // The play state's bar is made by hand here, so that 'healthBar.bg' has a real field to walk to:
  // healthBar on the state, then bg on the bar.
  game->healthBar = rt::make<objects::Bar>(0, 0, "healthBar", rt::Value());
  EXPECT_EQ(run("return setSpriteShader('healthBar.bg', 'redness')"), rt::Value(true));
  ASSERT_TRUE(rt::dynamicCast<VxRuntimeShader>(game->healthBar->bg->shader));
  EXPECT_EQ(run("return setShaderFloat('healthBar.bg', 'redness', 0.25)"), rt::Value(true));
  // 0.25 is exact in binary, so it comes back equal even if it passes through single precision.
  EXPECT_EQ(run("return getShaderFloat('healthBar.bg', 'redness')"), rt::Value(0.25));
  // A field that holds no sprite, or a part that is no field, finds nothing.
  for (const char* path : {"healthBar.percent", "healthBar.nothing", "nothing.bg"}) {
    EXPECT_EQ(run(std::string("return setSpriteShader('") + path + "', 'redness')"), rt::Value(false)) << path;
    EXPECT_EQ(run(std::string("return getShaderFloat('") + path + "', 'redness') == nil"), rt::Value(true)) << path;
    // The path lookup reports first and getShaderFloat adds its own line after it, which moves the
    // lookup's line to index 1.
    EXPECT_EQ(debugLines().at(1), std::string("Error on getting shader: Object ") + path + " not found");
  }
  EXPECT_EQ(run("return removeSpriteShader('healthBar.bg')"), rt::Value(true));
  EXPECT_FALSE(game->healthBar->bg->shader);
}

TEST_F(ShaderCallbacks, WithShadersOffOnlyTheExistingShaderIsReached) {
  // Has to run while the preference is still on; once it is off, setSpriteShader attaches nothing.
  run("setSpriteShader('box', 'redness')");
  backend::ClientPrefs::data->shaders = false;
  EXPECT_EQ(run("return initLuaShader('redness')"), rt::Value(false));
  run("makeLuaSprite('plain') makeGraphic('plain', 4, 4)");
  EXPECT_EQ(run("return setSpriteShader('plain', 'redness')"), rt::Value(false));
  EXPECT_FALSE(game->modchartSprites->get("plain")->shader);
  // Setting a uniform and removing a shader work on what is already attached, and the preference
  // does not stop them.
  EXPECT_EQ(run("return setShaderInt('box', 'redness', 2)"), rt::Value(true));
  EXPECT_EQ(run("return removeSpriteShader('box')"), rt::Value(true));
  EXPECT_FALSE(box()->shader);
}

TEST_F(ShaderCallbacks, UniformCallbacksReportWhatTheyCannotReach) {
  debugMode();
  EXPECT_EQ(run("return getShaderInt('box', 'x') == nil"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "getShaderInt: Shader is not VxRuntimeShader!");
  // 'box' exists but has no shader, while 'nothing' is no object at all. The second case must add
  // exactly two lines, one from the lookup and one from the callback, so the count is taken
  // between them.
  const size_t lines = debugLines().size();
  EXPECT_EQ(run("return setShaderBool('nothing', 'x', true)"), rt::Value(false));
  ASSERT_EQ(debugLines().size(), lines + 2);
  EXPECT_EQ(debugLines().at(1), "Error on getting shader: Object nothing not found");
  EXPECT_EQ(debugLines().front(), "setShaderBool: Shader is not VxRuntimeShader!");

  // A shader of another class is a failed cast, handed to the script as a callback error.
  box()->shader = rt::make<vexel::graphics::tile::VxGraphicsShader>();
  run("getShaderFloat('box', 'x')");
  EXPECT_NE(debugLines().front().find("CALLBACK ERROR! Invalid Cast"), std::string::npos) << debugLines().front();

  // Replaces the shader of the other class with a runtime one, so the sampler calls below get past
  // the cast. The first then fails for its image alone, as the same call with an existing image
  // succeeds.
  run("setSpriteShader('box', 'redness')");
  EXPECT_EQ(run("return setShaderSampler2D('box', 'bitmap', 'no/such/image')"), rt::Value(false));
  writeSolidPng("mods/images/mask.png", 2, 2);
  EXPECT_EQ(run("return setShaderSampler2D('box', 'bitmap', 'mask')"), rt::Value(true));
  // "redness" is declared as a single float, yet an array of two is accepted: the answer again
  // reports only that the shader was reached.
  EXPECT_EQ(run("return setShaderFloatArray('box', 'redness', {1, 2})"), rt::Value(true));
}
