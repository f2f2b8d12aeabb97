/*
 * Ties a stage to a screen and turns much of its work into reads, writes and calls on that screen
 * by name. construct finds the current screen, adds the stage to its list and runs create; later
 * accesses look the screen up afresh and pass through forwardToScreen. The play operations at the
 * end (callbacks, countdown, end of song, camera moves) go to PlayRun::screen() instead, and only
 * while onPlayState is set. Story mode, the seen cutscene and the default gfVersion come from
 * PlayRun's own state.
 */
#include "source/backend/BaseStage.h"

#include "runtime/Trace.h"
#include "runtime/WalkGuard.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/PlayRun.h"
#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace backend {

// The names stand in the order of the Countdown enum, because values cross to scripts and back by
// index: TWO is 1 in both. The local static registers the enum on the first call and gives the
// same object afterwards, which the conversion relies on when it compares enumInfo by address.
const rt::EnumInfo& countdownEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("backend.Countdown", {{"THREE"}, {"TWO"}, {"ONE"}, {"GO"}, {"START"}});
  return e;
}

namespace {
// Runs the registration while the program's statics are set up, so the enum is known by name
// before any stage converts a countdown value.
[[maybe_unused]] const rt::EnumInfo& registered = countdownEnum();
}  // namespace

RT_REGISTER(BaseStage)
void BaseStage::bind(rt::ClassBuilder<BaseStage>& c) {
  // A plain field by name (the screen alone); written as a property it runs set_game.
  c.field("game", &BaseStage::game_).property(&BaseStage::get_game, &BaseStage::set_game);
  c.field("onPlayState", &BaseStage::onPlayState);
  c.readOnly("paused", &BaseStage::get_paused);
  c.readOnly("songName", &BaseStage::get_songName);
  c.readOnly("isStoryMode", &BaseStage::get_isStoryMode);
  c.readOnly("seenCutscene", &BaseStage::get_seenCutscene);
  // A write by name runs the setter and lands on the screen; the stage keeps no copy of its own.
  c.property("inCutscene", &BaseStage::get_inCutscene, &BaseStage::set_inCutscene);
  c.property("canPause", &BaseStage::get_canPause, &BaseStage::set_canPause);
  c.readOnly("members", &BaseStage::get_members);
  c.readOnly("radoruriv", &BaseStage::get_radoruriv);
  c.readOnly("dad", &BaseStage::get_dad);
  c.readOnly("gf", &BaseStage::get_gf);
  c.readOnly("radorurivGroup", &BaseStage::get_radorurivGroup);
  c.readOnly("dadGroup", &BaseStage::get_dadGroup);
  c.readOnly("gfGroup", &BaseStage::get_gfGroup);
  c.readOnly("camGame", &BaseStage::get_camGame);
  c.readOnly("camHUD", &BaseStage::get_camHUD);
  c.readOnly("camOther", &BaseStage::get_camOther);
  c.property("defaultCamZoom", &BaseStage::get_defaultCamZoom, &BaseStage::set_defaultCamZoom);
  c.readOnly("camFollow", &BaseStage::get_camFollow);
  // Held by the stage itself, unlike the properties above, so a script's write here changes this
  // stage's counter alone.
  c.field("curBeat", &BaseStage::curBeat);
  c.field("curDecBeat", &BaseStage::curDecBeat);
  c.field("curStep", &BaseStage::curStep);
  c.field("curDecStep", &BaseStage::curDecStep);
  c.field("curSection", &BaseStage::curSection);
  c.method("create", &BaseStage::create);
  c.method("createPost", &BaseStage::createPost);
  c.method("stepHit", &BaseStage::stepHit);
  c.method("beatHit", &BaseStage::beatHit);
  c.method("sectionHit", &BaseStage::sectionHit);
  c.method("countdownTick", &BaseStage::countdownTick, {"count", "num"});
  c.method("openSubState", &BaseStage::openSubState, {"SubState"});
  c.method("closeSubState", &BaseStage::closeSubState);
  c.method("eventPushed", &BaseStage::eventPushed, {"event"});
  c.method("eventPushedUnique", &BaseStage::eventPushedUnique, {"event"});
  c.method("eventCalled", &BaseStage::eventCalled,
           {"eventName", "value1", "value2", "flValue1", "flValue2", "strumTime"});
  c.method("add", &BaseStage::add, {"object"});
  c.method("insert", &BaseStage::insert, {"position", "object"});
  c.method("remove", &BaseStage::remove, {"object"});
  c.method("addBehindGF", &BaseStage::addBehindGF, {"obj"});
  c.method("addBehindBF", &BaseStage::addBehindBF, {"obj"});
  c.method("addBehindDad", &BaseStage::addBehindDad, {"obj"});
  c.method("setDefaultGF", &BaseStage::setDefaultGF, {"name"});
  c.method("setStartCallback", &BaseStage::setStartCallback, {"myfn"});
  c.method("setEndCallback", &BaseStage::setEndCallback, {"myfn"});
  c.method("startCountdown", &BaseStage::startCountdown);
  c.method("endSong", &BaseStage::endSong);
  c.method("moveCamera", &BaseStage::moveCamera, {"isDad"});
  c.method("moveCameraSection", &BaseStage::moveCameraSection);
  c.method("set_game", &BaseStage::set_game, {"value"});
  // The shortcuts' accessors are operations too, called by name.
  c.method("get_game", &BaseStage::get_game);
  c.method("get_paused", &BaseStage::get_paused);
  c.method("get_songName", &BaseStage::get_songName);
  c.method("get_isStoryMode", &BaseStage::get_isStoryMode);
  c.method("get_seenCutscene", &BaseStage::get_seenCutscene);
  c.method("get_inCutscene", &BaseStage::get_inCutscene);
  c.method("set_inCutscene", &BaseStage::set_inCutscene, {"value"});
  c.method("get_canPause", &BaseStage::get_canPause);
  c.method("set_canPause", &BaseStage::set_canPause, {"value"});
  c.method("get_members", &BaseStage::get_members);
  c.method("get_radoruriv", &BaseStage::get_radoruriv);
  c.method("get_dad", &BaseStage::get_dad);
  c.method("get_gf", &BaseStage::get_gf);
  c.method("get_radorurivGroup", &BaseStage::get_radorurivGroup);
  c.method("get_dadGroup", &BaseStage::get_dadGroup);
  c.method("get_gfGroup", &BaseStage::get_gfGroup);
  c.method("get_camGame", &BaseStage::get_camGame);
  c.method("get_camHUD", &BaseStage::get_camHUD);
  c.method("get_camOther", &BaseStage::get_camOther);
  c.method("get_defaultCamZoom", &BaseStage::get_defaultCamZoom);
  c.method("set_defaultCamZoom", &BaseStage::set_defaultCamZoom, {"value"});
  c.method("get_camFollow", &BaseStage::get_camFollow);
  c.constructor<>();
}

