/*
 * Turns mouse and touch input into a clickable sprite's status, events and label look. On an
 * update, a visible button tests the mouse buttons, then the touches, against its area on its
 * cameras; the result moves the status and fires the matching event. The stage's mouse-up event is
 * a second route to a click, and the shared status and currentInput stop one release from clicking
 * twice. Status, position and alpha changes are passed on to the label, while the animation waits
 * for the next visible update. The text button adds a caption and edits offsets that the typed
 * button's construct must have made first.
 */
#include "vexel/ui/VxButton.h"

#include <cmath>

#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/atlas/VxNode.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/input/touch/VxTouch.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::ui {

// ---- events ----

RT_REGISTER(VxButtonEvent)
void VxButtonEvent::bind(rt::ClassBuilder<VxButtonEvent>& c) {
  c.field("callback", &VxButtonEvent::callback).unlisted();
  c.field("sound", &VxButtonEvent::sound);
  c.method("fire", &VxButtonEvent::fire);
  c.method("destroy", &VxButtonEvent::destroy);
  c.constructor<rt::Value, rt::Ref<sound::VxSound>>({"Callback", "sound"});
}

void VxButtonEvent::construct(rt::Value cb, rt::Ref<sound::VxSound> s) {
  callback = std::move(cb);
  sound = std::move(s);
}

// The sound is read after the callback has returned, so a callback that replaces or clears it
// decides what is played for this same event.
void VxButtonEvent::fire() {
  if (!callback.isNull()) rt::call(callback, {});
  if (sound) sound->play(true, 0);
}

void VxButtonEvent::destroy() {
  callback = rt::Value();
  sound = util::VxDestroyUtil::destroy(sound);
}

// ---- the typed button ----

namespace {
// Mouse buttons and touches are held as plain objects, so their press state is reached by a cast
// across to the input interface. The result is null for a null reference and for an object that is
// no input.
input::IVxInput* asInput(const rt::Ref<rt::Object>& o) { return dynamic_cast<input::IVxInput*>(o.get()); }
// The status is a public integer and the per-status arrays can be replaced by shorter ones, so
// lookups by status test the index first. With four entries, 3 passes while 4 and -1 do not.
bool inRange(int32_t status, int32_t length) { return status >= 0 && status < length; }
}  // namespace

template <>
const char* const VxTypedButton<VxSprite>::className = "vexel.ui.VxTypedButton";
template <>
const char* const VxTypedButton<text::VxText>::className = "vexel.ui.VxTypedButton_vexel_text_VxText";

// The local static builds the class info once, on first use, and each label type gets its own
// because each instance of the template has its own copy of the function.
template <class T>
const rt::ClassInfo& VxTypedButton<T>::staticClass() {
  static const rt::ClassInfo* info = rt::buildClassInfo<VxTypedButton<T>>(className);
  return *info;
}

