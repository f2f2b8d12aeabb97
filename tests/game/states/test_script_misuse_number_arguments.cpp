// Mod scripts handing any number to the functions they call, from onCreatePost in both
// languages, in calls that mean something: HScript calls the engine's timer, tween, camera
// effect, sound, animation and picture methods, the chart events and its own functions
// directly, Lua every callback of the bridge that takes a number. A number no frame can
// catch up on or draw is held to what it can, or refused as the script's error, and the
// song plays on, the state stepping and drawing its members once a frame. The tables are
// checked against what each language is offered, so a function added later is tried too
// (every method and static function, in plainer calls, is the walk of every function).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "game/support/ScriptMisuseTest.h"
#include "source/veradid/Lua_helper.h"
#include "support/Watchdog.h"
#include "vexel/VxCamera.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

namespace {

using gametest::Language;
using gametest::Number;

// A call with "$" where the number goes, and the function it tries (for HScript, the
// class's short name and the method's).
struct Call {
  // The tables are compared by this name, so it must be spelled exactly as the language offers it:
  // the bare callback name for Lua, and shortName's result, a dot and the method for HScript. A
  // row that writes a property is filed under its setter, so "pan = $" stands as VxSound.set_pan.
  // The name is never used to make the call, and several rows may share one.
  const char* function;
  // Script source, pasted into a script as it stands. Each "$" in it becomes the same number, so
  // "setDelays($, $)" tries the number in both places at once, and a row that should vary one
  // argument alone writes the others out as fixed values. A "$" can't be used here for anything
  // else.
  const char* code;
  // Script text like the code it is pasted into, so it is a string and not a number. Rows that
  // give only two strings get "1". It is read by the plain-number test alone; the test over all
  // numbers ignores it, so loadGraphic's "100" doesn't shield that row from the other values.
  const char* plain = "1";  // a number the call means
};

// What HScript scripts call on the engine, one number argument a row.
constexpr Call kHScriptCalls[] = {
    {"VxTimer.start", "new VxTimer().start($, function(t) {}, 0);"},
    {"VxTimer.start", "new VxTimer().start($, function(t) {}, 3);"},
    {"VxTimer.start", "new VxTimer().start(0.1, function(t) {}, $);"},
    {"VxTimer.reset", "new VxTimer().start(1, function(t) {}, 0).reset($);"},
    {"VxTimer.update", "new VxTimer().start(1, function(t) {}, 0).update($);"},
    {"VxTimer.wait", "VxTimer.wait($, function() {});"},
    {"VxTimer.loop", "VxTimer.loop($, function(n) {}, 0);"},
    {"VxTimer.loop", "VxTimer.loop(0.1, function(n) {}, $);"},
    {"VxTimerManager.update", "VxTimer.globalManager.update($);"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: 5}, $);"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: $}, 1);"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: 5}, 1, {startDelay: $});"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: 5}, 1, {type: VxTween.LOOPING, loopDelay: $});"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: 5}, $, {type: VxTween.LOOPING});"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: 5}, $, {type: VxTween.PINGPONG});"},
    {"VxTween.tween", "VxTween.tween(game.dad, {x: 5}, $, {type: VxTween.PERSIST});"},
    {"VxTween.then",
     "VxTween.tween(game.dad, {x: 5}, 0.1).then(VxTween.tween(game.dad, {y: 5}, $))"
     ".then(VxTween.tween(game.dad, {x: 0}, $, {type: VxTween.PINGPONG}));"},
    {"VxTween.wait", "VxTween.tween(game.dad, {x: 5}, 0.1).wait($).then(VxTween.tween(game.dad, {x: 0}, 0.1));"},
    {"VxTween.setDelays", "VxTween.tween(game.dad, {x: 5}, 1).setDelays($, $);"},
    {"VxTween.set_type", "VxTween.tween(game.dad, {x: 5}, 0.1).type = $;"},
    {"VxTween.set_startDelay", "VxTween.tween(game.dad, {x: 5}, 1).startDelay = $;"},
    {"VxTween.set_loopDelay", "VxTween.tween(game.dad, {x: 5}, 0.1, {type: VxTween.LOOPING}).loopDelay = $;"},
    {"VxTween.set_percent", "VxTween.tween(game.dad, {x: 5}, 1).percent = $;"},
    {"VxTween.update", "VxTween.tween(game.dad, {x: 5}, 1).update($);"},
    {"VxTweenManager.update", "VxTween.globalManager.update($);"},
    {"VxTween.num", "VxTween.num(0, 1, $, null, function(v) {});"},
    {"VxTween.num", "VxTween.num($, $, 1, {type: VxTween.LOOPING}, function(v) {});"},
    {"VxTween.angle", "VxTween.angle(game.dad, 0, $, 1);"},
    {"VxTween.angle", "VxTween.angle(game.dad, 0, 90, $);"},
    {"VxTween.color", "VxTween.color(game.dad, $, 0xFFFFFFFF, 0xFF000000);"},
    {"VxTween.shake", "VxTween.shake(game.dad, $, 1);"},
    {"VxTween.shake", "VxTween.shake(game.dad, 0.1, $);"},
    {"VxTween.flicker", "VxTween.flicker(game.dad, $, 0.1);"},
    {"VxTween.flicker", "VxTween.flicker(game.dad, 1, $);"},
    {"VxTween.linearMotion", "VxTween.linearMotion(game.dad, 0, 0, 100, 100, $, true);"},
    {"VxTween.linearMotion", "VxTween.linearMotion(game.dad, 0, 0, 100, 100, $, false);"},
    {"VxTween.linearMotion", "VxTween.linearMotion(game.dad, $, $, $, $, 1, true);"},
    {"VxTween.quadMotion", "VxTween.quadMotion(game.dad, 0, 0, 50, 50, 100, 0, $, true);"},
    {"VxTween.quadMotion", "VxTween.quadMotion(game.dad, 0, 0, $, $, 100, 0, $, false);"},
    {"VxTween.cubicMotion", "VxTween.cubicMotion(game.dad, 0, 0, 10, 10, 20, 20, 30, 0, $);"},
    {"VxTween.cubicMotion", "VxTween.cubicMotion(game.dad, 0, 0, $, $, 20, 20, 30, 0, 1);"},
    {"VxTween.circularMotion", "VxTween.circularMotion(game.dad, 0, 0, $, 0, true, 1, true);"},
    {"VxTween.circularMotion", "VxTween.circularMotion(game.dad, 0, 0, 50, $, true, $, false);"},
    {"VxTween.linearPath",
     "import vexel.math.VxBasePoint;"
     "VxTween.linearPath(game.dad, [VxBasePoint.get(0, 0), VxBasePoint.get(100, 0), "
     "VxBasePoint.get($, 100)], $, true);"},
    {"VxTween.linearPath",
     "import vexel.math.VxBasePoint;"
     "VxTween.linearPath(game.dad, [VxBasePoint.get(0, 0), VxBasePoint.get(100, 0)], $, false, "
     "{type: VxTween.PINGPONG});"},
    {"VxTween.quadPath",
     "import vexel.math.VxBasePoint;"
     "VxTween.quadPath(game.dad, [VxBasePoint.get(0, 0), VxBasePoint.get($, 50), "
     "VxBasePoint.get(100, 0)], $, true);"},
    {"VxTween.quadPath",
     "import vexel.math.VxBasePoint;"
     "VxTween.quadPath(game.dad, [VxBasePoint.get(0, 0), VxBasePoint.get(50, 50), "
     "VxBasePoint.get(100, 0)], $, false, {type: VxTween.LOOPING});"},
    {"VxCamera.shake", "VxG.camera.shake($, 1);"},
    {"VxCamera.shake", "VxG.camera.shake(0.05, $);"},
    {"VxCamera.flash", "VxG.camera.flash(0xFFFFFFFF, $);"},
    {"VxCamera.fade", "VxG.camera.fade(0xFF000000, $, true);"},
    {"VxCamera.fade", "VxG.camera.fade(0xFF000000, $, false);"},
    {"VxCamera.follow", "VxG.camera.follow(game.dad, null, $);"},
    {"VxCamera.update", "VxG.camera.update($);"},
    {"CameraFrontEnd.shake", "VxG.cameras.shake($, 1);"},
    {"CameraFrontEnd.shake", "VxG.cameras.shake(0.05, $);"},
    {"CameraFrontEnd.flash", "VxG.cameras.flash(0xFFFFFFFF, $);"},
    {"CameraFrontEnd.fade", "VxG.cameras.fade(0xFF000000, $, true);"},
    {"CameraFrontEnd.set_bgColor", "VxG.cameras.bgColor = $;"},
    {"CameraFrontEnd.update", "VxG.cameras.update($);"},
    {"SoundFrontEnd.play", "VxG.sound.play(Paths.sound('confirmMenu'), $);"},
    {"SoundFrontEnd.load", "VxG.sound.load(Paths.sound('confirmMenu'), $).play();"},
    {"SoundFrontEnd.loadHelper",
     "import vexel.sound.VxSound; VxG.sound.loadHelper(new VxSound().loadEmbedded(Paths.sound('confirmMenu')), $, "
     "VxG.sound.defaultSoundGroup, true);"},
    {"SoundFrontEnd.stream", "VxG.sound.stream('assets/shared/sounds/confirmMenu.ogg', $);"},
    {"SoundFrontEnd.playMusic", "VxG.sound.playMusic(Paths.music('breezeLoop'), $);"},
    {"SoundFrontEnd.changeVolume", "VxG.sound.changeVolume($);"},
    {"SoundFrontEnd.set_volume", "VxG.sound.volume = $;"},
    {"SoundFrontEnd.update", "VxG.sound.update($);"},
    {"VxSound.play", "VxG.sound.play(Paths.sound('confirmMenu')).play(true, $);"},
    {"VxSound.play", "VxG.sound.play(Paths.sound('confirmMenu')).play(true, 0, $);"},
    {"VxSound.startSound", "VxG.sound.play(Paths.sound('confirmMenu')).startSound($);"},
    {"VxSound.fadeIn", "VxG.sound.play(Paths.sound('confirmMenu')).fadeIn($, 0, 1);"},
    {"VxSound.fadeIn", "VxG.sound.play(Paths.sound('confirmMenu')).fadeIn(1, $, $);"},
    {"VxSound.fadeOut", "VxG.sound.play(Paths.sound('confirmMenu')).fadeOut($, 0);"},
    {"VxSound.volumeTween", "VxG.sound.play(Paths.sound('confirmMenu')).volumeTween($);"},
    {"VxSound.proximity", "VxG.sound.play(Paths.sound('confirmMenu')).proximity($, $, game.dad, $);"},
    {"VxSound.setPosition", "VxG.sound.play(Paths.sound('confirmMenu')).setPosition($, $);"},
    {"VxSound.update", "VxG.sound.play(Paths.sound('confirmMenu')).update($);"},
    {"VxSound.set_pan", "VxG.sound.play(Paths.sound('confirmMenu')).pan = $;"},
    {"VxSound.set_volume", "VxG.sound.play(Paths.sound('confirmMenu')).volume = $;"},
    {"VxSound.set_pitch", "VxG.sound.play(Paths.sound('confirmMenu')).pitch = $;"},
    {"VxSound.set_time", "VxG.sound.play(Paths.sound('confirmMenu')).time = $;"},
    {"VxAnimationController.play", "game.dad.animation.play('idle', true, false, $);"},
    {"VxAnimationController.add", "game.dad.animation.add('n', [0, 1, 2], $, true); game.dad.animation.play('n');"},
    {"VxAnimationController.add", "game.dad.animation.add('n', [$, 1], 24, true); game.dad.animation.play('n');"},
    {"VxAnimationController.addByPrefix",
     "game.dad.animation.addByPrefix('n', 'idle', $, true); game.dad.animation.play('n');"},
    {"VxAnimationController.addByIndices",
     "game.dad.animation.addByIndices('n', 'idle', [0, 1], '', $, true); game.dad.animation.play('n');"},
    {"VxAnimationController.addByIndices",
     "game.dad.animation.addByIndices('n', 'idle', [$], '', 24, true); game.dad.animation.play('n');"},
    {"VxAnimationController.addByStringIndices",
     "game.dad.animation.addByStringIndices('n', 'idle', ['0000', '0001'], '', $, true); "
     "game.dad.animation.play('n');"},
    {"VxAnimationController.addByNames",
     "game.dad.animation.addByNames('n', ['idle0000', 'idle0001'], $, true); game.dad.animation.play('n');"},
    {"VxAnimationController.appendByIndices", "game.dad.animation.appendByIndices('idle', 'idle', [$], '');"},
    {"VxAnimationController.byIndicesHelper", "game.dad.animation.byIndicesHelper([], 'idle', [$], '');"},
    {"VxAnimationController.findSpriteFrame", "game.dad.animation.findSpriteFrame('idle', $, '');"},
    {"VxAnimationController.getFrameDuration", "game.dad.animation.getFrameDuration($);"},
    {"VxAnimationController.set_frameIndex", "game.dad.animation.frameIndex = $;"},
    {"VxAnimationController.update", "game.dad.animation.update($);"},
    {"VxAnimationController.update", "game.strumLineNotes.members[0].animation.timeScale = $;"},
    {"VxAnimation.set_frameRate", "game.strumLineNotes.members[0].animation.curAnim.frameRate = $;"},
    {"VxAnimation.set_delay", "game.strumLineNotes.members[0].animation.curAnim.delay = $;"},
    {"VxAnimation.play", "game.strumLineNotes.members[0].animation.curAnim.play(true, false, $);"},
    {"VxAnimation.set_curFrame", "game.dad.animation.curAnim.curFrame = $;"},
    {"VxAnimation.update", "game.strumLineNotes.members[0].animation.curAnim.update($);"},
    {"VxAnimate.framerate",
     "var a = new VxAnimate(0, 0); Paths.loadAnimateAtlas(a, 'atlasStandin');"
     "a.anim.addBySymbol('n', 'limbs/arm', $, true); a.anim.play('n'); game.add(a);"},
    {"VxFlicker.flicker", "import vexel.effects.VxFlicker; VxFlicker.flicker(game.dad, $, 0.04);"},
    {"VxFlicker.flicker", "import vexel.effects.VxFlicker; VxFlicker.flicker(game.dad, 1, $);"},
    {"VxFlicker.start",
     "import vexel.effects.VxFlicker;"
     "VxFlicker.flicker(game.dad, 1, 0.04).start(game.dad, $, $, true, null, null);"},
    {"VxSprite.makeGraphic", "game.dad.makeGraphic($, 10);"},
    {"VxSprite.makeGraphic", "game.dad.makeGraphic(10, $);"},
    {"VxSprite.setGraphicSize", "game.dad.setGraphicSize($, 0);"},
    {"VxSprite.setGraphicSize", "game.dad.setGraphicSize(0, $);"},
    {"BitmapData.new", "import prism.display.BitmapData; game.dad.pixels = new BitmapData($, 10);"},
    {"VxText.set_size", "game.scoreTxt.size = $;"},
    {"VxText.set_fieldWidth", "game.scoreTxt.fieldWidth = $;"},
    {"VxText.set_fieldHeight", "game.scoreTxt.fieldHeight = $;"},
    {"VxText.set_letterSpacing", "game.scoreTxt.letterSpacing = $;"},
    {"VxText.set_borderSize", "game.scoreTxt.borderSize = $;"},
    {"VxText.setFormat", "game.scoreTxt.setFormat(null, $);"},
    {"VxAnimation.set_frames", "game.dad.animation.curAnim.frames = [$];"},
    // The chart events read their numbers from texts.
    {"PlayState.triggerEvent", "game.triggerEvent('Hey!', 'bf', '' + $, 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Set GF Speed', '' + $, '', 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Add Camera Zoom', '' + $, '' + $, 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Play Animation', 'idle', '' + $, 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Camera Follow Pos', '' + $, '' + $, 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Alt Idle Animation', '' + $, '-alt', 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Screen Shake', $ + ', ' + $, $ + ', 0.05', 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Change Character', '' + $, 'dad', 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Change Scroll Speed', '' + $, '' + $, 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Play Sound', 'confirmMenu', '' + $, 0);"},
    {"PlayState.triggerEvent", "game.triggerEvent('Set Property', 'dad.x', '' + $, 0);"},
    // The functions every HScript script is given.
    {"debugPrint", "debugPrint('misuse', $);"},
    {"gamepadAnalogX", "gamepadAnalogX($, true);"},
    {"gamepadAnalogY", "gamepadAnalogY($, false);"},
    {"gamepadJustPressed", "gamepadJustPressed($, 'A');"},
    {"gamepadPressed", "gamepadPressed($, 'A');"},
    {"gamepadReleased", "gamepadReleased($, 'A');"},
};

