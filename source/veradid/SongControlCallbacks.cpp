// Callbacks for the score counters, health and rating, colour texts, preloading, chart
// events and the song's start, end, restart and exit.
#include "source/backend/Conductor.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxColor.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;

// Lets scripts change the play state's counters, health and rating, parse colours, load assets
// early and steer the song from countdown to exit. The counters and health are reached directly
// through c.game(), while several song operations are called by name through playStateCall.
// Counter changes are followed by a rating recalculation, but the rating setters write their
// fields directly. Leaving or restarting the song also touches state shared beyond the play state,
// such as the camera, the transition flags and the static PlayState flags.
rt::Value colorOf(const rt::String& text) {
  const auto color = vexel::util::VxColor::fromString(text);
  return color ? rt::Value(color->value) : rt::Value();
}

// The play state's own operation by name: the song flow belongs to the play state.
rt::Value playStateCall(const CallbackContext& c, const char* name, rt::Args args = {}) {
  // The method is looked up by its text name at run time, so renaming it in the play state breaks
  // these calls without a compile error.
  return rt::Reflect::callNamed(rt::Value(rt::Ref<PlayState>(&c.game())), name, args);
}

}  // namespace

rt::Value addScore(const CallbackContext& c, const ScriptArgs& a) {
  // The counter is changed before RecalculateRating, so the recalculation runs with the new value.
  // A negative amount subtracts: a score of 1000 with -350 becomes 650. The other counter
  // callbacks keep the same order.
  c.game().songScore += a.integer(0);
  c.game().RecalculateRating(false);
  return rt::Value();
}
rt::Value addMisses(const CallbackContext& c, const ScriptArgs& a) {
  c.game().songMisses += a.integer(0);
  c.game().RecalculateRating(false);
  return rt::Value();
}
rt::Value addHits(const CallbackContext& c, const ScriptArgs& a) {
  c.game().songHits += a.integer(0);
  c.game().RecalculateRating(false);
  return rt::Value();
}
rt::Value setScore(const CallbackContext& c, const ScriptArgs& a) {
  c.game().songScore = a.integer(0);
  c.game().RecalculateRating(false);
  return rt::Value();
}
rt::Value setMisses(const CallbackContext& c, const ScriptArgs& a) {
  c.game().songMisses = a.integer(0);
  c.game().RecalculateRating(false);
  return rt::Value();
}
rt::Value setHits(const CallbackContext& c, const ScriptArgs& a) {
  c.game().songHits = a.integer(0);
  c.game().RecalculateRating(false);
  return rt::Value();
}
rt::Value getScore(const CallbackContext& c, const ScriptArgs&) { return c.game().songScore; }
rt::Value getMisses(const CallbackContext& c, const ScriptArgs&) { return c.game().songMisses; }
rt::Value getHits(const CallbackContext& c, const ScriptArgs&) { return c.game().songHits; }

rt::Value setHealth(const CallbackContext& c, const ScriptArgs& a) {
  c.game().set_health(a.number(0));
  return rt::Value();
}
rt::Value addHealth(const CallbackContext& c, const ScriptArgs& a) {
  // The sum goes through set_health rather than into the field, so whatever the setter does
  // applies here as it does in setHealth. Health 1.0 with 0.25 added calls set_health(1.25).
  c.game().set_health(c.game().health + a.number(0));
  return rt::Value();
}
rt::Value getHealth(const CallbackContext& c, const ScriptArgs&) { return rt::Value::exactFloat(c.game().health); }

rt::Value setRatingPercent(const CallbackContext& c, const ScriptArgs& a) {
  // No RecalculateRating follows here or in the next two setters, unlike the counter callbacks,
  // because the script is supplying the rating itself.
  c.game().ratingPercent = a.number(0);
  return rt::Value();
}
rt::Value setRatingName(const CallbackContext& c, const ScriptArgs& a) {
  c.game().ratingName = a.text(0);
  return rt::Value();
}
rt::Value setRatingFC(const CallbackContext& c, const ScriptArgs& a) {
  c.game().ratingFC = a.text(0);
  return rt::Value();
}

// Text that cannot be parsed as a colour gives the script null, not a default colour.
rt::Value colorFromText(const CallbackContext&, const ScriptArgs& a) { return colorOf(a.text(0)); }
rt::Value getColorFromHex(const CallbackContext&, const ScriptArgs& a) {
  // The caller leaves out the hash sign: "FF0000" is parsed as "#FF0000".
  return colorOf(rt::String("#") + a.text(0));
}

