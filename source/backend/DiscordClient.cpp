/*
 * Feeds the player's status to the rich-presence library and keeps a background thread pumping it.
 * changePresence builds a Presence, fill copies it into one process-wide record, and
 * updatePresence queues that record; the polling thread does the sending on a later round. The
 * recursive library lock covers the id, the record and the library calls, while the poller's own
 * mutex covers its flags. No function here holds both at once, and the polling thread must be
 * joined with both free, since it takes each of them.
 */
#include "source/backend/DiscordClient.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/gale/Application.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordRpc.h"
#include "source/backend/Mods.h"

#ifndef VX_PRESENCE_APPLICATION_ID
#define VX_PRESENCE_APPLICATION_ID "000000000000000000"
#endif

namespace backend {

RT_REGISTER(DiscordClient)
void DiscordClient::bind(rt::ClassBuilder<DiscordClient>& c) {
  c.staticField("isInitialized", &DiscordClient::isInitialized);
  c.staticField("_defaultID", &DiscordClient::_defaultID);
  c.staticField("clientID", &DiscordClient::clientID);
  c.staticProperty("clientID", &DiscordClient::get_clientID, &DiscordClient::set_clientID);
  c.staticPlainWriteUsesSetter("clientID");
  c.staticField("shutdown", &DiscordClient::shutdown);
  c.staticMethod("prepare", &DiscordClient::prepare);
  c.staticMethod("check", &DiscordClient::check);
  c.staticMethod("initialize", &DiscordClient::initialize);
  c.staticMethod("set_clientID", &DiscordClient::set_clientID, {"newID"});
  c.staticMethod("resetClientID", &DiscordClient::resetClientID);
  c.staticMethod("loadModRPC", &DiscordClient::loadModRPC);
  c.staticMethod("changePresence", &DiscordClient::changePresence,
                 {{"details", rt::Value()}, {"state", rt::Value()}, {"smallImageKey", rt::Value()},
                  {"hasStartTimestamp", rt::Value()}, {"endTimestamp", rt::Value()}});
  c.staticMethod("updatePresence", &DiscordClient::updatePresence);
}

bool DiscordClient::isInitialized = false;
rt::String DiscordClient::_defaultID = VX_PRESENCE_APPLICATION_ID;
rt::String DiscordClient::clientID = VX_PRESENCE_APPLICATION_ID;
// The callers here go through rt::call on this value, not defaultShutdown, so a replacement takes
// effect at window close, in check and on a switch of id.
rt::Value DiscordClient::shutdown = rt::function(&DiscordClient::defaultShutdown);

namespace {

// Held around every library call and around the shared state; the polling thread holds
// it while the handlers run, so the ready handler's presence call takes it again.
std::recursive_mutex& libraryLock() {
  // Allocated once and never freed, so a thread still running during exit does not meet a
  // destroyed mutex.
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

// The record handed to the library, with the texts it points to.
struct PresenceRecord {
  discord::DiscordRichPresence record;
  DiscordClient::Presence texts;
  std::string details, state, largeImageKey, largeImageText, smallImageKey;

  // The record holds bare pointers into this object's own strings, which stay valid until the next
  // fill. A null text gives a null pointer, so it stays distinct from an empty one.
  void fill(const DiscordClient::Presence& p) {
    texts = p;
    auto point = [](const rt::String& from, std::string& into) -> const char* {
      if (from.isNull()) return nullptr;
      into = from.text();
      return into.c_str();
    };
    record = discord::DiscordRichPresence{};
    record.details = point(p.details, details);
    record.state = point(p.state, state);
    record.largeImageKey = point(p.largeImageKey, largeImageKey);
    record.largeImageText = point(p.largeImageText, largeImageText);
    record.smallImageKey = point(p.smallImageKey, smallImageKey);
    record.startTimestamp = p.startTimestamp;
    record.endTimestamp = p.endTimestamp;
  }
};

PresenceRecord& presenceRecord() {
  static PresenceRecord* record = new PresenceRecord();
  return *record;
}

// The one polling thread: its id, and a flag that ends it at once.
struct Poller {
  const pid_t owner = ::getpid();
  std::thread thread;
  rt::String id;
  std::mutex m;
  std::condition_variable wake;
  bool stop = false;
  bool running = false;

  // Ends the thread and waits for it; never called with the library lock held.
  void end() {
    {
      // Set under the mutex, so the thread cannot test the flag, miss the change and then sleep
      // through the notification.
      std::lock_guard<std::mutex> hold(m);
      stop = true;
    }
    wake.notify_all();
    // A thread cannot wait for itself, so the join is skipped on the polling thread.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
  }
};

// Never destroyed, and joined at exit only by the process that started it: a forked copy
// of this process has no such thread, and waiting on it (or on its condition) would hang.
Poller& poller() {
  static Poller* instance = [] {
    auto* made = new Poller();
    std::atexit([] {
      if (::getpid() == poller().owner) poller().end();
    });
    return made;
  }();
  return *instance;
}

bool sameId(const rt::String& a, const rt::String& b) { return a.isNull() ? b.isNull() : (!b.isNull() && a == b); }

void poll(rt::String remembered) {
  Poller& p = poller();
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> hold(libraryLock());
      if (!sameId(DiscordClient::clientID, remembered)) break;
      // Reading comes before the callbacks, so an event that arrives in this round is also handled
      // in it.
      discord::Discord_UpdateConnection();
      discord::Discord_RunCallbacks();
    }
    std::unique_lock<std::mutex> waiting(p.m);
    // Sleeps up to 500 ms, but returns true at once when stop is set, even if that happened before
    // the wait began.
    if (p.wake.wait_for(waiting, std::chrono::milliseconds(500), [&] { return p.stop; })) break;
  }
  std::lock_guard<std::mutex> hold(p.m);
  p.running = false;
}

// A thread for the id in use, unless one already runs for it.
void startPolling() {
  Poller& p = poller();
  rt::String id;
  {
    std::lock_guard<std::recursive_mutex> hold(libraryLock());
    id = DiscordClient::clientID;
  }
  {
    std::lock_guard<std::mutex> hold(p.m);
    if (p.running && sameId(p.id, id)) return;
  }
  // The old thread is joined before the flags are reset: its last act is to clear running, which
  // would otherwise overwrite the new thread's true. No lock is held here, because the old thread
  // needs both to finish.
  p.end();
  std::lock_guard<std::mutex> hold(p.m);
  p.stop = false;
  p.running = true;
  p.id = id;
  p.thread = std::thread(poll, id);
}

std::string textOf(const char* s) { return s ? s : "null"; }

}  // namespace

