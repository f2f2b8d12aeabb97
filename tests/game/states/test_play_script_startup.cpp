// The play state starting scripts by name and per character, finding script objects by
// tag, loading run-time shader sources and telling pixel stages, with names that climb
// out of the game folder finding nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Mods.h"
#include "vexel/support/LogCapture.h"
#include "vexel/text/VxText.h"

namespace {

using states::PlayState;

// Gives the tests a play state to start scripts in, and clears up the static settings and outside
// files they leave behind.
class ScriptStartUp : public gametest::ScriptTest {
 protected:
  // The mod folder, the global mod list and the stage style are static and would carry over into
  // the next test. They are reset before the base class takes the game folder down.
  void TearDown() override {
    backend::Mods::currentModDirectory = "";
    backend::Mods::globalMods->clear();
    for (const auto& path : outside_) std::filesystem::remove(path);
    PlayState::stageUI = "normal";
    gametest::ScriptTest::TearDown();
  }
  // A file beside the game folder, reached from it as "../" + the returned name.
  std::string besideTheGame(const std::string& suffix, const std::string& text) {
    // The game folder's own name is part of the file name, which keeps it distinct in the shared
    // parent folder. The path is remembered because the file lies outside the game folder, so
    // TearDown() has to remove it.
    const std::string name = folder.path().filename().string() + "-beside" + suffix;
    const auto path = folder.path().parent_path() / name;
    std::ofstream(path.string()) << text;
    outside_.push_back(path);
    return name;
  }
  std::vector<std::string> luaNames() const {
    std::vector<std::string> names;
    for (const auto& s : game->luaArray->items()) names.push_back(s->scriptName.text());
    return names;
  }

