#pragma once
// The camera list (VxG.cameras): every camera of the game, the default draw targets, and
// the per-frame steps the loop runs on them.
#include "vexel/VxCamera.h"

namespace vexel::util { class VxSignal1; }

namespace vexel::system::frontEnds {

class CameraFrontEnd : public rt::Object {
  RT_CLASS(CameraFrontEnd, rt::Object, "vexel.system.frontEnds.CameraFrontEnd")
 public:
  CameraList list;
  CameraList defaults;
  rt::Ref<util::VxSignal1> cameraAdded;
  rt::Ref<util::VxSignal1> cameraRemoved;
  rt::Ref<util::VxSignal1> cameraResized;
  bool useBufferLocking = false;

  void construct();

  rt::Ref<VxCamera> add(rt::Ref<VxCamera> camera, bool defaultDrawTarget = true);
  void remove(rt::Ref<VxCamera> camera, bool destroy = true);
  // By name (scripts): a destroy passes the engine's guard, as the camera's own does.
  void removeByName(rt::Ref<VxCamera> camera, bool destroy);
  void reset(rt::Ref<VxCamera> newCamera = nullptr);
  void setDefaultDrawTarget(rt::Ref<VxCamera> camera, bool value);
  // The camera drawn last, on top of the others: the last of the list that is not an
  // empty slot; null when there is none.
  rt::Ref<VxCamera> top() const;
  int32_t get_bgColor();
  int32_t set_bgColor(int32_t color);
  // The camera effects on every camera of the list, whatever its flags.
  void fade(int32_t color = static_cast<int32_t>(0xFF000000u), double duration = 1, bool fadeIn = false,
            rt::Value onComplete = {}, bool force = false);
  void flash(int32_t color = static_cast<int32_t>(0xFFFFFFFFu), double duration = 1, rt::Value onComplete = {},
             bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, rt::Value onComplete = {}, bool force = true,
             rt::Value axes = {});

  void update(double elapsed);
  void lock();
  void render();
  void unlock();
  void resize();

 private:
  // By name (scripts): an effect that would never end, or a time no step covers, is
  // refused.
  void fadeByName(int32_t color, double duration, bool fadeIn, rt::Value onComplete, bool force);
  void flashByName(int32_t color, double duration, rt::Value onComplete, bool force);
  void shakeByName(double intensity, double duration, rt::Value onComplete, bool force, rt::Value axes);
  void updateByName(double elapsed);
};

}  // namespace vexel::system::frontEnds
