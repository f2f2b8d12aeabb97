/*
 * Registers the class with its four calls and an argument-free constructor, so scripts can reach
 * methods whose bodies in the header are empty.
 */
#include "vexel/system/frontEnds/BitmapLogFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(BitmapLogFrontEnd)
void BitmapLogFrontEnd::bind(rt::ClassBuilder<BitmapLogFrontEnd>& c) {
  c.method("add", &BitmapLogFrontEnd::add, {"data", "name"});
  c.method("clear", &BitmapLogFrontEnd::clear);
  c.method("clearAt", &BitmapLogFrontEnd::clearAt, {"index"});
  c.method("viewCache", &BitmapLogFrontEnd::viewCache);
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
