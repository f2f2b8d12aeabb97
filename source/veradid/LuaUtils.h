#pragma once
// The script bridge's static helpers: the return-value constants, object lookup by name
// and property paths (so a name means the same to every callback and to the play
// state's property event), and the tables that turn script names into engine values.
// No state of its own: every lookup reads the current play state afresh.
#include <cstdint>

#include "platform/prism/BlendMode.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace veradid {

class LuaUtils : public rt::Object {
  RT_CLASS(LuaUtils, rt::Object, "veradid.LuaUtils")
 public:
  static rt::Value Function_Stop;
  static rt::Value Function_Continue;
  static rt::Value Function_StopLua;
  static rt::Value Function_StopHScript;
  static rt::Value Function_StopAll;

  // ---- lookup and property paths ----
  static rt::Value getObjectDirectly(const rt::String& name, bool checkForTextsToo = true, bool allowMaps = false);
  static rt::Value getTargetInstance();
  static rt::Value getVarInArray(const rt::Value& instance, const rt::String& variable, bool allowMaps = false);
  static rt::Value setVarInArray(const rt::Value& instance, const rt::String& variable, const rt::Value& value,
                                 bool allowMaps = false);
  static rt::Value getPropertyLoop(const rt::Ref<rt::Array<rt::String>>& split, bool checkForTextsToo = true,
                                   bool getProperty = true, bool allowMaps = false);
  static rt::Value getGroupStuff(const rt::Value& leArray, const rt::String& variable, bool allowMaps = false);
  static rt::Value setGroupStuff(const rt::Value& leArray, const rt::String& variable, const rt::Value& value,
                                 bool allowMaps = false);
  static rt::Value getLowestCharacterGroup();
  static rt::Value getTextObject(const rt::String& name);
  static bool isMap(const rt::Value& variable);
  static bool isOfTypes(const rt::Value& value, const rt::Ref<rt::DynArray>& types);

  // A dotted path read or written the way the script callbacks do it: a plain name on
  // the target instance, a dotted one through the owner walk.
  static rt::Value readPath(const rt::String& path, bool allowMaps = false);
  static rt::Value writePath(const rt::String& path, const rt::Value& value, bool allowMaps = false);
  // The object a callback works on: by name, or for a dotted name the end of the path.
  static rt::Value objectByPath(const rt::String& path, bool checkForTextsToo = true);

  // ---- name tables ----
  static rt::Value getTweenEaseByString(const rt::String& ease = "");
  static int32_t getTweenTypeByString(const rt::String& type = "");
  // Always a mode (normal for unknown names); optional only so it crosses by name.
  static std::optional<prism::BlendMode> blendModeFromString(const rt::String& blend);
  static rt::Value cameraFromString(const rt::String& cam);
  static rt::String typeToString(int32_t type);
  static rt::String getBuildTarget();

  // A mod's setting: the saved value, else the default its "data/settings.json" declares
  // (every missing default is added to the saved values in memory).
  static rt::Value getModSetting(const rt::String& saveTag, const rt::String& modName = nullptr);

  // ---- shared routines of the callbacks ----
  static rt::Ref<rt::Record> getLuaTween(const rt::Value& options);
  static rt::Value tweenPrepare(const rt::String& tag, const rt::String& vars);
  static void cancelTween(const rt::String& tag);
  static void cancelTimer(const rt::String& tag);
  static void resetSpriteTag(const rt::String& tag);
  static void resetTextTag(const rt::String& tag);
  static void loadFrames(const rt::Value& spr, const rt::String& image, const rt::String& spriteType);
  // Frame indices a script gives: null is [0]; text is split at "," with each piece read
  // as an integer (0 when it is none); a list is taken element by element.
  static rt::Ref<rt::Array<int32_t>> indexList(const rt::Value& indices);
  static bool addAnimByIndices(const rt::String& obj, const rt::String& name, const rt::String& prefix,
                               const rt::Value& indices = rt::Value(), int32_t framerate = 24, bool loop = false);
};

// The element at a position of an array; nothing outside it, as a script expects, where the
// array's own read would give its element type's zero.
rt::Value elementAt(const rt::Value& target, int32_t index);

}  // namespace veradid
