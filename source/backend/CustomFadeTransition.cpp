/*
 * Covers or uncovers the screen with a solid black sprite and a gradient edge that slide downwards
 * together. create builds both for the top camera and places the gradient above the view; update
 * moves the gradient, hangs the black sprite on it, and at the end closes the substate and runs
 * finishCallback. The callback is static, so it is shared between fades and serves one of them.
 */
#include "source/backend/CustomFadeTransition.h"

#include <algorithm>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxGradient.h"

namespace backend {

using vexel::VxG;

RT_REGISTER(CustomFadeTransition)
void CustomFadeTransition::bind(rt::ClassBuilder<CustomFadeTransition>& c) {
  c.field("isTransIn", &CustomFadeTransition::isTransIn);
  c.field("transBlack", &CustomFadeTransition::transBlack);
  c.field("transGradient", &CustomFadeTransition::transGradient);
  c.field("duration", &CustomFadeTransition::duration);
  c.staticField("finishCallback", &CustomFadeTransition::finishCallback);
  c.method("create", &CustomFadeTransition::create);
  c.method("update", &CustomFadeTransition::update, {"elapsed"});
  c.constructor<double, bool>({"duration", "isTransIn"});
}

rt::Value CustomFadeTransition::finishCallback;

// Both values are stored before the base class is constructed, so anything that runs from there
// already sees them.
void CustomFadeTransition::construct(double seconds, bool transIn) {
  duration = seconds;
  isTransIn = transIn;
  MusicBeatSubstate::construct();
}

// Without a camera the zoom counts as 1. The lower limit of 0.001 keeps the divisions in create
// from dividing by zero.
double CustomFadeTransition::zoom() {
  auto camera = get_camera();
  return std::max(camera ? camera->zoom : 1.0, 0.001);
}

void CustomFadeTransition::create() {
  auto top = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  if (auto camera = VxG::cameras->top()) top->push(camera);
  // Has to come before zoom(), which reads this object's camera; otherwise the sizes below could
  // be worked out for another one.
  set_cameras(top);

  const double z = zoom();
  // Dividing by the zoom makes the sprites fill the view when zoomed out: 1280 at zoom 0.5 needs a
  // width of 2560.
  const int32_t width = rt::toInt(VxG::width / z);
  const int32_t height = rt::toInt(VxG::height / z);
  constexpr int32_t kClear = 0x00000000, kBlack = static_cast<int32_t>(0xFF000000u);
  // The black end must touch the black sprite. On the way in that sprite hangs below the gradient,
  // so black is the second colour; on the way out it sits above, so black is first.
  auto colors = rt::make<rt::Array<int32_t>>(
      isTransIn ? std::initializer_list<int32_t>{kClear, kBlack} : std::initializer_list<int32_t>{kBlack, kClear});
  transGradient = vexel::util::VxGradient::createGradientVxSprite(1, height, colors, 1, 90, true);
  // The gradient is made one pixel wide and stretched. updateHitbox must follow the scaling,
  // because the centring below uses get_width().
  transGradient->scale->set_x(width);
  transGradient->updateHitbox();
  transGradient->scrollFactor->set(0, 0);
  transGradient->x = (VxG::width - transGradient->get_width()) / 2;
  add(transGradient);

  transBlack = rt::make<vexel::VxSprite>(0, 0);
  transBlack->makeGraphic(1, 1, kBlack);
  // The extra 400 makes the black sprite taller than the view. On the way in, the gradient starts
  // that much higher, so the black reaches from above the top edge down to the bottom.
  transBlack->scale->set(width, height + 400);
  transBlack->updateHitbox();
  transBlack->scrollFactor->set(0, 0);
  transBlack->x = (VxG::width - transBlack->get_width()) / 2;
  add(transBlack);

  if (isTransIn) transGradient->y = transBlack->y - transBlack->get_height();
  else transGradient->y = -transGradient->get_height();
  MusicBeatSubstate::create();
}

void CustomFadeTransition::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  const double z = zoom();
  const double H = VxG::height * z;
  // The end point lies 50 units, times the zoom, past the gradient's height, so the edge has left
  // the view before the fade ends.
  const double target = transGradient->get_height() + 50 * z;
  // With no time to take, the fade ends on its first update.
  if (duration > 0) transGradient->y += (target + H) * elapsed / duration;
  else transGradient->y = target;
  // Placed again from the gradient after each move, so the two sprites stay joined whatever the
  // frame rate.
  if (isTransIn) transBlack->y = transGradient->y + transGradient->get_height();
  else transBlack->y = transGradient->y - transBlack->get_height();
  if (transGradient->y >= target) {
    close();
    // Cleared after the call so the next fade does not run it again. A callback should not set a
    // new finishCallback from inside itself, as the next line would erase it.
    if (finishCallback.isFunction()) rt::call(finishCallback, {});
    finishCallback = rt::Value();
  }
}

}  // namespace backend
