#pragma once
// The bitmap log's front end. This system never opens the debugger overlay: the front end
// carries its settings so code and scripts can read and write them, and takes every call
// of its interface by name without doing anything (a call that expects a result gets null).
#include "runtime/Reflect.h"

namespace vexel::system::frontEnds {

class BitmapLogFrontEnd : public rt::Object {
  RT_CLASS(BitmapLogFrontEnd, rt::Object, "vexel.system.frontEnds.BitmapLogFrontEnd")
 public:
  void add(rt::Value bitmap, rt::String name) {}
  void clear() {}
  void clearAt(int32_t index) {}
  void viewCache() {}
};

}  // namespace vexel::system::frontEnds
