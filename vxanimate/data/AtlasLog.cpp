/*
 * Sends error text to the engine log, dropping it while no log exists, and puts names in quotes.
 */
#include "vxanimate/data/AtlasLog.h"

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vxanimate::data {

void reportError(const rt::String& text) {
  using vexel::system::frontEnds::LogStyle;
  if (vexel::VxG::log) vexel::VxG::log->advanced(rt::Value(text), LogStyle::ERROR, true);
}

rt::String quoted(const rt::String& text) { return rt::String("\"" + text.text() + "\""); }

}  // namespace vxanimate::data
