#pragma once
// Stands in for the engine's mouse reads while alive: a fixed pointer position, or no
// mouse at all (reads then throw). The source that was there before (the engine's mouse
// installs its own) comes back on the way out.
#include <functional>
#include <utility>

#include "vexel/math/VxMath.h"

namespace vxtest {

class MouseSource {
 public:
  // No mouse.
  MouseSource() : saved_(std::exchange(vexel::math::VxMath::mouseSource(), nullptr)) {}
  explicit MouseSource(vexel::math::VxPointerPosition at)
      : saved_(std::exchange(vexel::math::VxMath::mouseSource(), [at] { return at; })) {}
  ~MouseSource() { vexel::math::VxMath::mouseSource() = std::move(saved_); }
  MouseSource(const MouseSource&) = delete;
  MouseSource& operator=(const MouseSource&) = delete;

 private:
  std::function<vexel::math::VxPointerPosition()> saved_;
};

}  // namespace vxtest