// The order counts. The link to the screen is set first, because both the push and create reach
// the screen through get_game; create comes last, so a stage's own code already finds itself in
// the list with its VxBasic part set up.
void BaseStage::construct() {
  curBeat = curStep = curSection = 0;
  curDecBeat = curDecStep = 0;
  onPlayState = false;
  rt::Ref<MusicBeatState> state = MusicBeatState::getState();
  set_game(rt::Value(state));
  if (!state) {
    if (vexel::VxG::log)
      vexel::VxG::log->advanced(rt::Value("Invalid state for the stage added!"), vexel::system::frontEnds::LogStyle::WARNING, false);
    else RT_TRACE("Invalid state for the stage added!");
    destroy();  // destroy reviewed: a stage with no state ends as it starts
    return;
  }
  const rt::Value self[] = {rt::Value(rt::Ref<BaseStage>(this))};
  // The list gets a strong reference, so it keeps the stage alive, while the stage's own link back
  // to the screen is weak and makes no cycle.
  rt::Reflect::callNamed(rt::Reflect::getProperty(get_game(), "stages"), "push", self);
  VxBasic::construct();
  create();
}

// onPlayState is worked out here and not on each use, so it describes the screen given last.
// Storing a screen in game_ by another way would leave the flag stale.
rt::Value BaseStage::set_game(const rt::Value& screen) {
  game_ = rt::WeakRef<rt::Object>(screen.asObject());
  onPlayState = PlayRun::isScreen(screen);
  return screen;
}

namespace {
// A script may write any object into a stage's `game`: the stage itself, or another stage
// that forwards back. Each forward keeps the path of the stages it passed through and ends,
// doing nothing, where one closes a loop.
template <class F>
rt::Value forwardToScreen(const BaseStage& stage, F&& forward) {
  // Example: stage A's game is B and B's game is A. Reading paused on A enters A and asks B, which
  // enters B and asks A again. A is already on this thread's path, so entered() is false, a null
  // value comes back and the read ends as false.
  rt::WalkStep step(rt::threadWalk<"BaseStage's forward to its screen">(), &stage);
  if (!step.entered()) return rt::Value();
  return forward(stage.get_game());
}
}  // namespace

