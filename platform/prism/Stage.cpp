#include "platform/prism/Stage.h"

#include "platform/gale/GL.h"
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
}

Stage::~Stage() {
  window_->onRender.remove(renderId_);
  window_->onActivate.remove(activateId_);
  window_->onDeactivate.remove(deactivateId_);
  window_->onResize.remove(resizeId_);
}

bool Stage::handleError(const std::exception& error) {
  if (!uncaughtErrorEvents_->hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) return false;
  std::vector<std::string> stack;
  if (auto* thrown = dynamic_cast<const rt::Thrown*>(&error)) stack = thrown->stack();
  uncaughtErrorEvents_->dispatchEvent(rt::make<UncaughtErrorEvent>(rt::caughtValue(error), std::move(stack)));
  return true;
}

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

void Stage::frame() {
  dispatchGuarded(Event::ENTER_FRAME);
  render();
}

void Stage::render() {
  glViewport(0, 0, width_, height_);
  glClearColor(static_cast<float>((color_ >> 16) & 0xFF) / 255.0f, static_cast<float>((color_ >> 8) & 0xFF) / 255.0f,
               static_cast<float>(color_ & 0xFF) / 255.0f, 1.0f);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Stage::onResize() {
  width_ = window_->drawableWidth();
  height_ = window_->drawableHeight();
  dispatchGuarded(Event::RESIZE);
}

}  // namespace prism
