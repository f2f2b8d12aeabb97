/*
 * Plays the intro on timers and then hands over to the next state. create saves and overrides some
 * global settings, puts a sprite and a text field on the stage and starts one timer per logo part.
 * Each timer runs the same callback, which draws the part _curPart points at and advances it; the
 * last part starts both fades. When the sprite's fade ends, complete asks for the state switch,
 * and startOutro puts the settings back and takes both objects off the stage.
 */
#include "vexel/system/VxSplash.h"

#include "platform/prism/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/sound/VxSound.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxTimer.h"

namespace vexel::system {

bool VxSplash::muted = false;

namespace {
constexpr double kTimes[] = {0.041, 0.184, 0.334, 0.495, 0.636};
// The logo parts' colours in drawing order; the name takes each part's colour in turn.
constexpr int32_t kColors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
// Must match the length of both tables above and of the list of step names in create.
constexpr int32_t kParts = 5;
constexpr double kFadeSeconds = 3.0;

// The display kit's objects are not reflected, so their fades run as number tweens that
// write the alpha.
void fadeOut(const rt::Ref<prism::DisplayObject>& object, rt::Value onComplete) {
  auto options = rt::record({{"ease", tweens::VxEase::fn(tweens::VxEase::quadOut)}});
  if (!onComplete.isNull()) options->set("onComplete", onComplete);
  // The tween holds the object weakly, so a running fade does not keep it alive; once it is gone
  // the remaining steps do nothing.
  rt::WeakRef<prism::DisplayObject> weak(object);
  tweens::VxTween::num(1, 0, kFadeSeconds, options, rt::closure([weak](rt::Args args) {
                         if (auto o = weak.lock()) o->alpha = args.empty() ? 0 : args[0].toFloat();
                         return rt::Value();
                       }));
}
}  // namespace

void VxSplash::construct(NextState next) {
  _curPart = 0;
  VxState::construct();
  nextState = std::move(next);
}

// Only drops the references; taking the sprite and the text off the stage is startOutro's work.
void VxSplash::destroy() {
  _sprite = nullptr;
  _gfx = nullptr;
  _text = nullptr;
  _times = nullptr;
  _colors = nullptr;
  _functions = nullptr;
  VxState::destroy();
}

void VxSplash::create() {
  // Each setting is read before it is overwritten, since startOutro restores from these copies.
  _cachedBgColor = VxG::cameras->get_bgColor();
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
  _cachedTimestep = VxG::fixedTimestep;
  VxG::fixedTimestep = false;
  _cachedAutoPause = VxG::autoPause;
  VxG::autoPause = false;
  VxG::keys->enabled = false;

  _times = rt::make<rt::Array<double>>();
  _colors = rt::make<rt::Array<int32_t>>();
  _functions = rt::make<rt::DynArray>();
  for (int32_t i = 0; i < kParts; ++i) {
    _times->push(kTimes[i]);
    _colors->push(kColors[i]);
  }
  // The steps are found by name through reflection, so each name must match its entry in bind, and
  // their order must match kColors, which timerCallback reads at the same index.
  for (const char* step : {"drawGreen", "drawYellow", "drawRed", "drawBlue", "drawLightBlue"}) {
    _functions->push(rt::Reflect::field(rt::Value(rt::Ref<VxSplash>(this)), step));
  }
  rt::Value onTimer = rt::Reflect::field(rt::Value(rt::Ref<VxSplash>(this)), "timerCallback");
  for (int32_t i = 0; i < _times->length(); ++i) {
    rt::make<util::VxTimer>(util::VxTimer::globalManager)->start(_times->get(i), onTimer);
  }

  auto stage = VxG::get_stage();
  int32_t width = stage->stageWidth(), height = stage->stageHeight();
  _sprite = rt::make<prism::Sprite>();
  stage->addChild(_sprite);
  _gfx = _sprite->graphics();

  _text = rt::make<prism::TextField>();
  _text->selectable = false;
  _text->embedFonts = true;
  _text->defaultTextFormat = rt::make<prism::TextFormat>(VxAssets::FONT_DEFAULT, 16, 0xFFFFFF);
  _text->defaultTextFormat->align = "center";
  _text->text = "Vexel";
  stage->addChild(_text);

  // Has to follow the creation of both objects, because onResize writes to them without a null
  // check.
  onResize(width, height);

  if (!muted) {
    auto jingle = VxG::sound->load(rt::Value(VxAssets::getSound("vexel/sounds/vexel")));
    if (jingle) jingle->play();
  }
}

// Does not look at which timer fired; _curPart alone picks the step. On the fifth call it goes
// from 4 to 5, which equals kParts and starts the fades.
void VxSplash::timerCallback(rt::Ref<util::VxTimer>) {
  rt::call(_functions->get(_curPart), {});
  _text->defaultTextFormat->color = rt::Value(_colors->get(_curPart));
  _text->text = "Vexel";
  ++_curPart;
  if (_curPart == kParts) {
    // Both fades take the same time, and just this one carries the callback, so complete is called
    // once.
    fadeOut(_sprite, rt::Reflect::field(rt::Value(rt::Ref<VxSplash>(this)), "complete"));
    fadeOut(_text, rt::Value());
  }
}

// The outline needs at least one point, as the first is read unconditionally and used again to
// close the shape. Points are relative to the sprite's origin, which onResize puts on the logo's
// centre.
void VxSplash::drawPart(int32_t color, std::initializer_list<std::pair<double, double>> outline) {
  _gfx->beginFill(static_cast<uint32_t>(color), 1);
  auto first = *outline.begin();
  _gfx->moveTo(first.first, first.second);
  for (auto it = outline.begin() + 1; it != outline.end(); ++it) _gfx->lineTo(it->first, it->second);
  _gfx->lineTo(first.first, first.second);
  _gfx->endFill();
}

// The centre piece. Its four slanted edges are also edges of the corner pieces, for example (0,
// -37) to (-37, 0) with the yellow one, so changing a point here means changing it there too.
void VxSplash::drawGreen() {
  drawPart(kColors[0], {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}});
}
void VxSplash::drawYellow() { drawPart(kColors[1], {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}}); }
void VxSplash::drawRed() { drawPart(kColors[2], {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}}); }
void VxSplash::drawBlue() { drawPart(kColors[3], {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}}); }
void VxSplash::drawLightBlue() { drawPart(kColors[4], {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}}); }