rt::Value BaseStage::screenField(const char* name) const {
  return forwardToScreen(*this, [&](const rt::Value& game) { return rt::Reflect::getProperty(game, name); });
}
// Null unless the screen's value is text; a number is not converted.
rt::String BaseStage::get_songName() const {
  const rt::Value v = screenField("songName");
  return v.isString() ? v.asString() : rt::String();
}
bool BaseStage::screenBool(const char* name) const { return screenField(name).asBool(); }
double BaseStage::get_defaultCamZoom() const {
  const rt::Value v = screenField("defaultCamZoom");
  return v.isNumber() ? v.toFloat() : 0;
}
rt::Value BaseStage::get_members() const {
  const rt::Value v = screenField("members");
  return v.is<rt::ArrayBase>() ? v : rt::Value();
}
// Characters are a game class above this layer: known by their reflected name.
rt::Value BaseStage::screenCharacter(const char* name) const {
  // Looked up once, on the first call, and kept. If the class were not registered by then, later
  // calls would give null as well, so the first read has to come after class registration.
  static const rt::ClassInfo* const character = rt::Type::resolveClass("objects.Character");
  const rt::Value v = screenField(name);
  return character && rt::Type::isOfClass(v, character) ? v : rt::Value();
}
// Taken from PlayRun, so the answer does not depend on which screen the stage is attached to.
bool BaseStage::get_isStoryMode() const { return PlayRun::isStoryMode; }
bool BaseStage::get_seenCutscene() const { return PlayRun::seenCutscene; }
// The null returned inside only fits forwardToScreen's result type. A write that a loop of stages
// cuts off is dropped without notice.
void BaseStage::setScreenField(const char* name, const rt::Value& value) const {
  forwardToScreen(*this, [&](const rt::Value& game) {
    rt::Reflect::setProperty(game, name, value);
    return rt::Value();
  });
}
bool BaseStage::set_inCutscene(bool value) {
  setScreenField("inCutscene", value);
  return value;
}
bool BaseStage::set_canPause(bool value) {
  setScreenField("canPause", value);
  return value;
}
double BaseStage::set_defaultCamZoom(double value) {
  setScreenField("defaultCamZoom", rt::Value::exactFloat(value));
  // Read back from the screen, so the caller gets the zoom that is really in place, or 0 when the
  // screen has no number there; the two flag setters return their argument instead.
  return get_defaultCamZoom();
}

rt::Value BaseStage::call(const char* name, rt::Args args) const {
  return forwardToScreen(*this, [&](const rt::Value& game) { return rt::Reflect::callNamed(game, name, args); });
}

void BaseStage::add(const rt::Ref<vexel::VxBasic>& object) {
  const rt::Value args[] = {rt::Value(object)};
  call("add", args);
}
void BaseStage::insert(int32_t position, const rt::Ref<vexel::VxBasic>& object) {
  const rt::Value args[] = {rt::Value(position), rt::Value(object)};
  call("insert", args);
}
void BaseStage::remove(const rt::Ref<vexel::VxBasic>& object) {
  const rt::Value args[] = {rt::Value(object)};
  call("remove", args);
}

// Members are drawn in list order, so taking the group's index puts the object right behind it:
// with [bg, gfGroup, dadGroup], addBehindDad finds 2 and the list becomes [bg, gfGroup, object,
// dadGroup]. The index is looked up on each call because earlier inserts shift it. An answer that
// is no number counts as 0, the very back.
void BaseStage::addBehind(const char* group, const rt::Ref<vexel::VxBasic>& object) {
  const rt::Value find[] = {screenField(group)};
  const rt::Value index = rt::Reflect::callNamed(screenField("members"), "indexOf", find);
  insert(index.isNumber() ? index.toInt() : 0, object);
}
void BaseStage::addBehindGF(const rt::Ref<vexel::VxBasic>& object) { addBehind("gfGroup", object); }
void BaseStage::addBehindBF(const rt::Ref<vexel::VxBasic>& object) { addBehind("radorurivGroup", object); }
void BaseStage::addBehindDad(const rt::Ref<vexel::VxBasic>& object) { addBehind("dadGroup", object); }

// Fills the name in only where the chart gives none: null or empty text is replaced, any other
// name stays. The record is the one PlayRun holds, so later readers of the song see the change.
// Without a song this throws.
void BaseStage::setDefaultGF(const rt::String& name) {
  rt::Ref<rt::Record> song = PlayRun::SONG;
  if (!song) rt::throwNullObject();
  const rt::Value current = song->get("gfVersion");
  if (current.isNull() || current.toText().length() < 1) song->set("gfVersion", rt::Value(name));
}

namespace {
// Asks PlayRun for the screen at each call and passes through no stage's game, so the loop guard
// is not needed here.
rt::Value onInstance(const char* name, rt::Args args = {}) {
  return rt::Reflect::callNamed(rt::Value(PlayRun::screen()), name, args);
}
}  // namespace

// Both conditions are tested because onPlayState dates from the last set_game, while PlayRun's
// screen may be gone by now. When either fails the function is dropped.
void BaseStage::setStartCallback(const rt::Value& function) {
  if (onPlayState && PlayRun::screen()) rt::Reflect::setField(rt::Value(PlayRun::screen()), "startCallback", function);
}
void BaseStage::setEndCallback(const rt::Value& function) {
  if (onPlayState && PlayRun::screen()) rt::Reflect::setField(rt::Value(PlayRun::screen()), "endCallback", function);
}
// Off the play state the && ends before the call and gives false; on it, the method's answer is
// read as a flag.
bool BaseStage::startCountdown() { return onPlayState && onInstance("startCountdown").toBool(); }
bool BaseStage::endSong() { return onPlayState && onInstance("endSong").toBool(); }
void BaseStage::moveCamera(bool isDad) {
  const rt::Value args[] = {rt::Value(isDad)};
  if (onPlayState) onInstance("moveCamera", args);
}
void BaseStage::moveCameraSection() {
  if (onPlayState) onInstance("moveCameraSection");
}

}  // namespace backend
