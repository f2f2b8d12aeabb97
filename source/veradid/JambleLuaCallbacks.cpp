// The callbacks a script registers itself, in registration order, and its globals.
#include <lua.hpp>

#include "runtime/Map.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/states/PlayState.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/LuaConvert.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/Lua_helper.h"
#include "source/veradid/ScriptArgs.h"
#include "source/veradid/ScriptCallbacks.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/CustomSubstate.h"
#include "source/veradid/HScript.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace veradid {

namespace {

using states::PlayState;

// A value read by name from a record, or null without one.
rt::Value fieldOf(const rt::Ref<rt::Record>& record, const char* name) {
  // A missing record gives null instead of a failed read, so a script started without a song still
  // gets its other globals.
  return record ? record->get(name) : rt::Value();
}

// A static read by class name: null while that class is not part of the program.
rt::Value staticByName(const char* className, const char* name) {
  // The class is looked up by its dotted name at run time, so this code needs no header of that
  // class. The compiler can't check the name: after a rename of the class or its static the lookup
  // finds nothing and the globals built on it become null or their fallback.
  const rt::ClassInfo* cls = rt::Type::resolveClass(className);
  if (!cls) return rt::Value();
  // getStatic answers with an optional. An empty one becomes null here, so the caller sees the
  // same result for a missing class and for a missing static and needs one check for both.
  return rt::Reflect::getStatic(*cls, name, rt::Access::Property).value_or(rt::Value());
}

// Reads one element of a list whose type and length are not known in advance. Every mismatch ends
// in null: a value that is no array (staticByName's null included), a negative index, or one at or
// past the end. With three entries, 0 to 2 give an element, while -1 and 3 give null.
rt::Value entryOf(const rt::Value& list, int32_t index) {
  // The cast goes to the common array base, so the element type doesn't matter here; getValue
  // hands the element back as a general value.
  auto array = list.as<rt::ArrayBase>();
  if (!array || index < 0 || index >= array->length()) return rt::Value();
  return array->getValue(index);
}

}  // namespace

