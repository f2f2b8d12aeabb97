#include "vexel/VxBoot.h"

#include "vexel/VxG.h"
#include "vexel/system/debug/log/LogStyle.h"

namespace vexel {

void boot() {
  static bool booted = [] {
    system::debug::log::LogStyle::boot();
    VxG::renderMethods();
    VxG::boot();
    return true;
  }();
  (void)booted;
}

}  // namespace vexel
