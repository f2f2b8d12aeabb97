#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/LongText.h"
#include "runtime/Record.h"
#include "runtime/Trace.h"
#include "source/veradid/CustomSubstate.h"
#include "source/veradid/HScript.h"
#include "platform/prism/BlendMode.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxSave.h"

using gametest::ScriptTest;
using veradid::HScript;
using veradid::JambleLua;

namespace {

constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

// Interpreted scripts beside a Lua script started from a file, as mods run them.
class HScriptBridge : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    writeFile("scripts/host.lua", "function run(code) return assert(loadstring(code))() end");
    lua = script("scripts/host.lua");
  }
  void TearDown() override {
    for (const rt::Ref<HScript>& h : made_) h->destroy();
    for (const char* name : {"VxText", "Countdown", "VxColor"}) scriptkit::ScriptKit::globalVariables()->remove(name);
    for (const char* name : {"fromHx"}) {
      JambleLua::customFunctions->remove(name);
      veradid::Lua_helper::callbacks->remove(name);
    }
    ScriptTest::TearDown();
  }
  rt::Ref<HScript> hx(const std::string& code, const rt::Ref<JambleLua>& parent = nullptr,
                      const rt::Value& vars = rt::Value()) {
    auto h = rt::make<HScript>(parent, rt::String(code), vars);
    made_.push_back(h);
    return h;
  }
  static rt::Value eval(const rt::Ref<HScript>& h, const std::string& code) { return h->doString(rt::String(code)); }
  rt::Value run(const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return lua->call("run", args);
  }

  // The newest debug line; empty when there is none.
  std::string lastLine() const {
    const auto lines = debugLines();
    return lines.empty() ? std::string() : lines.front();
  }

  rt::Ref<JambleLua> lua;

 private:
  std::vector<rt::Ref<HScript>> made_;
};

}  // namespace

TEST_F(HScriptBridge, ThePresetNamesTheGamesClasses) {
  auto h = hx("");
  for (const char* name : {"VxG", "VxMath", "VxSprite", "VxCamera", "VornCamera", "VxTimer", "VxTween", "VxEase",
                           "VxColor", "Countdown", "PlayState", "Paths", "Conductor", "ClientPrefs", "Achievements",
                           "Character", "Alphabet", "Note", "CustomSubstate", "VxRuntimeShader", "ShaderFilter",
                           "StringTools", "VxAnimate", "Date", "DateTools", "Math", "Reflect", "Std", "ScriptKit",
                           "Type", "File", "FileSystem", "Sys", "Countdown.THREE", "Countdown.TWO", "Countdown.ONE",
                           "Countdown.GO", "Countdown.START"}) {
    EXPECT_FALSE(eval(h, name).isNull()) << name;
  }
  // VxColor is the scripts' colour class: plain Ints.
  EXPECT_EQ(eval(h, "VxColor.fromRGB(255, 0, 0)"), rt::Value(argb(0xFFFF0000)));
  EXPECT_EQ(eval(h, "VxColor.RED"), rt::Value(argb(0xFFFF0000)));
  // A null argument takes its default, or counts as 0 where there is none.
  EXPECT_EQ(eval(h, "VxColor.fromRGB(255, 0, 0, null)"), rt::Value(argb(0xFFFF0000)));
  EXPECT_EQ(eval(h, "VxColor.fromRGB(null, 0, 255)"), rt::Value(argb(0xFF0000FF)));
  EXPECT_EQ(eval(h, "Countdown.GO"), eval(h, "Countdown.GO"));
  EXPECT_EQ(eval(h, "buildTarget"), rt::Value("windows"));
  EXPECT_EQ(eval(h, "Function_StopAll"), veradid::LuaUtils::Function_StopAll);
  EXPECT_EQ(eval(h, "this"), rt::Value(h));
  // The play state is not the current state here: no adding behind the characters, and
  // game, add and the others are the current state's.
  EXPECT_FALSE(h->exists("addBehindBF"));
  EXPECT_EQ(eval(h, "game"), rt::Value(vexel::VxG::get_state()));
  EXPECT_FALSE(eval(h, "add").isNull());
}

