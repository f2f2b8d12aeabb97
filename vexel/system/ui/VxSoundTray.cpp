/*
 * Shows the current volume as a row of bars that slides in, waits and slides out again. show picks
 * the bar image and sets the target height and the timer; update moves y towards valueY on each
 * call, counts the timer down, then aims at the stage's bottom edge. Once the tray is there it
 * hides and writes volume and mute to the save, from which SoundFrontEnd reads them when it is
 * constructed.
 */
#include "vexel/system/ui/VxSoundTray.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/Assets.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextFormatAlign.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace vexel::system::ui {

rt::Value VxSoundTray::modFolderResolver;

RT_REGISTER(VxSoundTray)
void VxSoundTray::bind(rt::ClassBuilder<VxSoundTray>& c) {
  c.field("active", &VxSoundTray::active);
  c.field("_timer", &VxSoundTray::_timer);
  c.field("_bars", &VxSoundTray::_bars);
  c.field("valueY", &VxSoundTray::valueY);
  c.field("_width", &VxSoundTray::_width);
  c.field("_height", &VxSoundTray::_height);
  c.field("_defaultScale", &VxSoundTray::_defaultScale);
  c.field("silent", &VxSoundTray::silent);
  c.field("globalVolume", &VxSoundTray::globalVolume);
  c.field("trayData", &VxSoundTray::trayData);
  c.field("barData", &VxSoundTray::barData);
  c.field("barBitmap", &VxSoundTray::barBitmap);
  c.staticField("modFolderResolver", &VxSoundTray::modFolderResolver);
  c.method("show", &VxSoundTray::show, {{"up", false}});
  c.method("update", &VxSoundTray::update, {"MS"});
  c.method("screenCenter", &VxSoundTray::screenCenter);
  c.constructor<>();
}

// Rounds to the nearest tenth: 0.25 gives 3, and a volume below 0.05 gives 0, which show displays
// without bars.
int32_t VxSoundTray::volumeStep(double volume) { return rt::clampToInt(std::floor(volume * 10 + 0.5)); }

rt::String VxSoundTray::barPath(int32_t step) {
  return rt::String("assets/shared/images/soundtray/bars/bar") + rt::String(std::to_string(step)) + ".png";
}

rt::String VxSoundTray::fontPath() {
  const rt::String key = rt::String("fonts/") + FONT_FILE;
  // A resolver may return null to decline. Then, or when the file does not exist, the font under
  // assets/fonts is used.
  rt::String modPath =
      modFolderResolver.isNull() ? rt::String("mods/") + key : rt::callWith(modFolderResolver, key).toText();
  if (!modPath.isNull() && rt::FileSystem::exists(modPath)) return modPath;
  return rt::String("assets/fonts/") + FONT_FILE;
}

int32_t VxSoundTray::stageHeight() {
  auto stage = VxG::get_stage();
  return stage ? stage->stageHeight() : 0;
}

// Spans from the highest top to the lowest bottom: a bitmap at 0 and a label at 16, both 100 high,
// give 116 before scaling. Children of other types are ignored.
double VxSoundTray::boundsHeight() const {
  bool any = false;
  double top = 0, bottom = 0;
  for (const auto& child : children()) {
    double h = 0;
    if (auto bitmap = rt::dynamicCast<prism::Bitmap>(child)) h = bitmap->height();
    else if (auto text = rt::dynamicCast<prism::TextField>(child)) h = text->height * text->scaleY;
    else continue;
    top = any ? std::min(top, child->y) : child->y;
    bottom = any ? std::max(bottom, child->y + h) : child->y + h;
    any = true;
  }
  return any ? (bottom - top) * scaleY : 0;
}

void VxSoundTray::construct() {
  trayData = prism::Assets::getBitmapData(TRAY_IMAGE);
  // Ten bars are assumed when the sound service does not exist yet.
  globalVolume = VxG::sound ? volumeStep(VxG::sound->volume) : 10;
  silent = false;
  _defaultScale = 1;
  _height = 499;
  _width = 148;
  barData = barPath(globalVolume);
  visible = false;
  scaleX = scaleY = _defaultScale;

  addChild(rt::make<prism::Bitmap>(trayData));
  barBitmap = rt::make<prism::Bitmap>(prism::Assets::getBitmapData(barData));
  addChild(barBitmap);

  auto label = rt::make<prism::TextField>();
  label->width = trayData ? trayData->get_width() : _width;
  label->height = trayData ? trayData->get_height() : _height;
  label->multiline = true;
  label->wordWrap = true;
  label->selectable = false;
  label->defaultTextFormat = rt::make<prism::TextFormat>(fontPath(), 10, 0xFFFFFF);
  label->defaultTextFormat->align = prism::TextFormatAlign::CENTER;
  addChild(label);
  label->text = " ";
  label->y = 16;

  // Must come after the children are added and placed, since the height is measured from them.
  y = boundsHeight();
  visible = false;
}

// The direction argument is ignored; only the resulting volume matters. Calling again while the
// tray is up restarts the one-second wait and refreshes the bars.
void VxSoundTray::show(bool) {
  _timer = 1;
  valueY = stageHeight() - _height;
  visible = true;
  active = true;
  globalVolume = volumeStep(VxG::sound->volume);
  // Muting shows no bars but leaves the real volume alone. Images are loaded only for steps 1 to
  // 10; the bitmap hidden at 0 is made visible again here.
  if (VxG::sound->muted) {
    globalVolume = 0;
  } else if (globalVolume >= 1 && globalVolume <= 10) {
    if (!barBitmap->visible) barBitmap->visible = true;
    barData = barPath(globalVolume);
    barBitmap->bitmapData = prism::Assets::getBitmapData(barData);
  }
  if (globalVolume == 0) barBitmap->visible = false;
}

void VxSoundTray::update(double elapsedMS) {
  // A factor of exp(-9) or less for any frame of a millisecond or more: the tray is at
  // its target within a frame or two.
  y = valueY + std::exp(-9 * elapsedMS) * (y - valueY);
  if (_timer > 0) {
    _timer -= elapsedMS / 1000;
    return;
  }
  const int32_t bottom = stageHeight();
  // The first pass after the wait only retargets to the bottom edge. Later passes move y there,
  // and the code below runs once it has arrived.
  if (y < bottom) {
    valueY = bottom;
    return;
  }
  visible = false;
  active = false;
  auto& save = VxG::save;
  // Saving on hide means a run of quick volume changes ends in one flush. Nothing is written while
  // the save is unbound.
  if (save && save->get_isBound()) {
    rt::Reflect::setField(save->data, "mute", VxG::sound->muted);
    rt::Reflect::setField(save->data, "volume", VxG::sound->volume);
    save->flush();
  }
}

// Centres vertically only, and subtracts the game's own offset: on a 720 high stage with the game
// at y 20, the result is 110.5 - 20 = 90.5 for a height of 499.
void VxSoundTray::screenCenter() {
  scaleX = scaleY = _defaultScale;
  const double gameY = VxG::game ? VxG::game->y : 0;
  y = (stageHeight() - _height * _defaultScale) * 0.5 - gameY;
}

}  // namespace vexel::system::ui
