/*
 * Carries the life of an effect that its subclasses share. start records the end status and picks
 * the camera, the subclass then plays its animation and calls delayThenFinish, and the timer set
 * there leads to onFinish, which marks the effect finished and calls the callback. Destroying the
 * effect earlier drops the callback and cancels the timer, so no end is reported.
 */
#include "vexel/addons/transition/TransitionEffect.h"

#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxTimer.h"

namespace vexel::addons::transition {

RT_REGISTER(TransitionEffect)
void TransitionEffect::bind(rt::ClassBuilder<TransitionEffect>& c) {
  c.field("finishCallback", &TransitionEffect::finishCallback);
  c.field("finished", &TransitionEffect::finished);
  c.field("_started", &TransitionEffect::_started);
  c.field("_endStatus", &TransitionEffect::_endStatus);
  c.field("_finalDelayTime", &TransitionEffect::_finalDelayTime);
  c.field("_customCamera", &TransitionEffect::_customCamera);
  c.field("_data", &TransitionEffect::_data);
  c.method("start", &TransitionEffect::start, {"NewStatus"});
  c.method("setStatus", &TransitionEffect::setStatus, {"NewStatus"});
  c.method("delayThenFinish", &TransitionEffect::delayThenFinish);
  c.method("onFinish", &TransitionEffect::onFinish, {"f"});
  c.method("destroy", &TransitionEffect::destroy);
  c.constructor<rt::Ref<TransitionData>>({"data"});
}

void TransitionEffect::construct(rt::Ref<TransitionData> data) {
  _finalDelayTime = 0;
  finished = false;
  _started = false;
  _data = std::move(data);
  VxTypedSpriteContainer::construct(0, 0, 0);
}

void TransitionEffect::start(int32_t status) {
  _started = true;
  // IN ends at FULL; every other status, not just OUT, ends at EMPTY.
  _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
  // An unset mode leaves the camera as it is, just like DEFAULT.
  if (!_data->cameraMode) return;
  switch (*_data->cameraMode) {
    case TransitionCameraMode::TOP: {
      set_camera(VxG::cameras->top());
      break;
    }
    case TransitionCameraMode::NEW:
      // The camera takes the region's size, cut to whole pixels, but sits at 0, 0 whatever the
      // region's own position.
      _customCamera = rt::make<VxCamera>(0, 0, rt::toInt(_data->region->width), rt::toInt(_data->region->height));
      _customCamera->bgColor = 0;
      VxG::cameras->add(_customCamera, false);
      set_camera(_customCamera);
      break;
    case TransitionCameraMode::DEFAULT:
      break;
  }
}

void TransitionEffect::delayThenFinish() {
  _finishTimer = rt::make<util::VxTimer>();
  _finishTimer->start(_finalDelayTime, rt::bind(this, &TransitionEffect::onFinish), 1);
}

void TransitionEffect::onFinish(rt::Ref<util::VxTimer>) {
  finished = true;
  _finishTimer = nullptr;
  if (!finishCallback.isNull()) {
    // The field is emptied before the call, so the callback runs once, may destroy this effect,
    // and may set a new callback without it being wiped afterwards.
    rt::Value callback = std::exchange(finishCallback, rt::Value());
    rt::call(callback, {});
  }
}

void TransitionEffect::destroy() {
  VxTypedSpriteContainer::destroy();
  finishCallback = rt::Value();
  if (_finishTimer) std::exchange(_finishTimer, nullptr)->cancel();
  if (_customCamera) {
    // The camera may already have left the list by other means, so it is removed only if it is
    // still there.
    if (VxG::cameras->list->indexOf(_customCamera) >= 0) VxG::cameras->remove(_customCamera, true);
    _customCamera = nullptr;
  }
}

}  // namespace vexel::addons::transition
