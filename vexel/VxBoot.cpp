#include "vexel/VxBoot.h"

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/system/debug/log/LogStyle.h"

namespace vexel {

void boot() {
  static bool booted = [] {
    system::debug::log::LogStyle::boot();
    VxG::renderMethods();
    VxG::boot();
    rt::Reflect::setDestroyGuard(&VxState::refuseScriptDestroy);
    return true;
  }();
  (void)booted;
}

}  // namespace vexel