template <class T>
void VxTypedButton<T>::bind(rt::ClassBuilder<VxTypedButton>& c) {
  using B = VxTypedButton;
  c.field("label", &B::label).property(nullptr, &B::set_label);
  c.field("labelOffsets", &B::labelOffsets);
  c.field("labelAlphas", &B::labelAlphas);
  c.field("statusAnimations", &B::statusAnimations);
  c.field("allowSwiping", &B::allowSwiping);
  c.field("mouseButtons", &B::mouseButtons);
  c.field("maxInputMovement", &B::maxInputMovement);
  c.field("status", &B::status).property(nullptr, &B::set_status);
  c.field("onUp", &B::onUp);
  c.field("onDown", &B::onDown);
  c.field("onOver", &B::onOver);
  c.field("onOut", &B::onOut);
  c.readOnly("justReleased", &B::get_justReleased);
  c.readOnly("released", &B::get_released);
  c.readOnly("pressed", &B::get_pressed);
  c.readOnly("justPressed", &B::get_justPressed);
  c.field("_spriteLabel", &B::_spriteLabel);
  c.field("input", &B::input);
  c.field("currentInput", &B::currentInput);
  c.field("lastStatus", &B::lastStatus);
  c.method("destroy", &B::destroy);
  c.method("update", &B::update, {"elapsed"});
  c.method("draw", &B::draw);
  c.method("set_x", &B::set_x, {"Value"});
  c.method("set_y", &B::set_y, {"Value"});
  c.method("graphicLoaded", &B::graphicLoaded);
  c.method("set_alpha", &B::set_alpha, {"Value"});
  c.method("loadDefaultGraphic", &B::loadDefaultGraphic);
  c.method("updateStatusAnimation", &B::updateStatusAnimation);
  c.method("updateButton", &B::updateButton);
  c.method("onUpHandler", &B::onUpHandler);
  c.method("onDownHandler", &B::onDownHandler);
  c.method("onOverHandler", &B::onOverHandler);
  c.method("onOutHandler", &B::onOutHandler);
  c.method("set_label", &B::set_label, {"Value"});
  c.method("set_status", &B::set_status, {"Value"});
  c.method("setupAnimation", &B::setupAnimation, {"animationName", "frameIndex"});
  c.method("stampOnAtlas", &B::stampOnAtlas, {"atlas"});
  c.method("checkMouseOverlap", &B::checkMouseOverlap);
  c.method("checkTouchOverlap", &B::checkTouchOverlap);
  c.method("checkInput", &B::checkInput, {"pointer", "input", "justPressedPosition", "camera"});
  c.method("updateStatus", &B::updateStatus, {"input"});
  c.method("updateLabelPosition", &B::updateLabelPosition);
  c.method("updateLabelAlpha", &B::updateLabelAlpha);
  c.method("onUpEventListener", &B::onUpEventListener, {"_"});
  c.method("get_justReleased", &B::get_justReleased);
  c.method("get_released", &B::get_released);
  c.method("get_pressed", &B::get_pressed);
  c.method("get_justPressed", &B::get_justPressed);
  c.template constructor<double, double, rt::Value>({{"X", 0}, {"Y", 0}, "OnClick"});
}

template <class T>
void VxTypedButton<T>::construct(double x, double y, rt::Value onClick) {
  // No status has this value, so the first visible update sees a change and plays the starting
  // animation.
  lastStatus = -1;
  // Infinity switches off the movement test in checkInput.
  maxInputMovement = std::numeric_limits<double>::infinity();
  mouseButtons = rt::newArray<int32_t>({-1});
  allowSwiping = true;
  statusAnimations = rt::newArray<rt::String>({"normal", "highlight", "pressed", "disabled"});
  // This array, the animation names above and the offsets below are indexed by status, so their
  // order must follow the VxButtonStatus values.
  labelAlphas = rt::newArray<double>({0.8, 1.0, 0.5, 0.3});
  // The pressed entry moves the label one pixel down. The four points must be separate objects,
  // since destroy puts each one back into the pool and the text button shifts each one in place.
  labelOffsets = rt::newArray<math::VxPoint>(
      {math::VxPoint::get(0, 0), math::VxPoint::get(0, 0), math::VxPoint::get(0, 1), math::VxPoint::get(0, 0)});
  VxSprite::construct(x, y);
  loadDefaultGraphic();
  // The click callback belongs to the up event: it runs on release, not on press.
  onUp = rt::make<VxButtonEvent>(onClick);
  onDown = rt::make<VxButtonEvent>();
  onOver = rt::make<VxButtonEvent>();
  onOut = rt::make<VxButtonEvent>();
  set_status(VxButtonStatus::NORMAL);
  // With a zero scroll factor the button keeps its place on the screen while the camera scrolls. A
  // label set later shares this point.
  scrollFactor.set_x(0);
  scrollFactor.set_y(0);
  // Held weakly by the stage, and quiet once the button is gone: a button dropped
  // without its destroy must not break every later mouse release.
  rt::WeakRef<VxTypedButton> weak(this);
  _upListener = rt::closure([weak](rt::Args args) {
    // The locked reference keeps the button alive until its handler returns, even if the click
    // callback drops the last other reference to it.
    if (auto button = weak.lock()) button->onUpEventListener(args.size() > 0 ? args[0] : rt::Value());
    return rt::Value();
  });
  if (auto stage = VxG::get_stage()) stage->addEventListener(prism::MouseEvent::MOUSE_UP, _upListener);
  input = rt::make<input::VxInput>(0);
}

