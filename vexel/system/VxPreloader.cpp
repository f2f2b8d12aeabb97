/*
 * Builds the default preloader screen as a stack of children in one sprite and animates it from a
 * single percentage. The base class calls create once when the stage is there, update on the
 * frames that follow, and destroy at the end. create fixes the layout from the stage's size at
 * that moment, and update changes just the bar's scale, the text and the alphas. The fields hold
 * what update needs later; the other layers are reachable through the buffer alone.
 */
#include "vexel/system/VxPreloader.h"

#include <algorithm>
#include <random>

#include "platform/prism/Stage.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/VxVersion.h"

namespace vexel::system {

namespace {

// The two pictures of the screen, compiled into the program; the size arguments are
// ignored, the picture decides.
class GraphicLogoLight : public prism::BitmapData {
  RT_CLASS(GraphicLogoLight, prism::BitmapData, "vexel.system._VxPreloader.GraphicLogoLight")
 public:
  static rt::String resourceName;
  void construct(int32_t width = 0, int32_t height = 0, bool transparent = true, int32_t fillRGBA = -1) {
    prism::BitmapData::construct(0, 0, transparent, fillRGBA);
    __fromResource(resourceName);
  }
};

class GraphicLogoCorners : public prism::BitmapData {
  RT_CLASS(GraphicLogoCorners, prism::BitmapData, "vexel.system._VxPreloader.GraphicLogoCorners")
 public:
  static rt::String resourceName;
  void construct(int32_t width = 0, int32_t height = 0, bool transparent = true, int32_t fillRGBA = -1) {
    // The bitmap is constructed before the resource is read into it, and as 0 x 0 whatever size
    // the caller passed.
    prism::BitmapData::construct(0, 0, transparent, fillRGBA);
    __fromResource(resourceName);
  }
};

rt::String GraphicLogoLight::resourceName = "__ASSET__:bitmap_vexel_system__VxPreloader_GraphicLogoLight";
rt::String GraphicLogoCorners::resourceName = "__ASSET__:bitmap_vexel_system__VxPreloader_GraphicLogoCorners";

// The display kit keeps alpha within 0 .. 1.
void setAlpha(prism::DisplayObject& object, double alpha) { object.alpha = std::clamp(alpha, 0.0, 1.0); }

// A sprite's size is its drawing's, scaled.
double spriteWidth(const rt::Ref<prism::Sprite>& s) { return s->graphics()->bounds().width * s->scaleX; }
double spriteHeight(const rt::Ref<prism::Sprite>& s) { return s->graphics()->bounds().height * s->scaleY; }

// The flicker's source; any uniform one serves.
double flicker() {
  // Static, so each call continues one sequence; the fixed seed gives the same flicker on each
  // run.
  static std::mt19937 engine(0x5eed);
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

RT_REGISTER(GraphicLogoLight)
void GraphicLogoLight::bind(rt::ClassBuilder<GraphicLogoLight>& c) {
  c.staticField("resourceName", &GraphicLogoLight::resourceName);
  c.constructor<int32_t, int32_t, bool, int32_t>({{"width", 0}, {"height", 0}, {"transparent", true}, {"fillRGBA", -1}});
}

RT_REGISTER(GraphicLogoCorners)
void GraphicLogoCorners::bind(rt::ClassBuilder<GraphicLogoCorners>& c) {
  c.staticField("resourceName", &GraphicLogoCorners::resourceName);
  c.constructor<int32_t, int32_t, bool, int32_t>({{"width", 0}, {"height", 0}, {"transparent", true}, {"fillRGBA", -1}});
}

RT_REGISTER(VxPreloader)
void VxPreloader::bind(rt::ClassBuilder<VxPreloader>& c) {
  c.field("_buffer", &VxPreloader::_buffer);
  c.field("_bmpBar", &VxPreloader::_bmpBar);
  c.field("_text", &VxPreloader::_text);
  c.field("_logo", &VxPreloader::_logo);
  c.field("_logoGlow", &VxPreloader::_logoGlow);
  c.method("create", &VxPreloader::create);
  c.method("update", &VxPreloader::update, {"Percent"});
  c.method("destroy", &VxPreloader::destroy);
  c.constructor<double>({{"MinDisplayTime", 0}});
}

// The order of the addChild calls is the order of the layers, back to front: background, light,
// bar, text, logo, glow, corners, scan lines. Moving a call changes what covers what.
void VxPreloader::create() {
  _buffer = rt::make<prism::Sprite>();
  _buffer->scaleY = 2;
  _buffer->scaleX = 2;
  addChild(_buffer);
  auto st = stage();
  if (!st) rt::throwNullObject();
  // Sizes from here on are in the buffer's units, half the stage's: a stage of 640 x 480 gives 320
  // x 240. The scale must therefore be set before this.
  _width = rt::clampToInt(st->stageWidth() / _buffer->scaleX);
  _height = rt::clampToInt(st->stageHeight() / _buffer->scaleY);

  _buffer->addChild(rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(_width, _height, false, 0x00345E)));

  // The callbacks hold the preloader weakly, so a stored one would not keep it alive. createBitmap
  // calls them before it returns, while this object still exists.
  rt::WeakRef<VxPreloader> self(this);
  auto light = createBitmap(GraphicLogoLight::staticClass().asValue(), rt::closure([self](rt::Args args) {
                              auto p = self.lock();
                              auto bitmap = args[0].as<prism::Bitmap>();
                              if (!p || !bitmap) rt::throwNullObject();
                              // The height is set first because the width is then copied from it,
                              // which makes the light a square. In a 320 x 240 buffer it is 240 x
                              // 240 at x = 40.
                              bitmap->setHeight(p->_height);
                              bitmap->setWidth(bitmap->height());
                              bitmap->x = (p->_width - bitmap->width()) * 0.5;
                              return rt::Value();
                            }));
  light->smoothing = true;
  _buffer->addChild(light);

  _bmpBar = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, 7, false, 0x5F6AFF));
  _bmpBar->x = 4;
  // The bar is 7 high, so this leaves 4 units below it, the same as the margin on its left.
  _bmpBar->y = _height - 11;
  _buffer->addChild(_bmpBar);

