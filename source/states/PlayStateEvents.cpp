// Chart events run by the play state: the built-in table (cheers, zooms, animations,
// camera, idle suffixes, shakes, character changes, scroll speed, properties, sounds),
// then every event, built in or not, reaches the stages and the scripts.
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ChartCheck.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "source/veradid/HScript.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/VxG.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

using backend::ClientPrefs;
using objects::Character;
using vexel::VxG;

namespace {

// The number the text begins with; null when it begins with none.
rt::Value leadingNumber(const rt::String& text) {
  const double n = text.isNull() ? std::nan("") : rt::parseFloat(text.view());
  return std::isnan(n) ? rt::Value() : rt::Value::exactFloat(n);
}

// A number holder's value, the default written into it first when it holds none.
double orDefault(rt::Value& holder, double fallback) {
  if (holder.isNull()) holder = rt::Value::exactFloat(fallback);
  return holder.toFloat();
}

// Charts carry every value as text: a property that holds a number or a flag takes the
// text's number or flag ("radoruriv.alpha" "0.5" is half alpha, not 0); any other
// property, or a text that reads as neither, takes the text.
rt::Value propertyValue(const rt::Value& current, const rt::String& text) {
  if (current.isNumber()) {
    const rt::Value n = leadingNumber(text);
    if (!n.isNull()) return n;
  } else if (current.isBool()) {
    const rt::String word = rt::trim(text.toLowerCase());
    if (word == "true" || word == "false") return rt::Value(word == "true");
  }
  return rt::Value(text);
}

// A value naming a side: lower case, blanks trimmed.
rt::String sideWord(const rt::String& value) { return value.isNull() ? rt::String("") : rt::trim(value.toLowerCase()); }
bool namesPlayer(const rt::String& word) { return word == "bf" || word == "radoruriv"; }
bool namesGirlfriend(const rt::String& word) { return word == "gf" || word == "girlfriend"; }

// The leading integer of the text, 0 when none.
int32_t leadingInt(const rt::String& text) { return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0); }

bool girlfriendLike(const rt::String& name) { return rt::startsWith(name, "gf-") || name == "gf"; }

// The character a value names: a side word for the player or the girlfriend, else the
// side number (1 the player, 2 the girlfriend, anything else the opponent).
rt::Ref<Character> characterNamed(const PlayState& game, const rt::String& value, int32_t side) {
  const rt::String word = sideWord(value);
  if (namesPlayer(word)) return game.radoruriv;
  if (namesGirlfriend(word)) return game.gf;
  return side == 1 ? game.radoruriv : side == 2 ? game.gf : game.dad;
}

void cheer(const rt::Ref<Character>& who, const char* animation, double holdTime) {
  who->playAnim(animation, true);
  who->specialAnim = true;
  who->heyTimer = holdTime;
}

// "0, 0.05" as (duration, intensity); a missing or non-numeric part counts as 0.
void shakeBy(const rt::Ref<vexel::VxCamera>& camera, const rt::String& value) {
  if (!camera) return;
  const std::string text = value.isNull() ? std::string() : value.text();
  const size_t comma = text.find(',');
  auto part = [](const std::string& piece) {
    const double n = rt::parseFloat(rt::trim(rt::String(piece)).view());
    return std::isnan(n) ? 0.0 : n;
  };
  const double duration = part(text.substr(0, comma));
  const double intensity = comma == std::string::npos ? 0.0 : part(text.substr(comma + 1));
  if (duration > 0 && intensity != 0) camera->shake(intensity, duration);
}

}  // namespace

