/*
 * Gives scripts GPU textures that hold a bitmap's pixels. A context checks the format, makes the
 * texture object and has it reserve GL storage; a later upload fills that storage, and disposal
 * frees it. The GL name id_ ties these steps together: while it is 0, uploading and disposing make
 * no GL calls.
 */
#include "platform/prism/Context3D.h"

#include <algorithm>
#include <vector>

#include "platform/gale/GL.h"
#include "platform/gale/RenderThread.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/gl/TextureUpload.h"

namespace prism {

RT_REGISTER(RectangleTexture)
void RectangleTexture::bind(rt::ClassBuilder<RectangleTexture>& c) {
  c.field("width", &RectangleTexture::width);
  c.field("height", &RectangleTexture::height);
  c.field("format", &RectangleTexture::format);
  c.field("optimizeForRenderToTexture", &RectangleTexture::optimizeForRenderToTexture);
  c.method("uploadFromBitmapData", &RectangleTexture::uploadFromBitmapData, {"source"});
  c.method("dispose", &RectangleTexture::dispose);
}

RT_REGISTER(Context3D)
void Context3D::bind(rt::ClassBuilder<Context3D>& c) {
  c.method("createRectangleTexture", &Context3D::createRectangleTexture,
           {"width", "height", "format", "optimizeForRenderToTexture"});
}

RectangleTexture::~RectangleTexture() { dispose(); }

void RectangleTexture::__create(int32_t w, int32_t h, const rt::String& fmt, bool renderTarget) {
  width = std::max(0, w);
  height = std::max(0, h);
  format = fmt;
  optimizeForRenderToTexture = renderTarget;
  // Without a GL context (a software window) the texture stays unmade and draws as nothing.
  if (!gale::RenderThread::hasContext()) return;
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // The null pointer reserves storage without defining its pixels, so uploaded_ stays false until
  // a bitmap arrives.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

void RectangleTexture::uploadFromBitmapData(const rt::Ref<BitmapData>& source) {
  if (!id_ || !source) return;
  // Only the overlap is copied, from the top left: a 64 x 64 bitmap into a 100 x 50 texture gives
  // 64 x 50.
  const int32_t w = std::min(width, source->get_width()), h = std::min(height, source->get_height());
  const auto& px = source->pixels();
  if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(source->get_width()) * source->get_height()) return;
  // 0xAARRGGBB words in memory order are B, G, R, A: the "bgra" layout as it stands.
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are stepped by the bitmap's full width, since w may be narrower after the clipping.
  gl::uploadPremultiplied(px.data(), w, h, static_cast<size_t>(source->get_width()), false);
  uploaded_ = true;
}

void RectangleTexture::dispose() {
  if (id_) glDeleteTextures(1, &id_);
  // Zeroing the name lets the destructor run after an explicit dispose without deleting twice.
  id_ = 0;
  uploaded_ = false;
}

rt::Ref<RectangleTexture> Context3D::createRectangleTexture(int32_t width, int32_t height, const rt::String& format,
                                                            bool optimizeForRenderToTexture) {
  if (format != "bgra") return nullptr;
  auto texture = rt::make<RectangleTexture>();
  texture->__create(width, height, format, optimizeForRenderToTexture);
  return texture;
}

}  // namespace prism
