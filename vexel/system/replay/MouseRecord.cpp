/*
 * Exposes the four mouse values and a constructor to scripts by name; arguments left out become 0,
 * as in construct.
 */
#include "vexel/system/replay/MouseRecord.h"

namespace vexel::system::replay {

RT_REGISTER(MouseRecord)
void MouseRecord::bind(rt::ClassBuilder<MouseRecord>& c) {
  c.field("x", &MouseRecord::x);
  c.field("y", &MouseRecord::y);
  c.field("button", &MouseRecord::button);
  c.field("wheel", &MouseRecord::wheel);
  c.constructor<int32_t, int32_t, int32_t, int32_t>({{"x", 0}, {"y", 0}, {"button", 0}, {"wheel", 0}});
}

}  // namespace vexel::system::replay
