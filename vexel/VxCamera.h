#pragma once
// A view onto the game world: a position and size on the game screen, a zoom about its
// centre, a scroll position that following and bounds drive, flash, fade and shake
// effects; in tile rendering a draw stack of batches rendered onto its canvas, in blit
// rendering a buffer bitmap every draw is copied into at once.
//
// Display tree: flashSprite (centred on the camera's area in the window, turned by the
// angle) > _scrollRect (clips to the camera's footprint) > canvas (tile rendering: scaled
// by the zoom about the centre; the draw stack renders into its graphics) or _flashBitmap
// (blit rendering: shows the buffer from the footprint's corner, scaled by the zoom).
//
// Batches, held pictures and blit buffers.
//
// - A draw joins the newest item of the draw stack when that is a batch of its kind with the
//   same graphic, colour mode, blend, smoothing and shader, and starts a new one otherwise:
//   no older batch is searched, so draws of graphics A, B, A make three batches and the
//   stack keeps the draws' order exactly.
//
// - A display object whose owner knows it is still (`holdsPicture`, asked for each frame: the
//   renderer lets it go as it draws) is shown from the layer its content was drawn into the
//   frame before, laid over the target like any layer; its
//   content is drawn afresh when it moved, the target's size changed or it was not held the
//   frame before. The pause menu asks this each frame of the cameras it does not draw on
//   (`VxCamera::holdPicture`), which hold unless an effect runs or their scroll or zoom
//   moved: the frozen song under it costs one textured quad a camera, not its whole stage.
//   A frozen camera (`VxCamera::pictureFrozen`) goes further: its canvas keeps the last
//   frame's drawing (the frame neither clears nor flushes it, nor draws its effects) and is
//   held while still, so the screen under an overlay need not even be walked. The chart
//   editor's test play draws on a camera of its own, freezes the editor's after the frame it
//   opens in and turns the editor's drawing off until it closes.
//
// - A blit camera has no canvas: its `buffer` is shown by `_flashBitmap` in its clip sprite,
//   scaled by the zoom (by the initial zoom while zoomed out, when draws go through
//   `_blitMatrix` and take no blend mode). Each frame's lock makes a new buffer after a
//   resize, fills it with `bgColor`; the unlock fills the flash and fade over it. Draws are
//   laid into the buffer at once (`blitPixels`, `cpu::drawBitmap` with the view margins
//   taken off); a frozen camera drops them (`_bufferHeld`), so its buffer keeps its picture.
#include <optional>

#include "platform/prism/BlendMode.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Enum.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace prism { class Bitmap; class BitmapData; }

namespace vexel {

class VxSprite;
namespace graphics { class VxGraphic; }
namespace graphics::frames { class VxFrame; }
namespace graphics::tile {
class VxDrawBaseItem;
class VxDrawQuadsItem;
class VxDrawTrianglesItem;
class VxGraphicsShader;
}  // namespace graphics::tile

// How a camera follows its target; each style builds its own dead zone.
enum class VxCameraFollowStyle : int32_t { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };
const rt::EnumInfo& followStyleEnum();
rt::Value followStyleValue(VxCameraFollowStyle style);

class VxCamera : public VxBasic {
  RT_CLASS(VxCamera, VxBasic, "vexel.VxCamera")
 public:
  using FloatList = rt::Ref<rt::Array<double>>;
  using IntList = rt::Ref<rt::Array<int32_t>>;
  using FrameRef = rt::Ref<graphics::frames::VxFrame>;
  using GraphicRef = rt::Ref<graphics::VxGraphic>;
  using ShaderRef = rt::Ref<graphics::tile::VxGraphicsShader>;
  using Blend = std::optional<prism::BlendMode>;  // none: the kit's normal blending

