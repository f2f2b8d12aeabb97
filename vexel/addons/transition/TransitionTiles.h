#pragma once
// The "tiles" transition effect: a grid of animated tiles over the region, each starting
// after its own delay so that the covering sweeps across in the description's direction.
#include "vexel/addons/transition/TransitionEffect.h"
#include "vexel/addons/transition/VxTransitionSprite.h"
#include "vexel/group/VxSpriteGroup.h"

namespace vexel::addons::transition {

class TransitionTiles : public TransitionEffect {
  RT_CLASS(TransitionTiles, TransitionEffect, "vexel.addons.transition.TransitionTiles")
 public:
  rt::Ref<group::VxTypedSpriteGroup> _grpSprites;

  void construct(rt::Ref<TransitionData> data);

  void destroy() override;
  void update(double elapsed) override;
  void start(int32_t newStatus) override;
  void setStatus(int32_t newStatus) override;

 private:
  template <class F>
  void forEachTile(F&& f);
};

}  // namespace vexel::addons::transition
