#pragma once
// The engine's answer to a script's destroy or kill by name (rt::Reflect::setCallGuard). A
// running state or an open sub-state is neither destroyed nor killed that way: the engine
// steps it until a switch or a close ends it. Nothing else is refused a kill; a destroy is
// refused for the main camera and for what the engine can still reach and would read once
// it is gone: what the running states' fields, their classes' statics and VxG's statics
// hold, and what the objects those hold keep, two objects deep (a character's animation, a
// front end's list, a strum's animation through its group), in a field or in a list. A
// group's member list does not count: a group's walks pass over a destroyed member. Weak
// links do not count either. A refusal names the way there ("dad.animation",
// "VxG.sound.list") and what to do first.
#include <vector>

#include "runtime/Reflect.h"

namespace vexel::system {

rt::String scriptCallRefusal(rt::Object* o, rt::Reflect::Guarded kind);

// Around a script's outermost call (rt::Reflect::setCallWatch): the engine steps only a
// current state that is active and exists and draws only one that is visible and exists,
// so a call that leaves the state it found so otherwise (a write by name of one of those
// flags, or of a setter's) has the flag set back, with a refusal.
void beginScriptCall();
std::vector<rt::String> endScriptCall();

}  // namespace vexel::system
