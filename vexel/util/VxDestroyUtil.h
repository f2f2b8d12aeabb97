#pragma once
// Clean-up helpers: each releases an object (or every element of an array) and returns
// null, so that the caller clears its reference in the same statement:
//   _sprite = VxDestroyUtil::destroy(_sprite);
#include <cstdint>
#include <functional>

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/Reflect.h"
#include "vexel/system/ScriptGuard.h"
#include "vexel/util/VxPassBound.h"

namespace vexel::util {

// An object that holds references or resources and can let go of them.
class IVxDestroyable {
 public:
  virtual ~IVxDestroyable() = default;
  virtual void destroy() = 0;
};

// An object that goes back to its class's pool with put().
class IVxPooled : public IVxDestroyable {
 public:
  virtual void put() = 0;
};

class VxDestroyUtil : public rt::Object {
  RT_CLASS(VxDestroyUtil, rt::Object, "vexel.util.VxDestroyUtil")
 public:
  // What the engine still holds is spared while a script's judged destroys run (a
  // script's own sprite may hold the state's animation controller).
  template <class T>
  static rt::Ref<T> destroy(const rt::Ref<T>& object) {
    if (object && !system::sparedFromDestroy(object.get())) static_cast<IVxDestroyable&>(*object).destroy();
    return nullptr;
  }
  static std::nullptr_t destroy(IVxDestroyable* object) {
    if (object && !system::sparedFromDestroy(dynamic_cast<rt::Object*>(object))) object->destroy();
    return nullptr;
  }

  // What one of the engine's methods took out or is done with, destroyed: at once, or, on a
  // script's call (a method or a setter by name, a script language's callback), put off to the
  // outermost call's end and judged with the script's own destroys by name, so it goes ahead
  // only where nothing the running states or the engine hold still holds it.
  template <class T>
  static rt::Ref<T> discard(const rt::Ref<T>& object) {
    // The call put off holds the object until it runs.
    if (object) discard(object.get(), [o = object.get()] { o->destroy(); });
    return nullptr;
  }
  static void discard(rt::Object* object, std::function<void()> destroy);

  template <class T>
  static rt::Ref<T> put(const rt::Ref<T>& object) {
    if (object) static_cast<IVxPooled&>(*object).put();
    return nullptr;
  }
  static std::nullptr_t put(IVxPooled* object) {
    if (object) object->put();
    return nullptr;
  }

  // Every element is handed to destroy (or put); the array is emptied but stays the
  // same array object. The length is read again before each step because an element's
  // clean-up may change the array (up to the pass bound).
  template <class T>
  static rt::Ref<rt::Array<T>> destroyArray(const rt::Ref<rt::Array<T>>& array) {
    if (!array) return nullptr;
    VxLiveLengthWalk<T> each(array, "VxDestroyUtil.destroyArray");
    while (each.next()) destroy(each.item());
    array->clear();
    return nullptr;
  }
  template <class T>
  static rt::Ref<rt::Array<T>> putArray(const rt::Ref<rt::Array<T>>& array) {
    if (!array) return nullptr;
    VxLiveLengthWalk<T> each(array, "VxDestroyUtil.putArray");
    while (each.next()) put(each.item());
    array->clear();
    return nullptr;
  }

  // Display-kit helpers, for any bitmap type with dispose() and width and height
  // fields, and any container with contains() and removeChild().
  template <class B>
  static rt::Ref<B> dispose(const rt::Ref<B>& bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
  }
  template <class B>
  static rt::Ref<B> disposeIfNotEqual(const rt::Ref<B>& bitmap, double width, double height) {
    if (!bitmap) return nullptr;
    if (static_cast<double>(bitmap->width) == width && static_cast<double>(bitmap->height) == height) return bitmap;
    bitmap->dispose();
    return nullptr;
  }
  template <class P, class C>
  static std::nullptr_t removeChild(const rt::Ref<P>& parent, const rt::Ref<C>& child) {
    if (parent && child && parent->contains(child)) parent->removeChild(child);
    return nullptr;
  }
};

}  // namespace vexel::util