// Writes the starting globals of one script through set, each holding its value as of this call. A
// number or boolean written here is a copy, so a later change of a preference or of the play state
// does not reach the script through this function. The song, the play state and the sound system
// may each be missing; what depends on them then becomes null, or 0.0 for the song length.
// ClientPrefs::data is read without a check and must exist before the first script is made.
void JambleLua::setGlobals(const rt::String& script) {
  using backend::Conductor;
  // The counted reference keeps this song record alive for the whole function, so all song globals
  // come from the same record.
  const rt::Ref<rt::Record> song = PlayState::SONG;
  // A plain pointer that owns nothing and is null outside a play state. It is used only within
  // this function, through gameField.
  PlayState* game = PlayState::instance.get();
  const auto& prefs = *backend::ClientPrefs::data;
  // Takes a pointer to a PlayState data member, so one lambda serves fields of different types.
  // Without a play state the member is never touched and the global is null, which is not the same
  // as 0 or false: botPlay, for example, is then null and not false.
  auto gameField = [game](auto PlayState::*member) -> rt::Value {
    return game ? rt::Value(game->*member) : rt::Value();
  };

  set("Function_StopLua", LuaUtils::Function_StopLua);
  set("Function_StopHScript", LuaUtils::Function_StopHScript);
  set("Function_StopAll", LuaUtils::Function_StopAll);
  set("Function_Stop", LuaUtils::Function_Stop);
  set("Function_Continue", LuaUtils::Function_Continue);
  set("luaDebugMode", false);
  set("luaDeprecatedWarnings", true);
  set("inChartEditor", false);
  set("curBpm", Conductor::bpm);
  set("bpm", fieldOf(song, "bpm"));
  set("scrollSpeed", fieldOf(song, "speed"));
  set("crochet", Conductor::crochet);
  set("stepCrochet", Conductor::stepCrochet);
  // Both the sound front end and its music can be absent, so each is checked before the length is
  // read. The order of the checks matters, since music is reached through sound.
  auto& sound = vexel::VxG::sound;
  set("songLength", sound && sound->music ? sound->music->get_length() : 0.0);
  set("songName", fieldOf(song, "song"));
  // formatToSongPath is called only with real text. A song without a title, or no song at all,
  // gives a null songPath.
  const rt::Value songTitle = fieldOf(song, "song");
  set("songPath", songTitle.isString() ? rt::Value(backend::Paths::formatToSongPath(songTitle.asString())) : rt::Value());
  set("startedCountdown", false);
  set("curStage", fieldOf(song, "stage"));
  set("isStoryMode", PlayState::isStoryMode);
  set("difficulty", PlayState::storyDifficulty);
  // storyDifficulty is the index into the difficulty list: with a list of "Easy", "Normal", "Hard"
  // and a storyDifficulty of 1 the name is "Normal", with 3 it is null. difficultyPath follows
  // from the name, so it is null whenever the name is not text. The global week below is found the
  // same way from storyWeek.
  const rt::Value difficultyName = entryOf(staticByName("backend.Difficulty", "list"), PlayState::storyDifficulty);
  set("difficultyName", difficultyName);
  set("difficultyPath", difficultyName.isString()
                            ? rt::Value(backend::Paths::formatToSongPath(difficultyName.asString()))
                            : rt::Value());
  set("weekRaw", PlayState::storyWeek);
  set("week", entryOf(staticByName("backend.WeekData", "weeksList"), PlayState::storyWeek));
  set("seenCutscene", PlayState::seenCutscene);
  set("hasVocals", fieldOf(song, "needsVoices"));
  for (const char* zero : {"cameraX", "cameraY"}) set(zero, 0);
  set("screenWidth", vexel::VxG::width);
  set("screenHeight", vexel::VxG::height);
  // Lua code can do arithmetic on these at once, where a global left nil would raise an error.
  // LuaJIT scripts see one number type, so an integer 0 also serves for names that may later hold
  // fractions.
  for (const char* zero : {"curSection", "curBeat", "curStep", "curDecBeat", "curDecStep", "score", "misses", "hits",
                           "combo", "rating"})
    set(zero, 0);
  set("ratingName", "");
  set("ratingFC", "");
  // The version is trimmed, so spaces or a line end around the text can't spoil a comparison in a
  // script. If the class or the static is missing, or is not text, the fixed string stands in, so
  // version is always a string.
  const rt::Value version = staticByName("states.MainMenuState", "vornEngineVersion");
  set("version", version.isString() ? rt::Value(rt::trim(version.asString())) : rt::Value("0.7.3"));
  // These must be false and not 0: in Lua the number 0 counts as true, so a test such as "if
  // inGameOver then" would pass with a 0.
  for (const char* no : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(no, false);
  set("healthGainMult", gameField(&PlayState::healthGain));
  set("healthLossMult", gameField(&PlayState::healthLoss));
  set("playbackRate", gameField(&PlayState::playbackRate));
  set("unifiedSustains", gameField(&PlayState::unifiedSustains));
  set("instakillOnMiss", gameField(&PlayState::instakillOnMiss));
  set("botPlay", gameField(&PlayState::cpuControlled));
  set("practice", gameField(&PlayState::practiceMode));
  // Four names for each of four lanes make 16 globals, with the lane number as the last character:
  // lane 2 gives defaultPlayerStrumX2 up to defaultOpponentStrumY2. Lanes count from 0 to 3, not
  // from 1 as Lua tables usually do.
  for (int lane = 0; lane < 4; ++lane) {
    const rt::String n = rt::Value(lane).toText();
    for (const char* name : {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX",
                             "defaultOpponentStrumY"})
      set(rt::String(name) + n, 0);
  }
  set("defaultRadorurivX", gameField(&PlayState::BF_X));
  set("defaultRadorurivY", gameField(&PlayState::BF_Y));
  set("defaultOpponentX", gameField(&PlayState::DAD_X));
  set("defaultOpponentY", gameField(&PlayState::DAD_Y));
  set("defaultGirlfriendX", gameField(&PlayState::GF_X));
  set("defaultGirlfriendY", gameField(&PlayState::GF_Y));
  set("radorurivName", fieldOf(song, "player1"));
  set("dadName", fieldOf(song, "player2"));
  set("gfName", fieldOf(song, "gfVersion"));
  set("downscroll", prefs.downScroll);
  set("middlescroll", prefs.middleScroll);
  set("framerate", prefs.framerate);
  set("ghostTapping", prefs.ghostTapping);
  set("hideHud", prefs.hideHud);
  set("timeBarType", prefs.timeBarType);
  set("scoreZoom", prefs.scoreZoom);
  set("cameraZoomOnBeat", prefs.camZooms);
  set("flashingLights", prefs.flashing);
  set("noteOffset", prefs.noteOffset);
  set("healthBarAlpha", prefs.healthBarAlpha);
  set("noResetButton", prefs.noReset);
  set("lowQuality", prefs.lowQuality);
  set("shadersEnabled", prefs.shaders);
  set("scriptName", script);
  const rt::String mod = backend::Mods::currentModDirectory;
  set("currentModDirectory", mod);
  set("noteSkin", prefs.noteSkin);
  set("noteSkinPostfix", objects::Note::getNoteSkinPostfix());
  set("splashSkin", prefs.splashSkin);
  set("splashSkinPostfix", objects::NoteSplash::getSplashSkinPostfix());
  set("splashAlpha", prefs.splashAlpha);
  set("buildTarget", LuaUtils::getBuildTarget());
}

namespace {

// In registration order: a later registration of a name is the one in force.
constexpr Registration kCallbacks[] = {
    {"getRunningScripts", &callbacks::getRunningScripts, false},
    {"setOnScripts", &callbacks::setOnScripts, true},
    {"setOnHScript", &callbacks::setOnHScript, true},
    {"setOnLuas", &callbacks::setOnLuas, true},
    {"callOnScripts", &callbacks::callOnScripts, true},
    {"callOnLuas", &callbacks::callOnLuas, true},
    {"callOnHScript", &callbacks::callOnHScript, true},
    {"callScript", &callbacks::callScript, false},
    {"getGlobalFromScript", &callbacks::getGlobalFromScript, false},
    {"setGlobalFromScript", &callbacks::setGlobalFromScript, false},
    {"isRunning", &callbacks::isRunning, false},
    {"setVar", &callbacks::setVar, false},
    {"getVar", &callbacks::getVar, false},
    {"addLuaScript", &callbacks::addLuaScript, false},
    {"addHScript", &callbacks::addHScript, false},
    {"removeLuaScript", &callbacks::removeLuaScript, false},
    {"removeHScript", &callbacks::removeHScript, false},
    {"loadSong", &callbacks::loadSong, false},
    {"loadGraphic", &callbacks::loadGraphic, false},
    {"loadFrames", &callbacks::loadFrames, false},
    {"getObjectOrder", &callbacks::getObjectOrder, false},
    {"setObjectOrder", &callbacks::setObjectOrder, false},
    {"startTween", &callbacks::startTween, false},
    {"doTweenX", &callbacks::doTweenX, false},
    {"doTweenY", &callbacks::doTweenY, false},
    {"doTweenAngle", &callbacks::doTweenAngle, false},
    {"doTweenAlpha", &callbacks::doTweenAlpha, false},
    {"doTweenZoom", &callbacks::doTweenZoom, false},
    {"doTweenColor", &callbacks::doTweenColor, false},
    {"noteTweenX", &callbacks::noteTweenX, false},
    {"noteTweenY", &callbacks::noteTweenY, false},
    {"noteTweenAngle", &callbacks::noteTweenAngle, false},
    {"noteTweenDirection", &callbacks::noteTweenDirection, false},
    {"mouseClicked", &callbacks::mouseClicked, false},
    {"mousePressed", &callbacks::mousePressed, false},
    {"mouseReleased", &callbacks::mouseReleased, false},
    {"noteTweenAngle", &callbacks::noteTweenAngle, false},
    {"noteTweenAlpha", &callbacks::noteTweenAlpha, false},
    {"cancelTween", &callbacks::cancelTween, false},
    {"runTimer", &callbacks::runTimer, false},
    {"cancelTimer", &callbacks::cancelTimer, false},
    {"addScore", &callbacks::addScore, false},
    {"addMisses", &callbacks::addMisses, false},
    {"addHits", &callbacks::addHits, false},
    {"setScore", &callbacks::setScore, false},
    {"setMisses", &callbacks::setMisses, false},
    {"setHits", &callbacks::setHits, false},
    {"getScore", &callbacks::getScore, false},
    {"getMisses", &callbacks::getMisses, false},
    {"getHits", &callbacks::getHits, false},
    {"setHealth", &callbacks::setHealth, false},
    {"addHealth", &callbacks::addHealth, false},
    {"getHealth", &callbacks::getHealth, false},
    {"VxColor", &callbacks::colorFromText, false},
    {"getColorFromName", &callbacks::colorFromText, false},
    {"getColorFromString", &callbacks::colorFromText, false},
    {"getColorFromHex", &callbacks::getColorFromHex, false},
    {"addCharacterToList", &callbacks::addCharacterToList, false},
    {"precacheImage", &callbacks::precacheImage, false},
    {"precacheSound", &callbacks::precacheSound, false},
    {"precacheMusic", &callbacks::precacheMusic, false},
    {"triggerEvent", &callbacks::triggerEvent, false},
    {"startCountdown", &callbacks::startCountdown, false},
    {"endSong", &callbacks::endSong, false},
    {"restartSong", &callbacks::restartSong, false},
    {"exitSong", &callbacks::exitSong, false},
    {"getSongPosition", &callbacks::getSongPosition, false},
    {"getCharacterX", &callbacks::getCharacterX, false},
    {"setCharacterX", &callbacks::setCharacterX, false},
    {"getCharacterY", &callbacks::getCharacterY, false},
    {"setCharacterY", &callbacks::setCharacterY, false},
    {"cameraSetTarget", &callbacks::cameraSetTarget, false},
    {"cameraShake", &callbacks::cameraShake, false},
    {"cameraFlash", &callbacks::cameraFlash, false},
    {"cameraFade", &callbacks::cameraFade, false},
    {"getMouseX", &callbacks::getMouseX, false},
    {"getMouseY", &callbacks::getMouseY, false},
    {"getMidpointX", &callbacks::getMidpointX, false},
    {"getMidpointY", &callbacks::getMidpointY, false},
    {"getGraphicMidpointX", &callbacks::getGraphicMidpointX, false},
    {"getGraphicMidpointY", &callbacks::getGraphicMidpointY, false},
    {"getScreenPositionX", &callbacks::getScreenPositionX, false},
    {"getScreenPositionY", &callbacks::getScreenPositionY, false},
    {"characterDance", &callbacks::characterDance, false},
    {"makeLuaSprite", &callbacks::makeLuaSprite, false},
    {"makeAnimatedLuaSprite", &callbacks::makeAnimatedLuaSprite, false},
    {"makeGraphic", &callbacks::makeGraphic, false},
    {"addAnimationByPrefix", &callbacks::addAnimationByPrefix, false},
    {"addAnimation", &callbacks::addAnimation, false},
    {"addAnimationByIndices", &callbacks::addAnimationByIndices, false},
    {"playAnim", &callbacks::playAnim, false},
    {"addOffset", &callbacks::addOffset, false},
    {"setScrollFactor", &callbacks::setScrollFactor, false},
    {"addLuaSprite", &callbacks::addLuaSprite, false},
    {"setGraphicSize", &callbacks::setGraphicSize, false},
    {"scaleObject", &callbacks::scaleObject, false},
    {"updateHitbox", &callbacks::updateHitbox, false},
    {"updateHitboxFromGroup", &callbacks::updateHitboxFromGroup, false},
    {"removeLuaSprite", &callbacks::removeLuaSprite, false},
    {"luaSpriteExists", &callbacks::luaSpriteExists, false},
    {"luaTextExists", &callbacks::luaTextExists, false},
    {"luaSoundExists", &callbacks::luaSoundExists, false},
    {"setHealthBarColors", &callbacks::setHealthBarColors, false},
    {"setTimeBarColors", &callbacks::setTimeBarColors, false},
    {"setObjectCamera", &callbacks::setObjectCamera, false},
    {"setBlendMode", &callbacks::setBlendMode, false},
    {"screenCenter", &callbacks::screenCenter, false},
    {"objectsOverlap", &callbacks::objectsOverlap, false},
    {"getPixelColor", &callbacks::getPixelColor, false},
    {"startDialogue", &callbacks::startDialogue, false},
    {"startVideo", &callbacks::startVideo, false},
    {"playMusic", &callbacks::playMusic, false},
    {"playSound", &callbacks::playSound, false},
    {"stopSound", &callbacks::stopSound, false},
    {"pauseSound", &callbacks::pauseSound, false},
    {"resumeSound", &callbacks::resumeSound, false},
    {"soundFadeIn", &callbacks::soundFadeIn, false},
    {"soundFadeOut", &callbacks::soundFadeOut, false},
    {"soundFadeCancel", &callbacks::soundFadeCancel, false},
    {"getSoundVolume", &callbacks::getSoundVolume, false},
    {"setSoundVolume", &callbacks::setSoundVolume, false},
    {"getSoundTime", &callbacks::getSoundTime, false},
    {"setSoundTime", &callbacks::setSoundTime, false},
    {"getSoundPitch", &callbacks::getSoundPitch, false},
    {"setSoundPitch", &callbacks::setSoundPitch, false},
    {"setRatingPercent", &callbacks::setRatingPercent, false},
    {"setRatingName", &callbacks::setRatingName, false},
    {"setRatingFC", &callbacks::setRatingFC, false},
    {"getModSetting", &callbacks::getModSetting, true},
    {"debugPrint", &callbacks::debugPrint, false},
    {"close", &callbacks::close, true},
};

}  // namespace

// Registers a table's rows from first to last, so the order of rows decides which of two equal
// names counts. The script must already be owned by a reference elsewhere, as the one made here is
// only temporary.
void registerSet(JambleLua& script, std::span<const Registration> table) {
  // One context is built for the whole table and copied into every closure. Weak references keep a
  // registered function from holding its script or a finished play state alive. The play state is
  // the one present now: if none exists, or another replaces it later, these closures do not pick
  // up the new one.
  const CallbackContext context{rt::WeakRef<JambleLua>(rt::Ref<JambleLua>(&script)),
                                rt::WeakRef<PlayState>(PlayState::instance)};
  for (const Registration& r : table) {
    // The body is copied out of the row, so the closure does not refer to the loop variable or the
    // table after registration ends.
    rt::Value function = rt::closure([context, body = r.body](rt::Args args) {
      // The argument reader is a local made anew for each call, so nested or repeated calls share
      // no reading state. A body must not keep a reference to it after returning.
      ScriptArgs a(args);
      return body(context, a);
    });
    // The row's flag picks the route: "close" is marked local and goes through addLocalCallback,
    // "getVar" is not and goes through addGlobalCallback.
    if (r.local) script.addLocalCallback(r.name, function);
    else script.addGlobalCallback(r.name, function);
  }
}

// Registers in three stages: custom functions, this file's own table, then the callback sets. As
// the later registration of a name wins, a custom function named "getVar" gives way to the
// built-in one. Moving a stage or a set changes which function a script reaches under a shared
// name.
void JambleLua::registerCallbacks() {
  // The map itself must exist, even if it is empty, because it is dereferenced without a check.
  // These functions are passed on as they are: unlike table rows they get no context, so they are
  // not told which script calls them.
  for (const auto& [name, function] : *customFunctions) {
    // A name mapped to null is skipped, so it registers nothing.
    if (!function.isNull()) addGlobalCallback(name, function);
  }
  registerSet(*this, kCallbacks);
  // The callback sets, in the order a later name must win.
  const rt::Ref<JambleLua> self(this);
  // This set gets the raw state and not the script object, so the state must already be open when
  // registerCallbacks runs.
  backend::DiscordClient::addLuaCallbacks(lua);
  HScript::implement(self);
  backend::Achievements::addLuaCallbacks(self);
  VxAnimateFunctions::implement(self);
  ReflectionFunctions::implement(self);
  TextFunctions::implement(self);
  ExtraFunctions::implement(self);
  CustomSubstate::implement(self);
  ShaderFunctions::implement(self);
  // Being last, this set wins every name it shares with anything registered above. A set added
  // after it would take over such names.
  DeprecatedFunctions::implement(self);
}

}  // namespace veradid