  double x = 0;
  double y = 0;
  double scaleX = 0;
  double scaleY = 0;
  // The camera's scale times the scale mode's: world pixels to window pixels.
  double totalScaleX = 0;
  double totalScaleY = 0;
  rt::Value style;  // a VxCameraFollowStyle value, or null
  rt::Ref<VxObject> target;
  math::VxPoint targetOffset;
  double followLerp = 0;
  rt::Ref<math::VxRect> deadzone;
  // Null is no bound on that side.
  rt::Value minScrollX, maxScrollX, minScrollY, maxScrollY;
  // The world point at the camera's top-left corner at the initial zoom.
  math::VxPoint scroll;
  rt::Ref<prism::BitmapData> buffer;  // blit rendering only
  int32_t bgColor = 0;
  rt::Ref<VxSprite> screen;           // blit rendering only: a sprite showing the buffer
  bool useBgAlphaBlending = false;
  rt::Ref<prism::Sprite> flashSprite;
  bool pixelPerfectRender = false;
  rt::Value pixelPerfectShake;  // null follows pixelPerfectRender
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 0;
  // World pixels hidden on each side by zooming in past the initial zoom.
  double viewMarginX = 0;
  double viewMarginY = 0;
  rt::Ref<math::VxMatrix> _blitMatrix;
  bool _useBlitMatrix = false;
  double alpha = 1;
  double angle = 0;
  int32_t color = static_cast<int32_t>(0xFFFFFFFFu);
  bool antialiasing = false;
  math::VxPoint followLead;
  bool filtersEnabled = true;
  rt::Ref<prism::Rectangle> _flashRect;
  rt::Ref<prism::Point> _flashPoint;
  // Offset of the flash sprite from the camera's corner, window pixels.
  math::VxPoint _flashOffset;
  int32_t _fxFlashColor = 0;
  double _fxFlashDuration = 0;
  rt::Value _fxFlashComplete;
  double _fxFlashAlpha = 0;
  int32_t _fxFadeColor = 0;
  math::VxPoint _lastTargetPosition;
  math::VxPoint _scrollTarget;
  double _fxFadeDuration = 0;
  bool _fxFadeIn = false;
  rt::Value _fxFadeComplete;
  double _fxFadeAlpha = 0;
  double _fxShakeIntensity = 0;
  double _fxShakeDuration = 0;
  // While set, the camera keeps the picture of the last frame drawn on it: frames neither
  // clear nor redraw it (anything queued on it is dropped) and the display kit shows it from
  // the layer it was drawn into. For a screen under another that draws on cameras of its
  // own and knows the one under it does not change.
  bool pictureFrozen = false;
  bool _pictureAsked = false;
  // Blit rendering: set by the frame's lock while the camera keeps its last picture, so
  // nothing drawn meanwhile reaches the buffer.
  bool _bufferHeld = false;
  double _heldScrollX = 0, _heldScrollY = 0, _heldZoom = 0;
  rt::Value _fxShakeComplete;
  int32_t _fxShakeAxes = 0x11;
  math::VxPoint _point;
  rt::Value filters;
  double initialZoom = 1;
  rt::Ref<prism::BitmapData> _fill;        // blit rendering only
  rt::Ref<prism::Bitmap> _flashBitmap;     // blit rendering only
  rt::Ref<prism::Sprite> _scrollRect;
  rt::Ref<math::VxRect> _bounds;
  rt::Ref<prism::Sprite> canvas;
  rt::Ref<math::VxMatrix> _helperMatrix;
  rt::Ref<prism::Point> _helperPoint;
  rt::Ref<graphics::tile::VxDrawBaseItem> _currentDrawItem;
  rt::Ref<graphics::tile::VxDrawBaseItem> _headOfDrawStack;
  rt::Ref<graphics::tile::VxDrawQuadsItem> _headTiles;
  rt::Ref<graphics::tile::VxDrawTrianglesItem> _headTriangles;

  static double defaultZoom;
  // The cameras objects without a list of their own are drawn on; the camera list installs
  // its default targets here.
  static CameraList _defaultCameras;
  // Free lists of batches shared by all cameras.
  static rt::Ref<graphics::tile::VxDrawQuadsItem> _storageTilesHead;
  static rt::Ref<graphics::tile::VxDrawTrianglesItem> _storageTrianglesHead;
  // Scratch of triangle drawing in blit rendering; made on first use.
  static rt::Ref<rt::Array<double>>& drawVertices();
  static rt::Ref<prism::Sprite>& trianglesSprite();
  static math::VxPoint& renderPoint();
  static rt::Ref<math::VxRect>& renderRect();

  static CameraList get_defaultCameras() { return _defaultCameras; }
  static CameraList set_defaultCameras(CameraList value) { return _defaultCameras = value; }

  VxCamera();
  ~VxCamera() override;
  void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

  // ---- size, position, zoom ----
  void setPosition(double x = 0, double y = 0);
  void setSize(int32_t width, int32_t height);
  void setScale(double x, double y);
  double set_x(double value);
  double set_y(double value);
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);
  double set_zoom(double value);
  double set_alpha(double value);
  double set_angle(double value);
  int32_t set_color(int32_t value);
  bool set_antialiasing(bool value);
  bool set_visible(bool value) override;
  void onResize();
  // Blit rendering: a buffer and fill bitmap of the camera's size, when it changed.
  void checkResize();
  void updateFlashOffset();
  void updateFlashSpritePosition();
  void updateScrollRect();
  void updateInternalSpritePositions();
  void updateBlitMatrix();
  void calcMarginX();
  void calcMarginY();
  void calcOffsetX() { calcMarginX(); }
  void calcOffsetY() { calcMarginY(); }
  void setFilters(rt::Value value) { filters = value; }
  rt::Value get__filters() const { return filters; }
  rt::Value set__filters(rt::Value value) { return filters = value; }
  rt::Ref<VxCamera> copyFrom(rt::Ref<VxCamera> camera);
  void destroy() override;

