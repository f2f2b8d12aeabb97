/*
 * Expands the header's view tables into one bind function per view, making the accessors callable
 * by name as static methods.
 */
#include "vxanimate/data/AnimationViews.h"

namespace vxanimate::data {

#define VXANIMATE_BIND_GETTER(acc, T, ...) c.staticMethod("get_" #acc, &V::get_##acc, {"object"});
// Includes the getter, so a SET entry C yields both get_C and set_C.
#define VXANIMATE_BIND_SETTER(acc, T, ...) \
  VXANIMATE_BIND_GETTER(acc, T, __VA_ARGS__) c.staticMethod("set_" #acc, &V::set_##acc, {"object", "value"});
#define VXANIMATE_REGISTER_VIEW(name)                                         \
  RT_REGISTER(name)                                                           \
  void name::bind(rt::ClassBuilder<name>& c) {                                \
    using V = name;                                                           \
    VXANIMATE_VIEW_##name(VXANIMATE_BIND_GETTER, VXANIMATE_BIND_SETTER)       \
  }

VXANIMATE_VIEWS(VXANIMATE_REGISTER_VIEW)

}  // namespace vxanimate::data
