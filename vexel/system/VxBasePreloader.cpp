/*
 * Turns the display kit's preloading events into hooks and keeps a screen up for a minimum time.
 * Being added to the stage leads to onInit, where create builds the screen and the frame listener
 * is set; from then on onEnterFrame passes a percentage to update. Once the time is up, it stops
 * listening, sends "unload" and calls destroy. The derived class overrides onLoaded to record
 * completion and nothing more, so the signal itself comes from the frame handler.
 */
#include "vexel/system/VxBasePreloader.h"

#include "platform/prism/Preloader.h"
#include "platform/prism/ProgressEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Date.h"
#include "runtime/Function.h"
#include "runtime/Num.h"

namespace vexel::system {

namespace {
constexpr const char* kProgress = "progress";
constexpr const char* kComplete = "complete";
double nowMs() { return rt::Date::now()->getTime(); }
}  // namespace

RT_REGISTER(DefaultPreloader)
void DefaultPreloader::bind(rt::ClassBuilder<DefaultPreloader>& c) {
  c.method("onAddedToStage", &DefaultPreloader::onAddedToStage, {"event"});
  c.method("onComplete", &DefaultPreloader::onComplete, {"event"});
  c.method("onProgress", &DefaultPreloader::onProgress, {"event"});
  c.method("onInit", &DefaultPreloader::onInit);
  c.method("onLoaded", &DefaultPreloader::onLoaded);
  c.method("onUpdate", &DefaultPreloader::onUpdate, {"bytesLoaded", "bytesTotal"});
}

// Listeners on itself hold the preloader weakly: it must not keep itself alive.
void DefaultPreloader::construct() {
  addEventListener(prism::Event::ADDED_TO_STAGE, rt::bindWeak(this, &DefaultPreloader::onAddedToStage));
}

// Unhooks itself first, so being added to the stage again does not start the screen twice. The
// progress and complete listeners are set last: onInit has run before any of their events can
// reach onUpdate or onLoaded.
void DefaultPreloader::onAddedToStage(rt::Value event) {
  removeEventListener(prism::Event::ADDED_TO_STAGE, rt::bindWeak(this, &DefaultPreloader::onAddedToStage));
  onInit();
  const auto& info = prism::LoaderInfo::root();
  onUpdate(info->bytesLoaded, info->bytesTotal);
  addEventListener(kProgress, rt::bindWeak(this, &DefaultPreloader::onProgress));
  addEventListener(kComplete, rt::bindWeak(this, &DefaultPreloader::onComplete));
}

void DefaultPreloader::onProgress(rt::Value event) {
  auto progress = event.as<prism::ProgressEvent>();
  if (!progress) rt::throwNullObject();
  onUpdate(rt::clampToInt(progress->bytesLoaded), rt::clampToInt(progress->bytesTotal));
}

void DefaultPreloader::onComplete(rt::Value event) {
  auto complete = event.as<prism::Event>();
  if (!complete) rt::throwNullObject();
  complete->preventDefault();
  removeEventListener(kProgress, rt::bindWeak(this, &DefaultPreloader::onProgress));
  removeEventListener(kComplete, rt::bindWeak(this, &DefaultPreloader::onComplete));
  // A virtual call: in VxBasePreloader it sets the flags again, and "unload" still waits for the
  // minimum time.
  onLoaded();
}

void DefaultPreloader::onLoaded() { dispatchEvent(rt::make<prism::Event>(prism::Preloader::UNLOAD)); }

RT_REGISTER(VxBasePreloader)
void VxBasePreloader::bind(rt::ClassBuilder<VxBasePreloader>& c) {
  c.field("minDisplayTime", &VxBasePreloader::minDisplayTime);
  c.field("_percent", &VxBasePreloader::_percent);
  c.field("_width", &VxBasePreloader::_width);
  c.field("_height", &VxBasePreloader::_height);
  c.field("_loaded", &VxBasePreloader::_loaded);
  c.field("_destroyed", &VxBasePreloader::_destroyed);
  c.field("_startTime", &VxBasePreloader::_startTime);
  c.method("create", &VxBasePreloader::create);
  c.method("destroy", &VxBasePreloader::destroy);
  c.method("update", &VxBasePreloader::update, {"percent"});
  c.method("onEnterFrame", &VxBasePreloader::onEnterFrame, {"event"});
  c.method("createBitmap", &VxBasePreloader::createBitmap, {"bitmapDataClass", "onLoad"});
  c.method("loadBitmapData", &VxBasePreloader::loadBitmapData, {"bitmapDataClass", "onLoad"});
  c.constructor<double>({{"MinDisplayTime", 0}});
}

void VxBasePreloader::construct(double minDisplayTime_) {
  _percent = 0;
  _loaded = false;
  _destroyed = false;
  DefaultPreloader::construct();
  minDisplayTime = minDisplayTime_;
  _startTime = nowMs();
  // Must follow the resets above: it sets _loaded and raises _percent to 1, and a reset after it
  // would hold the screen until a "complete" event came.
  onLoaded();
}

void VxBasePreloader::onInit() {
  DefaultPreloader::onInit();
  auto st = stage();
  if (!st) rt::throwNullObject();
  // Set before create, which may lay the screen out from the stage's size.
  st->scaleMode = prism::StageScaleMode::NoScale;
  st->align = prism::StageAlign::TopLeft;
  create();
  // Added after create, so update is not called by a frame before the screen's objects exist.
  addEventListener(prism::Event::ENTER_FRAME, rt::bindWeak(this, &VxBasePreloader::onEnterFrame));
}

void VxBasePreloader::onUpdate(int32_t bytesLoaded, int32_t bytesTotal) { DefaultPreloader::onUpdate(bytesLoaded, bytesTotal); }

void VxBasePreloader::onLoaded() {
  _loaded = true;
  _percent = 1;
}

void VxBasePreloader::onEnterFrame(rt::Value event) {
  rt::Ref<VxBasePreloader> keep(this);  // the finish hands the preloader over
  const double elapsed = nowMs() - _startTime;
  const double minimum = minDisplayTime * 1000;
  double shown = _percent;
  // The shown value is capped by the time passed. With minDisplayTime 2 the minimum is 2000 ms, so
  // after 500 ms a _percent of 1 is shown as 0.25. A minimum of 0 skips the division.
  if (minimum > 0 && _percent > elapsed / minimum) shown = elapsed / minimum;
  if (!_destroyed) update(shown);
  // With no minimum the first frame already ends the screen, after one update with _percent.
  if (_loaded && (minimum <= 0 || elapsed / minimum >= 1)) {
    removeEventListener(prism::Event::ENTER_FRAME, rt::bindWeak(this, &VxBasePreloader::onEnterFrame));
    // Names the base version on purpose: it dispatches "unload", while the override would just set
    // the flags again.
    DefaultPreloader::onLoaded();
    destroy();  // destroy reviewed: the preloader ends itself as the game starts
    _destroyed = true;
  }
}

namespace {
// A bitmap class of the preloader's own is made with a size of 0 x 0; anything else gives null.
rt::Ref<prism::BitmapData> makeBitmapData(const rt::Value& bitmapDataClass) {
  const rt::Value args[] = {rt::Value(0), rt::Value(0)};
  return rt::Type::createInstance(rt::classInfoOf(bitmapDataClass), args).as<prism::BitmapData>();
}
}  // namespace

rt::Ref<prism::BitmapData> VxBasePreloader::loadBitmapData(const rt::Value& bitmapDataClass, const rt::Value& onLoad) {
  auto bitmapData = makeBitmapData(bitmapDataClass);
  // Runs before the return, so onLoad cannot count on the caller having stored the result yet. It
  // gets null when the instance is not a bitmap.
  rt::callWith(onLoad, rt::Value(bitmapData));
  return bitmapData;
}

rt::Ref<prism::Bitmap> VxBasePreloader::createBitmap(const rt::Value& bitmapDataClass, const rt::Value& onLoad) {
  auto bitmapData = makeBitmapData(bitmapDataClass);
  auto bitmap = rt::make<prism::Bitmap>(bitmapData);
  rt::callWith(onLoad, rt::Value(bitmap));
  return bitmap;
}

}  // namespace vexel::system
