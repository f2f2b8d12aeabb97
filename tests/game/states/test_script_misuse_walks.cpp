// Mod scripts that, in a callback the engine makes while it walks a list, push 200 nulls
// into every array a script reaches by name from the play state, empty it and replace it
// with an empty one of its kind: in each language, for every callback a play through fires
// (found by a script that answers every name it is asked for; the play through takes a
// story's songs through a dialogue, notes hit and missed, a pause, a song's end, death and
// its game over), and for a timer's and a tween's completion and a signal's listener. Each
// walk holds what it walks: the state plays on, ends, starts again and plays on again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/ScriptMisuseTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Array.h"
#include "runtime/Json.h"
#include "runtime/Reach.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/veradid/JambleLua.h"
#include "support/DrivenScriptClock.h"
#include "support/WalkLog.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace {

using backend::Conductor;
using gametest::MisuseTest;
using states::PlayState;

// The names of the callbacks the engine asked a script for, and whether a case's misuse has
// run (once a case, in whichever state first makes the callback).
class WalkNames : public rt::Object {
  RT_CLASS(WalkNames, rt::Object, "gametest.WalkNames")
 public:
  static std::set<std::string>& fired() {
    static std::set<std::string> names;
    return names;
  }
  static bool misused() { return fired().count("misused") > 0; }
  static void fire(const rt::String& name) { fired().insert(name.text()); }
  // How many times each name was told.
  static std::map<std::string, int>& told() {
    static std::map<std::string, int> names;
    return names;
  }
  static void tell(const rt::String& name) { ++told()[name.text()]; }
  // The walks a script's callback misuses the lists of, while a test watches them.
  static vxtest::WalkLog*& walks() {
    static vxtest::WalkLog* log = nullptr;
    return log;
  }
  static void misuseWalks() {
    if (walks()) walks()->misuse();
  }
};

}  // namespace

RT_REGISTER(WalkNames)
void WalkNames::bind(rt::ClassBuilder<WalkNames>& c) {
  c.staticMethod("fire", &WalkNames::fire);
  c.staticMethod("misused", &WalkNames::misused);
  c.staticMethod("tell", &WalkNames::tell);
  c.staticMethod("misuseWalks", &WalkNames::misuseWalks);
}

