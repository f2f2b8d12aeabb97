#pragma once
// The engine's answer to a script's destroy or kill by name (rt::Reflect::setCallGuard and
// setDestroyJudge). A running state or an open sub-state is neither destroyed nor killed that
// way: the engine steps it until a switch or a close ends it. Nothing else is refused a kill;
// a destroy is refused for the main camera and for what the engine still holds and would
// read once it is gone: whatever the running states, their classes' statics and VxG's statics
// keep, at any depth, in fields, lists (a group's member list among them), maps and records.
// Weak links, fields bound heldLoosely() and a hold the object's own destroy lets go of (its
// container's member list, its manager's timers or tweens) do not count. A refusal names the
// shortest way there ("dad.animation", "VxG.sound.list") and what to do first.
#include <span>
#include <vector>

#include "runtime/Reflect.h"

namespace vexel::system {

rt::String scriptCallRefusal(rt::Object* o, rt::Reflect::Guarded kind);
// The destroys a script's call put off, judged in one walk: a refusal, or null, for each.
// The walk is kept until releaseJudged, while those let go ahead run: what it reached is
// spared from a destroy they pass on (a script's own group holding the state's opponent).
std::vector<rt::String> judgeDestroys(std::span<rt::Object* const> targets);
void releaseJudged();
bool sparedFromDestroy(const rt::Object* o);

// Around a script's outermost call (rt::Reflect::setCallWatch): the engine steps only a
// current state that is active and exists and draws only one that is visible and exists,
// so a call that leaves the state it found so otherwise (a write by name of one of those
// flags, or of a setter's) has the flag set back, with a refusal.
void beginScriptCall();
std::vector<rt::String> endScriptCall();

}  // namespace vexel::system
