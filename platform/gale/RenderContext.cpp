#include "platform/gale/RenderContext.h"

#include <SDL2/SDL.h>

#include "platform/gale/GL.h"
#include "platform/gale/RenderThread.h"

namespace gale {

RT_REGISTER(NativeOpenGLRenderContext)
void NativeOpenGLRenderContext::bind(rt::ClassBuilder<NativeOpenGLRenderContext>& c) {
  c.readOnly("type", &NativeOpenGLRenderContext::get_type);
  c.method("getParameter", &NativeOpenGLRenderContext::getParameter, {"pname"});
  c.staticMethod("current", &NativeOpenGLRenderContext::current);
}

rt::Ref<NativeOpenGLRenderContext> NativeOpenGLRenderContext::current() {
  if (!RenderThread::hasContext()) return nullptr;
  // One context per process: the main window's.
  static rt::Ref<NativeOpenGLRenderContext> context = rt::make<NativeOpenGLRenderContext>();
  return context;
}

rt::Value NativeOpenGLRenderContext::getParameter(int32_t pname) const {
  if (!RenderThread::hasContext()) return rt::Value();
  const auto name = static_cast<GLenum>(pname);
  switch (name) {
    case GL_VENDOR: case GL_RENDERER: case GL_VERSION: case GL_SHADING_LANGUAGE_VERSION: {
      const GLubyte* text = glGetString(name);
      return text ? rt::Value(rt::String(reinterpret_cast<const char*>(text))) : rt::Value();
    }
    default: break;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  // Room for the largest answers (matrices, ranges); the first value is the one returned.
  GLint values[16] = {};
  glGetIntegerv(name, values);
  if (glGetError() != GL_NO_ERROR) return rt::Value();
  return rt::Value(static_cast<int32_t>(values[0]));
}

}  // namespace gale
