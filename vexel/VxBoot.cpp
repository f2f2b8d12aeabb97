#include "vexel/VxBoot.h"

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/system/ScriptGuard.h"
#include "vexel/system/debug/log/LogStyle.h"

namespace vexel {

void boot() {
  static bool booted = [] {
    system::debug::log::LogStyle::boot();
    VxG::renderMethods();
    VxG::boot();
    rt::Reflect::setCallGuard(&system::scriptCallRefusal);
    rt::Reflect::setDestroyJudge({&system::judgeDestroys, &system::releaseJudged});
    rt::Reflect::setCallWatch({&system::beginScriptCall, &system::endScriptCall});
    return true;
  }();
  (void)booted;
}

}  // namespace vexel
