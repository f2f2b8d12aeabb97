#pragma once
// Signals: ordered listener lists that their owner notifies with 0 to 4 values.
//
// Listeners are function values, matched by function-value equality (the same method
// bound to the same object, the same static function, the very same closure). A
// listener added or removed while a dispatch runs has a fixed outcome: additions are
// called by that same dispatch (up to a bound, VxPassBound.h), removals wait until its
// listener loop ends.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::util {

// One list entry: a listener and whether it is used up by its first dispatch.
class VxSignalHandler : public rt::Object, public IVxDestroyable {
  RT_CLASS(VxSignalHandler, rt::Object, "vexel.util._VxSignal.VxSignalHandler")
 public:
  rt::Value listener;
  bool dispatchOnce = false;

  void construct(rt::Value listener, bool dispatchOnce);
  void destroy() override;
};

using VxSignalHandlers = rt::Array<rt::Ref<VxSignalHandler>>;

// What every signal offers.
class IVxSignal : public rt::Object, public IVxDestroyable {
  RT_CLASS(IVxSignal, rt::Object, "vexel.util.IVxSignal")
 public:
  virtual void add(rt::Value listener) = 0;
  virtual void addOnce(rt::Value listener) = 0;
  virtual void remove(rt::Value listener) = 0;
  virtual void removeAll() = 0;
  virtual bool has(rt::Value listener) = 0;
};

class VxBaseSignal : public IVxSignal {
  RT_CLASS(VxBaseSignal, IVxSignal, "vexel.util._VxSignal.VxBaseSignal")
 public:
  // The signal's own dispatch operation as a value (bound by each numbered class).
  rt::Value dispatch;
  rt::Ref<VxSignalHandlers> handlers;
  rt::Ref<VxSignalHandlers> pendingRemove;
  bool processingListeners = false;

  void construct();

  void add(rt::Value listener) override;
  void addOnce(rt::Value listener) override;
  void remove(rt::Value listener) override;
  bool has(rt::Value listener) override;
  void removeAll() override;
  void destroy() override;

  rt::Ref<VxSignalHandler> registerListener(rt::Value listener, bool dispatchOnce);
  rt::Ref<VxSignalHandler> getHandler(rt::Value listener);
  void removeHandler(rt::Ref<VxSignalHandler> handler);

 protected:
  // The dispatch every numbered class runs with its own argument count.
  void dispatchArgs(rt::Args args);

 private:
  // Takes the removals a dispatch put off from the list, in one pass over it.
  void removePending();
};

class VxSignal0 : public VxBaseSignal {
  RT_CLASS(VxSignal0, VxBaseSignal, "vexel.util._VxSignal.VxSignal0")
 public:
  void construct();
  void dispatch0();
};

class VxSignal1 : public VxBaseSignal {
  RT_CLASS(VxSignal1, VxBaseSignal, "vexel.util._VxSignal.VxSignal1")
 public:
  void construct();
  void dispatch1(rt::Value value1);
};

class VxSignal2 : public VxBaseSignal {
  RT_CLASS(VxSignal2, VxBaseSignal, "vexel.util._VxSignal.VxSignal2")
 public:
  void construct();
  void dispatch2(rt::Value value1, rt::Value value2);
};

class VxSignal3 : public VxBaseSignal {
  RT_CLASS(VxSignal3, VxBaseSignal, "vexel.util._VxSignal.VxSignal3")
 public:
  void construct();
  void dispatch3(rt::Value value1, rt::Value value2, rt::Value value3);
};

class VxSignal4 : public VxBaseSignal {
  RT_CLASS(VxSignal4, VxBaseSignal, "vexel.util._VxSignal.VxSignal4")
 public:
  void construct();
  void dispatch4(rt::Value value1, rt::Value value2, rt::Value value3, rt::Value value4);
};

// The by-name holder of the typed front's operations; each takes the wrapped signal
// first.
class VxTypedSignal_Impl_ : public rt::Object {
  RT_CLASS(VxTypedSignal_Impl_, rt::Object, "vexel.util._VxSignal.VxTypedSignal_Impl_")
 public:
  static void add(rt::Ref<VxBaseSignal> self, rt::Value listener) { self->add(listener); }
  static void addOnce(rt::Ref<VxBaseSignal> self, rt::Value listener) { self->addOnce(listener); }
  static void remove(rt::Ref<VxBaseSignal> self, rt::Value listener) { self->remove(listener); }
  static bool has(rt::Ref<VxBaseSignal> self, rt::Value listener) { return self->has(listener); }
  static void removeAll(rt::Ref<VxBaseSignal> self) { self->removeAll(); }
  static void destroy(rt::Ref<VxBaseSignal> self) { self->destroy(); }
  static rt::Value get_dispatch(rt::Ref<VxBaseSignal> self) { return self->dispatch; }
  // Each makes a new signal of its argument count, whatever it is handed.
  static rt::Ref<VxBaseSignal> toSignal0(rt::Value) { return rt::make<VxSignal0>(); }
  static rt::Ref<VxBaseSignal> toSignal1(rt::Value) { return rt::make<VxSignal1>(); }
  static rt::Ref<VxBaseSignal> toSignal2(rt::Value) { return rt::make<VxSignal2>(); }
  static rt::Ref<VxBaseSignal> toSignal3(rt::Value) { return rt::make<VxSignal3>(); }
  static rt::Ref<VxBaseSignal> toSignal4(rt::Value) { return rt::make<VxSignal4>(); }
};

// Empty; registered so that the name resolves.
class Macro : public rt::Object {
  RT_CLASS(Macro, rt::Object, "vexel.util._VxSignal.Macro")
};

namespace detail {
template <size_t N> struct NumberedSignal;
template <> struct NumberedSignal<0> { using type = VxSignal0; };
template <> struct NumberedSignal<1> { using type = VxSignal1; };
template <> struct NumberedSignal<2> { using type = VxSignal2; };
template <> struct NumberedSignal<3> { using type = VxSignal3; };
template <> struct NumberedSignal<4> { using type = VxSignal4; };
}  // namespace detail

// The typed front engine code declares signals with: the argument types pick the
// numbered class. A copy wraps the same signal.
//   VxTypedSignal<rt::Ref<VxBasic>> memberAdded;   // a VxSignal1
//   memberAdded.add(rt::bind(this, &Owner::onAdded));
//   memberAdded.dispatch(member);
template <class... A>
class VxTypedSignal {
  static_assert(sizeof...(A) <= 4, "signals pass at most four values");

 public:
  using Signal = typename detail::NumberedSignal<sizeof...(A)>::type;

  VxTypedSignal() : signal_(rt::make<Signal>()) {}
  explicit VxTypedSignal(rt::Ref<VxBaseSignal> signal) : signal_(std::move(signal)) {}

  void add(const rt::Value& listener) const { signal_->add(listener); }
  void addOnce(const rt::Value& listener) const { signal_->addOnce(listener); }
  void remove(const rt::Value& listener) const { signal_->remove(listener); }
  bool has(const rt::Value& listener) const { return signal_->has(listener); }
  void removeAll() const { signal_->removeAll(); }
  void destroy() const { signal_->destroy(); }
  rt::Value get_dispatch() const { return signal_->dispatch; }
  // Calls the wrapped signal's dispatch value, as owners notify.
  void dispatch(A... args) const { rt::callWith(signal_->dispatch, rt::Convert<std::decay_t<A>>::to(args)...); }

  const rt::Ref<VxBaseSignal>& signal() const { return signal_; }

 private:
  rt::Ref<VxBaseSignal> signal_;
};

}  // namespace vexel::util
