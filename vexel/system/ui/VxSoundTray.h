#pragma once
// The volume overlay. Its look and slide animation arrive with the sound front end's
// volume keys; the game object creates, updates and re-centres it.
#include "platform/prism/DisplayObject.h"
#include "runtime/Reflect.h"

namespace vexel::system::ui {

class VxSoundTray : public prism::Sprite {
  RT_CLASS(VxSoundTray, prism::Sprite, "vexel.system.ui.VxSoundTray")
 public:
  bool active = false;
  // Frame update with the frame's elapsed milliseconds.
  virtual void update(double elapsedMS) {}
  virtual void screenCenter() {}
  virtual void show(bool louder = false) {}
};

}  // namespace vexel::system::ui
