/*
 * Builds one effect from a transition description when the sub-state is constructed, adds it as a
 * child, and from then on forwards status changes, starts and the finish callback to it. When the
 * description yields no effect, those calls do nothing and the callback reads as null. A callback
 * therefore has to be set after construction and before destroy.
 */
#include "vexel/addons/transition/Transition.h"

#include "runtime/Error.h"
#include "vexel/addons/transition/TransitionFade.h"
#include "vexel/addons/transition/TransitionTiles.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::addons::transition {

RT_REGISTER(Transition)
void Transition::bind(rt::ClassBuilder<Transition>& c) {
  c.field("_effect", &Transition::_effect);
  c.property("finishCallback", &Transition::get_finishCallback, &Transition::set_finishCallback);
  c.method("createEffect", &Transition::createEffect, {"Data"});
  c.method("setStatus", &Transition::setStatus, {"NewStatus"});
  c.method("start", &Transition::start, {"NewStatus"});
  c.method("get_finishCallback", &Transition::get_finishCallback);
  c.method("set_finishCallback", &Transition::set_finishCallback, {"value"});
  c.method("destroy", &Transition::destroy);
  c.constructor<rt::Ref<TransitionData>>({"data"});
}

void Transition::construct(rt::Ref<TransitionData> data) {
  VxSubState::construct(0);
  _effect = createEffect(data);
  if (!_effect) return;
  // A scroll factor of zero keeps the effect fixed on the screen while the camera scrolls.
  _effect->scrollFactor.set(0, 0);
  add(_effect);
}

rt::Ref<TransitionEffect> Transition::createEffect(rt::Ref<TransitionData> data) {
  if (!data) return nullptr;
  if (data->type == TransitionType::FADE) return rt::make<TransitionFade>(data);
  // The throw comes out of construct as well, so "none" has to be ruled out before a Transition is
  // made.
  if (data->type == TransitionType::NONE) rt::throwError("Unexpected TransitionType: NONE");
  if (data->type == TransitionType::TILES) return rt::make<TransitionTiles>(data);
  return nullptr;
}

void Transition::setStatus(int32_t newStatus) {
  if (_effect) _effect->setStatus(newStatus);
}

void Transition::start(int32_t newStatus) {
  if (_effect) _effect->start(newStatus);
}

rt::Value Transition::get_finishCallback() { return _effect ? _effect->finishCallback : rt::Value(); }

rt::Value Transition::set_finishCallback(rt::Value value) {
  if (!_effect) return rt::Value();
  return _effect->finishCallback = std::move(value);
}

void Transition::destroy() {
  VxSubState::destroy();
  // The callback lives in the effect, so it must be cleared while _effect is still set; after the
  // next line the setter would drop the write.
  set_finishCallback(rt::Value());
  _effect = util::VxDestroyUtil::destroy(_effect);
}

}  // namespace vexel::addons::transition