template <class T>
void VxTypedButton<T>::destroy() {
  if (label) {
    label->destroy();
    label = nullptr;
  }
  _spriteLabel = nullptr;
  onUp = util::VxDestroyUtil::destroy(onUp);
  onDown = util::VxDestroyUtil::destroy(onDown);
  onOver = util::VxDestroyUtil::destroy(onOver);
  onOut = util::VxDestroyUtil::destroy(onOut);
  if (labelOffsets) {
    // The points came from the pool in construct and go back there before the array is dropped.
    for (int32_t i = 0; i < labelOffsets->length(); ++i)
      if (auto p = labelOffsets->get(i)) p.put();
    labelOffsets = nullptr;
  }
  labelAlphas = nullptr;
  // The mouse button or touch belongs to the input system, so the reference is dropped without
  // destroying it.
  currentInput = nullptr;
  input = nullptr;
  // Removal needs the same closure value that was added, which is why it is kept in a field.
  if (!_upListener.isNull()) {
    if (auto stage = VxG::get_stage()) stage->removeEventListener(prism::MouseEvent::MOUSE_UP, _upListener);
    _upListener = rt::Value();
  }
  VxSprite::destroy();
}

// Registers the one-frame animations under the names that statusAnimations lists by default. A
// name changed in one place must be changed in the other, or the status has no animation to play.
template <class T>
void VxTypedButton<T>::graphicLoaded() {
  VxSprite::graphicLoaded();
  setupAnimation("normal", VxButtonStatus::NORMAL);
  setupAnimation("highlight", VxButtonStatus::HIGHLIGHT);
  setupAnimation("pressed", VxButtonStatus::PRESSED);
  setupAnimation("disabled", VxButtonStatus::DISABLED);
}

template <class T>
void VxTypedButton<T>::loadDefaultGraphic() {
  loadGraphic(rt::Value(rt::String(DEFAULT_GRAPHIC)), true, 80, 20);
}

template <class T>
void VxTypedButton<T>::setupAnimation(rt::String animationName, int32_t frameIndex) {
  // A graphic with fewer frames than statuses reuses its last one: with three frames, disabled
  // asks for frame 3 and gets 2; with a single frame, all four statuses show frame 0.
  frameIndex = std::min(frameIndex, get_numFrames() - 1);
  animation->add(animationName, rt::newArray<int32_t>({frameIndex}));
}

template <class T>
void VxTypedButton<T>::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  if (visible) {
    updateButton();
    // set_status does not touch the animation, so when the status changes more than once before
    // this point, just the final one is played.
    if (lastStatus != status) {
      updateStatusAnimation();
      lastStatus = status;
    }
  }
  // Stands outside the visibility test, so the button's own input state moves on even while a
  // hidden button ignores the pointer.
  if (input) input->update();
}

template <class T>
void VxTypedButton<T>::updateStatusAnimation() {
  if (statusAnimations && inRange(status, statusAnimations->length())) animation->play(statusAnimations->get(status));
}

// The label is drawn after the button so that it lies on top, and takes over the button's cameras
// at each draw. The button does not update its label, so a label that needs updates must get them
// elsewhere.
template <class T>
void VxTypedButton<T>::draw() {
  VxSprite::draw();
  if (_spriteLabel && _spriteLabel->visible) {
    _spriteLabel->set_cameras(_cameras);
    _spriteLabel->draw();
  }
}

// The overlap checks do more than answer: through updateStatus they also record a new press and
// fire down and over. A click needs the input that pressed to be released while the pointer is
// over the button; with no overlap, a highlighted or pressed button goes back to normal.
template <class T>
void VxTypedButton<T>::updateButton() {
  if (status == VxButtonStatus::DISABLED) return;
  bool overlap = checkMouseOverlap();
  // Touches are tried when the mouse found nothing, so one update does not handle both.
  if (!overlap) overlap = checkTouchOverlap();
  if (auto* current = asInput(currentInput); current && current->get_justReleased() && overlap) onUpHandler();
  if (status != VxButtonStatus::NORMAL) {
    // Read again because onUpHandler clears currentInput. After a click the release is thus not
    // seen here, and the button stays highlighted under the pointer instead of firing out as well.
    auto* current = asInput(currentInput);
    if (!overlap || (current && current->get_justReleased())) onOutHandler();
  }
}

