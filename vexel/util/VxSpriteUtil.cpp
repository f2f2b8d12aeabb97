/*
 * Draws vector shapes and flat fills into the pixels of sprites. The shape methods share one
 * off-screen surface: beginDraw wipes it and sets line and fill, the method records its path, and
 * endDraw stamps the result onto the sprite's bitmap and marks the sprite dirty. Since the surface
 * is shared, a shape must be ended before the next one begins. Style records are optional, and
 * missing entries are filled into the caller's own record. The drawing methods return the sprite
 * they were given, and bind publishes the operations to scripts by name with their default
 * arguments.
 */
#include "vexel/util/VxSpriteUtil.h"

#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Error.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/util/VxColor.h"

namespace vexel::util {

namespace {

// A key set to null counts as missing, so a default replaces an explicit null too.
bool absent(const rt::Record& r, const char* key) { return r.get(key).isNull(); }


// Throws the null-object error both for a null sprite and for one without pixels, which spares
// fill and updateSpriteGraphic their own checks. The result is a plain reference and does not keep
// the bitmap alive.
prism::BitmapData& pixelsOf(const VxSpriteUtil::Sprite& sprite) {
  if (!sprite) rt::throwNullObject();
  rt::Ref<prism::BitmapData> pixels = sprite->get_pixels();
  if (!pixels) rt::throwNullObject();
  return *pixels;
}

}  // namespace

// Made on the first call and returned by reference, so that bind can publish the slot itself.
rt::Ref<prism::Sprite>& VxSpriteUtil::flashGfxSprite() {
  static rt::Ref<prism::Sprite> surface = rt::make<prism::Sprite>();
  return surface;
}

// Taken from the surface once, on the first call. Assigning another sprite to flashGfxSprite later
// does not change this slot, so the two must be replaced together: paths are recorded here, but
// updateSpriteGraphic draws flashGfxSprite.
rt::Ref<prism::Graphics>& VxSpriteUtil::flashGfx() {
  static rt::Ref<prism::Graphics> graphics = flashGfxSprite()->graphics();
  return graphics;
}

// Gives a style that is sure to show a line: opaque white, thickness 1. A null style yields a new
// record; a given one is completed in place and returned, so a caller passing only a color finds
// thickness 1 in its record afterwards.
VxSpriteUtil::Style VxSpriteUtil::getDefaultLineStyle(const Style& lineStyle) {
  if (!lineStyle) return rt::make<rt::Record>(std::initializer_list<std::pair<rt::String, rt::Value>>{
             {"thickness", 1}, {"color", static_cast<int32_t>(0xFFFFFFFF)}});
  if (absent(*lineStyle, "thickness")) lineStyle->set("thickness", 1);
  if (absent(*lineStyle, "color")) lineStyle->set("color", static_cast<int32_t>(0xFFFFFFFF));
  return lineStyle;
}

// A null style sets no line at all, which after the clear in beginDraw leaves the shape without an
// outline.
void VxSpriteUtil::setLineStyle(const Style& lineStyle) {
  if (!lineStyle) return;
  rt::Record& r = *lineStyle;
  // The fallback here is opaque black, not the white of getDefaultLineStyle, and it is not written
  // back to the record, unlike the thickness, pixelHinting and miterLimit defaults below.
  const int32_t color = absent(r, "color") ? static_cast<int32_t>(0xFF000000) : r.get("color").toInt();
  if (absent(r, "thickness")) r.set("thickness", 1);
  if (absent(r, "pixelHinting")) r.set("pixelHinting", false);
  if (absent(r, "miterLimit")) r.set("miterLimit", 3);
  // The three text options have no default of their own: an absent one is passed on as a
  // default-constructed String and the record stays as it was.
  auto text = [&](const char* key) { return absent(r, key) ? rt::String() : r.get(key).toText(); };
  flashGfx()->lineStyle(r.get("thickness").toFloat(), VxColor::get_rgb(color), VxColor::get_alphaFloat(color),
                        r.get("pixelHinting").toBool(), text("scaleMode"), text("capsStyle"), text("jointStyle"),
                        r.get("miterLimit").toFloat());
}

void VxSpriteUtil::beginDraw(int32_t fillColor, const Style& lineStyle) {
  // Must come first: endDraw leaves its shape on the surface, and without this the previous shape
  // would be stamped again along with the new one.
  flashGfx()->clear();
  setLineStyle(lineStyle);
  // Only 0 leaves the shape unfilled; a transparent colour still begins a fill.
  if (fillColor != 0) flashGfx()->beginFill(VxColor::get_rgb(fillColor), VxColor::get_alphaFloat(fillColor));
}

// Ends the fill even when beginDraw started none, as for a line. The surface keeps the shape until
// the next beginDraw, so updateSpriteGraphic can stamp the same shape onto further sprites.
VxSpriteUtil::Sprite VxSpriteUtil::endDraw(const Sprite& sprite, const Style& drawStyle) {
  flashGfx()->endFill();
  return updateSpriteGraphic(sprite, drawStyle);
}

// Draws whatever the surface holds now, placed and tinted by the optional entries of drawStyle.
VxSpriteUtil::Sprite VxSpriteUtil::updateSpriteGraphic(const Sprite& sprite, const Style& drawStyle) {
  // Copies the reference, not the record, so a smoothing default set below shows up in the
  // caller's drawStyle.
  Style style = drawStyle;
  if (!style) {
    style = rt::make<rt::Record>(std::initializer_list<std::pair<rt::String, rt::Value>>{{"smoothing", false}});
  } else if (absent(*style, "smoothing")) {
    style->set("smoothing", false);
  }
  prism::BitmapData& pixels = pixelsOf(sprite);
  // Values of another kind count as absent.
  pixels.draw(flashGfxSprite(), style->get("matrix").as<prism::Matrix>(),
              style->get("colorTransform").as<prism::ColorTransform>(),
              rt::Convert<std::optional<prism::BlendMode>>::from(style->get("blendMode")),
              style->get("clipRect").as<prism::Rectangle>(), style->get("smoothing").toBool());
  sprite->dirty = true;
  return sprite;
}

VxSpriteUtil::Sprite VxSpriteUtil::fill(const Sprite& sprite, int32_t fillColor) {
  prism::BitmapData& pixels = pixelsOf(sprite);
  pixels.fillRect(pixels.get_rect(), fillColor);
  // When the pixels are the frame buffer itself, the fill has already landed there and no flag is
  // set; for a separate bitmap the sprite is marked dirty.
  if (&pixels != sprite->framePixels.get()) sprite->dirty = true;
  return sprite;
}

VxSpriteUtil::Sprite VxSpriteUtil::drawLine(const Sprite& sprite, double startX, double startY, double endX,
                                            double endY, const Style& lineStyle, const Style& drawStyle) {
  // With no fill, the line is all there is to see, so a null style becomes a white line here
  // instead of none.
  Style line = getDefaultLineStyle(lineStyle);
  beginDraw(0, line);
  flashGfx()->moveTo(startX, startY);
  flashGfx()->lineTo(endX, endY);
  return endDraw(sprite, drawStyle);
}

VxSpriteUtil::Sprite VxSpriteUtil::drawCurve(const Sprite& sprite, double startX, double startY, double controlX,
                                             double controlY, double anchorX, double anchorY, int32_t fillColor,
                                             const Style& lineStyle, const Style& drawStyle) {
  Style line = getDefaultLineStyle(lineStyle);
  beginDraw(fillColor, line);
  flashGfx()->moveTo(startX, startY);
  // One quadratic segment, pulled toward the control point without reaching it: from 0,0 with
  // control 50,100 to anchor 100,0 it peaks at 50,50.
  flashGfx()->curveTo(controlX, controlY, anchorX, anchorY);
  return endDraw(sprite, drawStyle);
}

// The line style goes to beginDraw as given, so a null one means no outline, unlike in drawLine
// and drawCurve.
VxSpriteUtil::Sprite VxSpriteUtil::drawRect(const Sprite& sprite, double x, double y, double width, double height,
                                            int32_t fillColor, const Style& lineStyle, const Style& drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx()->drawRect(x, y, width, height);
  return endDraw(sprite, drawStyle);
}

VxSpriteUtil::Sprite VxSpriteUtil::drawRoundRect(const Sprite& sprite, double x, double y, double width,
                                                 double height, double ellipseWidth, double ellipseHeight,
                                                 int32_t fillColor, const Style& lineStyle, const Style& drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx()->drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
  return endDraw(sprite, drawStyle);
}

VxSpriteUtil::Sprite VxSpriteUtil::drawRoundRectComplex(const Sprite& sprite, double x, double y, double width,
                                                        double height, double topLeftRadius, double topRightRadius,
                                                        double bottomLeftRadius, double bottomRightRadius,
                                                        int32_t fillColor, const Style& lineStyle,
                                                        const Style& drawStyle) {
  beginDraw(fillColor, lineStyle);
  // The corners go left to right, top row first, not clockwise. All are doubles, so a swapped pair
  // would still compile.
  flashGfx()->drawRoundRectComplex(x, y, width, height, topLeftRadius, topRightRadius, bottomLeftRadius,
                                   bottomRightRadius);
  return endDraw(sprite, drawStyle);
}

VxSpriteUtil::Sprite VxSpriteUtil::drawCircle(const Sprite& sprite, double x, double y, double radius,
                                              int32_t fillColor, const Style& lineStyle, const Style& drawStyle) {
  // Checked up front because the sprite's position and frame size are read before endDraw would
  // notice a null.
  if (!sprite) rt::throwNullObject();
  // Exactly -1 asks for the centre, separately for each axis, so a circle cannot be centred on
  // coordinate -1 itself.
  if (x == -1 || y == -1) {
    math::VxPoint mid = sprite->getGraphicMidpoint(math::VxPoint::get());
    // The midpoint includes the sprite's position, while drawing is relative to its bitmap:
    // midpoint 120 with the sprite at 100 gives 20.
    if (x == -1) x = mid->x - sprite->x;
    if (y == -1) y = mid->y - sprite->y;
    mid.put();
  }
  // Catches 0 and fractions as well as the default -1: on a 40 by 30 frame such a radius becomes
  // 15, while 1 is kept.
  if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) * 0.5;
  beginDraw(fillColor, lineStyle);
  flashGfx()->drawCircle(x, y, radius);
  return endDraw(sprite, drawStyle);
}