void DiscordClient::prepare() {
  if (!isInitialized && ClientPrefs::data->discordRPC) initialize();
  gale::Application* app = gale::Application::current();
  if (app && app->window())
    app->window()->onClose.add([] {
      // The flag is read when the window closes, so a client started or stopped after prepare is
      // judged by its state then.
      if (isInitialized) rt::call(shutdown, {});
    });
}

void DiscordClient::check() {
  // Also runs when the client is already up: the handlers are renewed, and startPolling returns
  // early if a thread serves this id.
  if (ClientPrefs::data->discordRPC) initialize();
  else if (isInitialized) rt::call(shutdown, {});
}

void DiscordClient::initialize() {
  {
    std::lock_guard<std::recursive_mutex> hold(libraryLock());
    discord::DiscordEventHandlers handlers;
    handlers.ready = &DiscordClient::onReady;
    handlers.disconnected = &DiscordClient::onDisconnected;
    handlers.errored = &DiscordClient::onError;
    const std::string id = clientID.isNull() ? std::string() : clientID.text();
    discord::Discord_Initialize(id.c_str(), &handlers, 1, nullptr);
    if (!isInitialized) RT_TRACE("Discord Client initialized");
  }
  // Called with the library lock released, because it may join a polling thread that is waiting
  // for that lock.
  startPolling();
  std::lock_guard<std::recursive_mutex> hold(libraryLock());
  isInitialized = true;
}

