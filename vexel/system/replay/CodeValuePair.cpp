/*
 * Makes the key code and state readable, writable and constructible by name, with both defaulting
 * to 0.
 */
#include "vexel/system/replay/CodeValuePair.h"

namespace vexel::system::replay {

RT_REGISTER(CodeValuePair)
void CodeValuePair::bind(rt::ClassBuilder<CodeValuePair>& c) {
  c.field("code", &CodeValuePair::code);
  c.field("value", &CodeValuePair::value);
  c.constructor<int32_t, int32_t>({{"code", 0}, {"value", 0}});
}

}  // namespace vexel::system::replay
