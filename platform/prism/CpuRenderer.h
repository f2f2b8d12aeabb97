#pragma once
// The stage's renderer in a window without a GL context: draws a display list on the
// processor into a bitmap the size of the window, the pixels the GPU renderer gives
// within its rounding. It walks the tree as the GPU renderer does (an object with filters,
// or a faded or tinted group, drawn into a layer of its own and laid over once; clip
// rectangles in place where that gives the layer's pixels) and leaves every pixel's work
// to CpuRasteriser: bitmaps and text fields through drawBitmap, drawings through
// drawGraphics, shader fills through their program's processor form (ProcessorFill.h).
// Unlike the GPU it also draws the blend modes OpenGL's blending cannot express.
//
// The software window and the processor renderer.
//
// A window whose context attributes ask for no GL context (`hardware` false, `type`
// "software", the kit's "--software"), or one for which no GL 3.3 core context can be made
// (one line on standard error says so), is a software window (`gale::Window::isSoftware`):
// an SDL window without the GL flag, no context and no render thread, context type
// "software", so the engine chooses its blit mode. Nothing calls GL there: the stage draws
// through `prism::cpu::Renderer` into a frame bitmap of the drawable size and hands it to
// the window (`presentPixels`, copied into SDL's window surface, shown at the frame's end);
// `Stage::context3D` is null, so pictures stay on the processor; the filter passes and
// `NativeOpenGLRenderContext` find no context and do nothing, as they do off the main
// thread. Tests and the tour read the surface back (`Window::readSurface`).
//
// The processor renderer walks the tree with the GPU renderer's own walk (`DisplayWalk` and
// `walkCommands` in DrawWalk.h, each renderer giving only its leaf draws) and so makes the
// same choices (layers for filters and for faded or tinted groups, a clip rectangle in place only where
// its layer would be laid back pixel for pixel), except that a group whose one shown object
// nothing overlaps takes its alpha and colour on that object, which gives the layer's
// pixels. The pixel work is `CpuRasteriser`'s, the one place for it: bitmaps, text fields,
// quads (a source area of the texture) and triangles (a covered triangle of the target)
// through `drawBitmap`, paths through `drawGraphics` (with the GPU's hard edges unless the
// record has a gradient or an outline, which both paths draw smooth). No program runs: a
// shader fill's colours come from its shader's `processorProgram` (`cpu::FillProgram`, per
// draw's first corner), which the kit's textured fill and the engine's batch shader supply
// for their own texts; any other shader is drawn as the kit's textured fill, said once. A
// bitmap laid unscaled at a whole-pixel shift onto the opaque frame with the plain blend
// (the cameras' pictures in blit mode), or scaled by a hair where every read still falls on
// that shift, is copied per row in integers, opaque texels as they are. A bitmap filled whole
// with 0 and not changed since is known clear (`BitmapData::knownClear`, by its version): it
// is not filled again, and drawing it is skipped where clear texels change nothing (a camera
// nothing was drawn into). Runs of clear and of opaque pixels are found eight a step
// (`PixelRuns.h`); an upright smoothed draw visits only the columns its row pair's ink
// reaches, and a scaled plain draw whose reads rise along the row visits its ink run by run.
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
