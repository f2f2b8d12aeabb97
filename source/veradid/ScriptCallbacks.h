/*
 * Gives script callbacks one common signature and the row type that ties a script-side name to a
 * body. A set is a table of Registration rows handed to registerSet; when a script calls a name,
 * its body gets a CallbackContext and the arguments as ScriptArgs, and answers with an rt::Value,
 * null meaning no result. Bodies reach the play state and their own script through the context,
 * whose accessors throw once the object is gone, and report misuse through traceProblem.
 */
#pragma once
// The bodies of the callbacks a script registers itself, grouped by what they work on.
// Each gets the context of the script that registered it: the script, held weakly, and
// the play state current when that script was made.
#include <span>

#include "runtime/Object.h"
#include "source/states/PlayState.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/ScriptArgs.h"

namespace veradid {

// Both references are weak, so a registered callback doesn't keep its script or a finished play
// state alive. The captured state can differ from PlayState::instance once another state has taken
// over; bodies that use the static instance work on the current one instead.
struct CallbackContext {
  rt::WeakRef<JambleLua> self;
  rt::WeakRef<states::PlayState> captured;

  // The strong reference taken here ends on return, so the result is valid only while something
  // else owns the state. Use it within the callback and don't store it.
  states::PlayState& game() const {
    rt::Ref<states::PlayState> state = captured.lock();
    if (!state) rt::throwNullObject();
    return *state;
  }
  // Returns an owning reference, unlike game(), so the script stays alive for as long as the
  // caller holds the result, even if it is stopped or dropped from the list meanwhile.
  rt::Ref<JambleLua> script() const {
    rt::Ref<JambleLua> s = self.lock();
    if (!s) rt::throwNullObject();
    return s;
  }
};

using CallbackBody = rt::Value (*)(const CallbackContext& context, const ScriptArgs& args);

// The literal is above the int32_t range, so the cast is spelled out; the stored value is -65536,
// with the same bits: full alpha, full red, no green or blue.
inline constexpr int32_t kTraceRed = static_cast<int32_t>(0xFFFF0000);

// A problem report to the script's author: red, shown only in the script's debug mode.
inline void traceProblem(const rt::String& text) { JambleLua::luaTrace(text, false, false, kTraceRed); }

// A plain aggregate, so a whole table can be constexpr, as kReflectionCallbacks is.
struct Registration {
  // Not owned: the text must outlive the row, which string literals do.
  const char* name;
  // A bare function pointer carries no state of its own; what a body needs from its script has to
  // come through the context.
  CallbackBody body;
  bool local;  // this script only
};

// Registers the table's callbacks into the script in order: a later registration of a
// global name is the one in force.
void registerSet(JambleLua& script, std::span<const Registration> table);

namespace callbacks {

// Script management.
rt::Value getRunningScripts(const CallbackContext&, const ScriptArgs&);
// Arguments by position: 0 the variable name, 1 the value, 2 whether to leave out the calling
// script (false by default), 3 a list of script names to leave out. The same order holds for the
// two narrower forms below.
rt::Value setOnScripts(const CallbackContext&, const ScriptArgs&);
rt::Value setOnHScript(const CallbackContext&, const ScriptArgs&);
rt::Value setOnLuas(const CallbackContext&, const ScriptArgs&);
// Arguments by position: 0 the function name, 1 its argument list, 2 a switch passed through to
// the play state, 3 whether to leave out the caller, 4 names to leave out, 5 a further list passed
// through. Here the caller is left out by default, so a script that broadcasts a function from
// within that same function isn't entered again. The answer is true, not what the called functions
// returned.
rt::Value callOnScripts(const CallbackContext&, const ScriptArgs&);
rt::Value callOnLuas(const CallbackContext&, const ScriptArgs&);
rt::Value callOnHScript(const CallbackContext&, const ScriptArgs&);
// Calls a function in one running Lua script, the first that matches the path, and doesn't hand
// back its result.
rt::Value callScript(const CallbackContext&, const ScriptArgs&);
// Null has several causes: no such file, a script that isn't running, or a global without a value.
rt::Value getGlobalFromScript(const CallbackContext&, const ScriptArgs&);
// Writes to all running copies of the script, while getGlobalFromScript reads from the first.
rt::Value setGlobalFromScript(const CallbackContext&, const ScriptArgs&);
// Looks among the Lua scripts alone; a running .hx script doesn't count.
rt::Value isRunning(const CallbackContext&, const ScriptArgs&);
// Works on the current play state's variables, not on those of the state captured in the context,
// and returns the value it was given. getVar reads the same map.
rt::Value setVar(const CallbackContext&, const ScriptArgs&);
rt::Value getVar(const CallbackContext&, const ScriptArgs&);
// A true second argument starts another copy even when the script is already running; addHScript
// reads its switch the same way.
rt::Value addLuaScript(const CallbackContext&, const ScriptArgs&);
rt::Value addHScript(const CallbackContext&, const ScriptArgs&);
// Returns true after stopping a script; a false answer comes with a red trace.
rt::Value removeLuaScript(const CallbackContext&, const ScriptArgs&);
rt::Value removeHScript(const CallbackContext&, const ScriptArgs&);
// Argument 1 names the mod folder; left out, the calling script's own folder is used.
rt::Value getModSetting(const CallbackContext&, const ScriptArgs&);
// Argument 1 is a colour as text, white when left out; missing text prints as an empty line.
rt::Value debugPrint(const CallbackContext&, const ScriptArgs&);
// Sits in this namespace, which keeps it apart from the POSIX function of the same name.
rt::Value close(const CallbackContext&, const ScriptArgs&);

// Tweens and timers.
rt::Value startTween(const CallbackContext&, const ScriptArgs&);
rt::Value doTweenX(const CallbackContext&, const ScriptArgs&);
rt::Value doTweenY(const CallbackContext&, const ScriptArgs&);
rt::Value doTweenAngle(const CallbackContext&, const ScriptArgs&);
rt::Value doTweenAlpha(const CallbackContext&, const ScriptArgs&);
rt::Value doTweenZoom(const CallbackContext&, const ScriptArgs&);
rt::Value doTweenColor(const CallbackContext&, const ScriptArgs&);
rt::Value noteTweenX(const CallbackContext&, const ScriptArgs&);
rt::Value noteTweenY(const CallbackContext&, const ScriptArgs&);
rt::Value noteTweenAngle(const CallbackContext&, const ScriptArgs&);
rt::Value noteTweenDirection(const CallbackContext&, const ScriptArgs&);
rt::Value noteTweenAlpha(const CallbackContext&, const ScriptArgs&);
rt::Value cancelTween(const CallbackContext&, const ScriptArgs&);
rt::Value runTimer(const CallbackContext&, const ScriptArgs&);
rt::Value cancelTimer(const CallbackContext&, const ScriptArgs&);

// Score, health and song control.
rt::Value addScore(const CallbackContext&, const ScriptArgs&);
rt::Value addMisses(const CallbackContext&, const ScriptArgs&);
rt::Value addHits(const CallbackContext&, const ScriptArgs&);
rt::Value setScore(const CallbackContext&, const ScriptArgs&);
rt::Value setMisses(const CallbackContext&, const ScriptArgs&);
rt::Value setHits(const CallbackContext&, const ScriptArgs&);
rt::Value getScore(const CallbackContext&, const ScriptArgs&);
rt::Value getMisses(const CallbackContext&, const ScriptArgs&);
rt::Value getHits(const CallbackContext&, const ScriptArgs&);
rt::Value setHealth(const CallbackContext&, const ScriptArgs&);
rt::Value addHealth(const CallbackContext&, const ScriptArgs&);
rt::Value getHealth(const CallbackContext&, const ScriptArgs&);
rt::Value setRatingPercent(const CallbackContext&, const ScriptArgs&);
rt::Value setRatingName(const CallbackContext&, const ScriptArgs&);
rt::Value setRatingFC(const CallbackContext&, const ScriptArgs&);
rt::Value colorFromText(const CallbackContext&, const ScriptArgs&);
rt::Value getColorFromHex(const CallbackContext&, const ScriptArgs&);
rt::Value addCharacterToList(const CallbackContext&, const ScriptArgs&);
rt::Value precacheImage(const CallbackContext&, const ScriptArgs&);
rt::Value precacheSound(const CallbackContext&, const ScriptArgs&);
rt::Value precacheMusic(const CallbackContext&, const ScriptArgs&);
rt::Value triggerEvent(const CallbackContext&, const ScriptArgs&);
rt::Value startCountdown(const CallbackContext&, const ScriptArgs&);
rt::Value endSong(const CallbackContext&, const ScriptArgs&);
rt::Value restartSong(const CallbackContext&, const ScriptArgs&);
rt::Value exitSong(const CallbackContext&, const ScriptArgs&);
rt::Value getSongPosition(const CallbackContext&, const ScriptArgs&);


// Script sprites, placement, cameras and colours.
rt::Value makeLuaSprite(const CallbackContext&, const ScriptArgs&);
rt::Value makeAnimatedLuaSprite(const CallbackContext&, const ScriptArgs&);
rt::Value makeGraphic(const CallbackContext&, const ScriptArgs&);
rt::Value addAnimationByPrefix(const CallbackContext&, const ScriptArgs&);
rt::Value addAnimation(const CallbackContext&, const ScriptArgs&);
rt::Value addAnimationByIndices(const CallbackContext&, const ScriptArgs&);
rt::Value playAnim(const CallbackContext&, const ScriptArgs&);
rt::Value addOffset(const CallbackContext&, const ScriptArgs&);
rt::Value setScrollFactor(const CallbackContext&, const ScriptArgs&);
rt::Value addLuaSprite(const CallbackContext&, const ScriptArgs&);
rt::Value setGraphicSize(const CallbackContext&, const ScriptArgs&);
rt::Value scaleObject(const CallbackContext&, const ScriptArgs&);
rt::Value updateHitbox(const CallbackContext&, const ScriptArgs&);
rt::Value updateHitboxFromGroup(const CallbackContext&, const ScriptArgs&);
rt::Value removeLuaSprite(const CallbackContext&, const ScriptArgs&);
rt::Value luaSpriteExists(const CallbackContext&, const ScriptArgs&);
rt::Value luaTextExists(const CallbackContext&, const ScriptArgs&);
rt::Value luaSoundExists(const CallbackContext&, const ScriptArgs&);
rt::Value setHealthBarColors(const CallbackContext&, const ScriptArgs&);
rt::Value setTimeBarColors(const CallbackContext&, const ScriptArgs&);
rt::Value setObjectCamera(const CallbackContext&, const ScriptArgs&);
rt::Value setBlendMode(const CallbackContext&, const ScriptArgs&);
rt::Value screenCenter(const CallbackContext&, const ScriptArgs&);
rt::Value objectsOverlap(const CallbackContext&, const ScriptArgs&);
rt::Value getPixelColor(const CallbackContext&, const ScriptArgs&);


// Dialogue and video openings, sounds and the music.
rt::Value startDialogue(const CallbackContext&, const ScriptArgs&);
rt::Value startVideo(const CallbackContext&, const ScriptArgs&);
rt::Value playMusic(const CallbackContext&, const ScriptArgs&);
rt::Value playSound(const CallbackContext&, const ScriptArgs&);
rt::Value stopSound(const CallbackContext&, const ScriptArgs&);
rt::Value pauseSound(const CallbackContext&, const ScriptArgs&);
rt::Value resumeSound(const CallbackContext&, const ScriptArgs&);
rt::Value soundFadeIn(const CallbackContext&, const ScriptArgs&);
rt::Value soundFadeOut(const CallbackContext&, const ScriptArgs&);
rt::Value soundFadeCancel(const CallbackContext&, const ScriptArgs&);
rt::Value getSoundVolume(const CallbackContext&, const ScriptArgs&);
rt::Value setSoundVolume(const CallbackContext&, const ScriptArgs&);
rt::Value getSoundTime(const CallbackContext&, const ScriptArgs&);
rt::Value setSoundTime(const CallbackContext&, const ScriptArgs&);
rt::Value getSoundPitch(const CallbackContext&, const ScriptArgs&);
rt::Value setSoundPitch(const CallbackContext&, const ScriptArgs&);

// Assets, songs and draw order.
rt::Value loadSong(const CallbackContext&, const ScriptArgs&);
rt::Value loadGraphic(const CallbackContext&, const ScriptArgs&);
rt::Value loadFrames(const CallbackContext&, const ScriptArgs&);
rt::Value getObjectOrder(const CallbackContext&, const ScriptArgs&);
rt::Value setObjectOrder(const CallbackContext&, const ScriptArgs&);

// Characters, cameras, positions and the mouse.
rt::Value mouseClicked(const CallbackContext&, const ScriptArgs&);
rt::Value mousePressed(const CallbackContext&, const ScriptArgs&);
rt::Value mouseReleased(const CallbackContext&, const ScriptArgs&);
rt::Value getCharacterX(const CallbackContext&, const ScriptArgs&);
rt::Value setCharacterX(const CallbackContext&, const ScriptArgs&);
rt::Value getCharacterY(const CallbackContext&, const ScriptArgs&);
rt::Value setCharacterY(const CallbackContext&, const ScriptArgs&);
rt::Value cameraSetTarget(const CallbackContext&, const ScriptArgs&);
rt::Value cameraShake(const CallbackContext&, const ScriptArgs&);
rt::Value cameraFlash(const CallbackContext&, const ScriptArgs&);
rt::Value cameraFade(const CallbackContext&, const ScriptArgs&);
rt::Value getMouseX(const CallbackContext&, const ScriptArgs&);
rt::Value getMouseY(const CallbackContext&, const ScriptArgs&);
rt::Value getMidpointX(const CallbackContext&, const ScriptArgs&);
rt::Value getMidpointY(const CallbackContext&, const ScriptArgs&);
rt::Value getGraphicMidpointX(const CallbackContext&, const ScriptArgs&);
rt::Value getGraphicMidpointY(const CallbackContext&, const ScriptArgs&);
rt::Value getScreenPositionX(const CallbackContext&, const ScriptArgs&);
rt::Value getScreenPositionY(const CallbackContext&, const ScriptArgs&);
rt::Value characterDance(const CallbackContext&, const ScriptArgs&);

}  // namespace callbacks
}  // namespace veradid
