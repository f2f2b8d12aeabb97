/*
 * Keeps the game's cameras in drawing order and runs each frame's steps over them. A frame's
 * drawing goes lock, render, unlock: lock clears the cameras and records which are frozen, and the
 * other two rely on that record. The default draw targets are one array shared with VxCamera.
 * Scripts reach some operations through variants that check their arguments before calling the
 * plain ones.
 */
#include "vexel/system/frontEnds/CameraFrontEnd.h"

#include <algorithm>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPassBound.h"
#include "vexel/util/VxSignal.h"

namespace vexel::system::frontEnds {

namespace ranges = system::ranges;

namespace {
// Every camera of a list, in order, its empty slots (a script may write null into the
// list) passed over; the length is read before each slot, as a group's walks read theirs.
template <class Visit>
void eachCamera(const CameraList& list, Visit&& visit) {
  // The local reference keeps the camera alive during the visit, even if a callback takes it out
  // of the list.
  for (int32_t i = 0; i < list->length(); ++i)
    if (rt::Ref<VxCamera> camera = list->get(i)) visit(*camera);
}
}  // namespace

RT_REGISTER(CameraFrontEnd)
void CameraFrontEnd::bind(rt::ClassBuilder<CameraFrontEnd>& c) {
  c.field("list", &CameraFrontEnd::list);
  c.field("defaults", &CameraFrontEnd::defaults);
  c.property("bgColor", &CameraFrontEnd::get_bgColor, &CameraFrontEnd::set_bgColor);
  c.field("cameraAdded", &CameraFrontEnd::cameraAdded);
  c.field("cameraRemoved", &CameraFrontEnd::cameraRemoved);
  c.field("cameraResized", &CameraFrontEnd::cameraResized);
  c.field("useBufferLocking", &CameraFrontEnd::useBufferLocking);
  c.method("add", &CameraFrontEnd::add, {"NewCamera", {"DefaultDrawTarget", true}});
  // Scripts get the checked variant under the plain name, as they do for fade, flash, shake and
  // update; C++ code calls the plain methods directly.
  c.method("remove", &CameraFrontEnd::removeByName, {"Camera", {"Destroy", true}});
  c.method("reset", &CameraFrontEnd::reset, {"NewCamera"});
  c.method("setDefaultDrawTarget", &CameraFrontEnd::setDefaultDrawTarget, {"camera", "value"});
  c.method("get_bgColor", &CameraFrontEnd::get_bgColor);
  c.method("set_bgColor", &CameraFrontEnd::set_bgColor, {"Color"});
  c.method("fade", &CameraFrontEnd::fadeByName,
           {{"Color", static_cast<int32_t>(0xFF000000u)},
            {"Duration", 1},
            {"FadeIn", false},
            "OnComplete",
            {"Force", false}});
  c.method("flash", &CameraFrontEnd::flashByName,
           {{"Color", static_cast<int32_t>(0xFFFFFFFFu)}, {"Duration", 1}, "OnComplete", {"Force", false}});
  c.method("shake", &CameraFrontEnd::shakeByName,
           {{"Intensity", 0.05}, {"Duration", 0.5}, "OnComplete", {"Force", true}, "Axes"});
  c.method("update", &CameraFrontEnd::updateByName, {"elapsed"});
  c.method("lock", &CameraFrontEnd::lock);
  c.method("render", &CameraFrontEnd::render);
  c.method("unlock", &CameraFrontEnd::unlock);
  c.method("resize", &CameraFrontEnd::resize);
  c.constructor<>();
}

void CameraFrontEnd::construct() {
  list = rt::newArray<rt::Ref<VxCamera>>();
  defaults = rt::newArray<rt::Ref<VxCamera>>();
  cameraAdded = rt::make<util::VxSignal1>();
  cameraRemoved = rt::make<util::VxSignal1>();
  cameraResized = rt::make<util::VxSignal1>();
  useBufferLocking = false;
  // VxCamera holds the same array, so changes made through defaults show there at once. Assigning
  // a new array to defaults would part the two until this is set again, as reset does.
  VxCamera::_defaultCameras = defaults;
}

rt::Ref<VxCamera> CameraFrontEnd::add(rt::Ref<VxCamera> camera, bool defaultDrawTarget) {
  rt::Ref<VxGame> game = VxG::game;
  // Inserting at the input container's index puts the new camera above those added before it and
  // keeps it below that container.
  game->addChildAt(camera->flashSprite, game->getChildIndex(game->_inputContainer));
  list->push(camera);
  if (defaultDrawTarget) defaults->push(camera);
  // The ID is the camera's place in the list, so a third camera gets 2. It is set before the
  // signal so that listeners can read it.
  camera->ID = list->length() - 1;
  cameraAdded->dispatch1(rt::Value(camera));
  return camera;
}

void CameraFrontEnd::remove(rt::Ref<VxCamera> camera, bool destroy) {
  // A null camera is treated like one that is not in the list: a warning and no change.
  int32_t at = camera ? list->indexOf(camera) : -1;
  if (at < 0) {
    VxG::log->warn("VxG.cameras.remove(): The camera you attempted to remove is not a part of the game.");
    return;
  }
  if (camera->flashSprite && VxG::game->getChildIndex(camera->flashSprite) >= 0)
    VxG::game->removeChild(camera->flashSprite);
  list->erase(at, 1);
  defaults->remove(camera);
  // Closes the gap in the IDs: after taking out the second of three cameras, the one with ID 2
  // gets 1. This happens only in tile rendering.
  if (VxG::renderTile)
    for (int32_t i = 0; i < list->length(); ++i)
      if (auto other = list->get(i)) other->ID = i;
  // Discarded before the signal goes out, so with destroy set, listeners should use the camera
  // only to identify it.
  if (destroy) util::VxDestroyUtil::discard(camera);
  cameraRemoved->dispatch1(rt::Value(camera));
}

void CameraFrontEnd::removeByName(rt::Ref<VxCamera> camera, bool destroy) {
  // The main camera stays in the list when its destroy is refused; any other leaves it.
  if (destroy && camera == VxG::camera) rt::Reflect::checkDestroy(camera.get());
  remove(camera, destroy);
}

void CameraFrontEnd::reset(rt::Ref<VxCamera> newCamera) {
  // Slot 0 is taken each time because every removal moves the rest down by one.
  while (!list->empty()) {
    if (auto camera = list->get(0)) remove(camera, true);
    else list->splice(0, 1);  // an empty slot: no camera to take out
  }
  defaults->clear();  // what is left is no camera of the list (empty slots a script wrote)
  if (!newCamera) newCamera = rt::make<VxCamera>(0.0, 0.0, VxG::width, VxG::height, 0.0);
  // add dispatches cameraAdded before it returns, so those listeners run before VxG::camera is set
  // to the new camera.
  VxG::camera = add(newCamera, true);
  newCamera->ID = 0;
  VxCamera::_defaultCameras = defaults;
}

void CameraFrontEnd::setDefaultDrawTarget(rt::Ref<VxCamera> camera, bool value) {
  if (!list->contains(camera)) {
    VxG::log->warn("VxG.cameras.setDefaultDrawTarget(): The specified camera is not a part of the game.");
    return;
  }
  // Checking first makes repeated calls harmless: a camera already among the targets is not added
  // twice.
  bool present = defaults->contains(camera);
  if (value && !present) defaults->push(camera);
  if (!value && present) defaults->remove(camera);
}

rt::Ref<VxCamera> CameraFrontEnd::top() const {
  for (int32_t i = list ? list->length() - 1 : -1; i >= 0; --i)
    if (auto camera = list->get(i)) return camera;
  return nullptr;
}

// Reads the main camera alone, while the setter writes to the whole list, so the value need not
// hold for the other cameras. Opaque black stands in when there is no main camera.
int32_t CameraFrontEnd::get_bgColor() {
  return VxG::camera ? VxG::camera->bgColor : static_cast<int32_t>(0xFF000000u);
}

int32_t CameraFrontEnd::set_bgColor(int32_t color) {
  eachCamera(list, [color](VxCamera& camera) { camera.bgColor = color; });
  return color;
}

// Every camera receives onComplete, so with three cameras it can run three times. It is passed on
// without being moved, since the next camera needs it too; flash and shake do the same.
void CameraFrontEnd::fade(int32_t color, double duration, bool fadeIn, rt::Value onComplete, bool force) {
  eachCamera(list, [&](VxCamera& camera) { camera.fade(color, duration, fadeIn, onComplete, force); });
}

void CameraFrontEnd::flash(int32_t color, double duration, rt::Value onComplete, bool force) {
  eachCamera(list, [&](VxCamera& camera) { camera.flash(color, duration, onComplete, force); });
}

void CameraFrontEnd::shake(double intensity, double duration, rt::Value onComplete, bool force, rt::Value axes) {
  eachCamera(list, [&](VxCamera& camera) { camera.shake(intensity, duration, onComplete, force, axes); });
}

// The range check comes before any camera is touched, here and in the variants below.
void CameraFrontEnd::fadeByName(int32_t color, double duration, bool fadeIn, rt::Value onComplete, bool force) {
  ranges::duration("fade the cameras over", duration);
  fade(color, duration, fadeIn, std::move(onComplete), force);
}

void CameraFrontEnd::flashByName(int32_t color, double duration, rt::Value onComplete, bool force) {
  ranges::duration("flash the cameras for", duration);
  flash(color, duration, std::move(onComplete), force);
}

void CameraFrontEnd::shakeByName(double intensity, double duration, rt::Value onComplete, bool force, rt::Value axes) {
  ranges::intensity("shake the cameras by", intensity);
  ranges::duration("shake the cameras for", duration);
  shake(intensity, duration, std::move(onComplete), force, std::move(axes));
}

void CameraFrontEnd::updateByName(double elapsed) {
  ranges::stepTime("update the cameras by", elapsed);
  update(elapsed);
}

namespace {
// Callers write the flag as "c && c->active" because arguments are evaluated before this null test
// runs.
bool takesPart(const rt::Ref<VxCamera>& c, bool flag) { return c && c->exists && flag; }
// The cameras frozen when this frame's drawing began: a camera frozen during the frame is
// still flushed in it, so its kept picture is that frame's.
std::vector<const VxCamera*>& keptThisFrame() {
  // Filled by lock and searched by render and unlock. The pointers are only compared, never
  // followed, and hold no reference to the cameras.
  static std::vector<const VxCamera*> kept;
  return kept;
}
bool keepsThisFrame(const rt::Ref<VxCamera>& c) {
  const auto& kept = keptThisFrame();
  return std::find(kept.begin(), kept.end(), c.get()) != kept.end();
}
}  // namespace

void CameraFrontEnd::update(double elapsed) {
  // A camera a fade's or flash's completion appends is updated in this pass (up to the
  // pass bound).
  util::VxLiveLengthWalk<rt::Ref<VxCamera>> cameras(list, "CameraFrontEnd.update");
  while (cameras.next())
    if (const rt::Ref<VxCamera>& c = cameras.item(); takesPart(c, c && c->active)) c->update(elapsed);
}

void CameraFrontEnd::lock() {
  // Last frame's entries must go, or a camera that has since been unfrozen would still be skipped.
  keptThisFrame().clear();
  for (int32_t i = 0; i < list->length(); ++i) {
    auto c = list->get(i);
    if (!takesPart(c, c && c->visible)) continue;
    c->_bufferHeld = false;
    if (c->pictureFrozen) {
      keptThisFrame().push_back(c.get());
      // Its canvas (or buffer) keeps the last frame's drawing, which the display kit
      // redraws whenever it cannot show its held layer; nothing drawn on it now is shown.
      c->clearDrawStack();
      c->_bufferHeld = VxG::renderBlit;
      continue;
    }
    if (VxG::renderBlit) {
      // Brings the buffer to its current size before it is locked and filled.
      c->checkResize();
      if (useBufferLocking) c->buffer->lock();
      c->fill(c->bgColor, c->useBgAlphaBlending);
      if (c->screen) c->screen->dirty = true;
    } else {
      c->clearDrawStack();
      c->canvas->graphics()->clear();
      // Unsigned so that the shift below brings in zeros; a signed 0xFF000000 shifted right by 24
      // would give -1 instead of 255.
      uint32_t argb = static_cast<uint32_t>(c->bgColor);
      // Colour and alpha are passed apart here: 0x80FF0000 becomes colour 0xFF0000 with alpha 128
      // / 255, about 0.5.
      c->fill(static_cast<int32_t>(argb & 0xFFFFFFu), c->useBgAlphaBlending, (argb >> 24) / 255.0);
    }
  }
}

// A camera unfrozen after lock is still skipped until the next frame, as lock did not clear it for
// new drawing.
void CameraFrontEnd::render() {
  for (int32_t i = 0; i < list->length(); ++i) {
    auto c = list->get(i);
    if (takesPart(c, c && c->visible) && !keepsThisFrame(c)) c->render();
  }
}

void CameraFrontEnd::unlock() {
  for (int32_t i = 0; i < list->length(); ++i) {
    auto c = list->get(i);
    if (!takesPart(c, c && c->visible)) continue;
    if (!keepsThisFrame(c)) {
      // Effects are drawn after the camera's content so that they lie over it, and before the
      // picture hold below so that a held picture includes them.
      c->drawFX();
      if (VxG::renderBlit) {
        // Pairs with the lock taken in lock(), so useBufferLocking must not change between the two
        // calls.
        if (useBufferLocking) c->buffer->unlock();
        if (c->screen) c->screen->dirty = true;
      }
    }
    // Runs for frozen cameras as well, unlike the drawing above.
    c->applyPictureHold();
  }
}

// Reaches hidden and inactive cameras too, so they have the right size when they are shown again.
void CameraFrontEnd::resize() {
  eachCamera(list, [](VxCamera& camera) { camera.onResize(); });
}

}  // namespace vexel::system::frontEnds
