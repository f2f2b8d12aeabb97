#pragma once
// A song-model header reaching up into a screen, in each form an include can take.
#include <vector>
#include "runtime/Value.h"
#include "source/states/Screen.h"
#include "../states/Screen.h"
#include <source/states/Screen.h>
