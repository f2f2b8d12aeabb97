#include "source/states/PlayState.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/BaseStage.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "runtime/Trace.h"
#include "source/backend/Paths.h"
#include "source/veradid/DebugLuaText.h"
#include "source/veradid/LuaUtils.h"

namespace states {

RT_REGISTER(PlayState)
void PlayState::bind(rt::ClassBuilder<PlayState>& c) {
  c.field("playbackRate", &PlayState::playbackRate);
  c.field("songSpeed", &PlayState::songSpeed);
  c.staticField("STRUM_X", &PlayState::STRUM_X);
  c.staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL);
  c.staticField("daPixelZoom", &PlayState::daPixelZoom);
  c.staticField("SONG", &PlayState::SONG);
  c.staticField("instance", &PlayState::instance);
  c.staticField("stageUI", &PlayState::stageUI);
  c.staticProperty("isPixelStage", &PlayState::get_isPixelStage);
  c.staticMethod("get_isPixelStage", &PlayState::get_isPixelStage);
  c.staticField("isStoryMode", &PlayState::isStoryMode);
  c.staticField("storyDifficulty", &PlayState::storyDifficulty);
  c.staticField("storyWeek", &PlayState::storyWeek);
  c.staticField("seenCutscene", &PlayState::seenCutscene);
  c.staticField("curStage", &PlayState::curStage);
  c.field("songName", &PlayState::songName);
  c.field("paused", &PlayState::paused);
  c.field("inCutscene", &PlayState::inCutscene);
  c.field("canPause", &PlayState::canPause);
  c.field("defaultCamZoom", &PlayState::defaultCamZoom);
  c.field("camFollow", &PlayState::camFollow);
  c.field("radoruriv", &PlayState::radoruriv);
  c.field("dad", &PlayState::dad);
  c.field("gf", &PlayState::gf);
  c.field("radorurivGroup", &PlayState::radorurivGroup);
  c.field("dadGroup", &PlayState::dadGroup);
  c.field("gfGroup", &PlayState::gfGroup);
  c.field("healthBar", &PlayState::healthBar);
  c.field("timeBar", &PlayState::timeBar);
  c.field("vocals", &PlayState::vocals);
  c.field("startCallback", &PlayState::startCallback);
  c.field("endCallback", &PlayState::endCallback);
  c.field("luaArray", &PlayState::luaArray);
  c.field("variables", &PlayState::variables);
  c.field("modchartSprites", &PlayState::modchartSprites);
  c.field("modchartTexts", &PlayState::modchartTexts);
  c.field("modchartSounds", &PlayState::modchartSounds);
  c.field("modchartTweens", &PlayState::modchartTweens);
  c.field("modchartTimers", &PlayState::modchartTimers);
  c.field("modchartSaves", &PlayState::modchartSaves);
  c.field("luaDebugGroup", &PlayState::luaDebugGroup);
  c.field("isDead", &PlayState::isDead);
  c.field("camGame", &PlayState::camGame);
  c.field("camHUD", &PlayState::camHUD);
  c.field("camOther", &PlayState::camOther);
  c.field("strumLineNotes", &PlayState::strumLineNotes);
  c.field("healthGain", &PlayState::healthGain);
  c.field("healthLoss", &PlayState::healthLoss);
  c.field("unifiedSustains", &PlayState::unifiedSustains);
  c.field("instakillOnMiss", &PlayState::instakillOnMiss);
  c.field("cpuControlled", &PlayState::cpuControlled);
  c.field("practiceMode", &PlayState::practiceMode);
  c.field("BF_X", &PlayState::BF_X);
  c.field("BF_Y", &PlayState::BF_Y);
  c.field("DAD_X", &PlayState::DAD_X);
  c.field("DAD_Y", &PlayState::DAD_Y);
  c.field("GF_X", &PlayState::GF_X);
  c.field("GF_Y", &PlayState::GF_Y);
  c.staticField("changedDifficulty", &PlayState::changedDifficulty);
  c.staticField("chartingMode", &PlayState::chartingMode);
  c.field("songScore", &PlayState::songScore);
  c.field("songHits", &PlayState::songHits);
  c.field("songMisses", &PlayState::songMisses);
  c.field("combo", &PlayState::combo);
  c.field("health", &PlayState::health).property(nullptr, &PlayState::set_health);
  c.field("totalPlayed", &PlayState::totalPlayed);
  c.field("totalNotesHit", &PlayState::totalNotesHit);
  c.field("ratingPercent", &PlayState::ratingPercent);
  c.field("ratingName", &PlayState::ratingName);
  c.field("ratingFC", &PlayState::ratingFC);
  c.field("transitioning", &PlayState::transitioning);
  c.method("set_health", &PlayState::set_health, {"value"});
  c.method("RecalculateRating", &PlayState::RecalculateRating, {{"badHit", false}});
  c.method("addTextToDebug", &PlayState::addTextToDebug, {"text", "color"});
  c.method("startLuasNamed", &PlayState::startLuasNamed, {"luaFile"});
  c.method("getLuaObject", &PlayState::getLuaObject, {"tag", {"text", true}});
  c.method("triggerEvent", &PlayState::triggerEvent, {"eventName", "value1", "value2", "strumTime"});
  c.method("setOnLuas", &PlayState::setOnLuas, {"variable", "arg", "exclusions"});
  c.constructor<>();
}

