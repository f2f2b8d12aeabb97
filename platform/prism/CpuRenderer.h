#pragma once
// The stage's renderer in a window without a GL context: draws a display list on the
// processor into a bitmap the size of the window, the pixels the GPU renderer gives
// within its rounding. It walks the tree as the GPU renderer does (an object with filters,
// or a faded or tinted group, drawn into a layer of its own and laid over once; clip
// rectangles in place where that gives the layer's pixels) and leaves every pixel's work
// to CpuRasteriser: bitmaps and text fields through drawBitmap, drawings through
// drawGraphics, shader fills through their program's processor form (ProcessorFill.h).
// Unlike the GPU it also draws the blend modes OpenGL's blending cannot express.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/prism/DrawWalk.h"
#include "platform/prism/PixelRegion.h"
#include "runtime/Object.h"

namespace prism {
class BitmapData;
class ColorTransform;
class DisplayObject;
class Graphics;
class ShaderFilter;
struct ShaderFillState;
}  // namespace prism

namespace prism::cpu {

class FillProgram;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the object's tree over the target's pixels (the root's own placement counting).
  void render(DisplayObject& root, BitmapData& target);

  // The first time in the process a shader cannot run on the processor, one line says so
  // (its draws are then made without it, as the kit's textured fill).
  static void noteShaderWithout(const char* what);
  static void forgetShaderNoteForTesting();

 private:
  struct Context : DrawState {
    BitmapData* target = nullptr;
    PixelRegion clip;  // the target pixels drawing may change
  };
  friend struct prism::DisplayWalk;
  // A held picture is the same one drawn afresh.
  bool renderHeld(DisplayObject&, const Context&, const Context&) { return false; }
  bool needsLayer(DisplayObject& object);
  bool renderClippedInPlace(DisplayObject& object, const Context& own);
  void renderLayer(DisplayObject& object, const Context& parent, const Context& own,
                   const std::vector<rt::Ref<ShaderFilter>>& filters);
  void renderGraphics(const Graphics& graphics, const Context& context);
  void renderBitmap(const BitmapData& bitmap, bool smoothing, const Context& context);
  const FillProgram& programOf(const ShaderFillState* fill);

  // A transparent bitmap of the size, cleared: one of the last frames' when one is free.
  rt::Ref<BitmapData> takeLayer(int32_t width, int32_t height);
  void giveBack(rt::Ref<BitmapData> layer);
  std::vector<rt::Ref<BitmapData>> spareLayers_;
};

}  // namespace prism::cpu
