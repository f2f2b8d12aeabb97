/*
 * Writes warnings to standard error, and throws errors as their text unless throwErrors is off,
 * when they are printed too.
 */
#include "platform/gale/Log.h"

#include <cstdio>

#include "runtime/Error.h"

namespace gale {

bool Log::throwErrors = true;

void Log::error(const rt::String& message) {
  if (throwErrors) rt::throwError(message);
  std::fprintf(stderr, "[gale] ERROR: %s\n", message.text().c_str());
}

void Log::warn(const rt::String& message) { std::fprintf(stderr, "[gale] WARN: %s\n", message.text().c_str()); }

}  // namespace gale
