/*
 * Lets scripts open, fill and close an overlay on the play state, and reports its life back to
 * them as events. Opening makes the object, whose construct sets the shared name, and hands it to
 * the play state; create later stores it in the shared instance. Inserting and closing work
 * through that instance, so they answer false until create has run. Both statics are shared by all
 * scripts, so there is one current overlay, not one for each script.
 */
#include "source/veradid/CustomSubstate.h"

#include "source/states/PlayState.h"
#include "source/veradid/ModchartSprite.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace veradid {

RT_REGISTER(CustomSubstate)
void CustomSubstate::bind(rt::ClassBuilder<CustomSubstate>& c) {
  c.staticField("name", &CustomSubstate::name);
  c.staticField("instance", &CustomSubstate::instance);
  c.staticMethod("implement", &CustomSubstate::implement, {"lua"});
  // The defaults for pauseGame and pos stand here as well as in the header, and insert below
  // repeats the -1; a change has to reach each place.
  c.staticMethod("openCustomSubstate", &CustomSubstate::openCustomSubstate, {"name", {"pauseGame", false}});
  c.staticMethod("closeCustomSubstate", &CustomSubstate::closeCustomSubstate);
  c.staticMethod("insertToCustomSubstate", &CustomSubstate::insertToCustomSubstate, {"tag", {"pos", -1}});
  c.constructor<rt::String>({"name"});
}

rt::String CustomSubstate::name = "unnamed";
rt::Ref<CustomSubstate> CustomSubstate::instance;

namespace {

using states::PlayState;

// Gives a reference that needs no test: without a play state the null-object error leaves the
// calling function at this point.
PlayState& game() {
  if (!PlayState::instance) rt::throwNullObject();
  return *PlayState::instance;
}

// The events carry the name as it is now; their answers cancel nothing.
void event(const char* eventName, rt::Args args) { game().callOnScripts(eventName, args); }

}  // namespace

void CustomSubstate::construct(const rt::String& substateName) {
  // Set while the object is being made, before create runs, so the create events already carry the
  // new name.
  name = substateName;
  MusicBeatSubstate::construct();
  auto cameras = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  if (auto top = vexel::VxG::cameras->top()) cameras->push(top);
  set_cameras(cameras);
}

void CustomSubstate::create() {
  // Stored before the first event, so that a script handling onCustomSubstateCreate can already
  // insert objects.
  instance = rt::Ref<CustomSubstate>(this);
  const rt::Value args[] = {rt::Value(name)};
  event("onCustomSubstateCreate", args);
  MusicBeatSubstate::create();
  event("onCustomSubstateCreatePost", args);
}

void CustomSubstate::update(double elapsed) {
  const rt::Value args[] = {rt::Value(name), rt::Value::exactFloat(elapsed)};
  event("onCustomSubstateUpdate", args);
  MusicBeatSubstate::update(elapsed);
  // Built again rather than reused, because a handler or the base update may have changed the name
  // since the first event.
  const rt::Value post[] = {rt::Value(name), rt::Value::exactFloat(elapsed)};
  event("onCustomSubstateUpdatePost", post);
}

void CustomSubstate::destroy() {
  const rt::Value args[] = {rt::Value(name)};
  // Sent before the name is reset, so scripts still learn which overlay is going. The test for a
  // play state is needed because event raises an error without one.
  if (PlayState::instance) event("onCustomSubstateDestroy", args);
  name = "unnamed";
  if (PlayState::instance) {
    PlayState::instance->setOnHScript("customSubstate", rt::Value());
    PlayState::instance->setOnHScript("customSubstateName", name);
  }
  MusicBeatSubstate::destroy();
}

void CustomSubstate::openCustomSubstate(const rt::String& substateName, bool pauseGame) {
  PlayState& play = game();
  // These changes are not undone by closeCustomSubstate itself. The vocals are paused only when
  // there is music to pause as well.
  if (pauseGame) {
    if (vexel::VxG::camera) vexel::VxG::camera->followLerp = 0;
    play.persistentUpdate = false;
    play.persistentDraw = true;
    play.paused = true;
    if (vexel::VxG::sound && vexel::VxG::sound->music) {
      vexel::VxG::sound->music->pause();
      if (play.vocals) play.vocals->pause();
    }
  }
  // For a first overlay instance is still null here, so customSubstate is set to null although
  // customSubstateName already holds the new name.
  play.openSubState(rt::make<CustomSubstate>(substateName));
  // The sub-state is made at the play state's next update: scripts get the one there was.
  play.setOnHScript("customSubstate", rt::Value(instance));
  play.setOnHScript("customSubstateName", substateName);
}

bool CustomSubstate::closeCustomSubstate() {
  if (!instance) return false;
  game().closeSubState();
  // Cleared here because destroy leaves instance alone; a later insert or close then answers
  // false.
  instance = nullptr;
  return true;
}

bool CustomSubstate::insertToCustomSubstate(const rt::String& tag, int32_t pos) {
  if (!instance) return false;
  PlayState& play = game();
  rt::Ref<vexel::VxObject> object;
  // A variable wins over a script sprite with the same tag. One that is kept as null does not
  // block the search: the sprite map is tried next.
  if (play.variables->exists(tag)) {
    const rt::Value kept = play.variables->get(tag);
    if (!kept.isNull()) {
      object = kept.as<vexel::VxObject>();
      if (!object) rt::throwInvalidCast();
    }
  }
  if (!object && play.modchartSprites->exists(tag))
    object = rt::dynamicCast<ModchartSprite>(play.modchartSprites->get(tag));
  if (!object) return false;
  // With the default of -1 the object goes to the end, while 0 puts it in the first place.
  if (pos < 0) instance->add(object);
  else instance->insert(pos, object);
  return true;
}

namespace {

rt::Value open(const CallbackContext&, const ScriptArgs& a) {
  CustomSubstate::openCustomSubstate(a.text(0), a.wholeFlag(1));
  return rt::Value();
}
rt::Value close(const CallbackContext&, const ScriptArgs&) { return CustomSubstate::closeCustomSubstate(); }
rt::Value insert(const CallbackContext&, const ScriptArgs& a) {
  return CustomSubstate::insertToCustomSubstate(a.text(0), a.integer(1, -1));
}

constexpr Registration kSubstateCallbacks[] = {
    {"openCustomSubstate", &open, false},
    {"closeCustomSubstate", &close, false},
    {"insertToCustomSubstate", &insert, false},
};

}  // namespace

void CustomSubstate::implement(const rt::Ref<JambleLua>& lua) {
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kSubstateCallbacks);
}

}  // namespace veradid