// What Lua scripts call through the bridge, one number argument a row. "s" is a sprite of
// the script's, "a" an atlas sprite, "t" a text and "m" a sound.
constexpr Call kLuaCalls[] = {
    {"runTimer", "runTimer('t', $, 0)"},
    {"runTimer", "runTimer('t', $, 3)"},
    {"runTimer", "runTimer('t', 0.1, $)"},
    {"startTween", "startTween('t', 'dad', {x = 100}, $, {})"},
    {"startTween", "startTween('t', 'dad', {x = $}, 1, {})"},
    {"startTween", "startTween('t', 'dad', {x = 100}, 1, {startDelay = $})"},
    {"startTween", "startTween('t', 'dad', {x = 100}, 1, {type = 'loop', loopDelay = $})"},
    {"startTween", "startTween('t', 'dad', {x = 100}, $, {type = 'pingpong'})"},
    {"doTweenX", "doTweenX('t', 'dad', 100, $, 'linear')"},
    {"doTweenX", "doTweenX('t', 'dad', $, 1, 'linear')"},
    {"doTweenY", "doTweenY('t', 'dad', $, $, 'linear')"},
    {"doTweenAngle", "doTweenAngle('t', 'dad', $, $, 'linear')"},
    {"doTweenAlpha", "doTweenAlpha('t', 'dad', $, 1, 'linear')"},
    {"doTweenAlpha", "doTweenAlpha('t', 'dad', 0.5, $, 'linear')"},
    {"doTweenZoom", "doTweenZoom('t', 'camGame', $, 1, 'linear')"},
    {"doTweenZoom", "doTweenZoom('t', 'camGame', 1, $, 'linear')"},
    {"doTweenColor", "doTweenColor('t', 'dad', 'FF0000', $, 'linear')"},
    {"noteTweenX", "noteTweenX('t', 0, $, 1, 'linear')"},
    {"noteTweenX", "noteTweenX('t', 0, 100, $, 'linear')"},
    {"noteTweenY", "noteTweenY('t', 0, $, $, 'linear')"},
    {"noteTweenAngle", "noteTweenAngle('t', 0, $, $, 'linear')"},
    {"noteTweenDirection", "noteTweenDirection('t', 0, $, $, 'linear')"},
    {"noteTweenAlpha", "noteTweenAlpha('t', 0, $, $, 'linear')"},
    {"cameraShake", "cameraShake('game', $, 1)"},
    {"cameraShake", "cameraShake('game', 0.05, $)"},
    {"cameraFlash", "cameraFlash('game', 'FFFFFF', $, true)"},
    {"cameraFade", "cameraFade('game', '000000', $, true)"},
    {"playSound", "playSound('confirmMenu', $)"},
    {"playMusic", "playMusic('breezeLoop', $, true)"},
    {"soundFadeIn", "soundFadeIn('m', $, 0, 1)"},
    {"soundFadeIn", "soundFadeIn('m', 1, $, $)"},
    {"soundFadeOut", "soundFadeOut('m', $, 0)"},
    {"soundFadeOut", "soundFadeOut('', 1, $)"},
    {"musicFadeIn", "musicFadeIn($, 0, 1)"},
    {"musicFadeOut", "musicFadeOut($, 0)"},
    {"setSoundVolume", "setSoundVolume('m', $)"},
    {"setSoundTime", "setSoundTime('m', $)"},
    {"setSoundPitch", "setSoundPitch('m', $, true)"},
    {"playAnim", "playAnim('dad', 'idle', true, false, $)"},
    {"objectPlayAnimation", "objectPlayAnimation('dad', 'idle', true, $)"},
    {"addAnimationByPrefix", "addAnimationByPrefix('dad', 'n', 'idle', $, true) playAnim('dad', 'n', true)"},
    {"addAnimation", "addAnimation('dad', 'n', {0, 1, 2}, $, true) playAnim('dad', 'n', true)"},
    {"addAnimation", "addAnimation('dad', 'n', {$, 1}, 24, true) playAnim('dad', 'n', true)"},
    {"addAnimationByIndices", "addAnimationByIndices('dad', 'n', 'idle', '0,1', $, true) playAnim('dad', 'n', true)"},
    {"addAnimationByIndicesLoop", "addAnimationByIndicesLoop('dad', 'n', 'idle', '0,1', $) playAnim('dad', 'n', true)"},
    {"makeAnimatedLuaSprite", "makeAnimatedLuaSprite('n', 'characters/dad', $, $) addLuaSprite('n')"},
    {"luaSpriteAddAnimationByPrefix", "luaSpriteAddAnimationByPrefix('s', 'n', 'idle', $, true) playAnim('s', 'n')"},
    {"luaSpriteAddAnimationByIndices", "luaSpriteAddAnimationByIndices('s', 'n', 'idle', '0,1', $) playAnim('s', 'n')"},
    {"addAnimationBySymbol", "addAnimationBySymbol('a', 'n', 'limbs/arm', $, true)"},
    {"addAnimationBySymbol", "addAnimationBySymbol('a', 'n', 'limbs/arm', 24, true, $, $)"},
    {"addAnimationBySymbolIndices", "addAnimationBySymbolIndices('a', 'n', 'limbs/arm', '0,1', $, true)"},
    {"addAnimationBySymbolIndices", "addAnimationBySymbolIndices('a', 'n', 'limbs/arm', {$}, 24, true, $, $)"},
    {"makeVxAnimateSprite", "makeVxAnimateSprite('n', $, $, 'atlasStandin') addLuaSprite('n')"},
    // A frame a pixel wide would cut the sheet into 1.8 million frames.
    {"loadGraphic", "loadGraphic('s', 'characters/dad', $, $)", "100"},
    {"makeGraphic", "makeGraphic('s', $, 10, 'FFFFFF')"},
    {"makeGraphic", "makeGraphic('s', 10, $, 'FFFFFF')"},
    {"luaSpriteMakeGraphic", "luaSpriteMakeGraphic('s', $, $, 'FFFFFF')"},
    {"setGraphicSize", "setGraphicSize('s', $, 0)"},
    {"setGraphicSize", "setGraphicSize('s', 0, $)"},
    {"scaleObject", "scaleObject('s', $, 1)"},
    {"scaleLuaSprite", "scaleLuaSprite('s', 1, $)"},
    {"makeLuaText", "makeLuaText('n', 'hello', $, 0, 0) addLuaText('n')"},
    {"setTextSize", "setTextSize('t', $)"},
    {"setTextWidth", "setTextWidth('t', $)"},
    {"setTextHeight", "setTextHeight('t', $)"},
    {"setTextBorder", "setTextBorder('t', $, '000000')"},
    {"setLuaSpriteScrollFactor", "setLuaSpriteScrollFactor('s', $, $)"},
    {"setScrollFactor", "setScrollFactor('s', $, $)"},
    {"makeLuaSprite", "makeLuaSprite('n', 'characters/dad', $, $) addLuaSprite('n')"},
    {"addOffset", "addOffset('dad', 'idle', $, $)"},
    {"getPixelColor", "getPixelColor('s', $, $)"},
    {"setCharacterX", "setCharacterX('dad', $)"},
    {"setCharacterY", "setCharacterY('boyfriend', $)"},
    {"setObjectOrder", "setObjectOrder('s', $)"},
    {"updateHitboxFromGroup", "updateHitboxFromGroup('strumLineNotes', $)"},
    {"getPropertyFromGroup", "getPropertyFromGroup('strumLineNotes', $, 'x')"},
    {"setPropertyFromGroup", "setPropertyFromGroup('strumLineNotes', $, 'alpha', 1)"},
    {"removeFromGroup", "removeFromGroup('strumLineNotes', $, true)"},
    {"insertToCustomSubstate",
     "openCustomSubstate('c', false) insertToCustomSubstate('t', $) closeCustomSubstate()"},
    {"setHealth", "setHealth($)"},
    {"addHealth", "addHealth($)"},
    {"setScore", "setScore($)"},
    {"addScore", "addScore($)"},
    {"setMisses", "setMisses($)"},
    {"addMisses", "addMisses($)"},
    {"setHits", "setHits($)"},
    {"addHits", "addHits($)"},
    {"setRatingPercent", "setRatingPercent($)"},
    {"getRandomInt", "getRandomInt($, 10)"},
    {"getRandomInt", "getRandomInt(0, $, '1,2')"},
    {"getRandomFloat", "getRandomFloat($, 1)"},
    {"getRandomFloat", "getRandomFloat(0, $)"},
    {"getRandomBool", "getRandomBool($)"},
    {"gamepadAnalogX", "gamepadAnalogX($, true)"},
    {"gamepadAnalogY", "gamepadAnalogY($)"},
    {"gamepadJustPressed", "gamepadJustPressed($, 'A')"},
    {"gamepadPressed", "gamepadPressed($, 'A')"},
    {"gamepadReleased", "gamepadReleased($, 'A')"},
    {"initLuaShader", "initLuaShader('tint', $)"},
    {"setShaderFloat", "setSpriteShader('s', 'tint') setShaderFloat('s', 'level', $)"},
    {"setShaderInt", "setSpriteShader('s', 'tint') setShaderInt('s', 'count', $)"},
    {"setShaderFloatArray", "setSpriteShader('s', 'tint') setShaderFloatArray('s', 'levels', {$, $})"},
    {"setShaderIntArray", "setSpriteShader('s', 'tint') setShaderIntArray('s', 'counts', {$, $})"},
    {"setAchievementScore",
     "callMethodFromClass('backend.Achievements', 'createAchievement', {'misuse', {maxScore = 10}}) "
     "setAchievementScore('misuse', $, false)"},
    {"addAchievementScore",
     "callMethodFromClass('backend.Achievements', 'createAchievement', {'misuse', {maxScore = 10}}) "
     "addAchievementScore('misuse', $, false)"},
    {"changeDiscordPresence", "changeDiscordPresence('misuse', 'misuse', nil, true, $)"},
    // The bridge's own pattern functions in Lua's string library.
    {"string.find", "string.find('misuse', 's', $)"},
    {"string.match", "string.match('misuse', 's', $)"},
    {"string.gsub", "string.gsub('misuse', 's', 'z', $)"},
    // The chart events read their numbers from texts.
    {"triggerEvent", "triggerEvent('Hey!', 'bf', tostring($))"},
    {"triggerEvent", "triggerEvent('Set GF Speed', tostring($), '')"},
    {"triggerEvent", "triggerEvent('Add Camera Zoom', tostring($), tostring($))"},
    {"triggerEvent", "triggerEvent('Play Animation', 'idle', tostring($))"},
    {"triggerEvent", "triggerEvent('Camera Follow Pos', tostring($), tostring($))"},
    {"triggerEvent", "triggerEvent('Alt Idle Animation', tostring($), '-alt')"},
    {"triggerEvent", "triggerEvent('Screen Shake', tostring($) .. ', ' .. tostring($), tostring($) .. ', 0.05')"},
    {"triggerEvent", "triggerEvent('Change Character', tostring($), 'dad')"},
    {"triggerEvent", "triggerEvent('Change Scroll Speed', tostring($), tostring($))"},
    {"triggerEvent", "triggerEvent('Play Sound', 'confirmMenu', tostring($))"},
    {"triggerEvent", "triggerEvent('Set Property', 'dad.x', tostring($))"},
};

