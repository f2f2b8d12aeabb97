#pragma once
// The sprite that shows a texture-atlas animation: it loads an exported atlas (a folder,
// a zip archive, or an animation description and one spritemap), lets its controller
// `anim` step the frames, and draws each frame by walking the symbol tree from the
// current instance, every limb a quad through the cameras' batching. Instances and key
// frames with filters are rendered off screen once and drawn from their cached bitmap
// until they change. Button symbols follow the mouse.
#include <deque>
#include <vector>

#include "runtime/WalkGuard.h"
#include "vexel/VxSprite.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vxanimate/animate/VxAnim.h"
#include "vxanimate/display/VxAnimateFilterRenderer.h"

namespace vxanimate {

class VxAnimate : public vexel::VxSprite {
  RT_CLASS(VxAnimate, vexel::VxSprite, "vxanimate.VxAnimate")
 public:
  using Ref = rt::Ref<VxAnimate>;
  using MatrixRef = rt::Ref<vexel::math::VxMatrix>;
  using ColorRef = rt::Ref<prism::ColorTransform>;
  using FilterRenderer = display::VxAnimateFilterRenderer;
  using CameraList = vexel::CameraList;

  animate::VxAnim::Ref anim;
  bool showPivot = false;
  bool pressed = false;
  rt::Ref<FilterRenderer> renderer;
  rt::Ref<vexel::VxCamera> filterCamera;
  rt::Ref<prism::Rectangle> rect;
  MatrixRef _mat;
  FrameRef _pivot;
  FrameRef _indicator;

  // Off-screen renders of filtered parts since the start (benchmarks read it).
  static long offscreenRenders;
  // Deepest nesting of symbol instances the walk follows.
  static constexpr int32_t MAX_DEPTH = 256;

  void construct(double x = 0, double y = 0, rt::String path = nullptr, rt::Value settings = {});

  // ---- loading and settings ----
  void loadAtlas(rt::String path);
  rt::Value atlasSetting(rt::String path);
  void loadAtlasEx(rt::Value graphic, rt::String spritemap, rt::Value animation);
  static rt::String _removeBOM(rt::String text);
  void setTheSettings(rt::Value settings);
  void setButtonPack(rt::String name, rt::Value callbacks, rt::Ref<vexel::sound::VxSound> sound);
  int32_t setButtonFrames(int32_t frame);
  void updateAnimation(double elapsed) override;
  void destroy() override;

  // ---- drawing ----
  void draw() override;
  // The target is a record {instance: the element cached, or null}; any target, even
  // one with a null instance, makes the walk an off-screen one.
  void parseElement(animate::VxElement::Ref instance, int32_t frame, MatrixRef matrix, ColorRef colour,
                    bool mainSymbol = false, rt::Value filterInstance = {}, CameraList cameras = nullptr);
  void drawLimb(FrameRef limb, MatrixRef matrix, ColorRef colour = nullptr, bool filterin = false,
                CameraList cameras = nullptr);
  bool limbOnScreen(FrameRef limb, MatrixRef matrix, rt::Ref<vexel::VxCamera> camera = nullptr);

  // ---- filters ----
  void renderFilter(rt::Ref<vexel::VxCamera> camera, rt::Ref<prism::FilterList> filters, FrameRef frame,
                    MatrixRef placement, rt::Ref<FilterRenderer> renderer);
  static rt::Ref<prism::BitmapData> applyFilter(rt::Ref<FilterRenderer> renderer, rt::Ref<prism::BitmapData> image,
                                                rt::Ref<prism::FilterList> filters,
                                                rt::Ref<prism::Rectangle> area);

 private:
  // One nesting level's working values, kept between frames so the walk allocates nothing.
  struct Level {
    MatrixRef matrix, placement, identity;
    ColorRef colour, child, plain;
  };
  // A deque: a level's references stay valid while deeper levels are added.
  std::deque<Level> _levels;
  // The symbols being walked, outermost first: a symbol met again inside itself is skipped.
  rt::WalkPath _walking{"VxAnimate's walk over its symbols", rt::WalkPath::kAnyLength};

  Level& level(size_t depth);
  void walk(animate::VxElement* instance, int32_t frame, const vexel::math::VxMatrix& parent,
            const prism::ColorTransform& parentColour, bool mainSymbol, const animate::VxElement* target,
            bool offscreen, const CameraList& cameras, size_t depth);
  void walkLayers(animate::VxElement* instance, const animate::VxSymbol& symbol, int32_t frame,
                  const vexel::math::VxMatrix& parent, bool mainSymbol, const animate::VxElement* target,
                  bool offscreen, const CameraList& cameras, size_t depth);
  void drawLimbOn(const FrameRef& limb, const MatrixRef& matrix, const ColorRef& colour, bool offscreen,
                  const CameraList& cameras);
  // A frame over a new unique 1 x 1 transparent graphic: a cache not yet rendered.
  static FrameRef emptyCacheFrame();
  static FrameRef markerFrame(const char* asset, const char* key);
};

}  // namespace vxanimate
