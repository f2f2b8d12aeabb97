/*
 * Registers the two watch windows and the tracker profile with the reflection runtime. The windows
 * take their constructor binding from the shared window helper, while the profile binds its own
 * fields, with variables and extensions null when left out.
 */
#include "vexel/system/debug/watch/Watch.h"

#include "vexel/util/VxStringUtil.h"

namespace vexel::system::debug::watch {

RT_REGISTER(Watch)
void Watch::bind(rt::ClassBuilder<Watch>& c) { bindWindowConstructor(c); }

RT_REGISTER(Tracker)
void Tracker::bind(rt::ClassBuilder<Tracker>& c) { bindWindowConstructor(c); }

RT_REGISTER(TrackerProfile)
void TrackerProfile::bind(rt::ClassBuilder<TrackerProfile>& c) {
  c.field("objectClass", &TrackerProfile::objectClass);
  c.field("variables", &TrackerProfile::variables);
  c.field("extensions", &TrackerProfile::extensions);
  c.method("toString", &TrackerProfile::toString);
  c.constructor<rt::Value, rt::Ref<rt::Array<rt::String>>, rt::Ref<rt::DynArray>>(
      {"objectClass", {"variables", rt::Value()}, {"extensions", rt::Value()}});
}

// objectClass is not part of the text, so profiles of different classes can print alike.
rt::String TrackerProfile::toString() const {
  return util::VxStringUtil::getDebugString({util::LabelValuePair::weak("variables", rt::Value(variables)),
                                             util::LabelValuePair::weak("extensions", rt::Value(extensions))});
}

}  // namespace vexel::system::debug::watch