namespace {

// A Lua timer, tween and sound, whose completions are the Lua bridge's callbacks.
const std::string kLuaCompletions =
    "runTimer('walks', 0.2)\n"
    "doTweenAlpha('walks', 'camHUD', 0.9, 0.2, 'linear')\n"
    "playSound('scrollMenu', 0.5, 'walks')\n";

// A Lua script that answers every callback it is asked for, noting its name.
const std::string kRecorder =
    "setmetatable(_G, {__index = function(_, name)\n"
    "  return function() callMethodFromClass('gametest.WalkNames', 'fire', {name}) end\n"
    "end})\n" +
    kLuaCompletions;

// The callbacks HScript alone gives a function of its own to: a timer's, a tween's, a signal
// listener's.
const char *const kTimer = "timer", *const kTween = "tween", *const kSignal = "signal";

// An array a script reaches by name: as HScript names it, with the statement that replaces
// it, and as the Lua bridge names it (no class for the play state's own fields; no path
// where Lua has no way to it).
struct Reached {
  std::string hscript, replace;
  std::string luaClass, luaPath;
};

// Every array a script reaches by name from the play state, PlayState's statics and VxG's:
// each group's member list, and of the rest each (class, field) holding one taken once (an
// element or a map's value by where it stands); the deepest first, so a list under another
// is misused before that one is emptied.
std::vector<Reached> reachedArrays(const rt::Ref<PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  reach.addRoot(rt::Value(game), "game");
  reach.addStatics(&PlayState::staticClass(), "PlayState");
  reach.addStatics(&vexel::VxG::staticClass(), "VxG");
  std::set<std::pair<const void*, std::string>> taken;
  std::vector<Reached> found;
  reach.run([&](const rt::Reach::Met& met) {
    if (!met.value.as<rt::ArrayBase>() || met.via == rt::Reach::Via::Root) return true;
    const std::string path = reach.pathOf(met);
    std::string shape;  // the path with its indices and keys left out
    for (size_t i = 0; i < path.size(); ++i) {
      shape += path[i];
      const char close = path[i] == '[' ? ']' : path[i] == '(' ? ')' : 0;
      if (close) i = path.find(close, i) - 1;
    }
    // A group's member list is taken each one: the passes over each are the engine's own.
    const bool members = met.via == rt::Reach::Via::Field && met.name == "members" && met.holderClass &&
                         (met.holderClass->isSubclassOf(&vexel::group::VxTypedGroup::staticClass()) ||
                          met.holderClass->isSubclassOf(&vexel::group::VxTypedSpriteGroup::staticClass()));
    const void* holder = members                            ? met.value.asObject().get()
                         : met.via == rt::Reach::Via::Field ? static_cast<const void*>(met.holderClass)
                                                            : nullptr;
    if (!taken.insert({holder, holder ? met.name.text() : shape}).second) return true;
    Reached r{path, path + " = [];", "", ""};
    if (met.via == rt::Reach::Via::Entry) {
      // "m.get(k)" is replaced by "m.set(k, [])".
      const size_t get = path.rfind(".get(");
      r.replace = path.substr(0, get) + ".set(" + path.substr(get + 5, path.size() - get - 6) + ", []);";
    }
    // Lua walks fields and indices; a map's value by its key, which must hold no dot.
    std::string lua = path;
    for (size_t at; (at = lua.find(".get(\"")) != std::string::npos;) {
      const size_t end = lua.find("\")", at);
      lua = lua.substr(0, at) + "." + lua.substr(at + 6, end - at - 6) + lua.substr(end + 2);
    }
    const bool luaReaches = lua.find('(') == std::string::npos && lua.find('"') == std::string::npos &&
                            (path.find(".get(") == std::string::npos ||
                             std::count(lua.begin(), lua.end(), '.') == std::count(path.begin(), path.end(), '.'));
    if (luaReaches) {
      const size_t dot = lua.find('.');
      const std::string root = lua.substr(0, dot);
      r.luaClass = root == "game" ? "" : root == "PlayState" ? "states.PlayState" : "vexel.VxG";
      r.luaPath = lua.substr(dot + 1);
    }
    found.push_back(std::move(r));
    return true;
  });
  std::reverse(found.begin(), found.end());
  return found;
}

// The arrays every class's statics hold, at any depth, where each is held and what it holds.
// A case empties and replaces the engine's own lists (its plug-ins, its inputs, the key
// lists): those an ordinary song leaves as they were are put back after each case, so the
// next case and test find the engine whole. The rest (the camera list, which each state
// makes afresh) the engine sets up again itself.
class KeptArrays {
 public:
  static KeptArrays take() {
    KeptArrays kept;
    rt::Reach reach(rt::Reach::Fields::Held);
    for (const rt::String& name : rt::ClassRegistry::names())
      if (const rt::ClassInfo* cls = rt::ClassRegistry::find(name); !cls->statics_.empty()) reach.addStatics(cls, name);
    reach.run([&](const rt::Reach::Met& met) {
      const auto array = met.value.as<rt::ArrayBase>();
      if (!array) return true;
      if (met.via == rt::Reach::Via::Field || met.via == rt::Reach::Via::Entry) {
        const rt::Ref<rt::Object> holder(met.holder >= 0 ? reach.objectAt(met.holder) : nullptr);
        kept.places_.push_back({holder, met.holderClass, met.name, met.key, met.via, array});
      }
      if (reach.nodeOf(array.get()) < 0) {
        std::vector<rt::Value> items;
        for (int32_t i = 0; i < array->length(); ++i) items.push_back(array->getValue(i));
        kept.arrays_.push_back({array, std::move(items)});
      }
      return true;
    });
    return kept;
  }
  // Only what `after` (taken after an ordinary song) found the same: the same elements in
  // an array, the same array in a place.
  void keepWhatOutlives(const KeptArrays& after) {
    const auto afterArrays = after.arraysByAddress();
    std::erase_if(arrays_, [&](const Held& held) {
      const auto found = afterArrays.find(held.array.get());
      return found == afterArrays.end() || found->second->items != held.items;
    });
    const auto afterPlaces = after.placesByWhere();
    const auto kept = arraysByAddress();
    std::erase_if(places_, [&](const Place& place) {
      const auto found = afterPlaces.find(place.where());
      return !kept.contains(place.array.get()) || found == afterPlaces.end() || found->second->array != place.array;
    });
  }
  // The places and arrays `kind` keeps, as they stand now.
  KeptArrays alike(const KeptArrays& kind) const {
    KeptArrays kept;
    const auto kindArrays = kind.arraysByAddress();
    for (const Held& held : arrays_)
      if (kindArrays.contains(held.array.get())) kept.arrays_.push_back(held);
    const auto keptArrays = kept.arraysByAddress();
    const auto kindPlaces = kind.placesByWhere();
    for (const Place& place : places_)
      if (kindPlaces.contains(place.where()) && keptArrays.contains(place.array.get())) kept.places_.push_back(place);
    return kept;
  }
  void putBack() const {
    for (const Held& held : arrays_) {
      while (held.array->length() > 0) held.array->removeAt(held.array->length() - 1);
      for (const rt::Value& item : held.items) held.array->pushValue(item);
    }
    for (const Place& place : places_) {
      const rt::Value array(place.array);
      if (place.via == rt::Reach::Via::Entry) {
        static_cast<rt::MapBase*>(place.holder.get())->setValue(place.key, array);
      } else if (!place.holderClass) {
        static_cast<rt::Record*>(place.holder.get())->set(place.name, array);
      } else if (!place.holder) {
        if (const rt::StaticMemberInfo* s = place.holderClass->findStatic(place.name); s && s->write) s->write(array);
      } else if (const rt::Member* m = place.holderClass->findMember(place.name); m && m->write) {
        m->write(place.holder.get(), array);
      }
    }
  }