VxSpriteUtil::Sprite VxSpriteUtil::drawEllipse(const Sprite& sprite, double x, double y, double width, double height,
                                               int32_t fillColor, const Style& lineStyle, const Style& drawStyle) {
  beginDraw(fillColor, lineStyle);
  flashGfx()->drawEllipse(x, y, width, height);
  return endDraw(sprite, drawStyle);
}

// The base is as wide as the triangle is high, with the apex above its middle. For x 10, y 20,
// height 30 the corners are 25,20 then 40,50 then 10,50; the last lineTo returns to the apex to
// close the outline.
VxSpriteUtil::Sprite VxSpriteUtil::drawTriangle(const Sprite& sprite, double x, double y, double height,
                                                int32_t fillColor, const Style& lineStyle, const Style& drawStyle) {
  beginDraw(fillColor, lineStyle);
  const rt::Ref<prism::Graphics>& g = flashGfx();
  g->moveTo(x + height / 2, y);
  g->lineTo(x + height, y + height);
  g->lineTo(x, y + height);
  g->lineTo(x + height / 2, y);
  return endDraw(sprite, drawStyle);
}

VxSpriteUtil::Sprite VxSpriteUtil::drawPolygon(const Sprite& sprite, const Points& vertices, int32_t fillColor,
                                               const Style& lineStyle, const Style& drawStyle) {
  if (!vertices) rt::throwNullObject();
  beginDraw(fillColor, lineStyle);
  // The caller's list in place: the first vertex comes out and goes back afterwards.
  const bool any = vertices->length() > 0;
  math::VxPoint first = any ? vertices->shift() : nullptr;
  bool moved = false;
  // Skips null entries; the first real vertex starts the path, wherever it stands. A list of null,
  // A, B moves to A and draws to B. No line back to the start is added here.
  auto visit = [&](const math::VxPoint& p) {
    if (!p) return;
    if (!moved) flashGfx()->moveTo(p->x, p->y);
    else flashGfx()->lineTo(p->x, p->y);
    moved = true;
  };
  visit(first);
  for (int32_t i = 0; i < vertices->length(); ++i) visit(vertices->get(i));
  Sprite result;
  // endDraw throws for a null sprite or missing pixels, and the caller's list is one vertex short
  // at this point, so it is restored on both ways out.
  try {
    result = endDraw(sprite, drawStyle);
  } catch (...) {
    // Tests whether something was shifted, not whether it was non-null, so a leading null entry
    // also returns to its place.
    if (any) vertices->unshift(first);
    throw;
  }
  if (any) vertices->unshift(first);
  return result;
}