void DiscordClient::defaultShutdown() {
  // The lock is waited for a second at most: a forked child (a crash report's) may find it
  // held by a polling thread the child does not have, and a shutdown is not worth a hang.
  std::unique_lock<std::recursive_mutex> hold(libraryLock(), std::defer_lock);
  for (int tries = 0; tries < 100 && !hold.try_lock(); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Giving up leaves the library untouched and isInitialized true.
  if (!hold.owns_lock()) return;
  // The polling thread is not stopped here. Its library calls return at once while the library is
  // uninitialised, and a later initialize under the same id reuses it.
  discord::Discord_Shutdown();
  isInitialized = false;
}

rt::String DiscordClient::get_clientID() {
  std::lock_guard<std::recursive_mutex> hold(libraryLock());
  return clientID;
}

// Stores the id and decides on a restart under the lock, then restarts outside it, since
// initialize may have to join the polling thread. With an equal id or a stopped client, storing is
// all that happens.
rt::String DiscordClient::set_clientID(rt::String newID) {
  bool restart = false;
  {
    std::lock_guard<std::recursive_mutex> hold(libraryLock());
    const bool changed = !sameId(clientID, newID);
    clientID = newID;
    restart = changed && isInitialized;
  }
  if (restart) {
    rt::call(shutdown, {});
    initialize();
    // defaultShutdown drops the queued activity, so the last filled presence has to be queued
    // again.
    updatePresence();
  }
  return newID;
}

void DiscordClient::resetClientID() { set_clientID(_defaultID); }

void DiscordClient::loadModRPC() {
  const rt::Value pack = Mods::getPack();
  const rt::Value id = rt::Reflect::field(pack, "discordRPC");
  // A mod that names no id leaves the one in use unchanged.
  if (pack.isNull() || id.isNull()) return;
  const rt::String text = id.toText();
  if (!sameId(text, get_clientID())) set_clientID(text);
}

void DiscordClient::changePresence(rt::String details, rt::String state, rt::String smallImageKey,
                                   rt::Value hasStartTimestamp, rt::Value endTimestamp) {
  if (details.isNull()) details = "In the Menus";
  const double now = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  // Only a true Bool starts the clock; a number does not. With now at 1700000000500 ms and an
  // endTimestamp of 90000, the record gets 1700000000 and 1700000090, in whole seconds.
  const double start = hasStartTimestamp.isBool() && hasStartTimestamp.asBool() ? now : 0;
  double end = endTimestamp.isNull() ? 0 : endTimestamp.toFloat();
  if (end > 0) end = start + end;
  Presence p;
  p.details = details;
  p.state = state;
  p.largeImageKey = "icon";
  p.largeImageText = "Engine Version: " + CoolUtil::engineVersion;
  p.smallImageKey = smallImageKey;
  p.startTimestamp = rt::clampToInt<int64_t>(std::trunc(start / 1000));
  p.endTimestamp = rt::clampToInt<int64_t>(std::trunc(end / 1000));
  {
    std::lock_guard<std::recursive_mutex> hold(libraryLock());
    presenceRecord().fill(p);
  }
  updatePresence();
}

void DiscordClient::updatePresence() {
  std::lock_guard<std::recursive_mutex> hold(libraryLock());
  // Queues the record without waiting for a connection. Before the first fill it is an empty
  // record, not a null one.
  discord::Discord_UpdatePresence(&presenceRecord().record);
}

void DiscordClient::addLuaCallbacks(lua_State* lua) { luaCallbacks(lua); }
// Starts as a function that does nothing, so addLuaCallbacks can be called before one is
// registered.
void (*DiscordClient::luaCallbacks)(lua_State*) = [](lua_State*) {};

void DiscordClient::onReady(const discord::DiscordUser& user) {
  // A discriminator of "0" prints the bare name; "1234", or text that is no number, is appended
  // after "#".
  const auto number = rt::parseInt(user.discriminator, rt::IntParse{false});
  const std::string name = user.username;
  if (number && *number == 0) RT_TRACE(rt::String("(Discord) Connected to User (" + name + ")"));
  else RT_TRACE(rt::String("(Discord) Connected to User (" + name + "#" + user.discriminator + ")"));
  // Runs at every ready event, reconnections included, and so replaces the earlier presence with
  // the menu default.
  changePresence();
}

void DiscordClient::onDisconnected(int32_t errorCode, const char* message) {
  RT_TRACE(rt::String("Discord: Disconnected (" + std::to_string(errorCode) + ": " + textOf(message) + ")"));
}

void DiscordClient::onError(int32_t errorCode, const char* message) {
  RT_TRACE(rt::String("Discord: Error (" + std::to_string(errorCode) + ": " + textOf(message) + ")"));
}

DiscordClient::Presence DiscordClient::presence() {
  std::lock_guard<std::recursive_mutex> hold(libraryLock());
  return presenceRecord().texts;
}

bool DiscordClient::polling(rt::String* forId) {
  Poller& p = poller();
  std::lock_guard<std::mutex> hold(p.m);
  // The id of the last thread started, which remains after that thread has ended.
  if (forId) *forId = p.id;
  return p.running;
}

}  // namespace backend
