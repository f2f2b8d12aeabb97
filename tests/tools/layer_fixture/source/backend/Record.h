#pragma once
// A song-model header reaching up into a screen.
#include "runtime/Value.h"
#include "source/states/Screen.h"