void PlayState::triggerEvent(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                             double strumTime) {
  rt::Value flValue1 = leadingNumber(value1), flValue2 = leadingNumber(value2);

  if (eventName == "Hey!") {
    const rt::String who = sideWord(value1);
    const bool playerOnly = namesPlayer(who) || who == "0";
    const bool girlfriendOnly = namesGirlfriend(who) || who == "1";
    if (flValue2.isNull() || flValue2.toFloat() <= 0) flValue2 = rt::Value::exactFloat(0.6);
    const double holdTime = flValue2.toFloat();
    if (!playerOnly) {
      if (dad && rt::startsWith(dad->curCharacter, "gf")) cheer(dad, "cheer", holdTime);
      else if (gf) cheer(gf, "cheer", holdTime);
    }
    if (!girlfriendOnly && radoruriv) cheer(radoruriv, "hey", holdTime);
  } else if (eventName == "Set GF Speed") {
    if (flValue1.isNull() || flValue1.toFloat() < 1) flValue1 = rt::Value(1);
    gfSpeed = rt::roundInt(flValue1.toFloat());
  } else if (eventName == "Add Camera Zoom") {
    if (ClientPrefs::data->camZooms && VxG::camera && VxG::camera->zoom < 1.35) {
      const double gameZoom = orDefault(flValue1, 0.015), hudZoom = orDefault(flValue2, 0.03);
      VxG::camera->set_zoom(VxG::camera->zoom + gameZoom);
      if (camHUD) camHUD->set_zoom(camHUD->zoom + hudZoom);
    }
  } else if (eventName == "Play Animation") {
    const rt::String who = sideWord(value2);
    // The number's default is filled in only when no side word decided.
    const int32_t side = namesPlayer(who) || namesGirlfriend(who) ? 0 : rt::roundInt(orDefault(flValue2, 0));
    if (const rt::Ref<Character> character = characterNamed(*this, value2, side)) {
      character->playAnim(value1, true);
      character->specialAnim = true;
    }
  } else if (eventName == "Camera Follow Pos") {
    if (camFollow) {
      isCameraOnForcedPos = false;
      if (!flValue1.isNull() || !flValue2.isNull()) {
        isCameraOnForcedPos = true;
        camFollow->set_x(orDefault(flValue1, 0));
        camFollow->set_y(orDefault(flValue2, 0));
      }
    }
  } else if (eventName == "Alt Idle Animation") {
    if (const rt::Ref<Character> character = characterNamed(*this, value1, leadingInt(value1))) {
      character->idleSuffix = value2;
      character->recalculateDanceIdle();
    }
  } else if (eventName == "Screen Shake") {
    shakeBy(camGame, value1);
    shakeBy(camHUD, value2);
  } else if (eventName == "Change Character") {
    const rt::String who = sideWord(value1);
    int32_t side = namesGirlfriend(who) ? 2 : (who == "dad" || who == "opponent") ? 1 : leadingInt(value1);
    if (side >= 0 && side <= 2) changeCharacter(side, value2);
    reloadHealthBarColors();
  } else if (eventName == "Change Scroll Speed") {
    if (songSpeedType != "constant") {
      const double multiplier = orDefault(flValue1, 1), duration = orDefault(flValue2, 0);
      const double chartSpeed = backend::chart::scrollSpeed(SONG);
      const double newSpeed = chartSpeed * ClientPrefs::getGameplaySetting("scrollspeed").toFloat() * multiplier;
      // Slower than play takes, every note would join it at once and never leave; faster,
      // each would pass in no time (and a tween there would be refused on its way).
      if (newSpeed >= vexel::system::ranges::kSlowestScroll && newSpeed <= vexel::system::ranges::kFastestScroll) {
        if (duration <= 0) {
          set_songSpeed(newSpeed);
        } else {
          rt::WeakRef<PlayState> self(this);
          auto options = rt::record({{"ease", rt::function(&vexel::tweens::VxEase::linear)},
                                     {"onComplete", rt::closure([self](rt::Args) {
                                        if (auto game = self.lock()) game->songSpeedTween = nullptr;
                                        return rt::Value();
                                      })}});
          songSpeedTween = vexel::tweens::VxTween::tween(
              rt::Value(rt::Ref<PlayState>(this)), rt::Value(rt::record({{"songSpeed", rt::Value::exactFloat(newSpeed)}})),
              duration / playbackRate, options);
        }
      }
    }
  } else if (eventName == "Set Property") {
    try {
      const std::vector<rt::String> parts = (value1.isNull() ? rt::String("") : value1).split(".");
      rt::Value owner(rt::Ref<PlayState>(this));
      if (parts.size() > 1) {
        auto path = rt::make<rt::Array<rt::String>>();
        for (const rt::String& part : parts) path->push(part);
        // The loop resolves every part but the last.
        owner = veradid::LuaUtils::getPropertyLoop(path);
      }
      const rt::String& property = parts.size() > 1 ? parts.back() : value1;
      const rt::String text = value2.isNull() ? rt::String("") : value2;
      veradid::LuaUtils::setVarInArray(
          owner, property, propertyValue(veradid::LuaUtils::getVarInArray(owner, property), text));
    } catch (const rt::Thrown& error) {
      addTextToDebug("ERROR (\"Set Property\" Event) - " + veradid::HScript::firstLine(error.value().toText(), true),
                     static_cast<int32_t>(0xFFFF0000));
    }
  } else if (eventName == "Play Sound") {
    const double volume = orDefault(flValue2, 1);
    VxG::sound->play(rt::Value(backend::Paths::sound(value1)), volume);
  }

  stagesFunc([&](backend::BaseStage& stage) {
    stage.eventCalled(eventName, value1, value2, flValue1, flValue2, strumTime);
  });
  const rt::Value args[] = {rt::Value(eventName), rt::Value(value1), rt::Value(value2),
                            rt::Value::exactFloat(strumTime)};
  callOnScripts("onEvent", args);
}

void PlayState::changeCharacter(int32_t side, const rt::String& name) {
  struct Side {
    rt::Ref<Character>* current;
    rt::Ref<CharacterMap> map;
    rt::Ref<objects::HealthIcon> icon;
    const char* scriptName;
  };
  const Side sides[] = {{&radoruriv, radorurivMap, iconP1, "radorurivName"},
                        {&dad, dadMap, iconP2, "dadName"},
                        {&gf, gfMap, nullptr, "gfName"}};
  const Side& s = sides[side];
  rt::Ref<Character>& current = *s.current;
  if (!current) return;  // no girlfriend (or a script emptied the side): nothing to swap
  if (current->curCharacter != name) {
    // A character a script destroyed is made again.
    if (rt::Ref<Character> kept = s.map->get(name); kept && kept->_destroyed) s.map->remove(name);
    if (!s.map->exists(name)) addCharacterToList(name, side);
    rt::Ref<Character> next = s.map->get(name);
    if (next) {
      const bool wasGirlfriendLike = girlfriendLike(current->curCharacter);
      const double lastAlpha = current->alpha;
      current->set_alpha(0.00001);
      current = next;
      current->set_alpha(lastAlpha);
      if (side == 1 && gf) {
        if (girlfriendLike(current->curCharacter)) gf->set_visible(false);
        else if (wasGirlfriendLike) gf->set_visible(true);
      }
      if (s.icon) s.icon->changeIcon(current->healthIcon);
    }
  }
  setOnScripts(s.scriptName, rt::Value(current->curCharacter));
}

}  // namespace states
