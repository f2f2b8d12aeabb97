#pragma once
// The rich-presence client: tells the local chat client what the player is doing, under
// the game's application id or one a mod names. Static state only.
//
// Every initialisation makes sure one polling thread runs for the id in use: every
// 0.5 s it updates the connection and runs the library's handlers (the ready handler
// sets the presence from there). The thread ends when the id changes; a switch of id
// while initialised shuts the library down, initialises it under the new id and sends
// the last presence again. One recursive lock is held around every library call and the
// shared state, so the ready handler's presence call nests inside the callback run.
#include <cstdint>
#include <string>

#include "runtime/Reflect.h"

struct lua_State;

namespace backend {

namespace discord { struct DiscordUser; }

class DiscordClient : public rt::Object {
  RT_CLASS(DiscordClient, rt::Object, "backend.DiscordClient")
 public:
  static bool isInitialized;
  // The game's own application id (a build setting).
  static rt::String _defaultID;
  // The id in use; assigning it (also by name) runs set_clientID.
  static rt::String clientID;
  // Stops the client; a function value (no arguments) that scripts may replace.
  static rt::Value shutdown;

  // Starts the client when it is not running and the discordRPC preference is on, and
  // shuts it down when the main window closes.
  static void prepare();
  // Starts or stops the client as the discordRPC preference says.
  static void check();
  static void initialize();
  // The default body of shutdown.
  static void defaultShutdown();
  static rt::String set_clientID(rt::String newID);
  static rt::String get_clientID();
  static void resetClientID();
  // The current mod's "discordRPC" becomes the id when it differs.
  static void loadModRPC();
  // Fills the presence and sends it. endTimestamp is milliseconds from the start.
  static void changePresence(rt::String details = nullptr, rt::String state = nullptr,
                             rt::String smallImageKey = nullptr, rt::Value hasStartTimestamp = {},
                             rt::Value endTimestamp = {});
  // Sends the presence as it was last filled.
  static void updatePresence();
  // "changeDiscordPresence" and "changeDiscordClientID" for the script's Lua state. The
  // script bridge sits a layer up and registers them at start-up.
  static void addLuaCallbacks(lua_State* lua);
  static void (*luaCallbacks)(lua_State* lua);

  // The library's handlers.
  static void onReady(const discord::DiscordUser& user);
  static void onDisconnected(int32_t errorCode, const char* message);
  static void onError(int32_t errorCode, const char* message);

  // The presence as last filled (texts null when absent), for tests.
  struct Presence {
    rt::String details, state, largeImageKey, largeImageText, smallImageKey;
    int64_t startTimestamp = 0, endTimestamp = 0;
  };
  static Presence presence();
  // Whether a polling thread runs, and for which id.
  static bool polling(rt::String* forId = nullptr);
};

}  // namespace backend
