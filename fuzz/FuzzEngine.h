#pragma once
// For the targets that read through the engine (atlas and bitmap-font readers): the
// engine booted once with its graphic cache, a fresh graphic for every input, and
// everything the input made dropped again after it, the spare points and rectangles the
// engine's pools keep for reuse included: a pool only grows, so without that an input
// would leave behind what a later one frees, and the fuzzer's check for leaks after
// every input would give up.
#include "platform/prism/BitmapData.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vxfuzz {

class EngineInput {
 public:
  EngineInput() {
    static const bool booted = [] {
      vexel::boot();
      vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
      return true;
    }();
    (void)booted;
  }
  ~EngineInput() {
    vexel::VxG::bitmap->reset();
    vexel::math::VxBasePoint::pool()->clear();
    vexel::math::VxRect::_pool()->clear();
  }
  EngineInput(const EngineInput&) = delete;
  EngineInput& operator=(const EngineInput&) = delete;

  // A graphic of the given size for the description to cut up.
  static rt::Value sheet(int32_t width = 128, int32_t height = 128) {
    return rt::Value(vexel::graphics::VxGraphic::fromRectangle(width, height, -1, true));
  }
};

}  // namespace vxfuzz
