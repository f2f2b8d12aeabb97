/*
 * Keeps the engine's process-wide state in static fields and gives scripts their named access to
 * it. boot sets the defaults and builds the services that need no game; init then takes the one
 * game, picks tile or blit rendering, and adds the services that depend on the game. C++ code can
 * write the fields directly, while property writes from scripts pass through range-checking
 * wrappers where the numbers matter. State switches and game resets are only noted on the game
 * object here. The two framerate setters share the game's step length and accumulation limit, and
 * each keeps the limit at one step or more.
 */
#include "vexel/VxG.h"

#include "vexel/VxSprite.h"
#include "vexel/util/VxCollision.h"

#include "platform/gale/Application.h"
#include "platform/gale/System.h"
#include "platform/prism/Application.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/Regex.h"
#include "vexel/VxCamera.h"
#include "vexel/VxGame.h"
#include "vexel/VxObject.h"
#include "vexel/VxState.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/math/VxRandom.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/VxQuadTree.h"
#include "vexel/system/VxVersion.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/BitmapLogFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/ConsoleFrontEnd.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/system/frontEnds/VCRFrontEnd.h"
#include "vexel/system/frontEnds/WatchFrontEnd.h"
#include "vexel/system/scaleModes/RatioScaleMode.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

using namespace system::frontEnds;

// Null until init, which also uses it as the sign that a game already runs. Much of the facade
// reads through it unchecked, so those calls belong after init.
rt::Ref<VxGame> VxG::game;
int32_t VxG::width = 0, VxG::height = 0, VxG::initialWidth = 0, VxG::initialHeight = 0;
rt::Ref<system::scaleModes::BaseScaleMode> VxG::scaleMode;
// Both start at 0, so the order of the first two sets shows in the log: a draw rate set while the
// update rate is still 0 is larger than it and draws a warning. Setting the update rate first
// avoids that.
int32_t VxG::updateFramerate = 0, VxG::drawFramerate = 0;
bool VxG::fixedTimestep = false;
double VxG::elapsed = 0, VxG::maxElapsed = 0, VxG::timeScale = 0, VxG::animationTimeScale = 0;
bool VxG::autoPause = false;
rt::Ref<math::VxRect> VxG::worldBounds;
int32_t VxG::worldDivisions = 0;
rt::Value VxG::renderMethod;
// chooseRenderMethod sets these as opposites. Before it runs both are false, and the camera, which
// tests only renderBlit, would take its tile path.
bool VxG::renderBlit = false, VxG::renderTile = false;
rt::Ref<VxCamera> VxG::camera;
rt::Ref<CameraFrontEnd> VxG::cameras;
rt::Ref<InputFrontEnd> VxG::inputs;
rt::Ref<input::keyboard::VxKeyboard> VxG::keys;
rt::Ref<input::mouse::VxMouse> VxG::mouse;
rt::Ref<input::touch::VxTouchManager> VxG::touches;
rt::Ref<input::gamepad::VxGamepadManager> VxG::gamepads;
rt::Ref<rt::DynArray> VxG::swipes;
rt::Ref<util::VxSave> VxG::save;
rt::Ref<math::VxRandom> VxG::random;
rt::Ref<LogFrontEnd> VxG::log;
rt::Ref<ConsoleFrontEnd> VxG::console;
rt::Ref<BitmapLogFrontEnd> VxG::bitmapLog;
rt::Ref<WatchFrontEnd> VxG::watch;
rt::Ref<DebuggerFrontEnd> VxG::debugger;
rt::Ref<BitmapFrontEnd> VxG::bitmap;
rt::Ref<SignalFrontEnd> VxG::signals;
rt::Ref<PluginFrontEnd> VxG::plugins;
rt::Ref<VCRFrontEnd> VxG::vcr;
rt::Ref<SoundFrontEnd> VxG::sound;
rt::Ref<system::VxVersion> VxG::VERSION;

