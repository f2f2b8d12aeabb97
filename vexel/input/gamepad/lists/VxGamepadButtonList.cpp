/*
 * Answers whether buttons of a gamepad are in the one state the list was built for. Mapped ids go
 * through check and raw ids through checkRaw, while ANY, ALL and NONE walk the gamepad's button
 * table. VxGamepadButtonList adds a named property for each input on top of the same queries.
 */
#include "vexel/input/gamepad/lists/VxGamepadButtonList.h"

#include "vexel/input/gamepad/VxGamepad.h"

namespace vexel::input::gamepad::lists {

RT_REGISTER(VxBaseGamepadList)
void VxBaseGamepadList::bind(rt::ClassBuilder<VxBaseGamepadList>& c) {
  c.field("status", &VxBaseGamepadList::status);
  c.field("gamepad", &VxBaseGamepadList::gamepad);
  c.readOnly("ANY", &VxBaseGamepadList::get_ANY);
  c.readOnly("ALL", &VxBaseGamepadList::get_ALL);
  c.readOnly("NONE", &VxBaseGamepadList::get_NONE);
  c.method("check", &VxBaseGamepadList::check, {"id"});
  c.method("checkRaw", &VxBaseGamepadList::checkRaw, {"id"});
  c.method("get_ANY", &VxBaseGamepadList::get_ANY);
  c.method("get_ALL", &VxBaseGamepadList::get_ALL);
  c.method("get_NONE", &VxBaseGamepadList::get_NONE);
  c.constructor<int32_t, rt::Ref<VxGamepad>>({"status", "gamepad"});
}

void VxBaseGamepadList::construct(int32_t s, rt::Ref<VxGamepad> pad) {
  status = s;
  gamepad = std::move(pad);
}

bool VxBaseGamepadList::check(int32_t inputID) const {
  auto pad = gamepad.lock();
  return pad && pad->checkStatus(inputID, status);
}

bool VxBaseGamepadList::checkRaw(int32_t rawID) const {
  auto pad = gamepad.lock();
  return pad && pad->checkStatusRaw(rawID, status);
}

// Slots of the table can be null and are skipped. The local strong reference keeps the gamepad
// alive during the walk.
bool VxBaseGamepadList::get_ANY() const {
  auto pad = gamepad.lock();
  if (!pad) return false;
  for (const auto& button : *pad->buttons)
    if (button && checkRaw(button->ID.toInt())) return true;
  return false;
}

// True unless an existing button is in another state, so an empty table or a dropped gamepad gives
// true. get_NONE is true then as well, because get_ANY finds nothing.
bool VxBaseGamepadList::get_ALL() const {
  auto pad = gamepad.lock();
  if (!pad) return true;
  for (const auto& button : *pad->buttons)
    if (button && !checkRaw(button->ID.toInt())) return false;
  return true;
}

RT_REGISTER(VxGamepadButtonList)
void VxGamepadButtonList::bind(rt::ClassBuilder<VxGamepadButtonList>& c) {
  using Self = VxGamepadButtonList;
  // The header expands the same input list into the getter declarations, so an input added to that
  // list reaches both places. Self is there for these macros.
  VX_GAMEPAD_INPUTS(VX_LIST_PROPERTY)
  VX_GAMEPAD_INPUTS(VX_LIST_GETTER)
  c.constructor<int32_t, rt::Ref<VxGamepad>>({"status", "gamepad"});
}

}  // namespace vexel::input::gamepad::lists
