#pragma once
// The watch window's front end. This system never opens the debugger overlay: the front end
// carries its settings so code and scripts can read and write them, and takes every call
// of its interface by name without doing anything (a call that expects a result gets null).
#include "runtime/Reflect.h"

namespace vexel::system::frontEnds {

class WatchFrontEnd : public rt::Object {
  RT_CLASS(WatchFrontEnd, rt::Object, "vexel.system.frontEnds.WatchFrontEnd")
 public:
  void add(rt::Value object, rt::Value field, rt::String displayName) {}
  void addExpression(rt::Value expression, rt::String displayName) {}
  void addFunction(rt::String displayName, rt::Value function) {}
  void addQuick(rt::String displayName, rt::Value value) {}
  void remove(rt::Value object, rt::String field) {}
  void removeExpression(rt::String displayName) {}
  void removeFunction(rt::String displayName) {}
  void removeQuick(rt::String displayName) {}
  void addMouse() {}
  void removeMouse() {}
};

}  // namespace vexel::system::frontEnds
