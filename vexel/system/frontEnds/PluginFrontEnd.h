#pragma once
// Plug-ins: engine objects updated and drawn every frame beside the state (the tween and
// timer managers among them).
#include "vexel/VxBasic.h"

namespace vexel::system::frontEnds {

class PluginFrontEnd : public rt::Object {
  RT_CLASS(PluginFrontEnd, rt::Object, "vexel.system.frontEnds.PluginFrontEnd")
 public:
  rt::Ref<rt::Array<rt::Ref<VxBasic>>> list = rt::newArray<rt::Ref<VxBasic>>();
  bool drawOnTop = false;

  // Makes the engine's own plug-ins first: the global timer, tween and mouse event managers.
  void construct();

  rt::Ref<VxBasic> add(rt::Ref<VxBasic> plugin);
  bool remove(rt::Ref<VxBasic> plugin);
  // Each plug-in that exists and is active, in list order.
  void update(double elapsed);
  // Each plug-in that exists and is visible, in list order.
  void draw();
};

}  // namespace vexel::system::frontEnds
