/*
 * Gives by-name callers untyped versions of the clean-up helpers, and decides whether a destroy
 * asked for by the engine runs at once or goes through the reflection guard. Pool and destroy
 * calls find their interface with a run-time cast and end in the typed helpers; bitmaps and
 * containers are reached by member name instead. Results are null values, except for a bitmap
 * whose size already matches.
 */
#include "vexel/util/VxDestroyUtil.h"

#include "runtime/Reflect.h"

namespace vexel::util {

namespace {

template <class I>
I* interfaceOf(const rt::Value& v) {
  // Gives null when the object does not implement I; the typed destroy and put both take null as
  // nothing to do.
  return dynamic_cast<I*>(v.asObject().get());
}

// By name the array may be of any element type: its elements are read as values.
template <class I>
rt::Value releaseEach(const rt::Value& array, void (*release)(I*)) {
  auto a = array.as<rt::ArrayBase>();
  if (!a) return rt::Value();
  const VxPassBound bound(a->length(), "VxDestroyUtil.destroyArray");
  // An element without the interface is passed on as null, so nothing is released for it, but it
  // is still removed below.
  for (int32_t i = 0; bound.reaches(i, a->length()); ++i) release(interfaceOf<I>(a->getValue(i)));
  while (a->length() > 0) a->removeAt(a->length() - 1);
  return rt::Value();
}

// Scripts' destroys pass the engine's guard, as an object's own destroy by name does.
void destroyOne(IVxDestroyable* o) {
  // The interface does not derive from rt::Object, which the guard needs as its target, so an
  // object outside that hierarchy is destroyed directly.
  auto* object = dynamic_cast<rt::Object*>(o);
  if (!object) {
    VxDestroyUtil::destroy(o);
    return;
  }
  rt::Reflect::guarded(object, rt::Reflect::Guarded::Destroy, {}, [o](rt::Args) {
    VxDestroyUtil::destroy(o);
    return rt::Value();
  });
}
void putOne(IVxPooled* o) { VxDestroyUtil::put(o); }

rt::Value byNameDestroy(rt::Value o) { destroyOne(interfaceOf<IVxDestroyable>(o)); return rt::Value(); }
rt::Value byNamePut(rt::Value o) { putOne(interfaceOf<IVxPooled>(o)); return rt::Value(); }
rt::Value byNameDestroyArray(rt::Value a) { return releaseEach<IVxDestroyable>(a, &destroyOne); }
rt::Value byNamePutArray(rt::Value a) { return releaseEach<IVxPooled>(a, &putOne); }

// The display-kit objects are reached through their own by-name members.
rt::Value byNameDispose(rt::Value bitmap) {
  if (!bitmap.isNull()) rt::Reflect::callNamed(bitmap, "dispose", {});
  return rt::Value();
}
rt::Value byNameDisposeIfNotEqual(rt::Value bitmap, double width, double height) {
  if (bitmap.isNull()) return rt::Value();
  double w = rt::Reflect::getProperty(bitmap, "width").toInt();
  double h = rt::Reflect::getProperty(bitmap, "height").toInt();
  // The size is read as whole numbers but compared with doubles: a 64 by 32 bitmap is kept for 64,
  // 32 and disposed for 64.5, 32.
  if (w == width && h == height) return bitmap;
  rt::Reflect::callNamed(bitmap, "dispose", {});
  return rt::Value();
}
rt::Value byNameRemoveChild(rt::Value parent, rt::Value child) {
  if (parent.isNull() || child.isNull()) return rt::Value();
  const rt::Value args[] = {child};
  if (rt::Reflect::callNamed(parent, "contains", args).toBool()) rt::Reflect::callNamed(parent, "removeChild", args);
  return rt::Value();
}

}  // namespace

void VxDestroyUtil::discard(rt::Object* object, std::function<void()> destroy) {
  // With no object to judge, or outside a script's call, the destroy has finished before this
  // returns.
  if (!object || !rt::Reflect::ScriptCall::running()) {
    destroy();
    return;
  }
  rt::Reflect::guarded(object, rt::Reflect::Guarded::Destroy, {}, [destroy = std::move(destroy)](rt::Args) {
    destroy();
    return rt::Value();
  });
}

RT_REGISTER(VxDestroyUtil)
void VxDestroyUtil::bind(rt::ClassBuilder<VxDestroyUtil>& c) {
  c.staticMethod("destroy", &byNameDestroy, {"object"});
  c.staticMethod("destroyArray", &byNameDestroyArray, {"array"});
  c.staticMethod("put", &byNamePut, {"object"});
  c.staticMethod("putArray", &byNamePutArray, {"array"});
  c.staticMethod("dispose", &byNameDispose, {"bitmapData"});
  c.staticMethod("disposeIfNotEqual", &byNameDisposeIfNotEqual, {"bitmapData", "width", "height"});
  c.staticMethod("removeChild", &byNameRemoveChild, {"parent", "child"});
}

}  // namespace vexel::util
