/*
 * Keeps the achievement definitions, the score of each name and the list of unlocked names, all as
 * static state shared by the whole program. load copies scores and unlocks out of the default save
 * once, while reloadList rebuilds the definitions that come from mods. Score changes pass through
 * _scoreFunc, which calls unlock when the maximum is reached; unlock records the name, saves and
 * starts a popup. Popups stay in _popups until they destroy themselves. load or init has to run
 * before reloadList, which relies on _originalLength.
 */
#include "source/backend/Achievements.h"

#include <cstdlib>
#include <exception>

#include "platform/gale/System.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "runtime/TolerantJson.h"
#include "runtime/Trace.h"
#include "source/backend/AchievementPopup.h"
#include "source/backend/Files.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace backend {

RT_REGISTER(Achievements)
void Achievements::bind(rt::ClassBuilder<Achievements>& c) {
  c.staticField("achievements", &Achievements::achievements);
  c.staticField("variables", &Achievements::variables);
  c.staticField("achievementsUnlocked", &Achievements::achievementsUnlocked);
  c.staticField("_firstLoad", &Achievements::_firstLoad);
  c.staticField("_lastUnlock", &Achievements::_lastUnlock);
  c.staticField("_popups", &Achievements::_popups);
  c.staticField("_sortID", &Achievements::_sortID);
  c.staticField("_originalLength", &Achievements::_originalLength);
  c.staticProperty("showingPopups", &Achievements::get_showingPopups);
  c.staticMethod("init", &Achievements::init);
  c.staticMethod("load", &Achievements::load);
  c.staticMethod("save", &Achievements::save);
  c.staticMethod("exists", &Achievements::exists, {"name"});
  c.staticMethod("get", &Achievements::get, {"name"});
  c.staticMethod("isUnlocked", &Achievements::isUnlocked, {"name"});
  c.staticMethod("getScore", &Achievements::getScore, {"name"});
  c.staticMethod("setScore", &Achievements::setScore, {"name", "value", {"saveIfNotUnlocked", true}});
  c.staticMethod("addScore", &Achievements::addScore, {"name", {"value", 1}, {"saveIfNotUnlocked", true}});
  c.staticMethod("_scoreFunc", &Achievements::_scoreFunc,
                 {"name", {"mode", 0}, {"addOrSet", 1}, {"saveIfNotUnlocked", true}});
  c.staticMethod("unlock", &Achievements::unlock, {"name", {"autoStartPopup", true}});
  c.staticMethod("startPopup", &Achievements::startPopup, {"achieve", {"endFunc", rt::Value()}});
  c.staticMethod("get_showingPopups", &Achievements::get_showingPopups);
  c.staticMethod("createAchievement", &Achievements::createAchievement, {"name", "data", {"mod", rt::Value()}});
  c.staticMethod("reloadList", &Achievements::reloadList);
  c.staticMethod("loadAchievementJson", &Achievements::loadAchievementJson, {"path", {"addMods", true}});
  c.staticMethod("addLuaCallbacks", &Achievements::addLuaCallbacks, {"lua"});
}

rt::Ref<Achievements::Definitions> Achievements::achievements = rt::make<Definitions>();
rt::Ref<rt::StringMap<double>> Achievements::variables = rt::make<rt::StringMap<double>>();
rt::Ref<rt::Array<rt::String>> Achievements::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
bool Achievements::_firstLoad = true;
// Far enough below zero that the first unlock plays its sound even at timer value 0: the distance
// is 999, above the 100 that unlock asks for.
int32_t Achievements::_lastUnlock = -999;
rt::Ref<rt::Array<rt::Ref<objects::AchievementPopup>>> Achievements::_popups =
    rt::make<rt::Array<rt::Ref<objects::AchievementPopup>>>();
int32_t Achievements::_sortID = 0;
// Negative means that init has not run yet; load tests for this.
int32_t Achievements::_originalLength = -1;

namespace {

// The default save's data object; null while the save is not bound.
rt::Value saveData() { return vexel::VxG::save ? vexel::VxG::save->data : rt::Value(); }

// Does nothing while there is no save, so scores and unlocks then last only as long as the
// process.
void flushSave() {
  if (vexel::VxG::save) vexel::VxG::save->flush();
}

// Heading for error reports. It reads the current mod folder, so reloadList must set that folder
// before it loads a file.
rt::String modTitle() {
  const rt::String& folder = Mods::currentModDirectory;
  return rt::String("Mod name: ") + (folder.isNull() ? rt::String("None") : folder);
}

}  // namespace

// Marks where the built-in definitions end, as one more than the next free ID. With none created,
// _sortID is 0 and the mark is 1.
void Achievements::init() { _originalLength = _sortID + 1; }

