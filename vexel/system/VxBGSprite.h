#pragma once
// A sub-state's background in tile rendering: one pixel of its own, stretched over the
// visible view of each camera it is drawn on, through the ordinary batched draw.
#include "vexel/VxSprite.h"

namespace vexel::system {

class VxBGSprite : public VxSprite {
  RT_CLASS(VxBGSprite, VxSprite, "vexel.system.VxBGSprite")
 public:
  void construct();
  void draw() override;
};

}  // namespace vexel::system
