#pragma once
// Watches every walk over a list the test's thread runs (rt::WalkWatch): the walks running
// now, innermost last, each with its list, its rule, what its list held when it began and
// what it was handed. As each ends it is checked against its rule, and a walk that broke
// it is described in `faults`:
// - the range-for: each element there from its start to its end visited once, and none
//   that was not there at its start (a walk left early: none twice);
// - by index (its start length or its live length): places handed out one after another
//   from 0, ending at the length it began with, or at the length when it ended or its pass
//   bound.
// Two misuses act on the running walks' lists: `misuse` (the first element out, the current
// one out and back in at 0, the first back at the end), and `growsEach` (each visit of a walk
// over an array appends the element it was handed, taken out again as it ends: a walk by its
// live length visits those up to its pass bound, any other none of them; walks run from the
// visit of an appended entry add nothing).
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Array.h"
#include "runtime/HeldWalk.h"
#include "runtime/Map.h"
#include "runtime/Value.h"

namespace vxtest {

class WalkLog : public rt::WalkWatch {
 public:
  using Rule = rt::WalkWatch::Rule;
  WalkLog() {
    previous_ = rt::WalkWatch::watching;
    rt::WalkWatch::watching = this;
  }
  WalkLog(const WalkLog&) = delete;
  WalkLog& operator=(const WalkLog&) = delete;
  ~WalkLog() { rt::WalkWatch::watching = previous_; }

  struct Walk {
    const void* id = nullptr;
    Rule rule = Rule::Exact;
    const rt::Object* list = nullptr;
    std::vector<rt::Value> atStart;
    std::map<std::string, int> visits;  // by element, empty slots left out
    int64_t lastAt = -1;
    int64_t places = 0;
    bool placesInOrder = true;
    int appended = 0;  // by growsEach, taken out as it ends
    bool onAppended = false;  // visiting a place past the length it began with
    rt::Value current;
  };

  std::vector<std::string> faults;
  // Walks that ended, by rule, and the misuses made.
  std::map<Rule, int> finished;
  // Elements growsEach appended, by the rule of the walk.
  std::map<Rule, int> grown;
  int misuses = 0;
  bool growsEach = false;

  void began(const void* walk, Rule rule, const rt::Object& list) override {
    if (!mine()) return;
    Walk w;
    w.id = walk;
    w.rule = rule;
    w.list = &list;
    w.atStart = contents(list);
    running_.push_back(std::move(w));
  }
  void visited(const void* walk, const rt::Value& item, int64_t at) override {
    Walk* w = find(walk);
    if (!w) return;
    w->current = item;
    if (!item.isNull()) ++w->visits[keyOf(item)];
    if (w->rule != Rule::Exact) {
      if (at != w->lastAt + 1) w->placesInOrder = false;
      w->lastAt = at;
      ++w->places;
    }
    w->onAppended = at >= static_cast<int64_t>(w->atStart.size());
    // A walk run from the visit of an appended entry adds nothing: each level of nested
    // walks would multiply the visits by the bound.
    const bool underAppended =
        std::any_of(running_.begin(), running_.end(), [&](const Walk& o) { return &o != w && o.onAppended; });
    if (growsEach && !item.isNull() && !underAppended) {
      if (auto* array = arrayOf(*w)) {
        array->pushValue(item);
        ++w->appended;
        ++grown[w->rule];
      }
    }
  }
  void ended(const void* walk, bool toItsEnd) override {
    if (!mine() || running_.empty()) return;
    auto it = std::find_if(running_.rbegin(), running_.rend(), [&](const Walk& w) { return w.id == walk; });
    if (it == running_.rend()) return;
    Walk w = std::move(*it);
    running_.erase(std::next(it).base());
    const std::vector<rt::Value> atEnd = contents(*w.list);
    check(w, toItsEnd, atEnd);
    if (w.appended > 0) takeOutAppended(w);
    ++finished[w.rule];
  }

  // The first element out, the current one out, the current one in at 0, the first
  // pushed back: in every walk running now, innermost first.
  void misuse() {
    for (auto it = running_.rbegin(); it != running_.rend(); ++it) misuse(*it);
  }
  const std::vector<Walk>& running() const { return running_; }

