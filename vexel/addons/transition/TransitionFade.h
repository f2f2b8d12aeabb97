#pragma once
// The "fade" transition effect: one sprite in the description's colour whose alpha is
// tweened, or, with a direction, a block with a soft gradient edge that slides across the
// screen (a diagonal sweep when both axes are set).
#include "platform/prism/BitmapData.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/transition/TransitionEffect.h"
#include "vexel/tweens/VxTween.h"

namespace vexel::addons::transition {

// The embedded diagonal gradient picture; the size arguments are ignored.
class GraphicDiagonalGradient : public prism::BitmapData {
  RT_CLASS(GraphicDiagonalGradient, prism::BitmapData, "vexel.addons.transition._TransitionFade.GraphicDiagonalGradient")
 public:
  static rt::String resourceName;
  void construct(int32_t width = 0, int32_t height = 0, bool transparent = true,
                 int32_t fillRGBA = static_cast<int32_t>(0xFFFFFFFFu));
};

class TransitionFade : public TransitionEffect {
  RT_CLASS(TransitionFade, TransitionEffect, "vexel.addons.transition.TransitionFade")
 public:
  static rt::String GRADIENT_PATH;

  rt::Ref<VxSprite> back;
  rt::Ref<tweens::VxTween> _tween;  // cancelled on destroy

  void construct(rt::Ref<TransitionData> data);

  void start(int32_t newStatus) override;
  void destroy() override;

  rt::Ref<VxSprite> makeSprite(double dirX, double dirY, math::VxRect::Ref region);
  // The diagonal picture scaled to 2.5 game widths by one game height, kept for the run.
  graphics::VxGraphic::Ref getGradient();
  rt::String getBitmapKey(double dirX, double dirY, int32_t color);
  void setTweenValues(bool isIn, double dirX, double dirY, rt::Ref<VxSprite> sprite, rt::Value values);
  void finishTween(rt::Ref<tweens::VxTween> tween);
};

}  // namespace vexel::addons::transition
