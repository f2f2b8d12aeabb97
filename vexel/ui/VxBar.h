#pragma once
// A sprite showing a number between a minimum and a maximum as a bar: the empty image
// covers the whole bar and the part of the filled image that stands for the value is
// shown over it, growing in one of eight directions and snapping to a number of steps.
// The value is written directly or read every update from a named property of a parent.
//
// Tile render mode: the sprite's own frames are the empty image and its draw adds the
// filled image's frame clipped to the shown part. Blit render mode: the bar composes both
// images into a graphic of its own at every change and draws that.
#include <cstdint>
#include <optional>

#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/EnumClass.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/VxImageFrame.h"

namespace vexel::ui {

enum class VxBarFillDirection : int32_t {
  LEFT_TO_RIGHT,
  RIGHT_TO_LEFT,
  TOP_TO_BOTTOM,
  BOTTOM_TO_TOP,
  HORIZONTAL_INSIDE_OUT,
  HORIZONTAL_OUTSIDE_IN,
  VERTICAL_INSIDE_OUT,
  VERTICAL_OUTSIDE_IN,
};

const rt::EnumInfo& barFillDirectionEnum();

class VxBar : public VxSprite {
  RT_CLASS(VxBar, VxSprite, "vexel.ui.VxBar")
 public:
  using Colors = rt::Ref<rt::Array<int32_t>>;
  using ImageFrameRef = rt::Ref<graphics::frames::VxImageFrame>;

  bool fixedPosition = true;
  double pxPerPercent = 0;
  math::VxPoint positionOffset;
  bool killOnEmpty = false;
  double value = 0;
  double min = 0;
  double max = 0;
  double range = 0;
  double pct = 0;
  int32_t numDivisions = 100;
  rt::Value emptyCallback;
  rt::Value filledCallback;
  rt::Value parent;
  rt::String parentVariable;
  int32_t barWidth = 0;
  int32_t barHeight = 0;
  ImageFrameRef frontFrames;
  VxBarFillDirection fillDirection = VxBarFillDirection::LEFT_TO_RIGHT;
  bool _fillHorizontal = true;
  FrameRef _frontFrame;
  RectRef _filledVxRect;
  BitmapRef _emptyBar;
  rt::Ref<prism::Rectangle> _emptyBarRect;
  BitmapRef _filledBar;
  rt::Ref<prism::Point> _zeroOffset;
  rt::Ref<prism::Rectangle> _filledBarRect;
  rt::Ref<prism::Point> _filledBarPoint;
  int32_t _maxPercent = 100;

  // A null direction is LEFT_TO_RIGHT. Throws like setRange when max <= min.
  void construct(double x = 0, double y = 0, std::optional<VxBarFillDirection> direction = std::nullopt,
                 int32_t width = 100, int32_t height = 10, rt::Value parentRef = rt::Value(),
                 rt::String variable = "", double min = 0, double max = 100, bool showBorder = false);

  // ---- overrides of the sprite ----
  rt::String toString() const override;
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  BitmapRef set_pixels(BitmapRef pixels) override;

  // ---- value and range ----
  // Throws "VxBar: max cannot be less than or equal to min" before changing anything.
  void setRange(double min, double max);
  double get_value() const { return value; }
  // Clamps into the range (NaN stays NaN), fires the end callbacks, redraws; returns v.
  double set_value(double v);
  double get_percent() const;
  double set_percent(double p);
  int32_t set_numDivisions(int32_t n);
  VxBarFillDirection set_fillDirection(std::optional<VxBarFillDirection> direction);
  void setCallbacks(rt::Value onEmpty, rt::Value onFilled, bool killOnEmpty = false);

  // ---- parent ----
  void setParent(rt::Value parentRef, rt::String variable, bool track = false, int32_t offsetX = 0,
                 int32_t offsetY = 0);
  void trackParent(int32_t offsetX, int32_t offsetY);
  void stopTrackingParent(int32_t posX, int32_t posY);
  void updateValueFromParent();

  // ---- drawing the parts ----
  void updateBar();
  void updateEmptyBar();
  void updateFilledBar();

  // ---- images ----
  rt::Ref<VxBar> createFilledBar(int32_t empty, int32_t fill, bool showBorder = false,
                                 int32_t border = static_cast<int32_t>(0xFFFFFFFFu));
  rt::Ref<VxBar> createColoredEmptyBar(int32_t empty, bool showBorder = false,
                                       int32_t border = static_cast<int32_t>(0xFFFFFFFFu));
  rt::Ref<VxBar> createColoredFilledBar(int32_t fill, bool showBorder = false,
                                        int32_t border = static_cast<int32_t>(0xFFFFFFFFu));
  rt::Ref<VxBar> createGradientBar(Colors empty, Colors fill, int32_t chunkSize = 1, int32_t rotation = 180,
                                   bool showBorder = false, int32_t border = static_cast<int32_t>(0xFFFFFFFFu));
  rt::Ref<VxBar> createGradientEmptyBar(Colors empty, int32_t chunkSize = 1, int32_t rotation = 180,
                                        bool showBorder = false, int32_t border = static_cast<int32_t>(0xFFFFFFFFu));
  rt::Ref<VxBar> createGradientFilledBar(Colors fill, int32_t chunkSize = 1, int32_t rotation = 180,
                                         bool showBorder = false, int32_t border = static_cast<int32_t>(0xFFFFFFFFu));
  rt::Ref<VxBar> createImageBar(rt::Value empty = rt::Value(), rt::Value fill = rt::Value(),
                                int32_t emptyBackground = static_cast<int32_t>(0xFF000000u),
                                int32_t fillBackground = static_cast<int32_t>(0xFF00FF00u));
  rt::Ref<VxBar> createImageEmptyBar(rt::Value empty = rt::Value(),
                                     int32_t emptyBackground = static_cast<int32_t>(0xFF000000u));
  rt::Ref<VxBar> createImageFilledBar(rt::Value fill = rt::Value(),
                                      int32_t fillBackground = static_cast<int32_t>(0xFF00FF00u));

  ImageFrameRef get_frontFrames() const { return VxG::renderBlit ? nullptr : frontFrames; }
  ImageFrameRef set_frontFrames(ImageFrameRef value);
  ImageFrameRef get_backFrames() const;
  ImageFrameRef set_backFrames(ImageFrameRef value);

 private:
  rt::Ref<VxBar> self() { return rt::Ref<VxBar>(this); }
  // Blit rendering: the image composed as the empty (filled) part, copied over the bar.
  rt::Ref<VxBar> useEmptyImage(BitmapRef image);
  rt::Ref<VxBar> useFilledImage(BitmapRef image);
  // Blit rendering: a fresh clear graphic of the bar's size unless the bar has one.
  void fitGraphicToBar();
  // The cached graphic under the key, made by paint when the cache has none.
  graphics::VxGraphic::Ref cachedImage(const rt::String& key, const std::function<BitmapRef()>& paint);
  rt::String gradientKey(const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                         int32_t border) const;
  BitmapRef gradientImage(const Colors& colors, int32_t chunkSize, int32_t rotation, bool showBorder,
                          int32_t border) const;
  BitmapRef colouredImage(int32_t colour, bool showBorder, int32_t border) const;
};

}  // namespace vexel::ui

template <>
struct rt::EnumClass<vexel::ui::VxBarFillDirection> {
  static const EnumInfo& info() { return vexel::ui::barFillDirectionEnum(); }
  static constexpr auto fallback = vexel::ui::VxBarFillDirection::LEFT_TO_RIGHT;
};
