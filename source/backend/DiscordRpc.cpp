/*
 * Talks to the chat client over its local socket, with all state in one process-wide Library under
 * a plain mutex. Discord_UpdateConnection does the connecting, reading and presence writing; what
 * it reads becomes events, which wait in a queue until Discord_RunCallbacks delivers them.
 * Discord_UpdatePresence merely stores the newest activity, which goes out once the client has
 * answered READY. The helpers that take a Library expect its lock to be held already and must not
 * lock it again.
 */
#include "source/backend/DiscordRpc.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace backend::discord {

namespace {

// These numbers go out on the wire, so they cannot be reassigned.
enum Opcode : uint32_t { kHandshake = 0, kFrame = 1, kClose = 2, kPing = 3, kPong = 4 };

// The user is filled for Ready; the code and message belong to the other two kinds.
struct Event {
  enum class Kind { Ready, Disconnected, Errored } kind;
  DiscordUser user;
  int code = 0;
  std::string message;
};

struct Library {
  std::mutex lock;
  bool initialized = false;
  std::string applicationId;
  DiscordEventHandlers handlers;
  int fd = -1;
  // True from the READY frame until the socket closes; no activity is sent before that.
  bool ready = false;
  std::string inbox;
  std::optional<rt::Value> activity;  // the queued activity record (null clears it)
  std::deque<Event> events;
  uint64_t nonce = 0;
};

// Never destroyed: a polling thread may still call in while the program exits.
Library& library() {
  static Library* lib = new Library();
  return *lib;
}

std::string& socketFolderOverride() {
  static std::string* folder = new std::string();
  return *folder;
}

// The folder of the chat client's sockets: the first of these that is set.
std::string socketFolder() {
  if (!socketFolderOverride().empty()) return socketFolderOverride();
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (value && *value) return value;
  }
  return "/tmp";
}

std::string text(const rt::Value& v) { return v.isNull() ? std::string() : v.toText().text(); }

void closeSocket(Library& lib) {
  if (lib.fd >= 0) ::close(lib.fd);
  lib.fd = -1;
  lib.ready = false;
  // Half a frame left from the old connection would shift the frame boundaries of the next one.
  lib.inbox.clear();
}

void lost(Library& lib, int code, const std::string& message) {
  closeSocket(lib);
  lib.events.push_back({Event::Kind::Disconnected, {}, code, message});
}