// The values are those of the moment the preset runs; later ones are read through the classes.
TEST_F(HScriptBridge, ThePresetsValuesAreTakenWhenItRuns) {
  // The sub-state's name is a static another test may have left set.
  veradid::CustomSubstate::instance = nullptr;
  veradid::CustomSubstate::name = "unnamed";
  EXPECT_EQ(eval(hx("", lua), "parentLua"), rt::Value(lua));
  EXPECT_TRUE(eval(hx(""), "parentLua").isNull());
  EXPECT_EQ(eval(hx(""), "customSubstateName"), rt::Value("unnamed"));
  veradid::CustomSubstate::instance = rt::make<veradid::CustomSubstate>(rt::String("open"));
  auto h = hx("");
  veradid::CustomSubstate::name = "later";
  EXPECT_EQ(eval(h, "customSubstate"), rt::Value(veradid::CustomSubstate::instance));
  EXPECT_EQ(eval(h, "customSubstateName"), rt::Value("open"));
  EXPECT_EQ(eval(h, "CustomSubstate.name"), rt::Value("later"));
  veradid::CustomSubstate::instance = nullptr;
  veradid::CustomSubstate::name = "unnamed";
  // add, insert and remove work on the state that was current.
  rt::Ref<vexel::VxState> current = vexel::VxG::get_state();
  auto sprite = rt::make<vexel::VxSprite>();
  h->set("sprite", rt::Value(sprite));
  eval(h, "add(sprite);");
  EXPECT_EQ(current->members->indexOf(sprite), current->length - 1);
  eval(h, "remove(sprite, true); insert(0, sprite);");
  EXPECT_EQ(current->members->indexOf(sprite), 0);
  eval(h, "remove(sprite, true);");
  EXPECT_EQ(current->members->indexOf(sprite), -1);
}

TEST_F(HScriptBridge, VariablesAreSharedWithTheLuaScripts) {
  auto h = hx("setVar('fromHx', 5);");
  EXPECT_EQ(run("return getVar('fromHx')"), rt::Value(5));
  run("setVar('fromLua', 'x')");
  EXPECT_EQ(eval(h, "getVar('fromLua')"), rt::Value("x"));
  EXPECT_EQ(eval(h, "removeVar('fromLua')"), rt::Value(true));
  EXPECT_EQ(eval(h, "removeVar('fromLua')"), rt::Value(false));
  EXPECT_TRUE(eval(h, "getVar('fromLua')").isNull());
  eval(h, "debugPrint('shown', 0xFF00FF00)");
  EXPECT_EQ(lastLine(), "shown");
  // The brought variables come last, by trimmed name: they replace the preset's.
  auto brought = hx("", nullptr, rt::Value(rt::record({{"game", 7}, {" padded ", 2}})));
  EXPECT_EQ(eval(brought, "game"), rt::Value(7));
  // The trimmed name is also the field read: the record has none of that name.
  EXPECT_TRUE(brought->exists("padded"));
  EXPECT_TRUE(eval(brought, "padded").isNull());
  eval(h, "getModSetting('volume')");
  EXPECT_EQ(lastLine(), "getModSetting: Argument #2 is null and script is not inside a packed Mod folder!");
  EXPECT_TRUE(eval(h, "keyboardPressed('space')").isNull());
  EXPECT_EQ(eval(h, "keyboardPressed('SPACE')"), rt::Value(false));
  EXPECT_EQ(eval(h, "gamepadAnalogX(5)"), rt::Value(0));
  EXPECT_EQ(eval(h, "keyPressed('left')"), rt::Value(false));
}