// The Lua functions no row above tries: those that take no number (or only a sprite's place,
// which the walk of every number field gives any number); those that pass a value on to a
// field, a function or a script, which the walks of every field and every function give
// any number; and loadSong, whose number picks the chart that the song starts again on.
const std::set<std::string> kLuaTakesNoNumber = {
    // no number
    "VxColor", "achievementExists", "addCharacterToList", "addHScript", "addKestrelLibrary", "addLuaScript", "addLuaSprite", "addLuaText",
    "anyGamepadJustPressed", "anyGamepadPressed", "anyGamepadReleased", "cameraSetTarget", "cancelTimer",
    "cancelTween", "changeDiscordClientID", "characterDance", "characterPlayAnim", "checkFileExists", "close", "closeCustomSubstate",
    "debugPrint", "deleteFile", "directoryFileList", "endSong", "eraseSaveData", "exitSong", "flushSaveData",
    "getCharacterX", "getCharacterY", "getColorFromHex", "getColorFromName", "getColorFromString",
    "getDataFromSave", "getGlobalFromScript", "getGraphicMidpointX", "getGraphicMidpointY", "getHealth", "getHits",
    "getAchievementScore", "getMidpointX", "getMidpointY", "getMisses", "getModSetting", "getMouseX", "getMouseY", "getObjectOrder",
    "getProperty", "getPropertyFromClass", "getPropertyLuaSprite", "getRunningScripts", "getScore",
    "getScreenPositionX", "getScreenPositionY", "getShaderBool", "getShaderBoolArray", "getShaderFloat",
    "getShaderFloatArray", "getShaderInt", "getShaderIntArray", "getSongPosition", "getSoundPitch", "getSoundTime",
    "getSoundVolume", "getTextFont", "getTextFromFile", "getTextSize", "getTextString", "getTextWidth", "getVar",
    "initSaveData", "instanceArg", "isAchievementUnlocked", "isRunning", "keyJustPressed", "keyPressed", "keyReleased", "keyboardJustPressed",
    "keyboardPressed", "keyboardReleased", "loadAnimateAtlas", "loadFrames", "luaSoundExists", "luaSpriteExists",
    "luaSpritePlayAnimation", "luaTextExists", "mouseClicked", "mousePressed", "mouseReleased", "objectsOverlap",
    "openCustomSubstate", "pauseSound", "precacheImage", "precacheMusic", "precacheSound", "removeHScript",
    "removeLuaScript", "removeLuaSprite", "removeLuaText", "removeSpriteShader", "restartSong", "resumeSound",
    "runKestrelCode", "saveFile", "screenCenter", "setBlendMode", "setHealthBarColors", "setLuaSpriteCamera",
    "setObjectCamera", "setRatingFC", "setRatingName", "setShaderBool", "setShaderBoolArray", "setShaderSampler2D",
    "setSpriteShader", "setTextAlignment", "setTextAutoSize", "setTextColor", "setTextFont", "setTextItalic",
    "setTextString", "setTimeBarColors", "soundFadeCancel", "startCountdown", "startDialogue", "startVideo",
    "stopSound", "stringEndsWith", "stringSplit", "stringStartsWith", "stringTrim", "unlockAchievement", "updateHitbox",
    // a value passed on
    "addInstance", "callMethod", "callMethodFromClass", "callOnHScript", "callOnLuas", "callOnScripts", "callScript",
    "createInstance", "runKestrelFunction", "setDataFromSave", "setGlobalFromScript", "setOnHScript", "setOnLuas",
    "setOnScripts", "setProperty", "setPropertyFromClass", "setPropertyLuaSprite", "setVar",
    // the song started again
    "loadSong"};

