#pragma once
// Pools of spare instances, so that small per-frame objects are reused instead of
// allocated. A pool only grows; the instance put last is handed out first.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::util {

// What every pool offers besides get and put.
template <class T>
class IVxPool {
 public:
  virtual ~IVxPool() = default;
  virtual void preAllocate(int32_t count) = 0;
  virtual rt::Ref<rt::Array<rt::Ref<T>>> clear() = 0;
};

// The function a pool makes new instances with. It is a function value, so that it can
// be read and replaced by name; a C++ maker also keeps a direct path.
template <class T>
class PoolFactory {
 public:
  PoolFactory() = default;
  // A C++ callable returning rt::Ref<T>.
  template <class F> requires std::is_invocable_r_v<rt::Ref<T>, F&>
  static PoolFactory fromFunction(F f) {
    PoolFactory out;
    out.make_ = std::move(f);
    auto make = out.make_;
    out.function_ = rt::closure([make](rt::Args) { return rt::Value(make()); });
    return out;
  }
  static PoolFactory fromFunction(const rt::Value& function) {
    PoolFactory out;
    out.function_ = function;
    return out;
  }
  // New instances of a class made by name with no arguments.
  static PoolFactory fromClass(const rt::ClassInfo* cls) { return fromFunction(classMaker(cls)); }
  static rt::Value classMaker(const rt::ClassInfo* cls) {
    return rt::closure([cls](rt::Args) { return rt::Type::createInstance(cls, {}); });
  }
  const rt::Value& getFunction() const { return function_; }
  const std::function<rt::Ref<T>()>& direct() const { return make_; }

 private:
  rt::Value function_;
  std::function<rt::Ref<T>()> make_;
};

// The by-name face of every pool ("vexel.util.VxPool"): the storage, the factory and
// the count are plain fields; the operations take and give values.
class VxPoolBase : public rt::Object {
  RT_CLASS(VxPoolBase, rt::Object, "vexel.util.VxPool")
 public:
  // Indices below _count hold the spares; later slots keep stale references.
  rt::Ref<rt::ArrayBase> _pool;
  rt::Value _constructor;
  int32_t _count = 0;

  int32_t get_length() const { return _count; }

  virtual rt::Value getValue() = 0;
  virtual void putValue(rt::Value object) = 0;
  virtual void putUnsafeValue(rt::Value object) = 0;
  virtual void putHelperValue(rt::Value object) = 0;
  virtual void preAllocate(int32_t count) = 0;
  virtual rt::Ref<rt::ArrayBase> clearValue() = 0;
};

template <class T>
class VxPool final : public VxPoolBase, public IVxPool<T> {
 public:
  using Storage = rt::Array<rt::Ref<T>>;

  VxPool() { reset(); }
  explicit VxPool(PoolFactory<T> factory) : factory_(std::move(factory)) {
    _constructor = factory_.getFunction();
    reset();
  }

  int32_t length() const { return _count; }

  // The spare put last, else a new instance from the factory (not recorded).
  rt::Ref<T> get() {
    Storage& s = storage();
    if (_count <= 0) return makeNew();
    --_count;
    return s.items()[static_cast<size_t>(_count)];
  }

  // Stores the object unless it is already a spare.
  void put(const rt::Ref<T>& object) {
    if (!object) return;
    const auto& items = storage().items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].get() == object.get()) {
        if (static_cast<int32_t>(i) < _count) return;
        break;
      }
    }
    putHelper(object);
  }

  // Stores the object without looking for it first: the caller guards double puts.
  void putUnsafe(const rt::Ref<T>& object) {
    if (object) putHelper(object);
  }

  void preAllocate(int32_t count) override {
    for (int32_t i = 0; i < count; ++i) store(makeNew());
  }

  rt::Ref<Storage> clear() override {
    storage();
    rt::Ref<Storage> old = typed_;
    reset();
    return old;
  }

  // By-name operations.
  rt::Value getValue() override { return rt::Value(get()); }
  void putValue(rt::Value object) override { put(object.as<T>()); }
  void putUnsafeValue(rt::Value object) override { putUnsafe(object.as<T>()); }
  void putHelperValue(rt::Value object) override { if (auto o = object.as<T>()) putHelper(o); }
  rt::Ref<rt::ArrayBase> clearValue() override { return clear(); }

 private:
  // Every object that enters the pool is destroyed first.
  void putHelper(const rt::Ref<T>& object) {
    destroyOf(*object);
    store(object);
  }
  void store(const rt::Ref<T>& object) {
    Storage& s = storage();
    if (_count < s.length()) s.set(_count, object);
    else s.push(object);
    ++_count;
  }
  rt::Ref<T> makeNew() {
    if (factory_.direct() && _constructor == factory_.getFunction()) return factory_.direct()();
    return rt::call(_constructor, {}).template as<T>();
  }
  static void destroyOf(T& object) {
    IVxDestroyable* d = nullptr;
    if constexpr (std::is_base_of_v<IVxDestroyable, T>) d = &object;
    else d = dynamic_cast<IVxDestroyable*>(&object);
    // destroy reviewed: what was put back is the pool's alone
    if (d) d->destroy();
  }
  void reset() {
    typed_ = rt::make<Storage>();
    _pool = typed_;
    _count = 0;
  }
  // The typed storage; a by-name write of _pool or _count is taken over here.
  Storage& storage() {
    if (_pool.get() != typed_.get()) {
      auto adopted = Storage::convertFrom(rt::Value(_pool));
      typed_ = adopted ? adopted : rt::make<Storage>();
      _pool = typed_;
    }
    if (_count > typed_->length()) _count = typed_->length();
    if (_count < 0) _count = 0;
    return *typed_;
  }

  PoolFactory<T> factory_;
  rt::Ref<Storage> typed_;
};

}  // namespace vexel::util
