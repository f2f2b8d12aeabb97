#pragma once
// The stage's GPU renderer: draws a display list through OpenGL 3.3 core into the
// current framebuffer. Main thread only; its GL calls run on the render thread (GL.h).
//
// Colours are premultiplied on the GPU: bitmaps are uploaded premultiplied, every blend
// mode is set up for premultiplied sources. An object with filters, or (as a container or
// a shader-filled sprite) its own alpha or colour transform is drawn into an offscreen
// layer first and composited once with what it and its parents carry, so each alpha and
// colour transform is applied exactly once. A clip rectangle needs a layer only when the
// clipped content could not be drawn in place under a scissor with the same pixels.
//
// GL state is cached for the length of a frame, so a draw only sends what changed.
// Programs are built once per pair of source texts and per variant: a `uniform bool`
// becomes a constant of the value a draw gives it, a vertex attribute whose values are all
// zero becomes a zero constant, so the compiler drops the paths a draw cannot take, and one
// whose value is the same at every vertex becomes a uniform, so nothing per vertex is sent
// or interpolated for it.
//
// The GPU renderer.
//
// - The display kit captures a vertex attribute whose every vertex has the same values as that
//   one group: the renderer repeats a short list's last group and makes such an attribute a
//   uniform of the program's variant.
// - A fill's fragment text that tests `PRISM_GLSL_OPAQUE_BITMAP` (the batch shader's
//   `vexel_texture2D` does) gets a variant with that name defined while the fill's bitmap has
//   no texel short of opaque, a fact the renderer keeps per texture from the pixels it
//   uploads (a texture-backed bitmap's own texture never counts as opaque). The batch shader
//   then takes every sampled alpha as 1, what it is, and the compiler drops the divide that
//   unpremultiplies and the clear-texel tests: the same pixels for less work per fragment.
// - A smoothed quads draw whose fragment text declares the kit's texture coordinate
//   (`varying vec2 prism_TextureCoordv;`) goes through a variant that reads that coordinate
//   clamped to half a texel inside each quad's rectangle (the bounds go per vertex, handed
//   on flat; both texts' own main runs first, under another name). A quad showing a frame
//   of an atlas then mixes in none of the neighbouring frames' texels at its edges: it shows
//   what a texture of the frame alone, clamped at its edges, would. The processor keeps a
//   quad's samples within its rectangle alike (`cpu::smoothedSamplesWithin`).
// - The software rasteriser sends a batch with any vertex outside the viewport down its
//   slower clipping path. A program whose vertex text uses `prism_Matrix` only in
//   `gl_Position = prism_Matrix * prism_Position;` is drawn through a viewport four times
//   the target with the matrix divided by four: both are powers of two about the same centre,
//   so vertices land on the same pixel positions bit for bit, and objects over the edges
//   need no clipping.
//
// - Before a drawing's vertices are written, its draws are planned: a quads draw of a shader
//   fill joins an earlier one that sets the same program variant, uniforms (the attributes a
//   variant makes uniforms among them), textures, samplers and blend, when nothing drawn
//   since that one's group began covers a pixel of it, and the group goes as one GL draw
//   where its first draw comes, its parts one after the other in each block of the stream.
//   Where quads land comes with them (`QuadsCover`, boxes of the very floats drawn); quads
//   without boxes, triangles and every other draw count as covering everything. Boxes that
//   only touch share no pixel: the target's pixel centres and edges keep their order along
//   each axis, so a drawing turned other than by quarter turns joins only the newest group.
//   Batches of interleaved lanes of notes so draw in a draw a lane, as drawn one by one.
//   A plan prepares the draw of a fill state that several batches share once, and puts each
//   state into a class of the states with its inputs and uniforms, so that looking back
//   compares classes; a group's bounding box is tried before its boxes.
// - The renderer's vertex stream takes turns over four buffers, each with the fence of the
//   last frame that wrote it; the render thread waits on a buffer's fence before the frame
//   that takes it again writes it (with four in turn it is nearly always signalled). A
//   frame's vertex bytes are written into a staging block on the main thread and copied into
//   the stream through an unsynchronised mapping where the calls run; the frames take two
//   stagings in turn, each reused once the queue has run past its last upload
//   (`RenderThread::waitUntilRun`). Quads in their lists' order have their corners written
//   straight into the staging. Each vertex holds its x, y, u and v side by side, and a draw
//   starts at a base vertex, so the position and coordinate pointers stay set for the whole
//   frame.
// - The renderer caches the GL state it set (program, blend, scissor, enabled attributes and
//   their pointers, textures, samplers, uniforms by location). A shader's `__update` hook may
//   use GL itself: the cache is dropped around it, unless the shader's class keeps the kit's
//   hook, which does nothing. A program finds its attribute and uniform names by pointer
//   (declared names are interned), and a family remembers which fill parameter each name
//   reads while the fill's names are the same texts.
//   The fence also flushes the frame to the driver. On a headless surface the swap flushes
//   nothing, so without it frames pile up in the software rasteriser's queue and a benchmark
//   counts frames not yet drawn (`sprites_bench` finishes the driver's work before it stops
//   the clock).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gale/GL.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/DrawWalk.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/PixelRegion.h"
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
// The program of the two sources (in their core forms) compiled and linked; 0 when that
// fails, with the compiler's or linker's log in error.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the object's tree into the bound framebuffer of the given size, on top of what
  // is there.
  void render(DisplayObject& root, int32_t width, int32_t height);

  // GL draws the last render submitted (fills drawn as one count once).
  int32_t drawCalls() const { return drawCalls_; }
  // Compiling a shader failed: the log of the last failure (empty when none did).
  const std::string& lastCompileError() const { return lastCompileError_; }

  // Called with a description when GL reports an error at the end of a frame; the error
  // is logged once either way. Tests set it so that a drawing test fails on GL errors.
  static std::function<void(const std::string&)>& onGLError();
  // A bitmap changed in a small part since its texture was made uploads only that part
  // (the benchmarks switch it to compare).
  static inline bool uploadsOnlyChangedPixels = true;
  // A fill's fragment text that names PRISM_GLSL_OPAQUE_BITMAP is built with it defined
  // while its bitmap's texels are all opaque (a variant of its own), so it may take every
  // sampled alpha as whole and drop the steps only a partial alpha needs. The tests switch
  // it to compare.
  static inline bool knowsOpaqueBitmaps = true;
  // A drawing's quads draws of shader fills that set the same program variant, uniforms,
  // textures and blend go as one draw where nothing drawn between them covers their pixels.
  // The tests switch it to compare.
  static inline bool mergesFills = true;

  struct Program;
  struct Texture;

 private:
  // Where draws go and what the objects above the current one add.
  struct Context : DrawState {
    int32_t targetWidth = 0, targetHeight = 0;
    bool flipY = false;  // the window's framebuffer counts rows from the bottom
  };
  struct Layer;
  struct HeldPicture;
  struct Family;
  struct State;
  struct Scissor {
    bool on = false;
    int32_t x = 0, y = 0, width = 0, height = 0;  // target pixels, rows from the top
  };

  friend struct prism::DisplayWalk;
  bool needsLayer(DisplayObject&) { return true; }
  void renderLayer(DisplayObject& object, const Context& parent, const Context& own,
                   const std::vector<rt::Ref<ShaderFilter>>& filters);
  // Clears the layer and draws the object's content into it through content (object
  // coordinates to layer pixels), the parent's scissor applying; the layer stays bound.
  void renderIntoLayer(Layer& layer, DisplayObject& object, const Context& parent, const Affine& content);
  // Draws a clipped object straight into the target under a scissor when that gives the
  // pixels its layer would; false when it needs the layer.
  bool renderClippedInPlace(DisplayObject& object, const Context& own);
  // An object holding its picture: the layer it was drawn into last frame, laid over the
  // target, or drawn afresh into it. False when the object cannot be held.
  bool renderHeld(DisplayObject& object, const Context& parent, const Context& own);
  void renderGraphics(const Graphics& graphics, const Context& context);
  struct GraphicsLeaf;
  struct FillPlan;
  struct TexturedDraw;
  struct DrawPart;
  // Plans which of the drawing's quads draws go as one (into plan_).
  void planFills(const Graphics& graphics, const Context& context, bool onProcessor, size_t quadsCommands);
  // The planned group's draws as one.
  void drawGroup(const Context& context, size_t group);
  // Gradient fills and outlines: the record's fills and outlines rasterised by the
  // processor path into a bitmap as large as they reach on the target, drawn as one quad.
  void renderGraphicsOnProcessor(const Graphics& graphics, const Context& context);
  void renderBitmap(const BitmapData& bitmap, bool smoothing, const Context& context);

  // One textured draw through the kit's own or a fill's shader.
  struct Vertices;
  void drawTextured(const Context& context, const ShaderFillState* fill, const Texture* texture, bool linear,
                    bool repeat, const Vertices& vertices, std::optional<BlendMode> blend);
  // What a textured draw sets, its program variant built; false when nothing draws.
  bool prepareTextured(const Context& context, const ShaderFillState* fill, const Texture* texture, bool linear,
                       bool repeat, const Vertices& vertices, std::optional<BlendMode> blend, TexturedDraw& draw);
  // Whether two prepared draws set the same program, uniforms, textures and blend, but for
  // the fill's own attributes that one takes as a zero or a uniform of a value the other
  // does not: those (bit j for attribute j) go per vertex in a draw of both.
  bool drawsAlike(const TexturedDraw& a, const TexturedDraw& b, uint32_t& perVertex);
  // One GL draw of the parts' vertices, one after the other, with what draw sets.
  void submitTextured(const Context& context, const TexturedDraw& draw, const DrawPart* parts, size_t partCount);
  void drawSolid(const Context& context, uint32_t rgb, double alpha, const std::vector<float>& triangles,
                 std::optional<BlendMode> blend);
  // An opaque solid rectangle as a clear of the pixels it covers; false when it is not one.
  bool clearRectangle(const Context& context, const std::vector<std::pair<double, double>>& path, uint32_t rgb,
                      double alpha, std::optional<BlendMode> blend);
  void fillPath(const Context& context, const std::vector<std::pair<double, double>>& path, uint32_t rgb,
                double alpha, std::optional<BlendMode> blend);

  Family* family(const rt::String& vertex, const rt::String& fragment);
  // The family's program for a variant key; the plain program when variants fail to build.
  Program* variant(Family& family, uint64_t key);
  Program* build(const std::string& vertex, const std::string& fragment, bool report);
  Texture* texture(const BitmapData& bitmap);
  Layer* acquireLayer(int32_t width, int32_t height);
  void bindTarget(GLuint framebuffer, int32_t width, int32_t height);
  void applyBlend(BlendMode mode);
  void applyScissor(const Context& context);
  // Sets the viewport for a draw: the target, or where the program allows it a wider box
  // around it. Returns how many times the target's size the viewport is.
  int32_t applyViewport(const Context& context, bool wide);
  void sweep();
  void reportGLError(GLenum error);

  // GL state as last set this frame.
  void useProgram(GLuint id);
  void bindTexture(GLuint unit, GLuint texture);
  void deleteTexture(GLuint& texture);
  // Copies every texel of one texture into another of the same size, but those inside the
  // area, where the GL calls run (the main thread neither reads nor converts them).
  void copyTexelsAround(GLuint from, GLuint to, int32_t width, int32_t height, const cpu::PixelRegion& area);
  void bindSampler(GLuint unit, bool linear, bool repeat);
  void bindArrayBuffer(GLuint buffer);
  void bindElementBuffer(GLuint buffer);
  void enableArrays(uint32_t mask);
  // Points an attribute at the bound array buffer, from offset bytes on, stride apart.
  void pointAttribute(GLint location, GLint size, GLsizei stride, size_t offset);
  void setConstant(GLint location, float x, float y, float z, float w);
  // Room for bytes in the per-frame vertex stream, to write; the offset of the room in
  // the stream buffer comes back through offset. endStream queues the written bytes'
  // copy into the buffer.
  void* beginStream(size_t bytes, size_t& offset);
  void endStream();
  // The shared index buffer of quads (two triangles of four corners each), bound.
  void bindQuadIndices(size_t quads);

  // Programs by their source texts, whose hashes the strings keep.
  struct Sources {
    rt::String vertex, fragment;
    bool operator==(const Sources&) const = default;
  };
  struct SourcesHash {
    size_t operator()(const Sources& s) const { return s.vertex.hash() * 31 + s.fragment.hash(); }
  };
  std::unordered_map<Sources, std::unique_ptr<Family>, SourcesHash> families_;
  Sources lastSources_;
  Family* lastFamily_ = nullptr;
  std::unordered_map<const BitmapData*, std::unique_ptr<Texture>> textures_;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::unordered_map<const DisplayObject*, std::unique_ptr<HeldPicture>> held_;
  std::unique_ptr<Texture> blank_;
  std::unique_ptr<State> state_;
  Family* textured_ = nullptr;
  Program* solid_ = nullptr;
  GLuint vao_ = 0;
  GLuint samplers_[4] = {};
  GLuint copyFramebuffers_[2] = {};  // read and draw, for copyTexelsAround
  // The per-frame vertex stream: a few buffers taken in turn, each with the fence of the
  // last frame that wrote it, so a frame writes one the GPU is done with.
  struct StreamBuffer {
    GLuint id = 0;
    size_t capacity = 0;
    GLsync readDone = nullptr;
  };
  static constexpr size_t kMaxStreamBuffers = 4;
  std::vector<StreamBuffer> streams_;
  size_t currentStream_ = 0;
  size_t streamUsed_ = 0;
  // A buffer of the stream for this frame to write.
  void takeStreamBuffer();
  // The frame's vertex bytes before their copy into the stream where the GL calls run:
  // blocks that stay in place until the frame after next writes them again (frames take
  // the two in turn), so a queued copy reads them intact.
  struct Staging {
    struct Block {
      std::unique_ptr<std::byte[]> data;
      size_t size = 0, used = 0;
    };
    std::vector<Block> blocks;
    size_t current = 0;
    uint64_t lastReader = 0;  // the queued calls that read it, counted from the first
    void* take(size_t bytes);
    void reset();
  };
  Staging staging_[2];
  Staging* currentStaging_ = &staging_[0];
  struct StreamWrite {
    size_t offset = 0, bytes = 0;
    void* data = nullptr;
  };
  StreamWrite streamWrite_;
  GLuint quadIndices_ = 0;
  size_t quadIndexCapacity_ = 0;
  Scissor scissor_;
  GLint maxViewport_[2] = {0, 0};
  bool targetHasStencil_ = false;
  std::unique_ptr<Vertices> quads_;  // the quads command's vertices, kept between draws
  std::shared_ptr<FillPlan> plan_;   // made at its first use, kept for its storage
  std::vector<float> uniformScratch_;
  int32_t drawCalls_ = 0;
  uint64_t frame_ = 0;
  std::string lastCompileError_;
  GLuint currentFramebuffer_ = 0;
  bool errorReported_ = false;
};

}  // namespace prism::gl
