#pragma once
// The engine's drawable object: a positioned object showing one frame of a cached
// graphic, with animations, scale, origin, offset, colour, blend, flips, a clip
// rectangle and a shader. Characters, notes, text, bars and widgets all build on it.
//
// Invariants: when `frames` is set, `graphic` is its parent; the sprite holds exactly one
// use of its current graphic; `_frame` is the sprite's own working copy of `frame`
// (clipped to `clipRect`), written in place on every frame change and read through
// workingFrame(): a sprite that has not needed one yet holds what to copy instead, so
// sprites made and never drawn (most of a chart's notes at first) make none.
//
// How a sprite draws.
//
// - A sprite works its screen bounds and draw matrix out in plain numbers and queues its quad
//   through `VxCamera::drawQuad`, without matrix or colour-transform objects; a frame drawn with
//   the flips it was cut with is drawn through its own matrix values, read in place, and any
//   other is prepared in one shared scratch matrix. Its bounds come from `VxSprite::screenBounds`
//   (what `getScreenBounds` writes; a text overrides it to lay itself out first). A sprite of
//   no subclass, or of exactly a kind that overrides none of those steps and says so
//   (`drawAsPlainSpriteWhenExactly`, `_drawsAsPlainSprite`), drawn by tile rendering runs
//   those steps in place (`boundsOn`, `keepBoundsAndTest` and `queueQuad`, which `screenBounds`, `isOnScreen` and
//   `drawComplex` share, so both ways give the same doubles), looks its pixel-perfect setting
//   up once for both, and skips `calcFrame` while it keeps no frame pixels; any other sprite's draw
//   goes through the overridable steps. The walk copies no counted reference it can read in place: each copy is a locked instruction,
//   which waits for the memory traffic in flight. The sprite's scratch objects (`_point`,
//   `_matrix`, `_scaledOrigin`) serve its pixel-level operations only.
//
// - A sprite's working copy of its frame (`_frame`, read through `workingFrame()`) is made
//   at its first read (drawing, clipping, by name): until then the sprite keeps what the
//   copy takes (`VxFrame::CopySource`) from the frame it was last shown, so the copy is the
//   one an immediate copy would have been. Notes made long before they are drawn make none.
//   Until the working frame is handed out (by name or through `workingFrame()`), only the
//   sprite writes it: a frame shown again with every value the last check found held (the
//   frame's, its graphic's size, the clip rectangle's) is then known held without reading
//   the working frame's parts (`ShownFrom`). A frame handed out is checked in full.
//
// - A sprite keeps its frame painted with its flips and colours in `framePixels`, repainted
//   when dirty; unscaled and unturned at whole pixels it is copied (`copyPixels`), else drawn
//   through its matrix (`drawQuad` with the pixels). Sprites whose paintings would be alike
//   hold one (`SharedPaintings` in `VxSprite.cpp`, per thread, holding them weakly): a
//   painting is told by the graphic's bitmap at its version, the working frame's values, the
//   flips drawn and the colour transform painted in, and is found without making the working
//   frame. A sprite never paints into a painting another shows (it paints a bitmap of its
//   own), lets a shared one go unharmed when destroyed, and one whose `framePixels` is read
//   or written by name (or returned by `updateFramePixels` by name) is given a copy of its
//   own and paints into it in place from then on. A draw of a frame without pixels (an
//   atlas limb) paints the frame from its graphic first. The colour transform and shader a
//   draw hands the camera are the GPU's and are not used.
#include <limits>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/prism/BitmapData.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "vexel/VxObject.h"
#include "vexel/animation/IVxAnimatedSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/math/VxMatrix.h"

namespace vexel {

// Not over-aligned: the allocator's aligned path cost the heap's other walks (a tween step
// ran at half speed). Its blocks of this size, a multiple of a line, start on a line anyway.
class VxSprite : public VxObject, public animation::IVxAnimatedSprite {
  RT_CLASS(VxSprite, VxObject, "vexel.VxSprite")
 public:
  using Ref = rt::Ref<VxSprite>;
  using GraphicRef = rt::Ref<graphics::VxGraphic>;
  using FrameRef = rt::Ref<graphics::frames::VxFrame>;
  using FramesRef = rt::Ref<graphics::frames::VxFramesCollection>;
  using BitmapRef = rt::Ref<prism::BitmapData>;

  // The engine's placeholder image, shown by a sprite that has nothing else to draw.
  static constexpr const char* DEFAULT_GRAPHIC = "vexel/images/logo/default.png";

