/*
 * Builds the one-sentence warning another() asks for when it refuses a further try, and drops it
 * quietly while the engine has no log.
 */
#include "vexel/util/VxRetryBound.h"

#include <string>

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::util {

void VxRetryBound::giveUp() const {
  const std::string text = std::string(retry_) + ": stopped after " + std::to_string(tries_) +
                           (tries_ == 1 ? " try" : " tries") + " that found nothing; " + answer_ + ".";
  if (VxG::log) VxG::log->warnAuthors(rt::String(text));
}

}  // namespace vexel::util