RT_REGISTER(VxSpriteUtil)
void VxSpriteUtil::bind(rt::ClassBuilder<VxSpriteUtil>& c) {
  // Publishes the addresses of the two slots, so a script that assigns these fields changes what
  // the drawing methods use. These calls also create the surface if nothing has yet.
  c.staticField("flashGfxSprite", &flashGfxSprite());
  c.staticField("flashGfx", &flashGfx());
  // White is the default fill of the closed shapes; drawCurve defaults to 0 and stays unfilled.
  const rt::Value white(static_cast<int32_t>(0xFFFFFFFF)), none;
  c.staticMethod("drawLine", &drawLine,
                 {"sprite", "startX", "startY", "endX", "endY", {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("drawCurve", &drawCurve,
                 {"sprite", "startX", "startY", "controlX", "controlY", "anchorX", "anchorY", {"fillColor", 0},
                  {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("drawRect", &drawRect,
                 {"sprite", "x", "y", "width", "height", {"fillColor", white}, {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("drawRoundRect", &drawRoundRect,
                 {"sprite", "x", "y", "width", "height", "ellipseWidth", "ellipseHeight", {"fillColor", white},
                  {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("drawRoundRectComplex", &drawRoundRectComplex,
                 {"sprite", "x", "y", "width", "height", "topLeftRadius", "topRightRadius", "bottomLeftRadius",
                  "bottomRightRadius", {"fillColor", white}, {"lineStyle", none}, {"drawStyle", none}});
  // The -1 defaults trigger the fallbacks in drawCircle: given only a sprite, it draws a white
  // circle at the middle, half the smaller frame side in radius.
  c.staticMethod("drawCircle", &drawCircle,
                 {"sprite", {"x", -1}, {"y", -1}, {"radius", -1}, {"fillColor", white}, {"lineStyle", none},
                  {"drawStyle", none}});
  c.staticMethod("drawEllipse", &drawEllipse,
                 {"sprite", "x", "y", "width", "height", {"fillColor", white}, {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("drawTriangle", &drawTriangle,
                 {"sprite", "x", "y", "height", {"fillColor", white}, {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("drawPolygon", &drawPolygon,
                 {"sprite", "vertices", {"fillColor", white}, {"lineStyle", none}, {"drawStyle", none}});
  c.staticMethod("beginDraw", &beginDraw, {"fillColor", {"lineStyle", none}});
  c.staticMethod("setLineStyle", &setLineStyle, {"lineStyle"});
  c.staticMethod("getDefaultLineStyle", &getDefaultLineStyle, {{"lineStyle", none}});
  c.staticMethod("endDraw", &endDraw, {"sprite", {"drawStyle", none}});
  c.staticMethod("updateSpriteGraphic", &updateSpriteGraphic, {"sprite", {"drawStyle", none}});
  c.staticMethod("fill", &fill, {"sprite", "fillColor"});

  // Takes reset as a Value because it has three states: null becomes an empty optional, distinct
  // from an explicit false.
  c.staticMethod("fadeIn", +[](Sprite sprite, double duration, rt::Value reset, rt::Value onComplete) {
    return fadeIn(sprite, duration, reset.isNull() ? std::nullopt : std::optional<bool>(reset.toBool()), onComplete);
  }, {"sprite", {"Duration", 1}, {"ResetAlpha", none}, {"OnComplete", none}});
  c.staticMethod("fadeOut", &fadeOut, {"sprite", {"Duration", 1}, {"OnComplete", none}});
  c.staticMethod("alphaTween", &alphaTween, {"sprite", "f"});
  c.staticMethod("flashTint", &flashTint,
                 {"sprite", {"Color", white}, {"Duration", 0.5}, {"Ease", none}, {"OnComplete", none}});
  c.staticMethod("flicker", &flicker,
                 {"Object", {"Duration", 1}, {"Interval", 0.04}, {"EndVisibility", true}, {"ForceRestart", true},
                  {"CompletionCallback", none}, {"ProgressCallback", none}});
  c.staticMethod("isFlickering", &isFlickering, {"Object"});
  c.staticMethod("stopFlickering", &stopFlickering, {"Object"});
  c.staticMethod("alphaMask", &alphaMask, {"output", "source", "mask"});
  c.staticMethod("alphaMaskVxSprite", &alphaMaskVxSprite, {"sprite", "mask", "output"});
  c.staticMethod("setTint", &setTint, {"sprite", "tint"});
  c.staticMethod("setBrightness", &setBrightness, {"sprite", "brightness"});
  c.staticMethod("bound", &bound, {"sprite", {"MinX", 0}, {"MaxX", 0}, {"MinY", 0}, {"MaxY", 0}});
  c.staticMethod("screenWrap", &screenWrap,
                 {"sprite", {"Left", true}, {"Right", true}, {"Top", true}, {"Bottom", true}});
  c.staticMethod("cameraBound", &cameraBound, {"sprite", {"camera", none}, {"edges", 0x1111}});
  c.staticMethod("cameraWrap", &cameraWrap, {"sprite", {"camera", none}, {"edges", 0x1111}});
  c.staticMethod("space", +[](rt::Ref<rt::Array<rt::Ref<VxObject>>> objects, double startX, double startY,
                              rt::Value h, rt::Value v, bool fromBounds, rt::Value place) {
    // Null becomes an empty optional, which keeps a spacing left out apart from a spacing of 0.
    auto opt = [](const rt::Value& x) { return x.isNull() ? std::nullopt : std::optional<double>(x.toFloat()); };
    space(objects, startX, startY, opt(h), opt(v), fromBounds, place);
  }, {"objects", "startX", "startY", {"horizontalSpacing", none}, {"verticalSpacing", none},
      {"spaceFromBounds", false}, {"placeObject", none}});
}

}  // namespace vexel::util
