#include "vexel/system/ScriptGuard.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Array.h"
#include "vexel/VxBasic.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"

namespace vexel::system {

namespace {

using rt::Object;
using rt::String;

// A root's own fields hold objects one deep; what those hold is two deep. Deeper parts are
// reached only through the objects that own them.
constexpr int kDeepestHolder = 2;

// A group's member list: every walk of a group passes over what no longer exists, and a
// destroyed object does not.
bool isMemberList(const Object* holder, const String& field) {
  static const String members = String::intern("members");
  return field == members && dynamic_cast<const group::VxTypedGroup*>(holder);
}

// The stored reference fields of a class and its bases, listed once per class.
const std::vector<const rt::Member*>& heldFields(const rt::ClassInfo* cls) {
  static std::unordered_map<const rt::ClassInfo*, std::vector<const rt::Member*>> byClass;
  // A search meets one class many times in a row (the notes of a song).
  static const rt::ClassInfo* lastClass = nullptr;
  static const std::vector<const rt::Member*>* lastFields = nullptr;
  if (cls == lastClass) return *lastFields;
  auto [it, added] = byClass.try_emplace(cls);
  if (added)
    for (const rt::ClassInfo* c = cls; c; c = c->base())
      for (const rt::Member& m : c->members_)
        if (m.held) it->second.push_back(&m);
  lastClass = cls;
  lastFields = &it->second;
  return it->second;
}

String shortName(const rt::ClassInfo* cls) {
  const std::string& dotted = cls->name().bytes();
  return String(dotted.substr(dotted.find_last_of('.') + 1));
}

// The objects a search has met: a set of addresses, open addressing, as a search meets
// thousands (every note of a long song) and a node-based set spends most of the search
// making nodes.
class SeenSet {
 public:
  SeenSet() : slots_(1024, nullptr) {}
  // True when o was not in the set yet.
  bool insert(const Object* o) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    return place(o);
  }

 private:
  bool place(const Object* o) {
    const size_t mask = slots_.size() - 1;
    for (size_t at = hashOf(o) & mask;; at = (at + 1) & mask) {
      if (slots_[at] == o) return false;
      if (!slots_[at]) {
        slots_[at] = o;
        ++count_;
        return true;
      }
    }
  }
  static size_t hashOf(const Object* o) { return (reinterpret_cast<uintptr_t>(o) >> 4) * 0x9E3779B97F4A7C15ull >> 20; }
  void grow() {
    std::vector<const Object*> old(slots_.size() * 2, nullptr);
    old.swap(slots_);
    count_ = 0;
    for (const Object* o : old)
      if (o) place(o);
  }
  std::vector<const Object*> slots_;
  size_t count_ = 0;
};

// Where the search found the target held.
struct Hold {
  std::string path;  // the way to it from its root
  std::string list;  // the list it stands in, when it is an element of one
  bool required = false;
  bool deep = false;  // held past a root's own fields
  bool byEngine = false;
};

// A breadth-first search from the roots for a hold of one object, so the way it names is
// the shortest. The target itself is not searched through: what only it reaches does not
// keep it.
class HoldSearch {
 public:
  explicit HoldSearch(Object* target) : target_(target) {
    seen_.insert(target);
    nodes_.reserve(1024);
  }

  void addRoot(Object* root, bool byEngine) {
    if (seen_.insert(root)) queue_.push_back(addNode({root, -1, String(), -1, 0, byEngine}));
  }

  // A class's statics held as a root's fields.
  void addStatics(const rt::ClassInfo* cls, bool byEngine) {
    if (found_) return;
    const int classNode = addNode({nullptr, -1, shortName(cls), -1, 0, byEngine});
    for (const rt::StaticMemberInfo& s : cls->statics_) {
      if (!s.held) continue;
      consider(s.held(), classNode, nullptr, s.name, s.required);
      if (found_) return;
    }
  }