// One frame, whole; false (and the connection closed) when it cannot be written.
bool send(Library& lib, uint32_t opcode, const std::string& payload) {
  if (lib.fd < 0) return false;
  // The header is two 32-bit numbers, low byte first: opcode 1 with 300 payload bytes gives 01 00
  // 00 00 2C 01 00 00.
  std::string frame(8, '\0');
  const uint32_t length = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) {
    frame[i] = static_cast<char>((opcode >> (8 * i)) & 0xFF);
    frame[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  frame += payload;
  size_t sent = 0;
  while (sent < frame.size()) {
    // The socket may take just part of the frame, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that could end the process.
    const ssize_t n = ::send(lib.fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      lost(lib, 0, "connection lost");
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

void connect(Library& lib) {
  const std::string folder = socketFolder();
  for (int n = 0; n < 10; ++n) {
    const std::string path = folder + "/discord-ipc-" + std::to_string(n);
    sockaddr_un address{};
    // The path and its closing zero must fit the fixed array. The other numbers are also one
    // digit, so their paths would be no shorter.
    if (path.size() >= sizeof(address.sun_path)) return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      lib.fd = fd;
      break;
    }
    ::close(fd);
  }
  if (lib.fd < 0) return;
  send(lib, kHandshake, rt::Json::stringify(rt::record({{"v", 1}, {"client_id", rt::String(lib.applicationId)}})).text());
}

void handle(Library& lib, uint32_t opcode, const std::string& payload) {
  // Answered before any parsing, with the same payload sent back.
  if (opcode == kPing) {
    send(lib, kPong, payload);
    return;
  }
  rt::Value message;
  try {
    message = rt::Json::parse(payload);
  } catch (...) {
    return;  // a frame we cannot read carries nothing for us
  }
  if (opcode == kClose) {
    lost(lib, rt::Reflect::field(message, "code").toInt(), text(rt::Reflect::field(message, "message")));
    return;
  }
  if (opcode != kFrame) return;
  const rt::Value data = rt::Reflect::field(message, "data");
  const std::string evt = text(rt::Reflect::field(message, "evt"));
  if (evt == "READY") {
    lib.ready = true;
    const rt::Value user = rt::Reflect::field(data, "user");
    lib.events.push_back({Event::Kind::Ready,
                          {text(rt::Reflect::field(user, "id")), text(rt::Reflect::field(user, "username")),
                           text(rt::Reflect::field(user, "discriminator")), text(rt::Reflect::field(user, "avatar"))},
                          0,
                          {}});
  } else if (evt == "ERROR") {
    lib.events.push_back({Event::Kind::Errored, {}, rt::Reflect::field(data, "code").toInt(),
                          text(rt::Reflect::field(data, "message"))});
  }
}

// Everything that has arrived, frame by frame.
void receive(Library& lib) {
  char buffer[4096];
  while (lib.fd >= 0) {
    const ssize_t n = ::recv(lib.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      lib.inbox.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means the peer closed the stream; other errors end up here too.
    lost(lib, 0, "connection lost");
    return;
  }
  while (lib.fd >= 0 && lib.inbox.size() >= 8) {
    auto word = [&](size_t at) {
      uint32_t v = 0;
      // Builds the number from its highest byte down. The cast to uint8_t keeps bytes of 0x80 and
      // above from sign-extending into the other bits.
      for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(lib.inbox[at + i]);
      return v;
    };
    const uint32_t opcode = word(0), length = word(4);
    // An incomplete frame stays in the inbox for a later update. The size_t cast keeps a length
    // near the 32-bit limit from wrapping in the sum.
    if (lib.inbox.size() < 8 + static_cast<size_t>(length)) break;
    // Copied out and removed before handling, because handle can close the connection and empty
    // the inbox.
    std::string payload = lib.inbox.substr(8, length);
    lib.inbox.erase(0, 8 + static_cast<size_t>(length));
    handle(lib, opcode, payload);
  }
}

rt::Value activityRecord(const DiscordRichPresence& p) {
  auto activity = rt::record();
  auto put = [](rt::Record& r, const char* key, const char* value) {
    if (value) r.set(key, rt::String(value));
  };
  put(*activity, "details", p.details);
  put(*activity, "state", p.state);
  // A time of 0 means absent, and the timestamps record is left out when both are.
  if (p.startTimestamp || p.endTimestamp) {
    auto times = rt::record();
    if (p.startTimestamp) times->set("start", static_cast<double>(p.startTimestamp));
    if (p.endTimestamp) times->set("end", static_cast<double>(p.endTimestamp));
    activity->set("timestamps", times);
  }
  auto assets = rt::record();
  put(*assets, "large_image", p.largeImageKey);
  put(*assets, "large_text", p.largeImageText);
  put(*assets, "small_image", p.smallImageKey);
  put(*assets, "small_text", p.smallImageText);
  if (assets->size() > 0) activity->set("assets", assets);
  return rt::Value(activity);
}

}  // namespace

void Discord_Initialize(const char* applicationId, DiscordEventHandlers* handlers, int, const char*) {
  Library& lib = library();
  std::lock_guard<std::mutex> hold(lib.lock);
  // The handshake ties a connection to its application id, so another id needs a new one; an equal
  // id keeps the socket. Compared before the stored id is overwritten.
  if (lib.fd >= 0 && lib.applicationId != (applicationId ? applicationId : "")) closeSocket(lib);
  lib.applicationId = applicationId ? applicationId : "";
  lib.handlers = handlers ? *handlers : DiscordEventHandlers{};
  lib.events.clear();
  lib.initialized = true;
}

void Discord_UpdateConnection() {
  Library& lib = library();
  std::lock_guard<std::mutex> hold(lib.lock);
  if (!lib.initialized) return;
  if (lib.fd < 0) connect(lib);
  receive(lib);
  if (lib.ready && lib.activity) {
    auto args = rt::record({{"pid", static_cast<int32_t>(::getpid())}, {"activity", *lib.activity}});
    const rt::String frame = rt::Json::stringify(
        rt::record({{"cmd", "SET_ACTIVITY"}, {"args", args}, {"nonce", rt::String(std::to_string(++lib.nonce))}}));
    // The activity leaves the queue only after a full write; a failed one keeps it for the next
    // connection.
    if (send(lib, kFrame, frame.text())) lib.activity.reset();
  }
}

void Discord_RunCallbacks() {
  Library& lib = library();
  std::deque<Event> events;
  DiscordEventHandlers handlers;
  {
    std::lock_guard<std::mutex> hold(lib.lock);
    if (!lib.initialized) return;
    // Events and handlers are taken out under the lock and run without it, because a handler may
    // call Discord_UpdatePresence, which locks the same non-recursive mutex.
    events.swap(lib.events);
    handlers = lib.handlers;
  }
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Ready:
        if (handlers.ready) handlers.ready(e.user);
        break;
      case Event::Kind::Disconnected:
        if (handlers.disconnected) handlers.disconnected(e.code, e.message.c_str());
        break;
      case Event::Kind::Errored:
        if (handlers.errored) handlers.errored(e.code, e.message.c_str());
        break;
    }
  }
}

void Discord_UpdatePresence(const DiscordRichPresence* presence) {
  Library& lib = library();
  std::lock_guard<std::mutex> hold(lib.lock);
  // Replaces an activity not yet sent, so only the newest goes out. It may be queued before
  // Discord_Initialize, which keeps it.
  lib.activity = presence ? activityRecord(*presence) : rt::Value();
}

void Discord_Shutdown() {
  Library& lib = library();
  std::lock_guard<std::mutex> hold(lib.lock);
  // If this write fails, it queues a disconnection event, which the clearing below discards along
  // with the handlers.
  if (lib.fd >= 0) send(lib, kClose, "{}");
  closeSocket(lib);
  lib.handlers = DiscordEventHandlers{};
  lib.events.clear();
  lib.activity.reset();
  lib.initialized = false;
}

void setSocketFolderForTesting(const std::string& folder) {
  Library& lib = library();
  // connect reads the folder under this same lock; a connection already open is not affected.
  std::lock_guard<std::mutex> hold(lib.lock);
  socketFolderOverride() = folder;
}

}  // namespace backend::discord
