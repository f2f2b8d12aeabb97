#pragma once
// The base of the options screens' tests: the menu screen test's folder, libraries,
// manual mixer and save folder, the default save bound there, the hub opened at once
// (no fade) and its pages over it, keys held for a time, the menu sounds counted and the
// saves read back from disk as a new run would read them.
#include <SDL2/SDL.h>

#include "game/support/MenuScreenTest.h"
#include "game/support/MenuSounds.h"
#include "support/VirtualController.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Controls.h"
#include "source/options/OptionsState.h"
#include "vexel/util/VxSave.h"

namespace gametest {

// A PS4 pad ("Wireless Controller", so "[" and "]" name its square and triangle) plugged
// in with its triggers at rest, pulled out when this ends; its inputs reach the game at
// its next frame.
class VirtualPad {
 public:
  VirtualPad() {
    const int device = vxtest::attachVirtualController("Wireless Controller");
    pad_ = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (pad_) id_ = SDL_JoystickInstanceID(pad_);
    for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) setAxis(axis, -32768);
  }
  ~VirtualPad() {
    if (pad_) SDL_JoystickClose(pad_);
    // By its instance: the device index of a pad moves down when one before it goes.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (id_ >= 0 && SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    vxtest::app().poll();
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  explicit operator bool() const { return pad_ != nullptr; }
  void setButton(SDL_GameControllerButton button, bool down) {
    if (pad_) SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
    vxtest::app().poll();
  }
  void setAxis(int axis, int16_t value) {
    if (pad_) SDL_JoystickSetVirtualAxis(pad_, axis, value);
    vxtest::app().poll();
  }

 private:
  SDL_Joystick* pad_ = nullptr;
  SDL_JoystickID id_ = -1;
};

class OptionsTest : public MenuScreenTest {
 protected:
  rt::Ref<options::OptionsState> hub;
  int32_t selected_ = 0;
  bool controllerMode_ = false;

  void SetUp() override {
    MenuScreenTest::SetUp();
    prefs.bindSave();
    selected_ = options::OptionsState::curSelected;
    options::OptionsState::curSelected = 0;
    controllerMode_ = backend::Controls::instance->controllerMode;
    backend::Controls::instance->controllerMode = false;
  }
  void TearDown() override {
    hub = nullptr;
    MenuScreenTest::TearDown();
    options::OptionsState::curSelected = selected_;
    backend::Controls::instance->controllerMode = controllerMode_;
  }

  // The hub current and created, without its fade in, so keys reach it at once.
  rt::Ref<options::OptionsState> openHub() {
    hub = rt::make<options::OptionsState>();
    open(hub);
    return hub;
  }
  // The page open over the hub after the hub's next update.
  template <class T>
  rt::Ref<T> openPage() {
    if (!hub) openHub();
    auto page = rt::make<T>();
    hub->openSubState(page);
    frame();
    return page;
  }
  // Held for that many frames after the one it went down in, then let go.
  static void hold(SDL_Keycode sym, int32_t frames, int32_t ms = 17) {
    keyEvent(SDL_KEYDOWN, sym);
    frame(ms);
    for (int32_t i = 0; i < frames; ++i) frame(ms);
    keyEvent(SDL_KEYUP, sym);
    frame(ms);
  }

  // The button goes down in one frame and up in the next.
  static void tap(VirtualPad& pad, SDL_GameControllerButton button) {
    pad.setButton(button, true);
    frame();
    pad.setButton(button, false);
    frame();
  }

  // The default save and the binds' slot read afresh from disk.
  static rt::Value savedPreference(const char* name) {
    vexel::util::VxSharedObject::forgetAllForTesting();
    auto save = rt::make<vexel::util::VxSave>();
    save->bind("prefs", "Quillhart/Solvenna");
    return rt::Reflect::field(save->data, name);
  }
  static rt::Ref<backend::BindList> savedBind(const char* device, const char* action) {
    vexel::util::VxSharedObject::forgetAllForTesting();
    auto slot = rt::make<vexel::util::VxSave>();
    slot->bind("controls_v3", backend::CoolUtil::getSavePath());
    auto map = rt::Reflect::field(slot->data, device).as<rt::MapBase>();
    if (!map) return nullptr;
    for (const auto& [key, value] : map->entries())
      if (key.toText() == action) return backend::BindList::convertFrom(value);
    return nullptr;
  }
};

}  // namespace gametest