// Registered at the first call rather than as a namespace-scope static, so the enum is ready
// whenever it is asked for and is added just once.
const rt::EnumInfo& VxG::renderMethods() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("vexel.VxRenderMethod", {{"DRAW_TILES"}, {"BLITTING"}});
  return e;
}

bool VxG::pixelPerfectOverlap(rt::Ref<VxSprite> sprite1, rt::Ref<VxSprite> sprite2, int32_t alphaTolerance,
                              rt::Ref<VxCamera> camera) {
  return util::VxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

namespace {
namespace ranges = system::ranges;

// What scripts set and call by name, its values checked first (system/ScriptRanges.h).
int32_t setUpdateFramerateByName(int32_t rate) {
  // Returns the setter's answer, not the argument: a refused rate gives back the one still in
  // force.
  return VxG::set_updateFramerate(ranges::framerate("set VxG.updateFramerate to", rate));
}
int32_t setDrawFramerateByName(int32_t rate) {
  return VxG::set_drawFramerate(ranges::framerate("set VxG.drawFramerate to", rate));
}
// Writes the field alone. Nothing is measured or resized, and initialWidth keeps its value;
// resizeGame is the call that goes through the scale mode.
int32_t setWidthByName(int32_t v) { return VxG::width = ranges::side("set VxG.width to", v); }
int32_t setHeightByName(int32_t v) { return VxG::height = ranges::side("set VxG.height to", v); }
int32_t setInitialWidthByName(int32_t v) { return VxG::initialWidth = ranges::side("set VxG.initialWidth to", v); }
int32_t setInitialHeightByName(int32_t v) { return VxG::initialHeight = ranges::side("set VxG.initialHeight to", v); }
double setElapsedByName(double v) { return VxG::elapsed = ranges::stepTime("set VxG.elapsed to", v); }
double setMaxElapsedByName(double v) { return VxG::maxElapsed = ranges::longestStep("set VxG.maxElapsed to", v); }
double setTimeScaleByName(double v) { return VxG::timeScale = ranges::timeScale("set VxG.timeScale to", v); }
double setAnimationTimeScaleByName(double v) {
  return VxG::animationTimeScale = ranges::timeScale("set VxG.animationTimeScale to", v);
}
int32_t setWorldDivisionsByName(int32_t v) {
  // The division count is judged against the world's size at this moment, so worldBounds must
  // exist, as it does after boot. A later change of the bounds does not run this check again.
  const math::VxRect& world = *VxG::worldBounds;
  return VxG::worldDivisions = ranges::divisions("set VxG.worldDivisions to", v, world.width, world.height);
}
// The check comes first, so a refused size never reaches the scale mode.
void resizeGameByName(int32_t w, int32_t h) {
  ranges::size("resize the game to", w, h);
  VxG::resizeGame(w, h);
}
void resizeWindowByName(int32_t w, int32_t h) {
  ranges::size("resize the window to", w, h);
  VxG::resizeWindow(w, h);
}
// init keeps each side's size; the lowest Int has none and stays as it is.
void initByName(rt::Ref<VxGame> game, int32_t w, int32_t h) {
  const auto size = [](int32_t side) { return side < 0 && side != INT32_MIN ? -side : side; };
  // Checked by magnitude because init accepts either sign: -640 is tested as 640, and init then
  // stores 640. The original signed values are what init receives.
  ranges::size("start the game at", size(w), size(h));
  VxG::init(std::move(game), w, h);
}

// A static field whose writes with property semantics run the setter, which checks them.
template <class T>
void checkedStatic(rt::ClassBuilder<VxG>& c, const char* name, T* field, T (*setter)(T)) {
  // The getter keeps the field's address and reads it at each call, which is sound because the
  // fields are statics. T is deduced from both the field and the setter, so their types must agree
  // exactly.
  c.staticProperty(
      name, [field] { return *field; }, setter);
}

}  // namespace

RT_REGISTER(VxG)
void VxG::bind(rt::ClassBuilder<VxG>& c) {
  // Plain fields first. Several of these names are registered again below as properties, so a new
  // field whose values need checking has to be added in both places.
  c.staticField("game", &VxG::game);
  c.staticField("width", &VxG::width);
  c.staticField("height", &VxG::height);
  c.staticField("initialWidth", &VxG::initialWidth);
  c.staticField("initialHeight", &VxG::initialHeight);
  c.staticField("scaleMode", &VxG::scaleMode);
  c.staticField("updateFramerate", &VxG::updateFramerate);
  c.staticField("drawFramerate", &VxG::drawFramerate);
  c.staticField("fixedTimestep", &VxG::fixedTimestep);
  c.staticField("elapsed", &VxG::elapsed);
  c.staticField("maxElapsed", &VxG::maxElapsed);
  c.staticField("timeScale", &VxG::timeScale);
  c.staticField("animationTimeScale", &VxG::animationTimeScale);
  c.staticField("autoPause", &VxG::autoPause);
  c.staticField("worldBounds", &VxG::worldBounds);
  c.staticField("worldDivisions", &VxG::worldDivisions);
  c.staticField("renderMethod", &VxG::renderMethod);
  c.staticField("renderBlit", &VxG::renderBlit);
  c.staticField("renderTile", &VxG::renderTile);
  c.staticField("camera", &VxG::camera);
  c.staticField("cameras", &VxG::cameras);
  c.staticField("inputs", &VxG::inputs);
  c.staticField("keys", &VxG::keys);
  c.staticField("mouse", &VxG::mouse);
  c.staticField("touches", &VxG::touches);
  c.staticField("gamepads", &VxG::gamepads);
  c.staticField("swipes", &VxG::swipes);
  c.staticField("save", &VxG::save);
  c.staticField("random", &VxG::random);
  c.staticField("log", &VxG::log);
  c.staticField("console", &VxG::console);
  c.staticField("bitmapLog", &VxG::bitmapLog);
  c.staticField("watch", &VxG::watch);
  c.staticField("debugger", &VxG::debugger);
  c.staticField("bitmap", &VxG::bitmap);
  c.staticField("signals", &VxG::signals);
  c.staticField("plugins", &VxG::plugins);
  c.staticField("vcr", &VxG::vcr);
  c.staticField("sound", &VxG::sound);
  c.staticField("VERSION", &VxG::VERSION);
  // What every frame reads without a check.
  for (const char* name : {"game", "camera", "cameras", "inputs", "keys", "mouse", "scaleMode", "swipes", "random",
                           "log", "bitmap", "signals", "plugins", "vcr", "sound"})
    c.requiredStatic(name);
  // Property semantics: these run their setters; the computed ones exist only that way.
  checkedStatic(c, "updateFramerate", &VxG::updateFramerate, &setUpdateFramerateByName);
  checkedStatic(c, "drawFramerate", &VxG::drawFramerate, &setDrawFramerateByName);
  checkedStatic(c, "width", &VxG::width, &setWidthByName);
  checkedStatic(c, "height", &VxG::height, &setHeightByName);
  checkedStatic(c, "initialWidth", &VxG::initialWidth, &setInitialWidthByName);
  checkedStatic(c, "initialHeight", &VxG::initialHeight, &setInitialHeightByName);
  checkedStatic(c, "elapsed", &VxG::elapsed, &setElapsedByName);
  checkedStatic(c, "maxElapsed", &VxG::maxElapsed, &setMaxElapsedByName);
  checkedStatic(c, "timeScale", &VxG::timeScale, &setTimeScaleByName);
  checkedStatic(c, "animationTimeScale", &VxG::animationTimeScale, &setAnimationTimeScaleByName);
  checkedStatic(c, "worldDivisions", &VxG::worldDivisions, &setWorldDivisionsByName);
  c.staticProperty("mouse", [] { return VxG::mouse; }, &VxG::set_mouse);
  c.staticProperty("scaleMode", [] { return VxG::scaleMode; }, &VxG::set_scaleMode);
  c.staticProperty("fullscreen", &VxG::get_fullscreen, &VxG::set_fullscreen);
  // No setter is given for the state: a script changes it through switchState, which lets the
  // running state finish its outro first.
  c.staticProperty("state", &VxG::get_state);
  c.staticProperty("stage", &VxG::get_stage);
  c.staticProperty("onMobile", &VxG::get_onMobile);
  // A script may pass the next state in more than one form; fromScript turns it into the NextState
  // that switchState works with.
  c.staticMethod("switchState", +[](rt::Value next) { VxG::switchState(NextState::fromScript(std::move(next))); }, {"nextState"});
  c.staticMethod("canSwitchTo", &VxG::canSwitchTo, {"nextState"});
  c.staticMethod("resetState", &VxG::resetState);
  c.staticMethod("resetGame", &VxG::resetGame);
  // Bound to the checking wrapper, not to VxG's own setter, so calling the method by name meets
  // the same range check as writing the property. resizeGame, resizeWindow and init are bound the
  // same way.
  c.staticMethod("set_updateFramerate", &setUpdateFramerateByName, {"framerate"});
  c.staticMethod("set_drawFramerate", &setDrawFramerateByName, {"framerate"});
  c.staticMethod("get_fullscreen", &VxG::get_fullscreen);
  c.staticMethod("set_fullscreen", &VxG::set_fullscreen, {"value"});
  c.staticMethod("set_mouse", &VxG::set_mouse, {"newMouse"});
  c.staticMethod("set_scaleMode", &VxG::set_scaleMode, {"value"});
  c.staticMethod("resizeGame", &resizeGameByName, {"width", "height"});
  c.staticMethod("resizeWindow", &resizeWindowByName, {"width", "height"});
  c.staticMethod("addChildBelowMouse", &VxG::addChildBelowMouse, {"child", {"indexModifier", 0}});
  c.staticMethod("removeChild", &VxG::removeChild, {"child"});
  c.staticMethod("addPostProcess", &VxG::addPostProcess, {"postProcess"});
  c.staticMethod("removePostProcess", &VxG::removePostProcess, {"postProcess"});
  c.staticMethod("openURL", &VxG::openURL, {"url", {"target", "_blank"}});
  c.staticMethod("overlap", &VxG::overlap, {"objectOrGroup1", "objectOrGroup2", "notifyCallback", "processCallback"});
  c.staticMethod("pixelPerfectOverlap", &VxG::pixelPerfectOverlap,
                 {"sprite1", "sprite2", {"alphaTolerance", 255}, {"camera", rt::Value()}});
  c.staticMethod("collide", &VxG::collide, {"objectOrGroup1", "objectOrGroup2", "notifyCallback"});
  c.staticMethod("get_state", &VxG::get_state);
  c.staticMethod("get_stage", &VxG::get_stage);
  c.staticMethod("get_onMobile", &VxG::get_onMobile);
  c.staticMethod("init", &initByName, {"game", "width", "height"});
  c.staticMethod("initRenderMethod", &VxG::initRenderMethod);
  c.staticMethod("initSave", &VxG::initSave);
  c.staticMethod("reset", &VxG::reset);
}

// Must run before init, which uses scaleMode, inputs and save without checking them. The timing
// and world defaults set here are repeated in reset, so a changed default has to be changed in
// both.
void VxG::boot() {
  autoPause = true;
  fixedTimestep = true;
  timeScale = 1;
  animationTimeScale = 1;
  worldDivisions = 6;
  VERSION = rt::make<system::VxVersion>(5, 8, 0);
  elapsed = 0;
  maxElapsed = 0.1;
  // Assigned directly because set_scaleMode would call onResize on a game that does not exist yet.
  scaleMode = rt::make<system::scaleModes::RatioScaleMode>();
  // An empty rectangle for now, since the game's size is unknown; reset gives it real bounds.
  worldBounds = math::VxRect::get(0, 0, 0, 0);
  save = rt::make<util::VxSave>();
  random = rt::make<math::VxRandom>();
  swipes = rt::make<rt::DynArray>();
  inputs = rt::make<InputFrontEnd>();
  console = rt::make<ConsoleFrontEnd>();
  log = rt::make<LogFrontEnd>();
  bitmapLog = rt::make<BitmapLogFrontEnd>();
  watch = rt::make<WatchFrontEnd>();
  debugger = rt::make<DebuggerFrontEnd>();
  bitmap = rt::make<BitmapFrontEnd>();
  cameras = rt::make<CameraFrontEnd>();
  initialWidth = 0;
  initialHeight = 0;
  signals = rt::make<SignalFrontEnd>();
  // Services built below the facade report through its log.
  util::VxSave::logHandler() = [](const rt::String& message, bool isError) {
    // log is read when a message arrives, not captured, so a log service replaced later receives
    // the messages from then on.
    if (isError) log->error(message);
    else log->warn(message);
  };
  util::VxStringUtil::errorLog() = [](const rt::Value& data) { log->error(data); };
}

void VxG::init(rt::Ref<VxGame> g, int32_t w, int32_t h) {
  // One game a process: a second, or the first started again, would take the engine over
  // from the running one (its inputs, plug-ins, sound and save).
  if (game) rt::throwError("Cannot start a game while one runs");
  // Set before the rest because later steps read it: the mouse is built on the game's
  // _inputContainer, which must therefore exist by now.
  game = std::move(g);
  width = w < 0 ? -w : w;
  height = h < 0 ? -h : h;
  initRenderMethod();
  // Recorded before the scale mode measures the stage, so these hold the size that was asked for,
  // whatever the measuring does to width and height.
  initialWidth = width;
  initialHeight = height;
  rt::Ref<prism::Stage> st = get_stage();
  // With no application or stage the mode is measured at 0 by 0 instead of failing.
  scaleMode->onMeasure(st ? st->stageWidth() : 0, st ? st->stageHeight() : 0);
  keys = inputs->add(rt::make<input::keyboard::VxKeyboard>());
  set_mouse(inputs->add(rt::make<input::mouse::VxMouse>(game->_inputContainer)));
  touches = inputs->add(rt::make<input::touch::VxTouchManager>());
  gamepads = inputs->add(rt::make<input::gamepad::VxGamepadManager>());
  initSave();
  plugins = rt::make<PluginFrontEnd>();
  vcr = rt::make<VCRFrontEnd>();
  sound = rt::make<SoundFrontEnd>();
}

namespace {
// An empty optional means no override, so initRenderMethod asks the window; a held type replaces
// the window's answer.
std::optional<std::string>& contextTypeForTesting() {
  static std::optional<std::string> type;
  return type;
}
}  // namespace

void VxG::initRenderMethod() {
  // A valid value stands here while the stage is being asked; chooseRenderMethod then puts the
  // final one in its place.
  renderMethod = renderMethods().create("BLITTING");
  if (contextTypeForTesting()) return chooseRenderMethod(*contextTypeForTesting());
  rt::Ref<prism::Stage> st = get_stage();
  chooseRenderMethod(st && st->window() ? st->window()->context().type : std::string());
}

// The comparison is exact and case-sensitive: "opengl" gives DRAW_TILES, and a type outside the
// three, such as "cairo", gives BLITTING. A missing stage or window ends up at BLITTING too. The
// enum value, both flags and VxObject's default change together here; setting one alone would
// leave them disagreeing.
void VxG::chooseRenderMethod(const std::string& type) {
  const bool tiles = type == "opengl" || type == "opengles" || type == "webgl";
  rt::Value chosen = renderMethods().create(tiles ? "DRAW_TILES" : "BLITTING");
  renderBlit = !tiles;
  renderTile = tiles;
  VxObject::defaultPixelPerfectPosition = renderBlit;
  renderMethod = chosen;
}

// Takes effect at once by choosing again. Passing "webgl" selects tiles even with no window, and
// passing an empty optional returns the choice to the real context.
void VxG::setContextTypeForTesting(std::optional<std::string> type) {
  contextTypeForTesting() = std::move(type);
  initRenderMethod();
}

void VxG::initSave() {
  // A save that is already bound is kept, so calling this again neither rebinds it nor merges
  // anything into it.
  if (save->get_isBound()) return;
  gale::Application* app = gale::Application::current();
  rt::String file = app ? app->meta()->get("file") : rt::String();
  save->bind(util::VxSave::validate(file), nullptr);
  // Only a save with nothing in it takes data from the one named "vexel"; existing data is never
  // merged over.
  if (save->isEmpty()) save->mergeDataFrom("vexel", nullptr, false, false);
}

// Returns the shared services and defaults to a fresh start without rebuilding them. It needs init
// to have run, since sound is made there. The framerates, the scale mode and the render method
// stay as they are.
void VxG::reset() {
  random->resetInitialSeed();
  bitmap->reset();
  inputs->reset();
  sound->destroy(true);
  autoPause = true;
  fixedTimestep = true;
  timeScale = 1;
  animationTimeScale = 1;
  elapsed = 0;
  maxElapsed = 0.1;
  // The world reaches 10 pixels past the game on each side: a 640 by 480 game gets a 660 by 500
  // world running from -10 to 650 and from -10 to 490.
  worldBounds->set(-10, -10, width + 20, height + 20);
  worldDivisions = 6;
}

bool VxG::overlap(rt::Ref<VxBasic> objectOrGroup1, rt::Ref<VxBasic> objectOrGroup2, rt::Value notifyCallback,
                  rt::Value processCallback) {
  using system::VxQuadTree;
  // A call made from inside a quadtree callback answers false without testing anything and without
  // running its own callbacks, so false there does not mean the objects are apart.
  if (VxQuadTree::inCallback()) return false;
  if (!objectOrGroup1) objectOrGroup1 = get_state();
  // Comes after the default above, so overlap(null, state) is also seen as one group given twice.
  // The tree then gets a single group, to be tested against itself.
  if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
  // The division count is shared by all trees, so it is set before this tree is made and loaded.
  VxQuadTree::divisions = worldDivisions;
  rt::Ref<VxQuadTree> quadTree =
      VxQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height, nullptr);
  quadTree->load(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), std::move(processCallback));
  bool result = quadTree->execute();
  quadTree->destroy();  // destroy reviewed: the tree made for this call alone
  return result;
}

