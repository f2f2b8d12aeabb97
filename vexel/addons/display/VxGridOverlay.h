#pragma once
// Two-colour checkerboards: a new bitmap, a new sprite showing one, or one painted over a
// sprite's pixels. No state, no instances.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "vexel/VxSprite.h"

namespace vexel::addons::display {

class VxGridOverlay : public rt::Object {
  RT_CLASS(VxGridOverlay, rt::Object, "vexel.addons.display.VxGridOverlay")
 public:
  // A width or height of -1 is the game's; null when the size is smaller than one cell.
  static rt::Ref<VxSprite> create(int32_t cellWidth, int32_t cellHeight, int32_t width = -1, int32_t height = -1,
                                  bool alternate = true, int32_t color1 = static_cast<int32_t>(0xFFE7E6E6u),
                                  int32_t color2 = static_cast<int32_t>(0xFFD9D5D5u));
  // With alternate, the cell in column i and row j has color1 when i + j is even; without,
  // when i is even. Cells below one pixel are one pixel.
  static rt::Ref<prism::BitmapData> createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                               bool alternate, int32_t color1, int32_t color2);
  // Blends a grid over the sprite's pixels from their top left; null when too small.
  static rt::Ref<VxSprite> overlay(rt::Ref<VxSprite> sprite, int32_t cellWidth, int32_t cellHeight,
                                   int32_t width = -1, int32_t height = -1, bool alternate = true,
                                   int32_t color1 = static_cast<int32_t>(0x88E7E6E6u),
                                   int32_t color2 = static_cast<int32_t>(0x88D9D5D5u));
};

}  // namespace vexel::addons::display