 private:
  bool mine() const { return std::this_thread::get_id() == thread_; }
  Walk* find(const void* walk) {
    if (!mine()) return nullptr;
    for (auto it = running_.rbegin(); it != running_.rend(); ++it)
      if (it->id == walk) return &*it;
    return nullptr;
  }
  static rt::ArrayBase* arrayOf(const Walk& w) {
    return const_cast<rt::ArrayBase*>(dynamic_cast<const rt::ArrayBase*>(w.list));
  }
  static rt::MapBase* mapOf(const Walk& w) {
    return const_cast<rt::MapBase*>(dynamic_cast<const rt::MapBase*>(w.list));
  }
  // The elements (a map's keys) in order.
  static std::vector<rt::Value> contents(const rt::Object& list) {
    std::vector<rt::Value> out;
    if (auto* array = dynamic_cast<const rt::ArrayBase*>(&list)) {
      for (int32_t i = 0; i < array->length(); ++i) out.push_back(array->getValue(i));
    } else if (auto* map = dynamic_cast<const rt::MapBase*>(&list)) {
      for (const auto& [key, value] : map->entries()) out.push_back(key);
    }
    return out;
  }
  // Objects by identity, other values by kind and text.
  static std::string keyOf(const rt::Value& v) {
    if (v.isObject()) return "object " + std::to_string(reinterpret_cast<uintptr_t>(v.asObject().get()));
    return std::string(v.isString() ? "text " : "value ") + v.toText().text();
  }
  static std::map<std::string, int> counted(const std::vector<rt::Value>& values) {
    std::map<std::string, int> out;
    for (const rt::Value& v : values)
      if (!v.isNull()) ++out[keyOf(v)];
    return out;
  }

  void check(const Walk& w, bool toItsEnd, const std::vector<rt::Value>& atEnd) {
    const char* rule = w.rule == Rule::Exact ? "range-for" : w.rule == Rule::ByStartLength ? "start length" : "live";
    auto fault = [&](const std::string& what) {
      faults.push_back(std::string(rule) + " walk over a list of " + std::to_string(w.atStart.size()) + ": " + what);
    };
    if (w.rule != Rule::Exact) {
      const auto start = static_cast<int64_t>(w.atStart.size()), end = static_cast<int64_t>(atEnd.size());
      if (!w.placesInOrder) fault("places out of order");
      if (w.rule == Rule::ByStartLength && (w.places > start || (toItsEnd && w.places != start)))
        fault(std::to_string(w.places) + " places of a length begun at " + std::to_string(start));
      // It ends at the list's length then, or at the pass bound 1000 places past its start.
      if (w.rule == Rule::ByLiveLength && toItsEnd && w.places < end && w.places != start + 1000)
        fault(std::to_string(w.places) + " places, ended at a length of " + std::to_string(end));
      return;
    }
    const auto start = counted(w.atStart), end = counted(atEnd);
    for (const auto& [key, times] : w.visits) {
      const auto there = start.find(key);
      const int most = there == start.end() ? 0 : there->second;
      if (times > most) fault(key + " visited " + std::to_string(times) + " times, there " + std::to_string(most));
    }
    if (!toItsEnd) return;
    for (const auto& [key, times] : start) {
      const auto still = end.find(key);
      const int stayed = std::min(times, still == end.end() ? 0 : still->second);
      const auto seen = w.visits.find(key);
      const int visits = seen == w.visits.end() ? 0 : seen->second;
      if (visits < stayed) fault(key + " visited " + std::to_string(visits) + " times, there throughout");
    }
  }

  void misuse(const Walk& w) {
    if (auto* array = arrayOf(w)) {
      if (array->length() == 0) return;
      const rt::Value first = array->getValue(0);
      array->removeAt(0);
      const bool currentIsFirst = !w.current.isNull() && first == w.current;
      if (!w.current.isNull() && !currentIsFirst) {
        for (int32_t i = 0; i < array->length(); ++i)
          if (array->getValue(i) == w.current) {
            array->removeAt(i);
            break;
          }
      }
      array->insertValue(0, currentIsFirst || w.current.isNull() ? first : w.current);
      if (!currentIsFirst && !w.current.isNull()) array->pushValue(first);
      ++misuses;
    } else if (auto* map = mapOf(w)) {
      const auto entries = map->entries();
      if (entries.empty()) return;
      const auto& [firstKey, firstValue] = entries.front();
      map->removeValue(firstKey);
      rt::Value currentValue;
      if (!w.current.isNull() && w.current != firstKey) {
        currentValue = map->getValue(w.current);
        if (map->removeValue(w.current)) map->setValue(w.current, currentValue);
      }
      map->setValue(firstKey, firstValue);
      ++misuses;
    }
  }
  void takeOutAppended(const Walk& w) {
    auto* array = arrayOf(w);
    for (int n = 0; array && n < w.appended && array->length() > 0; ++n) array->removeAt(array->length() - 1);
  }

  std::vector<Walk> running_;
  rt::WalkWatch* previous_;
  std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace vxtest