  // First, beside the angle, with the flag a change of angle sets: see set_angle.
  rt::Ref<animation::VxAnimationController> animation;
  bool _angleChanged = false;
  // A chart makes thousands of sprites (its notes): the small fields fill what would be
  // padding, here and in the tails of the lazy references below (no_unique_address lets
  // the next field into a reference's unused bytes). Past 1024 bytes a note takes the
  // allocator's next block size, a quarter larger.
  bool useFramePixels = false;
  bool antialiasing = false;
  bool dirty = false;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  int32_t color = 0;
  BitmapRef framePixels;
  FrameRef frame;
  FramesRef frames;
  GraphicRef graphic;
  double bakedRotationAngle = 0;
  double alpha = 0;
  math::VxPoint origin;
  math::VxPoint offset;
  math::VxPoint scale;
  rt::Ref<prism::ColorTransform> colorTransform;
  RectRef clipRect;
  rt::Ref<graphics::tile::VxGraphicsShader> shader;
  GraphicRef _frameGraphic;
  // Scratch parts of the pixel-level operations, made at their first read.
  [[no_unique_address]] rt::LazyRef<prism::Point> _flashPoint;
  // Of no subclass (or of a kind keeping the steps): a draw may run the steps of isOnScreen
  // and drawComplex in place.
  bool _drawsAsPlainSprite = false;
  bool flipX = false;
  bool flipY = false;
  int32_t facing = 0;
  rt::Ref<prism::Rectangle> _flashRect;
  rt::Ref<prism::Rectangle> _flashRect2;
  [[no_unique_address]] rt::LazyRef<prism::Point> _flashPointZero;
  bool useColorTransform = false;
  // None draws without a blend mode of the sprite's own; by name a mode's text ("add").
  std::optional<prism::BlendMode> blend;
  int32_t _facingHorizontalMult = 0;
  [[no_unique_address]] rt::LazyRef<math::VxMatrix> _matrix;

 private:
  // The working frame has been given to someone who may change it.
  mutable bool _frameHandedOut = false;
  bool _framePixelsShown = false;

 public:
  int32_t _facingVerticalMult = 0;
  math::VxPoint _halfSize;
  math::VxPoint _scaledOrigin;
  double _sinAngle = 0;
  double _cosAngle = 0;
  // The angle _sinAngle and _cosAngle were worked out for (NaN: none yet).
  double _trigAngle = std::numeric_limits<double>::quiet_NaN();
  // Facing direction to the record {x: Bool, y: Bool} of flips it applies.
  // Made at the first facing set or flip given for one.
  rt::LazyRef<rt::IntMap<rt::Ref<rt::Record>>> _facingFlip;

  static bool defaultAntialiasing;

  // x, y and an optional graphic source (a VxGraphic, a BitmapData or an asset id).
  void construct(double x = 0, double y = 0, const rt::Value& simpleGraphic = rt::Value());

  // ---- VxBasic / VxObject overrides ----
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  void prefetchForPass() const override;
  void initVars() override;
  bool isOnScreen(const rt::Ref<VxCamera>& camera = nullptr) override;
  RectRef getRotatedBounds(RectRef newRect = nullptr) override;
  double set_angle(double value) override;

  // ---- loading ----
  virtual Ref clone();
  virtual Ref loadGraphicFromSprite(Ref sprite);
  virtual Ref loadGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                          int32_t frameHeight = 0, bool unique = false, const rt::String& key = rt::String());
  virtual Ref loadRotatedGraphic(const rt::Value& graphic, int32_t rotations = 16, int32_t frame = -1,
                                 bool antialiasing = false, bool autoBuffer = false,
                                 const rt::String& key = rt::String());
  Ref loadRotatedFrame(FrameRef frame, int32_t rotations = 16, bool antialiasing = false, bool autoBuffer = false);
  virtual Ref makeGraphic(int32_t width, int32_t height, int32_t color = -1, bool unique = false,
                          const rt::String& key = rt::String());
  virtual void graphicLoaded() {}
  Ref setFrames(FramesRef frames, bool saveAnimations = true);

  // ---- sizes, hit box, origin ----
  virtual void updateHitbox();
  virtual void resetHelpers();
  void resetFrameSize();
  void resetSize();
  void resetSizeFromFrame();
  void resetFrame();
  void setGraphicSize(double width = 0, double height = 0);
  void centerOffsets(bool adjustPosition = false);
  void centerOrigin();
  math::VxPoint getGraphicMidpoint(math::VxPoint point = nullptr);
  int32_t get_numFrames();