template <class T>
bool VxTypedButton<T>::checkMouseOverlap() {
  bool overlap = false;
  CameraList cams = getCameras();
  for (int32_t c = 0; cams && c < cams->length(); ++c) {
    rt::Ref<VxCamera> camera = cams->get(c);
    if (!camera) continue;  // an empty slot: no camera to test the pointer on
    for (int32_t i = 0; mouseButtons && i < mouseButtons->length(); ++i) {
      auto button = input::mouse::VxMouseButton::getByID(mouseButtons->get(i));
      // The position comes from the mouse and the press state from the button. The loop goes on
      // after a hit, because a later button may be the one just pressed: stopping at a first
      // button that merely hovers would lose that press.
      if (button && checkInput(VxG::mouse, button, button->justPressedPosition, camera)) overlap = true;
    }
  }
  return overlap;
}

template <class T>
bool VxTypedButton<T>::checkTouchOverlap() {
  bool overlap = false;
  // Without a touch manager the list is null and the inner loop does not run.
  auto touches = VxG::touches ? VxG::touches->list : nullptr;
  CameraList cams = getCameras();
  for (int32_t c = 0; cams && c < cams->length(); ++c) {
    rt::Ref<VxCamera> camera = cams->get(c);
    if (!camera) continue;  // an empty slot: no camera to test the pointer on
    for (int32_t i = 0; touches && i < touches->length(); ++i) {
      auto touch = touches->get(i);
      if (touch && checkInput(touch, touch, touch->justPressedPosition, camera)) overlap = true;
    }
  }
  return overlap;
}

// Tests one input on one camera and, on a hit, lets updateStatus act on it before returning true.
template <class T>
bool VxTypedButton<T>::checkInput(rt::Ref<input::VxPointer> pointer, rt::Ref<rt::Object> in,
                                  math::VxPoint justPressedPosition, rt::Ref<VxCamera> camera) {
  // Applies to the input that pressed the button. With a limit of 10, a press at (100, 50) that is
  // now at (112, 50) has moved 12, so the press is forgotten and counts as no overlap for this
  // pass.
  if (maxInputMovement != std::numeric_limits<double>::infinity() &&
      justPressedPosition.distanceTo(pointer->getScreenPosition(nullptr, math::VxPoint::weak())) > maxInputMovement &&
      in == currentInput) {
    currentInput = nullptr;
    return false;
  }
  // The position is asked for per camera, since the same pointer can stand for a different world
  // point on each.
  if (overlapsPoint(pointer->getWorldPosition(camera, _point), true, camera)) {
    updateStatus(in);
    return true;
  }
  return false;
}

template <class T>
void VxTypedButton<T>::updateStatus(rt::Ref<rt::Object> in) {
  auto* state = asInput(in);
  if (!state) return;
  if (state->get_justPressed()) {
    currentInput = in;
    // Follows the assignment above so that the down callback already sees which input pressed.
    onDownHandler();
  } else if (status == VxButtonStatus::NORMAL) {
    // A pointer pressed elsewhere and dragged onto the button presses it, but currentInput is not
    // set to it. updateButton therefore does not take its release for a click; onUpEventListener
    // does. Requiring the normal status keeps over and down from firing again while the pointer
    // rests here.
    if (allowSwiping && state->get_pressed()) onDownHandler();
    else onOverHandler();
  }
}

template <class T>
void VxTypedButton<T>::onUpHandler() {
  // Status, input and currentInput are settled before the event fires, so a callback that sets its
  // own status, such as disabled, is not overwritten by this handler.
  set_status(VxButtonStatus::HIGHLIGHT);
  if (input) input->release();
  currentInput = nullptr;
  if (onUp) onUp->fire();
}

template <class T>
void VxTypedButton<T>::onDownHandler() {
  set_status(VxButtonStatus::PRESSED);
  if (input) input->press();
  if (onDown) onDown->fire();
}

template <class T>
void VxTypedButton<T>::onOverHandler() {
  // With the mouse disabled, as in touch-only use, hovering neither highlights the button nor
  // fires the over event.
  if (!VxG::mouse->enabled) {
    set_status(VxButtonStatus::NORMAL);
    return;
  }
  set_status(VxButtonStatus::HIGHLIGHT);
  if (onOver) onOver->fire();
}

