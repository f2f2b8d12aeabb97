/*
 * Runs a small socket server on one thread whose loop owns the connection and its input buffer,
 * while tests reach it through mutex-guarded fields and a pipe. A ping or drop is queued and a
 * byte written to the pipe, which wakes the loop to act on it. Incoming bytes are cut into frames,
 * stored, and announced on the condition variable that waitFor sleeps on. The destructor must join
 * the thread before it closes the descriptors the loop polls.
 */
#pragma once
// A stand-in for the desktop chat client: it listens on "discord-ipc-0" in a temporary
// folder the presence layer is pointed at, records every frame it receives, answers a
// handshake with READY (or refuses the id with a close frame), and can ping or drop the
// connection. One connection at a time, served on a thread of its own.
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Json.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/DiscordRpc.h"

namespace gametest {

class FakeChatClient {
 public:
  struct Frame {
    uint32_t opcode;
    std::string payload;
    rt::Value json() const { return rt::Json::parse(payload); }
  };

  // What the harness points the presence layer at: a folder where nobody listens.
  // Every test process makes one, so it goes again at exit.
  static const std::string& quietFolder() {
    struct Folder {
      std::string path = makeFolder();
      ~Folder() {
        // With the error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      }
    };
    static const Folder folder;
    return folder.path;
  }

  explicit FakeChatClient(std::string username = "tester", std::string discriminator = "0")
      : username_(std::move(username)), discriminator_(std::move(discriminator)) {
    folder_ = makeFolder();
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder_ + "/discord-ipc-0";
    // Copies the closing zero too. The path is 33 characters, so 34 bytes go into sun_path, which
    // holds 108 on Linux.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 4);
    if (::pipe(stop_) != 0) std::abort();
    // Started once the listener and the pipe exist, as the loop polls both at once. Members
    // declared after thread_ are already built when the constructor's body runs.
    thread_ = std::thread([this] { serve(); });
    backend::discord::setSocketFolderForTesting(folder_);
  }
  ~FakeChatClient() {
    backend::discord::setSocketFolderForTesting(quietFolder());
    // Byte 1 ends the loop and byte 2, from queue, asks it to send. The pipe keeps their order, so
    // frames queued earlier are handled before the stop.
    const char byte = 1;
    if (::write(stop_[1], &byte, 1) < 0) {
    }
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
    ::close(listener_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FakeChatClient(const FakeChatClient&) = delete;
  FakeChatClient& operator=(const FakeChatClient&) = delete;

  // The next handshake is answered with a close frame for a refused id.
  void refuseIds(bool refuse) {
    // Use does not clear the flag: each handshake is refused until this is called with false.
    std::lock_guard<std::mutex> hold(m_);
    refuse_ = refuse;
  }
  void ping(const std::string& payload) { queue(3, payload); }
  // This opcode is an internal mark that never goes on the wire: the loop closes the connection
  // when it meets it. In frames_ the same value records that the client went away.
  void drop() { queue(0xFFFFFFFFu, ""); }

  std::vector<Frame> frames() {
    // Returns a copy made under the lock, so the caller can read it while the thread adds more.
    std::lock_guard<std::mutex> hold(m_);
    return frames_;
  }
  int connections() {
    std::lock_guard<std::mutex> hold(m_);
    return connections_;
  }
  // Waits (a few seconds at most) until some received frame passes the test.
  bool waitFor(const std::function<bool(const std::vector<Frame>&)>& test, int seconds = 5) {
    std::unique_lock<std::mutex> hold(m_);
    // The test is tried at once, so frames already received count, and false means time ran out.
    // It runs with m_ held, so it must use its argument and not call frames() or connections(),
    // which would lock m_ again.
    return changed_.wait_for(hold, std::chrono::seconds(seconds), [&] { return test(frames_); });
  }
  // Frames of one opcode.
  static std::vector<Frame> of(const std::vector<Frame>& frames, uint32_t opcode) {
    std::vector<Frame> out;
    for (const Frame& f : frames)
      if (f.opcode == opcode) out.push_back(f);
    return out;
  }

 private:
  static std::string makeFolder() {
    std::string pattern = "/tmp/vqz-ipc-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }

  void queue(uint32_t opcode, const std::string& payload) {
    std::lock_guard<std::mutex> hold(m_);
    // Stored before the byte is written, so the woken loop finds the frame.
    outgoing_.push_back({opcode, payload});
    const char byte = 2;
    if (::write(stop_[1], &byte, 1) < 0) {
    }
  }

  static void sendFrame(int fd, uint32_t opcode, const std::string& payload) {
    std::string frame(8, '\0');
    const uint32_t length = static_cast<uint32_t>(payload.size());
    // The header is two little-endian words, opcode then payload length: opcode 1 with 300 bytes
    // gives 01 00 00 00 2C 01 00 00.
    for (int i = 0; i < 4; ++i) {
      frame[i] = static_cast<char>((opcode >> (8 * i)) & 0xFF);
      frame[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    frame += payload;
    // MSG_NOSIGNAL turns a send to a closed peer into an ignored error; SIGPIPE would otherwise
    // end the test program.
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) < 0) {
    }
  }

  // Takes fd by reference: a refusal sets it to -1, which also ends the caller's loop over
  // buffered frames.
  void received(int& fd, uint32_t opcode, const std::string& payload) {
    bool refuse = false;
    {
      std::lock_guard<std::mutex> hold(m_);
      frames_.push_back({opcode, payload});
      refuse = refuse_;
    }
    // Waiters wake before the reply goes out, so a test that has seen the handshake cannot yet
    // assume READY was sent.
    changed_.notify_all();
    if (opcode != 0) return;
    if (refuse) {
      sendFrame(fd, 2, R"({"code":4000,"message":"Invalid Client ID"})");
      ::close(fd);
      fd = -1;
      return;
    }
    auto user = rt::record({{"id", "1"}, {"username", rt::String(username_)},
                            {"discriminator", rt::String(discriminator_)}, {"avatar", rt::Value()}});
    auto ready = rt::record({{"cmd", "DISPATCH"}, {"evt", "READY"},
                             {"data", rt::record({{"v", 1}, {"user", user}})}});
    sendFrame(fd, 1, rt::Json::stringify(ready).text());
  }

  void serve() {
    int fd = -1;
    std::string inbox;
    for (;;) {
      pollfd fds[3] = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {fd, POLLIN, 0}};
      ::poll(fds, fd >= 0 ? 3 : 2, 1000);
      if (fds[0].revents & POLLIN) {
        char byte = 0;
        if (::read(stop_[0], &byte, 1) <= 0 || byte == 1) break;
        std::vector<Frame> out;
        {
          std::lock_guard<std::mutex> hold(m_);
          // Takes the whole queue under the lock and sends after releasing it, so tests are not
          // held up by the socket.
          out.swap(outgoing_);
        }
        for (const Frame& f : out) {
          // Frames queued while nobody is connected are discarded, not kept for the next client.
          if (fd < 0) continue;
          if (f.opcode == 0xFFFFFFFFu) {
            ::close(fd);
            fd = -1;
          } else {
            sendFrame(fd, f.opcode, f.payload);
          }
        }
      }
      // fd is checked again because a drop handled just above may have closed it.
      if (fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP))) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          ::close(fd);
          fd = -1;
          {
            std::lock_guard<std::mutex> hold(m_);
            frames_.push_back({0xFFFFFFFFu, ""});  // the client went away
          }
          changed_.notify_all();
          continue;
        }
        inbox.append(buffer, static_cast<size_t>(n));
        while (fd >= 0 && inbox.size() >= 8) {
          auto word = [&](size_t at) {
            uint32_t v = 0;
            // Builds the word from its highest byte down; the cast to uint8_t keeps bytes above
            // 0x7F from being sign-extended.
            for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(inbox[at + i]);
            return v;
          };
          const uint32_t opcode = word(0), length = word(4);
          // A frame may arrive in pieces: with a length of 20 nothing is taken until 28 bytes are
          // buffered.
          if (inbox.size() < 8 + static_cast<size_t>(length)) break;
          std::string payload = inbox.substr(8, length);
          inbox.erase(0, 8 + static_cast<size_t>(length));
          received(fd, opcode, payload);
        }
      }
      // After the old connection's frames: a client closes it before connecting again.
      if (fds[1].revents & POLLIN) {
        const int accepted = ::accept(listener_, nullptr, nullptr);
        if (accepted >= 0) {
          if (fd >= 0) ::close(fd);
          fd = accepted;
          // Part of a frame left from the old connection would shift every header of the new one.
          inbox.clear();
          std::lock_guard<std::mutex> hold(m_);
          ++connections_;
        }
      }
    }
    if (fd >= 0) ::close(fd);
  }

  std::string username_, discriminator_, folder_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  // Guards frames_, outgoing_, refuse_ and connections_, which both the tests and the thread use.
  std::mutex m_;
  std::condition_variable changed_;
  std::vector<Frame> frames_;
  std::vector<Frame> outgoing_;
  bool refuse_ = false;
  int connections_ = 0;
};

}  // namespace gametest
