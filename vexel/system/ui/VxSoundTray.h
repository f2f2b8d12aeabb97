#pragma once
// The volume overlay: a tray image with a bar image for the volume step, shown at the
// bottom of the stage for a second whenever the volume or mute changes, then moved just
// below the bottom edge, where it hides and stores the volume and mute in the default
// save. A plain display-list sprite: no camera draws it. The game object creates it,
// updates it every rendered frame while active and re-centres it on resizes.
#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/TextField.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::system::ui {

class VxSoundTray : public prism::Sprite {
  RT_CLASS(VxSoundTray, prism::Sprite, "vexel.system.ui.VxSoundTray")
 public:
  static constexpr const char* TRAY_IMAGE = "assets/shared/images/soundtray/tray.png";
  static constexpr const char* FONT_FILE = "felix.otf";

  bool active = false;
  double _timer = 0;  // seconds left at the shown position
  rt::Ref<rt::Array<rt::Ref<prism::Bitmap>>> _bars;
  double valueY = 0;  // target of the eased vertical movement
  int32_t _width = 148;
  int32_t _height = 499;
  double _defaultScale = 1;
  bool silent = false;
  int32_t globalVolume = 0;  // the step shown, 0..10
  rt::Ref<prism::BitmapData> trayData;
  rt::String barData;  // asset id of the bar image in use
  rt::Ref<prism::Bitmap> barBitmap;

  // Where the game's mod folders put a file of the given key ("fonts/felix.otf"): a
  // function of the key to a path, which the game's path resolver installs. Without
  // one, the key is looked for under "mods/".
  static rt::Value modFolderResolver;

  void construct();

  virtual void show(bool louder = false);
  // elapsedMS: whole milliseconds since the previous rendered frame.
  virtual void update(double elapsedMS);
  virtual void screenCenter();

  // floor(volume x 10 + 0.5).
  static int32_t volumeStep(double volume);
  static rt::String barPath(int32_t step);
  // The mod folder's font file when one exists, else the game's own.
  static rt::String fontPath();

 private:
  // Height of the children's bounds, in the tray's own pixels.
  double boundsHeight() const;
  static int32_t stageHeight();
};

}  // namespace vexel::system::ui
