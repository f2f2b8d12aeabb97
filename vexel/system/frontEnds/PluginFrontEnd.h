#pragma once
// Plug-ins: engine objects updated and drawn every frame beside the state (the tween and
// timer managers among them).
#include "vexel/VxBasic.h"

namespace vexel::system::frontEnds {

class PluginFrontEnd : public rt::Object {
  RT_CLASS(PluginFrontEnd, rt::Object, "vexel.system.frontEnds.PluginFrontEnd")
 public:
  // In the order added, which is the order of update and draw; an object added twice
  // is listed (and updated) twice. Never holds null.
  rt::Ref<rt::Array<rt::Ref<VxBasic>>> list = rt::newArray<rt::Ref<VxBasic>>();
  bool drawOnTop = false;

  // Makes the engine's own plug-ins first: the global timer, tween and mouse event managers.
  void construct();

  // Each returns the plug-in given; null is never listed.
  rt::Ref<VxBasic> addPlugin(rt::Ref<VxBasic> plugin);
  // Adds it unless a listed plug-in's class has the same name without its package.
  rt::Ref<VxBasic> addIfUniqueType(rt::Ref<VxBasic> plugin);
  // The first listed instance of the class or of a subclass, else null.
  rt::Ref<VxBasic> get(const rt::ClassInfo* type) const;
  // Takes out its first occurrence; the plug-in is not destroyed.
  rt::Ref<VxBasic> remove(rt::Ref<VxBasic> plugin);
  // Takes out every instance of the class or a subclass, from the end; true when any went.
  bool removeAllByType(const rt::ClassInfo* type);
  bool removeType(const rt::ClassInfo* type) { return removeAllByType(type); }
  // Each plug-in that exists and is active, in list order; the length is read before
  // every step, so a plug-in added during the pass is updated in it.
  void update(double elapsed);
  // Each plug-in that exists and is visible, in list order.
  void draw();

 private:
  rt::Ref<VxBasic> getByName(rt::Value type) const { return get(rt::classInfoOf(type)); }
  bool removeAllByTypeByName(rt::Value type) { return removeAllByType(rt::classInfoOf(type)); }
  // By name (scripts): a time no step covers is refused.
  void updateByName(double elapsed);
};

}  // namespace vexel::system::frontEnds