void Achievements::load() {
  if (!_firstLoad) return;
  if (_originalLength < 0) init();
  rt::Value data = saveData();
  // Leaves _firstLoad true, so a later call tries again once the save has data.
  if (data.isNull()) return;

  rt::Value unlocked = rt::Reflect::field(data, "achievementsUnlocked");
  if (!unlocked.isNull()) {
    auto list = rt::Array<rt::String>::convertFrom(unlocked);
    // A saved value that cannot be converted becomes an empty list, because isUnlocked and unlock
    // use the list without a null check.
    achievementsUnlocked = list ? list : rt::make<rt::Array<rt::String>>();
  }
  rt::Value saved = rt::Reflect::field(data, "achievementsVariables");
  if (saved.objectKind() == rt::ObjectKind::StringMap) {
    // Saved scores are merged key by key: a saved score replaces one of the same name and other
    // names stay. The unlocked list above is replaced as a whole instead.
    for (const auto& [key, value] : saved.as<rt::MapBase>()->entries()) variables->set(key.toText(), value.toFloat());
  }
  _firstLoad = false;
}

// Puts the list and the map into the save's data object but does not flush; unlock and _scoreFunc
// do that themselves.
void Achievements::save() {
  rt::Value data = saveData();
  rt::Reflect::setField(data, "achievementsUnlocked", achievementsUnlocked);
  rt::Reflect::setField(data, "achievementsVariables", variables);
}

bool Achievements::exists(const rt::String& name) { return achievements && achievements->exists(name); }

rt::Ref<rt::Record> Achievements::get(const rt::String& name) { return achievements ? achievements->get(name) : nullptr; }

bool Achievements::isUnlocked(const rt::String& name) { return achievementsUnlocked->contains(name); }

double Achievements::getScore(const rt::String& name) { return _scoreFunc(name, 0); }

double Achievements::setScore(const rt::String& name, double value, bool saveIfNotUnlocked) {
  return _scoreFunc(name, 1, value, saveIfNotUnlocked);
}

double Achievements::addScore(const rt::String& name, double value, bool saveIfNotUnlocked) {
  return _scoreFunc(name, 2, value, saveIfNotUnlocked);
}

// Common path of getScore (mode 0), setScore (mode 1) and addScore (mode 2). It returns the
// resulting score, or -1 for a name without a definition. Even a plain read creates a score entry
// of 0 when the name has none.
double Achievements::_scoreFunc(const rt::String& name, int32_t mode, double addOrSet, bool saveIfNotUnlocked) {
  if (!variables->exists(name)) variables->set(name, 0);
  const rt::Ref<rt::Record> definition = get(name);
  if (!definition) return -1;

  const rt::Value max = rt::Reflect::field(rt::Value(definition), "maxScore");
  const bool hasMax = !max.isNull();
  // A maximum below 1 throws in every mode, reads included. A definition without maxScore passes,
  // and its score never unlocks it.
  if (hasMax && max.toFloat() < 1)
    rt::throwError(rt::String("Achievement has score disabled or is incorrectly configured: ") + name);
  const double maxScore = max.toFloat();
  // Once unlocked, the score is fixed: set and add change nothing and the maximum is returned.
  if (isUnlocked(name)) return maxScore;
  if (mode == 0) return variables->get(name);

  double value = mode == 2 ? addOrSet + variables->get(name) : addOrSet;
  const bool reached = hasMax && value >= maxScore;
  // With a maximum of 10 and a score of 8, adding 5 gives 13, so the achievement unlocks and 10 is
  // stored.
  if (reached) {
    unlock(name);
    value = maxScore;
  }
  variables->set(name, value);
  save();
  // unlock has already flushed, but before the capped score was set, so reaching the maximum
  // flushes again whatever the caller asked for. Otherwise saveIfNotUnlocked = false leaves the
  // new score in the data object, to go out with a later flush.
  if (saveIfNotUnlocked || reached) flushSave();
  return value;
}

// Returns the name for a new unlock and null for one already held. An unknown name is logged and
// then thrown as an error.
rt::String Achievements::unlock(const rt::String& name, bool autoStartPopup) {
  if (!exists(name)) {
    const rt::String text = rt::String("Achievement \"") + name + "\" does not exists!";
    vexel::VxG::log->error(rt::Value(text));
    rt::throwError(text);
  }
  if (isUnlocked(name)) return nullptr;

  RT_TRACE(rt::String("Completed achievement \"") + name + "\"");
  achievementsUnlocked->push(name);
  // Unlocks close together (a song's end checking several) share one sound.
  const int32_t now = gale::System::getTimer();
  // After a sound at 5000, an unlock at 5060 is silent and leaves _lastUnlock alone, so one at
  // 5100 sounds again.
  if (std::abs(now - _lastUnlock) >= 100) {
    playMenuSound("confirmMenu", 0.5);
    _lastUnlock = now;
  }
  save();
  flushSave();
  // Comes after the flush, so the unlock is already recorded if making the popup fails.
  if (autoStartPopup) startPopup(name);
  return name;
}

