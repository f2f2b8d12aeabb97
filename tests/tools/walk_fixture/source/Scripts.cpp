// A small tree the walk check runs on: walks over a list's storage (one split over lines)
// and walks it passes (over the list itself, a copy, a counted loop, a marked one, text).
#include "runtime/Array.h"

void callAll(const rt::Ref<rt::Array<rt::Ref<Script>>>& scripts) {
  for (const auto& script : scripts->items()) script->call("onDestroy");
  for (const auto& script : *scripts) script->call("onDestroy");
  for (const auto& script : std::vector(scripts->items())) script->call("onUpdate");
  for (size_t i = 0; i < scripts->items().size(); ++i) total += i;
  // for (const auto& script : scripts->items()) in a comment
  const char* text = "for (const auto& script : scripts->items())";
}

double sum(const rt::Array<double>& weights, const Holder& holder) {
  double total = 0;
  for (double w : weights.items()) total += w;  // raw walk: adds numbers, calls nothing
  for (const auto& [name, value] :
       holder.entries->items()) {
    total += value;
  }
  return total;
}
