#pragma once
// The per-input properties of key and button lists: from a (name, code) X-list, one
// read-only Bool property per name, whose getter get_NAME checks the code with the
// list's own check(code). Inside the list's bind function, with `using Self = List;`:
//   VX_GAMEPAD_INPUTS(VX_LIST_PROPERTY)   // the properties, readable by property access
//   VX_GAMEPAD_INPUTS(VX_LIST_GETTER)     // their getters as methods

#define VX_LIST_GETTER_DECLARATION(name, code) \
  bool get_##name() const { return check(code); }
#define VX_LIST_PROPERTY(name, code) c.readOnly(#name, &Self::get_##name);
#define VX_LIST_GETTER(name, code) c.method("get_" #name, &Self::get_##name);
