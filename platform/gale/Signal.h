#pragma once
// A list of C++ handlers the kit raises for native happenings (window focus, size,
// frames, application exit). Raising walks a snapshot: a handler added meanwhile
// waits for the next time, and one removed meanwhile is not called any more.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gale {

template <class... A>
class Signal {
 public:
  using Handler = std::function<void(A...)>;
  using Id = uint64_t;

  Id add(Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++lastId_;
    entry->handler = std::move(handler);
    entries_.push_back(entry);
    return entry->id;
  }
  bool remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void dispatch(A... args) {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (!e->removed) e->handler(args...);
    }
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Id id = 0;
    Handler handler;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id lastId_ = 0;
};

}  // namespace gale
