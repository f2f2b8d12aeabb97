/*
 * Checks the order, equality, snapshot and error rules of EventDispatcher by dispatching events of
 * type "x" to small recording listeners. The fixture gives every test a new dispatcher and an
 * empty log. A Probe called by the dispatcher appends its name to that shared log, then runs an
 * optional action, so comparing the log with a list of names shows who ran and in what order.
 * Through the actions a listener can change the dispatcher or the event in the middle of a
 * dispatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Error.h"
#include "platform/prism/EventDispatcher.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "support/ThrownText.h"

namespace {

using prism::Event;
using prism::EventDispatcher;

// Listeners as the engine writes them: methods bound to their objects.
class Probe : public rt::Object {
 public:
  // The log is held by reference and has to outlive the probe's calls.
  Probe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void onEvent(rt::Ref<Event> e) {
    // The name goes in before the action runs, so a listener that removes itself or stops the
    // event still shows in the log.
    log_.push_back(name_);
    last = e;
    if (action) action(e);
  }
  // Makes a new bound value at each call; removing a listener this way works only because two
  // bindings of one method to one object compare equal.
  rt::Value listener() { return rt::bind(this, &Probe::onEvent); }

  std::function<void(const rt::Ref<Event>&)> action;
  rt::Ref<Event> last;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class EventDispatch : public testing::Test {
 protected:
  rt::Ref<Probe> probe(const char* name) { return rt::make<Probe>(log, name); }
  std::vector<std::string> log;
  rt::Ref<EventDispatcher> d = rt::make<EventDispatcher>();
};

using Names = std::vector<std::string>;
using vxtest::thrownText;

TEST_F(EventDispatch, HigherPriorityFirstThenOrderAdded) {
  auto a = probe("a"), b = probe("b"), c = probe("c"), e = probe("e");
  d->addEventListener("x", a->listener());
  d->addEventListener("x", b->listener(), false, 10);
  d->addEventListener("x", c->listener());
  d->addEventListener("x", e->listener(), false, -5);
  d->dispatchEvent(rt::make<Event>("x"));
  // b's 10 puts it ahead of a and c, which share the default priority and keep the order they were
  // added in; e's -5 comes after that default.
  EXPECT_EQ(log, (Names{"b", "a", "c", "e"}));
}

TEST_F(EventDispatch, ListenersAreFoundByFunctionEquality) {
  auto a = probe("a"), b = probe("b");
  d->addEventListener("x", a->listener());
  d->addEventListener("x", a->listener(), false, 5);  // the same listener again: kept once, where it was
  d->addEventListener("x", b->listener());
  d->dispatchEvent(rt::make<Event>("x"));
  // Had the second add made an entry of its own, "a" would stand here twice.
  EXPECT_EQ(log, (Names{"a", "b"}));

  // A fresh binding of the same method to the same object removes it; b is another listener.
  d->removeEventListener("x", a->listener());
  d->removeEventListener("x", a->listener(), true);  // capture phase: not registered, no effect
  log.clear();
  d->dispatchEvent(rt::make<Event>("x"));
  EXPECT_EQ(log, (Names{"b"}));
  EXPECT_TRUE(d->hasEventListener("x"));

  d->removeEventListener("x", b->listener(), true);  // wrong phase keeps it
  EXPECT_TRUE(d->hasEventListener("x"));
  d->removeEventListener("x", b->listener());
  EXPECT_FALSE(d->hasEventListener("x"));
  EXPECT_FALSE(d->hasEventListener("y"));
}

TEST_F(EventDispatch, ChangesDuringDispatchFollowTheSnapshotRules) {
  auto a = probe("a"), b = probe("b"), c = probe("c"), late = probe("late");
  a->action = [&](const rt::Ref<Event>&) {
    d->removeEventListener("x", a->listener());     // itself
    d->removeEventListener("x", b->listener());     // one not reached yet: does not run
    d->addEventListener("x", late->listener(), false, 100);  // runs from the next dispatch on
  };
  d->addEventListener("x", a->listener());
  d->addEventListener("x", b->listener());
  d->addEventListener("x", c->listener());
  d->dispatchEvent(rt::make<Event>("x"));
  EXPECT_EQ(log, (Names{"a", "c"}));
  log.clear();
  d->dispatchEvent(rt::make<Event>("x"));
  // The first dispatch took out a and b and added late, whose priority of 100 now puts it before
  // c.
  EXPECT_EQ(log, (Names{"late", "c"}));
}

TEST_F(EventDispatch, ClosuresAreEqualOnlyToThemselves) {
  int calls = 0;
  // Both closures have the same body and capture the same counter, so nothing but identity tells
  // them apart.
  rt::Value f = rt::closure([&](rt::Args) { ++calls; return rt::Value(); });
  rt::Value g = rt::closure([&](rt::Args) { ++calls; return rt::Value(); });
  d->addEventListener("x", f);
  d->removeEventListener("x", g);
  d->dispatchEvent(rt::make<Event>("x"));
  // Removing g did not touch f, which ran once.
  EXPECT_EQ(calls, 1);
  d->removeEventListener("x", f);
  EXPECT_FALSE(d->hasEventListener("x"));
}

TEST_F(EventDispatch, EventCarriesTargetAndDefaultPrevention) {
  auto a = probe("a");
  a->action = [&](const rt::Ref<Event>& e) {
    EXPECT_EQ(e->target().get(), d.get());
    EXPECT_EQ(e->currentTarget().get(), d.get());
    EXPECT_EQ(e->eventPhase(), prism::EventPhase::AtTarget);
    e->preventDefault();
  };
  d->addEventListener("x", a->listener());
  // The third argument makes the event cancelable; without it preventDefault has no effect, as the
  // plain event below shows.
  auto cancelable = rt::make<Event>("x", false, true);
  EXPECT_FALSE(d->dispatchEvent(cancelable));
  EXPECT_TRUE(cancelable->isDefaultPrevented());
  auto plain = rt::make<Event>("x");
  EXPECT_TRUE(d->dispatchEvent(plain));  // not cancelable: nothing to prevent
  EXPECT_FALSE(plain->isDefaultPrevented());
}

TEST_F(EventDispatch, StopImmediatePropagationSkipsTheRest) {
  auto a = probe("a"), b = probe("b");
  // Both listeners have the default priority, so b would follow a if the event were not stopped.
  a->action = [](const rt::Ref<Event>& e) { e->stopImmediatePropagation(); };
  d->addEventListener("x", a->listener());
  d->addEventListener("x", b->listener());
  d->dispatchEvent(rt::make<Event>("x"));
  EXPECT_EQ(log, (Names{"a"}));
}

TEST_F(EventDispatch, ListenerErrorsReachTheCaller) {
  d->addEventListener("x", rt::closure([](rt::Args) -> rt::Value { rt::throwError("listener failed"); }));
  EXPECT_EQ(thrownText([&] { d->dispatchEvent(rt::make<Event>("x")); }), "listener failed");
}

TEST_F(EventDispatch, NonFunctionListenerIsAKitError) {
  try {
    // The value is refused when it is added, before any dispatch.
    d->addEventListener("x", rt::Value(3));
    FAIL() << "no error";
  } catch (const rt::Thrown& t) {
    auto error = t.value().as<prism::ArgumentError>();
    // An ASSERT, since the next line goes through the pointer.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->toString(), rt::String("ArgumentError: The listener is not a function"));
  }
  EXPECT_FALSE(d->hasEventListener("x"));
}

}  // namespace