  // ---- per step and drawing ----
  virtual void updateAnimation(double elapsed);
  virtual void drawSimple(const rt::Ref<VxCamera>& camera);
  virtual void drawComplex(const rt::Ref<VxCamera>& camera);
  virtual void stamp(Ref brush, int32_t x = 0, int32_t y = 0);
  virtual void drawFrame(bool force = false);
  virtual void calcFrame(bool runOnTileRenderer = false);
  void checkEmptyFrame();
  bool isSimpleRender(const rt::Ref<VxCamera>& camera = nullptr);
  virtual bool isSimpleRenderBlit(const rt::Ref<VxCamera>& camera = nullptr);
  virtual RectRef getScreenBounds(RectRef newRect = nullptr, const rt::Ref<VxCamera>& camera = nullptr);
  // What getScreenBounds writes, as plain numbers; a subclass whose bounds need work first
  // (text laid out anew) overrides this, which both getScreenBounds and isOnScreen call.
  virtual math::VxBox screenBounds(const rt::Ref<VxCamera>& camera);
  void updateTrig();

  // ---- colour, flips, clipping, frame pixels ----
  virtual void updateColorTransform();
  // The colour setColorTransform gives for RGB multipliers (alpha byte 0).
  static int32_t colorOfMultipliers(double red, double green, double blue);
  // Virtual so that a sprite group can pass the transform on to its members.
  virtual void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                                 double alphaMultiplier = 1, double redOffset = 0, double greenOffset = 0,
                                 double blueOffset = 0, double alphaOffset = 0);
  bool checkFlipX();
  bool checkFlipY();
  void setFacingFlip(int32_t direction, bool flipX, bool flipY);
  BitmapRef updateFramePixels();
  // "framePixels" by name: the reader gets a bitmap of this sprite's own (see paintsShared).
  BitmapRef get_framePixels();
  BitmapRef set_framePixels(BitmapRef value);

  // ---- pixel queries ----
  rt::Value getPixelAt(math::VxPoint worldPoint, rt::Ref<VxCamera> camera = nullptr);
  rt::Value getPixelAtScreen(math::VxPoint screenPoint, rt::Ref<VxCamera> camera = nullptr);
  virtual bool pixelsOverlapPoint(math::VxPoint worldPoint, int32_t mask = 0xFF, rt::Ref<VxCamera> camera = nullptr);
  math::VxPoint transformScreenToPixels(math::VxPoint screenPoint, rt::Ref<VxCamera> camera = nullptr,
                                       math::VxPoint result = nullptr);
  math::VxPoint transformWorldToPixels(math::VxPoint worldPoint, rt::Ref<VxCamera> camera = nullptr,
                                      math::VxPoint result = nullptr);
  math::VxPoint transformWorldToPixelsSimple(math::VxPoint worldPoint, math::VxPoint result = nullptr);
  virtual rt::Ref<rt::Array<math::VxPoint>> replaceColor(int32_t color, int32_t newColor, bool fetchPositions = false);

  // ---- accessors ----
  virtual BitmapRef get_pixels();
  virtual BitmapRef set_pixels(BitmapRef pixels);
  FrameRef set_frame(FrameRef value) override;
  virtual int32_t set_facing(int32_t direction);
  virtual double set_alpha(double value);
  virtual int32_t set_color(int32_t value);
  virtual std::optional<prism::BlendMode> set_blend(std::optional<prism::BlendMode> value);
  virtual GraphicRef set_graphic(GraphicRef value);
  virtual RectRef set_clipRect(RectRef rect);
  virtual FramesRef set_frames(FramesRef value);
  virtual bool set_flipX(bool value);
  virtual bool set_flipY(bool value);
  bool set_antialiasing(bool value);
  bool set_useFramePixels(bool value);

  // The working copy of `frame` ("_frame" by name), made at its first read. The caller
  // may change it, so from now on it is checked in full when the frame is shown again.
  const FrameRef& workingFrame() const {
    const FrameRef& working = shownFrame();
    handOutWorkingFrame();
    return working;
  }
  FrameRef set__frame(FrameRef value);

  // ---- what the animation controller reads of its sprite ----
  const FramesRef& spriteFrames() const override { return frames; }
  FrameRef spriteFrame() const override { return frame; }
  void markDirty() override { dirty = true; }
  double spriteAngle() const override { return angle; }
  double spriteBakedRotationAngle() const override { return bakedRotationAngle; }

 protected:
  // The controller initVars gives the sprite. A kind of sprite with a controller class of
  // its own makes it here, so no default one is built only to be replaced.
  virtual rt::Ref<animation::VxAnimationController> makeAnimationController();

  // For a kind of sprite's construct, once the sprite's has run: a sprite of exactly that kind
  // (no kind made from it) draws as a plain sprite does. Refused when compiled if the kind
  // overrides a step of the draw, which its own sprites would then skip.
  template <class Kind>
  void drawAsPlainSpriteWhenExactly() {
    static_assert(keepsDrawSteps<Kind>, "a kind that overrides a step of the draw cannot draw as a plain sprite");
    if (typeid(*this) == typeid(Kind)) _drawsAsPlainSprite = true;
  }
  // A member pointer taken through a kind that overrides the function has the kind's type.
  template <class Kind>
  static constexpr bool keepsDrawSteps =
      std::is_same_v<decltype(&Kind::isOnScreen), decltype(&VxSprite::isOnScreen)> &&
      std::is_same_v<decltype(&Kind::screenBounds), decltype(&VxSprite::screenBounds)> &&
      std::is_same_v<decltype(&Kind::getScreenBounds), decltype(&VxSprite::getScreenBounds)> &&
      std::is_same_v<decltype(&Kind::isSimpleRenderBlit), decltype(&VxSprite::isSimpleRenderBlit)> &&
      std::is_same_v<decltype(&Kind::drawSimple), decltype(&VxSprite::drawSimple)> &&
      std::is_same_v<decltype(&Kind::drawComplex), decltype(&VxSprite::drawComplex)> &&
      std::is_same_v<decltype(&Kind::calcFrame), decltype(&VxSprite::calcFrame)>;

 private:
  // The working frame, or null while _frameDue holds what it is to be copied from.
  mutable FrameRef _ownFrame;
  mutable std::unique_ptr<graphics::frames::VxFrame::CopySource> _frameDue;
  void makeWorkingFrame() const;
  // workingFrame for the sprite's own reads, which change nothing of it.
  const FrameRef& shownFrame() const {
    if (_frameDue) makeWorkingFrame();
    return _ownFrame;
  }
  // What the last copy or clip into the working frame read when it found every value held
  // already, as it read them. `source` null: nothing kept. It is of the working frame that
  // _ownFrame holds (every write of _ownFrame lets it go first), which nobody else has
  // written since: what that check found the working frame to share with the source (the
  // graphic, the name and the turn) is read from it, not kept twice.
  struct ShownFrom {
    const graphics::frames::VxFrame* source = nullptr;
    double x = 0, y = 0, width = 0, height = 0, offsetX = 0, offsetY = 0, sourceWidth = 0, sourceHeight = 0;
    // As the clip found them: what it makes depends on the rectangle's values alone.
    double clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    int32_t graphicWidth = 0, graphicHeight = 0, type = 0;
    bool clipped = false, flipX = false, flipY = false, renderTile = false;
  };
  mutable ShownFrom _shownFrom;
  void handOutWorkingFrame() const {
    _frameHandedOut = true;
    _shownFrom.source = nullptr;
  }
  FrameRef workingFrameByName() { return workingFrame(); }
  bool showsAgain(const graphics::frames::VxFrame& source, const math::VxRect* clip) const;
  void keepShown(const graphics::frames::VxFrame& source, const math::VxRect* clip, const ShownFrom& clipFound);
  static void leaveScratchMatrixAsHeldCheck(const graphics::frames::VxFrame& working);
  // What the last draw read two steps down (its frame's rectangle and matrix, the matrix's
  // values, the current animation), for the pass prefetch: a stale address only costs a
  // prefetch that brings nothing used. The sprite itself stands for a part not read.
  const void* _passParts[4] = {};
  // The painting framePixels holds when it may be shared with other sprites (blit
  // rendering), which then is never painted into while another shows it. Once the
  // pixels are read or set by name the sprite keeps a bitmap of its own, painted in place.
  const prism::BitmapData* _sharedFramePixels = nullptr;
  bool paintsShared();
  BitmapRef updateFramePixelsByName();
  // A script's picture is refused past the largest a bitmap takes.
  Ref makeGraphicByName(int32_t width, int32_t height, int32_t color, bool unique, const rt::String& key);
  Ref self() { return Ref(this); }
  // The flips a draw applies: the sprite's own against its frame's, then its animation's.
  struct Flips {
    bool x, y;
  };
  Flips flipsToDraw();
  // Shared by the two flip setters: the facing factor (tile rendering), dirty on change.
  bool applyFlip(bool& flip, int32_t& facingMult, bool value);
  // screenBounds and drawComplex's work, for the camera's pixel-perfect setting.
  math::VxBox boundsOn(const VxCamera& camera, bool pixelPerfect);
  void queueQuad(const rt::Ref<VxCamera>& camera, bool pixelPerfect);
  // isOnScreen's work once the bounds are known: writes them to _rect (set) and tests them.
  bool keepBoundsAndTest(const VxCamera& camera, const math::VxBox& box);
  // Offset, origin, scale and angle undone from a point relative to the sprite.
  math::VxPoint untransformToPixels(math::VxPoint result);
};

}  // namespace vexel
