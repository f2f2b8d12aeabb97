#include "source/backend/InputFormatter.h"

#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"

namespace backend {

RT_REGISTER(InputFormatter)
void InputFormatter::bind(rt::ClassBuilder<InputFormatter>& c) {
  c.staticMethod("getKeyName", &InputFormatter::getKeyName, {"key"});
  c.staticMethod("getGamepadName", &InputFormatter::getGamepadName, {"key"});
}

namespace {

// "SCROLL_LOCK" becomes "Scroll Lock"; a code without an engine name is "---".
rt::String byEngineName(const rt::Ref<rt::IntMap<rt::String>>& names, int32_t code) {
  const rt::String name = names ? names->get(code) : rt::String();
  const rt::String text = name.isNull() ? rt::String("null") : name;
  if (text.toLowerCase() == "null") return "---";
  rt::String out = "";
  bool first = true;
  for (const rt::String& piece : text.split("_")) {
    if (!first) out = out + " ";
    first = false;
    out = out + piece.substr(0, 1).toUpperCase() + piece.substr(1).toLowerCase();
  }
  return out;
}

}  // namespace

rt::String InputFormatter::getKeyName(int32_t key) {
  switch (key) {
    case -1: return "---";
    case 8: return "BckSpc";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 20: return "Caps";
    case 33: return "PgUp";
    case 34: return "PgDown";
    case 106: return "#*";
    case 107: return "#+";
    case 109: return "#-";
    case 110: return "#.";
    case 186: return ";";
    case 188: return ",";
    case 190: return ".";
    case 192: return "`";
    case 219: return "[";
    case 221: return "]";
    case 222: return "'";
    case 301: return "PrtScrn";
    default: break;
  }
  if (key >= 48 && key <= 57) return rt::String::fromCharCode('0' + key - 48);
  if (key >= 96 && key <= 105) return rt::String("#") + rt::String::fromCharCode('0' + key - 96);
  return byEngineName(vexel::input::keyboard::VxKey::toStringMap(), key);
}

rt::String InputFormatter::getGamepadName(int32_t id) {
  using vexel::input::gamepad::VxGamepadModel;
  VxGamepadModel model = VxGamepadModel::UNKNOWN;
  if (vexel::VxG::gamepads && vexel::VxG::gamepads->firstActive)
    model = vexel::VxG::gamepads->firstActive->detectedModel;
  // The columns: PS4, XINPUT, any other model.
  auto pick = [model](const char* ps4, const char* xinput, const char* other) -> rt::String {
    if (model == VxGamepadModel::PS4) return ps4;
    if (model == VxGamepadModel::XINPUT) return xinput;
    return other;
  };
  switch (id) {
    case -1: return "---";
    case 0: return pick("X", "A", "Action Down");
    case 1: return pick("O", "B", "Action Right");
    case 2: return pick("[", "X", "Action Left");
    case 3: return pick("]", "Y", "Action Up");
    case 4: return pick("L1", "LB", "L. Bumper");
    case 5: return pick("R1", "RB", "R. Bumper");
    case 6: return pick("Share", "Back", "Select");
    case 7: return pick("Options", "Start", "Start");
    case 8: return pick("L3", "LS", "Analog Click");
    case 9: return pick("R3", "RS", "C. Click");
    case 11: return "D. Up";
    case 12: return "D. Down";
    case 13: return "D. Left";
    case 14: return "D. Right";
    case 15:
    case 17: return pick("L2", "LT", "L. Trigger");
    case 16:
    case 18: return pick("R2", "RT", "R. Trigger");
    case 34: return "Up";
    case 35: return "Right";
    case 36: return "Down";
    case 37: return "Left";
    case 38: return "C. Up";
    case 39: return "C. Right";
    case 40: return "C. Down";
    case 41: return "C. Left";
    default: break;
  }
  return byEngineName(vexel::input::gamepad::VxGamepadInputID::toStringMap(), id);
}

}  // namespace backend