int32_t PlayState::STRUM_X = 42;
int32_t PlayState::STRUM_X_MIDDLESCROLL = -278;
double PlayState::daPixelZoom = 6;
rt::Ref<rt::Record> PlayState::SONG;
rt::Ref<PlayState> PlayState::instance;
rt::String PlayState::stageUI = "normal";
bool PlayState::isStoryMode = false;
int32_t PlayState::storyDifficulty = 1;
int32_t PlayState::storyWeek = 0;
bool PlayState::seenCutscene = false;
rt::String PlayState::curStage;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;

bool PlayState::get_isPixelStage() { return stageUI == "pixel" || rt::endsWith(stageUI, "-pixel"); }

void PlayState::create() {
  instance = rt::Ref<PlayState>(this);
  MusicBeatState::create();
  camGame = vexel::VxG::camera;
  camHUD = rt::make<vexel::VxCamera>();
  camOther = rt::make<vexel::VxCamera>();
  camHUD->bgColor = 0;
  camOther->bgColor = 0;
  vexel::VxG::cameras->add(camHUD, false);
  vexel::VxG::cameras->add(camOther, false);
  luaDebugGroup = rt::make<vexel::group::VxTypedGroup>();
  auto top = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  top->push(camOther);
  luaDebugGroup->set_cameras(top);
  add(luaDebugGroup);
  radorurivGroup = rt::make<vexel::group::VxSpriteGroup>(BF_X, BF_Y);
  dadGroup = rt::make<vexel::group::VxSpriteGroup>(DAD_X, DAD_Y);
  gfGroup = rt::make<vexel::group::VxSpriteGroup>(GF_X, GF_Y);
  if (curStage == "stage") {
    if (const rt::ClassInfo* stage = rt::Type::resolveClass("states.stages.StageWeek1")) rt::Type::createInstance(stage, {});
  }
  add(gfGroup);
  add(dadGroup);
  add(radorurivGroup);
  stagesFunc([](backend::BaseStage& stage) { stage.createPost(); });
}

void PlayState::destroy() {
  stopScripts();
  if (instance.get() == this) instance = nullptr;
  MusicBeatState::destroy();
}

double PlayState::set_health(double value) {
  health = value;
  return health;
}

void PlayState::RecalculateRating(bool) {
  using veradid::LuaUtils;
  setOnLuas("score", songScore);
  setOnLuas("misses", songMisses);
  setOnLuas("hits", songHits);
  setOnLuas("combo", combo);
  if (callOnLuas("onRecalculateRating") != LuaUtils::Function_Stop) {
    static const std::pair<const char*, double> ratingStuff[] = {
        {"You Suck!", 0.2}, {"Shit", 0.4}, {"Bad", 0.5}, {"Bruh", 0.6}, {"Meh", 0.69},
        {"Nice", 0.7},      {"Good", 0.8}, {"Great", 0.9}, {"Sick!", 1}, {"Perfect!!", 1}};
    ratingName = "?";
    if (totalPlayed != 0) {
      ratingPercent = std::clamp(totalNotesHit / totalPlayed, 0.0, 1.0);
      ratingName = ratingStuff[9].first;
      for (int i = 0; i < 9; ++i) {
        if (ratingPercent < ratingStuff[i].second) {
          ratingName = ratingStuff[i].first;
          break;
        }
      }
    }
  }
  setOnLuas("rating", ratingPercent);
  setOnLuas("ratingName", ratingName);
  setOnLuas("ratingFC", ratingFC);
}

void PlayState::addTextToDebug(const rt::String& text, int32_t color) {
  if (!luaDebugGroup) luaDebugGroup = rt::make<vexel::group::VxTypedGroup>();
  auto line = rt::dynamicCast<veradid::DebugLuaText>(luaDebugGroup->recycle(&veradid::DebugLuaText::staticClass()));
  if (!line) return;
  if (camOther) {
    // The lines draw on the top camera whatever camera list they were made with.
    auto top = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
    top->push(camOther);
    line->set_cameras(top);
  }
  line->set_text(text);
  line->set_color(color);
  line->disableTime = 6;
  line->set_alpha(1);
  line->set_x(10);
  line->set_y(8 - line->get_height());
  const double step = line->get_height() + 2;
  luaDebugGroup->forEachAlive(rt::closure([step](rt::Args args) {
    if (auto member = args.empty() ? nullptr : args[0].as<veradid::DebugLuaText>()) member->set_y(member->y + step);
    return rt::Value();
  }));
  luaDebugGroup->add(line);
  RT_TRACE(text);
}

