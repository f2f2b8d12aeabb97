#pragma once
// Static helpers over sprites. Drawing: every shape is built as vector commands on one
// shared off-screen surface, rendered into the sprite's graphic bitmap, and the sprite
// is marked dirty so that it rebuilds the image it shows. The surface is shared, so a
// draw (begin to end) must finish before the next one starts.
//
// Line styles and draw styles are records; a key holding null counts as absent, and
// the defaults the Parts of a draw fill in are written into the caller's record.
#include <cstdint>

#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"

namespace vexel {
class VxSprite;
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
};

}  // namespace vexel::util
