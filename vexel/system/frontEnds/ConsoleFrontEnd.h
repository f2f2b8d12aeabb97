#pragma once
// The debugger console's front end. This system never opens the debugger overlay: the front end
// carries its settings so code and scripts can read and write them, and takes every call
// of its interface by name without doing anything (a call that expects a result gets null).
#include "runtime/Reflect.h"

namespace vexel::system::frontEnds {

class ConsoleFrontEnd : public rt::Object {
  RT_CLASS(ConsoleFrontEnd, rt::Object, "vexel.system.frontEnds.ConsoleFrontEnd")
 public:
  bool autoPause = true;
  bool stepAfterCommand = true;

  void registerClass(rt::Value cls) {}
  void removeClass(rt::Value cls) {}
  void registerEnum(rt::Value enumeration) {}
  void removeEnum(rt::Value enumeration) {}
  void registerFunction(rt::String alias, rt::Value function) {}
  void registerObject(rt::String alias, rt::Value object) {}
  void removeByAlias(rt::String alias) {}
  void removeFunction(rt::Value function) {}
  void removeObject(rt::Value object) {}
};

}  // namespace vexel::system::frontEnds
