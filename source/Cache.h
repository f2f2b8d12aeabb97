#pragma once
// The first state of the game: the start-up loading screen. It shows nothing and
// loads nothing yet.
#include "runtime/Reflect.h"
#include "vexel/VxState.h"

class Cache : public vexel::VxState {
  RT_CLASS(Cache, vexel::VxState, "Cache")
};
