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

namespace {

rt::Value askInteger(GLenum name) {
  while (glGetError() != GL_NO_ERROR) {
  }
  // Room for the largest answers (matrices, ranges); the first value is the one returned.
  GLint values[16] = {};
  glGetIntegerv(name, values);
  if (glGetError() != GL_NO_ERROR) return rt::Value();
  return rt::Value(static_cast<int32_t>(values[0]));
}

}  // namespace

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
  // The largest texture side is the context's for its life, and every picture decoded
  // asks it: asked once, or each would wait three times for the render thread to run
  // through what is queued. Only the queueing thread (the main one) keeps it.
  if (name == GL_MAX_TEXTURE_SIZE && RenderThread::queuesCalls()) {
    static uint64_t keptFor = 0;
    static rt::Value kept;
    if (keptFor != RenderThread::contextCount()) {
      kept = askInteger(name);
      keptFor = RenderThread::contextCount();
    }
    return kept;
  }
  return askInteger(name);
}

}  // namespace gale