  _text = rt::make<prism::TextField>();
  _text->defaultTextFormat = rt::make<prism::TextFormat>(VxAssets::FONT_DEFAULT, 8, 0x5F6AFF);
  _text->embedFonts = true;
  _text->selectable = false;
  _text->multiline = false;
  _text->x = 2;
  _text->y = _bmpBar->y - 11;
  _text->width = 200;
  _buffer->addChild(_text);

  // The scale that makes a drawing 100 units high fill half the buffer: a height of 240 gives 30 *
  // 0.04 = 1.2, so 100 units become 120.
  const double logoScale = (_height * 0.125) * 0.04;
  auto makeLogo = [&] {
    auto logo = rt::make<prism::Sprite>();
    VxAssets::drawLogo(logo->graphics());
    logo->scaleY = logoScale;
    logo->scaleX = logoScale;
    // The position depends on the scaled size, so the scale has to be set before it.
    logo->x = (_width - spriteWidth(logo)) * 0.5;
    logo->y = (_height - spriteHeight(logo)) * 0.5;
    return logo;
  };
  _logo = makeLogo();
  _buffer->addChild(_logo);
  _logoGlow = makeLogo();
  _logoGlow->blendMode = prism::BlendMode::SCREEN;
  _buffer->addChild(_logoGlow);

  auto corners = createBitmap(GraphicLogoCorners::staticClass().asValue(), rt::closure([self](rt::Args args) {
                                auto p = self.lock();
                                auto bitmap = args[0].as<prism::Bitmap>();
                                if (!p || !bitmap) rt::throwNullObject();
                                bitmap->setWidth(p->_width);
                                bitmap->setHeight(p->_height);
                                return rt::Value();
                              }));
  corners->smoothing = true;
  _buffer->addChild(corners);

  auto lines = rt::make<prism::BitmapData>(_width, _height, false, 0xFFFFFF);
  // Even rows turn black and odd rows stay white; overlaid at a quarter strength they darken and
  // lighten alternate lines.
  for (int32_t y = 0; y < _height; y += 2) {
    for (int32_t x = 0; x < _width; ++x) lines->setPixel(x, y, 0);
  }
  auto scanLines = rt::make<prism::Bitmap>(lines);
  scanLines->blendMode = prism::BlendMode::OVERLAY;
  scanLines->alpha = 0.25;
  _buffer->addChild(scanLines);

  VxBasePreloader::create();
}

void VxPreloader::update(double percent) {
  const double p = percent;
  // The bitmap is one pixel wide, so its scale is its width. With _width 320 the full bar is 312,
  // leaving 4 units on both sides, and at p = 0.5 it is 156.
  _bmpBar->scaleX = p * (_width - 8);
  _text->text = rt::Value(VxG::VERSION).toText() + " " + rt::Value(rt::clampToInt(p * 100)).toText() + "%";

  if (p < 0.1) {
    setAlpha(*_logoGlow, 0);
    setAlpha(*_logo, 0);
  } else if (p < 0.15) {
    setAlpha(*_logoGlow, flicker());
    setAlpha(*_logo, 0);
  } else if (p < 0.2) {
    setAlpha(*_logoGlow, 0);
    setAlpha(*_logo, 0);
  } else if (p < 0.25) {
    setAlpha(*_logoGlow, 0);
    setAlpha(*_logo, flicker());
  } else if (p < 0.7) {
    // Negative until 0.45 and clamped to 0 there, so the glow starts to rise after the logo is
    // already solid. Just below 0.7 it has reached about 0.56, which the next range holds.
    setAlpha(*_logoGlow, (p - 0.45) / 0.45);
    setAlpha(*_logo, 1);
  } else if (p <= 0.8) {
    // Held where the previous range left them.
  } else if (p < 0.9) {
    // The glow jumps to full at 0.8 and fades from there, while the plain logo is hidden at once:
    // at 0.85 the glow's alpha is 0.5.
    setAlpha(*_logoGlow, 1 - (p - 0.8) / 0.1);
    setAlpha(*_logo, 0);
  } else if (p > 0.9) {
    // Fades all layers together through their parent: 0.95 gives 0.5 and 1 gives 0.
    setAlpha(*_buffer, 1 - (p - 0.9) / 0.1);
  }
}

void VxPreloader::destroy() {
  // Can be called before create or a second time: with no buffer there is nothing to remove.
  // update uses these fields unchecked, so it must not run after this; the base class's _destroyed
  // flag sees to that for frames.
  if (_buffer && getChildIndex(_buffer) >= 0) removeChild(_buffer);
  _buffer = nullptr;
  _bmpBar = nullptr;
  _text = nullptr;
  _logo = nullptr;
  _logoGlow = nullptr;
  VxBasePreloader::destroy();
}

}  // namespace vexel::system