// HScript methods of those classes that take a number are the table's; these take none.
const std::set<std::string> kHScriptTakesNoNumber = {"VxTimerManager.add",
                                                     "VxTimerManager.remove",
                                                     "VxTimerManager.forEach",
                                                     "VxTween.resolveTweenOptions",
                                                     "VxTween.set_active",
                                                     "VxTween.isTweenOf",
                                                     "VxTween.addChainedTween",
                                                     "VxTween.setChain",
                                                     "VxTween.doNextTween",
                                                     "VxTween.cancelTweensOf",
                                                     "VxTween.completeTweensOf",
                                                     "VxTween.isFlickering",
                                                     "VxTween.stopFlickering",
                                                     "VxFlicker.isFlickering",
                                                     "VxFlicker.stopFlickering",
                                                     "VxFlicker.flickerProgress",
                                                     "VxAnimation.clone",
                                                     "VxAnimationController.getByName",
                                                     "VxAnimationController.exists",
                                                     "VxAnimationController.remove",
                                                     "VxAnimationController.rename",
                                                     "VxAnimationController.fireFinishCallback",
                                                     "VxAnimationController.getFrameIndex",
                                                     "VxAnimationController.copyFrom",
                                                     "VxAnimationController.createPrerotated",
                                                     "VxAnimationController.set_curAnim",
                                                     "VxAnimationController.set_finished",
                                                     "VxAnimationController.set_frameName",
                                                     "VxAnimationController.set_name",
                                                     "VxAnimationController.set_paused",
                                                     "VxAnimationController.append",
                                                     "VxAnimationController.appendByStringIndices",
                                                     "VxAnimationController.appendByNames",
                                                     "VxAnimationController.appendByPrefix",
                                                     "VxAnimationController.byStringIndicesHelper",
                                                     "VxAnimationController.byNamesHelper",
                                                     "VxAnimationController.byPrefixHelper",
                                                     "VxAnimationController.findByPrefix",
                                                     "VxAnimationController.removeInvalidFrames",
                                                     "VxSound.init",
                                                     "VxSound.loadEmbedded",
                                                     "VxSound.loadStream",
                                                     "VxSound.gotID3",
                                                     "VxSound.stopped",
                                                     "VxSound.cleanup",
                                                     "VxSound.set_group",
                                                     "SoundFrontEnd.cache",
                                                     "SoundFrontEnd.destroy",
                                                     "SoundFrontEnd.showSoundTray",
                                                     "CameraFrontEnd.add",
                                                     "CameraFrontEnd.remove",
                                                     "CameraFrontEnd.reset",
                                                     "CameraFrontEnd.setDefaultDrawTarget"};

