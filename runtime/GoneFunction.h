#pragma once
// A function of a script outlives the script: once the script is destroyed, no call of it
// runs anything again. Such functions say so, so that what holds them as listeners can let
// them go instead of calling them for ever.
#include "runtime/Value.h"

namespace rt {

class OutlivesItsScript {
 public:
  // Whether no call of it can run again: its script was destroyed.
  virtual bool gone() const = 0;

 protected:
  ~OutlivesItsScript() = default;
};

// Whether fn is a function whose script is gone.
inline bool isGoneFunction(const Value& fn) {
  const auto* f = dynamic_cast<const OutlivesItsScript*>(fn.asObject().get());
  return f && f->gone();
}

}  // namespace rt
