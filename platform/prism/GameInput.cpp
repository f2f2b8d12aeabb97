/*
 * Turns controller connects and disconnects into changes of a shared device list and tells the
 * live GameInput objects about each. The first GameInput constructed hooks the controller signals;
 * from then on a connect wraps the controller in a new device, and a disconnect finds that device
 * again by its controller. The list changes before the event goes out, so listeners already see
 * the new state.
 */
#include "platform/prism/GameInput.h"

#include <algorithm>

namespace prism {

namespace {
struct Registry {
  std::vector<rt::Ref<GameInputDevice>> slots;
  std::vector<GameInput*> inputs;
  bool bridged = false;
};
Registry& registry() {
  // Allocated and never freed, so a GameInput destroyed while the program ends can still take
  // itself off the list.
  static Registry* r = new Registry();
  return *r;
}

void tell(const char* type, const rt::Ref<GameInputDevice>& device) {
  // A snapshot: listeners may make or drop GameInput objects.
  std::vector<rt::Ref<GameInput>> inputs;
  for (GameInput* in : registry().inputs) inputs.emplace_back(in);
  for (auto& in : inputs) in->dispatchEvent(rt::make<GameInputEvent>(type, device));
}

void bridgeControllers() {
  Registry& r = registry();
  if (r.bridged) return;
  r.bridged = true;
  gale::GameControllers::onConnect().add([](const rt::Ref<gale::GameController>& c) {
    GameInput::addDevice(rt::make<GameInputDevice>(c));
  });
  gale::GameControllers::onDisconnect().add([](const rt::Ref<gale::GameController>& c) {
    for (auto& d : registry().slots)
      if (d && d->controller() == c) {
        // Passes a fresh reference: d is the slot itself, which removeDevice nulls before it sends
        // the event. The return matters too, since the slots may have shrunk under the loop.
        GameInput::removeDevice(rt::Ref<GameInputDevice>(d));
        return;
      }
  });
  // Started last, so a connect raised during the start already finds its handler.
  gale::GameControllers::start();
}
}  // namespace

double GameInputControl::value() const {
  auto device = device_.lock();
  if (device && device->enabled && device->controller()) value_ = device->controller()->value(index_);
  return value_;
}

GameInputDevice::GameInputDevice(rt::Ref<gale::GameController> controller)
    : controller_(std::move(controller)),
      name_(controller_->name()),
      id_(std::to_string(controller_->instanceId())),
      standardLayout_(controller_->mapped()) {
  makeControls(controller_->controlCount());
}

GameInputDevice::GameInputDevice(rt::String name, int32_t numControls, bool standardLayout)
    : name_(std::move(name)), standardLayout_(standardLayout) {
  makeControls(std::max(0, numControls));
}

void GameInputDevice::makeControls(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Numbering runs on across both kinds: with six axes the ids go from AXIS_0 to AXIS_5, then
    // BUTTON_6.
    const bool axis = i < gale::GameController::kAxes;
    controls_.push_back(rt::make<GameInputControl>(this, i, rt::String((axis ? "AXIS_" : "BUTTON_") + std::to_string(i)),
                                                   axis ? -1.0 : 0.0, 1.0));
  }
}

rt::Ref<GameInputControl> GameInputDevice::getControlAt(int32_t i) const {
  return i >= 0 && i < numControls() ? controls_[i] : nullptr;
}

GameInput::GameInput() {
  // Told of nothing while it is made: telling takes a reference to it, whose release
  // would end it before it has an owner (and it has no listeners yet anyway).
  bridgeControllers();
  registry().inputs.push_back(this);
}

// inputs holds plain pointers, so an object must leave it before its memory goes.
GameInput::~GameInput() {
  auto& inputs = registry().inputs;
  inputs.erase(std::remove(inputs.begin(), inputs.end(), this), inputs.end());
}

int32_t GameInput::numDevices() { return static_cast<int32_t>(registry().slots.size()); }

rt::Ref<GameInputDevice> GameInput::getDeviceAt(int32_t index) {
  auto& slots = registry().slots;
  return index >= 0 && index < numDevices() ? slots[index] : nullptr;
}

bool GameInput::isSupported() { return gale::GameControllers::start(); }

void GameInput::addDevice(const rt::Ref<GameInputDevice>& device) {
  if (!device) return;
  auto& slots = registry().slots;
  if (std::find(slots.begin(), slots.end(), device) != slots.end()) return;
  auto empty = std::find(slots.begin(), slots.end(), nullptr);
  if (empty != slots.end()) *empty = device;
  else slots.push_back(device);
  tell(GameInputEvent::DEVICE_ADDED, device);
}

// Empty positions are trimmed just at the end: with A, B, C, removing B leaves A, null, C and a
// count of 3; removing C then leaves A and a count of 1.
void GameInput::removeDevice(const rt::Ref<GameInputDevice>& device) {
  auto& slots = registry().slots;
  auto it = std::find(slots.begin(), slots.end(), device);
  // A null device is refused because it would match an empty position.
  if (!device || it == slots.end()) return;
  *it = nullptr;
  while (!slots.empty() && !slots.back()) slots.pop_back();
  tell(GameInputEvent::DEVICE_REMOVED, device);
}

}  // namespace prism
