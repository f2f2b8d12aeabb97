/*
 * Ties a window and the current input signals to a display list. Input handlers record pointer
 * position and held buttons, find the object under the pointer and dispatch to it, while keys,
 * text and touches go to the stage itself. The window's render signal drives frame(), which raises
 * the frame events, walks the tree and then draws, through OpenGL or into a bitmap for a software
 * window. Listener code runs inside guard(), so an error reaches the uncaught-error listeners when
 * there are some.
 */
#include "platform/prism/Stage.h"

#include <SDL2/SDL.h>

#include "platform/gale/GL.h"
#include "platform/gale/System.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Context3D.h"
#include "platform/prism/CpuRenderer.h"
#include "platform/prism/FileReference.h"
#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/TouchEvent.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/Error.h"

namespace prism {

Stage::Stage(rt::Ref<gale::Window> window)
    : window_(std::move(window)), uncaughtErrorEvents_(rt::make<EventDispatcher>()) {
  if (!window_) rt::throwNullObject();
  width_ = window_->drawableWidth();
  height_ = window_->drawableHeight();
  color_ = window_->attributes().context.background;
  // The window outlives the stage's registrations: the destructor takes them back.
  renderId_ = window_->onRender.add([this] { frame(); });
  activateId_ = window_->onActivate.add([this] { dispatchGuarded(Event::ACTIVATE); });
  deactivateId_ = window_->onDeactivate.add([this] { dispatchGuarded(Event::DEACTIVATE); });
  resizeId_ = window_->onResize.add([this](int32_t, int32_t) { onResize(); });
  gale::Input& in = gale::Input::current();
  keyId_ = in.onKey.add([this](const gale::KeyInput& key) { onKey(key); });
  textId_ = in.onText.add([this](const std::string& text) {
    guard([&] { dispatchEvent(rt::make<TextEvent>(TextEvent::TEXT_INPUT, true, false, rt::String(text))); });
  });
  buttonId_ = in.onMouseButton.add(
      [this](gale::MouseButton b, bool down, double x, double y) { onMouseButton(b, down, x, y); });
  moveId_ = in.onMouseMove.add([this](double x, double y) { onMouseMove(x, y); });
  wheelId_ = in.onMouseWheel.add([this](int32_t delta) { onMouseWheel(delta); });
  // Two guards, so that an error caught from a "mouseOut" listener does not keep MOUSE_LEAVE from
  // being sent.
  leaveId_ = in.onMouseLeave.add([this] {
    guard([&] { pointerOver(nullptr); });
    guard([&] { dispatchEvent(mouseEvent(MouseEvent::MOUSE_LEAVE, rt::Ref<DisplayObject>(this))); });
  });
  // Positions are scaled by the drawable size: an x of 0.5 in a drawable 1280 wide gives 640. A
  // phase other than 0 or 1 counts as the end of the touch.
  touchId_ = in.onTouch.add([this](int32_t phase, int64_t finger, double x, double y, double pressure) {
    const char* type = phase == 0 ? TouchEvent::TOUCH_BEGIN : phase == 1 ? TouchEvent::TOUCH_MOVE : TouchEvent::TOUCH_END;
    // Finger ids are 64-bit on some systems; the low bits tell fingers apart.
    guard([&] {
      dispatchEvent(rt::make<TouchEvent>(type, true, false, static_cast<int32_t>(finger), x * width_, y * height_,
                                         pressure));
    });
  });
}

// The callbacks capture a bare this, so each registration made in the constructor has to be taken
// back here; a new one needs its own id and its own remove.
Stage::~Stage() {
  window_->onRender.remove(renderId_);
  window_->onActivate.remove(activateId_);
  window_->onDeactivate.remove(deactivateId_);
  window_->onResize.remove(resizeId_);
  gale::Input& in = gale::Input::current();
  in.onKey.remove(keyId_);
  in.onText.remove(textId_);
  in.onMouseButton.remove(buttonId_);
  in.onMouseMove.remove(moveId_);
  in.onMouseWheel.remove(wheelId_);
  in.onMouseLeave.remove(leaveId_);
  in.onTouch.remove(touchId_);
}

void Stage::onKey(const gale::KeyInput& key) {
  guard([&] { dispatchEvent(KeyboardEvent::fromNative(key)); });
}

void Stage::moveMouse(double x, double y) {
  // Window units to drawable pixels (they differ on high-DPI screens).
  const int32_t w = window_->width(), h = window_->height();
  // With a window 800 wide and a drawable of 1600, an x of 100 becomes 200. A window size of 0
  // passes the value through instead of dividing by it.
  mouseX_ = w > 0 ? x * width_ / w : x;
  mouseY_ = h > 0 ? y * height_ / h : y;
}

// Modifier keys are read when the event is built. The button flag is bit 0 of buttonsDown_, so
// callers update the mask first. Local coordinates are converted for targets other than the stage.
rt::Ref<MouseEvent> Stage::mouseEvent(const char* type, const rt::Ref<DisplayObject>& target, int32_t delta) const {
  const SDL_Keymod m = SDL_GetModState();
  auto event = rt::make<MouseEvent>(type, true, false, mouseX_, mouseY_, (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0,
                                    (m & KMOD_SHIFT) != 0, (buttonsDown_ & 1u) != 0, delta);
  if (target.get() != this) globalToLocal(*target, mouseX_, mouseY_, event->localX, event->localY);
  return event;
}

void Stage::pointerOver(const rt::Ref<DisplayObject>& target) {
  rt::Ref<DisplayObject> now = target.get() == this ? nullptr : target;
  rt::Ref<DisplayObject> before = over_.lock();
  if (now == before) return;
  // Set before the events go out, so a listener that gets back here sees the new object, and one
  // that throws does not make the same change be raised again. An object freed meanwhile locks to
  // null and gets no "mouseOut".
  over_ = rt::WeakRef<DisplayObject>(now);
  if (before) before->dispatchEvent(mouseEvent(MouseEvent::MOUSE_OUT, before));
  if (now) now->dispatchEvent(mouseEvent(MouseEvent::MOUSE_OVER, now));
}

// Hit-tests at the last recorded position, and the out and over events precede the event itself.
// They share one guard, so an error in them skips the event.
void Stage::dispatchMouse(const char* type, int32_t delta) {
  guard([&] {
    rt::Ref<DisplayObject> target = hitTarget(*this, mouseX_, mouseY_);
    pointerOver(target);
    target->dispatchEvent(mouseEvent(type, target, delta));
  });
}

void Stage::onMouseButton(gale::MouseButton button, bool down, double x, double y) {
  moveMouse(x, y);
  const uint32_t bit = 1u << static_cast<uint32_t>(button);
  // Changed before the dispatch, so the event already shows the new state. A button of value 2
  // uses bit 4 (1 << 2).
  buttonsDown_ = down ? (buttonsDown_ | bit) : (buttonsDown_ & ~bit);
  switch (button) {
    case gale::MouseButton::Left: dispatchMouse(down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP); break;
    case gale::MouseButton::Middle:
      dispatchMouse(down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP);
      break;
    case gale::MouseButton::Right:
      dispatchMouse(down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP);
      break;
  }
}

void Stage::onMouseMove(double x, double y) {
  moveMouse(x, y);
  dispatchMouse(MouseEvent::MOUSE_MOVE);
}

void Stage::onMouseWheel(int32_t delta) { dispatchMouse(MouseEvent::MOUSE_WHEEL, delta); }

bool Stage::handleError(const std::exception& error) {
  if (!uncaughtErrorEvents_->hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) return false;
  std::vector<rt::StackEntry> stack;
  if (auto* thrown = dynamic_cast<const rt::Thrown*>(&error)) stack = thrown->stack();
  uncaughtErrorEvents_->dispatchEvent(rt::make<UncaughtErrorEvent>(rt::caughtValue(error), std::move(stack)));
  return true;
}

// Without a listener f runs outside the try block, so an error leaves it uncaught here. If f
// itself removes the last listener and then throws, handleError returns false and the bare throw
// passes on the same exception object.
void Stage::guard(const std::function<void()>& f) {
  if (!uncaughtErrorEvents_->hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) {
    f();
    return;
  }
  try {
    f();
  } catch (const std::exception& e) {
    if (!handleError(e)) throw;
  }
}

void Stage::dispatchGuarded(const char* type) {
  guard([&] { dispatchEvent(rt::make<Event>(type)); });
}

namespace {
// A snapshot of each container's children: a hook may change the list it is in.
void enterFrame(DisplayObject& object, int32_t deltaTime) {
  // The object's own hook runs before the snapshot, so children it adds are visited this frame;
  // those a child adds to the same list wait for the next.
  object.__enterFrame(deltaTime);
  if (object.is(DisplayObject::KindContainer)) {
    const std::vector<rt::Ref<DisplayObject>> children = static_cast<DisplayObjectContainer&>(object).children();
    for (const auto& child : children)
      if (child) enterFrame(*child, deltaTime);
  }
}
}  // namespace

void Stage::frame() {
  const int32_t now = gale::System::getTimer();
  // The first frame has no predecessor and gets 0; after that, times of 1000 and 1016 give 16.
  const int32_t deltaTime = lastFrameMs_ < 0 ? 0 : now - lastFrameMs_;
  lastFrameMs_ = now;
  // Here rather than in the engine's step, which pauses while a dialog holds the focus.
  guard([] { FileReference::pollDialogs(); });
  dispatchGuarded(Event::ENTER_FRAME);
  guard([&] { DisplayObject::broadcastEnterFrame(); });
  guard([&] { enterFrame(*this, deltaTime); });
  // Outside the guards: a drawing error propagates, while an error caught in the steps above still
  // lets the frame be drawn.
  render();
}

void Stage::render() {
  if (window_->isSoftware()) return renderOnProcessor();
  glViewport(0, 0, width_, height_);
  // Splits 0xRRGGBB into fractions: 0xFF8000 gives 1.0, about 0.502 and 0.
  glClearColor(static_cast<float>((color_ >> 16) & 0xFF) / 255.0f, static_cast<float>((color_ >> 8) & 0xFF) / 255.0f,
               static_cast<float>(color_ & 0xFF) / 255.0f, 1.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  renderer().render(*this, width_, height_);
}

void Stage::renderOnProcessor() {
  if (width_ <= 0 || height_ <= 0) return;
  if (!processorRenderer_) processorRenderer_ = std::make_unique<cpu::Renderer>();
  if (!processorFrame_ || processorFrame_->pixelWidth() != width_ || processorFrame_->pixelHeight() != height_) {
    processorFrame_ = rt::make<BitmapData>(width_, height_, false, 0);
  }
  // The bitmap is reused while the size stays the same, so the last frame has to be painted over
  // first.
  processorFrame_->fill(static_cast<int32_t>(color_));
  processorRenderer_->render(*this, *processorFrame_);
  window_->presentPixels(processorFrame_->pixels().data(), width_, height_);
}

gl::Renderer& Stage::renderer() {
  if (!renderer_) renderer_ = std::make_unique<gl::Renderer>();
  return *renderer_;
}

rt::Ref<Context3D> Stage::context3D() {
  if (window_->isSoftware()) return nullptr;
  if (!context3D_) context3D_ = rt::make<Context3D>();
  return context3D_;
}

// Sizes are updated before the event, so listeners read the new ones; the software bitmap follows
// at the next render.
void Stage::onResize() {
  width_ = window_->drawableWidth();
  height_ = window_->drawableHeight();
  dispatchGuarded(Event::RESIZE);
}

}  // namespace prism