 private:
  struct Place {
    rt::Ref<rt::Object> holder;  // null for a class's statics
    const rt::ClassInfo* holderClass;
    rt::String name;
    rt::Value key;
    rt::Reach::Via via;
    rt::Ref<rt::ArrayBase> array;
    using Where = std::tuple<const rt::Object*, const rt::ClassInfo*, std::string, std::string, rt::Reach::Via>;
    Where where() const { return {holder.get(), holderClass, name.text(), key.toText().text(), via}; }
  };
  struct Held {
    rt::Ref<rt::ArrayBase> array;
    std::vector<rt::Value> items;
  };
  std::unordered_map<const rt::ArrayBase*, const Held*> arraysByAddress() const {
    std::unordered_map<const rt::ArrayBase*, const Held*> by;
    for (const Held& held : arrays_) by.emplace(held.array.get(), &held);
    return by;
  }
  std::map<Place::Where, const Place*> placesByWhere() const {
    std::map<Place::Where, const Place*> by;
    for (const Place& place : places_) by.emplace(place.where(), &place);
    return by;
  }
  std::vector<Place> places_;
  std::vector<Held> arrays_;
};

// The body of a function that misuses every array: 200 nulls pushed, emptied, replaced.
std::string hscriptMisuse(const std::vector<Reached>& arrays) {
  std::string body = "function walksMisuse() {\n";
  for (const Reached& a : arrays)
    body += "  try { var a = " + a.hscript + "; for (i in 0...200) a.push(null); a.splice(0, a.length); a = null; " +
            a.replace + " } catch (e:Dynamic) {}\n";
  return body + "  gametest.WalkNames.fire('misused');\n}\n";
}
std::string luaMisuse(const std::vector<Reached>& arrays) {
  std::string body = "local walksArrays = {\n";
  for (const Reached& a : arrays)
    if (!a.luaPath.empty()) body += "  {'" + a.luaClass + "', '" + a.luaPath + "'},\n";
  return body +
         "}\n"
         "local function walksMisuse()\n"
         "  for _, a in ipairs(walksArrays) do\n"
         "    local class, path = a[1], a[2]\n"
         "    local function get(p) if class == '' then return getProperty(p, true) end\n"
         "      return getPropertyFromClass(class, p, true) end\n"
         "    local function call(p, args) if class == '' then return callMethod(p, args) end\n"
         "      return callMethodFromClass(class, p, args) end\n"
         "    -- A list a misuse before took away the holder of is no longer there.\n"
         "    pcall(function()\n"
         "      for i = 1, 200 do call(path .. '.push', {nil}) end\n"
         "      local n = get(path .. '.length')\n"
         "      if type(n) == 'number' then call(path .. '.splice', {0, n}) end\n"
         "      if class == '' then setProperty(path, {}, true) else setPropertyFromClass(class, path, {}, true) end\n"
         "    end)\n"
         "  end\n"
         "  callMethodFromClass('gametest.WalkNames', 'fire', {'misused'})\n"
         "end\n";
}

// The script of one case: the misuse, run once a case (in whichever state first makes the
// callback), from the named callback.
std::string misuseScript(const std::string& callback, bool lua, const std::vector<Reached>& arrays) {
  if (lua) {
    const std::string once =
        "  if not callMethodFromClass('gametest.WalkNames', 'misused', {}) then walksMisuse() end\n";
    return luaMisuse(arrays) + kLuaCompletions + "function " + callback + "()\n" + once + "end\n";
  }
  std::string script = hscriptMisuse(arrays) +
                       "function walksOnce() {\n"
                       "  if (!gametest.WalkNames.misused()) walksMisuse();\n"
                       "}\n";
  if (callback == kTimer)
    return script + "function onCreatePost() { new VxTimer().start(0.2, function(t) walksOnce()); }\n";
  if (callback == kTween)
    return script + "function onCreatePost() { VxTween.num(0, 1, 0.2, {onComplete: function(t) walksOnce()}); }\n";
  if (callback == kSignal) return script + "function onCreatePost() { VxG.signals.postUpdate.add(walksOnce); }\n";
  return script + "function " + callback + "(a, b, c, d, e) { walksOnce(); }\n";
}

// A story of two songs played in practice (the notes missed end no play), ghost tapping off
// (a lane key pressed where no note is is a miss).
class Walks : public MisuseTest {
 protected:
  void SetUp() override {
    MisuseTest::SetUp();
    backend::ClientPrefs::data->gameplaySettings->set("practice", true);
    backend::ClientPrefs::data->ghostTapping = false;
    // A misuse of every array is one long call in each language: the budgets' clock
    // stands still, so no load of the machine stops it.
    stillClock_.emplace();
  }
  void TearDown() override {
    stillClock_.reset();
    MisuseTest::TearDown();
  }
  // Frames until the song has played songMs (at most 8 s of play): the state stays current
  // and its clock moves by the frames' time. (Its members are counted after: a misuse
  // replaces the state's own member list, and the counter with it.)
  void playsTo(double songMs) {
    const double songAt = Conductor::songPosition;
    const double stepMs = vexel::VxG::game->_stepMS;
    int played = 0;
    for (; Conductor::songPosition < songMs && played * stepMs < 8000; ++played) {
      frame();
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get()) << "after " << played + 1 << " frames";
    }
    EXPECT_NEAR(Conductor::songPosition - songAt, played * stepMs * game->playbackRate, 1e-6);
    EXPECT_GE(Conductor::songPosition, songMs);
  }
  // A key down in one frame and up in the next.
  void press(SDL_Keycode key) {
    gametest::keyEvent(SDL_KEYDOWN, key);
    frame();
    gametest::keyEvent(SDL_KEYUP, key);
    frame();
  }
  // Frames (at most limitMs of them) until done() holds. A misuse may leave the song unable
  // to get there (the timers a box types by, the story's playlist taken away): then the
  // play through goes on from its end. The recording gets there.
  bool reaches(const std::function<bool()>& done, double limitMs, const char* what) {
    const bool reached = runUntil(done, limitMs);
    EXPECT_TRUE(reached || !recording_) << what;
    EXPECT_TRUE(vexel::VxG::get_state() == game || !reached || !recording_);
    return reached;
  }
  // Another play state current, the one `game` names now.
  bool nextSong(const rt::Ref<PlayState>& was) {
    if (!PlayState::instance || PlayState::instance == was || vexel::VxG::get_state() != PlayState::instance)
      return false;
    game = PlayState::instance;
    return true;
  }
  // The song's own script and dialogue: it starts with the box, as a mod's story song does.
  void writeSongWithDialogue() {
    writeFile("mods/data/prelude/dialogue.json",
              R"({"dialogue": [{"portrait": "bf", "text": "one"}, {"portrait": "bf", "text": "two"}]})");
    writeFile("mods/data/prelude/script.lua",
              "local shown = false\n"
              "function onStartCountdown()\n"
              "  if shown or seenCutscene then return Function_Continue end\n"
              "  shown = true\n"
              "  startDialogue('dialogue')\n"
              "  return Function_Stop\n"
              "end\n");
  }
  // The play through every case runs, in a story of two songs. The first starts with its
  // dialogue box (a line's typing skipped, the next line, the box closed), then its
  // countdown; a chart event of its own and a built-in one; a lane key pressed where no
  // note is, the notes hit and missed; a pause and a resume; played to its end, which
  // starts the story's next song. There, death and its game over, confirmed; the song is
  // started again as the fade that follows would, and plays on. The state plays on
  // throughout, stepping and drawing its members.
  void playThrough() {
    PlayState::isStoryMode = true;
    PlayState::seenCutscene = false;
    PlayState::storyPlaylist = rt::make<backend::TextList>(std::initializer_list<rt::String>{"prelude", "prelude"});
    backend::Difficulty::resetList();
    writeSongWithDialogue();
    chart();
    PlayState::SONG->set("events", rt::Json::parse(R"([[600, [["walks", "a", "b"]]], [1400, [["Hey!", "", ""]]]])"));
    play();
    rt::FileSystem::deleteFile("mods/data/prelude/script.lua");  // the next song has none
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    playsTheStory();
    if (HasFatalFailure()) return;
    PlayState::seenCutscene = true;
    const rt::Ref<PlayState> was = game;
    if (vexel::VxG::get_state() == game) {
      vexel::VxG::resetState();
    } else {
      chart();
      play();
    }
    ASSERT_TRUE(runUntil([&] { return nextSong(was); }, 200)) << "the song did not start again";
    playsTo(500);
    if (HasFatalFailure()) return;
    playsOn(3);
  }
  // The first song of the story, to the next one's game over.
  void playsTheStory() {
    ASSERT_TRUE(game->vornDialogue) << "no dialogue";
    frame();
    press(SDLK_RETURN);  // the first line typed at once
    press(SDLK_RETURN);  // the second line
    if (!reaches([&] { return !game->vornDialogue || game->vornDialogue->daText->finishedText; }, 1000,
                 "the line was not typed"))
      return;
    press(SDLK_RETURN);  // the box closes
    if (!reaches([&] { return game->startedCountdown; }, 1000, "the dialogue did not end")) return;
    playsTo(1200);
    if (HasFatalFailure()) return;
    press(SDLK_a);
    game->cpuControlled = true;
    playsTo(2000);
    if (HasFatalFailure()) return;
    press(SDLK_RETURN);
    if (game->paused) game->closeSubState();
    playFor(50);  // the overlay goes, the song's clock meets its music again
    playsOn(3);
    if (HasFatalFailure()) return;
    const rt::Ref<PlayState> first = game;
    if (!reaches([&] { return nextSong(first); }, 4000, "the song's end did not start the next")) return;
    game->practiceMode = false;
    game->set_health(0);
    if (!reaches([&] { return game->isDead; }, 200, "no death")) return;
    playFor(200);
    press(SDLK_RETURN);
    playFor(200);
  }
  // The callbacks a play through fires, noted once a process, each with the languages that
  // were asked for it; and the engine's lists that play through leaves as they were.
  std::vector<std::pair<std::string, bool>> callbacks() {
    static std::vector<std::pair<std::string, bool>> cases;
    if (cases.empty()) {
      KeptArrays before = KeptArrays::take();
      WalkNames::fired().clear();
      recordWith("mods/scripts/recorder.lua", kRecorder);
      const std::set<std::string> lua = WalkNames::fired();
      // HScript has no way to answer every name: it answers those Lua was asked for.
      std::string hscript;
      for (const std::string& name : lua)
        hscript += "function " + name + "(a, b, c, d, e) { gametest.WalkNames.fire('hx " + name + "'); }\n";
      // Beside the Lua recorder, whose timer, tween and sound are there to end.
      WalkNames::fired().clear();
      writeFile("mods/scripts/recorder.lua", kRecorder);
      recordWith("mods/scripts/recorder.hx", hscript);
      rt::FileSystem::deleteFile("mods/scripts/recorder.lua");
      for (const std::string& name : WalkNames::fired())
        if (name.rfind("hx ", 0) == 0) cases.emplace_back(name.substr(3), false);
      for (const std::string& name : lua) cases.emplace_back(name, true);
      before.keepWhatOutlives(KeptArrays::take());
      outliving() = std::move(before);
    }
    return cases;
  }
  void recordWith(const std::string& file, const std::string& script) {
    writeFile(file, script);
    recording_ = true;
    playThrough();
    recording_ = false;
    gametest::switchTo(rt::make<vexel::VxState>());  // onDestroy
    rt::FileSystem::deleteFile(file);
  }
  static KeptArrays& outliving() {
    static KeptArrays kept;
    return kept;
  }
  // The arrays a script reaches from a play state just started, walked once a process.
  std::vector<Reached> arrays() {
    static std::vector<Reached> found;
    if (found.empty()) {
      chart();
      play();
      found = reachedArrays(game);
    }
    return found;
  }