  // Cameras are not drawn on cameras.
  rt::Ref<VxCamera> get_camera() override;
  rt::Ref<VxCamera> set_camera(rt::Ref<VxCamera> value) override;
  CameraList get_cameras() override;
  CameraList set_cameras(CameraList value) override;

  // ---- view rectangle (camera space unless named world) ----
  double get_viewMarginLeft() const { return viewMarginX; }
  double get_viewMarginTop() const { return viewMarginY; }
  double get_viewMarginRight() const { return width - viewMarginX; }
  double get_viewMarginBottom() const { return height - viewMarginY; }
  double get_viewWidth() const { return width - 2 * viewMarginX; }
  double get_viewHeight() const { return height - 2 * viewMarginY; }
  double get_viewX() const { return scroll->x + viewMarginX; }
  double get_viewY() const { return scroll->y + viewMarginY; }
  double get_viewLeft() const { return get_viewX(); }
  double get_viewTop() const { return get_viewY(); }
  double get_viewRight() const { return scroll->x + width - viewMarginX; }
  double get_viewBottom() const { return scroll->y + height - viewMarginY; }
  double get_viewOffsetX() const { return viewMarginX; }
  double get_viewOffsetY() const { return viewMarginY; }
  double set_viewOffsetX(double value) { return viewMarginX = value; }
  double set_viewOffsetY(double value) { return viewMarginY = value; }
  double get_viewOffsetWidth() const { return width - viewMarginX; }
  double get_viewOffsetHeight() const { return height - viewMarginY; }
  rt::Ref<math::VxRect> getViewMarginRect(rt::Ref<math::VxRect> rect = nullptr);
  rt::Ref<math::VxRect> getViewRect(rt::Ref<math::VxRect> rect = nullptr) { return getViewMarginRect(rect); }
  // Whether a box at point of the given size overlaps the visible area; edges excluded.
  // Releases a weak point (or rectangle).
  bool containsPoint(math::VxPoint point, double width = 0, double height = 0);
  bool containsRect(const rt::Ref<math::VxRect>& rect);
  // Whether a box in camera space overlaps the visible area; edges excluded.
  bool overlapsView(double boxX, double boxY, double boxWidth, double boxHeight) const {
    return viewMarginX < boxX + boxWidth && width - viewMarginX > boxX && viewMarginY < boxY + boxHeight &&
           height - viewMarginY > boxY;
  }

