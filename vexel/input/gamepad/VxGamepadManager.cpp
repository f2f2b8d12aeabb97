/*
 * Keeps the set of gamepads in step with the connected devices and answers queries over all of
 * them. Device events, and a scan at construction, lead through addGamepad to createByID; removal
 * events lead through removeGamepad to removeByID. Two tables hold the same gamepads: _gamepads by
 * device position, which updates and queries walk, and _activeGamepads by connection slot, which
 * getByID reads. Both can contain null holes, so loops test each entry.
 */
#include "vexel/input/gamepad/VxGamepadManager.h"

#include <cmath>

#include "runtime/Function.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::input::gamepad {

using GamepadTable = rt::Array<rt::Ref<VxGamepad>>;

RT_REGISTER(VxGamepadManager)
void VxGamepadManager::bind(rt::ClassBuilder<VxGamepadManager>& c) {
  using Self = VxGamepadManager;
  c.field("firstActive", &Self::firstActive);
  c.field("lastActive", &Self::lastActive);
  c.readOnly("numActiveGamepads", &Self::get_numActiveGamepads);
  c.field("globalDeadZone", &Self::globalDeadZone);
  c.field("deviceConnected", &Self::deviceConnected);
  c.field("deviceDisconnected", &Self::deviceDisconnected);
  c.field("_gamepads", &Self::_gamepads);
  c.field("_activeGamepads", &Self::_activeGamepads);
  c.staticProperty("_gameInput", &Self::get__gameInput, &Self::set__gameInput);
  c.staticPlainReadUsesGetter("_gameInput").staticPlainWriteUsesSetter("_gameInput");
  c.method("destroy", &Self::destroy);
  c.method("reset", &Self::reset);
  c.method("update", &Self::update);
  c.method("onFocus", &Self::onFocus);
  c.method("onFocusLost", &Self::onFocusLost);
  c.method("onDeviceAdded", &Self::onDeviceAdded, {"Event"});
  c.method("onDeviceRemoved", &Self::onDeviceRemoved, {"Event"});
  c.method("addGamepad", &Self::addGamepad, {"Device"});
  c.method("removeGamepad", &Self::removeGamepad, {"Device"});
  c.method("findGamepadIndex", &Self::findGamepadIndex, {"Device"});
  c.method("getModelFromDeviceName", &Self::getModelFromDeviceName, {"name"});
  c.method("createByID", &Self::createByID, {"GamepadID", {"Model", rt::Value()}});
  c.method("removeByID", &Self::removeByID, {"GamepadID"});
  c.method("getByID", &Self::getByID, {"GamepadID"});
  c.method("anyButton", &Self::anyButton, {{"state", 1}});
  c.method("anyInput", &Self::anyInput);
  c.method("anyHasState", &Self::anyHasState, {"ID", "state"});
  c.method("anyPressed", &Self::anyPressed, {"ID"});
  c.method("anyJustPressed", &Self::anyJustPressed, {"ID"});
  c.method("anyJustReleased", &Self::anyJustReleased, {"ID"});
  c.method("anyMovedXAxis", &Self::anyMovedXAxis, {"RawAxisID"});
  c.method("anyMovedYAxis", &Self::anyMovedYAxis, {"RawAxisID"});
  c.method("getActiveGamepads", &Self::getActiveGamepads, {{"GamepadArray", rt::Value()}});
  c.method("getActiveGamepadIDs", &Self::getActiveGamepadIDs, {{"IDsArray", rt::Value()}});
  c.method("getFirstActiveGamepad", &Self::getFirstActiveGamepad);
  c.method("getFirstActiveGamepadID", &Self::getFirstActiveGamepadID);
  c.method("get_numActiveGamepads", &Self::get_numActiveGamepads);
  c.constructor<>();
}

rt::Ref<prism::GameInput>& VxGamepadManager::_gameInput() {
  // The holder lives on the heap and is not deleted, so no destructor runs for it at exit.
  // Returning a reference lets the setter replace the object for managers constructed later.
  static rt::Ref<prism::GameInput>* input = new rt::Ref<prism::GameInput>(rt::make<prism::GameInput>());
  return *input;
}

