/*
 * Turns the different ways of naming a state, as an instance, a class or a function, into one
 * request that can produce the state when it is needed. The wrapped value stays dynamic, and its
 * kind is tested anew at each use. Requests from scripts are checked on entry, kept ones avoid
 * holding a state instance alive, and initial ones turn a class into a maker. The by-name classes
 * at the end offer the same operations to scripts.
 */
#include "vexel/util/typeLimit/NextState.h"

#include "runtime/Function.h"
#include "vexel/VxState.h"

namespace vexel::util::typeLimit {

namespace {
// Gives null for a value of another type, so a maker returning something else yields no state.
rt::Ref<VxState> asState(const rt::Value& v) { return v.as<VxState>(); }

// A maker that constructs a new instance of a class with no arguments on every call.
rt::Value classMaker(const rt::ClassInfo* cls) {
  return rt::closure([cls](rt::Args) { return cls ? rt::Value(asState(cls->createInstance({}))) : rt::Value(); });
}
}  // namespace

NextState NextState::fromState(const rt::Ref<VxState>& state) { return NextState(rt::Value(state)); }
NextState NextState::fromMaker(rt::Value maker) { return NextState(std::move(maker)); }
NextState NextState::fromMaker(std::function<rt::Ref<VxState>()> maker) {
  // Wrapped as a script function, so createInstance calls C++ and script makers the same way.
  return NextState(rt::closure([maker = std::move(maker)](rt::Args) { return rt::Value(maker()); }));
}

// Refuses a wrong value at the request instead of later, when the state would be made. Null
// passes, and a function is accepted without knowing what it will return.
NextState NextState::fromScript(rt::Value value) {
  const rt::ClassInfo* cls = rt::classInfoOf(value);
  const bool stateClass = cls && cls->isSubclassOf(&VxState::staticClass());
  if (!value.isNull() && !value.is<VxState>() && !stateClass && !value.isFunction())
    rt::throwError("Cannot switch to " + value.toText() + ": it is not a state, a state class or a function making one");
  return NextState(std::move(value));
}

bool NextState::isInstance() const { return value.is<VxState>(); }
bool NextState::isClass() const { return rt::classInfoOf(value) != nullptr; }

// An instance is handed back itself, so repeated calls give the same object; a class gives a new
// one each time, and a function decides for itself.
rt::Ref<VxState> NextState::createInstance() const {
  if (isInstance()) return asState(value);
  if (const rt::ClassInfo* cls = rt::classInfoOf(value)) return asState(cls->createInstance({}));
  return asState(rt::call(value, {}));
}

rt::Value NextState::getConstructor() const {
  // Uses the instance's runtime class, so a derived state is made again as that type, but without
  // the arguments it was first constructed with.
  if (isInstance()) return classMaker(value.asObject()->getClass());
  if (const rt::ClassInfo* cls = rt::classInfoOf(value)) return classMaker(cls);
  return value;
}

KeptRequest::KeptRequest(const NextState& request) {
  // Only a weak reference to the instance is kept, so a stored request does not prolong the
  // state's life. Classes and functions are stored whole.
  if (request.isInstance()) instance_ = asState(request.value);
  else other_ = request;
}

NextState KeptRequest::get() const {
  // Once the state is gone, the lock fails and the untouched other_ is returned in its place.
  if (auto state = instance_.lock()) return NextState::fromState(state);
  return other_;
}

rt::Ref<VxState> KeptRequest::createInstance() const { return get().createInstance(); }

NextState InitialState::toNextState() const {
  // A class becomes a function here, so isClass is false for the resulting request, and each
  // createInstance still makes a new state.
  if (const rt::ClassInfo* cls = rt::classInfoOf(value)) return NextState::fromMaker(classMaker(cls));
  return NextState(value);
}

namespace {

// The two request types by name. A request is a plain value, not an object, so each
// operation is a static taking the wrapped value.
class NextStateByName : public rt::Object {
  RT_CLASS(NextStateByName, rt::Object, "vexel.util.typeLimit.NextState")
};

class InitialStateByName : public rt::Object {
  RT_CLASS(InitialStateByName, rt::Object, "vexel.util.typeLimit.InitialState")
};

}  // namespace

RT_REGISTER(NextStateByName)
void NextStateByName::bind(rt::ClassBuilder<NextStateByName>& c) {
  c.staticMethod("isClass", +[](NextState request) { return request.isClass(); }, {"this"});
  c.staticMethod("fromState", +[](rt::Ref<VxState> state) { return NextState::fromState(state); }, {"state"});
  c.staticMethod("fromMaker", +[](rt::Value maker) { return NextState::fromMaker(std::move(maker)); }, {"maker"});
  c.staticMethod("isInstance", +[](NextState request) { return request.isInstance(); }, {"this"});
  c.staticMethod("createInstance", +[](NextState request) { return request.createInstance(); }, {"this"});
  c.staticMethod("getConstructor", +[](NextState request) { return request.getConstructor(); }, {"this"});
}

RT_REGISTER(InitialStateByName)
void InitialStateByName::bind(rt::ClassBuilder<InitialStateByName>& c) {
  // The wrapper is taken off before returning: scripts hold the plain value and pass it back to
  // toNextState.
  c.staticMethod("fromType", +[](rt::Value type) { return InitialState(std::move(type)).value; }, {"type"});
  c.staticMethod("fromMaker", +[](rt::Value maker) { return InitialState::fromMaker(std::move(maker)).value; },
                 {"maker"});
  c.staticMethod("toNextState", +[](rt::Value initial) { return InitialState(std::move(initial)).toNextState(); },
                 {"this"});
}

}  // namespace vexel::util::typeLimit
