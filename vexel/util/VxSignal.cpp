#include "vexel/util/VxSignal.h"

#include <unordered_map>
#include <vector>

#include "runtime/GoneFunction.h"
#include "vexel/util/VxPassBound.h"

namespace vexel::util {

using rt::Ref;
using rt::Value;

RT_REGISTER(VxSignalHandler)
void VxSignalHandler::bind(rt::ClassBuilder<VxSignalHandler>& c) {
  c.field("listener", &VxSignalHandler::listener);
  c.field("dispatchOnce", &VxSignalHandler::dispatchOnce);
  c.method("destroy", &VxSignalHandler::destroy);
  c.constructor<Value, bool>({"listener", {"dispatchOnce", false}});
}

void VxSignalHandler::construct(Value l, bool once) {
  listener = std::move(l);
  dispatchOnce = once;
}

void VxSignalHandler::destroy() { listener = Value(); }

RT_REGISTER(IVxSignal)
void IVxSignal::bind(rt::ClassBuilder<IVxSignal>&) {}

RT_REGISTER(VxBaseSignal)
void VxBaseSignal::bind(rt::ClassBuilder<VxBaseSignal>& c) {
  c.field("dispatch", &VxBaseSignal::dispatch);
  c.field("handlers", &VxBaseSignal::handlers);
  c.field("pendingRemove", &VxBaseSignal::pendingRemove);
  c.field("processingListeners", &VxBaseSignal::processingListeners);
  c.method("add", &VxBaseSignal::add, {"listener"});
  c.method("addOnce", &VxBaseSignal::addOnce, {"listener"});
  c.method("remove", &VxBaseSignal::remove, {"listener"});
  c.method("removeHandler", &VxBaseSignal::removeHandler, {"handler"});
  c.method("has", &VxBaseSignal::has, {"listener"});
  c.method("removeAll", &VxBaseSignal::removeAll);
  c.method("destroy", &VxBaseSignal::destroy);
  c.method("getHandler", &VxBaseSignal::getHandler, {"listener"});
  c.method("registerListener", &VxBaseSignal::registerListener, {"listener", {"dispatchOnce", false}});
  c.constructor<>();
}

void VxBaseSignal::construct() {
  processingListeners = false;
  handlers = rt::make<VxSignalHandlers>();
  pendingRemove = rt::make<VxSignalHandlers>();
}

void VxBaseSignal::add(Value listener) {
  if (!listener.isNull()) registerListener(std::move(listener), false);
}

void VxBaseSignal::addOnce(Value listener) {
  if (!listener.isNull()) registerListener(std::move(listener), true);
}

void VxBaseSignal::remove(Value listener) {
  if (listener.isNull()) return;
  if (auto handler = getHandler(std::move(listener))) removeHandler(handler);
}

bool VxBaseSignal::has(Value listener) {
  if (listener.isNull()) return false;
  return getHandler(std::move(listener)) != nullptr;
}

// destroy reviewed: the signal's own records of its listeners; a dispatch holds what it calls
void VxBaseSignal::removeAll() { VxDestroyUtil::destroyArray(handlers); }

void VxBaseSignal::destroy() {
  removeAll();
  handlers = nullptr;
  pendingRemove = nullptr;
}

Ref<VxSignalHandler> VxBaseSignal::registerListener(Value listener, bool dispatchOnce) {
  auto existing = getHandler(listener);
  if (!existing) {
    auto handler = rt::make<VxSignalHandler>(std::move(listener), dispatchOnce);
    handlers->push(handler);
    return handler;
  }
  if (existing->dispatchOnce != dispatchOnce) {
    rt::throwError("You cannot addOnce() then add() the same listener without removing the relationship first.");
  }
  return existing;
}

Ref<VxSignalHandler> VxBaseSignal::getHandler(Value listener) {
  const auto& list = *handlers;
  for (int32_t i = 0; i < list.length(); ++i) {
    const auto& handler = list[static_cast<size_t>(i)];
    if (handler && handler->listener == listener) return handler;
  }
  return nullptr;
}

void VxBaseSignal::removeHandler(Ref<VxSignalHandler> handler) {
  if (!handler) return;  // an empty slot a script wrote into the lists
  if (processingListeners) {
    pendingRemove->push(std::move(handler));
    return;
  }
  for (int32_t i = 0; i < handlers->length(); ++i) {
    if (handlers->items()[static_cast<size_t>(i)].get() == handler.get()) {
      handlers->erase(i, 1);
      break;
    }
  }
  handler->destroy();  // destroy reviewed: the signal's own record of the listener
}

void VxBaseSignal::dispatchArgs(rt::Args args) {
  // A listener may drop the owner's last reference to this signal.
  Ref<VxBaseSignal> keep(refCount() > 0 ? this : nullptr);
  processingListeners = true;
  // The array as it is now; entries appended meanwhile are reached (up to the bound), an
  // emptied one ends the walk.
  VxLiveLengthWalk<Ref<VxSignalHandler>> entries(handlers, "VxSignal.dispatch");
  while (entries.next()) {
    const Ref<VxSignalHandler>& handler = entries.item();
    if (!handler) continue;  // an empty slot a script wrote into the list
    // A listener its destroyed script left here runs nothing ever again: it leaves the
    // list without a word, where calling it would report its script gone on every dispatch.
    if (rt::isGoneFunction(handler->listener)) {
      removeHandler(handler);
      continue;
    }
    rt::call(handler->listener, args);
    if (!handlers) {
      // A listener destroyed the signal: nothing is left to call or to remove.
      processingListeners = false;
      return;
    }
    if (handler->dispatchOnce) removeHandler(handler);
  }
  processingListeners = false;
  if (pendingRemove->length() > 0) removePending();
}

void VxBaseSignal::removePending() {
  // One pass over the list for all of them: a dispatch of a million one-shot listeners
  // (each adding two more) must not search the list once for each. Each takes off the
  // first entry that is it, as a removal alone does.
  const Ref<VxSignalHandlers> pending = pendingRemove;
  std::unordered_map<const VxSignalHandler*, int32_t> owed;
  for (const Ref<VxSignalHandler>& handler : pending->items())  // raw walk: counts, calls nothing
    if (handler) ++owed[handler.get()];
  auto& items = handlers->mutableItems();
  std::erase_if(items, [&](const Ref<VxSignalHandler>& handler) {
    auto it = handler ? owed.find(handler.get()) : owed.end();
    if (it == owed.end() || it->second == 0) return false;
    --it->second;
    return true;
  });
  for (int32_t i = 0; i < pending->length(); ++i)
    if (const Ref<VxSignalHandler> handler = pending->get(i)) handler->destroy();  // destroy reviewed: as removeHandler
  pendingRemove = rt::make<VxSignalHandlers>();
}

RT_REGISTER(VxSignal0)
void VxSignal0::bind(rt::ClassBuilder<VxSignal0>& c) {
  c.method("dispatch0", &VxSignal0::dispatch0);
  c.constructor<>();
}
void VxSignal0::construct() {
  VxBaseSignal::construct();
  dispatch = rt::bindWeak(this, &VxSignal0::dispatch0);
}
void VxSignal0::dispatch0() { dispatchArgs({}); }

RT_REGISTER(VxSignal1)
void VxSignal1::bind(rt::ClassBuilder<VxSignal1>& c) {
  c.method("dispatch1", &VxSignal1::dispatch1, {"value1"});
  c.constructor<>();
}
void VxSignal1::construct() {
  VxBaseSignal::construct();
  dispatch = rt::bindWeak(this, &VxSignal1::dispatch1);
}
void VxSignal1::dispatch1(Value value1) {
  const Value args[] = {std::move(value1)};
  dispatchArgs(args);
}

RT_REGISTER(VxSignal2)
void VxSignal2::bind(rt::ClassBuilder<VxSignal2>& c) {
  c.method("dispatch2", &VxSignal2::dispatch2, {"value1", "value2"});
  c.constructor<>();
}
void VxSignal2::construct() {
  VxBaseSignal::construct();
  dispatch = rt::bindWeak(this, &VxSignal2::dispatch2);
}
void VxSignal2::dispatch2(Value value1, Value value2) {
  const Value args[] = {std::move(value1), std::move(value2)};
  dispatchArgs(args);
}

RT_REGISTER(VxSignal3)
void VxSignal3::bind(rt::ClassBuilder<VxSignal3>& c) {
  c.method("dispatch3", &VxSignal3::dispatch3, {"value1", "value2", "value3"});
  c.constructor<>();
}
void VxSignal3::construct() {
  VxBaseSignal::construct();
  dispatch = rt::bindWeak(this, &VxSignal3::dispatch3);
}
void VxSignal3::dispatch3(Value value1, Value value2, Value value3) {
  const Value args[] = {std::move(value1), std::move(value2), std::move(value3)};
  dispatchArgs(args);
}

RT_REGISTER(VxSignal4)
void VxSignal4::bind(rt::ClassBuilder<VxSignal4>& c) {
  c.method("dispatch4", &VxSignal4::dispatch4, {"value1", "value2", "value3", "value4"});
  c.constructor<>();
}
void VxSignal4::construct() {
  VxBaseSignal::construct();
  dispatch = rt::bindWeak(this, &VxSignal4::dispatch4);
}
void VxSignal4::dispatch4(Value value1, Value value2, Value value3, Value value4) {
  const Value args[] = {std::move(value1), std::move(value2), std::move(value3), std::move(value4)};
  dispatchArgs(args);
}

RT_REGISTER(VxTypedSignal_Impl_)
void VxTypedSignal_Impl_::bind(rt::ClassBuilder<VxTypedSignal_Impl_>& c) {
  c.staticMethod("add", &VxTypedSignal_Impl_::add, {"this", "listener"});
  c.staticMethod("addOnce", &VxTypedSignal_Impl_::addOnce, {"this", "listener"});
  c.staticMethod("remove", &VxTypedSignal_Impl_::remove, {"this", "listener"});
  c.staticMethod("has", &VxTypedSignal_Impl_::has, {"this", "listener"});
  c.staticMethod("removeAll", &VxTypedSignal_Impl_::removeAll, {"this"});
  c.staticMethod("destroy", &VxTypedSignal_Impl_::destroy, {"this"});
  c.staticMethod("get_dispatch", &VxTypedSignal_Impl_::get_dispatch, {"this"});
  c.staticMethod("toSignal0", &VxTypedSignal_Impl_::toSignal0, {"signal"});
  c.staticMethod("toSignal1", &VxTypedSignal_Impl_::toSignal1, {"signal"});
  c.staticMethod("toSignal2", &VxTypedSignal_Impl_::toSignal2, {"signal"});
  c.staticMethod("toSignal3", &VxTypedSignal_Impl_::toSignal3, {"signal"});
  c.staticMethod("toSignal4", &VxTypedSignal_Impl_::toSignal4, {"signal"});
}

RT_REGISTER(Macro)
void Macro::bind(rt::ClassBuilder<Macro>&) {}

}  // namespace vexel::util
