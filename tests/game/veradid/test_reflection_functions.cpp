/*
 * Checks the callbacks that let a script read, write, call and create engine objects by name. Each
 * test hands Lua text to run and compares the returned value, the engine state or the newest debug
 * line, which stands at the front of the list. Names are resolved along dotted paths from the play
 * state or from a class, and much of the testing is about which of several matches wins and what a
 * missing one gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/CallbackSetTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "source/veradid/CallbackSets.h"
#include "source/backend/Conductor.h"
#include "source/veradid/HScript.h"
#include "source/veradid/JambleLua.h"
#include "vexel/VxSprite.h"
#include "vexel/text/VxText.h"

using gametest::CallbackSetTest;
using veradid::ReflectionFunctions;

namespace {

// The story mode flag is static and would outlive a test that changes it, so the fixture saves it
// before each test and puts it back afterwards.
class ReflectionCallbacks : public CallbackSetTest {
 protected:
  void SetUp() override {
    CallbackSetTest::SetUp();
    savedStory_ = states::PlayState::isStoryMode;
  }
  void TearDown() override {
    states::PlayState::isStoryMode = savedStory_;
    CallbackSetTest::TearDown();
  }
  // True when the newest debug line begins with the given text. Searching backwards from position
  // 0 can match only at the very start, and the empty check comes first because front() needs an
  // element.
  bool lastLineStarts(const std::string& start) {
    const auto lines = debugLines();
    return !lines.empty() && lines.front().rfind(start, 0) == 0;
  }

 private:
  bool savedStory_ = false;
};

}  // namespace

TEST_F(ReflectionCallbacks, PathsWalkTagsBeforeFields) {
  game->camHUD->x = 3;
  EXPECT_EQ(run("return getProperty('camHUD.x')"), rt::Value(3));
  // A tag shadows the field of that name at every step.
  game->variables->set("x", 42);
  EXPECT_EQ(run("return getProperty('camHUD.x')"), rt::Value(42));
  // The write follows the same rule as the read: it lands in the tag, which becomes 7, while the
  // camera keeps its 3.
  EXPECT_EQ(run("return setProperty('camHUD.x', 7)"), rt::Value(true));
  EXPECT_EQ(game->variables->get("x"), rt::Value(7));
  EXPECT_DOUBLE_EQ(game->camHUD->x, 3);
  // The tag has to go, or the paths ending in .x below would read it and not the sprites.
  game->variables->remove("x");

  auto first = rt::make<vexel::VxSprite>(11, 0);
  game->strumLineNotes->add(first);
  EXPECT_EQ(run("return getProperty('strumLineNotes.members[0].x')"), rt::Value(11));
  EXPECT_EQ(run("return getProperty('strumLineNotes.members[q].x')"), rt::Value(11));  // no digits read 0

  // A script sprite is found by its tag only as the head of a longer path.
  run("makeLuaSprite('spr', '', 9)");
  // The one-part name is not looked up among the script sprites and gives nil, while the same tag
  // with a field behind it is found.
  EXPECT_EQ(run("return getProperty('spr') == nil"), rt::Value(true));
  EXPECT_EQ(run("return getProperty('spr.x')"), rt::Value(9));

  // A path through nothing writes nothing, unless a tag carries the last name.
  EXPECT_EQ(run("return setProperty('none.y', 5)"), rt::Value(true));
  // With a tag named y, the same path through nothing now has a place to write to.
  game->variables->set("y", 1);
  run("setProperty('none.y', 5)");
  EXPECT_EQ(game->variables->get("y"), rt::Value(5));

  // The map test on nothing is a null access, which the script gets as a callback error.
  debugMode();
  // The second argument asks for the map test. That test needs an object, and 'none' reads as
  // null.
  run("getProperty('none.y', true)");
  EXPECT_TRUE(lastLineStarts("ERROR (run): ")) << debugLines().front();
  EXPECT_NE(debugLines().front().find("CALLBACK ERROR! Null Object Reference"), std::string::npos);
}

TEST_F(ReflectionCallbacks, AClassPropertyAScriptWritesGoesThroughItsSetter) {
  using backend::Conductor;
  // The setter recomputes the lengths: 60000 / 120 = 500 milliseconds a beat, and a quarter of
  // that, 125, a step.
  run("setPropertyFromClass('backend.Conductor', 'bpm', 120)");
  EXPECT_DOUBLE_EQ(Conductor::crochet, 500);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 125);
  // 1250 milliseconds at 125 a step is step 10, so the method sees the tempo just set.
  EXPECT_EQ(run("return callMethodFromClass('backend.Conductor', 'getStep', {1250})"), rt::Value(10));
  auto hx = rt::make<veradid::HScript>(nullptr, rt::String(""), rt::Value());
  // The interpreted script reaches the same setter: at 240 a beat takes 250 milliseconds and a
  // step 62.5.
  EXPECT_EQ(hx->doString("Conductor.bpm = 240; Conductor.stepCrochet"), rt::Value(62.5));
  EXPECT_DOUBLE_EQ(Conductor::crochet, 250);
  hx->destroy();
}

TEST_F(ReflectionCallbacks, ClassesByDottedName) {
  debugMode();
  run("setPropertyFromClass('states.PlayState', 'isStoryMode', true)");
  EXPECT_TRUE(states::PlayState::isStoryMode);
  EXPECT_EQ(run("return getPropertyFromClass('states.PlayState', 'isStoryMode')"), rt::Value(true));
  // After the class the rest is walked as a path, here from the static instance to the camera and
  // its zoom.
  EXPECT_EQ(run("return getPropertyFromClass('states.PlayState', 'instance.camHUD.zoom')"), rt::Value(1));
  EXPECT_EQ(run("return setPropertyFromClass('states.Nothing', 'x', 1) == nil"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "getPropertyFromClass: Class states.Nothing not found");
  // Classes the interpreter kit refuses are not found either.
  EXPECT_EQ(run("return getPropertyFromClass('vexel.util.VxSave', 'x') == nil"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "getPropertyFromClass: Class vexel.util.VxSave not found");
  // A refused class cannot be constructed either; the callback answers false.
  EXPECT_EQ(run("return createInstance('slot', 'vexel.util.VxSave')"), rt::Value(false));
  EXPECT_EQ(run("return createInstance('dialog', 'prism.net.FileReference')"), rt::Value(false));
  EXPECT_EQ(run("return getPropertyFromClass('prism.net.FileReference', 'SELECT') == nil"), rt::Value(true));
  // The scripts' own time and memory limits are read-only by name: a script cannot lift them.
  const double budget = veradid::JambleLua::timeBudget, limit = veradid::JambleLua::memoryLimit;
  // The limits are read before the script tries to change them, so the checks below compare with
  // the values in force and not with fixed numbers.
  const double hxBudget = scriptkit::ScriptKit::timeBudget, hxLimit = scriptkit::ScriptKit::memoryLimit;
  run("setPropertyFromClass('veradid.JambleLua', 'timeBudget', 1e9)");
  run("setPropertyFromClass('veradid.JambleLua', 'memoryLimit', 1e12)");
  run("setPropertyFromClass('scriptkit.ScriptKit', 'timeBudget', 1e9)");
  run("setPropertyFromClass('scriptkit.ScriptKit', 'memoryLimit', 1e12)");
  EXPECT_EQ(veradid::JambleLua::timeBudget, budget);
  EXPECT_EQ(veradid::JambleLua::memoryLimit, limit);
  EXPECT_EQ(scriptkit::ScriptKit::timeBudget, hxBudget);
  EXPECT_EQ(scriptkit::ScriptKit::memoryLimit, hxLimit);
  // Only writing is refused: a script can still read both kinds of limit.
  EXPECT_EQ(run("return getPropertyFromClass('scriptkit.ScriptKit', 'memoryLimit')"), rt::Value(hxLimit));
  EXPECT_EQ(run("return getPropertyFromClass('veradid.JambleLua', 'timeBudget')"), rt::Value(budget));
}

TEST_F(ReflectionCallbacks, GroupsAndArrays) {
  debugMode();
  auto a = rt::make<vexel::VxSprite>(1, 0);
  auto b = rt::make<vexel::VxSprite>(2, 0);
  game->strumLineNotes->add(a);
  game->strumLineNotes->add(b);
  EXPECT_EQ(run("return getPropertyFromGroup('strumLineNotes', 1, 'x')"), rt::Value(2));
  // The field can itself be a dotted path, walked from the member at that index.
  EXPECT_EQ(run("return getPropertyFromGroup('strumLineNotes', 0, 'scale.x')"), rt::Value(1));
  // The group setter returns the value it was given, not true as setProperty does.
  EXPECT_EQ(run("return setPropertyFromGroup('strumLineNotes', 0, 'scale.x', 3)"), rt::Value(3));
  EXPECT_DOUBLE_EQ(a->scale->x, 3);

  // An array kept under a tag: not found by one part, found through "game.".
  auto rows = rt::make<rt::DynArray>();
  // The list holds an inner array at index 0 and a null at index 1, to test an array as element
  // and a missing element.
  auto inner = rt::make<rt::DynArray>();
  inner->push(rt::Value("a"));
  inner->push(rt::Value("b"));
  rows->push(rt::Value(inner));
  rows->push(rt::Value());
  game->variables->set("rows", rows);
  run("getPropertyFromGroup('rows', 0, 1)");
  EXPECT_TRUE(lastLineStarts("ERROR (run): ")) << "a one-part name ignores tags";
  // A small number as field is an index into the element: rows[0][1] is "b".
  EXPECT_EQ(run("return getPropertyFromGroup('game.rows', 0, 1)"), rt::Value("b"));
  for (const char* field : {"'1'", "300"}) {
    EXPECT_EQ(run(std::string("return getPropertyFromGroup('game.rows', 0, ") + field + ") == nil"), rt::Value(true))
        << field << " is read as a field name";
  }
  // Index 1 is inside the list but holds null, which is reported like an object that does not
  // exist.
  EXPECT_EQ(run("return getPropertyFromGroup('game.rows', 1, 'x') == nil"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "getPropertyFromGroup: Object #1 from group: game.rows doesn't exist!");
  const size_t lines = debugLines().size();
  // Writing to the null element is quiet: the value comes back and no line is added.
  EXPECT_EQ(run("return setPropertyFromGroup('game.rows', 1, 'x', 4)"), rt::Value(4));
  EXPECT_EQ(debugLines().size(), lines);
  run("setPropertyFromGroup('game.rows', 0, 0, 'z')");
  EXPECT_EQ(inner->get(0), rt::Value("z"));

  // Past either end of an array of numbers there is nothing, not a zero.
  game->keysPressed = rt::make<rt::Array<int32_t>>();
  // The list holds a real 0 on purpose. If a read past the end gave 0, removing by that value
  // would take this element.
  for (int32_t k : {0, 7}) game->keysPressed->push(k);
  // With two elements, 2 and -1 are the nearest indices outside the list on either side.
  for (const char* index : {"2", "-1"}) {
    const std::string at = std::string("getPropertyFromGroup('keysPressed', ") + index;
    EXPECT_EQ(run("return " + at + ", 'x') == nil and " + at + ", 0) == nil"), rt::Value(true)) << index;
    EXPECT_EQ(debugLines().front(), std::string("getPropertyFromGroup: Object #") + index +
                                        " from group: keysPressed doesn't exist!");
    EXPECT_EQ(run(std::string("return getProperty('keysPressed[") + index + "]') == nil"), rt::Value(true)) << index;
    run(std::string("removeFromGroup('keysPressed', ") + index + ")");
    EXPECT_EQ(game->keysPressed->length(), 2) << "removing past the end takes no element equal to zero";
  }
  EXPECT_EQ(run("return getProperty('keysPressed[1]')"), rt::Value(7));

  // With true as third argument the sprite only leaves the group: it still exists and is alive.
  // Sprite b then moves to index 0.
  run("removeFromGroup('strumLineNotes', 0, true)");
  EXPECT_EQ(game->strumLineNotes->members->length(), 1);
  EXPECT_TRUE(a->exists);
  EXPECT_TRUE(a->alive);
  // Without that argument the removed sprite is ended as well, so b no longer exists.
  run("removeFromGroup('strumLineNotes', 0)");
  EXPECT_EQ(game->strumLineNotes->members->length(), 0);
  EXPECT_FALSE(b->exists);
}

TEST_F(ReflectionCallbacks, MethodsTakeInstanceArguments) {
  // instanceArg gives a marker text, which callMethod swaps for the object before the call. The
  // groups stand in the order gfGroup, dadGroup, radorurivGroup, so dadGroup is found at 1.
  EXPECT_EQ(run("return callMethod('members.indexOf', {instanceArg('dadGroup')})"), rt::Value(1));
  EXPECT_EQ(run("return instanceArg('dadGroup')"), rt::Value(ReflectionFunctions::instanceStr + "::dadGroup"));
  EXPECT_EQ(run("return instanceArg('dadGroup', 'states.PlayState')"),
            rt::Value(ReflectionFunctions::instanceStr + "::dadGroup::states.PlayState"));
  // With a class part the walk starts at that class.
  EXPECT_EQ(run("return callMethod('members.indexOf', {instanceArg('instance.radorurivGroup', 'states.PlayState')})"),
            rt::Value(2));
  // Any longer text holding "::" counts; a text no longer than the marker never does.
  EXPECT_EQ(run("return callMethod('members.indexOf', {'...................::gfGroup'})"), rt::Value(0));
  // This text is too short to be a marker, so it is passed on as plain text and no member equals
  // it.
  EXPECT_EQ(run("return callMethod('members.indexOf', {'::gfGroup'})"), rt::Value(-1));
  debugMode();
  // A name without dots is a method of the play state itself.
  run("callMethod('addTextToDebug', {'called', -1})");
  EXPECT_EQ(debugLines().front(), "called");
  EXPECT_EQ(run("return callMethodFromClass('veradid.CustomVxColor', 'fromRGB', {255, 0, 0})"),
            rt::Value(static_cast<int32_t>(0xFFFF0000)));
  // A method that does not exist gives nil and raises no error in the script, even in debug mode.
  EXPECT_EQ(run("return callMethod('noSuchMethod') == nil"), rt::Value(true));

  auto list = rt::make<rt::DynArray>();
  list->push(rt::Value(ReflectionFunctions::instanceStr + "::camHUD"));
  list->push(rt::Value(5));
  // The markers are replaced inside the list passed in, and that same list is returned. A caller
  // that still needs the texts must keep a copy. Entries that are not texts, such as the 5, stay
  // as they are.
  EXPECT_EQ(ReflectionFunctions::parseInstances(list), list);
  EXPECT_EQ(list->get(0), rt::Value(game->camHUD));
  EXPECT_EQ(list->get(1), rt::Value(5));
}

TEST_F(ReflectionCallbacks, InstancesMadeByClassNameKeepTheirTag) {
  debugMode();
  // The tag is trimmed and loses its dots, so ' a.b ' is stored as 'ab'. The list in braces
  // becomes the constructor's arguments.
  EXPECT_EQ(run("return createInstance(' a.b ', 'vexel.VxSprite', {10, 20})"), rt::Value(true));
  auto made = game->variables->get("ab").as<vexel::VxSprite>();
  ASSERT_TRUE(made);
  EXPECT_DOUBLE_EQ(made->y, 20);
  EXPECT_EQ(run("return createInstance('ab', 'vexel.VxSprite')"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "createInstance: Variable ab is already being used and cannot be replaced!");
  // The refused call left the first sprite under its tag.
  EXPECT_EQ(game->variables->get("ab"), rt::Value(made));
  EXPECT_EQ(run("return createInstance('nope', 'vexel.NoClass')"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "createInstance: Variable ab is already being used and cannot be replaced!");  // quietly
  // A class that makes no instances: refused with its own line, and nothing stored.
  EXPECT_EQ(run("return createInstance('util', 'veradid.LuaUtils')"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "createInstance: Failed to create util, arguments are possibly wrong.");
  // A failed construction must not leave an empty entry, or the tag would count as used for later
  // calls.
  EXPECT_FALSE(game->variables->exists("util"));
  // Marker texts reach a constructor as they are.
  run("createInstance('label', 'vexel.text.VxText', {0, 0, 0, instanceArg('dadGroup')})");
  // Unlike callMethod, createInstance does not swap markers for objects, so the label shows the
  // marker text itself.
  EXPECT_EQ(game->variables->get("label").as<vexel::text::VxText>()->text, ReflectionFunctions::instanceStr + "::dadGroup");

  // Behind the lowest character group, or in front of everything.
  run("addInstance('ab')");
  // The lowest character group was at index 0, so the new sprite takes that index and is drawn
  // before it.
  EXPECT_EQ(game->members->indexOf(made), 0);
  run("createInstance('front', 'vexel.VxSprite') addInstance('front', true)");
  EXPECT_EQ(game->members->indexOf(game->variables->get("front").as<vexel::VxSprite>()), game->members->length() - 1);
  run("addInstance('missing')");
  EXPECT_EQ(debugLines().front(), "addInstance: Can't add what doesn't exist~ (missing)");
  // With the character groups gone there is nothing to stand behind: it goes at the end.
  for (auto g : {game->gfGroup, game->dadGroup, game->radorurivGroup}) game->remove(g, true);
  run("createInstance('late', 'vexel.VxSprite') addInstance('late')");
  // The last index is worked out from the current length, because earlier steps have added and
  // removed members.
  EXPECT_EQ(game->members->indexOf(game->variables->get("late").as<vexel::VxSprite>()), game->members->length() - 1);
}
