/*
 * Hooks the script-call guards and the stopped-walk log into the runtime, once the log styles and
 * the facade are up.
 */
#include "vexel/VxBoot.h"

#include "runtime/Reflect.h"
#include "runtime/WalkGuard.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/ScriptGuard.h"
#include "vexel/system/debug/log/LogStyle.h"

namespace vexel {

namespace {
// A walk the guard stopped is a warning for the mod's author.
void sayWalkStop(const std::string& line) {
  // Until VxG has a log, the line goes to the trace output instead.
  if (VxG::log) VxG::log->warnAuthors(rt::String(line));
  else RT_TRACE(rt::String(line));
}
}  // namespace

void boot() {
  // The static's initializer runs on the first call alone.
  static bool booted = [] {
    system::debug::log::LogStyle::boot();
    VxG::renderMethods();
    VxG::boot();
    rt::Reflect::setCallGuard(&system::scriptCallRefusal);
    rt::Reflect::setDestroyJudge({&system::judgeDestroys, &system::releaseJudged});
    rt::Reflect::setCallWatch({&system::beginScriptCall, &system::endScriptCall});
    rt::WalkPath::setStopLog(&sayWalkStop);
    return true;
  }();
  (void)booted;
}

}  // namespace vexel