bool VxG::collide(rt::Ref<VxBasic> objectOrGroup1, rt::Ref<VxBasic> objectOrGroup2, rt::Value notifyCallback) {
  // The same test as overlap, with VxObject::separate as the process callback, so the nested-call
  // and null-group rules above hold here as well.
  return overlap(std::move(objectOrGroup1), std::move(objectOrGroup2), std::move(notifyCallback),
                 rt::function(&VxObject::separate));
}

rt::Ref<VxState> VxG::get_state() { return game->_state; }

// Null when no application runs or it has no stage. Callers have to check the result, and its
// window separately.
rt::Ref<prism::Stage> VxG::get_stage() {
  prism::Application* app = prism::Application::current();
  return app ? app->stage() : nullptr;
}

bool VxG::get_fullscreen() {
  rt::Ref<prism::Stage> st = get_stage();
  return st && st->window() && st->window()->isFullscreen();
}

// Returns the requested value even when there is no window to change; get_fullscreen tells what
// the window really does.
bool VxG::set_fullscreen(bool value) {
  if (rt::Ref<prism::Stage> st = get_stage())
    if (st->window()) st->window()->setFullscreen(value);
  return value;
}

void VxG::switchState(NextState nextState) {
  // Kept in a reference of its own, so the state stays alive through startOutro even if the game
  // moves on during it.
  rt::Ref<VxState> stateOnCall = game->_state;
  // Only a ready-made state is put to the current state's switchTo. Other forms hold no state
  // object yet, so they go on without that question.
  if (nextState.isInstance() && !canSwitchTo(nextState.value.as<VxState>())) return;
  // The callback holds the old state weakly, so an outro that keeps its callback does not keep the
  // state alive through it.
  rt::WeakRef<VxState> noted(stateOnCall);
  stateOnCall->startOutro(rt::closure([nextState, noted](rt::Args) {
    rt::Ref<VxState> now = game->_state;
    // The switch is noted only if the state that began the outro is still current. Testing now
    // first matters: with no current state and an expired reference, both sides would be null and
    // compare equal.
    if (now && now == noted.lock()) {
      // This only records the request; the game still has the old state when the callback returns.
      game->_nextState = nextState;
    } else {
      log->warn("`onOutroComplete` was called after the state was switched. This will be ignored");
    }
    return rt::Value();
  }));
}