// The short name of a class: the last part of its dotted name.
std::string shortName(const rt::ClassInfo& cls) {
  // The rows and the list of methods without numbers use short names, while a class knows itself
  // by its dotted one, the form the HScript rows import, as in vexel.sound.VxSound.
  const std::string name = cls.name().text();
  // For "vexel.sound.VxSound" the last dot is at 11, so the cut starts at 12 and leaves "VxSound".
  // A name without a dot comes back whole: rfind then gives npos, and adding 1 wraps it round to
  // 0.
  return name.substr(name.rfind('.') + 1);
}

// The methods and static functions a class binds itself that take arguments.
std::vector<std::string> methodsTakingArguments(const rt::ClassInfo& cls) {
  // Collects names in the "VxTimer.start" form that Call::function and kHScriptTakesNoNumber use,
  // so the caller can look them up with no further change. Only the class's own two lists are
  // read, without a walk up to a parent class. A parent's methods are therefore checked only if
  // the parent is itself in the caller's list.
  std::vector<std::string> names;
  // The test is whether there are parameters at all, not whether one of them is a number. A method
  // that takes only an object or a text is listed too, and so has to be named in
  // kHScriptTakesNoNumber. Methods without parameters are left out, since there is no place to put
  // a number.
  for (const rt::Member& m : cls.members_)
    if (m.isMethod() && !m.params.empty()) names.push_back(shortName(cls) + "." + m.name.text());
  // Statics can hold plain values as well as functions, so isFunction has to pass before the
  // parameters count. A static function gets the same "Class.name" form as a method, which is why
  // the tables don't tell the two apart.
  for (const rt::StaticMemberInfo& s : cls.statics_)
    if (s.function.isFunction() && !s.params.empty()) names.push_back(shortName(cls) + "." + s.name.text());
  // Methods come first and static functions after them, in the order the class holds them. Nothing
  // is sorted and a repeated name is not dropped, which does no harm where each name is only
  // looked up in a set.
  return names;
}