// currentInput is kept, so a press that slides off the button and comes back can still end in a
// click.
template <class T>
void VxTypedButton<T>::onOutHandler() {
  set_status(VxButtonStatus::NORMAL);
  if (input) input->release();
  if (onOut) onOut->fire();
}

// The stage calls this outside the update loop, so the button checks for itself that it is shown
// and active. A click handled here leaves the status highlighted and currentInput null, so
// updateButton does not repeat it; in the other order, the pressed test fails here.
template <class T>
void VxTypedButton<T>::onUpEventListener(rt::Value) {
  if (visible && exists && active && status == VxButtonStatus::PRESSED) onUpHandler();
}

template <class T>
rt::Ref<T> VxTypedButton<T>::set_label(rt::Ref<T> value) {
  // A label that is replaced gets a point of its own back: destroying it must not put
  // the button's scroll factor into the pool.
  if (_spriteLabel && _spriteLabel != value && _spriteLabel->scrollFactor == scrollFactor)
    _spriteLabel->scrollFactor = math::VxPoint::get(scrollFactor.get_x(), scrollFactor.get_y());
  // The label gives its own point back to the pool and shares the button's, so that both scroll
  // alike.
  if (value) {
    value->scrollFactor.put();
    value->scrollFactor = scrollFactor;
  }
  // The label replaced here is not destroyed; that is left to whoever still holds it.
  label = value;
  _spriteLabel = value;
  updateLabelPosition();
  return value;
}

template <class T>
int32_t VxTypedButton<T>::set_status(int32_t value) {
  status = value;
  updateLabelAlpha();
  return value;
}

template <class T>
void VxTypedButton<T>::updateLabelPosition() {
  if (!_spriteLabel) return;
  // A status without an entry places the label at the button itself.
  math::VxPoint offset = labelOffsets && inRange(status, labelOffsets->length()) ? labelOffsets->get(status) : nullptr;
  const double ox = offset ? offset.get_x() : 0, oy = offset ? offset.get_y() : 0;
  // Flooring comes before the offset is added, so the label follows the pixel the button is drawn
  // at. A button at 10.7 with offset 0 puts its label at 10, not 10.7.
  _spriteLabel->set_x((pixelPerfectPosition ? std::floor(x) : x) + ox);
  _spriteLabel->set_y((pixelPerfectPosition ? std::floor(y) : y) + oy);
}

// The label's alpha is the button's alpha times the entry for the status: a half transparent
// button in the normal status gives 0.5 * 0.8 = 0.4. A status without an entry leaves the label's
// alpha as it is.
template <class T>
void VxTypedButton<T>::updateLabelAlpha() {
  if (_spriteLabel && labelAlphas && inRange(status, labelAlphas->length()))
    _spriteLabel->set_alpha(alpha * labelAlphas->get(status));
}

// The label has a world position of its own, so each move of the button has to be passed on to it.
// The sprite's setter runs first because the label is placed from the stored x.
template <class T>
double VxTypedButton<T>::set_x(double value) {
  VxSprite::set_x(value);
  updateLabelPosition();
  return x;
}

template <class T>
double VxTypedButton<T>::set_y(double value) {
  VxSprite::set_y(value);
  updateLabelPosition();
  return y;
}

template <class T>
double VxTypedButton<T>::set_alpha(double value) {
  VxSprite::set_alpha(value);
  updateLabelAlpha();
  return alpha;
}

