#include "vexel/graphics/tile/VxDrawBaseItem.h"

namespace vexel::graphics::tile {

int32_t VxDrawBaseItem::drawCalls = 0;

}  // namespace vexel::graphics::tile
