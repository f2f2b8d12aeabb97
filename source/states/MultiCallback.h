#pragma once
// Waits for a set of named loads: each `add` hands out a function that fires its entry
// once; when the last pending entry fires, the final callback runs (again after every
// later add-and-fire). The loading screen reads `numRemaining` and `length` for its bar.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace states {

class MultiCallback : public rt::Object {
  RT_CLASS(MultiCallback, rt::Object, "states.MultiCallback")
 public:
  rt::Value callback;
  rt::String logId;
  int32_t length = 0;
  int32_t numRemaining = 0;
  rt::Ref<rt::StringMap<rt::Value>> unfired;
  rt::Ref<rt::Array<rt::String>> fired;

  // A null logId keeps it silent.
  void construct(rt::Value callback, const rt::String& logId = nullptr);

  // The returned function fires the entry "<length>:<id>" and keeps this object alive.
  rt::Value add(const rt::String& id = "untitled");
  rt::Ref<rt::Array<rt::String>> getFired() const;
  rt::Ref<rt::Array<rt::String>> getUnfired() const;
  void log(const rt::String& msg) const;

 private:
  void fire(const rt::String& id);
};

}  // namespace states
