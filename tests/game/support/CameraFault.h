#pragma once
// What a script's null written into the game camera's scroll leads to on the next frame:
// the camera's follow step raises "Null Object Reference" in the engine's own code.
#include "runtime/Object.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"

namespace gametest {

inline void followWithoutScroll() {
  auto camera = rt::make<vexel::VxCamera>();
  camera->follow(rt::make<vexel::VxObject>());
  camera->scroll = nullptr;
  camera->update(0.1);
}

}  // namespace gametest
