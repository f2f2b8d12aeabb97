/*
 * Checks a countdown set: add hands out a closure, and the set calls its own callback whenever the
 * number of unfired closures drops to zero. The tests fire the closures in chosen orders and read
 * the outcome from a call counter, the set's fired and unfired lists and captured trace lines. The
 * last test makes the set through reflection and follows its lifetime with weak references, so the
 * order in which handles are let go matters there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Trace.h"
#include "source/states/MultiCallback.h"

using states::MultiCallback;

namespace {

// Collects the trace lines' texts while alive, then puts the previous hook back.
struct TraceLines {
  std::vector<std::string> texts;
  rt::TraceHook previous;
  TraceLines() {
    // The hook holds a raw pointer to this object, so the object must stay at its address until
    // the destructor takes the hook out.
    previous = rt::setTraceHook([this](const rt::Value& v, const rt::TracePos&) { texts.push_back(v.toText().text()); });
  }
  ~TraceLines() { rt::setTraceHook(previous); }
};

// The closure from fn points back at this counter without owning it, so the counter has to outlive
// every set that may still call it.
struct Counted {
  int calls = 0;
  rt::Value fn() {
    return rt::closure([this](rt::Args) {
      calls++;
      return rt::Value();
    });
  }
};

std::vector<std::string> texts(const rt::Ref<rt::Array<rt::String>>& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list->length(); i++) out.push_back(list->get(i).text());
  return out;
}

void call(const rt::Value& fn) { rt::call(fn, {}); }

}  // namespace

TEST(MultiCallback, CallsBackOnceEachTimeTheCountDropsToZero) {
  Counted done;
  auto set = rt::make<MultiCallback>(done.fn());
  rt::Value intro = set->add("introComplete");
  rt::Value first = set->add();
  rt::Value second = set->add(nullptr);
  EXPECT_EQ(set->length, 3);
  EXPECT_EQ(set->numRemaining, 3);

  call(first);
  call(first);  // a second call of one entry changes nothing
  EXPECT_EQ(set->numRemaining, 2);
  call(intro);
  EXPECT_EQ(done.calls, 0);
  call(second);
  EXPECT_EQ(done.calls, 1);
  // The number is the place in adding order, while the list runs in firing order: first, intro,
  // second gives 1, 0, 2.
  EXPECT_EQ(texts(set->getFired()), (std::vector<std::string>{"1:untitled", "0:introComplete", "2:untitled"}));
  EXPECT_TRUE(set->getUnfired()->empty());

  rt::Value late = set->add("late");
  EXPECT_EQ(texts(set->getUnfired()), std::vector<std::string>{"3:late"});
  // Adding after completion raised the count from 0 to 1, so this call brings it back to 0 and
  // completes the set a second time; intro, fired before, adds nothing.
  call(late);
  call(intro);
  EXPECT_EQ(done.calls, 2);
  EXPECT_EQ(set->length, 4);
  EXPECT_EQ(set->numRemaining, 0);
}

TEST(MultiCallback, WithoutEntriesNeverCallsBack) {
  Counted done;
  auto set = rt::make<MultiCallback>(done.fn());
  EXPECT_TRUE(set->getFired()->empty());
  EXPECT_EQ(done.calls, 0);
}

TEST(MultiCallback, LogsUnderItsIdAndIsSilentWithout) {
  TraceLines lines;
  Counted done;
  auto quiet = rt::make<MultiCallback>(done.fn());
  rt::Value q = quiet->add("a");
  call(q);
  call(q);
  quiet->log("nothing");
  EXPECT_TRUE(lines.texts.empty());

  auto loud = rt::make<MultiCallback>(done.fn(), "Loader");
  rt::Value a = loud->add("a");
  rt::Value b = loud->add("b");
  call(a);
  call(b);
  // A repeated call logs a line of its own and does not announce completion again.
  call(a);
  EXPECT_EQ(lines.texts, (std::vector<std::string>{"Loader: fired 0:a, 1 remaining", "Loader: fired 1:b, 0 remaining",
                                                   "Loader: all callbacks fired", "Loader: already fired 0:a"}));
}

TEST(MultiCallback, MadeByNameAndFreedWithItsPendingEntries) {
  Counted done;
  const rt::Value args[] = {done.fn()};
  rt::Value made = rt::Type::createInstance(rt::Type::resolveClass("states.MultiCallback"), args);
  rt::Value entry = rt::Reflect::callNamed(made, "add", {});
  EXPECT_EQ(rt::Reflect::field(made, "numRemaining").toInt(), 1);
  EXPECT_TRUE(rt::Reflect::field(made, "logId").isNull());
  call(entry);
  EXPECT_EQ(done.calls, 1);

  // A pending entry keeps its set: fired after every other holder let go, it still
  // completes the set, which is freed with the entry.
  rt::WeakRef<MultiCallback> weak(made.as<MultiCallback>().get());
  rt::Value pending = rt::Reflect::callNamed(made, "add", {});
  made = rt::Value();
  ASSERT_TRUE(weak.lock());
  call(pending);
  EXPECT_EQ(done.calls, 2);
  // The closure that fired earlier goes too, so none handed out by the set is left to hold it.
  entry = pending = rt::Value();
  EXPECT_FALSE(weak.lock());

  // A set dropped together with its entries is freed though they never fired.
  auto dropped = rt::make<MultiCallback>(done.fn());
  rt::WeakRef<MultiCallback> gone(dropped.get());
  rt::Value never = dropped->add("never");
  dropped = nullptr;
  never = rt::Value();
  EXPECT_FALSE(gone.lock());
  EXPECT_EQ(done.calls, 2);
}
