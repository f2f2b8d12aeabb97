#include "vexel/input/gamepad/mappings/StandardLayoutMapping.h"

#include "platform/gale/GameController.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/PS4ID.h"
#include "vexel/input/gamepad/id/SwitchJoyconLeftID.h"
#include "vexel/input/gamepad/id/SwitchProID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Self = StandardLayoutMapping;

static_assert(Self::DPAD_RIGHT + 1 == gale::GameController::kControls, "the kit's axes and buttons");
static_assert(Self::TOUCHPAD + 1 == gale::GameController::kStandardControls, "the kit's extra buttons");

rt::Ref<VxGamepadAnalogStick> Self::LEFT_ANALOG_STICK = rt::make<VxGamepadAnalogStick>(
    LEFT_STICK_X, LEFT_STICK_Y, VxGamepadAnalogStick::Settings{.up = 27, .down = 28, .left = 29, .right = 30});
rt::Ref<VxGamepadAnalogStick> Self::RIGHT_ANALOG_STICK = rt::make<VxGamepadAnalogStick>(
    RIGHT_STICK_X, RIGHT_STICK_Y, VxGamepadAnalogStick::Settings{.up = 31, .down = 32, .left = 33, .right = 34});

RT_REGISTER(StandardLayoutMapping)
void StandardLayoutMapping::bind(rt::ClassBuilder<StandardLayoutMapping>& c) {
  c.field("model", &Self::model);
  c.field("modelMapping", &Self::modelMapping);
  c.staticField("LEFT_ANALOG_STICK", &Self::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &Self::RIGHT_ANALOG_STICK);
}

const VxGamepadTable& StandardLayoutMapping::table() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, A},
      {ID::B, B},
      {ID::X, X},
      {ID::Y, Y},
      {ID::LEFT_SHOULDER, LB},
      {ID::RIGHT_SHOULDER, RB},
      {ID::BACK, BACK},
      {ID::START, START},
      {ID::LEFT_STICK_CLICK, LEFT_STICK_CLICK},
      {ID::RIGHT_STICK_CLICK, RIGHT_STICK_CLICK},
      {ID::GUIDE, GUIDE},
      {ID::DPAD_UP, DPAD_UP},
      {ID::DPAD_DOWN, DPAD_DOWN},
      {ID::DPAD_LEFT, DPAD_LEFT},
      {ID::DPAD_RIGHT, DPAD_RIGHT},
      {ID::LEFT_TRIGGER, LEFT_TRIGGER},
      {ID::RIGHT_TRIGGER, RIGHT_TRIGGER},
  };
  static const VxGamepadTable t{rows};
  return t;
}

std::span<const StandardLayoutMapping::Extra> StandardLayoutMapping::extras() const {
  static constexpr Extra switchPro[] = {{MISC, id::SwitchProID::CAPTURE}};
  static constexpr Extra joyconLeft[] = {{MISC, id::SwitchJoyconLeftID::CAPTURE}};
  static constexpr Extra ps4[] = {{TOUCHPAD, id::PS4ID::TOUCHPAD_CLICK}};
  switch (model) {
    case VxGamepadModel::SWITCH_PRO: return switchPro;
    case VxGamepadModel::SWITCH_JOYCON_LEFT: return joyconLeft;
    case VxGamepadModel::PS4: return ps4;
    default: return {};
  }
}

void StandardLayoutMapping::construct(VxGamepadModel m, rt::Ref<VxGamepadMapping> own) {
  model = m;
  modelMapping = std::move(own);
  VxGamepadMapping::construct();
}

void StandardLayoutMapping::initValues() {
  leftStick = LEFT_ANALOG_STICK;
  rightStick = RIGHT_ANALOG_STICK;
}

int32_t StandardLayoutMapping::getID(int32_t rawID) const {
  for (const Extra& e : extras())
    if (e.raw == rawID) return modelMapping ? modelMapping->getID(e.modelRaw) : -1;
  return idFrom(table(), rawID, leftStick, rightStick);
}

int32_t StandardLayoutMapping::getRawID(int32_t id) const {
  const int32_t raw = rawIDFrom(table(), id, LEFT_ANALOG_STICK, RIGHT_ANALOG_STICK);
  if (raw != -1 || !modelMapping || id < 0) return raw;
  const int32_t modelRaw = modelMapping->getRawID(id);
  for (const Extra& e : extras())
    if (modelRaw != -1 && e.modelRaw == modelRaw) return e.raw;
  return -1;
}

rt::String StandardLayoutMapping::getInputLabel(int32_t id) const {
  if (getRawID(id) == -1) return rt::String();
  rt::String own = modelMapping ? modelMapping->getInputLabel(id) : rt::String();
  return own.isNull() ? defaultLabel(id) : own;
}

}  // namespace vexel::input::gamepad::mappings
