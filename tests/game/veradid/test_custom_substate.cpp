#include <gtest/gtest.h>

#include <string>

#include "game/support/CallbackSetTest.h"
#include "source/backend/Paths.h"
#include "source/veradid/CustomSubstate.h"
#include "source/veradid/HScript.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using gametest::CallbackSetTest;
using veradid::CustomSubstate;

namespace {

// The play state is not the engine's current state here: the test hands it the update
// in which the engine opens or closes its sub-state.
class CustomSubstates : public CallbackSetTest {
 protected:
  void SetUp() override {
    CallbackSetTest::SetUp();
    // A sub-state a script of an earlier test left open is not this test's.
    CustomSubstate::instance = nullptr;
    CustomSubstate::name = "unnamed";
    run("seen = {}\n"
        "function onCustomSubstateCreate(name) seen[#seen + 1] = 'create ' .. name"
        " seen[#seen + 1] = tostring(insertToCustomSubstate('spr')) end\n"
        "function onCustomSubstateCreatePost(name) seen[#seen + 1] = 'post ' .. name end\n"
        "function onCustomSubstateUpdate(name, elapsed) seen[#seen + 1] = 'update ' .. name .. ' ' .. elapsed end\n"
        "function onCustomSubstateDestroy(name) seen[#seen + 1] = 'destroy ' .. name .. ' ' .."
        " getPropertyFromClass('veradid.CustomSubstate', 'name') end\n"
        "function seenText() return table.concat(seen, ', ') end");
  }
  void TearDown() override {
    CustomSubstate::instance = nullptr;
    CustomSubstate::name = "unnamed";
    CallbackSetTest::TearDown();
  }
  std::string seen() { return s->call("seenText").toText().text(); }
  // The play state's next update, as far as its sub-state goes.
  void nextUpdate() { game->resetSubState(); }
};

}  // namespace

TEST_F(CustomSubstates, OpenedAtTheNextUpdateFilledByScriptsAndClosedOnce) {
  EXPECT_EQ(run("return closeCustomSubstate()"), rt::Value(false));
  run("makeLuaSprite('spr')");
  auto hx = rt::make<veradid::HScript>(nullptr, rt::String(""));
  game->hscriptArray->push(hx);
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.8);
  const double lerp = vexel::VxG::camera->followLerp;
  vexel::VxG::camera->set_followLerp(0.04);
  // Nothing to insert into before the play state's next update.
  EXPECT_EQ(run("openCustomSubstate('menu', true) return insertToCustomSubstate('spr')"), rt::Value(false));
  EXPECT_TRUE(game->paused);
  EXPECT_FALSE(game->persistentUpdate);
  EXPECT_TRUE(game->persistentDraw);
  EXPECT_FALSE(CustomSubstate::instance);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
  EXPECT_EQ(vexel::VxG::camera->followLerp, 0);
  vexel::VxG::camera->set_followLerp(lerp);
  // Interpreted scripts hear the name at once, and the sub-state there was then: none.
  EXPECT_EQ(hx->doString("customSubstateName"), rt::Value("menu"));
  EXPECT_TRUE(hx->doString("customSubstate").isNull());
  nextUpdate();
  auto open = CustomSubstate::instance;
  ASSERT_TRUE(open);
  EXPECT_EQ(game->subState, open);
  EXPECT_EQ(seen(), "create menu, true, post menu");
  auto spr = game->modchartSprites->get("spr");
  EXPECT_EQ(open->members->indexOf(spr), 0);

  open->tryUpdate(0.25);
  EXPECT_EQ(seen(), "create menu, true, post menu, update menu 0.25");

  // In front by default, behind everything at 0.
  run("makeLuaSprite('front') makeLuaSprite('back') insertToCustomSubstate('front') insertToCustomSubstate('back', 0)");
  EXPECT_EQ(open->members->indexOf(game->modchartSprites->get("back")), 0);
  EXPECT_EQ(open->members->indexOf(game->modchartSprites->get("front")), 2);
  EXPECT_EQ(run("return insertToCustomSubstate('nothing')"), rt::Value(false));
  debugMode();
  game->variables->set("number", 5);
  run("insertToCustomSubstate('number')");
  EXPECT_NE(debugLines().front().find("CALLBACK ERROR! Invalid Cast"), std::string::npos);

  hx->set("customSubstate", rt::Value(open));
  EXPECT_EQ(run("return closeCustomSubstate()"), rt::Value(true));
  EXPECT_EQ(run("return closeCustomSubstate()"), rt::Value(false));
  nextUpdate();
  EXPECT_NE(seen().find("destroy menu menu"), std::string::npos) << seen();
  EXPECT_EQ(CustomSubstate::name, "unnamed");
  EXPECT_EQ(hx->doString("customSubstateName"), rt::Value("unnamed"));
  EXPECT_TRUE(hx->doString("customSubstate").isNull());
  // Inserted objects die with the sub-state, though the play state still keeps them.
  EXPECT_FALSE(spr->exists);
  EXPECT_TRUE(game->modchartSprites->exists("spr"));
}

