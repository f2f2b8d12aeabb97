#pragma once
// The root of every engine object a state, sub-state or group holds.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxCamera;
namespace group { class VxTypedContainer; }

using CameraList = rt::Ref<rt::Array<rt::Ref<VxCamera>>>;

class VxBasic : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxBasic, rt::Object, "vexel.VxBasic")
 public:
  static int32_t idEnumerator;

  int32_t ID = 0;
  bool active = false;
  bool visible = false;
  bool alive = false;
  bool exists = false;
  int32_t vexelType = 0;
  CameraList _cameras;
  rt::WeakRef<group::VxTypedContainer> container;  // set and cleared by the container

  // Two-phase construction: the C++ constructor gives the empty instance.
  void construct();

  void destroy() override;
  virtual void kill();
  virtual void revive();
  virtual void update(double elapsed) {}
  virtual void draw() {}
  // Asks the processor early for what update() and draw() will read, so that a group
  // passing over many members waits on memory less. A group calls stage s on the member s
  // places ahead of the one it is at (s from kPrefetchStages - 1 down to 0); a stage reads
  // only what the stage above it, one member earlier, asked for.
  static constexpr int32_t kPrefetchStages = 4;
  virtual void prefetchForPass(int32_t stage) const {}
  virtual bool set_visible(bool value);
  virtual bool set_active(bool value);
  virtual bool set_exists(bool value);
  virtual bool set_alive(bool value);
  virtual rt::Ref<VxCamera> get_camera();
  virtual rt::Ref<VxCamera> set_camera(rt::Ref<VxCamera> value);
  virtual CameraList getCameras();
  virtual CameraList getCamerasLegacy();
  virtual CameraList get_cameras();
  virtual CameraList set_cameras(CameraList value);
  virtual rt::Ref<group::VxTypedContainer> get_container();
  rt::String toString() const override;
};

}  // namespace vexel
