#pragma once
// The OpenGL 3.3 core API. The GL library of the desktop exports every core entry
// point, so the prototypes are used directly; each gl name the platform calls is mapped
// onto its render-thread call (GLCalls.h), so no call reaches the context from a thread
// that does not hold it.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include "platform/gale/GLCalls.h"
