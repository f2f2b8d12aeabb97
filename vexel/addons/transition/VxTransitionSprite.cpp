/*
 * Plays one tile of a grid transition: it waits out a delay, runs a frame animation and then rests
 * on a fully bare or fully covered frame. start only arms the countdown; update adds up elapsed
 * time, and onTime applies the requested status through setStatus once the delay is reached. When
 * the animation ends, its callback moves status on from IN to FULL or from OUT to EMPTY. The owner
 * of the tiles polls status to learn when a tile has come to rest.
 */
#include "vexel/addons/transition/VxTransitionSprite.h"

#include "vexel/graphics/VxGraphic.h"

namespace vexel::addons::transition {

// Generates the code of one embedded image class. The two size arguments are unnamed and the base
// gets 0 x 0, because the pixels come from the resource. resourceName is read at each
// construction, so a new value affects only images made afterwards.
#define VX_TRANSITION_TILE_IMAGE(Name, resource)                                                    \
  rt::String Name::resourceName = resource;                                                         \
  RT_REGISTER(Name)                                                                                 \
  void Name::bind(rt::ClassBuilder<Name>& c) {                                                      \
    c.staticField("resourceName", &Name::resourceName);                                             \
    c.constructor<int32_t, int32_t, bool, int32_t>(                                                 \
        {{"width", 0}, {"height", 0}, {"transparent", true}, {"fillRGBA", static_cast<int32_t>(0xFFFFFFFFu)}}); \
  }                                                                                                 \
  void Name::construct(int32_t, int32_t, bool transparent, int32_t fillRGBA) {                      \
    prism::BitmapData::construct(0, 0, transparent, fillRGBA);                                      \
    __fromResource(resourceName);                                                                   \
  }
VX_TRANSITION_TILE_IMAGE(GraphicTransTileSquare, "__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileSquare")
VX_TRANSITION_TILE_IMAGE(GraphicTransTileCircle, "__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileCircle")
VX_TRANSITION_TILE_IMAGE(GraphicTransTileDiamond, "__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileDiamond")
#undef VX_TRANSITION_TILE_IMAGE

RT_REGISTER(VxTransitionSprite)
void VxTransitionSprite::bind(rt::ClassBuilder<VxTransitionSprite>& c) {
  c.field("_delay", &VxTransitionSprite::_delay);
  c.field("_count", &VxTransitionSprite::_count);
  c.field("_starting", &VxTransitionSprite::_starting);
  c.field("_finished", &VxTransitionSprite::_finished);
  c.field("status", &VxTransitionSprite::status);
  c.field("_newStatus", &VxTransitionSprite::_newStatus);
  c.method("update", &VxTransitionSprite::update, {"elapsed"});
  c.method("start", &VxTransitionSprite::start, {"NewStatus"});
  c.method("setStatus", &VxTransitionSprite::setStatus, {"Status"});
  c.method("startStatus", &VxTransitionSprite::startStatus, {"Status"});
  c.method("onFinishAnim", &VxTransitionSprite::onFinishAnim, {"str"});
  c.method("onTime", &VxTransitionSprite::onTime);
  c.constructor<double, double, double, rt::Value, int32_t, int32_t, int32_t>(
      {{"X", 0}, {"Y", 0}, "Delay", "Graphic", {"GraphicWidth", 32}, {"GraphicHeight", 32},
       {"FrameRate", DEFAULT_FRAME_RATE}});
}

void VxTransitionSprite::construct(double x, double y, double delay, rt::Value graphic, int32_t graphicWidth,
                                   int32_t graphicHeight, int32_t frameRate) {
  _newStatus = TransitionStatus::UNSET;
  status = TransitionStatus::IN;
  _starting = true;
  _finished = false;
  VxSprite::construct(x, y);
  if (graphic.isNull()) {
    graphic = rt::Value(graphics::VxGraphic::fromClass(GraphicTransTileDiamond::staticClass().asValue()));
    // Replaces the caller's frame size, since the built-in strip is cut into 32-pixel frames: 544
    // / 32 = 17.
    graphicWidth = graphicHeight = 32;
  }
  _delay = delay;
  if (frameRate <= 0) frameRate = DEFAULT_FRAME_RATE;
  loadGraphic(graphic, true, graphicWidth, graphicHeight);
  if (!this->graphic) return;
  // The graphic is marked to outlast this tile, as other tiles may be cut from the same image.
  this->graphic->persist = true;
  this->graphic->set_destroyOnNoUse(false);
  const int32_t n = get_numFrames();
  // The first frame is bare, the last is covered, and the ones between are the movement. With 17
  // frames, "in" runs 1 to 15, "out" runs 15 to 1 and "full" is frame 16; at 40 frames a second
  // either movement takes 15 / 40 = 0.375 seconds. Two frames would leave the range 1 to n - 2
  // empty. Returning here leaves status at IN, so callers need hasAnimations to tell such a tile
  // from a moving one.
  if (n < 3) return;
  auto in = rt::newArray<int32_t>();
  for (int32_t i = 1; i <= n - 2; ++i) in->push(i);
  auto out = rt::newArray<int32_t>();
  for (int32_t i = n - 2; i >= 1; --i) out->push(i);
  animation->add("empty", rt::newArray<int32_t>({0}), 0, false);
  animation->add("in", in, frameRate, false);
  animation->add("full", rt::newArray<int32_t>({n - 1}), 0, false);
  animation->add("out", out, frameRate, false);
  setStatus(TransitionStatus::FULL);
}

// Testing "in" is enough, because construct adds the four animations together or not at all.
bool VxTransitionSprite::hasAnimations() const { return animation && animation->exists("in"); }

// Leaves status and the shown frame alone until the delay has passed: after setStatus(FULL) and
// start(OUT), the tile stays FULL, then goes to OUT and at last to EMPTY. _finished must be
// cleared, or onFinishAnim would ignore the end of the new animation.
void VxTransitionSprite::start(int32_t newStatus) {
  _starting = true;
  _finished = false;
  _count = 0;
  _newStatus = newStatus;
}

void VxTransitionSprite::setStatus(int32_t newStatus) {
  rt::String name;
  switch (newStatus) {
    // UNSET shows the same bare frame as EMPTY but remains a separate status.
    case TransitionStatus::UNSET: name = "empty"; break;
    case TransitionStatus::IN: name = "in"; break;
    case TransitionStatus::OUT: name = "out"; break;
    case TransitionStatus::EMPTY: name = "empty"; break;
    case TransitionStatus::FULL: name = "full"; break;
    default: break;
  }
  // A tile without its animations keeps no frames to show; playing would only log.
  if (hasAnimations()) animation->play(name);
  // Bound weakly, because the sprite holds its animation and a strong callback would make the two
  // keep each other alive.
  animation->finishCallback = rt::bindWeak(this, &VxTransitionSprite::onFinishAnim);
  // Stored after play, so a finish callback raised inside play would still see the old status.
  status = newStatus;
}

void VxTransitionSprite::onFinishAnim(rt::String) {
  if (_finished) return;
  // Set before setStatus, which plays another animation whose end may call back here; the guard
  // above then stops the second pass.
  _finished = true;
  if (status == TransitionStatus::IN) setStatus(TransitionStatus::FULL);
  else if (status == TransitionStatus::OUT) setStatus(TransitionStatus::EMPTY);
}

void VxTransitionSprite::onTime() {
  _starting = false;
  _count = 0;
  // The request has to be applied before it is reset to UNSET.
  setStatus(_newStatus);
  _newStatus = TransitionStatus::UNSET;
}

void VxTransitionSprite::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  if (_starting) {
    // With a delay of 0.5 and updates of 0.25, the second update triggers onTime; a delay of 0
    // triggers it on the first.
    _count += elapsed;
    if (_count >= _delay) onTime();
  }
}

}  // namespace vexel::addons::transition
