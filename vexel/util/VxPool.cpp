/*
 * Makes pools and their factories reachable by name. A factory is passed around as a bare function
 * value, so two of its three operations return their argument as it is, and only fromClass builds
 * something new.
 */
#include "vexel/util/VxPool.h"

namespace vexel::util {

namespace {

// The factory type by name: a factory is its function.
class PoolFactoryStatics : public rt::Object {
  RT_CLASS(PoolFactoryStatics, rt::Object, "vexel.util.PoolFactory")
};

rt::Value fromFunction(rt::Value f) { return f; }
rt::Value fromClass(rt::Value cls) {
  return PoolFactory<rt::Object>::classMaker(rt::classInfoOf(cls));
}
rt::Value getFunction(rt::Value factory) { return factory; }

}  // namespace

RT_REGISTER(PoolFactoryStatics)
void PoolFactoryStatics::bind(rt::ClassBuilder<PoolFactoryStatics>& c) {
  c.staticMethod("fromFunction", &fromFunction, {"f"});
  c.staticMethod("fromClass", &fromClass, {"cls"});
  // The factory itself comes in as the argument, having no object of its own to be a method of.
  c.staticMethod("getFunction", &getFunction, {"this"});
}

RT_REGISTER(VxPoolBase)
void VxPoolBase::bind(rt::ClassBuilder<VxPoolBase>& c) {
  // These fields can be written by name; the pool takes a replaced array over, and brings the
  // count back into range, at its next operation that touches the storage.
  c.field("_pool", &VxPoolBase::_pool);
  c.field("_constructor", &VxPoolBase::_constructor);
  c.field("_count", &VxPoolBase::_count);
  c.readOnly("length", &VxPoolBase::get_length);
  c.method("get_length", &VxPoolBase::get_length);
  c.method("get", &VxPoolBase::getValue);
  c.method("put", &VxPoolBase::putValue, {"obj"});
  c.method("putUnsafe", &VxPoolBase::putUnsafeValue, {"obj"});
  c.method("putHelper", &VxPoolBase::putHelperValue, {"obj"});
  c.method("preAllocate", &VxPoolBase::preAllocate, {"numObjects"});
  c.method("clear", &VxPoolBase::clearValue);
  // Made by name, a pool holds any objects; those that can be destroyed are, on entry.
  c.constructor([](rt::Args a) {
    // With no argument the factory is a null value, which is not called until an instance has to
    // be made.
    return rt::Value(rt::make<VxPool<rt::Object>>(PoolFactory<rt::Object>::fromFunction(a.empty() ? rt::Value() : a[0])));
  });
}

}  // namespace vexel::util