  std::optional<Hold> run() {
    while (!found_ && !queue_.empty()) {
      const int at = queue_.front();
      queue_.pop_front();
      Object* holder = nodes_[static_cast<size_t>(at)].object;
      for (const rt::Member* m : heldFields(holder->getClass())) {
        consider(m->held(holder), at, holder, *m);
        if (found_) break;
      }
    }
    return found_;
  }

 private:
  struct Node {
    Object* object;  // null for a class's statics
    int parent;
    String name;  // the field (or the class) it is reached by
    int index;    // its place in the list of that field, or -1
    int depth;
    bool byEngine;
  };

  int addNode(Node node) {
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size()) - 1;
  }

  std::string pathOf(int at) const {
    const Node& n = nodes_[static_cast<size_t>(at)];
    std::string path = n.parent >= 0 ? pathOf(n.parent) : std::string();
    if (!n.name.isNull()) path += (path.empty() ? "" : ".") + n.name.bytes();
    if (n.index >= 0) path += "[" + std::to_string(n.index) + "]";
    return path;
  }

  void consider(const rt::Value& value, int holderNode, const Object* holder, const rt::Member& m) {
    consider(value, holderNode, holder, m.name, m.required);
  }
  // What a holder (null for a class's statics) keeps under a field.
  void consider(const rt::Value& value, int holderNode, const Object* holder, const String& field, bool required) {
    Object* held = value.asObject().get();
    if (!held) return;
    // Copies: adding nodes moves them.
    const int holderDepth = nodes_[static_cast<size_t>(holderNode)].depth;
    const bool byEngine = nodes_[static_cast<size_t>(holderNode)].byEngine;
    const int depth = holderDepth + 1;
    if (held == target_) {
      found({held, holderNode, field, -1, depth, byEngine}, "", required);
      return;
    }
    if (held->objectKind() == rt::ObjectKind::Array) {
      const bool memberList = holder && isMemberList(holder, field);
      auto* list = static_cast<rt::ArrayBase*>(held);
      for (int32_t i = 0; i < list->length(); ++i) {
        Object* element = list->getValue(i).asObject().get();
        if (!element) continue;
        if (element == target_) {
          if (memberList) continue;
          const int listNode = addNode({held, holderNode, field, -1, depth, byEngine});
          found({element, holderNode, field, i, depth, byEngine}, pathOf(listNode), false);
          return;
        }
        enqueue(element, {element, holderNode, field, i, depth, byEngine});
      }
      return;
    }
    enqueue(held, {held, holderNode, field, -1, depth, byEngine});
  }

  void enqueue(Object* o, Node node) {
    if (node.depth > kDeepestHolder || o->objectKind() != rt::ObjectKind::Instance || !o->getClass()) return;
    if (node.depth < kDeepestHolder) {
      if (seen_.insert(o)) queue_.push_back(addNode(std::move(node)));
      return;
    }
    // The deepest holders (a note's parts, for each note of a song) are looked at on the
    // spot. One held by nothing but its holder and the value just read from it is met only
    // once, so only shared ones need to be remembered.
    if (o->refCount() > 2 && !seen_.insert(o)) return;
    scanDeepest(o, node);
  }

  // Only a deepest holder's own fields are looked at; it gets a node where it holds the target.
  void scanDeepest(Object* holder, const Node& node) {
    for (const rt::Member* m : heldFields(holder->getClass())) {
      const rt::Value value = m->held(holder);
      Object* held = value.asObject().get();
      if (!held) continue;
      if (held == target_) {
        found({held, addNode(node), m->name, -1, node.depth + 1, node.byEngine}, "", m->required);
        return;
      }
      if (held->objectKind() != rt::ObjectKind::Array || isMemberList(holder, m->name)) continue;
      auto* list = static_cast<rt::ArrayBase*>(held);
      for (int32_t i = 0; i < list->length(); ++i) {
        if (list->getValue(i).asObject().get() != target_) continue;
        const int holderNode = addNode(node);
        const int listNode = addNode({held, holderNode, m->name, -1, node.depth + 1, node.byEngine});
        found({target_, holderNode, m->name, i, node.depth + 1, node.byEngine}, pathOf(listNode), false);
        return;
      }
    }
  }