bool VxG::canSwitchTo(rt::Ref<VxState> nextState) {
  rt::Value args[] = {rt::Value(nextState)};
  rt::Value answer = rt::Reflect::callNamed(rt::Value(game->_state), "switchTo", args);
  // Any answer that is not a Bool, null included, counts as a refusal.
  return answer.isBool() && answer.asBool();
}

void VxG::resetState() {
  rt::Ref<VxState> current = game->_state;
  if (!current || current->_constructor.isNull()) {
    log->error("VxG.resetState was called while switching states");
    return;
  }
  // _constructor holds whatever the state was made from. If that can make a state again it is
  // passed on as it is. If it is a state object, reusing it would bring back the used one, so a
  // new object of the same class is created without arguments.
  if (!current->_constructor.isInstance()) {
    switchState(current->_constructor);
  } else {
    switchState(NextState::fromState(current->getClass()->createInstance({}).as<VxState>()));
  }
}

// Raises a flag and returns: the current state and services are still intact for the rest of the
// caller's code.
void VxG::resetGame() { game->_resetGame = true; }

int32_t VxG::set_updateFramerate(int32_t rate) {
  // A rate of 0 would make the step infinite and stop the game: it is refused.
  if (rate == 0) {
    log->warn("VxG.updateFramerate: a framerate of 0 is ignored; the update framerate stays " +
              rt::Value(updateFramerate).toText() + ".");
    return updateFramerate;
  }
  // This is only a warning; the rate is still taken.
  if (rate < drawFramerate)
    log->warn("VxG.framerate: the game's framerate shouldn't be smaller than the flash framerate, since it can stop "
              "your game from updating.");
  updateFramerate = rate;
  // Milliseconds per update, with the same step in seconds below: a rate of 50 gives 20 ms and
  // 0.02 s.
  game->_stepMS = std::fabs(1000.0 / rate);
  game->_stepSeconds = game->_stepMS / 1000;
  // A limit shorter than one step would leave no room for a whole step to build up. The limit is
  // only raised here; set_drawFramerate works it out afresh.
  if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
  return rate;
}