// Each popup on show moves down by 150, the box height of 130 plus a gap of 20, and the new one
// takes the top place: with one already resting at 20, that one goes to 170. The shift comes
// before the push so that the new popup is not moved too.
void Achievements::startPopup(const rt::String& name, const rt::Value& endFunc) {
  for (const auto& popup : *_popups)
    if (popup) popup->intendedY += 150;
  _popups->push(rt::make<objects::AchievementPopup>(name, endFunc));
}

bool Achievements::get_showingPopups() { return _popups && _popups->length() > 0; }

// Writes ID and mod into the caller's own record rather than a copy. The first definition gets ID
// 0; a name that already exists is replaced, and the counter still advances.
void Achievements::createAchievement(const rt::String& name, const rt::Ref<rt::Record>& data, const rt::String& mod) {
  if (!data) rt::throwNullObject();
  data->set("ID", _sortID);
  data->set("mod", rt::Value(mod));
  achievements->set(name, data);
  _sortID++;
}

void Achievements::reloadList() {
  // True once definitions were added after init. With a mark of 1, two mod achievements bring
  // _sortID to 2, and 3 > 1 starts the removal. Definitions with a null mod field stay.
  if (_sortID + 1 > _originalLength) {
    for (const rt::String& key : achievements->keys())
      if (!rt::Reflect::field(rt::Value(achievements->get(key)), "mod").isNull()) achievements->remove(key);
  }
  // Undoes the + 1 of init, so new definitions are numbered from the end of the built-in ones
  // again.
  _sortID = _originalLength - 1;

  const rt::String before = Mods::currentModDirectory;
  Mods::currentModDirectory = nullptr;
  loadAchievementJson("mods/data/achievements.json");
  const auto enabled = Mods::parseList()->enabled;
  for (const rt::String& folder : *enabled) {
    // loadAchievementJson stores this folder as the mod of each definition it creates, and iconOf
    // later uses it to find the picture.
    Mods::currentModDirectory = folder;
    loadAchievementJson("mods/" + folder + "/data/achievements.json");
  }
  Mods::currentModDirectory = before;
}

// Returns the parsed array, or null when the file is missing, blank, unparsable or not an array.
// With addMods false it only parses and registers nothing.
rt::Value Achievements::loadAchievementJson(const rt::String& path, bool addMods) {
  if (!files::isFile(path)) return rt::Value();
  rt::Value list;
  try {
    const rt::String text = rt::trim(rt::FileSystem::readText(path));
    if (!text.empty()) {
      const rt::Value parsed = rt::TolerantJson::parse(text);
      if (parsed.as<rt::ArrayBase>()) list = parsed;
    }
    const auto entries = list.as<rt::ArrayBase>();
    if (addMods && entries) {
      for (int32_t i = 0; i < entries->length(); ++i) {
        const rt::Value entry = entries->getValue(i);
        if (entry.isNull()) {
          // Counted from 1 for the reader: index 0 is reported as #1. A bad entry is skipped and
          // the rest still load.
          Mods::reportFileError(modTitle(), rt::String("Achievement #") + rt::Value(i + 1).toText() + " is invalid.");
          continue;
        }
        const rt::Value save = rt::Reflect::field(entry, "save");
        const rt::String key = save.isNull() ? rt::String() : rt::trim(save.toText());
        if (key.isNull() || key.empty()) {
          const rt::Value name = rt::Reflect::field(entry, "name");
          Mods::reportFileError(rt::String("Error on Achievement: ") + (name.isNull() ? save : name).toText(),
                                "Missing valid \"save\" value.");
          continue;
        }
        // The first definition of a key wins, so the shared mods/data file comes before the mod
        // folders, and those follow the order of the enabled list.
        if (!exists(key)) createAchievement(key, entry.as<rt::Record>(), Mods::currentModDirectory);
      }
    }
  } catch (const std::exception& e) {
    // The error is reported and not passed on, so reloadList goes on to the next mod and still
    // restores the mod folder.
    Mods::reportFileError(modTitle(), rt::String("Error loading achievements.json: ") + rt::caughtValue(e).toText());
  }
  return list;
}

void Achievements::addLuaCallbacks(const rt::Value& lua) { luaCallbacks(lua); }
// Until another function is assigned here, addLuaCallbacks throws a null-object error.
void (*Achievements::luaCallbacks)(const rt::Value&) = [](const rt::Value&) { rt::throwNullObject(); };

}  // namespace backend
