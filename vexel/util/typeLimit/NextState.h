#pragma once
// Requests for a state: a ready instance, a state class, or a maker function.
#include "runtime/Reflect.h"
#include "runtime/Value.h"

namespace vexel {
class VxState;
}

namespace vexel::util::typeLimit {

// One wrapped value; the form is found at use (instance, then class, else a maker).
struct NextState {
  rt::Value value;

  NextState() = default;
  explicit NextState(rt::Value v) : value(std::move(v)) {}

  static NextState fromState(const rt::Ref<VxState>& state);
  static NextState fromMaker(rt::Value maker);
  static NextState fromMaker(std::function<rt::Ref<VxState>()> maker);
  // A request as a script gives it: a value that is none of the three forms (nor null) is
  // refused here, before any switch starts.
  static NextState fromScript(rt::Value value);

  bool isNull() const { return value.isNull(); }
  bool isInstance() const;
  bool isClass() const;
  // The instance itself, a new instance of the class, or the maker's result; null when
  // that is not a state. A null request throws "Null Function Pointer".
  rt::Ref<VxState> createInstance() const;
  // A maker that builds a fresh state of this request's kind on every call.
  rt::Value getConstructor() const;
};

// A request as the state it made keeps it (a state's `_constructor`). The only instance
// such a request names is that state itself, which is alive whenever its own field is
// read: an instance is held weakly, so a state dropped without destroy is still freed.
// Reads give the request as it was stored.
class KeptRequest {
 public:
  KeptRequest() = default;
  KeptRequest(const NextState& request);  // implicit: kept in place of the request
  NextState get() const;
  operator NextState() const { return get(); }
  bool isNull() const { return get().isNull(); }
  bool isInstance() const { return get().isInstance(); }
  rt::Ref<VxState> createInstance() const;

 private:
  NextState other_;  // a class or a maker
  rt::WeakRef<VxState> instance_;
};

// The first state: a class or a maker, never an instance.
struct InitialState {
  rt::Value value;

  InitialState() = default;
  explicit InitialState(rt::Value v) : value(std::move(v)) {}
  static InitialState fromType(const rt::ClassInfo& cls) { return InitialState(cls.asValue()); }
  static InitialState fromMaker(rt::Value maker) { return InitialState(std::move(maker)); }
  NextState toNextState() const;
};

}  // namespace vexel::util::typeLimit

// By name a request is its wrapped value; any value can be stored.
template <>
struct rt::Convert<vexel::util::typeLimit::NextState> {
  static vexel::util::typeLimit::NextState from(const Value& v) { return vexel::util::typeLimit::NextState(v); }
  static Value to(const vexel::util::typeLimit::NextState& n) { return n.value; }
  static vexel::util::typeLimit::NextState empty() { return {}; }
};

template <>
struct rt::Convert<vexel::util::typeLimit::KeptRequest> {
  static vexel::util::typeLimit::KeptRequest from(const Value& v) { return vexel::util::typeLimit::NextState(v); }
  static Value to(const vexel::util::typeLimit::KeptRequest& k) { return k.get().value; }
  static vexel::util::typeLimit::KeptRequest empty() { return {}; }
};

namespace vexel {
using util::typeLimit::InitialState;
using util::typeLimit::KeptRequest;
using util::typeLimit::NextState;
}  // namespace vexel
