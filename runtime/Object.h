#pragma once
// Reference-counted objects and their handles.
//
// Every heap value of the system derives from Object and is held through Ref<T>
// (an intrusive strong handle) or WeakRef<T> (a back-link that does not keep the
// target alive). Dereferencing a null Ref throws "Null Object Reference" instead of
// crashing, so script-visible faults stay catchable.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace rt {

class ClassInfo;
class String;

[[noreturn]] void throwNullObject();

// What kind of heap value an object is; everything that is not a runtime container
// is a class instance.
enum class ObjectKind : uint8_t {
  Instance, Array, List, Record, StringMap, IntMap, ObjectMap, Date, Bytes,
  EnumValue, Class, Enum, Function,
};

class Object;

// Shared by an object and its weak handles; outlives the object while weak handles exist.
struct WeakControl {
  std::atomic<int32_t> weakRefs{1};  // one for the object itself
  std::atomic<Object*> target{nullptr};
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Reflection: the class this object registered under, or null for unregistered types.
  virtual const ClassInfo* getClass() const;
  virtual ObjectKind objectKind() const { return ObjectKind::Instance; }
  // Text form used by string conversion; the default is the class name.
  virtual String toString() const;
  // Whether its destroy has run (an engine object's; others are never destroyed): a field
  // the engine reads unchecked refuses such an object by name.
  virtual bool isDestroyed() const { return false; }

  void retain() const noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
  void release() const noexcept {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) lastReleased();
  }
  // The same for an object whose count one thread alone ever changes (a camera's draw
  // items, on the main thread): no locked instruction, which would also wait for every
  // store before it.
  void retainUnshared() const noexcept {
    refs_.store(refs_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  void releaseUnshared() const noexcept {
    const int32_t n = refs_.load(std::memory_order_relaxed);
    refs_.store(n - 1, std::memory_order_relaxed);
    if (n == 1) lastReleased();
  }
  int32_t refCount() const noexcept { return refs_.load(std::memory_order_relaxed); }
  // Takes a strong reference only if the object is still alive (for weak handles).
  bool tryRetain() const noexcept;
  WeakControl* weakControl() const;

 private:
  friend class WalkPath;
  // Deletes the object; past a depth of nested releases (a list nested 300,000 deep), the
  // deletion waits for the outermost release, so freeing never runs the stack out.
  void lastReleased() const noexcept;
  mutable std::atomic<int32_t> refs_{0};
  // The walk whose path holds the object now (WalkGuard.h), in the space beside the count.
  mutable std::atomic<uint32_t> walkMark_{0};
  mutable std::atomic<WeakControl*> weak_{nullptr};
};

template <class T>
class Ref {
 public:
  using element_type = T;
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  explicit Ref(T* p) noexcept : p_(p) { if (p_) counted()->retain(); }
  Ref(const Ref& o) noexcept : p_(o.p_) { if (p_) counted()->retain(); }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U> requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) noexcept : p_(o.get()) { if (p_) counted()->retain(); }
  template <class U> requires std::is_convertible_v<U*, T*>
  Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
  ~Ref() { if (p_) counted()->release(); }

  Ref& operator=(const Ref& o) noexcept { Ref(o).swap(*this); return *this; }
  Ref& operator=(Ref&& o) noexcept { Ref(std::move(o)).swap(*this); return *this; }
  Ref& operator=(std::nullptr_t) noexcept { Ref().swap(*this); return *this; }

  T* operator->() const { if (!p_) throwNullObject(); return p_; }
  T& operator*() const { if (!p_) throwNullObject(); return *p_; }
  T* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  T* detach() noexcept { T* p = p_; p_ = nullptr; return p; }
  // Takes over a reference already counted, one another Ref let go of by detach(): a link
  // moved along as its own class, with nothing counted.
  static Ref adopt(T* p) noexcept { Ref r; r.p_ = p; return r; }
  // A reference to an object one thread alone counts, and its release (Object::retainUnshared).
  static Ref unshared(T* p) noexcept {
    if (p) static_cast<const Object*>(p)->retainUnshared();
    return adopt(p);
  }
  void releaseUnshared() noexcept {
    if (T* p = detach()) static_cast<const Object*>(p)->releaseUnshared();
  }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

  template <class U> bool operator==(const Ref<U>& o) const noexcept {
    return static_cast<const Object*>(p_) == static_cast<const Object*>(o.get());
  }
  bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }

 private:
  // Through Object itself: a class of its own may have members named retain or release.
  const Object* counted() const noexcept { return static_cast<const Object*>(p_); }
  T* p_ = nullptr;
};

template <class T>
class WeakRef {
 public:
  WeakRef() noexcept = default;
  WeakRef(std::nullptr_t) noexcept {}
  WeakRef(const T* p) { reset(p); }
  template <class U> requires std::is_convertible_v<U*, T*>
  WeakRef(const Ref<U>& r) { reset(r.get()); }
  WeakRef(const WeakRef& o) noexcept : c_(o.c_), raw_(o.raw_) { if (c_) c_->weakRefs.fetch_add(1); }
  WeakRef& operator=(const WeakRef& o) { WeakRef(o).swap(*this); return *this; }
  ~WeakRef() { drop(); }

  // The target while it lives, else null.
  Ref<T> lock() const {
    if (!c_) return nullptr;
    Object* o = c_->target.load();
    if (!o || !o->tryRetain()) return nullptr;
    Ref<T> r(raw_);
    o->release();
    return r;
  }
  bool expired() const { return !c_ || c_->target.load() == nullptr; }
  // The target while it lives, read in place: no reference is counted (four locked
  // instructions a lock), so only for reads that cannot let the target go meanwhile.
  const T* peek() const noexcept {
    if (!c_) return nullptr;
    const Object* o = c_->target.load();
    return o && o->refCount() > 0 ? raw_ : nullptr;
  }
  // The target's address, alive or not: only for comparing with a pointer some other
  // handle holds strongly, after expired() said the target lives.
  const T* address() const noexcept { return raw_; }
  void swap(WeakRef& o) noexcept { std::swap(c_, o.c_); std::swap(raw_, o.raw_); }

 private:
  void reset(const T* p) {
    drop();
    if (p) { c_ = p->weakControl(); c_->weakRefs.fetch_add(1); raw_ = const_cast<T*>(p); }
  }
  void drop() {
    if (c_ && c_->weakRefs.fetch_sub(1) == 1) delete c_;
    c_ = nullptr; raw_ = nullptr;
  }
  WeakControl* c_ = nullptr;
  T* raw_ = nullptr;
};

// Classes whose constructor must dispatch virtually (or that can be made empty
// without running it, as creation by name requires) default-construct to their empty
// state and do their real set-up in construct(...); make() runs both phases.
template <class T, class... A>
Ref<T> make(A&&... args) {
  if constexpr (requires(T& t) { t.construct(std::forward<A>(args)...); }) {
    Ref<T> r(new T());
    r->construct(std::forward<A>(args)...);
    return r;
  } else {
    return Ref<T>(new T(std::forward<A>(args)...));
  }
}

template <class T, class U>
Ref<T> dynamicCast(const Ref<U>& r) noexcept {
  return Ref<T>(dynamic_cast<T*>(r.get()));
}

template <class T>
bool isInstance(const Object* o) noexcept { return dynamic_cast<const T*>(o) != nullptr; }

}  // namespace rt

template <class T>
struct std::hash<rt::Ref<T>> {
  size_t operator()(const rt::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.get()); }
};
