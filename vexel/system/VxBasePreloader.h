#pragma once
// The preloader screens' base. DefaultPreloader adapts a display object to the display
// kit's preloading protocol ("addedToStage", "progress" and "complete" in, "unload"
// out); VxBasePreloader adds the minimum display time, the shown percentage, the
// per-frame drive and the hooks a screen overrides.
#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"
#include "runtime/Reflect.h"

namespace vexel::system {

class DefaultPreloader : public prism::Sprite {
  RT_CLASS(DefaultPreloader, prism::Sprite, "vexel.system._VxBasePreloader.DefaultPreloader")
 public:
  void construct();

  virtual void onInit() {}
  // The hook through which byte progress reaches a preloader.
  virtual void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) {}
  // Dispatches "unload": the display kit's signal that the preloader is finished.
  virtual void onLoaded();

  void onAddedToStage(rt::Value event);
  void onProgress(rt::Value event);
  // Always prevents the default, so the preloader decides when it ends.
  void onComplete(rt::Value event);
};

class VxBasePreloader : public DefaultPreloader {
  RT_CLASS(VxBasePreloader, DefaultPreloader, "vexel.system.VxBasePreloader")
 public:
  double minDisplayTime = 0;  // seconds; 0 or less: no minimum
  double _percent = 0;
  int32_t _width = 0;
  int32_t _height = 0;
  bool _loaded = false;
  bool _destroyed = false;
  double _startTime = 0;  // wall-clock milliseconds since the epoch

  // Loading counts as complete from construction on: only the minimum display time
  // decides how long the screen stays.
  void construct(double minDisplayTime = 0);

  void onInit() override;
  // Byte progress never moves the shown percentage.
  void onUpdate(int32_t bytesLoaded, int32_t bytesTotal) override;
  // Records completion; the "unload" signal waits for onEnterFrame.
  void onLoaded() override;

  virtual void create() {}
  virtual void destroy() {}
  virtual void update(double percent) {}

  void onEnterFrame(rt::Value event);

  // An instance of the bitmap-data class made by name with the arguments 0 and 0,
  // wrapped in a Bitmap (or not), handed to onLoad at once and returned.
  rt::Ref<prism::Bitmap> createBitmap(const rt::Value& bitmapDataClass, const rt::Value& onLoad);
  rt::Ref<prism::BitmapData> loadBitmapData(const rt::Value& bitmapDataClass, const rt::Value& onLoad);
};

}  // namespace vexel::system