 private:
  std::vector<std::filesystem::path> outside_;
};

// The result tells whether a script was started by this call: false both for a file that does not
// exist and for one already running.
TEST_F(ScriptStartUp, AModsFileWinsOverTheSharedOneAndStartsOnce) {
  writeFile("assets/shared/stages/hall.lua", "x = 1");
  writeFile("mods/stages/hall.lua", "x = 2");
  writeFile("assets/shared/stages/yard.lua", "x = 3");
  EXPECT_TRUE(game->startLuasNamed("stages/hall.lua"));
  EXPECT_FALSE(game->startLuasNamed("stages/hall.lua"));
  EXPECT_TRUE(game->startLuasNamed("stages/yard.lua"));
  EXPECT_FALSE(game->startLuasNamed("stages/none.lua"));
  EXPECT_EQ(luaNames(), (std::vector<std::string>{"mods/stages/hall.lua", "assets/shared/stages/yard.lua"}));

  // What counts as already running is the full path, not the name asked for. With a current mod,
  // the same name leads to another path and starts a second script.
  backend::Mods::currentModDirectory = "mine";
  writeFile("mods/mine/stages/hall.lua", "x = 4");
  EXPECT_TRUE(game->startLuasNamed("stages/hall.lua"));  // the current mod's is another file
  EXPECT_EQ(luaNames().back(), "mods/mine/stages/hall.lua");
}

// The return value says that a file was found, not that it runs. The failure shows only in the
// debug line and in the list staying empty.
TEST_F(ScriptStartUp, AnHScriptThatFailsToParseCountsAsStartedButIsNotKept) {
  writeFile("mods/stages/bad.hx", "function (");
  EXPECT_TRUE(game->startHScriptsNamed("stages/bad.hx"));
  EXPECT_EQ(game->hscriptArray->length(), 0);
  ASSERT_EQ(debugLines().size(), 1u);
  EXPECT_EQ(debugLines()[0].rfind("ERROR ON LOADING: ", 0), 0u);
}

// Three scripts cover the outcomes: an onCreate that works, one that throws, and none. The last
// writes no line at all, neither success nor failure.
TEST_F(ScriptStartUp, OnCreateSuccessAndFailureAreWrittenOut) {
  writeFile("mods/scripts/fine.hx", "function onCreate() {}");
  writeFile("mods/scripts/sour.hx", "function onCreate() { throw 'sour'; }");
  writeFile("mods/scripts/quiet.hx", "var x = 1;");
  rt::TraceCapture out;
  game->initHScript("mods/scripts/fine.hx");
  game->initHScript("mods/scripts/sour.hx");
  game->initHScript("mods/scripts/quiet.hx");
  std::vector<std::string> said;
  for (const auto& line : out.lines()) {
    // Other output may be captured too, so only lines holding one of the two messages are kept,
    // cut to start at the message.
    for (const char* text : {"initialized script interp successfully: ", "failed to initialize script interp!!! ("})
      if (line.find(text) != std::string::npos) said.push_back(line.substr(line.find(text)));
  }
  EXPECT_EQ(said, (std::vector<std::string>{"initialized script interp successfully: mods/scripts/fine.hx",
                                            "failed to initialize script interp!!! (mods/scripts/sour.hx)"}));
  // The script whose onCreate threw is dropped from the list again.
  EXPECT_EQ(game->hscriptArray->length(), 2);  // fine and quiet (no onCreate) stay
}

// Lua and HScript files are looked for separately, so "pico" starts one of each although they lie
// in different folders. The repeated call adds nothing, and a character without scripts is no
// error.
TEST_F(ScriptStartUp, CharacterScriptsStartOnceForEachKind) {
  offer("mark", [](rt::Args) { return rt::Value(); });
  writeFile("mods/characters/pico.lua", "x = 1");
  writeFile("assets/shared/characters/pico.hx", "var x = 1;");
  game->startCharacterScripts("pico");
  game->startCharacterScripts("pico");
  game->startCharacterScripts("nobody");
  EXPECT_EQ(luaNames(), std::vector<std::string>{"mods/characters/pico.lua"});
  ASSERT_EQ(game->hscriptArray->length(), 1);
  EXPECT_EQ(game->hscriptArray->get(0)->origin, rt::String("assets/shared/characters/pico.hx"));
}

TEST_F(ScriptStartUp, NamesThatClimbOutOfTheGameFolderFindNothing) {
  const std::string lua = besideTheGame(".lua", "x = 1");
  const std::string hx = besideTheGame(".hx", "var x = 1;");
  const std::string shader = besideTheGame(".frag", "void main() {}");
  // Takes off the five characters of ".frag", since shaders are asked for without their ending.
  const std::string stem = shader.substr(0, shader.size() - 5);
  // These files make sure both shader folders exist, so that a path climbing up through them has
  // something to start from.
  writeFile("mods/shaders/other.frag", "");
  writeFile("assets/shared/shaders/other.frag", "");
  // Each prefix reaches the file beside the game from one of the searched folders.
  for (const char* up : {"../../", "../../../"}) {
    SCOPED_TRACE(up);
    EXPECT_FALSE(game->startLuasNamed(up + lua));
    EXPECT_FALSE(game->startHScriptsNamed(up + hx));
    EXPECT_FALSE(game->initLuaShader(std::string("../") + up + stem));
  }
  game->startCharacterScripts("../../../" + lua.substr(0, lua.size() - 4));
  EXPECT_TRUE(game->luaArray->items().empty());
  EXPECT_EQ(game->hscriptArray->length(), 0);
  EXPECT_TRUE(game->runtimeShaders->keys().empty());
}

// Both parts come from one folder, the first holding either of them; they are not collected from
// several. A part that folder lacks stays null, even if another folder has it.
TEST_F(ScriptStartUp, ShaderSourcesComeFromTheFirstFolderHoldingEither) {
  backend::Mods::currentModDirectory = "mine";
  writeFile("assets/shared/shaders/glow.frag", "shared frag");
  writeFile("mods/mine/shaders/glow.frag", "mod frag");
  writeFile("mods/mine/shaders/glow.vert", "mod vert");
  ASSERT_TRUE(game->initLuaShader("glow"));
  auto glow = game->runtimeShaders->get("glow");
  EXPECT_EQ(glow->get(0), rt::String("shared frag"));
  EXPECT_TRUE(glow->get(1).isNull());  // the shared folder won, though it has no vertex part

  // A vertex part alone is enough for a shader to load.
  writeFile("mods/mine/shaders/edge.vert", "mod vert");
  ASSERT_TRUE(game->initLuaShader("edge"));
  EXPECT_TRUE(game->runtimeShaders->get("edge")->get(0).isNull());

  {
    vxtest::LogCapture log;
    EXPECT_TRUE(game->initLuaShader("glow"));
    EXPECT_TRUE(log.saw("Shader glow was already initialized!"));
  }
  EXPECT_FALSE(game->initLuaShader("none"));
  EXPECT_EQ(debugLines(), std::vector<std::string>{"Missing shader none .frag AND .vert files!"});
  // With shaders switched off even "glow", already loaded, is answered with false.
  backend::ClientPrefs::data->shaders = false;
  EXPECT_FALSE(game->initLuaShader("glow"));
}

// The same tag is put in several places to show which wins: a sprite before a text, and either
// before a variable.
TEST_F(ScriptStartUp, ObjectsByTagPreferSpritesThenTextsThenSpriteVariables) {
  auto sprite = rt::make<vexel::VxSprite>();
  auto text = rt::make<vexel::text::VxText>(0, 0, 0, "t");
  auto kept = rt::make<vexel::VxSprite>();
  game->modchartSprites->set("both", sprite);
  game->modchartTexts->set("both", text);
  game->modchartTexts->set("words", text);
  EXPECT_EQ(game->getLuaObject("both"), sprite);
  EXPECT_EQ(game->getLuaObject("words"), text);
  // Passing false leaves the texts out of the search, so "words" finds nothing until a sprite
  // variable of that name exists.
  EXPECT_FALSE(game->getLuaObject("words", false));
  game->variables->set("words", rt::Value(kept));
  EXPECT_EQ(game->getLuaObject("words", false), kept);
  // A variable that is not a sprite counts as not found.
  game->variables->set("number", 3);
  EXPECT_FALSE(game->getLuaObject("number"));
  EXPECT_FALSE(game->getLuaObject("missing"));
}

TEST_F(ScriptStartUp, PixelStagesAreThePixelStyleAndNamesEndingInIt) {
  // Either the whole name is "pixel" or it ends in "-pixel", in lower case. "pixelated" only
  // begins with it, and "-pixel" shows that nothing need come before the dash.
  for (auto [ui, pixel] : {std::pair{"pixel", true}, {"academy-pixel", true}, {"pixelated", false},
                           {"normal", false}, {"Pixel", false}, {"-pixel", true}}) {
    PlayState::stageUI = ui;
    EXPECT_EQ(PlayState::get_isPixelStage(), pixel) << ui;
  }
}

}  // namespace