TEST_F(CustomSubstates, WithoutPausingThePlayStateGoesOn) {
  game->persistentUpdate = true;
  vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")), 0.8);
  run("openCustomSubstate('hud', 0.5)");  // a switch reads by its integer value: off
  EXPECT_FALSE(game->paused);
  EXPECT_TRUE(game->persistentUpdate);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  nextUpdate();
  ASSERT_TRUE(CustomSubstate::instance);
  EXPECT_EQ(CustomSubstate::name, "hud");
  // The sub-state draws on the camera on top when it is made.
  ASSERT_EQ(CustomSubstate::instance->get_cameras()->length(), 1);
}

// The update events come on either side of the members' own update.
TEST_F(CustomSubstates, TheMembersUpdateBetweenTheTwoUpdateEvents) {
  run("makeLuaSprite('mover') setProperty('mover.velocity.x', 100)\n"
      "function onCustomSubstateCreate() insertToCustomSubstate('mover') end\n"
      "function onCustomSubstateUpdate(name, elapsed) seen[#seen + 1] = 'before ' .. getProperty('mover.x') end\n"
      "function onCustomSubstateUpdatePost(name, elapsed) seen[#seen + 1] = name .. ' ' .. elapsed .. ' after '"
      " .. getProperty('mover.x') end");
  run("openCustomSubstate('moving')");
  nextUpdate();
  ASSERT_TRUE(CustomSubstate::instance);
  CustomSubstate::instance->tryUpdate(0.25);
  EXPECT_EQ(seen(), "post moving, before 0, moving 0.25 after 25");
}

TEST_F(CustomSubstates, InsertingFindsTheObjectAndItsPlace) {
  run("makeLuaSprite('a') makeLuaSprite('b') makeLuaSprite('kept') openCustomSubstate('list')");
  nextUpdate();
  ASSERT_TRUE(CustomSubstate::instance);
  const auto& members = *CustomSubstate::instance->members;
  EXPECT_EQ(run("return insertToCustomSubstate('a')"), rt::Value(true));
  EXPECT_EQ(run("return insertToCustomSubstate('b', 0.9)"), rt::Value(true));  // a Float place drops its fraction
  EXPECT_EQ(members.indexOf(game->modchartSprites->get("b")), 0);
  // An empty variable of the tag leaves the script sprite of that tag.
  game->variables->set("kept", rt::Value());
  EXPECT_EQ(run("return insertToCustomSubstate('kept', 1.7)"), rt::Value(true));
  EXPECT_EQ(members.indexOf(game->modchartSprites->get("kept")), 1);
  EXPECT_EQ(members.indexOf(game->modchartSprites->get("a")), 2);
}

// Interpreted scripts hear the events too, and reach the three operations by name.
TEST_F(CustomSubstates, InterpretedScriptsDriveItByTheClass) {
  writeFile("assets/shared/scripts/menu.hx",
            "var heard = '';\n"
            "function onCustomSubstateCreate(name) { heard += 'create ' + name + ' '"
            " + CustomSubstate.insertToCustomSubstate('spr', 0) + ';'; }\n"
            "function onCustomSubstateUpdatePost(name, elapsed) { heard += 'post ' + elapsed + ';'; }\n"
            "function onCustomSubstateDestroy(name) { heard += 'destroy ' + name + ';'; }\n"
            "function heardText() { return heard; }");
  game->initHScript("assets/shared/scripts/menu.hx");
  ASSERT_EQ(game->hscriptArray->length(), 1);
  rt::Ref<veradid::HScript> hx = game->hscriptArray->get(0);
  run("makeLuaSprite('spr')");
  EXPECT_EQ(hx->doString("CustomSubstate.closeCustomSubstate()"), rt::Value(false));
  hx->doString("CustomSubstate.openCustomSubstate('hx', true)");
  EXPECT_TRUE(game->paused);
  nextUpdate();
  ASSERT_TRUE(CustomSubstate::instance);
  EXPECT_EQ(CustomSubstate::instance->members->indexOf(game->modchartSprites->get("spr")), 0);
  CustomSubstate::instance->tryUpdate(0.5);
  EXPECT_EQ(hx->doString("CustomSubstate.closeCustomSubstate()"), rt::Value(true));
  nextUpdate();
  EXPECT_EQ(hx->call("heardText")->returnValue, rt::Value("create hx true;post 0.5;destroy hx;"));
  EXPECT_FALSE(game->paused);
}
