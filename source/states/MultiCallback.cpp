/*
 * Keeps the two sides of the set in step: `add` files an entry in `unfired` under a numbered key,
 * and `fire` moves that key to `fired`, lowers `numRemaining` and calls the callback when the
 * count reaches zero. `construct` must run first, since it makes the map and the list that the
 * other methods use unchecked.
 */
#include "source/states/MultiCallback.h"

#include "runtime/Function.h"
#include "runtime/Trace.h"

namespace states {

RT_REGISTER(MultiCallback)
void MultiCallback::bind(rt::ClassBuilder<MultiCallback>& c) {
  c.field("callback", &MultiCallback::callback);
  c.field("logId", &MultiCallback::logId);
  c.field("length", &MultiCallback::length);
  c.field("numRemaining", &MultiCallback::numRemaining);
  c.field("unfired", &MultiCallback::unfired);
  c.field("fired", &MultiCallback::fired);
  c.method("add", &MultiCallback::add, {{"id", "untitled"}});
  c.method("getFired", &MultiCallback::getFired);
  c.method("getUnfired", &MultiCallback::getUnfired);
  c.method("log", &MultiCallback::log, {"msg"});
  c.constructor<rt::Value, rt::String>({{"callback", rt::Value()}, {"logId", rt::Value()}});
}

void MultiCallback::construct(rt::Value cb, const rt::String& id) {
  callback = std::move(cb);
  logId = id;
  length = 0;
  numRemaining = 0;
  unfired = rt::make<rt::StringMap<rt::Value>>();
  fired = rt::make<rt::Array<rt::String>>();
}

rt::Value MultiCallback::add(const rt::String& name) {
  // The number is `length` before it grows, so equal names stay distinct: adding "song" twice to a
  // new set gives "0:song" and "1:song".
  const rt::String id = rt::String(std::to_string(length)) + ":" + (name.isNull() ? rt::String("untitled") : name);
  length++;
  numRemaining++;
  // The function handed out keeps the set, so it fires whoever else still holds the set;
  // the pending map's copy holds the set weakly, or every unfired entry would keep its
  // own set alive for ever.
  rt::WeakRef<MultiCallback> weak(this);
  unfired->set(id, rt::closure([weak, id](rt::Args) {
    if (rt::Ref<MultiCallback> owner = weak.lock()) owner->fire(id);
    return rt::Value();
  }));
  rt::Ref<MultiCallback> self(this);
  return rt::closure([self, id](rt::Args) {
    self->fire(id);
    return rt::Value();
  });
}

void MultiCallback::fire(const rt::String& id) {
  if (!unfired->exists(id)) {
    log("already fired " + id);
    return;
  }
  // The books are settled before the callback runs, so a callback that adds another entry finds
  // this one already gone and the count right.
  unfired->remove(id);
  fired->push(id);
  numRemaining--;
  // `log` tests logId itself; testing here as well saves building the message for a silent set.
  if (!logId.isNull()) log("fired " + id + ", " + rt::String(std::to_string(numRemaining)) + " remaining");
  if (numRemaining == 0) {
    if (!logId.isNull()) log("all callbacks fired");
    rt::call(callback, {});
  }
}

rt::Ref<rt::Array<rt::String>> MultiCallback::getFired() const { return fired->copy(); }

rt::Ref<rt::Array<rt::String>> MultiCallback::getUnfired() const { return rt::make<rt::Array<rt::String>>(unfired->keys()); }

void MultiCallback::log(const rt::String& msg) const {
  if (!logId.isNull()) RT_TRACE(logId + ": " + msg);
}

}  // namespace states