namespace {

bool listed(const rt::Ref<backend::TextList>& names, const rt::String& name) {
  return names && names->indexOf(name) >= 0;
}

}  // namespace

rt::Value PlayState::callOnLuas(const rt::String& funcToCall, rt::Args args, bool ignoreStops,
                                const rt::Ref<backend::TextList>& exclusions,
                                const rt::Ref<rt::DynArray>& excludeValues) {
  using veradid::LuaUtils;
  rt::Value returnVal = LuaUtils::Function_Continue;
  auto excluded = [&](const rt::Value& v) {
    if (!excludeValues) return v == LuaUtils::Function_Continue;
    return excludeValues->indexOf(v) >= 0;
  };
  std::vector<rt::Ref<veradid::JambleLua>> closedScripts;
  rt::Ref<rt::Array<rt::Ref<veradid::JambleLua>>> scripts = luaArray;
  for (int32_t i = 0; i < scripts->length(); ++i) {
    rt::Ref<veradid::JambleLua> script = scripts->get(i);
    if (!script) continue;
    if (script->closed) {
      closedScripts.push_back(script);
      continue;
    }
    if (listed(exclusions, script->scriptName)) continue;
    const rt::Value myValue = script->call(funcToCall, args);
    if ((myValue == LuaUtils::Function_StopLua || myValue == LuaUtils::Function_StopAll) && !excluded(myValue) &&
        !ignoreStops) {
      returnVal = myValue;
      break;
    }
    if (!myValue.isNull() && !excluded(myValue)) returnVal = myValue;
    if (script->closed) closedScripts.push_back(script);
  }
  for (const auto& script : closedScripts) scripts->remove(script);
  return returnVal;
}

void PlayState::setOnLuas(const rt::String& variable, const rt::Value& arg,
                          const rt::Ref<backend::TextList>& exclusions) {
  for (int32_t i = 0; i < luaArray->length(); ++i) {
    rt::Ref<veradid::JambleLua> script = luaArray->get(i);
    if (script && !listed(exclusions, script->scriptName)) script->set(variable, arg);
  }
}

bool PlayState::startLuasNamed(const rt::String& luaFile) {
  rt::String path = backend::Paths::modFolders(luaFile);
  if (!veradid::JambleLua::scriptFileExists(path)) path = rt::String("assets/shared/") + luaFile;
  if (!veradid::JambleLua::scriptFileExists(path)) return false;
  for (int32_t i = 0; i < luaArray->length(); ++i) {
    if (luaArray->get(i) && luaArray->get(i)->scriptName == path) return false;
  }
  rt::make<veradid::JambleLua>(path);
  return true;
}

rt::Ref<vexel::VxSprite> PlayState::getLuaObject(const rt::String& tag, bool text) {
  if (modchartSprites->exists(tag)) return modchartSprites->get(tag);
  if (text && modchartTexts->exists(tag)) return modchartTexts->get(tag);
  if (variables->exists(tag)) return variables->get(tag).as<vexel::VxSprite>();
  return nullptr;
}

void PlayState::triggerEvent(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                             double strumTime) {
  auto number = [](const rt::String& text) {
    const double n = text.isNull() ? std::nan("") : rt::parseFloat(text.view());
    return std::isnan(n) ? rt::Value() : rt::Value::exactFloat(n);
  };
  const rt::Value flValue1 = number(value1), flValue2 = number(value2);
  stagesFunc([&](backend::BaseStage& stage) {
    stage.eventCalled(eventName, value1, value2, flValue1, flValue2, strumTime);
  });
  const rt::Value args[] = {rt::Value(eventName), rt::Value(value1), rt::Value(value2),
                            rt::Value::exactFloat(strumTime)};
  callOnLuas("onEvent", args);
}

void PlayState::stopScripts() {
  rt::Ref<rt::Array<rt::Ref<veradid::JambleLua>>> scripts = luaArray;
  for (int32_t i = 0; i < scripts->length(); ++i) {
    rt::Ref<veradid::JambleLua> script = scripts->get(i);
    if (!script) continue;
    script->call("onDestroy");
    script->stop();
  }
  luaArray = rt::make<rt::Array<rt::Ref<veradid::JambleLua>>>();
  veradid::JambleLua::customFunctions->clear();
}

}  // namespace states