  // ---- following, scrolling and bounds ----
  void follow(rt::Ref<VxObject> target, rt::Value style = {}, rt::Value lerp = {});
  virtual double set_followLerp(double value);
  void update(double elapsed) override;
  // The steps of an update after following: bounds, flash, fade, filters, shake.
  void updateAfterFollow(double elapsed);
  void updateFollow();
  // Where following heads: the scroll position for the target, its dead zone and lead.
  void updateScrollTarget();
  void updateScroll() { bindScrollPos(scroll); }
  math::VxPoint bindScrollPos(math::VxPoint scrollPos);
  void focusOn(math::VxPoint point);
  void snapToTarget();
  void setScrollBounds(rt::Value minX, rt::Value maxX, rt::Value minY, rt::Value maxY);
  void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                           bool updateWorld = false);

  // ---- effects ----
  void flash(int32_t color = static_cast<int32_t>(0xFFFFFFFFu), double duration = 1, rt::Value onComplete = {},
             bool force = false);
  void fade(int32_t color = static_cast<int32_t>(0xFF000000u), double duration = 1, bool fadeIn = false,
            rt::Value onComplete = {}, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, rt::Value onComplete = {}, bool force = true,
             rt::Value axes = {});
  void updateFlash(double elapsed);
  void updateFade(double elapsed);
  void completeFade();
  void updateShake(double elapsed);
  void stopFlash();
  void stopFade();
  void stopShake() { _fxShakeDuration = 0; }
  void stopFX();
  void drawFX();
  // Asked during a frame's draw by an overlay that knows the screen under it is still:
  // this frame the camera shows the picture it drew the frame before instead of drawing
  // its content again, unless an effect runs or its scroll or zoom moved since.
  void holdPicture() { _pictureAsked = true; }
  // At the end of the frame's draw: the display kit told whether to hold the picture.
  void applyPictureHold();
  // Paints a colour over the visible view (grown by a pixel on each side); in tile
  // rendering on the given graphics or the canvas's. An effect alpha of 0 paints nothing.
  void fill(int32_t color, bool blendAlpha = true, double fxAlpha = 1.0, rt::Ref<prism::Graphics> graphics = nullptr);

  // ---- drawing: the draw stack in tile rendering, the buffer in blit rendering ----
  void drawPixels(const FrameRef& frame, const rt::Ref<prism::BitmapData>& pixels, const rt::Ref<prism::Matrix>& matrix,
                  const rt::Ref<prism::ColorTransform>& transform = nullptr, Blend blend = std::nullopt,
                  bool smoothing = false, const ShaderRef& shader = nullptr);
  // drawPixels through a plain matrix: the sprite walk queues quads without a matrix object.
  // Blit rendering draws the pixels, or without them the frame painted from its graphic.
  void drawQuad(const FrameRef& frame, const prism::BitmapData* pixels, const prism::Affine& matrix,
                const prism::ColorTransform* transform, Blend blend, bool smoothing, const ShaderRef& shader);
  void copyPixels(const FrameRef& frame, const rt::Ref<prism::BitmapData>& pixels,
                  const rt::Ref<prism::Rectangle>& sourceRect, const rt::Ref<prism::Point>& destPoint,
                  const rt::Ref<prism::ColorTransform>& transform = nullptr, Blend blend = std::nullopt,
                  bool smoothing = false, const ShaderRef& shader = nullptr);
  void drawTriangles(GraphicRef graphic, FloatList vertices, IntList indices, FloatList uvtData,
                     IntList colors = nullptr, math::VxPoint position = nullptr, Blend blend = std::nullopt,
                     bool repeat = false, bool smoothing = false, rt::Ref<prism::ColorTransform> transform = nullptr,
                     ShaderRef shader = nullptr);
  const rt::Ref<graphics::tile::VxDrawQuadsItem>& startQuadBatch(const GraphicRef& graphic, bool colored,
                                                                 bool hasColorOffsets = false,
                                                                 Blend blend = std::nullopt, bool smooth = false,
                                                                 const ShaderRef& shader = nullptr);
  // An absent offsets flag never matches a batch, so such a draw always starts one.
  rt::Ref<graphics::tile::VxDrawTrianglesItem> startTrianglesBatch(GraphicRef graphic, bool smoothing = false,
                                                                   bool isColored = false,
                                                                   Blend blend = std::nullopt,
                                                                   rt::Value hasColorOffsets = {},
                                                                   ShaderRef shader = nullptr);
  rt::Ref<graphics::tile::VxDrawTrianglesItem> getNewDrawTrianglesItem(GraphicRef graphic, bool smoothing = false,
                                                                       bool isColored = false,
                                                                       Blend blend = std::nullopt,
                                                                       rt::Value hasColorOffsets = {},
                                                                       ShaderRef shader = nullptr);
  void clearDrawStack();
  void render();
  rt::Ref<prism::DisplayObject> transformObject(rt::Ref<prism::DisplayObject> object);
  math::VxPoint transformPoint(math::VxPoint point);
  rt::Ref<math::VxRect> transformRect(rt::Ref<math::VxRect> rect);
  math::VxPoint transformVector(math::VxPoint vector);

 private:
  // The scale mode's window pixels per game pixel.
  static double modeScaleX();
  static double modeScaleY();
  void drawOverlay(int32_t color, double effectAlpha);
  // Blit rendering: the pixels laid into the buffer through the matrix (view space),
  // moved by the margins or, zoomed out, through the blit matrix.
  void blitPixels(const prism::BitmapData& pixels, const prism::Affine& matrix, Blend blend, bool smoothing);
  void drawTrianglesBlit(const GraphicRef& graphic, const FloatList& vertices, const IntList& indices,
                         const FloatList& uvtData, math::VxPoint position, bool repeat, bool smoothing);

  // Links a fresh item as the newest of the stack.
  void pushDrawItem(graphics::tile::VxDrawBaseItem* item);

  // What a quad batch is told apart by.
  struct QuadBatchKey {
    const graphics::VxGraphic* graphic;
    bool colored, hasColorOffsets;
    Blend blend;
    bool smooth;
    const graphics::tile::VxGraphicsShader* shader;
    bool matches(const graphics::tile::VxDrawQuadsItem& item) const;
  };
  // The only batch a draw may join: the newest item, when it is a quad batch of the key.
  bool newestBatchMatches(const QuadBatchKey& key) const;
  // Starts a batch of the key as the newest item (and _headTiles).
  void newQuadBatch(const GraphicRef& graphic, const QuadBatchKey& key, const ShaderRef& shader);
};

}  // namespace vexel
