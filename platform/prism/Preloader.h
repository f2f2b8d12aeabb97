#pragma once
// The preloader wrapper: puts a preloader display object on the display root and talks
// to it through events while the libraries load.
//
// update() raises "progress" (bubbling, cancelable) on it; start() raises "complete"
// (bubbling, cancelable) and, unless the display object cancels that, "unload" at once.
// A display object that cancels "complete" raises "unload" itself when it is done. On
// "unload" the wrapper stops listening, takes the object off the display root (when it
// is still there), forgets it and, once start() has been called, fires onComplete. The
// completion fires exactly once.
#include "platform/gale/Signal.h"
#include "platform/prism/DisplayObject.h"

namespace prism {

// Byte counts of the display root's loading.
class LoaderInfo : public rt::Object {
 public:
  int32_t bytesLoaded = 0;
  int32_t bytesTotal = 0;
  // The display root's loader information (one for the program).
  static const rt::Ref<LoaderInfo>& root();
};

class Preloader : public rt::Object {
 public:
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* UNLOAD = "unload";

  // root: the display root; null means the current application's stage.
  explicit Preloader(rt::Ref<DisplayObject> display, rt::Ref<DisplayObjectContainer> root = nullptr);
  ~Preloader() override;

  void update(int32_t loaded, int32_t total);
  void start();

  bool ready() const { return ready_; }
  bool complete() const { return completed_; }
  const rt::Ref<DisplayObject>& display() const { return display_; }
  gale::Signal<> onComplete;

 private:
  void onUnload();
  void finish();

  rt::Ref<DisplayObject> display_;
  rt::WeakRef<DisplayObjectContainer> root_;
  rt::Value unloadListener_;
  bool ready_ = false;
  bool completed_ = false;
};

}  // namespace prism