int32_t VxG::set_drawFramerate(int32_t rate) {
  // A rate of 0 would stop the stage's frames: it is refused.
  if (rate == 0) {
    log->warn("VxG.drawFramerate: a framerate of 0 is ignored; the draw framerate stays " +
              rt::Value(drawFramerate).toText() + ".");
    return drawFramerate;
  }
  if (rate > updateFramerate)
    log->warn("VxG.drawFramerate: the update framerate shouldn't be smaller than the draw framerate, since it can stop "
              "your game from updating.");
  // Stored without its sign, though the caller gets its own argument back: -30 stores 30 and
  // returns -30.
  drawFramerate = rt::toInt(std::fabs(static_cast<double>(rate)));
  if (rt::Ref<prism::Stage> st = game->stage()) st->setFrameRate(drawFramerate);
  // Two drawn frames less one millisecond: 60 frames a second gives about 32.3 ms. With 20 updates
  // a second the step is 50 ms, so the next line lifts the limit to 50.
  game->_maxAccumulation = 2000.0 / drawFramerate - 1;
  if (game->_stepMS > game->_maxAccumulation) game->_maxAccumulation = game->_stepMS;
  return rate;
}

// Returns the mouse in use afterwards, so a caller can tell a refused replacement by getting the
// old one back.
rt::Ref<input::mouse::VxMouse> VxG::set_mouse(rt::Ref<input::mouse::VxMouse> newMouse) {
  if (!mouse) {
    inputs->add(newMouse);
    mouse = newMouse;
    return newMouse;
  }
  rt::Ref<input::mouse::VxMouse> old = mouse;
  // The old mouse is discarded only once the input list has taken the new one and the field points
  // to it. If the replacement fails, both the list and the field keep the old mouse.
  if (inputs->replace_vexel_input_mouse_VxMouse(old, newMouse)) {
    mouse = newMouse;
    util::VxDestroyUtil::discard(old);
    return newMouse;
  }
  return old;
}