// Turns a row's code into the script to run by putting the number's text in place of every "$".
// The code is taken by value because it is edited in place; the row itself is constant and is used
// again for the next number. The text goes in as given, so the caller must pass the number as the
// script's language writes it.
std::string withNumber(std::string code, const char* number) {
  // The search goes on from the place just replaced, not from the start, as everything before it
  // is already done. "fadeIn(1, $, $)" with "5" becomes "fadeIn(1, 5, $)" and then "fadeIn(1, 5,
  // 5)". The number's text must hold no "$" itself: the search would find it again at the same
  // place and the loop would never end.
  for (size_t at = code.find('$'); at != std::string::npos; at = code.find('$', at)) code.replace(at, 1, number);
  // Code without any "$" passes through unchanged, so a row that forgot its mark would still run
  // but would try no number at all.
  return code;
}

// The Lua script's own sprite, atlas sprite, text and sound the calls name, made first.
constexpr const char* kLuaPrelude =
    "makeAnimatedLuaSprite('s', 'characters/dad', 0, 0) addAnimationByPrefix('s', 'idle', 'idle', 24, true) "
    "addLuaSprite('s') makeVxAnimateSprite('a', 0, 0, 'atlasStandin') addLuaSprite('a') "
    "makeLuaText('t', 'hello', 200, 0, 0) addLuaText('t') playSound('confirmMenu', 1, 'm')\n  ";

