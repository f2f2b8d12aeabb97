#pragma once
// The achievement registry: the definitions mods and scripts give, the unlocked keys and
// the progress values (both kept in the engine's default save), unlocks with their sound
// and notice, the score operations that unlock at a target, the mods' achievement files
// and six Lua callbacks. Static state only, main thread only.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace objects { class AchievementPopup; }

namespace backend {

class Achievements : public rt::Object {
  RT_CLASS(Achievements, rt::Object, "backend.Achievements")
 public:
  using Definitions = rt::StringMap<rt::Ref<rt::Record>>;

  // Definitions by key: records with "name", "description", "hidden", "maxScore",
  // "maxDecimals", and the "ID" and "mod" the registry stamps.
  static rt::Ref<Definitions> achievements;
  static rt::Ref<rt::StringMap<double>> variables;
  static rt::Ref<rt::Array<rt::String>> achievementsUnlocked;
  static bool _firstLoad;
  // Millisecond timer value at which the unlock sound last played.
  static int32_t _lastUnlock;
  // The notices alive now, oldest first; each takes itself out when destroyed.
  static rt::Ref<rt::Array<rt::Ref<objects::AchievementPopup>>> _popups;
  static int32_t _sortID;
  static int32_t _originalLength;  // built-in definitions + 1 once init ran; -1 before

  // Registers the built-in definitions (the game has none).
  static void init();
  // Reads the unlocked keys and progress from the default save, once per run; before
  // the save is bound it only builds the registry and the next call tries again.
  static void load();
  // Writes the unlocked keys and progress into the default save's data; no flush.
  static void save();
  static bool exists(const rt::String& name);
  static rt::Ref<rt::Record> get(const rt::String& name);
  static bool isUnlocked(const rt::String& name);

  static double getScore(const rt::String& name);
  static double setScore(const rt::String& name, double value, bool saveIfNotUnlocked = true);
  static double addScore(const rt::String& name, double value = 1, bool saveIfNotUnlocked = true);
  // mode 0 reads, 1 sets, 2 adds. -1 for a key without definition (which still gains a
  // progress value of 0); a "maxScore" below 1 throws.
  static double _scoreFunc(const rt::String& name, int32_t mode = 0, double addOrSet = 1,
                           bool saveIfNotUnlocked = true);

  // Marks it unlocked with the sound, a flushed save and (when asked) the notice; the key,
  // or null when it was unlocked already. An undefined key is logged and thrown.
  static rt::String unlock(const rt::String& name, bool autoStartPopup = true);
  // A new notice at the top; the older ones move down one place.
  static void startPopup(const rt::String& name, const rt::Value& endFunc = rt::Value());
  static bool get_showingPopups();

  static void createAchievement(const rt::String& name, const rt::Ref<rt::Record>& data,
                                const rt::String& mod = nullptr);
  // Drops the mods' definitions and reads the shared file and every enabled mod's again;
  // the first file that defines a key wins.
  static void reloadList();
  // The file's array (null when missing, empty or no array); each valid entry a
  // definition unless told not to. Errors are alerts with a diagnostic line.
  static rt::Value loadAchievementJson(const rt::String& path, bool addMods = true);
  // Gives a Lua script (null or another value throws a null reference) the achievement
  // callbacks. The script bridge sits a layer up and registers them at start-up.
  static void addLuaCallbacks(const rt::Value& lua);
  static void (*luaCallbacks)(const rt::Value& lua);
};

}  // namespace backend