void VxGamepadManager::construct() {
  // Tables and signals must exist before the device scan below, since addGamepad stores into the
  // tables and dispatches deviceConnected.
  _activeGamepads = rt::make<GamepadTable>();
  _gamepads = rt::make<GamepadTable>();
  deviceConnected = rt::make<util::VxSignal1>();
  deviceDisconnected = rt::make<util::VxSignal1>();
  // The bound listeners are kept in fields because stopListening has to pass the same values when
  // it removes them.
  addedListener_ = rt::bindWeak(this, &VxGamepadManager::onDeviceAdded);
  removedListener_ = rt::bindWeak(this, &VxGamepadManager::onDeviceRemoved);
  listenedOn_ = _gameInput();
  if (listenedOn_) {
    listenedOn_->addEventListener(prism::GameInputEvent::DEVICE_ADDED, addedListener_);
    listenedOn_->addEventListener(prism::GameInputEvent::DEVICE_REMOVED, removedListener_);
  }
  // Picks up devices that were present before the listeners were added. Their deviceConnected
  // signals fire during construction, so code that subscribes afterwards must look in the tables
  // for them.
  const int32_t count = prism::GameInput::numDevices();
  for (int32_t i = 0; i < count; ++i) addGamepad(prism::GameInput::getDeviceAt(i));
}

VxGamepadManager::~VxGamepadManager() { stopListening(); }

// Ends the manager's use: reset, update and the queries dereference _gamepads, which is null from
// here on, so none of them may be called afterwards.
void VxGamepadManager::destroy() {
  util::VxDestroyUtil::destroyArray(_gamepads);
  _gamepads = nullptr;
  firstActive = nullptr;
  lastActive = nullptr;
  stopListening();
}

// The listeners come off the object they were added to, even when a script has put
// another one into `_gameInput` since: a destroyed manager, without its gamepad table,
// must hear no more device events.
void VxGamepadManager::stopListening() {
  if (listenedOn_) {
    listenedOn_->removeEventListener(prism::GameInputEvent::DEVICE_ADDED, addedListener_);
    listenedOn_->removeEventListener(prism::GameInputEvent::DEVICE_REMOVED, removedListener_);
  }
  // Clearing this turns a second call into a no-op, which matters because the destructor calls
  // stopListening again after destroy.
  listenedOn_ = nullptr;
  addedListener_ = rt::Value();
  removedListener_ = rt::Value();
}

void VxGamepadManager::reset() {
  for (const auto& gamepad : *_gamepads)
    if (gamepad) gamepad->reset();
}

void VxGamepadManager::update() {
  // The length is read again on every pass, and the local reference keeps the gamepad alive
  // through its own update even if its table entry is emptied meanwhile.
  for (int32_t i = 0; i < _gamepads->length(); ++i)
    if (auto gamepad = _gamepads->get(i)) gamepad->update();
}

namespace {
// Yields null for a value that is no game-input event; addGamepad and removeGamepad both return at
// once on a null device.
rt::Ref<prism::GameInputDevice> deviceOf(const rt::Value& event) {
  auto e = event.as<prism::GameInputEvent>();
  return e ? e->device : nullptr;
}
}  // namespace

void VxGamepadManager::onDeviceAdded(rt::Value event) { addGamepad(deviceOf(event)); }
void VxGamepadManager::onDeviceRemoved(rt::Value event) { removeGamepad(deviceOf(event)); }

void VxGamepadManager::addGamepad(const rt::Ref<prism::GameInputDevice>& device) {
  if (!device) return;
  device->enabled = true;
  // The device's current list position becomes the gamepad's id. A device that is not in the list
  // gives -1 and gets no gamepad, although it has been enabled by then.
  const int32_t gamepadID = findGamepadIndex(device);
  if (gamepadID < 0) return;
  rt::Ref<VxGamepad> gamepad = createByID(gamepadID, getModelFromDeviceName(device->name()));
  // The device is attached before the signal so that listeners receive a gamepad that already has
  // it. It is also what removeGamepad later matches on.
  gamepad->_device = device;
  deviceConnected->dispatch1(rt::Value(gamepad));
}

