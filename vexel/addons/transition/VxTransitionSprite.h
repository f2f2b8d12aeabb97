#pragma once
// One tile of the tile transition: shows one frame of a tile image and, after its delay,
// animates from empty to full or back. The three built-in tile images live here too.
#include "platform/prism/BitmapData.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/transition/TransitionEffect.h"

namespace vexel::addons::transition {

// The embedded 17-frame tile images (544 x 32); the size arguments are ignored.
#define VX_TRANSITION_TILE_IMAGE(Name)                                                              \
  class Name : public prism::BitmapData {                                                           \
    RT_CLASS(Name, prism::BitmapData, "vexel.addons.transition." #Name)                             \
   public:                                                                                          \
    static rt::String resourceName;                                                                 \
    void construct(int32_t width = 0, int32_t height = 0, bool transparent = true,                  \
                   int32_t fillRGBA = static_cast<int32_t>(0xFFFFFFFFu));                           \
  };
VX_TRANSITION_TILE_IMAGE(GraphicTransTileSquare)
VX_TRANSITION_TILE_IMAGE(GraphicTransTileCircle)
VX_TRANSITION_TILE_IMAGE(GraphicTransTileDiamond)
#undef VX_TRANSITION_TILE_IMAGE

class VxTransitionSprite : public VxSprite {
  RT_CLASS(VxTransitionSprite, VxSprite, "vexel.addons.transition.VxTransitionSprite")
 public:
  static constexpr int32_t DEFAULT_FRAME_RATE = 40;

  double _delay = 0;
  double _count = 0;
  bool _starting = true;
  bool _finished = false;
  int32_t status = TransitionStatus::IN;
  int32_t _newStatus = TransitionStatus::UNSET;

  // No graphic means the diamond at 32 x 32. A frame rate of 0 or less plays at the
  // default: at 0 the covering animation would end inside its own play.
  void construct(double x = 0, double y = 0, double delay = 0, rt::Value graphic = rt::Value(),
                 int32_t graphicWidth = 32, int32_t graphicHeight = 32, int32_t frameRate = DEFAULT_FRAME_RATE);

  void update(double elapsed) override;
  void start(int32_t newStatus);
  void setStatus(int32_t newStatus);
  void startStatus(int32_t newStatus) { setStatus(newStatus); }
  void onFinishAnim(rt::String name);
  void onTime();
  // False for a tile that could not be given its animations (no image, fewer than three
  // frames): it never moves, so a transition counts it as done.
  bool hasAnimations() const;
};

}  // namespace vexel::addons::transition
