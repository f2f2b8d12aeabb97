#pragma once
// The root of every engine object a state, sub-state or group holds.
//
// How a long pass over many objects stays fed.
//
// - A long update or draw pass waits on memory more than it computes, so a group asks the
//   processor for the members just ahead of the one it is at, in stages one member apart: the
//   object's first line, its first `VxBasic::_passBytes` bytes, then what those fields point
//   to (`VxBasic::prefetchForPass`, one call a member; a class whose pass reads objects of its
//   own overrides it). Addresses two steps down (a sprite's frame rectangle, matrix and its
//   values, its animation) are those its last draw read, kept in the sprite: a stale one only
//   costs a prefetch. It asks for the lines of the fields the pass reads, not an object's
//   start: a point or colour transform that starts near the end of a line keeps its fields on
//   the next one.
//
// - C++ code walks a group's living members with `forEachAliveDo` (the walk `forEachAlive`
//   runs, without a function value or a `Value` per member).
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
  // The bytes from the object's start a pass reads (see prefetchForPass), beside the flags
  // the walk reads.
  uint16_t _passBytes = 0;
  // Set by destroy, for the engine's lists that cope with a destroyed object in them.
  bool _destroyed = false;
  CameraList _cameras;
  rt::WeakRef<group::VxTypedContainer> container;  // set and cleared by the container

  // Two-phase construction: the C++ constructor gives the empty instance.
  void construct();

  void destroy() override;
  virtual void kill();
  virtual void revive();
  virtual void update(double elapsed) {}
  virtual void draw() {}
  // A group passing over many members waits on memory less by asking for each member just
  // ahead: its first line by address, a member later its first _passBytes bytes (0: the
  // object asks for nothing more), a member later what those fields point to, through
  // prefetchForPass. That reads only the object's own fields, which are then on their way;
  // an object that keeps addresses further down (its frame's parts) keeps them in itself.
  virtual void prefetchForPass() const {}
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
  bool isDestroyed() const override { return _destroyed; }
};

}  // namespace vexel
