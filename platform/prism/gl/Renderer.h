#pragma once
// The stage's GPU renderer: draws a display list through OpenGL 3.3 core into the
// current framebuffer. Main thread only, with the window's context current.
//
// Colours are premultiplied on the GPU: bitmaps are uploaded premultiplied, every blend
// mode is set up for premultiplied sources. An object with a clip rectangle, filters, or
// (as a container or a shader-filled sprite) its own alpha or colour transform is drawn
// into an offscreen layer first and composited once with what it and its parents carry,
// so each alpha and colour transform is applied exactly once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gale/GL.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/geom/ColorTransform.h"

namespace prism {
class Bitmap;
class BitmapData;
class DisplayObject;
class ShaderFilter;
class Sprite;
class TextField;
}  // namespace prism

namespace prism::gl {

// An old-dialect shader text (texture2D, gl_FragColor, varying, attribute) made fit for
// the 3.3 core context: a version line and the dialect's names mapped to the new ones.
std::string vertexSourceForCore(const std::string& source);
std::string fragmentSourceForCore(const std::string& source);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the object's tree into the bound framebuffer of the given size, on top of what
  // is there.
  void render(DisplayObject& root, int32_t width, int32_t height);

  // Shader fills issued by the last render (one per quads or triangles command).
  int32_t drawCalls() const { return drawCalls_; }
  // Compiling a shader failed: the log of the last failure (empty when none did).
  const std::string& lastCompileError() const { return lastCompileError_; }

  struct Program;
  struct Texture;

 private:
  // Where draws go and what the objects above the current one add.
  struct Context {
    Affine matrix;        // object coordinates to target pixels
    double alpha = 1;
    ColorTransform* colorTransform = nullptr;  // null: identity
    BlendMode blendMode = BlendMode::NORMAL;
    int32_t targetWidth = 0, targetHeight = 0;
    bool flipY = false;  // the window's framebuffer counts rows from the bottom
  };
  struct Layer;

  void renderObject(DisplayObject& object, const Context& parent);
  void renderContent(DisplayObject& object, const Context& context);
  void renderLayer(DisplayObject& object, const Context& parent, const Context& own,
                   const std::vector<rt::Ref<ShaderFilter>>& filters);
  void renderGraphics(const Graphics& graphics, const Context& context);
  // Gradient fills and outlines: the record's fills and outlines rasterised by the
  // processor path into a bitmap as large as they reach on the target, drawn as one quad.
  void renderGraphicsOnProcessor(const Graphics& graphics, const Context& context);
  void renderBitmap(const BitmapData& bitmap, bool smoothing, const Context& context);

  // One textured draw through the kit's own or a fill's shader.
  struct Vertices;
  void drawTextured(const Context& context, const ShaderFillState* fill, const Texture* texture, bool linear,
                    bool repeat, const Vertices& vertices, std::optional<BlendMode> blend);
  void drawSolid(const Context& context, uint32_t rgb, double alpha, const std::vector<float>& triangles,
                 std::optional<BlendMode> blend);
  void fillPath(const Context& context, const std::vector<std::pair<double, double>>& path, uint32_t rgb,
                double alpha, std::optional<BlendMode> blend);

  Program* program(const std::string& vertex, const std::string& fragment);
  Texture* texture(const BitmapData& bitmap);
  Layer* acquireLayer(int32_t width, int32_t height);
  void bindTarget(GLuint framebuffer, int32_t width, int32_t height);
  void applyBlend(BlendMode mode);
  void sweep();

  std::unordered_map<std::string, std::unique_ptr<Program>> programs_;
  std::unordered_map<const BitmapData*, std::unique_ptr<Texture>> textures_;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::unique_ptr<Texture> blank_;
  Program* textured_ = nullptr;
  Program* solid_ = nullptr;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<float> scratch_;
  int32_t drawCalls_ = 0;
  uint64_t frame_ = 0;
  std::string lastCompileError_;
  GLuint currentFramebuffer_ = 0;
};

}  // namespace prism::gl
