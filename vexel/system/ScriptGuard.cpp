#include "vexel/system/ScriptGuard.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Reach.h"
#include "vexel/VxBasic.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

namespace vexel::system {

namespace {

using rt::Object;
using rt::String;

String shortName(const rt::ClassInfo* cls) {
  const std::string& dotted = cls->name().bytes();
  return String(dotted.substr(dotted.find_last_of('.') + 1));
}

// Where a destroy's target was found held.
struct Hold {
  std::string path;  // the way to it from its root
  std::string list;  // the list it stands in, when it is an element of one
  bool required = false;
  bool deep = false;  // held past a root's own fields
  bool byEngine = false;
};

String refusalOfHold(const Hold& hold) {
  std::string advice;
  if (!hold.list.empty()) advice = "take it out of " + hold.list + " first";
  else if (hold.required || hold.deep) advice = "put another in its place first";
  else advice = "set " + hold.path + " to null first";
  return String("Cannot destroy " + hold.path + " while " + (hold.byEngine ? "the engine" : "the state") +
                " holds it: " + advice);
}

// The current state and its open sub-states as the outermost script call found them.
struct FoundState {
  rt::WeakRef<VxState> state;
  bool active = false;
  bool exists = false;
  bool visible = false;
};
std::vector<FoundState> found;

// A state the call found running is still being stepped when the call returns, though a
// switch by name inside the call made another current.
bool isRunningState(Object* o, const rt::Ref<VxState>& running) {
  bool open = false;
  VxState::eachOpen(running, [&](const rt::Ref<VxState>& s) {
    open = s.get() == o || s->_requestedSubState.get() == o;
    return !open;
  });
  if (open) return true;
  for (const FoundState& was : found)
    if (was.state.peek() == o) return true;
  return false;
}

// A hold the target's own destroy lets go of, or leaves harmless: its container's member
// list (a destroy takes it out), its manager's list of timers or tweens (a destroyed timer
// or tween is stepped on with no callback, as a cancelled one is until its manager drops it).
bool releasedByItsDestroy(const Object* target, const rt::Reach& reach, const rt::Reach::Met& met) {
  if (met.via != rt::Reach::Via::Element || met.holder < 0) return false;
  const Object* list = reach.objectAt(met.holder);
  const int holder = reach.parentOf(met.holder);
  const auto heldBy = [&](const Object* owner, const Object* ownersList) {
    return owner && list == ownersList && holder >= 0 && reach.objectAt(holder) == owner;
  };
  if (const auto* basic = dynamic_cast<const VxBasic*>(target)) {
    const rt::Ref<group::VxTypedContainer> container = basic->container.lock();
    if (container && heldBy(container.get(), container->members.get())) return true;
  }
  if (const auto* timer = dynamic_cast<const util::VxTimer*>(target)) {
    const rt::Ref<util::VxTimerManager> manager = timer->manager.lock();
    return manager && heldBy(manager.get(), manager->_timers.get());
  }
  if (const auto* tween = dynamic_cast<const tweens::VxTween*>(target)) {
    const rt::Ref<tweens::VxTweenManager> manager = tween->manager.lock();
    return manager && heldBy(manager.get(), manager->_tweens.get());
  }
  return false;
}

// The last judgement's walk, kept while the destroys it let go ahead run.
std::unique_ptr<rt::Reach> judgedWalk;

// Every hold of the targets, in one walk of all the running states, their classes'
// statics and VxG's statics reach, at any depth: the first (shortest) hold found of each.
std::vector<std::optional<Hold>> findHolds(std::span<Object* const> targets, const rt::Ref<VxState>& running) {
  std::vector<std::optional<Hold>> holds(targets.size());
  judgedWalk = std::make_unique<rt::Reach>(rt::Reach::Fields::Held);
  rt::Reach& reach = *judgedWalk;
  int stateRoots = 0;
  std::vector<rt::Ref<VxState>> states;
  VxState::eachOpen(running, [&](const rt::Ref<VxState>& s) {
    states.push_back(s);
    return true;
  });
  for (const FoundState& was : found)
    if (rt::Ref<VxState> s = was.state.lock(); s && std::find(states.begin(), states.end(), s) == states.end())
      states.push_back(s);
  for (const rt::Ref<VxState>& s : states) {
    reach.addRoot(rt::Value(s), String());
    ++stateRoots;
    for (const rt::ClassInfo* c = s->getClass(); c; c = c->base()) {
      reach.addStatics(c, shortName(c));
      ++stateRoots;
    }
  }
  reach.addStatics(&VxG::staticClass(), shortName(&VxG::staticClass()));
  size_t left = targets.size();
  reach.run([&](const rt::Reach::Met& met) {
    if (!met.value.isObject()) return true;
    const Object* o = met.value.asObject().get();
    for (size_t t = 0; t < targets.size(); ++t) {
      if (targets[t] != o) continue;
      if (releasedByItsDestroy(o, reach, met)) return false;
      if (holds[t]) return true;
      Hold hold;
      hold.path = reach.pathOf(met);
      if (met.inList) hold.list = reach.pathOf(met.holder);
      hold.required = met.required;
      hold.deep = met.holder >= 0 && reach.parentOf(met.holder) >= 0;
      hold.byEngine = met.holder >= 0 && reach.rootOf(met.holder) >= stateRoots;
      holds[t] = std::move(hold);
      if (--left == 0) reach.stop();
      return true;
    }
    return true;
  });
  return holds;
}

}  // namespace

std::vector<String> judgeDestroys(std::span<Object* const> targets) {
  std::vector<String> refusals(targets.size());
  const rt::Ref<VxState> running = VxG::game ? VxG::game->_state : nullptr;
  std::vector<Object*> searched;
  std::vector<size_t> searchedAt;
  for (size_t t = 0; t < targets.size(); ++t) {
    Object* o = targets[t];
    if (isRunningState(o, running))
      refusals[t] =
          String("Cannot destroy a state while it runs: switch to another state or close the sub-state instead");
    else if (o == VxG::camera.get())
      refusals[t] = String("Cannot destroy the main camera (VxG.camera): VxG.cameras.reset replaces it");
    else {
      searched.push_back(o);
      searchedAt.push_back(t);
    }
  }
  judgedWalk.reset();
  if (searched.empty()) return refusals;
  const std::vector<std::optional<Hold>> holds = findHolds(searched, running);
  for (size_t i = 0; i < searched.size(); ++i)
    if (holds[i]) refusals[searchedAt[i]] = refusalOfHold(*holds[i]);
  return refusals;
}

void releaseJudged() { judgedWalk.reset(); }

bool sparedFromDestroy(const Object* o) { return judgedWalk && judgedWalk->reached(o); }

String scriptCallRefusal(Object* o, rt::Reflect::Guarded kind) {
  if (kind == rt::Reflect::Guarded::Kill) {
    const rt::Ref<VxState> running = VxG::game ? VxG::game->_state : nullptr;
    return isRunningState(o, running)
               ? String("Cannot kill a state while it runs: switch to another state or close the sub-state instead")
               : String();
  }
  Object* const one[] = {o};
  String refusal = judgeDestroys(std::span<Object* const>(one, 1))[0];
  releaseJudged();
  return refusal;
}

namespace {
bool stillRunning(const VxState* state) {
  bool found = false;
  VxState::eachOpen(VxG::game ? VxG::game->_state : nullptr, [&](const rt::Ref<VxState>& s) {
    found = s.get() == state;
    return !found;
  });
  return found;
}
}  // namespace

void beginScriptCall() {
  found.clear();
  VxState::eachOpen(VxG::game ? VxG::game->_state : nullptr,
                    [](const rt::Ref<VxState>& s) { found.push_back({s, s->active, s->exists, s->visible}); });
}

std::vector<String> endScriptCall() {
  std::vector<String> refusals;
  for (const FoundState& was : found) {
    const rt::Ref<VxState> state = was.state.lock();
    if (!state || !stillRunning(state.get())) continue;
    const bool sub = state != VxG::game->_state;
    struct Flag {
      const char* name;
      bool was;
      bool now;
      bool (VxBasic::*set)(bool);
      const char* engine;
    };
    const Flag flags[] = {
        {"active", was.active, state->active, &VxBasic::set_active, "steps only a state that is active"},
        {"exists", was.exists, state->exists, &VxBasic::set_exists, "steps and draws only a state that exists"},
        {"visible", was.visible, state->visible, &VxBasic::set_visible, "draws only a state that is visible"},
    };
    for (const Flag& f : flags) {
      if (!f.was || f.now) continue;
      (state.get()->*f.set)(true);
      refusals.push_back(String(std::string("Cannot leave the ") + (sub ? "open sub-state" : "running state") +
                                " with " + f.name + " false: the engine " + f.engine + "; it is set back to true"));
    }
  }
  found.clear();
  return refusals;
}

}  // namespace vexel::system