int32_t VxGamepadManager::findGamepadIndex(const rt::Ref<prism::GameInputDevice>& device) const {
  if (!device) return -1;
  const int32_t count = prism::GameInput::numDevices();
  for (int32_t i = 0; i < count; ++i)
    if (prism::GameInput::getDeviceAt(i) == device) return i;
  return -1;
}

// Searches the gamepads by their stored device instead of asking findGamepadIndex, because a
// departing device may have left the kit's list or the positions may have shifted. The length can
// be read once, as removeByID empties entries without shortening the table.
void VxGamepadManager::removeGamepad(const rt::Ref<prism::GameInputDevice>& device) {
  if (!device) return;
  const int32_t n = _gamepads->length();
  for (int32_t i = 0; i < n; ++i) {
    auto gamepad = _gamepads->get(i);
    if (gamepad && gamepad->_device == device) removeByID(i);
  }
}

// Matches fragments against the name in lower case with hyphens and underscores removed, so
// patterns must be written that way: "Joy-Con (L)" is compared as "joycon (l)". Spaces and
// brackets stay. The first match wins, so a name with both "logitech" and "xinput" gives LOGITECH.
// PSVITA is not chosen by any name.
VxGamepadModel VxGamepadManager::getModelFromDeviceName(const rt::String& deviceName) const {
  if (deviceName.isNull()) return VxGamepadModel::UNKNOWN;
  std::string name = deviceName.toLowerCase().text();
  std::erase(name, '-');
  std::erase(name, '_');
  auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
  if (has("ouya")) return VxGamepadModel::OUYA;
  if (has("wireless controller") || has("ps4")) return VxGamepadModel::PS4;
  if (has("logitech")) return VxGamepadModel::LOGITECH;
  // "xbox" alone is not enough: a name such as "Xbox One Controller" falls through to UNKNOWN.
  if ((has("xbox") && has("360")) || has("xinput")) return VxGamepadModel::XINPUT;
  if (has("nintendo rvlcnt01tr") || has("nintendo rvlcnt01")) return VxGamepadModel::WII_REMOTE;
  if (has("mayflash wiimote pc adapter")) return VxGamepadModel::MAYFLASH_WII_REMOTE;
  if (has("pro controller") || has("joycon l+r")) return VxGamepadModel::SWITCH_PRO;
  if (has("joycon (l)")) return VxGamepadModel::SWITCH_JOYCON_LEFT;
  if (has("joycon (r)")) return VxGamepadModel::SWITCH_JOYCON_RIGHT;
  if (has("mfi")) return VxGamepadModel::MFI;
  return VxGamepadModel::UNKNOWN;
}

// Returns the gamepad already stored under the id, ignoring the model argument, or makes one and
// enters it in both tables. Either way it becomes lastActive.
rt::Ref<VxGamepad> VxGamepadManager::createByID(int32_t gamepadID, std::optional<VxGamepadModel> model) {
  rt::Ref<VxGamepad> gamepad = _gamepads->get(gamepadID);
  if (!gamepad) {
    gamepad = rt::make<VxGamepad>(gamepadID, rt::Ref<VxGamepadManager>(this), model);
    _gamepads->set(gamepadID, gamepad);
    // Finds the first hole in the slots. With slots holding pad, null, pad, the new gamepad goes
    // into slot 1; without a hole it is appended.
    const int32_t n = _activeGamepads->length();
    int32_t slot = 0;
    while (slot < n && _activeGamepads->get(slot)) ++slot;
    if (slot < n) _activeGamepads->set(slot, gamepad);
    else _activeGamepads->push(gamepad);
  }
  lastActive = gamepad;
  if (!firstActive) firstActive = gamepad;
  return gamepad;
}