// A shader the Lua calls put on their sprite, with a uniform of each kind they set.
constexpr const char* kTint =
    "#pragma header\n"
    "uniform float level;\n"
    "uniform int count;\n"
    "uniform float levels[2];\n"
    "uniform int counts[2];\n"
    "void main(void)\n"
    "{\n"
    "  gl_FragColor = vec4(level + levels[1], float(count + counts[1]), 0.0, 1.0);\n"
    "}\n";

// Shared by the two plain tests and the one run once for each parameter. The parameter comes in
// through WithParamInterface beside the base fixture, so one class serves both kinds. GetParam may
// be called only in the TEST_P body: in a TEST_F, and in SetUp or TearDown when they run for one,
// there is no parameter and gtest aborts.
class EveryNumberArgument : public gametest::NumberMisuseTest,
                            public ::testing::WithParamInterface<gametest::NumberAndLanguage> {
 protected:
  // Readies what the shader rows of kLuaCalls need, a preference and a file. It runs before every
  // test of the fixture, those that never touch a shader included, so a shader row can be added
  // without any setup of its own.
  void SetUp() override {
    // The base fixture is set up first and, in TearDown, taken down last, so the changes made here
    // lie wholly within its lifetime.
    gametest::NumberMisuseTest::SetUp();
    // Has to be read before the next line overwrites it, or TearDown would put back true whatever
    // the preference had been.
    shadersWere_ = backend::ClientPrefs::data->shaders;
    // ClientPrefs::data is shared by the whole program and not owned by the fixture, so a value
    // set here would carry over into later tests if TearDown didn't restore it. Setting it
    // outright makes the shader rows run under the same preference whatever an earlier test or a
    // default left there.
    backend::ClientPrefs::data->shaders = true;
    // The file's name without its ending is what the rows pass, as in initLuaShader('tint', $) and
    // setSpriteShader('s', 'tint'). It is written before any test body runs, so it is there when
    // the first script asks for it. The uniform names must stay in step with the rows: level,
    // count, levels and counts, the last two with two elements to match the {$, $} the rows hand
    // over.
    writeFile("mods/shaders/tint.frag", kTint);
  }
  // gtest calls this after a failed expectation too, so the preference is put back however the
  // test body went.
  void TearDown() override {
    // Done before the base is taken down, the reverse of the order in SetUp.
    backend::ClientPrefs::data->shaders = shadersWere_;
    // Comes last, as the base's part must outlive everything this class added on top of it.
    gametest::NumberMisuseTest::TearDown();
  }

 private:
  // The preference as it was before the test. The false here is only a starting value: SetUp
  // replaces it before TearDown can read it.
  bool shadersWere_ = false;
};

// The tables hold every function of those kinds each language is offered.
TEST_F(EveryNumberArgument, TheTablesHoldEveryFunctionOfTheirKindsEachLanguageOffers) {
  // An empty Lua script is enough, since the test reads only which functions are on offer and
  // calls none of them. The start has to come first, because the song's own list of scripts,
  // game->luaArray, is walked below. Its returned error lines are not looked at here.
  start("", true);
  // A set, as a function often has several rows: the five of startTween leave one entry. It is
  // filled twice, first with Lua's names and then, once cleared, with HScript's.
  std::set<std::string> tried;
  // The check runs one way. Every function on offer must be in the table or in the list of those
  // without numbers, but a row whose name is not on offer raises nothing here. Such a row would
  // show up in the plain-number test, if its call leaves an error line.
  for (const Call& c : kLuaCalls) tried.insert(c.function);
  // Gathered from two places, the callbacks all scripts share and those each running script holds
  // for itself, so that one loop can check them both.
  std::vector<std::string> offered;
  // A name with no function there routes to a script's own callback (one an earlier script
  // made): the running scripts' own are listed next.
  for (const auto& [name, function] : veradid::Lua_helper::callbacks->items())
    if (!function.isNull()) offered.push_back(name.text());
  // Here each name is taken without looking at its function. A name may stand in the shared list
  // and in a script's own, or in two scripts' lists; it is then added again and simply checked
  // twice.
  for (const rt::Ref<veradid::JambleLua>& script : game->luaArray->items())
    for (const auto& [name, function] : script->callbacks->items()) offered.push_back(name.text());
  // An expectation rather than an assertion, so one run reports all the names that are missing and
  // not just the first. A function added to the bridge is settled by giving it a row in kLuaCalls
  // if it takes a number, or by naming it in kLuaTakesNoNumber if it doesn't.
  for (const std::string& name : offered)
    EXPECT_TRUE(tried.count(name) || kLuaTakesNoNumber.count(name)) << "Lua's " << name << " is in no table";
  // The loop above passes when it has nothing to go over, so lists that came back empty or nearly
  // so would look like full tables. This floor catches that. It counts entries with repeats, not
  // distinct names, and is a lower bound that needn't follow each new function.
  EXPECT_GT(offered.size(), 200u);

  // Emptied so that only HScript rows can vouch for HScript functions. The two tables share some
  // names, gamepadAnalogX and debugPrint's kind of bare function among them, and a Lua row must
  // not stand in for an HScript one.
  tried.clear();
  // Rows for bare functions, such as gamepadPressed, and for classes not listed below, such as
  // VxText, go into the set as well. Nothing looks them up, so they are neither needed nor in the
  // way here.
  for (const Call& c : kHScriptCalls) tried.insert(c.function);
  using namespace vexel;
  // Only these classes are held to the table. VxCamera, VxSprite, VxText and VxTweenManager have
  // rows but are not in this list, so a method added to one of them is not reported by this test.
  // To hold another class to it, add it here and then give each of its methods that take arguments
  // a row or a place in kHScriptTakesNoNumber.
  const rt::ClassInfo* classes[] = {&util::VxTimer::staticClass(),
                                    &util::VxTimerManager::staticClass(),
                                    &tweens::VxTween::staticClass(),
                                    &effects::VxFlicker::staticClass(),
                                    &animation::VxAnimation::staticClass(),
                                    &animation::VxAnimationController::staticClass(),
                                    &sound::VxSound::staticClass(),
                                    &system::frontEnds::SoundFrontEnd::staticClass(),
                                    &system::frontEnds::CameraFrontEnd::staticClass()};
  // Each name is settled by either set. VxTimer's start gives "VxTimer.start", which has rows;
  // VxTween's set_active gives "VxTween.set_active", which has none and is found in
  // kHScriptTakesNoNumber. A method in neither set fails with its full name in the message, and
  // the loop goes on to the next.
  for (const rt::ClassInfo* cls : classes)
    for (const std::string& name : methodsTakingArguments(*cls))
      EXPECT_TRUE(tried.count(name) || kHScriptTakesNoNumber.count(name)) << "HScript's " << name << " is in no table";
}

