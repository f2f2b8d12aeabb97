#pragma once
// Files decoded ahead on workers, by path: one short worker per file reads and decodes
// it, touching no engine object, and the thread that later asks for the file takes the
// result while the file is as the worker read it (same size and time of last change).
// Pictures and sounds share it.
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "runtime/Bytes.h"
#include "runtime/FileSystem.h"
#include "runtime/String.h"

namespace gale {

// What a file was when it was read: a change since means its decoding is not taken.
struct FileStamp {
  std::filesystem::file_time_type changed;
  uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;

  static std::optional<FileStamp> of(const std::string& path) {
    std::error_code error;
    FileStamp stamp{std::filesystem::last_write_time(path, error), 0};
    if (error) return std::nullopt;
    stamp.size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return stamp;
  }
};

template <class Result>
class DecodedAhead {
 public:
  // Starts decode(bytes) -> Result on a worker, unless the path is pending already. A
  // file that cannot be read whole, or a decoding that throws, leaves the work to the
  // asker, failing there as it would; so does having no thread to start.
  template <class Decode>
  void start(const rt::String& path, Decode decode) {
    if (path.isNull()) return;
    const std::string file = path.c_str();
    auto work = [file, decode = std::move(decode)] {
      Done done;
      try {
        const std::optional<FileStamp> before = FileStamp::of(file);
        rt::Ref<rt::Bytes> bytes = rt::FileSystem::readBytes(rt::String(file.c_str()));
        if (before && bytes && FileStamp::of(file) == before) {
          done.result = decode(bytes);
          done.stamp = before;
        }
      } catch (...) {
        done = Done();
      }
      return done;
    };
    std::lock_guard<std::mutex> hold(lock_);
    if (pending_.count(file)) return;
    try {
      pending_.emplace(file, std::async(std::launch::async, std::move(work)));
    } catch (const std::system_error&) {
    }
  }

  // The result for the path when it was decoded ahead and the file is unchanged since;
  // either way the pending entry is gone (its worker joined).
  std::optional<Result> take(const rt::String& path) {
    std::future<Done> ahead;
    {
      std::lock_guard<std::mutex> hold(lock_);
      auto found = pending_.find(path.c_str());
      if (found == pending_.end()) return std::nullopt;
      ahead = std::move(found->second);
      pending_.erase(found);
    }
    Done done = ahead.get();
    if (!done.stamp || FileStamp::of(path.c_str()) != done.stamp) return std::nullopt;
    return std::move(done.result);
  }

  // Drops the results nobody took, waiting for decodings still running.
  void drop() {
    std::unordered_map<std::string, std::future<Done>> dropped;
    {
      std::lock_guard<std::mutex> hold(lock_);
      dropped.swap(pending_);
    }
    for (auto& entry : dropped) entry.second.wait();
  }

 private:
  struct Done {
    std::optional<FileStamp> stamp;  // none when the file could not be read whole
    Result result{};
  };
  std::mutex lock_;
  // Each future's thread is joined when it is taken or dropped (or at exit).
  std::unordered_map<std::string, std::future<Done>> pending_;
};

}  // namespace gale