void VxGamepadManager::removeByID(int32_t gamepadID) {
  rt::Ref<VxGamepad> gamepad = _gamepads->get(gamepadID);
  if (gamepad) {
    // The id is freed before the signal, so listeners no longer find the gamepad under it, while
    // the local reference keeps the object for them. It is discarded only after they have run.
    _gamepads->set(gamepadID, nullptr);
    const int32_t slot = _activeGamepads->indexOf(gamepad);
    if (slot >= 0) {
      // The slot is emptied, not cut out, so the remaining gamepads keep their slot numbers.
      _activeGamepads->set(slot, nullptr);
      deviceDisconnected->dispatch1(rt::Value(gamepad));
    }
    util::VxDestroyUtil::discard(gamepad);
  }
  // For an id without a gamepad the local is null, so these tests match only fields that are
  // already empty. No other gamepad moves up to replace a cleared field.
  if (lastActive == gamepad) lastActive = nullptr;
  if (firstActive == gamepad) firstActive = nullptr;
}

// Slot and id can differ: if the first gamepad to connect has id 2, it sits in slot 0 and is
// returned for 0, not for 2.
rt::Ref<VxGamepad> VxGamepadManager::getByID(int32_t slot) const { return _activeGamepads->get(slot); }

bool VxGamepadManager::anyButton(int32_t state) const {
  for (const auto& gamepad : *_gamepads)
    if (gamepad && gamepad->anyButton(state)) return true;
  return false;
}

bool VxGamepadManager::anyInput() const {
  for (const auto& gamepad : *_gamepads)
    if (gamepad && gamepad->anyInput()) return true;
  return false;
}

bool VxGamepadManager::anyHasState(int32_t inputID, int32_t state) const {
  for (const auto& gamepad : *_gamepads)
    if (gamepad && gamepad->checkStatus(inputID, state)) return true;
  return false;
}

// The first nonzero value in id order wins, not the largest: with 0.2 on gamepad 0 and -0.9 on
// gamepad 1 the result is 0.2.
double VxGamepadManager::anyMovedXAxis(const rt::Ref<VxGamepadAnalogStick>& stick) const {
  for (const auto& gamepad : *_gamepads) {
    if (!gamepad) continue;
    const double v = gamepad->getAnalogXAxisValue(stick);
    if (v != 0) return v;
  }
  return 0;
}

double VxGamepadManager::anyMovedYAxis(const rt::Ref<VxGamepadAnalogStick>& stick) const {
  for (const auto& gamepad : *_gamepads) {
    if (!gamepad) continue;
    const double v = gamepad->getYAxisRaw(stick);
    if (v != 0) return v;
  }
  return 0;
}

// Active here means having input at the moment of the call, whereas get_numActiveGamepads counts
// gamepads that merely exist. Neither reads _activeGamepads.
rt::Ref<rt::ArrayBase> VxGamepadManager::getActiveGamepads(rt::Ref<rt::ArrayBase> output) const {
  if (!output) output = rt::make<GamepadTable>();
  for (const auto& gamepad : *_gamepads)
    if (gamepad && gamepad->anyInput()) output->pushValue(rt::Value(gamepad));
  return output;
}

rt::Ref<rt::ArrayBase> VxGamepadManager::getActiveGamepadIDs(rt::Ref<rt::ArrayBase> output) const {
  if (!output) output = rt::make<rt::Array<int32_t>>();
  for (const auto& gamepad : *_gamepads)
    if (gamepad && gamepad->anyInput()) output->pushValue(rt::Value(gamepad->id));
  return output;
}

rt::Ref<VxGamepad> VxGamepadManager::getFirstActiveGamepad() const {
  for (const auto& gamepad : *_gamepads)
    if (gamepad && gamepad->anyInput()) return gamepad;
  return nullptr;
}

int32_t VxGamepadManager::getFirstActiveGamepadID() const {
  auto gamepad = getFirstActiveGamepad();
  // Id 0 is a valid gamepad, so -1 stands for none.
  return gamepad ? gamepad->id : -1;
}

// Counts entries instead of taking the length, because removed ids leave holes: pad, null, pad
// gives 2.
int32_t VxGamepadManager::get_numActiveGamepads() const {
  int32_t count = 0;
  for (const auto& gamepad : *_gamepads)
    if (gamepad) ++count;
  return count;
}

}  // namespace vexel::input::gamepad
