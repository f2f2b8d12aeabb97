#pragma once
// The engine version the program was built with.
#include "runtime/Reflect.h"

namespace vexel::system {

class VxVersion : public rt::Object {
  RT_CLASS(VxVersion, rt::Object, "vexel.system.VxVersion")
 public:
  static rt::String sha;  // source revision recorded at build time; empty in this build

  int32_t major = 0;
  int32_t minor = 0;
  int32_t patch = 0;

  void construct(int32_t major_, int32_t minor_, int32_t patch_) {
    major = major_;
    minor = minor_;
    patch = patch_;
  }
  // "Vexel 5.8.0", with "@" and the revision's first 7 characters when there is one.
  rt::String toString() const override;
};

}  // namespace vexel::system