rt::Value addCharacterToList(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String type = a.given(1) ? a.text(1).toLowerCase() : rt::String("");
  // The lowercased type picks the side number: "dad" gives 1, "gf" or "girlfriend" gives 2, and
  // anything else, a missing argument included, gives 0. "GF" therefore gives 2, and a misspelt
  // type falls back to 0 without a message.
  const int32_t side = type == "dad" ? 1 : (type == "gf" || type == "girlfriend") ? 2 : 0;
  const rt::Value args[] = {rt::Value(a.text(0)), rt::Value(side)};
  playStateCall(c, "addCharacterToList", args);
  return rt::Value();
}

rt::Value precacheImage(const CallbackContext&, const ScriptArgs& a) {
  // The returned graphic is dropped, as the call is made for its loading alone. The same goes for
  // the sound and music versions below.
  backend::Paths::image(a.text(0), nullptr, a.flag(1, true));
  return rt::Value();
}
rt::Value precacheSound(const CallbackContext&, const ScriptArgs& a) {
  backend::Paths::sound(a.text(0));
  return rt::Value();
}
rt::Value precacheMusic(const CallbackContext&, const ScriptArgs& a) {
  backend::Paths::music(a.text(0));
  return rt::Value();
}

rt::Value triggerEvent(const CallbackContext& c, const ScriptArgs& a) {
  // The event is given the current song position as its time, so it counts as happening now rather
  // than at a charted moment.
  c.game().triggerEvent(a.text(0), a.text(1), a.text(2), backend::Conductor::songPosition);
  return rt::Value(true);
}

rt::Value startCountdown(const CallbackContext& c, const ScriptArgs&) {
  playStateCall(c, "startCountdown");
  return rt::Value(true);
}

rt::Value endSong(const CallbackContext& c, const ScriptArgs&) {
  // The notes are cleared before the song is ended, so endSong runs without them.
  playStateCall(c, "KillNotes");
  playStateCall(c, "endSong");
  return rt::Value(true);
}

rt::Value restartSong(const CallbackContext& c, const ScriptArgs& a) {
  // Updating and camera following are stopped before the restart is requested. Both changes stay
  // in force if the class lookup below throws.
  rt::Reflect::setField(rt::Value(rt::Ref<PlayState>(&c.game())), "persistentUpdate", false);
  if (vexel::VxG::camera) vexel::VxG::camera->set_followLerp(0);
  const rt::ClassInfo* pause = rt::Type::resolveClass("substates.PauseSubState");
  if (!pause) rt::throwError("PauseSubState.restartSong is not part of the program yet");
  const rt::Value args[] = {rt::Value(a.flag(0, false))};
  // restartSong is a static method, hence the null target in the call. Its one argument is the
  // script's flag, which is false when left out.
  rt::Reflect::callMethod(rt::Value(), rt::Reflect::getStatic(*pause, "restartSong").value_or(rt::Value()), args);
  return rt::Value(true);
}

rt::Value exitSong(const CallbackContext& c, const ScriptArgs& a) {
  using vexel::addons::transition::VxTransitionableState;
  if (a.flag(0, false)) {
    // These flags are static and must be set before switchState below, so that the switch already
    // sees them. They are only ever raised here: a false argument leaves them as they were.
    VxTransitionableState::skipNextTransIn = true;
    VxTransitionableState::skipNextTransOut = true;
  }
  // The menus are made by name: they belong to the menus' own screens.
  const rt::ClassInfo* menu = rt::Type::resolveClass(PlayState::isStoryMode ? "states.StoryMenuState" : "states.FreeplayState");
  if (!menu) rt::throwError("the menus are not part of the program yet");
  // The switch is requested only if the created object really is a VxState. The steps after it run
  // in either case.
  if (auto next = rt::Type::createInstance(menu, {}).as<vexel::VxState>()) backend::MusicBeatState::switchState(next);
  if (auto reset = rt::Reflect::getStatic(backend::DiscordClient::staticClass(), "resetClientID"))
    rt::Reflect::callMethod(rt::Value(), *reset, {});
  if (vexel::VxG::sound) vexel::VxG::sound->playMusic(rt::Value(backend::Paths::music("menuLoop")));
  // Static flags outlive this play state, so they are cleared here to keep them from carrying over
  // into the next song.
  PlayState::changedDifficulty = false;
  PlayState::chartingMode = false;
  c.game().transitioning = true;
  if (vexel::VxG::camera) vexel::VxG::camera->set_followLerp(0);
  backend::Mods::loadTopMod();
  return rt::Value(true);
}

rt::Value getSongPosition(const CallbackContext&, const ScriptArgs&) {
  return rt::Value::exactFloat(backend::Conductor::songPosition);
}

}  // namespace veradid::callbacks
