#pragma once
// The stage's GPU context as the display kit hands it out: it makes rectangle textures
// that bitmaps are uploaded into, so an image can live in GPU memory alone. Main thread
// only (its GL calls run on the render thread).
#include <cstdint>

#include "runtime/Reflect.h"

namespace prism {

class BitmapData;

class RectangleTexture : public rt::Object {
  RT_CLASS(RectangleTexture, rt::Object, "prism.display3D.textures.RectangleTexture")
 public:
  RectangleTexture() = default;
  ~RectangleTexture() override;

  int32_t width = 0;
  int32_t height = 0;
  rt::String format;  // "bgra"
  bool optimizeForRenderToTexture = false;

  // Copies the bitmap's pixels into the texture (premultiplied, as the renderer draws).
  void uploadFromBitmapData(const rt::Ref<BitmapData>& source);
  // Frees the GPU memory; the texture then draws as nothing.
  void dispose();

  uint32_t glId() const { return id_; }
  bool uploaded() const { return uploaded_; }

  // Made only by Context3D.
  void __create(int32_t width, int32_t height, const rt::String& format, bool optimizeForRenderToTexture);

 private:
  uint32_t id_ = 0;
  bool uploaded_ = false;
};

class Context3D : public rt::Object {
  RT_CLASS(Context3D, rt::Object, "prism.display3D.Context3D")
 public:
  // A texture of the size on this context; formats other than "bgra" are refused with
  // null.
  rt::Ref<RectangleTexture> createRectangleTexture(int32_t width, int32_t height, const rt::String& format,
                                                   bool optimizeForRenderToTexture);
};

}  // namespace prism
