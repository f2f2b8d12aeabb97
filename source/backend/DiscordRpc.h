#pragma once
// Our own rich-presence library: the five operations and two records the presence
// client uses, over the desktop chat client's local protocol (a Unix stream socket in
// the runtime folder; frames of an opcode, a length and a JSON payload).
//
// Initialise records the application and the handlers; every connection update connects
// (or reconnects) when there is no connection, answers pings, reads what arrived and
// writes the queued presence; running the callbacks calls the handlers for what arrived,
// on the calling thread. Payloads are built only by the project's JSON writer, so no
// text can break a frame. A failed read or write is a disconnection, never a crash.
// The operations lock internally; handlers run with no lock of this layer held.
#include <cstdint>
#include <functional>
#include <string>

namespace backend::discord {

struct DiscordUser {
  std::string userId;
  std::string username;
  std::string discriminator;
  std::string avatar;
};

struct DiscordEventHandlers {
  std::function<void(const DiscordUser& user)> ready;
  std::function<void(int errorCode, const char* message)> disconnected;
  std::function<void(int errorCode, const char* message)> errored;
  // Not used by the game; kept for the record's shape.
  std::function<void(const char* secret)> joinGame;
  std::function<void(const char* secret)> spectateGame;
  std::function<void(const DiscordUser& request)> joinRequest;
};

// Texts are UTF-8 and may be null; the library copies what it needs at once.
struct DiscordRichPresence {
  const char* state = nullptr;
  const char* details = nullptr;
  int64_t startTimestamp = 0;
  int64_t endTimestamp = 0;
  const char* largeImageKey = nullptr;
  const char* largeImageText = nullptr;
  const char* smallImageKey = nullptr;
  const char* smallImageText = nullptr;
  const char* partyId = nullptr;
  int partySize = 0;
  int partyMax = 0;
  const char* matchSecret = nullptr;
  const char* joinSecret = nullptr;
  const char* spectateSecret = nullptr;
  int8_t instance = 0;
};

void Discord_Initialize(const char* applicationId, DiscordEventHandlers* handlers, int autoRegister,
                        const char* optionalSteamId);
void Discord_UpdateConnection();
void Discord_RunCallbacks();
void Discord_UpdatePresence(const DiscordRichPresence* presence);
void Discord_Shutdown();

// Tests give the chat client's socket folder directly (an empty text goes back to the
// runtime-folder rule), so no environment is changed while a polling thread reads it.
void setSocketFolderForTesting(const std::string& folder);

}  // namespace backend::discord
