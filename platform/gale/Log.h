#pragma once
// The window kit's error log: errors of the kit's own loaders land here. By default an
// error is raised (thrown as its text), so a failed start-up load stops the program.
#include "runtime/String.h"

namespace gale {

class Log {
 public:
  static bool throwErrors;  // false: errors are written to standard error instead
  static void error(const rt::String& message);
  static void warn(const rt::String& message);
};

}  // namespace gale
