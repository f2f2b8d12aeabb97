/*
 * Registers the version type for reflection and builds its printable text.
 */
#include "vexel/system/VxVersion.h"

namespace vexel::system {

rt::String VxVersion::sha = "";

RT_REGISTER(VxVersion)
void VxVersion::bind(rt::ClassBuilder<VxVersion>& c) {
  c.field("major", &VxVersion::major);
  c.field("minor", &VxVersion::minor);
  c.field("patch", &VxVersion::patch);
  c.method("toString", &VxVersion::toString);
  c.staticField("sha", &VxVersion::sha);
  c.constructor<int32_t, int32_t, int32_t>({"major", "minor", "patch"});
}

// The revision follows the patch number directly, without a space: a sha of 0123456789 adds
// "@0123456". A null sha is turned into the word first and so adds "@null".
rt::String VxVersion::toString() const {
  rt::String revision = sha.isNull() ? rt::String("null") : sha;
  if (!revision.empty()) revision = rt::String("@") + revision.substr(0, 7);
  return rt::String("Vexel ") + rt::Value(major).toText() + "." + rt::Value(minor).toText() + "." +
         rt::Value(patch).toText() + revision;
}

}  // namespace vexel::system
