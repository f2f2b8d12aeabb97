#pragma once
// The destroyable-object interface lives with the destroy helpers.
#include "vexel/util/VxDestroyUtil.h"
