#pragma once
// The OpenGL 3.3 core API as the platform calls it: the types and constants of the core
// header, and each gl name mapped onto its render-thread call (GLCalls.h), so no call
// reaches the context from a thread that does not hold it. The header's own prototypes
// stay out, so a gl function with no mapping does not compile.
#include <GL/glcorearb.h>

#include "platform/gale/GLCalls.h"