// False means that the button or its label got no node. If just the label failed, the button's
// frames may already have moved to the atlas, and they are not put back.
template <class T>
bool VxTypedButton<T>::stampOnAtlas(rt::Ref<graphics::atlas::VxAtlas> atlas) {
  auto node = atlas->addNode(rt::Value(graphic ? graphic->bitmap : nullptr), graphic ? graphic->key : rt::String());
  bool result = node != nullptr;
  if (!result) return false;
  // Only a tile-frame collection says how to cut the node; other frames stay as they are.
  if (auto tiles = rt::dynamicCast<graphics::frames::VxTileFrames>(frames)) {
    math::VxPoint tileSize = math::VxPoint::get(tiles->tileSize.get_x(), tiles->tileSize.get_y());
    set_frames(node->getTileFrames(tileSize));
    tileSize.put();
  }
  if (_spriteLabel) {
    auto labelGraphic = _spriteLabel->graphic;
    auto labelNode = atlas->addNode(rt::Value(labelGraphic ? labelGraphic->bitmap : nullptr),
                                    labelGraphic ? labelGraphic->key : rt::String());
    result = labelNode != nullptr;
    // The label is a single picture, so its whole node becomes one frame.
    if (labelNode) _spriteLabel->set_frames(labelNode->getImageFrame());
  }
  return result;
}

// The template's bodies live here, so these lines must follow all of them. Another label type
// would need its own className, an instantiation here with its extern line in the header, and a
// registration below.
template class VxTypedButton<VxSprite>;
template class VxTypedButton<text::VxText>;

namespace {
[[maybe_unused]] const bool spriteButtonRegistered =
    rt::ClassRegistry::add(VxTypedButton<VxSprite>::className, &VxTypedButton<VxSprite>::staticClass);
[[maybe_unused]] const bool textButtonRegistered =
    rt::ClassRegistry::add(VxTypedButton<text::VxText>::className, &VxTypedButton<text::VxText>::staticClass);
}  // namespace

// ---- the text button ----

RT_REGISTER(VxButton)
void VxButton::bind(rt::ClassBuilder<VxButton>& c) {
  c.property("text", &VxButton::get_text, &VxButton::set_text);
  c.method("get_text", &VxButton::get_text);
  c.method("set_text", &VxButton::set_text, {"Text"});
  c.method("initLabel", &VxButton::initLabel, {"Text"});
  c.method("resetHelpers", &VxButton::resetHelpers);
  c.staticField("NORMAL", &VxButton::NORMAL);
  c.staticField("HIGHLIGHT", &VxButton::HIGHLIGHT);
  c.staticField("PRESSED", &VxButton::PRESSED);
  c.staticField("DISABLED", &VxButton::DISABLED);
  c.constructor<double, double, rt::String, rt::Value>({{"X", 0}, {"Y", 0}, "Text", "OnClick"});
}

void VxButton::construct(double x, double y, rt::String text, rt::Value onClick) {
  VxTypedButton::construct(x, y, onClick);
  for (int32_t i = 0; i < labelOffsets->length(); ++i) {
    math::VxPoint offset = labelOffsets->get(i);
    // Moves the point held in the array, so the y offsets become 3, 3, 4 and 3. This must come
    // before initLabel, which places the caption by them.
    offset.set(offset.get_x(), offset.get_y() + 3);
  }
  initLabel(text);
}

void VxButton::initLabel(rt::String text) {
  if (text.isNull()) return;
  math::VxPoint normal = labelOffsets->get(VxButtonStatus::NORMAL);
  // The field is as wide as the default graphic's 80 pixel frame, so the centred text sits in the
  // middle of the button.
  auto caption = rt::make<text::VxText>(this->x + normal.get_x(), this->y + normal.get_y(), 80, text);
  set_label(caption);
  caption->setFormat(rt::String(), 8, 0x333333, "center");
  // set_label positions the caption but does not set its alpha, so the entry for the current
  // status is applied here.
  if (inRange(status, labelAlphas->length())) caption->set_alpha(labelAlphas->get(status));
  caption->drawFrame(true);
}

rt::String VxButton::get_text() { return label ? label->text : rt::String(); }

rt::String VxButton::set_text(rt::String text) {
  if (!label) {
    // The first text that is not null creates the caption for a button built without one.
    if (!text.isNull()) initLabel(text);
  } else {
    label->set_text(text);
  }
  return text;
}

void VxButton::resetHelpers() {
  VxTypedButton::resetHelpers();
  // A button without text has no caption to fit.
  if (!label) return;
  // The caption's field follows the button's width, cut to a whole number, so that the text stays
  // centred when the button's size changes.
  label->frameWidth = rt::toInt(get_width());
  label->set_fieldWidth(label->frameWidth);
  label->set_size(label->get_size());
}

}  // namespace vexel::ui