// Each call is one the language takes: given a number it means (1 unless its row says),
// it leaves no error line, so the numbers below try what the row names.
TEST_F(EveryNumberArgument, EachCallGivenAPlainNumberLeavesNoError) {
  // Goes through HScript first and then Lua within a single test, so both share one SetUp and each
  // row relies on its own start to begin afresh.
  for (const bool lua : {false, true}) {
    // The tables differ in length and are therefore arrays of different types, which the
    // conditional could not choose between. Turning both into spans gives it one type. The span
    // only points at its table, and the tables live as long as the program.
    for (const Call& c : lua ? std::span<const Call>(kLuaCalls) : std::span<const Call>(kHScriptCalls)) {
      // With the default, "runTimer('t', $, 0)" runs as "runTimer('t', 1, 0)". The loadGraphic row
      // brings its own 100, as its two marks are the size of a frame.
      const std::string code = withNumber(c.code, c.plain);
      // Puts the filled-in call on every failure raised until the end of this pass, those from
      // inside start included. Without it a failure in this loop would not say which row it came
      // from.
      SCOPED_TRACE(code);
      // Lua rows name objects that the script must first make, so the prelude goes in front in the
      // same script, while HScript rows work on what the game already has, such as game.dad. The
      // errors returned cover the whole script: a fault in the prelude would fail every Lua row,
      // not only the one in the trace.
      const std::vector<std::string> errors = start(lua ? kLuaPrelude + code : code, lua);
      // gtest evaluates the message only when the expectation fails, which here means there is at
      // least one line, so front is never called on an empty list.
      EXPECT_TRUE(errors.empty()) << errors.front();
    }
  }
}

// Each call given the number: the song plays on.
TEST_P(EveryNumberArgument, TakesAnyNumberAndPlayGoesOn) {
  // A parameter is one number paired with one language. The number carries its text for each
  // language separately, as number.lua and number.hscript, and language.lua says which of the two
  // applies.
  const auto& [number, language] = GetParam();
  // A call that never came back would never reach an expectation, so a hang can't be reported by
  // the test body itself. The watchdog is made once, before the loop, and is told of each row in
  // turn.
  vxtest::Watchdog watchdog(std::chrono::seconds(30));
  // One body for both tables, so a Lua row and an HScript row go through the same steps in the
  // same order. It captures by reference the parameter and the watchdog, which both outlive the
  // loops that call it.
  const auto run = [&](const Call& c) {
    // The row's plain number plays no part here: every row gets the parameter's number, in the
    // spelling of the language that will read it.
    const std::string code = withNumber(c.code, language.lua ? number.lua : number.hscript);
    // One test goes through a whole table, so the trace is what ties a failure in start or
    // keepsPlaying to its row. It is set before both of them for that reason, and ends with this
    // call of the lambda.
    SCOPED_TRACE(code);
    // Has to come before start, since that is where the script runs and where a call that doesn't
    // return would hold the test up. Handing over the filled-in code names the call and the number
    // together.
    watchdog.watch(code);
    // The returned error lines are dropped on purpose, unlike in the plain-number test. Refusing
    // the number with a script error is as good an answer as taking it, so neither outcome is
    // checked; what counts is the next step.
    start(language.lua ? kLuaPrelude + code : code, language.lua);
    // Runs for each row, right after its script and before the next start, so trouble that only
    // shows in the frames after the call is still put down to the row that caused it. It is
    // reached whether or not the script left an error.
    keepsPlaying();
  };
  // Only the parameter's own language is run, as the other one has a test of its own for the same
  // number. A failed expectation in one row doesn't stop the loop, so the rest of the table is
  // still tried.
  if (language.lua)
    for (const Call& c : kLuaCalls) run(c);
  else
    for (const Call& c : kHScriptCalls) run(c);
  // The watchdog still holds the last row's code when the loop ends. Standing it down here keeps
  // whatever follows from being counted against that row.
  watchdog.rest();
}

// Supplies the pairs of number and language that TEST_P runs on; without it the test above would
// have no parameter to run with. The two TEST_F tests don't depend on it and run once each. Since
// the pairs come from the shared header, a number added there is tried on every row of both tables
// with no change here.
VX_EACH_NUMBER_IN_EACH_LANGUAGE(EveryNumberArgument);

}  // namespace
