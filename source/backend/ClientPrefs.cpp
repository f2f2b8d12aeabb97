#include "source/backend/ClientPrefs.h"

#include <initializer_list>
#include <utility>

namespace backend {

RT_REGISTER(SaveVariables)
void SaveVariables::bind(rt::ClassBuilder<SaveVariables>& c) {
  c.field("showFPS", &SaveVariables::showFPS);
  c.field("discordRPC", &SaveVariables::discordRPC);
  c.constructor<>();
}

RT_REGISTER(ClientPrefs)
void ClientPrefs::bind(rt::ClassBuilder<ClientPrefs>& c) {
  c.staticField("data", &ClientPrefs::data);
  c.staticField("keyBinds", &ClientPrefs::keyBinds);
  c.staticField("gamepadBinds", &ClientPrefs::gamepadBinds);
  c.staticField("defaultKeys", &ClientPrefs::defaultKeys);
  c.staticField("defaultButtons", &ClientPrefs::defaultButtons);
  c.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
}

namespace {

using Entry = std::pair<const char*, std::initializer_list<int32_t>>;

rt::Ref<BindMap> makeBinds(std::initializer_list<Entry> entries) {
  auto map = rt::make<BindMap>();
  for (const auto& [action, codes] : entries) map->set(action, rt::make<BindList>(codes));
  return map;
}

// Every list is its own object, so editing one never reaches another map.
rt::Ref<BindMap> copyBinds(const BindMap& from) {
  auto map = rt::make<BindMap>();
  for (const auto& [action, list] : from) {
    auto copy = rt::make<BindList>();
    if (list) for (int32_t i = 0; i < list->length(); ++i) copy->push(list->get(i));
    map->set(action, copy);
  }
  return map;
}

rt::Ref<BindMap> builtInKeyBinds() {
  // Engine key codes: letters and digits are their ASCII codes.
  constexpr int32_t W = 87, A = 65, S = 83, D = 68, R = 82, UP = 38, LEFT = 37, DOWN = 40, RIGHT = 39;
  constexpr int32_t SPACE = 32, ENTER = 13, BACKSPACE = 8, ESCAPE = 27, ZERO = 48, SEVEN = 55, EIGHT = 56;
  constexpr int32_t NUMPADPLUS = 107, PLUS = 187, NUMPADMINUS = 109, MINUS = 189;
  return makeBinds({
      {"note_up", {W, UP}},
      {"note_left", {A, LEFT}},
      {"note_down", {S, DOWN}},
      {"note_right", {D, RIGHT}},
      {"ui_up", {W, UP}},
      {"ui_left", {A, LEFT}},
      {"ui_down", {S, DOWN}},
      {"ui_right", {D, RIGHT}},
      {"accept", {SPACE, ENTER}},
      {"back", {BACKSPACE, ESCAPE}},
      {"pause", {ENTER, ESCAPE}},
      {"reset", {R}},
      {"volume_mute", {ZERO}},
      {"volume_up", {NUMPADPLUS, PLUS}},
      {"volume_down", {NUMPADMINUS, MINUS}},
      {"debug_1", {SEVEN}},
      {"debug_2", {EIGHT}},
  });
}

rt::Ref<BindMap> builtInGamepadBinds() {
  // Engine gamepad input ids.
  constexpr int32_t A = 0, B = 1, X = 2, Y = 3, BACK = 6, START = 7;
  constexpr int32_t DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14;
  constexpr int32_t LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36,
                    LEFT_STICK_DIGITAL_LEFT = 37;
  // The volume and debug actions are keyboard-only: they have no entry here at all.
  return makeBinds({
      {"note_up", {DPAD_UP, Y}},
      {"note_left", {DPAD_LEFT, X}},
      {"note_down", {DPAD_DOWN, A}},
      {"note_right", {DPAD_RIGHT, B}},
      {"ui_up", {DPAD_UP, LEFT_STICK_DIGITAL_UP}},
      {"ui_left", {DPAD_LEFT, LEFT_STICK_DIGITAL_LEFT}},
      {"ui_down", {DPAD_DOWN, LEFT_STICK_DIGITAL_DOWN}},
      {"ui_right", {DPAD_RIGHT, LEFT_STICK_DIGITAL_RIGHT}},
      {"accept", {A, START}},
      {"back", {B}},
      {"pause", {START}},
      {"reset", {BACK}},
  });
}

}  // namespace

rt::Ref<SaveVariables> ClientPrefs::data = rt::make<SaveVariables>();
rt::Ref<BindMap> ClientPrefs::keyBinds = builtInKeyBinds();
rt::Ref<BindMap> ClientPrefs::gamepadBinds = builtInGamepadBinds();
rt::Ref<BindMap> ClientPrefs::defaultKeys;
rt::Ref<BindMap> ClientPrefs::defaultButtons;

void ClientPrefs::loadDefaultKeys() {
  defaultKeys = copyBinds(*keyBinds);
  defaultButtons = copyBinds(*gamepadBinds);
}

}  // namespace backend
