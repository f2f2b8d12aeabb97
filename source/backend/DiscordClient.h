#pragma once
// The rich-presence client. Static state only.
//
// No presence library is available on this platform, so the client initialises
// without ever connecting: it keeps its state and makes no library calls.
#include "runtime/Reflect.h"

namespace backend {

class DiscordClient : public rt::Object {
  RT_CLASS(DiscordClient, rt::Object, "backend.DiscordClient")
 public:
  static bool isInitialized;
  // Stops the client; a function value (no arguments) that scripts may replace.
  static rt::Value shutdown;

  // Starts the client when it is not running and the discordRPC preference is on.
  static void prepare();
  static void initialize();
  // Starts or stops the client as the discordRPC preference says.
  static void check();
  // The default body of shutdown.
  static void defaultShutdown();
};

}  // namespace backend