rt::Ref<system::scaleModes::BaseScaleMode> VxG::set_scaleMode(rt::Ref<system::scaleModes::BaseScaleMode> mode) {
  // Refused before it is kept: a null mode would fail every later resize of the window,
  // outside the call that set it.
  if (!mode) rt::throwNullObject();
  scaleMode = mode;
  // Applies the new mode at once instead of at the window's next resize. This is why the setter
  // needs a game.
  game->onResize(rt::Value());
  return mode;
}

// Measures the scale mode for the given size and leaves the window alone; resizeWindow asks the
// window itself to change.
void VxG::resizeGame(int32_t w, int32_t h) { scaleMode->onMeasure(w, h); }

void VxG::resizeWindow(int32_t w, int32_t h) {
  if (rt::Ref<prism::Stage> st = get_stage())
    if (st->window()) st->window()->resize(w, h);
}

rt::Ref<prism::DisplayObject> VxG::addChildBelowMouse(rt::Ref<prism::DisplayObject> child, int32_t indexModifier) {
  // Inserting at the input container's own index pushes the container up by one, which puts the
  // child just below it. With the container at 2, a modifier of 0 inserts at 2, and -5 gives -3,
  // raised to 0. An index past the end becomes the child count, which appends.
  int32_t index = game->getChildIndex(game->_inputContainer) + indexModifier;
  int32_t n = game->numChildren();
  if (index > n) index = n;
  if (index <= 0) index = 0;
  game->addChildAt(child, index);
  return child;
}

rt::Ref<prism::DisplayObject> VxG::removeChild(rt::Ref<prism::DisplayObject> child) {
  // Both tests must pass before anything is removed, so a child the game does not hold is simply
  // handed back.
  if (game->contains(child) && game->getChildIndex(child) >= 0) game->removeChild(child);
  return child;
}

rt::String VxG::normalizeURL(const rt::String& url) {
  // Matches one character of any kind, at least one word character and a colon, with slashes
  // optional. A "mailto:" address is therefore left as it is, while a bare host name gets the
  // https prefix. The expression is built once and kept.
  static const rt::Ref<rt::Regex> scheme = rt::make<rt::Regex>("^.\\w+?:/*", "");
  return scheme->match(url) ? url : rt::String("https://") + url;
}

void VxG::openURL(rt::String url, rt::String target) {
  if (target.isNull()) target = "_blank";
  gale::System::openURL(normalizeURL(url));
}

}  // namespace vexel