  void found(Node at, const std::string& list, bool required) {
    const bool byEngine = at.byEngine;
    const bool deep = at.depth > 1;
    Hold hold;
    hold.path = pathOf(addNode(std::move(at)));
    hold.list = list;
    hold.required = required;
    hold.deep = deep;
    hold.byEngine = byEngine;
    found_ = std::move(hold);
  }

  Object* target_;
  SeenSet seen_;
  std::vector<Node> nodes_;
  std::deque<int> queue_;
  std::optional<Hold> found_;
};

String refusalOfHold(const Hold& hold) {
  std::string advice;
  if (!hold.list.empty()) advice = "take it out of " + hold.list + " first";
  else if (hold.required || hold.deep) advice = "put another in its place first";
  else advice = "set " + hold.path + " to null first";
  return String("Cannot destroy " + hold.path + " while " + (hold.byEngine ? "the engine" : "the state") +
                " holds it: " + advice);
}

bool isRunningState(Object* o, const rt::Ref<VxState>& running) {
  for (rt::Ref<VxState> s = running; s; s = s->subState)
    if (s.get() == o || s->_requestedSubState.get() == o) return true;
  return false;
}

}  // namespace

String scriptCallRefusal(Object* o, rt::Reflect::Guarded kind) {
  const rt::Ref<VxState> running = VxG::game ? VxG::game->_state : nullptr;
  const bool kill = kind == rt::Reflect::Guarded::Kill;
  if (isRunningState(o, running))
    return String(std::string("Cannot ") + (kill ? "kill" : "destroy") +
                  " a state while it runs: switch to another state or close the sub-state instead");
  if (kill) return String();
  if (o == VxG::camera.get())
    return String("Cannot destroy the main camera (VxG.camera): VxG.cameras.reset replaces it");
  HoldSearch search(o);
  for (rt::Ref<VxState> s = running; s; s = s->subState) {
    search.addRoot(s.get(), false);
    for (const rt::ClassInfo* c = s->getClass(); c; c = c->base()) search.addStatics(c, false);
  }
  search.addStatics(&VxG::staticClass(), true);
  if (std::optional<Hold> hold = search.run()) return refusalOfHold(*hold);
  return String();
}

namespace {
// The current state as the outermost script call found it.
struct FoundState {
  rt::WeakRef<VxState> state;
  bool active = false;
  bool exists = false;
  bool visible = false;
} found;
}  // namespace

void beginScriptCall() {
  const rt::Ref<VxState> running = VxG::game ? VxG::game->_state : nullptr;
  found = running ? FoundState{running, running->active, running->exists, running->visible} : FoundState{};
}

std::vector<String> endScriptCall() {
  std::vector<String> refusals;
  const rt::Ref<VxState> state = found.state.lock();
  if (!state || !VxG::game || state != VxG::game->_state) return refusals;
  struct Flag {
    const char* name;
    bool was;
    bool now;
    bool (VxBasic::*set)(bool);
    const char* engine;
  };
  const Flag flags[] = {
      {"active", found.active, state->active, &VxBasic::set_active, "steps only a state that is active"},
      {"exists", found.exists, state->exists, &VxBasic::set_exists, "steps and draws only a state that exists"},
      {"visible", found.visible, state->visible, &VxBasic::set_visible, "draws only a state that is visible"},
  };
  for (const Flag& f : flags) {
    if (!f.was || f.now) continue;
    (state.get()->*f.set)(true);
    refusals.push_back(String(std::string("Cannot leave the running state with ") + f.name + " false: the engine " +
                              f.engine + "; it is set back to true"));
  }
  return refusals;
}

}  // namespace vexel::system
