#pragma once
// The OpenGL 3.3 core API. The GL library of the desktop exports every core entry
// point, so the prototypes are used directly.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
