#pragma once
// The player's preferences and key binds. Static state only.
//
// SaveVariables is the preference record; its field initialisers are the defaults, and
// its fields are read and written by name everywhere (options rows, scripts, ratings),
// so the names are part of the interface. ClientPrefs keeps the live record and a
// record of defaults, copies the record to and from the default save, applies what
// acts on the engine at load, and keeps the key binds with their own save slot.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend {

// Action name to the list of key codes (or gamepad input ids) bound to it; -1 is the
// unset entry.
using BindList = rt::Array<int32_t>;
using BindMap = rt::StringMap<rt::Ref<BindList>>;
// Per lane (left, down, up, right) three ARGB colours.
using ColorRows = rt::Array<rt::Ref<rt::Array<int32_t>>>;

// One set of preferences; the field initialisers are the defaults.
class SaveVariables : public rt::Object {
  RT_CLASS(SaveVariables, rt::Object, "backend.SaveVariables")
 public:
  bool downScroll = true;
  bool middleScroll = false;
  bool opponentStrums = true;
  bool showFPS = false;
  bool flashing = true;
  bool autoPause = true;
  bool antialiasing = true;
  rt::String noteSkin = "Default";
  rt::String splashSkin = "Vorn";
  double splashAlpha = 0.8;
  bool lowQuality = false;
  bool shaders = true;
  bool cacheOnGPU = false;
  int32_t framerate = 144;
  bool camZooms = false;
  bool hideHud = false;
  int32_t noteOffset = 0;
  rt::Ref<ColorRows> arrowRGB;
  rt::Ref<ColorRows> arrowRGBPixel;
  bool ghostTapping = true;
  rt::String timeBarType = "Time Left";
  bool scoreZoom = true;
  bool noReset = false;
  double healthBarAlpha = 1.0;
  double hitsoundVolume = 0.0;
  rt::String pauseMusic = "Dusk Lull";
  bool checkForUpdates = true;
  bool comboStacking = false;
  rt::Ref<rt::StringMap<rt::Value>> gameplaySettings;
  rt::Ref<rt::Array<int32_t>> comboOffset;
  int32_t ratingOffset = 0;
  int32_t sickWindow = 45;
  int32_t goodWindow = 90;
  int32_t badWindow = 135;
  double safeFrames = 10.0;
  bool unifiedSustains = true;
  bool discordRPC = true;

  // Lists and the map of its own; the given record's fields replace the defaults.
  void construct(rt::Ref<rt::Record> given = nullptr);
};

class ClientPrefs : public rt::Object {
  RT_CLASS(ClientPrefs, rt::Object, "backend.ClientPrefs")
 public:
  static rt::Ref<SaveVariables> data;
  static rt::Ref<SaveVariables> defaultData;
  // The live binds; code edits their lists in place and never replaces the maps.
  static rt::Ref<BindMap> keyBinds;
  static rt::Ref<BindMap> gamepadBinds;
  // Copies of the binds as they were at start-up; null until loadDefaultKeys.
  static rt::Ref<BindMap> defaultKeys;
  static rt::Ref<BindMap> defaultButtons;
  // The frame rates a player may choose.
  // Key codes of the three volume actions; the sound front end holds these lists (scripts
  // know them as TitleState.muteKeys, ...).
  static rt::Ref<rt::DynArray> muteKeys;
  static rt::Ref<rt::DynArray> volumeDownKeys;
  static rt::Ref<rt::DynArray> volumeUpKeys;

  static constexpr int32_t kMinFramerate = 60;
  static constexpr int32_t kMaxFramerate = 240;

  // Every field from the default save over the live record, then the engine settings
  // (counter, auto-pause, frame rates, volume, presence) and the key binds.
  static void loadPrefs();
  // Every field into the default save and the binds into their slot, both flushed.
  static void saveSettings();
  // The display's refresh rate within the frame rates a player may choose: the frame
  // rate of a first run, and the default the options offer.
  static int32_t displayFramerate();
  // Both engine rates become the rate.
  static void applyFramerate(int32_t rate);
  // The modifier under the name; an unknown one gives the default map's value, or the
  // fallback when customDefaultValue is true.
  static rt::Value getGameplaySetting(const rt::String& name, const rt::Value& defaultValue = {},
                                      bool customDefaultValue = false);

  // Records deep copies of both bind maps as the defaults.
  static void loadDefaultKeys();
  // null: both maps; false: the keyboard only; true: the gamepad only.
  static void resetKeys(const rt::Value& controller = {});
  // Takes the unset entries (-1) out of both lists of the action, in place.
  static void clearInvalidKeys(const rt::String& key);
  // The volume keys become copies of the bound ones, then go to the sound front end.
  static void reloadVolumeKeys();
  // Hands the volume keys to the sound front end, or switches them off.
  static void toggleVolumeKeys(bool turnOn = true);

  // The binds' own save slot, read and written as part of loadPrefs and saveSettings.
  static void loadKeyBinds();
  static void saveKeyBinds();
};

}  // namespace backend
