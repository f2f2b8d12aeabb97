/*
 * Runs a preloader display object through progress, complete and unload events, and signals
 * onComplete once it has gone. Both routes to the end, the unload listener and start() without a
 * display, meet in finish().
 */
#include "platform/prism/Preloader.h"

#include "platform/prism/Application.h"
#include "platform/prism/ProgressEvent.h"
#include "runtime/Function.h"

namespace prism {

const rt::Ref<LoaderInfo>& LoaderInfo::root() {
  static const rt::Ref<LoaderInfo> info = rt::make<LoaderInfo>();
  return info;
}

Preloader::Preloader(rt::Ref<DisplayObject> display, rt::Ref<DisplayObjectContainer> root) : display_(std::move(display)) {
  if (!root) {
    if (auto* app = Application::current()) root = app->stage();
  }
  root_ = rt::WeakRef<DisplayObjectContainer>(root);
  if (!display_) return;
  // The listener must not keep the wrapper alive: the owner decides its life.
  rt::WeakRef<Preloader> self(this);
  // lock() holds the wrapper for the whole call, even if an onComplete handler drops the owner's
  // reference.
  unloadListener_ = rt::closure([self](rt::Args) {
    if (auto p = self.lock()) p->onUnload();
    return rt::Value();
  });
  display_->addEventListener(UNLOAD, unloadListener_);
  if (root) root->addChild(display_);
}

Preloader::~Preloader() {
  if (display_) display_->removeEventListener(UNLOAD, unloadListener_);
}

// The shared counts are set before the event goes out, so its listeners read the new values.
void Preloader::update(int32_t loaded, int32_t total) {
  auto& info = LoaderInfo::root();
  info->bytesLoaded = loaded;
  info->bytesTotal = total;
  if (display_) display_->dispatchEvent(rt::make<ProgressEvent>(ProgressEvent::PROGRESS, true, true, loaded, total));
}

void Preloader::start() {
  // Set before dispatching, because a listener may raise "unload" during "complete" and onUnload
  // finishes only when this is true.
  ready_ = true;
  auto& info = LoaderInfo::root();
  info->bytesLoaded = info->bytesTotal;
  if (!display_) {
    finish();
    return;
  }
  // onUnload clears display_ in mid-dispatch; this reference keeps the object alive and lets the
  // test below see that it has already unloaded.
  rt::Ref<DisplayObject> keep = display_;
  auto event = rt::make<Event>(COMPLETE, true, true);
  keep->dispatchEvent(event);
  // Not cancelled: the kit raises "unload" itself, which ends the screen through its
  // own listener.
  if (!event->isDefaultPrevented() && display_ == keep) keep->dispatchEvent(rt::make<Event>(UNLOAD));
}

void Preloader::onUnload() {
  if (!display_) return;
  rt::Ref<DisplayObject> display = display_;
  display->removeEventListener(UNLOAD, unloadListener_);
  if (auto root = root_.lock(); root && display->parent().get() == root.get()) root->removeChild(display);
  display_ = nullptr;
  // An unload before start() only drops the display; the later start() then finds none and
  // finishes directly.
  if (ready_) finish();
}

void Preloader::finish() {
  if (completed_) return;
  // Set before dispatching so that a handler calling start() again cannot fire the signal twice.
  completed_ = true;
  onComplete.dispatch();
}

}  // namespace prism
