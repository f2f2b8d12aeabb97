#pragma once
// The spotlight's fog: two smoke sprites drifting towards each other, fully transparent
// until the group's alpha is raised.
#include "vexel/group/VxSpriteGroup.h"

namespace states::stages::objects {

class DorUrodedFog : public vexel::group::VxSpriteGroup {
  RT_CLASS(DorUrodedFog, vexel::group::VxSpriteGroup, "states.stages.objects.DorUrodedFog")
 public:
  void construct();
};

}  // namespace states::stages::objects
