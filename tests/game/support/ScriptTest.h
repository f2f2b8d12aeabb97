#pragma once
// The base of the Lua bridge tests: the gameplay test's folder, state and libraries, a
// current play state whose scripts are stopped on the way out, the callback dispatcher
// installed, and the alerts and standard-output lines of the run collected.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/support/GameplayTest.h"
#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "runtime/Trace.h"
#include "vexel/VxCamera.h"
#include "source/states/PlayState.h"
#include "source/veradid/CallbackHandler.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/Lua_helper.h"

// Failures show values as their text and kind.
namespace rt {
inline void PrintTo(const Value& v, std::ostream* out) {
  *out << (v.isString() ? "\"" + v.toText().text() + "\"" : v.toText().text())
       << (v.isFloat() ? " (Float)" : v.isInt() ? " (Int)" : "");
}
}  // namespace rt

namespace gametest {

class ScriptTest : public GameplayTest {
 protected:
  rt::Ref<states::PlayState> game;
  std::vector<std::pair<std::string, std::string>> alerts;  // message, title

  void SetUp() override {
    GameplayTest::SetUp();
    dispatcher_ = veradid::Lua_helper::dispatcher;
    veradid::Lua_helper::setDispatcher(&veradid::CallbackHandler::call);
    gale::System::setAlertHookForTesting(
        [this](const rt::String& message, const rt::String& title) { alerts.emplace_back(message.text(), title.text()); });
    game = rt::make<states::PlayState>();
    states::PlayState::instance = game;
    veradid::JambleLua::lastCalledScript = nullptr;
  }
  void TearDown() override {
    game->stopScripts();
    for (const rt::String& name : offered_) veradid::Lua_helper::callbacks->remove(name);
    veradid::JambleLua::lastCalledScript = nullptr;
    states::PlayState::instance = nullptr;
    gale::System::setAlertHookForTesting(nullptr);
    veradid::Lua_helper::setDispatcher(dispatcher_);
    GameplayTest::TearDown();
  }

  // The screen parts callbacks reach: the three cameras, and the character groups as
  // the play state's first members (girlfriend, opponent, player).
  void buildScreen() {
    game->camGame = rt::make<vexel::VxCamera>();
    game->camHUD = rt::make<vexel::VxCamera>();
    game->camOther = rt::make<vexel::VxCamera>();
    game->gfGroup = rt::make<vexel::group::VxSpriteGroup>();
    game->dadGroup = rt::make<vexel::group::VxSpriteGroup>(100, 100);
    game->radorurivGroup = rt::make<vexel::group::VxSpriteGroup>();
    for (auto g : {game->gfGroup, game->dadGroup, game->radorurivGroup}) game->add(g);
    game->strumLineNotes = rt::make<vexel::group::VxTypedGroup>();
  }

  // A game function every script made from now on can call by that name.
  void offer(const char* name, std::function<rt::Value(rt::Args)> f) {
    veradid::JambleLua::customFunctions->set(name, rt::closure(std::move(f)));
    offered_.push_back(name);
  }
  rt::Ref<veradid::JambleLua> script(const std::string& sourceOrPath) {
    return rt::make<veradid::JambleLua>(rt::String(sourceOrPath));
  }
  void writeFile(const std::string& path, const std::string& text) {
    const rt::String dir = rt::Path::directory(path);
    if (!dir.empty()) rt::FileSystem::createDirectory(dir);
    rt::FileSystem::writeText(path, text);
  }
  // The texts of the debug lines now shown, newest first.
  std::vector<std::string> debugLines() const {
    std::vector<std::pair<double, std::string>> lines;
    if (!game->luaDebugGroup) return {};
    for (const auto& member : game->luaDebugGroup->members->items()) {
      auto line = rt::dynamicCast<vexel::text::VxText>(member);
      if (line && line->exists) lines.emplace_back(line->y, line->text.text());
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> texts;
    for (auto& [y, text] : lines) texts.push_back(text);
    return texts;
  }
  static bool contains(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }

 private:
  veradid::Lua_helper::Dispatcher dispatcher_ = nullptr;
  std::vector<rt::String> offered_;
};

}  // namespace gametest