 private:
  std::optional<vxtest::DrivenScriptClock> stillClock_;
  bool recording_ = false;
};

// The engine's own post-update listeners and plug-ins, put back in the end.
struct KeptListeners {
  rt::Ref<vexel::util::VxSignal0> signal = vexel::VxG::signals->postUpdate;
  std::vector<rt::Ref<vexel::util::VxSignalHandler>> before = signal->handlers->items();
  std::vector<rt::Ref<vexel::VxBasic>> plugins = vexel::VxG::plugins->list->items();
  ~KeptListeners() {
    signal->handlers->mutableItems() = before;
    vexel::VxG::plugins->list->mutableItems() = plugins;
  }
};

// The recording reaches the callbacks whose walks were found to fall over and those of every
// part of the play through, in the languages the engine asks, and the arrays found are past
// any list made by hand.
TEST_F(Walks, TheCallbacksAndArraysAreFoundMechanically) {
  const std::vector<std::pair<std::string, bool>> cases = callbacks();
  auto asked = [&](const std::string& name, bool lua) {
    return std::find(cases.begin(), cases.end(), std::make_pair(name, lua)) != cases.end();
  };
  for (const char* name : {"onCreatePost", "onDestroy",       "eventEarlyTrigger", "onEventPushed",  "onEvent",
                           "onUpdate",     "onStepHit",       "goodNoteHit",       "goodNoteHitPre", "opponentNoteHit",
                           "noteMiss",     "noteMissPress",   "onGhostTap",        "onKeyPress",     "onPause",
                           "onResume",     "onSpawnNote",     "onCountdownTick",   "onNextDialogue", "onSkipDialogue",
                           "onGameOver",   "onGameOverStart", "onGameOverConfirm", "onEndSong"}) {
    EXPECT_TRUE(asked(name, true)) << name;
    EXPECT_TRUE(asked(name, false)) << name;
  }
  // The Lua bridge's own completions.
  for (const char* name : {"onTimerCompleted", "onTweenCompleted", "onSoundFinished"}) {
    EXPECT_TRUE(asked(name, true)) << name;
    EXPECT_FALSE(asked(name, false)) << name;
  }
  const std::vector<Reached> found = arrays();
  auto has = [&](const std::string& path) {
    return std::any_of(found.begin(), found.end(), [&](const Reached& r) { return r.hscript == path; });
  };
  for (const char* path :
       {"game.hscriptArray", "game.luaArray", "game.eventNotes", "game.unspawnNotes", "PlayState.SONG.events",
        "VxG.cameras.list", "VxG.sound.defaultMusicGroup.sounds", "game.members"})
    EXPECT_TRUE(has(path)) << path;
  EXPECT_GT(found.size(), 50u);
  RecordProperty("callbacks", static_cast<int>(cases.size()));
  RecordProperty("lua callbacks", static_cast<int>(std::count_if(cases.begin(), cases.end(),
                                                                 [](const auto& c) { return c.second; })));
  RecordProperty("arrays", static_cast<int>(found.size()));
}