void VxSplash::complete() { VxG::switchState(nextState); }

// The settings go back before the base class receives onOutroComplete, so whatever runs from there
// on already sees the restored values.
void VxSplash::startOutro(rt::Value onOutroComplete) {
  VxG::cameras->set_bgColor(_cachedBgColor);
  VxG::fixedTimestep = _cachedTimestep;
  VxG::autoPause = _cachedAutoPause;
  VxG::keys->enabled = true;
  if (_sprite && _sprite->parent()) _sprite->parent()->removeChild(_sprite);
  if (_text && _text->parent()) _text->parent()->removeChild(_text);
  VxState::startOutro(onOutroComplete);
}

// Offsets are in unscaled units times the game's scale. At 1280 x 720 and scale 2 the sprite sits
// at (640, 320) and the text at y 480. The text's width is divided by the scale because the field
// is scaled afterwards: 640 times 2 spans the full 1280 and keeps the name centred.
void VxSplash::onResize(int32_t width, int32_t height) {
  VxState::onResize(width, height);
  double sx = VxG::game->scaleX, sy = VxG::game->scaleY;
  _sprite->x = width * 0.5;
  _sprite->y = height * 0.5 - 20 * sy;
  _text->width = width / sx;
  _text->x = 0;
  _text->y = _sprite->y + 80 * sy;
  _text->scaleX = _sprite->scaleX = sx;
  _text->scaleY = _sprite->scaleY = sy;
}

RT_REGISTER(VxSplash)
void VxSplash::bind(rt::ClassBuilder<VxSplash>& c) {
  c.field("_sprite", &VxSplash::_sprite);
  c.field("_gfx", &VxSplash::_gfx);
  c.field("_text", &VxSplash::_text);
  c.field("_times", &VxSplash::_times);
  c.field("_colors", &VxSplash::_colors);
  c.field("_functions", &VxSplash::_functions);
  c.field("_curPart", &VxSplash::_curPart);
  c.field("_cachedBgColor", &VxSplash::_cachedBgColor);
  c.field("_cachedTimestep", &VxSplash::_cachedTimestep);
  c.field("_cachedAutoPause", &VxSplash::_cachedAutoPause);
  c.property("nextState", &VxSplash::get_nextState, &VxSplash::set_nextState)
      .plainReadUsesGetter()
      .plainWriteUsesSetter();
  c.staticField("muted", &VxSplash::muted);
  // This entry, the five draw steps and complete are looked up by name at run time, so renaming
  // one here breaks the intro without a compile error.
  c.method("timerCallback", &VxSplash::timerCallback, {"Timer"});
  c.method("drawGreen", &VxSplash::drawGreen);
  c.method("drawYellow", &VxSplash::drawYellow);
  c.method("drawRed", &VxSplash::drawRed);
  c.method("drawBlue", &VxSplash::drawBlue);
  c.method("drawLightBlue", &VxSplash::drawLightBlue);
  c.method("complete", &VxSplash::complete);
  c.method("startOutro", &VxSplash::startOutro, {"onOutroComplete"});
  c.method("onResize", &VxSplash::onResize, {"Width", "Height"});
  c.constructor([](rt::Args args) {
    return rt::Value(rt::make<VxSplash>(NextState(args.empty() ? rt::Value() : args[0])));
  });
}

}  // namespace vexel::system
