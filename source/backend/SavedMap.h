#pragma once
// Restores a string-keyed map kept in a save record under its key. A save without the key,
// or holding something else there, leaves the map in memory as it is.
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace backend {

template <class V>
void restoreSavedMap(const rt::Value& data, const char* key, rt::Ref<rt::StringMap<V>>& into) {
  const rt::Value stored = rt::Reflect::field(data, key);
  if (stored.isNull() || stored.objectKind() != rt::ObjectKind::StringMap) return;
  auto map = rt::make<rt::StringMap<V>>();
  for (const auto& [k, v] : stored.as<rt::MapBase>()->entries()) map->set(k.toText(), rt::Convert<V>::from(v));
  into = map;
}

}  // namespace backend
