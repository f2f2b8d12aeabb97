// A small tree the walk check runs on: walks over a list's storage (one split over lines) or up
// its length calling out, and walks it passes (the list itself, a copy, counted, marked, text).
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

void dispatch(const rt::Ref<rt::Array<rt::Ref<Script>>>& scripts, Lists& lists) {
  for (int32_t i = 0; i < scripts->length(); ++i) scripts->get(i)->call("onUpdate");
  for (int32_t i = 0; i < lists.names->length(); ++i) {
    if (auto listener = lists.names->get(i)) rt::call(listener, {});
  }
  for (int32_t i = 0; i < scripts->length(); ++i) total += scripts->get(i)->weight;
  for (int32_t i = scripts->length() - 1; i >= 0; --i) scripts->get(i)->call("onDestroy");
  for (auto& script : scripts->mutableItems()) script->call("onDestroy");
}