TEST_F(HScriptBridge, ModSettingsDefaultToTheInterpretersModFolder) {
  rt::Value saveData = vexel::VxG::save->data;
  vexel::VxG::save->data = rt::Value(rt::record());
  writeFile("mods/pack/data/settings.json", R"([{"save": "speed", "value": 3}])");
  writeFile("mods/other/data/settings.json", R"([{"save": "speed", "value": 8}])");
  auto h = hx("");
  h->modFolder = "pack";
  EXPECT_EQ(eval(h, "getModSetting('speed')"), rt::Value(3));
  EXPECT_EQ(eval(h, "getModSetting('speed', null)"), rt::Value(3));
  EXPECT_EQ(eval(h, "getModSetting('speed', 'other')"), rt::Value(8));
  vexel::VxG::save->data = saveData;
}

TEST_F(HScriptBridge, AHundredKilobyteLineOfEitherLanguageReachesStandardOutputCutAndSaysSo) {
  constexpr const char* kBig = "var s = 'x'; for (i in 0...17) s += s; s = s.substr(0, 100000);";
  const struct {
    const char* how;
    std::function<void()> print;
  } cases[] = {
      {"Lua debugPrint", [this] { run("debugPrint(string.rep('x', 100000))"); }},
      {"HScript debugPrint", [this] { eval(hx(""), std::string(kBig) + " debugPrint(s);"); }},
      {"HScript trace", [this] { eval(hx(""), std::string(kBig) + " trace(s);"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    rt::TraceCapture traces;
    c.print();
    size_t written = 0, saying = 0;
    for (const std::string& line : traces.lines()) {
      written += line.size() + 1;
      EXPECT_LE(line.size(), size_t{rt::kMostLineCharacters});
      saying += line.find("A text of 1000") != std::string::npos &&
                line.find(" characters is cut to its first ") != std::string::npos;
    }
    EXPECT_GE(saying, 1u);
    EXPECT_LT(written, size_t{3 * rt::kMostLineCharacters});
  }
}

TEST_F(HScriptBridge, CallbacksForLuaScripts) {
  lua->set("luaDebugMode", true);
  JambleLua::lastCalledScript = lua;
  auto alone = hx("createCallback('orphan', function() { return 1; });");
  EXPECT_EQ(lastLine(), "createCallback (orphan): 3rd argument is null");
  hx("createCallback('twice', function(x) { return x * 2; }, parentLua);", lua);
  EXPECT_EQ(run("return twice(21)"), rt::Value(42));
  // A global callback reaches the running scripts and those started later.
  hx("createGlobalCallback('fromHx', function() { return 'hx'; });");
  EXPECT_EQ(run("return fromHx()"), rt::Value("hx"));
  auto later = script("function ask() return fromHx() end");
  EXPECT_EQ(later->call("ask"), rt::Value("hx"));
  // Binding a class the kit refuses is reported with the interpreter's name.
  eval(alone, "addKestrelLibrary('VxSave', 'vexel.util')");
  EXPECT_EQ(lastLine(), "null - Tried to set vexel.util.VxSave which is not allowed.");  // a text has no origin
  eval(alone, "addKestrelLibrary('FileReference', 'prism.net')");  // file dialogs write where the player chooses
  EXPECT_EQ(lastLine(), "null - Tried to set prism.net.FileReference which is not allowed.");
  eval(alone, "addKestrelLibrary('VxText', 'vexel.text')");
  EXPECT_FALSE(eval(alone, "VxText").isNull());
  eval(alone, "addKestrelLibrary('Nothing')");
  EXPECT_TRUE(alone->exists("Nothing"));
  // Enums are not searched here: the name binds null.
  EXPECT_TRUE(eval(alone, "addKestrelLibrary('Countdown', 'backend'); Countdown").isNull());
  // A script of its own can name the Lua script to register on.
  auto target = script("function ask() return handed() end");
  auto handed = hx("createCallback('handed', function() { return 'yes'; }, target);", nullptr,
                   rt::Value(rt::record({{"target", rt::Value(target)}})));
  EXPECT_EQ(target->call("ask"), rt::Value("yes"));
  EXPECT_EQ(run("return handed == nil"), rt::Value(true));
  // A refusal in a Lua script's interpreter names the script's last called function and
  // makes that script the one whose debug mode decides.
  auto child = hx("", lua);
  JambleLua::lastCalledScript = nullptr;
  run("return 1");  // "run" is now the function the game called last
  JambleLua::lastCalledScript = nullptr;
  eval(child, "addKestrelLibrary('VxSave', 'vexel.util')");
  EXPECT_EQ(JambleLua::lastCalledScript, lua);
  EXPECT_EQ(lastLine(), "scripts/host.lua: run - Tried to set vexel.util.VxSave which is not allowed.");
  // Without a play state the line goes to standard output.
  states::PlayState::instance = nullptr;
  rt::TraceCapture out;
  eval(handed, "addKestrelLibrary('VxSave', 'vexel.util')");
  states::PlayState::instance = game;
  bool written = false;
  for (const std::string& line : out.lines())
    written = written || line.find("null - Tried to set vexel.util.VxSave which is not allowed.") != std::string::npos;
  EXPECT_TRUE(written);
}

TEST_F(HScriptBridge, LuaScriptsRunCodeInOneInterpreterOfTheirOwn) {
  lua->set("luaDebugMode", true);
  EXPECT_EQ(run("return runKestrelCode('function twice(x) return x * 2; 1 + 2;')"), rt::Value(3));
  auto first = rt::dynamicCast<HScript>(lua->hscript);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->origin, "scripts/host.lua");
  EXPECT_EQ(run("return runKestrelCode('var y = 1;', nil, 'twice', {4})"), rt::Value(8));
  EXPECT_EQ(run("return runKestrelFunction('twice', {5})"), rt::Value(10));
  EXPECT_EQ(lua->hscript, first);

  // Functions that give objects reach Lua as nil through runKestrelCode.
  run("runKestrelCode('function sprite() { return new VxSprite(); }')");
  EXPECT_EQ(run("return runKestrelCode('', nil, 'sprite') == nil"), rt::Value(true));
  // A failed call names the interpreter and the function.
  run("runKestrelCode('function bad() { throw \"broken\"; }')");
  EXPECT_EQ(run("return runKestrelFunction('bad') == nil"), rt::Value(true));
  EXPECT_EQ(lastLine().rfind("ERROR (scripts/host.lua: bad) - ", 0), 0u) << lastLine();
  EXPECT_NE(lastLine().find("broken"), std::string::npos);
  // A function that is missing or fails gives the value of the code's own run.
  EXPECT_EQ(run("return runKestrelCode('7;', nil, 'absent')"), rt::Value(7));
  EXPECT_EQ(run("return runKestrelCode('8;', nil, 'bad')"), rt::Value(8));
  // A later load that does not parse is shown and leaves no value; earlier functions
  // stay callable.
  EXPECT_EQ(run("return runKestrelCode('function (') == nil"), rt::Value(true));
  EXPECT_EQ(lastLine().rfind("ERROR ON LOADING (scripts/host.lua): ", 0), 0u) << lastLine();
  EXPECT_EQ(run("return runKestrelFunction('twice', {1})"), rt::Value(2));
}

// A called function's answer crosses to Lua only as a plain value or a list; a null answer
// is the answer, not a reason to fall back on the code's own value.
TEST_F(HScriptBridge, RunCodeHandsLuaPlainValuesAndListsOnly) {
  run("runKestrelCode('function a() { return [1, \"b\"]; } function t() { return true; }"
      " function f() { return 2.5; } function s() { return \"text\"; } function m() { return new Map(); }"
      " function r() { return {x: 1}; } function fn() { return function() {}; } function n() { return null; }')");
  struct Case { const char* function; const char* lua; };
  for (const Case& c : {Case{"a", "'table 2 b'"}, Case{"t", "true"}, Case{"f", "2.5"}, Case{"s", "'text'"},
                        Case{"m", "nil"}, Case{"r", "nil"}, Case{"fn", "nil"}, Case{"n", "nil"}}) {
    const std::string code = std::string("local v = runKestrelCode('5;', nil, '") + c.function +
                             "') if type(v) == 'table' then v = 'table ' .. #v .. ' ' .. v[2] end return v == " + c.lua;
    EXPECT_EQ(run(code), rt::Value(true)) << c.function;
  }
  // runKestrelFunction hands on what the function gives, whatever its kind.
  EXPECT_EQ(run("return runKestrelFunction('r').x"), rt::Value(1));
}

TEST_F(HScriptBridge, RunFunctionReportsTheFirstLineOfAFailureWhileDebugging) {
  run("runKestrelCode('function bad() { throw \"first\\nsecond\"; }')");
  EXPECT_EQ(run("return runKestrelFunction('bad') == nil"), rt::Value(true));
  EXPECT_TRUE(debugLines().empty());
  lua->set("luaDebugMode", true);
  EXPECT_EQ(run("return runKestrelFunction('bad') == nil"), rt::Value(true));
  EXPECT_EQ(lastLine(), "ERROR (scripts/host.lua: bad) - hscript:1: first");
  // A load that does not parse is shown whatever the debug mode.
  lua->set("luaDebugMode", false);
  run("runKestrelCode('function (')");
  EXPECT_EQ(lastLine().rfind("ERROR ON LOADING (scripts/host.lua): ", 0), 0u) << lastLine();
}

TEST_F(HScriptBridge, ALuaScriptsInterpreterCanBeMadeByName) {
  writeFile("scripts/other.lua", "x = 1");
  auto other = script("scripts/other.lua");
  auto h = hx("import veradid.HScript;");
  h->set("other", rt::Value(other));
  rt::TraceCapture out;
  eval(h, "HScript.initKestrelModule(other); HScript.initKestrelModule(other);");
  auto made = rt::dynamicCast<HScript>(other->hscript);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->get_parentLua(), other);
  EXPECT_EQ(eval(h, "HScript.initKestrelModuleCode(other, '4;'); other.hscript.returnValue"), rt::Value(4));
  EXPECT_EQ(other->hscript, made);
  size_t said = 0;
  for (const std::string& line : out.lines()) said += line.find("initializing kestrel interp for: scripts/other.lua") != std::string::npos;
  EXPECT_EQ(said, 1u);
  made->destroy();
}

TEST_F(HScriptBridge, TheFirstLoadIsQuietAndTakesTheVariables) {
  lua->set("luaDebugMode", true);
  EXPECT_EQ(run("return runKestrelFunction('none') == nil"), rt::Value(true));
  EXPECT_EQ(lastLine(), "runKestrelFunction: this script has run no HScript code yet");
  const size_t lines = debugLines().size();
  run("runKestrelCode('function (', {bonus = 1})");
  EXPECT_EQ(debugLines().size(), lines);
  auto h = rt::dynamicCast<HScript>(lua->hscript);
  ASSERT_TRUE(h);
  EXPECT_EQ(eval(h, "bonus"), rt::Value(1));
  run("runKestrelCode('bonus;', {bonus = 2})");  // ignored on an existing interpreter
  EXPECT_EQ(eval(h, "bonus"), rt::Value(1));
  // Stopping the Lua script destroys its interpreter, whose variables hold the script.
  lua->stop();
  EXPECT_FALSE(lua->hscript);
  EXPECT_TRUE(h->isDestroyed());
}

TEST_F(HScriptBridge, LibrariesAddedFromLuaReachEveryInterpreter) {
  auto before = hx("");
  run("runKestrelCode('1;') addKestrelLibrary('VxText', 'vexel.text') addKestrelLibrary('Countdown', 'backend')");
  auto own = rt::dynamicCast<HScript>(lua->hscript);
  EXPECT_EQ(eval(own, "VxText"), rt::Value(vexel::text::VxText::staticClass().asValue()));
  EXPECT_EQ(eval(before, "VxText"), rt::Value(vexel::text::VxText::staticClass().asValue()));
  EXPECT_FALSE(eval(hx(""), "new VxText(0, 0, 0, 'made')").isNull());
  EXPECT_FALSE(eval(own, "Countdown").isNull());
  // Under one of the preset's names, the preset's class wins in interpreters made later.
  scriptkit::ScriptKit::globalVariables()->set("VxColor", vexel::text::VxText::staticClass().asValue());
  EXPECT_EQ(eval(hx(""), "VxColor.fromRGB(255, 0, 0)"), rt::Value(argb(0xFFFF0000)));
  // A refused class is stored for no one; the script's own interpreter reports it.
  lua->set("luaDebugMode", true);
  run("addKestrelLibrary('VxSave', 'vexel.util')");
  EXPECT_FALSE(scriptkit::ScriptKit::globalVariables()->exists("VxSave"));
  EXPECT_NE(lastLine().find("Tried to set vexel.util.VxSave which is not allowed."), std::string::npos);
  EXPECT_EQ(lastLine(), "scripts/host.lua:run - Tried to set vexel.util.VxSave which is not allowed.");
  // A Lua script without an interpreter of its own gets none; the class reaches the others.
  writeFile("scripts/fresh.lua", "function run(code) return assert(loadstring(code))() end");
  auto fresh = script("scripts/fresh.lua");
  scriptkit::ScriptKit::globalVariables()->remove("VxText");
  const rt::Value code[] = {rt::Value("addKestrelLibrary('VxText', 'vexel.text') addKestrelLibrary('VxText') return 1")};
  fresh->call("run", code);
  EXPECT_FALSE(fresh->hscript);
  EXPECT_EQ(scriptkit::ScriptKit::globalVariables()->get("VxText"), rt::Value(vexel::text::VxText::staticClass().asValue()));
}

TEST_F(HScriptBridge, WhilePlayingThePlayStateIsTheSpecialObject) {
  // The play state made current for the preset alone, as a running song has it.
  rt::Ref<vexel::VxState> current = vexel::VxG::game->_state;
  vexel::VxG::game->_state = game;
  game->songScore = 1200;
  game->instancesExclude->push("songMisses");
  auto h = hx("");
  vexel::VxG::game->_state = current;
  EXPECT_TRUE(h->exists("addBehindBF"));
  EXPECT_EQ(eval(h, "game"), rt::Value(game));
  // Each puts an object just behind its character's group.
  buildScreen();
  struct Case { const char* call; rt::Ref<vexel::group::VxSpriteGroup> group; };
  for (const Case& c : {Case{"addBehindGF", game->gfGroup}, Case{"addBehindDad", game->dadGroup},
                        Case{"addBehindBF", game->radorurivGroup}}) {
    auto sprite = rt::make<vexel::VxSprite>();
    h->set("sprite", rt::Value(sprite));
    eval(h, std::string(c.call) + "(sprite);");
    EXPECT_EQ(game->members->indexOf(sprite), game->members->indexOf(c.group) - 1) << c.call;
  }
  EXPECT_EQ(eval(h, "songScore"), rt::Value(1200));
  game->songScore = 5;
  EXPECT_EQ(eval(h, "songScore"), rt::Value(5));  // read at each use
  eval(h, "songMisses;");
  EXPECT_NE(h->parsingException, nullptr) << "an excluded name is unknown to the script";
  eval(h, "addTextToDebug('x', 0);");
  EXPECT_NE(h->parsingException, nullptr) << "methods are not reached by bare name";
}

// The type list holds classes and the interpreter's own type names, tried in order.
TEST_F(HScriptBridge, TypeListsTestClassesAndTheAnyType) {
  auto h = hx("import veradid.LuaUtils; import vexel.text.VxText;");
  h->set("s", rt::Value(rt::make<vexel::VxSprite>()));
  h->set("t", rt::Value(rt::make<vexel::text::VxText>()));
  struct Case { const char* value; const char* types; bool want; };
  for (const Case& c : {Case{"s", "[VxSprite]", true}, Case{"t", "[VxSprite]", true}, Case{"s", "[VxText]", false},
                        Case{"s", "[VxCamera, VxText]", false}, Case{"t", "[VxCamera, VxText]", true},
                        Case{"s", "[]", false}, Case{"s", "[Dynamic]", true}, Case{"3", "[Dynamic]", true},
                        Case{"'x'", "[Int, Dynamic]", true}, Case{"3", "[Int]", true}, Case{"'x'", "[Int]", false},
                        Case{"null", "[Dynamic, VxSprite]", false}, Case{"s", "[7, 'VxSprite']", false}}) {
    const std::string code = std::string("LuaUtils.isOfTypes(") + c.value + ", " + c.types + ")";
    EXPECT_EQ(eval(h, code), rt::Value(c.want)) << code;
  }
  // No list at all is the null-access error.
  EXPECT_TRUE(eval(h, "LuaUtils.isOfTypes(s, null)").isNull());
  ASSERT_NE(h->parsingException, nullptr);
  EXPECT_NE(h->parsingException->message.text().find("Null Object Reference"), std::string::npos)
      << h->parsingException->message.text();
  // Lua reaches the same test through the code it runs.
  EXPECT_EQ(run("return runKestrelCode('veradid.LuaUtils.isOfTypes(new VxSprite(), [VxSprite]);')"), rt::Value(true));
  EXPECT_EQ(run("return runKestrelCode('veradid.LuaUtils.isOfTypes(new VxSprite(), [Dynamic]);')"), rt::Value(true));
  EXPECT_EQ(run("return runKestrelCode('veradid.LuaUtils.isOfTypes(new VxSprite(), [VxCamera]);')"), rt::Value(false));
}

// A blend mode reaches scripts as its code: a number written is that mode, a mode read or
// looked up by name is its number.
TEST_F(HScriptBridge, BlendModesAreTheirCodesToScripts) {
  auto h = hx("import veradid.LuaUtils; import vexel.addons.ui.U;");
  auto sprite = rt::make<vexel::VxSprite>();
  h->set("s", rt::Value(sprite));
  struct Mode { const char* name; int32_t code; };
  const Mode modes[] = {{"add", 0},       {"alpha", 1},     {"darken", 2},  {"difference", 3}, {"erase", 4},
                        {"hardlight", 5}, {"invert", 6},    {"layer", 7},   {"lighten", 8},    {"multiply", 9},
                        {"normal", 10},   {"overlay", 11},  {"screen", 12}, {"shader", 13},    {"subtract", 14}};
  for (const Mode& m : modes) {
    const std::string code = std::to_string(m.code), name = m.name;
    EXPECT_EQ(eval(h, "s.blend = " + code + "; s.blend;"), rt::Value(m.code)) << name;
    ASSERT_TRUE(sprite->blend.has_value()) << name;
    EXPECT_STREQ(prism::blendModeName(*sprite->blend), m.name);
    EXPECT_EQ(eval(h, "s.blend = '" + name + "'; s.blend == " + code + ";"), rt::Value(true)) << name;
    EXPECT_EQ(eval(h, "LuaUtils.blendModeFromString(' " + name + " ');"), rt::Value(m.code)) << name;
    // The widget kit's table has no shader mode.
    EXPECT_EQ(eval(h, "U.blendModeFromString('" + name + "');"), rt::Value(name == "shader" ? 10 : m.code)) << name;
  }
  EXPECT_EQ(eval(h, "LuaUtils.blendModeFromString('nothing');"), rt::Value(10));
  // Lua writes and reads the same numbers.
  game->variables->set("box", sprite);
  EXPECT_EQ(run("setProperty('box.blend', 9); return getProperty('box.blend')"), rt::Value(9));
  EXPECT_EQ(sprite->blend, prism::BlendMode::MULTIPLY);
  EXPECT_EQ(run("setBlendMode('box', 'screen'); return getProperty('box.blend')"), rt::Value(12));
}