// In every callback a play through makes, in each language (HScript's timer, tween and
// signal listener among them), every walk running then has its list's first element taken
// out, its current one taken out and put back at the front, and the first put back at the
// end. Each range-for visits every element there from its start to its end once and no
// other; a walk by index keeps its own rule (the Lua scripts' dispatch reads the length
// live, the HScript scripts' dispatch walks the length it began with); and the state plays on.
TEST_F(Walks, EveryWalkRunningInACallbackKeepsItsPlaceWhileItsListChanges) {
  std::string hscript =
      "function misuse() gametest.WalkNames.misuseWalks();\n"
      "function onCreatePost() {\n"
      "  misuse();\n"
      "  new VxTimer().start(0.2, function(t) misuse());\n"
      "  VxTween.num(0, 1, 0.2, {onComplete: function(t) misuse()});\n"
      "  VxG.signals.postUpdate.add(misuse);\n"
      "}\n";
  for (const auto& [name, lua] : callbacks())
    if (lua && name != "onCreatePost") hscript += "function " + name + "(a, b, c, d, e) { misuse(); }\n";
  const std::string luaScript =
      "setmetatable(_G, {__index = function(_, name)\n"
      "  return function() callMethodFromClass('gametest.WalkNames', 'misuseWalks', {}) end\n"
      "end})\n" +
      kLuaCompletions;
  for (const bool lua : {true, false}) {
    SCOPED_TRACE(lua ? "Lua" : "HScript");
    const std::string file = lua ? "mods/scripts/misuser.lua" : "mods/scripts/misuser.hx";
    writeFile(file, lua ? luaScript : hscript);
    vxtest::WalkLog walks;
    WalkNames::walks() = &walks;
    playThrough();
    gametest::switchTo(rt::make<vexel::VxState>());  // onDestroy
    WalkNames::walks() = nullptr;
    rt::FileSystem::deleteFile(file);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(walks.faults.empty()) << walks.faults.size() << " walks broke their rule, the first: "
                                      << walks.faults.front();
    using Rule = vxtest::WalkLog::Rule;
    EXPECT_GT(walks.misuses, 100);
    EXPECT_GT(walks.finished[Rule::Exact], 1000);
    EXPECT_GT(walks.finished[Rule::ByLiveLength], 1000);
    EXPECT_GT(walks.finished[Rule::ByStartLength], 100);
    const std::string language = lua ? "lua " : "hscript ";
    RecordProperty(language + "misuses", walks.misuses);
    RecordProperty(language + "range-for walks", walks.finished[Rule::Exact]);
    RecordProperty(language + "live walks", walks.finished[Rule::ByLiveLength]);
    RecordProperty(language + "start length walks", walks.finished[Rule::ByStartLength]);
  }
}

