#pragma once
// The GL render context of the window kit, as the engine queries it: the context
// current on this thread answers GL state queries by parameter number.
#include <cstdint>

#include "runtime/Reflect.h"

namespace gale {

class NativeOpenGLRenderContext : public rt::Object {
  RT_CLASS(NativeOpenGLRenderContext, rt::Object, "gale.graphics.NativeOpenGLRenderContext")
 public:
  // The context the calling thread's GL calls reach, or null when there is none.
  static rt::Ref<NativeOpenGLRenderContext> current();

  // "opengl" for every context this kit makes.
  rt::String get_type() const { return "opengl"; }
  // A GL state value: a text for the name queries (GL_VERSION and the like), else the
  // first integer of the state; null for a name GL does not know.
  rt::Value getParameter(int32_t pname) const;
};

}  // namespace gale
