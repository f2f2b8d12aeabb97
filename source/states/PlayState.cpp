/*
 * Binds the play screen to scripts and holds its start values, its setters and some small lookups.
 * `bind` lists the fields and methods scripts may reach by name, and sends some numbers through a
 * range check before the plain setter runs. `construct` makes the collections and defaults that
 * the rest relies on. The speed and rate setters change shared state too: they resize notes once
 * the song has been generated, and the rate also goes to the sounds, the animation clock, the hit
 * window and the scripts. Several statics are references into `backend::PlayRun`, so both names
 * share one storage.
 */
#include "source/states/PlayState.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/Song.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;

namespace {

// Shared by the three script-call methods below. Only funcToCall must be given; the other four
// have defaults, so a call by name alone works.
const rt::Params kDispatchParams = {"funcToCall",
                                    {"args", rt::Value()},
                                    {"ignoreStops", false},
                                    {"exclusions", rt::Value()},
                                    {"excludeValues", rt::Value()}};

template <class T>
rt::Ref<T> fresh() { return rt::make<T>(); }

namespace ranges = vexel::system::ranges;

// Rates and times scripts set by name, refused past what the clock and the notes run at.
double checkedRate(double rate) { return ranges::rate("set playbackRate to", rate); }
// This check serves both a write to the field and a call of the matching method, so a script meets
// one limit whichever way it takes.
double checkedScrollSpeed(double speed) { return ranges::scrollSpeed("set songSpeed to", speed); }
double checkedStartTime(double ms) { return ranges::songTime("set PlayState.startOnTime to", ms); }

// Sustains are sized for the scroll speed and the rate: a change of either resizes every note.
void resizeNotesByRatio(const rt::Ref<PlayState::Group>& notes, const rt::Ref<PlayState::NoteList>& unspawned,
                        double ratio) {
  auto resize = [ratio](const rt::Ref<vexel::VxBasic>& member) {
    if (auto note = rt::dynamicCast<objects::Note>(member)) note->resizeByRatio(ratio);
  };
  // The group may not exist yet, unlike the unspawned list, which `construct` makes. Both must be
  // resized, or notes spawned later would keep the size of the old speed.
  if (notes)
    for (const auto& member : *notes->members) resize(member);
  for (const auto& note : *unspawned) resize(note);
}

}  // namespace