// Three scripts; the first starts the song again once and, as the state ends, takes itself
// out of the list of HScript scripts in its onDestroy. Each one's onDestroy still runs once.
TEST_F(Walks, AScriptTakingItselfOutOfItsListInItsOnDestroyLeavesNoOtherUntold) {
  for (const char* name : {"a1", "a2", "a3"}) {
    const bool first = std::string(name) == "a1";
    writeFile(std::string("mods/scripts/") + name + ".hx",
              std::string("function onDestroy() {\n  gametest.WalkNames.tell('onDestroy ") + name + "');\n" +
                  (first ? "  game.hscriptArray.remove(this);\n" : "") + "}\n" +
                  (first ? "function onCreatePost() {\n"
                           "  if (gametest.WalkNames.misused()) return;\n"
                           "  gametest.WalkNames.fire('misused');\n"
                           "  VxG.resetState();\n"
                           "}\n"
                         : ""));
  }
  WalkNames::fired().clear();
  WalkNames::told().clear();
  chart();
  play();
  const rt::Ref<PlayState> was = game;
  ASSERT_TRUE(runUntil([&] { return nextSong(was); }, 200)) << "the song did not start again";
  for (const char* name : {"a1", "a2", "a3"}) {
    EXPECT_EQ(WalkNames::told()[std::string("onDestroy ") + name], 1) << name;
    rt::FileSystem::deleteFile(std::string("mods/scripts/") + name + ".hx");
  }
  playsOn(3);
}

// A script that, told of each chart event as the song is made, pushes another into the
// chart's event list, or into the entry's own list of events: the walk takes the entries
// and events there when it began (a walk reaching what is pushed would push 5000), so each
// event is told of once and the song is made and plays.
TEST_F(Walks, AScriptPushingAnEventForEveryEventPushedLeavesTheWalkOverTheChartsEvents) {
  struct Push {
    const char* code;
    bool intoTheEntry;
  } pushes[] = {
      {"PlayState.SONG.events.push([t + 1, [['walks', '', '']]]);", false},
      {"PlayState.SONG.events[0][1].push(['walks', '', '']);", true},
  };
  for (const Push& push : pushes) {
    SCOPED_TRACE(push.code);
    writeFile("mods/scripts/pusher.hx", std::string("var pushed = 0;\n"
                                                    "function onEventPushed(name, a, b, t) {\n"
                                                    "  if (pushed++ < 5000) ") +
                                            push.code + "\n}\n");
    chart();
    PlayState::SONG->set("events", rt::Json::parse(R"([[600, [["walks", "a", "b"]]]])"));
    play();
    rt::FileSystem::deleteFile("mods/scripts/pusher.hx");
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    // Every event queued was told of once, and each telling pushed one.
    const int32_t told = game->eventNotes->length();
    EXPECT_LT(told, 100);
    const rt::Value events = PlayState::SONG->get("events");
    const auto entry = rt::Reflect::getIndex(rt::Reflect::getIndex(events, 0), 1).as<rt::ArrayBase>();
    EXPECT_EQ((push.intoTheEntry ? entry : events.as<rt::ArrayBase>())->length(), 1 + told);
    playsOn(3);
  }
}

