#pragma once
// Static helpers over sprites. Drawing: every shape is built as vector commands on one
// shared off-screen surface, rendered into the sprite's graphic bitmap, and the sprite
// is marked dirty so that it rebuilds the image it shows. The surface is shared, so a
// draw (begin to end) must finish before the next one starts.
//
// Line styles and draw styles are records; a key holding null counts as absent, and
// the defaults a draw fills in are written into the caller's record.
#include <cstdint>
#include <optional>

#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"

namespace vexel {
class VxCamera;
class VxObject;
class VxSprite;
namespace effects {
class VxFlicker;
}
}

namespace vexel::util {

class VxSpriteUtil : public rt::Object {
  RT_CLASS(VxSpriteUtil, rt::Object, "vexel.util.VxSpriteUtil")
 public:
  using Sprite = rt::Ref<VxSprite>;
  using Style = rt::Ref<rt::Record>;
  using Points = rt::Ref<rt::Array<math::VxPoint>>;

  // The shared drawing surface, off the display list, and its vector drawing.
  static rt::Ref<prism::Sprite>& flashGfxSprite();
  static rt::Ref<prism::Graphics>& flashGfx();

  static Sprite drawLine(const Sprite& sprite, double startX, double startY, double endX, double endY,
                         const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  static Sprite drawCurve(const Sprite& sprite, double startX, double startY, double controlX, double controlY,
                          double anchorX, double anchorY, int32_t fillColor = 0, const Style& lineStyle = nullptr,
                          const Style& drawStyle = nullptr);
  static Sprite drawRect(const Sprite& sprite, double x, double y, double width, double height,
                         int32_t fillColor = -1, const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  static Sprite drawRoundRect(const Sprite& sprite, double x, double y, double width, double height,
                              double ellipseWidth, double ellipseHeight, int32_t fillColor = -1,
                              const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  static Sprite drawRoundRectComplex(const Sprite& sprite, double x, double y, double width, double height,
                                     double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                     double bottomRightRadius, int32_t fillColor = -1,
                                     const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  // x or y of -1 centres on the frame (scaled); a radius below 1 is half the frame's
  // smaller side.
  static Sprite drawCircle(const Sprite& sprite, double x = -1, double y = -1, double radius = -1,
                           int32_t fillColor = -1, const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  static Sprite drawEllipse(const Sprite& sprite, double x, double y, double width, double height,
                            int32_t fillColor = -1, const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  // An upright triangle as wide as it is high, its corner box at (x, y).
  static Sprite drawTriangle(const Sprite& sprite, double x, double y, double height, int32_t fillColor = -1,
                             const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);
  // An open outline through the vertices in order (the fill closes it). Null vertices
  // are passed over; an empty list draws nothing but still renders and marks the sprite.
  static Sprite drawPolygon(const Sprite& sprite, const Points& vertices, int32_t fillColor = -1,
                            const Style& lineStyle = nullptr, const Style& drawStyle = nullptr);

  static void beginDraw(int32_t fillColor, const Style& lineStyle = nullptr);
  static void setLineStyle(const Style& lineStyle);
  static Style getDefaultLineStyle(const Style& lineStyle = nullptr);
  static Sprite endDraw(const Sprite& sprite, const Style& drawStyle = nullptr);
  static Sprite updateSpriteGraphic(const Sprite& sprite, const Style& drawStyle = nullptr);
  static Sprite fill(const Sprite& sprite, int32_t fillColor);

  // --- Effects and placement (VxSpriteUtilEffects.cpp). Fades and flashes run as
  // one-shot tweens of the global tween manager.
  static Sprite fadeIn(const Sprite& sprite, double duration = 1, std::optional<bool> resetAlpha = std::nullopt,
                       const rt::Value& onComplete = rt::Value());
  static Sprite fadeOut(const Sprite& sprite, double duration = 1, const rt::Value& onComplete = rt::Value());
  static void alphaTween(const Sprite& sprite, double value);
  // Fades a tint of the colour (its alpha the strength) out over the duration; the
  // completion function takes no arguments.
  static Sprite flashTint(const Sprite& sprite, int32_t color = -1, double duration = 0.5,
                          const rt::Value& ease = rt::Value(), const rt::Value& onComplete = rt::Value());
  static rt::Ref<effects::VxFlicker> flicker(const rt::Ref<VxObject>& object, double duration = 1,
                                             double interval = 0.04, bool endVisibility = true,
                                             bool forceRestart = true, const rt::Value& completionCallback = rt::Value(),
                                             const rt::Value& progressCallback = rt::Value());
  static bool isFlickering(const rt::Ref<VxObject>& object);
  static void stopFlickering(const rt::Ref<VxObject>& object);
  // The source's colours with the mask's alpha, as the output's pixels; null (output
  // unchanged) when either cannot be turned into a bitmap.
  static Sprite alphaMask(const Sprite& output, const rt::Value& source, const rt::Value& mask);
  // The same from sprites, over the sprite's hit box.
  static Sprite alphaMaskVxSprite(const Sprite& sprite, const Sprite& mask, const Sprite& output);
  static void setTint(const Sprite& sprite, int32_t tint);
  // Below 0 darkens, above 0 brightens towards white; not limited.
  static void setBrightness(const Sprite& sprite, double brightness);
  // Maxima of 0 or less are the game's size; the limit wins over the minimum.
  static Sprite bound(const Sprite& sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
  static Sprite screenWrap(const Sprite& sprite, bool left = true, bool right = true, bool top = true,
                           bool bottom = true);
  // Edges are direction flags; left before right, up before down.
  static Sprite cameraBound(const Sprite& sprite, const rt::Ref<VxCamera>& camera = nullptr, int32_t edges = 0x1111);
  static Sprite cameraWrap(const Sprite& sprite, const rt::Ref<VxCamera>& camera = nullptr, int32_t edges = 0x1111);
  // Lays objects out from the start in a row or column; a missing spacing keeps each
  // object's own coordinate on that axis.
  static void space(const rt::Ref<rt::Array<rt::Ref<VxObject>>>& objects, double startX, double startY,
                    std::optional<double> horizontalSpacing = std::nullopt,
                    std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                    const rt::Value& placeObject = rt::Value());
};

}  // namespace vexel::util