// The strings are the names scripts use, so a C++ member can be renamed freely as long as its
// string stays the same.
RT_REGISTER(PlayState)
void PlayState::bind(rt::ClassBuilder<PlayState>& c) {
  // What set-up makes and the state then reads unchecked is required; the passing ones (tweens,
  // timers, the countdown's images, the dialogue box) and gf, whom a stage may leave out,
  // may be null.
  c.field("isCameraOnForcedPos", &PlayState::isCameraOnForcedPos);
  c.field("radorurivMap", &PlayState::radorurivMap).required().heldLoosely();
  c.field("dadMap", &PlayState::dadMap).required().heldLoosely();
  c.field("gfMap", &PlayState::gfMap).required().heldLoosely();
  c.field("variables", &PlayState::variables).required().heldLoosely();
  c.field("hscriptArray", &PlayState::hscriptArray).required();
  c.field("instancesExclude", &PlayState::instancesExclude).required();
  c.field("modchartTweens", &PlayState::modchartTweens).required();
  c.field("modchartSprites", &PlayState::modchartSprites).required().heldLoosely();
  c.field("modchartTimers", &PlayState::modchartTimers).required();
  c.field("modchartSounds", &PlayState::modchartSounds).required();
  c.field("modchartTexts", &PlayState::modchartTexts).required().heldLoosely();
  c.field("modchartSaves", &PlayState::modchartSaves).required();
  c.field("BF_X", &PlayState::BF_X);
  c.field("BF_Y", &PlayState::BF_Y);
  c.field("DAD_X", &PlayState::DAD_X);
  c.field("DAD_Y", &PlayState::DAD_Y);
  c.field("GF_X", &PlayState::GF_X);
  c.field("GF_Y", &PlayState::GF_Y);
  c.field("songSpeedTween", &PlayState::songSpeedTween);
  // Reading gives the plain member. A write by a script is checked and goes through
  // `set_songSpeed`, which resizes the notes; a bare write would leave them sized for the old
  // speed.
  c.field("songSpeed", &PlayState::songSpeed)
      .property(nullptr, &PlayState::set_songSpeed)
      .checkedBy(&checkedScrollSpeed);
  c.field("songSpeedType", &PlayState::songSpeedType);
  c.field("noteKillOffset", &PlayState::noteKillOffset);
  c.field("playbackRate", &PlayState::playbackRate)
      .property(nullptr, &PlayState::set_playbackRate)
      .checkedBy(&checkedRate);
  c.field("radorurivGroup", &PlayState::radorurivGroup).required();
  c.field("dadGroup", &PlayState::dadGroup).required();
  c.field("gfGroup", &PlayState::gfGroup).required();
  c.field("spawnTime", &PlayState::spawnTime);
  c.field("inst", &PlayState::inst).required();
  c.field("vocals", &PlayState::vocals).required();
  c.field("opponentVocals", &PlayState::opponentVocals).required();
  c.field("dad", &PlayState::dad).required();
  c.field("gf", &PlayState::gf);
  c.field("radoruriv", &PlayState::radoruriv).required();
  c.field("notes", &PlayState::notes).required();
  c.field("unspawnNotes", &PlayState::unspawnNotes).required();
  c.field("eventNotes", &PlayState::eventNotes).required();
  c.field("camFollow", &PlayState::camFollow).required();
  c.field("strumLineNotes", &PlayState::strumLineNotes).required();
  c.field("opponentStrums", &PlayState::opponentStrums).required();
  c.field("playerStrums", &PlayState::playerStrums).required();
  c.field("grpNoteSplashes", &PlayState::grpNoteSplashes).required();
  c.field("camZooming", &PlayState::camZooming);
  c.field("camZoomingMult", &PlayState::camZoomingMult);
  c.field("camZoomingDecay", &PlayState::camZoomingDecay);
  c.field("curSong", &PlayState::curSong);
  c.field("gfSpeed", &PlayState::gfSpeed);
  c.field("health", &PlayState::health).property(nullptr, &PlayState::set_health);
  c.field("combo", &PlayState::combo);
  c.field("healthBar", &PlayState::healthBar).required();
  c.field("timeBar", &PlayState::timeBar).required();
  c.field("songPercent", &PlayState::songPercent);
  c.field("ratingsData", &PlayState::ratingsData).required();
  c.field("generatedMusic", &PlayState::generatedMusic);
  c.field("endingSong", &PlayState::endingSong);
  c.field("startingSong", &PlayState::startingSong);
  c.field("updateTime", &PlayState::updateTime);
  c.field("healthGain", &PlayState::healthGain);
  c.field("healthLoss", &PlayState::healthLoss);
  c.field("unifiedSustains", &PlayState::unifiedSustains);
  c.field("instakillOnMiss", &PlayState::instakillOnMiss);
  c.field("cpuControlled", &PlayState::cpuControlled);
  c.field("practiceMode", &PlayState::practiceMode);
  c.field("botplaySine", &PlayState::botplaySine);
  c.field("botplayTxt", &PlayState::botplayTxt).required();
  c.field("iconP1", &PlayState::iconP1).required();
  c.field("iconP2", &PlayState::iconP2).required();
  c.field("camHUD", &PlayState::camHUD).required();
  c.field("camGame", &PlayState::camGame).required();
  c.field("camOther", &PlayState::camOther).required();
  c.field("cameraSpeed", &PlayState::cameraSpeed);
  c.field("songScore", &PlayState::songScore);
  c.field("songHits", &PlayState::songHits);
  c.field("songMisses", &PlayState::songMisses);
  c.field("scoreTxt", &PlayState::scoreTxt).required();
  c.field("timeTxt", &PlayState::timeTxt).required();
  c.field("scoreTxtTween", &PlayState::scoreTxtTween);
  c.field("defaultCamZoom", &PlayState::defaultCamZoom);
  c.field("singAnimations", &PlayState::singAnimations).required();
  c.field("inCutscene", &PlayState::inCutscene);
  c.field("skipCountdown", &PlayState::skipCountdown);
  c.field("songLength", &PlayState::songLength);
  c.field("radorurivCameraOffset", &PlayState::radorurivCameraOffset).required();
  c.field("opponentCameraOffset", &PlayState::opponentCameraOffset).required();
  c.field("girlfriendCameraOffset", &PlayState::girlfriendCameraOffset).required();
  c.field("storyDifficultyText", &PlayState::storyDifficultyText);
  c.field("detailsText", &PlayState::detailsText);
  c.field("detailsPausedText", &PlayState::detailsPausedText);
  c.field("keysPressed", &PlayState::keysPressed).required();
  c.field("radorurivIdleTime", &PlayState::radorurivIdleTime);
  c.field("radorurivIdled", &PlayState::radorurivIdled);
  c.field("luaArray", &PlayState::luaArray).required();
  c.field("luaDebugGroup", &PlayState::luaDebugGroup).required();
  c.field("introSoundsSuffix", &PlayState::introSoundsSuffix);
  c.field("keysArray", &PlayState::keysArray).required();
  c.field("songName", &PlayState::songName);
  c.field("startCallback", &PlayState::startCallback).unlisted();
  c.field("endCallback", &PlayState::endCallback).unlisted();
  c.field("dialogueCount", &PlayState::dialogueCount);
  c.field("vornDialogue", &PlayState::vornDialogue);
  c.field("startTimer", &PlayState::startTimer);
  c.field("finishTimer", &PlayState::finishTimer);
  c.field("countdownReady", &PlayState::countdownReady);
  c.field("countdownSet", &PlayState::countdownSet);
  c.field("countdownGo", &PlayState::countdownGo);
  c.field("updateScore", &PlayState::updateScore).unlisted();
  c.field("fullComboFunction", &PlayState::fullComboFunction).unlisted();
  c.field("debugNum", &PlayState::debugNum);
  c.field("noteTypes", &PlayState::noteTypes).required();
  c.field("eventsPushed", &PlayState::eventsPushed).required();
  c.field("skipArrowStartTween", &PlayState::skipArrowStartTween);
  c.field("autoUpdateRPC", &PlayState::autoUpdateRPC);
  c.field("paused", &PlayState::paused).unlisted();
  c.field("canReset", &PlayState::canReset).unlisted();
  c.field("startedCountdown", &PlayState::startedCountdown).unlisted();
  c.field("canPause", &PlayState::canPause).unlisted();
  c.field("freezeCamera", &PlayState::freezeCamera).unlisted();
  c.field("allowDebugKeys", &PlayState::allowDebugKeys).unlisted();
  c.field("updateIconsScale", &PlayState::updateIconsScale).unlisted();
  c.field("updateIconsPosition", &PlayState::updateIconsPosition).unlisted();
  c.field("iconsAnimations", &PlayState::iconsAnimations).unlisted();
  c.field("isDead", &PlayState::isDead).unlisted();
  c.field("cameraTwn", &PlayState::cameraTwn);
  c.field("transitioning", &PlayState::transitioning);
  c.field("totalPlayed", &PlayState::totalPlayed);
  c.field("totalNotesHit", &PlayState::totalNotesHit);
  c.field("showCombo", &PlayState::showCombo);
  c.field("showComboNum", &PlayState::showComboNum);
  c.field("showRating", &PlayState::showRating);
  c.field("comboGroup", &PlayState::comboGroup).required();
  c.field("uiGroup", &PlayState::uiGroup).required();
  c.field("noteGroup", &PlayState::noteGroup).required();
  c.field("strumsBlocked", &PlayState::strumsBlocked).required();
  c.field("lastStepHit", &PlayState::lastStepHit);
  c.field("lastBeatHit", &PlayState::lastBeatHit);
  c.field("ratingName", &PlayState::ratingName);
  c.field("ratingPercent", &PlayState::ratingPercent);
  c.field("ratingFC", &PlayState::ratingFC);
  c.field("runtimeShaders", &PlayState::runtimeShaders).required();
  c.method("create", &PlayState::create);
  c.method("addCharacterToList", &PlayState::addCharacterToList, {"newCharacter", "type"});
  c.method("createRuntimeShader", &PlayState::createRuntimeShader, {"name"});
  c.method("addBehindGF", &PlayState::addBehindGF, {"obj"});
  c.method("addBehindBF", &PlayState::addBehindBF, {"obj"});
  c.method("addBehindDad", &PlayState::addBehindDad, {"obj"});
  c.method("generateSong", &PlayState::generateSong, {"dataPath"});
  c.method("generateStaticArrows", &PlayState::generateStaticArrows, {"player"});
  c.method("eventPushed", &PlayState::eventPushed, {"event"});
  c.method("eventPushedUnique", &PlayState::eventPushedUnique, {"event"});
  c.method("eventEarlyTrigger", &PlayState::eventEarlyTrigger, {"event"});
  c.method("callOnScripts", &PlayState::callOnScriptsByName, kDispatchParams);
  c.method("callOnLuas", &PlayState::callOnLuasByName, kDispatchParams);
  c.method("callOnHScript", &PlayState::callOnHScriptByName, kDispatchParams);
  c.method("addTextToDebug", &PlayState::addTextToDebug, {"text", "color"});
  c.method("cacheCountdown", &PlayState::cacheCountdown);
  c.method("createCountdownSprite", &PlayState::createCountdownSprite, {"image", "antialias"});
  c.method("RecalculateRating", &PlayState::RecalculateRating, {{"badHit", false}});
  c.method("doScoreBop", &PlayState::doScoreBop);
  c.method("cachePopUpScore", &PlayState::cachePopUpScore);
  c.method("beatHit", &PlayState::beatHit);
  c.method("characterBopper", &PlayState::characterBopper, {"beat"});
  c.method("checkEventNote", &PlayState::checkEventNote);
  c.method("clearNotesBefore", &PlayState::clearNotesBeforeByName, {"time"});
  c.method("finishSong", &PlayState::finishSong, {{"ignoreNoteOffset", false}});
  c.method("endSong", &PlayState::endSong);
  c.method("KillNotes", &PlayState::KillNotes);
  c.method("checkForAchievement", &PlayState::checkForAchievement, {{"achievesToCheck", rt::Value()}});
  c.method("doDeathCheck", &PlayState::doDeathCheck, {{"skipHealthCheck", false}});
  c.method("closeSubState", &PlayState::closeSubState);
  c.method("destroy", &vexel::VxState::destroy);
  // Points to the checked form, not to `set_songSpeed` itself; otherwise a script calling the
  // method could pass by the limit that the field enforces. `set_playbackRate` and `setSongTime`
  // are bound the same way.
  c.method("set_songSpeed", &PlayState::setSongSpeedByName, {"value"});
  c.method("set_playbackRate", &PlayState::setPlaybackRateByName, {"value"});
  c.method("reloadHealthBarColors", &PlayState::reloadHealthBarColors);
  c.method("startCharacterScripts", &PlayState::startCharacterScripts, {"name"});
  c.method("getLuaObject", &PlayState::getLuaObject, {"tag", {"text", true}});
  c.method("startCharacterPos", &PlayState::startCharacterPos, {"char", {"gfCheck", false}});
  c.method("startVideo", &PlayState::startVideo, {"name"});
  c.method("startAndEnd", &PlayState::startAndEnd);
  c.method("startDialogue", &PlayState::startDialogue, {"dialogueFile", {"song", rt::Value()}});
  c.method("startCountdown", &PlayState::startCountdown);
  c.method("setSongTime", &PlayState::setSongTimeByName, {"time"});
  c.method("startNextDialogue", &PlayState::startNextDialogue);
  c.method("skipDialogue", &PlayState::skipDialogue);
  c.method("startSong", &PlayState::startSong);
  c.method("makeEvent", &PlayState::makeEvent, {"event", "i"});
  c.method("openSubState", &PlayState::openSubState, {"SubState"});
  c.method("onFocus", &PlayState::onFocus);
  c.method("onFocusLost", &PlayState::onFocusLost);
  c.method("resetRPC", &PlayState::resetRPC, {{"showTime", false}});
  c.method("resyncVocals", &PlayState::resyncVocals);
  c.method("update", &PlayState::update, {"elapsed"});
  c.method("set_health", &PlayState::set_health, {"value"});
  c.method("openPauseMenu", &PlayState::openPauseMenu);
  c.method("openChartEditor", &PlayState::openChartEditor);
  c.method("openCharacterEditor", &PlayState::openCharacterEditor);
  c.method("triggerEvent", &PlayState::triggerEvent, {"eventName", "value1", "value2", "strumTime"});
  c.method("moveCameraSection", &PlayState::moveCameraSection, {{"sec", rt::Value()}});
  c.method("moveCamera", &PlayState::moveCamera, {"isDad"});
  c.method("tweenCamIn", &PlayState::tweenCamIn);
  c.method("popUpScore", &PlayState::popUpScore, {{"note", rt::Value()}});
  c.method("onKeyPress", &PlayState::onKeyPress, {"event"});
  c.method("keyPressed", &PlayState::keyPressed, {"key"});
  c.method("onKeyRelease", &PlayState::onKeyRelease, {"event"});
  c.method("keyReleased", &PlayState::keyReleased, {"key"});
  c.method("keysCheck", &PlayState::keysCheck);
  c.method("noteMiss", &PlayState::noteMiss, {"daNote"});
  c.method("noteMissPress", &PlayState::noteMissPress, {{"direction", 1}});
  c.method("noteMissCommon", &PlayState::noteMissCommon, {"direction", {"note", rt::Value()}});
  c.method("opponentNoteHit", &PlayState::opponentNoteHit, {"note"});
  c.method("goodNoteHit", &PlayState::goodNoteHit, {"note"});
  c.method("invalidateNote", &PlayState::invalidateNote, {"note"});
  c.method("spawnNoteSplashOnNote", &PlayState::spawnNoteSplashOnNote, {"note"});
  c.method("spawnNoteSplash", &PlayState::spawnNoteSplash, {"x", "y", "data", {"note", rt::Value()}});
  c.method("stepHit", &PlayState::stepHit);
  c.method("playerDance", &PlayState::playerDance);
  c.method("sectionHit", &PlayState::sectionHit);
  c.method("startLuasNamed", &PlayState::startLuasNamed, {"luaFile"});
  c.method("startHScriptsNamed", &PlayState::startHScriptsNamed, {"scriptFile"});
  c.method("initHScript", &PlayState::initHScript, {"file"});
  c.method("setOnScripts", &PlayState::setOnScripts, {"variable", "arg", {"exclusions", rt::Value()}});
  c.method("setOnLuas", &PlayState::setOnLuas, {"variable", "arg", {"exclusions", rt::Value()}});
  c.method("setOnHScript", &PlayState::setOnHScript, {"variable", "arg", {"exclusions", rt::Value()}});
  c.method("strumPlayAnim", &PlayState::strumPlayAnim, {"isDad", "id", "time"});
  c.method("initLuaShader", &PlayState::initLuaShader, {"name"});
  c.staticField("STRUM_X", &PlayState::STRUM_X);
  c.staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL);
  c.staticField("ratingStuff", &PlayState::ratingStuff);
  c.staticField("punch", &PlayState::punch);
  c.staticField("time", &PlayState::time);
  c.staticField("hits", &PlayState::hits);
  c.staticField("curStage", &PlayState::curStage);
  c.staticField("stageUI", &PlayState::stageUI);
  c.staticField("SONG", &PlayState::SONG);
  c.requiredStatic("SONG");
  // The getter is a lambda and the setter converts what it is given, so a script may hand over a
  // value that `chartOf` can turn into a chart.
  c.staticProperty(
      "SONG", [] { return PlayState::SONG; }, &PlayState::setSongByName);
  c.staticPlainWriteUsesSetter("SONG");
  c.staticField("isStoryMode", &PlayState::isStoryMode);
  c.staticField("storyWeek", &PlayState::storyWeek);
  c.staticField("storyPlaylist", &PlayState::storyPlaylist);
  c.staticField("storyDifficulty", &PlayState::storyDifficulty);
  c.staticField("prevCamFollow", &PlayState::prevCamFollow);
  c.staticField("changedDifficulty", &PlayState::changedDifficulty);
  c.staticField("chartingMode", &PlayState::chartingMode);
  c.staticField("campaignScore", &PlayState::campaignScore);
  c.staticField("campaignMisses", &PlayState::campaignMisses);
  c.staticField("seenCutscene", &PlayState::seenCutscene);
  c.staticField("deathCounter", &PlayState::deathCounter);
  c.staticField("daPixelZoom", &PlayState::daPixelZoom);
  c.staticField("instance", &PlayState::instance);
  c.staticField("startOnTime", &PlayState::startOnTime);
  // The static has no setter of its own, so the check is attached to the write.
  c.staticCheckedBy("startOnTime", &checkedStartTime);
  c.staticMethod("sortByTime", &PlayState::sortByTime, {"Obj1", "Obj2"});
  c.staticMethod("sortHitNotes", &PlayState::sortHitNotes, {"a", "b"});
  c.staticMethod("getKeyFromEvent", &PlayState::getKeyFromEvent, {"arr", "key"});
  c.staticMethod("get_isPixelStage", &PlayState::get_isPixelStage);
  // Read through its accessor only, so the class's static listing leaves it out.
  c.staticProperty("isPixelStage", &PlayState::get_isPixelStage).unlistedStatic("isPixelStage");
  // Both transitions may be left out; they then arrive as null and are passed on to the base
  // class.
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>,
                rt::Ref<vexel::addons::transition::TransitionData>>({{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

namespace {

// Builds rows of a name and a limit, in rising order of limit. The table and its rows are dynamic
// arrays, as scripts can read and replace them through the static field.
rt::Ref<rt::DynArray> defaultRatingStuff() {
  auto table = rt::make<rt::DynArray>();
  auto row = [&](const char* name, rt::Value limit) {
    auto pair = rt::make<rt::DynArray>();
    pair->push(rt::Value(name));
    pair->push(limit);
    table->push(rt::Value(pair));
  };
  // The first entry spells out std::pair, which fixes the element type for the bare braces that
  // follow it.
  for (auto [name, limit] : {std::pair{"You Suck!", 0.2}, {"Shit", 0.4}, {"Bad", 0.5}, {"Bruh", 0.6}, {"Meh", 0.69},
                             {"Nice", 0.7}, {"Good", 0.8}, {"Great", 0.9}}) {
    row(name, rt::Value::exactFloat(limit));
  }
  // This row and the next share the limit 1, so a search by limit cannot tell them apart; their
  // order in the table is what separates them.
  row("Sick!", rt::Value(1));
  row("Perfect!!", rt::Value(1));
  return table;
}

}  // namespace

// A reference, not a copy: writing here changes the value in PlayRun, and code that uses PlayRun
// sees it at once. The other reference statics below work the same way.
int32_t& PlayState::STRUM_X = backend::PlayRun::STRUM_X;
int32_t& PlayState::STRUM_X_MIDDLESCROLL = backend::PlayRun::STRUM_X_MIDDLESCROLL;
rt::Ref<rt::DynArray> PlayState::ratingStuff = defaultRatingStuff();
rt::Ref<vexel::VxSprite> PlayState::punch;
rt::Ref<vexel::VxSprite> PlayState::time;
rt::Ref<vexel::VxSprite> PlayState::hits;
rt::String PlayState::curStage = "";
rt::String& PlayState::stageUI = backend::PlayRun::stageUI;
rt::Ref<rt::Record>& PlayState::SONG = backend::PlayRun::SONG;

// Converts before it assigns. A value that `chartOf` cannot turn into a chart is refused with the
// full script name of the static, so the refusal points at the write that failed.
rt::Ref<rt::Record> PlayState::setSongByName(rt::Value song) {
  rt::Ref<rt::Record> chart = backend::Song::chartOf(song);
  if (!chart) rt::detail::refuseWrite(staticClass().findStatic("SONG")->qualifiedName, song);
  return SONG = std::move(chart);
}
bool& PlayState::isStoryMode = backend::PlayRun::isStoryMode;
int32_t& PlayState::storyWeek = backend::PlayRun::storyWeek;
rt::Ref<backend::TextList> PlayState::storyPlaylist = rt::make<backend::TextList>();
int32_t& PlayState::storyDifficulty = backend::PlayRun::storyDifficulty;
rt::Ref<vexel::VxObject> PlayState::prevCamFollow;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool& PlayState::seenCutscene = backend::PlayRun::seenCutscene;
int32_t PlayState::deathCounter = 0;
double& PlayState::daPixelZoom = backend::PlayRun::daPixelZoom;
// A strong reference, so the screen stays alive for as long as it is stored here.
rt::Ref<PlayState> PlayState::instance;
// The parts of the run below this screen reach it through the run's hooks.
static const bool screenHooksSet = [] {
  // Reads `instance` when called, not when set, so the hook follows the current screen and gives
  // null when there is none.
  backend::PlayRun::screen = [] { return rt::Ref<backend::MusicBeatState>(PlayState::instance); };
  // Tests the type alone: a play screen that is not the current `instance` also counts.
  backend::PlayRun::isScreen = [](const rt::Value& state) { return state.is<PlayState>(); };
  // The value is of no use in itself; it gives the static an initializer, which is what runs the
  // two assignments at start-up.
  return true;
}();
double PlayState::startOnTime = 0;

// The built-in functions go into ordinary fields, so a script can put its own in their place;
// `callReplaceable` copes when what it put there cannot be called.
PlayState::PlayState() {
  // Weak: the object holds these, so a strong binding would keep it alive by itself.
  updateScore = rt::bindWeak(this, &PlayState::builtinUpdateScore);
  fullComboFunction = rt::bindWeak(this, &PlayState::builtinFullComboFunction);
  updateIconsScale = rt::bindWeak(this, &PlayState::builtinUpdateIconsScale);
  updateIconsPosition = rt::bindWeak(this, &PlayState::builtinUpdateIconsPosition);
}

void PlayState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                          rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  radorurivMap = fresh<CharacterMap>();
  dadMap = fresh<CharacterMap>();
  gfMap = fresh<CharacterMap>();
  variables = fresh<rt::StringMap<rt::Value>>();
  hscriptArray = fresh<HScriptList>();
  instancesExclude = fresh<backend::TextList>();
  modchartTweens = fresh<TagMap<vexel::tweens::VxTween>>();
  modchartSprites = fresh<TagMap<vexel::VxSprite>>();
  modchartTimers = fresh<TagMap<vexel::util::VxTimer>>();
  modchartSounds = fresh<TagMap<vexel::sound::VxSound>>();
  modchartTexts = fresh<TagMap<vexel::text::VxText>>();
  modchartSaves = fresh<TagMap<vexel::util::VxSave>>();
  BF_X = 770;
  BF_Y = 100;
  DAD_X = 100;
  DAD_Y = 100;
  GF_X = 400;
  GF_Y = 130;
  // The setter works out noteKillOffset from playbackRate, which gets its value only further down,
  // so both are written by hand; 350 is what 350 / 1 * 1 gives.
  songSpeed = 1;
  songSpeedType = "multiplicative";
  noteKillOffset = 350;
  // Not through `set_playbackRate`, which would also change the global animation scale and the hit
  // window and write to the scripts, whose luaArray is made further down.
  playbackRate = 1;
  spawnTime = 2000;
  unspawnNotes = fresh<NoteList>();
  eventNotes = fresh<EventList>();
  camZoomingMult = 1;
  camZoomingDecay = 1;
  curSong = "";
  gfSpeed = 1;
  health = 1;
  ratingsData = backend::Rating::loadDefault();
  updateTime = true;
  healthGain = 0.4;
  healthLoss = 6;
  cameraSpeed = 1;
  defaultCamZoom = 1.05;
  singAnimations = fresh<backend::TextList>();
  for (const char* name : {"singLEFT", "singDOWN", "singUP", "singRIGHT"}) singAnimations->push(name);
  storyDifficultyText = "";
  detailsText = "";
  detailsPausedText = "";
  keysPressed = fresh<rt::Array<int32_t>>();
  luaArray = fresh<LuaList>();
  introSoundsSuffix = "";
  noteTypes = fresh<backend::TextList>();
  eventsPushed = fresh<backend::TextList>();
  autoUpdateRPC = true;
  canReset = true;
  canPause = true;
  allowDebugKeys = true;
  iconsAnimations = true;
  showComboNum = true;
  showRating = true;
  strumsBlocked = fresh<rt::Array<bool>>();
  // No step or beat counted from 0 equals -1, so step 0 is not mistaken for one already handled.
  lastStepHit = -1;
  lastBeatHit = -1;
  ratingName = "?";
  runtimeShaders = fresh<TagMap<ShaderSources>>();
  // Comes last, so whatever the base class calls on this object already finds the collections made
  // and the defaults set.
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
}

bool PlayState::get_isPixelStage() { return backend::PlayRun::isPixelStage(); }

int32_t PlayState::sortByTime(const rt::Value& a, const rt::Value& b) {
  const double ta = rt::Reflect::field(a, "strumTime").toFloat();
  const double tb = rt::Reflect::field(b, "strumTime").toFloat();
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// Priority outranks time: a low-priority note at 100 ms sorts after a normal one at 200 ms. Time
// decides when both have the same priority, and equal times give 0.
int32_t PlayState::sortHitNotes(const rt::Ref<objects::Note>& a, const rt::Ref<objects::Note>& b) {
  if (!a || !b) rt::throwNullObject();
  if (a->lowPriority && !b->lowPriority) return 1;
  if (!a->lowPriority && b->lowPriority) return -1;
  return a->strumTime < b->strumTime ? -1 : a->strumTime > b->strumTime ? 1 : 0;
}

// Returns the index in arr of the first name whose keyboard binds contain the key, or -1. If the
// second name is the one bound to the key, the result is 1; a key bound to two names gives the
// lower index.
int32_t PlayState::getKeyFromEvent(const rt::Ref<backend::TextList>& arr, int32_t key) {
  // A key of -1 is turned away first, so it cannot match a bind list that happens to hold -1.
  if (key == -1 || !arr) return -1;
  // The conditional yields a temporary because one arm is nullptr, and binding it to a const
  // reference keeps it alive to the end of the function.
  const auto& binds = backend::Controls::instance ? backend::Controls::instance->keyboardBinds : nullptr;
  if (!binds) return -1;
  for (int32_t i = 0; i < arr->length(); ++i) {
    const rt::Ref<backend::BindList> keys = binds->get(arr->get(i));
    // A name without binds gives null here and is passed over.
    if (keys && keys->indexOf(key) >= 0) return i;
  }
  return -1;
}

// Calls a function held in a script-writable field. When the field holds something else, it
// reports the field's name once and returns an empty value, so the caller carries on instead of
// failing in mid-frame.
rt::Value PlayState::callReplaceable(const char* field, const rt::Value& function, rt::Args args) {
  // Compared through string_view, so the match is by text and not by pointer.
  const auto skipped = std::find(skippedReplaceables_.begin(), skippedReplaceables_.end(), std::string_view(field));
  if (function.isFunction()) {
    // The function works again, so its mark is dropped; losing it a second time is then reported
    // anew.
    if (skipped != skippedReplaceables_.end()) skippedReplaceables_.erase(skipped);
    return rt::call(function, args);
  }
  // Said once: the state calls some of these every frame.
  if (skipped == skippedReplaceables_.end()) {
    // Marked before the message goes out, so the report is not repeated should showing it lead
    // back here.
    skippedReplaceables_.push_back(field);
    addTextToDebug(rt::String("ERROR (") + field + ") - Null Function Pointer", static_cast<int32_t>(0xFFFF0000));
  }
  return rt::Value();
}

// Before the song is generated there are no notes to resize, so that step is skipped. Afterwards
// the ratio is new over old, since sustains stretch with speed: going from 2 to 3 gives 1.5.
double PlayState::set_songSpeed(double value) {
  if (generatedMusic) {
    // Uses the old songSpeed, so it has to come before the assignment below.
    const double ratio = value / songSpeed;
    if (ratio != 1) resizeNotesByRatio(notes, unspawnNotes, ratio);
  }
  songSpeed = value;
  // Faster scroll shortens the offset and a faster rate lengthens it, with stepCrochet as the
  // floor. With stepCrochet at 100 and rate 1, speed 2 gives 175, while speed 4 would give 87.5
  // and is raised to 100.
  noteKillOffset = std::max(Conductor::stepCrochet, 350 / value * playbackRate);
  return value;
}

double PlayState::set_playbackRate(double value) {
  if (generatedMusic) {
    // Music and both vocal tracks get the pitch together, or they would drift apart. Each is
    // tested first because the track may not exist.
    if (vocals) vocals->set_pitch(value);
    if (opponentVocals) opponentVocals->set_pitch(value);
    if (vexel::VxG::sound && vexel::VxG::sound->music) vexel::VxG::sound->music->set_pitch(value);
    // Old over new, the reverse of the speed ratio: going from rate 1 to 2 gives 0.5. It must be
    // worked out before playbackRate is overwritten.
    const double ratio = playbackRate / value;
    if (ratio != 1) resizeNotesByRatio(notes, unspawnNotes, ratio);
  }
  playbackRate = value;
  vexel::VxG::animationTimeScale = value;
  // The window is kept in song time, which passes faster at a higher rate. Scaling by the rate
  // leaves the player the same real time: at rate 2 the window covers twice the song milliseconds
  // in the same span.
  Conductor::safeZoneOffset = value * (ClientPrefs::data->safeFrames / 60 * 1000);
  // Scripts hold their own variable of this name, so it is refreshed after the field has changed.
  setOnScripts("playbackRate", rt::Value::exactFloat(value));
  return playbackRate;
}

// The checked way in for scripts. The setter itself does not check, so a direct caller must keep 0
// out: the rate is a divisor in its resize ratio.
double PlayState::setPlaybackRateByName(double value) { return set_playbackRate(checkedRate(value)); }

double PlayState::setSongSpeedByName(double value) { return set_songSpeed(checkedScrollSpeed(value)); }

void PlayState::setSongTimeByName(double time) { setSongTime(ranges::songTime("move the song to", time)); }

void PlayState::clearNotesBeforeByName(double time) {
  clearNotesBefore(ranges::songTime("clear the notes before", time));
}

// The value is stored first and without limits, so the early return below skips the icons but not
// the health.
double PlayState::set_health(double value) {
  health = value;
  if (!iconsAnimations || !healthBar || !healthBar->enabled) return health;
  // The bar works out its percent from its own function, so it is refreshed first; otherwise the
  // icons would be judged by the percent from before this change.
  if (healthBar->valueFunction.isFunction()) healthBar->updatePercent();
  auto frame = [](const rt::Ref<objects::HealthIcon>& icon, bool second) {
    if (icon && icon->animation && icon->animation->get_curAnim()) icon->animation->get_curAnim()->set_curFrame(second ? 1 : 0);
  };
  // At 15 percent iconP1 shows frame 1 and iconP2 frame 0; at 85 it is the reverse. Exactly 20 or
  // 80 leaves both on frame 0.
  frame(iconP1, healthBar->percent < 20);
  frame(iconP2, healthBar->percent > 80);
  return health;
}

// Searches sprites, then texts, then variables, and the first hit wins, so a tag used for both a
// sprite and a text gives the sprite. A false text skips the texts map but not the variables. An
// unknown tag gives null.
rt::Ref<vexel::VxSprite> PlayState::getLuaObject(const rt::String& tag, bool text) {
  if (modchartSprites->exists(tag)) return modchartSprites->get(tag);
  if (text && modchartTexts->exists(tag)) return modchartTexts->get(tag);
  if (variables->exists(tag)) return variables->get(tag).as<vexel::VxSprite>();
  return nullptr;
}

}  // namespace states