// A script listener that adds another on every call, and a script walking a group that adds
// a member on every visit, would each keep one pass going for ever: the game frozen in its
// frame. Each pass ends at its bound and says so, and the song plays on.
TEST_F(Walks, AScriptAddingAListenerOrMemberOnEveryCallEndsEachPassAtItsBound) {
  writeFile("mods/scripts/spawn.hx",
            "import vexel.group.VxTypedGroup;\n"
            "var spawned = null;\n"
            "function spawn() { VxG.signals.postUpdate.add(function() spawn()); }\n"
            "function startSpawning() {\n"
            "  spawn();\n"
            "  spawned = new VxTypedGroup();\n"
            "  spawned.add(new VxSprite());\n"
            "}\n"
            "function onUpdate(elapsed) {\n"
            "  if (spawned != null) spawned.forEach(function(m) spawned.add(new VxSprite()));\n"
            "}\n"
            "function startPluggingIn() {\n"
            "  VxTween.num(0, 1, 1000, {onUpdate: function(t) VxG.plugins.addPlugin(VxTween.globalManager)});\n"
            "}\n");
  chart();
  play();
  rt::FileSystem::deleteFile("mods/scripts/spawn.hx");
  ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
  const KeptListeners listeners;
  vxtest::LogCapture log;
  game->callOnHScript("startSpawning");
  game->callOnHScript("startPluggingIn");
  playsOn(2);
  EXPECT_TRUE(errorLines().empty()) << errorLines().front();
  auto cuts = [&](const std::string& pass) {
    return std::count_if(log.texts.begin(), log.texts.end(),
                         [&](const std::string& t) { return t.find(pass + ": stopped") != std::string::npos; });
  };
  EXPECT_EQ(cuts("VxSignal.dispatch"), 2);
  EXPECT_EQ(cuts("VxGroup.forEach"), 2);
  // A tween adding its own manager as a plug-in on every step is stepped again by the same
  // pass, up to its bound, which each visit of it moves on by one.
  EXPECT_EQ(cuts("PluginFrontEnd.update"), 2);
  EXPECT_EQ(vexel::VxG::plugins->list->length() - listeners.plugins.size(), 1001u + 2002);
  // Each pass reached 1000 past the length it began with: 1, then 1002.
  EXPECT_EQ(listeners.signal->handlers->length() - listeners.before.size(), 1u + 1001 + 2002);
}

// In a frame where each visit of every walk adds to its list the entry it was handed, every
// pass by its list's live length ends at its bound and says so (the groups' passes, the
// signals' dispatches, the cameras', the timer and tween managers' steps, the plug-ins',
// the input managers' and the Lua scripts' dispatch among them), every other walk visits
// none of what was added, and the song plays on.
TEST_F(Walks, EveryLivePassEndsAtItsBoundInAFrameWhereEachVisitAddsToItsList) {
  writeFile("mods/scripts/live.lua", "function onUpdate(elapsed) end\nrunTimer('live', 100)\n");
  writeFile("mods/scripts/live.hx",
            "function onCreatePost() {\n"
            "  new VxTimer().start(100, function(t) {});\n"
            "  VxTween.num(0, 1, 100);\n"
            "}\n"
            "function listen() VxG.signals.postUpdate.add(function() {});\n");
  chart();
  play();
  rt::FileSystem::deleteFile("mods/scripts/live.lua");
  rt::FileSystem::deleteFile("mods/scripts/live.hx");
  ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
  playsOn(3);
  const KeptListeners listeners;
  game->callOnHScript("listen");
  vxtest::LogCapture log;
  {
    vxtest::WalkLog walks;
    walks.growsEach = true;
    frame();
    walks.growsEach = false;
    EXPECT_TRUE(walks.faults.empty()) << walks.faults.size() << " walks broke their rule, the first: "
                                      << walks.faults.front();
    using Rule = vxtest::WalkLog::Rule;
    for (const Rule rule : {Rule::Exact, Rule::ByLiveLength, Rule::ByStartLength})
      EXPECT_GT(walks.grown[rule], 0) << static_cast<int>(rule);
    RecordProperty("live passes", walks.finished[Rule::ByLiveLength]);
    RecordProperty("range-for walks", walks.finished[Rule::Exact]);
    RecordProperty("start length walks", walks.finished[Rule::ByStartLength]);
  }
  for (const char* pass : {"VxGroup.update", "VxGroup.draw", "VxSignal.dispatch", "CameraFrontEnd.update",
                           "VxTimerManager.update", "VxTweenManager.update", "PluginFrontEnd.update",
                           "PluginFrontEnd.draw", "InputFrontEnd.update", "PlayState.callOnLuas"})
    EXPECT_TRUE(log.saw(std::string(pass) + ": stopped at ")) << pass;
  RecordProperty("passes cut", static_cast<int>(std::count_if(log.texts.begin(), log.texts.end(), [](const auto& t) {
                   return t.find(": stopped at ") != std::string::npos;
                 })));
  ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
  playsOn(3);
}

// A script putting the note it is told of back at the front of the queue of notes to spawn,
// and one putting the event being triggered back at the front of the queue of events, would
// keep the frame's pass over that queue going for ever. Each pass ends at its bound and says
// so, and the song plays on.
TEST_F(Walks, AScriptQueueingANoteOrEventDueNowOnEveryCallEndsEachPassAtItsBound) {
  struct Queue {
    const char* pass;
    const char* script;
  };
  const Queue queues[] = {
      {"PlayState.spawnNotes", "function onSpawnNote(note) { game.unspawnNotes.insert(0, note); }\n"},
      {"PlayState.checkEventNote",
       "PlayState.SONG.events.push([100, [['again', '', '']]]);\n"
       "function onEvent(name, a, b, time) { game.eventNotes.insert(0, game.eventNotes[0]); }\n"},
  };
  for (const Queue& q : queues) {
    SCOPED_TRACE(q.pass);
    vxtest::LogCapture log;
    writeFile("mods/scripts/queue.hx", q.script);
    chart();
    play();
    rt::FileSystem::deleteFile("mods/scripts/queue.hx");
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    playsOn(3, 300, 5000);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
    const std::string cut = std::string(q.pass) + ": stopped";
    EXPECT_GT(std::count_if(log.texts.begin(), log.texts.end(),
                            [&](const std::string& t) { return t.find(cut) != std::string::npos; }),
              1);
  }
}

// Each shard takes every kShards-th case, so CTest runs the shards side by side; in suites
// of two, as the sanitizer build runs a suite a process.
constexpr int kShards = 8;

// The engine's lists as the test found them are put back after each case; and the game's
// display list, where the cameras of a list a misuse emptied would stay, drawn every frame.
class EveryWalk : public Walks, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Walks::SetUp();
    atStart_ = KeptArrays::take();
    const auto& children = vexel::VxG::game->children();
    childrenAtStart_.assign(children.begin(), children.end());
  }
  void TearDown() override {
    putBack();
    Walks::TearDown();
  }
  void putBack() {
    atStart_.alike(outliving()).putBack();
    const std::vector<rt::Ref<prism::DisplayObject>> children = vexel::VxG::game->children();
    for (const auto& child : children) {
      const bool listed =
          std::any_of(vexel::VxG::cameras->list->items().begin(), vexel::VxG::cameras->list->items().end(),
                      [&](const rt::Ref<vexel::VxCamera>& camera) { return camera && camera->flashSprite == child; });
      if (!listed && std::find(childrenAtStart_.begin(), childrenAtStart_.end(), child) == childrenAtStart_.end())
        vexel::VxG::game->removeChild(child);
    }
  }

 private:
  KeptArrays atStart_;
  std::vector<rt::Ref<prism::DisplayObject>> childrenAtStart_;
};

TEST_P(EveryWalk, ACallbackMisusingEveryArrayLeavesTheStatePlayingEndingAndStartingAgain) {
  std::vector<std::pair<std::string, bool>> cases = callbacks();
  for (const char* own : {kTimer, kTween, kSignal}) cases.emplace_back(own, false);
  const std::vector<Reached> reached = arrays();
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kShards) {
    const auto& [callback, lua] = cases[i];
    SCOPED_TRACE((lua ? "Lua " : "HScript ") + callback);
    const std::string file = lua ? "mods/scripts/walks.lua" : "mods/scripts/walks.hx";
    writeFile(file, misuseScript(callback, lua, reached));
    WalkNames::fired().clear();
    playThrough();
    gametest::switchTo(rt::make<vexel::VxState>());
    rt::FileSystem::deleteFile(file);
    putBack();
    if (HasFatalFailure()) return;
    EXPECT_EQ(WalkNames::fired().count("misused"), 1u) << "the callback misused nothing";
  }
}

std::string shardName(const ::testing::TestParamInfo<int>& info) { return "shard" + std::to_string(info.param); }
INSTANTIATE_TEST_SUITE_P(A, EveryWalk, ::testing::Range(0, 2), shardName);
INSTANTIATE_TEST_SUITE_P(B, EveryWalk, ::testing::Range(2, 4), shardName);
INSTANTIATE_TEST_SUITE_P(C, EveryWalk, ::testing::Range(4, 6), shardName);
INSTANTIATE_TEST_SUITE_P(D, EveryWalk, ::testing::Range(6, kShards), shardName);

}  // namespace
