#pragma once
// The engine's default preloader screen, drawn at half resolution into a buffer sprite
// scaled by 2: background, glow, progress bar with the version and percentage, the logo
// and a glowing copy of it, a corner vignette and scan lines. The logo flickers in and
// fades with the percentage; the whole buffer fades out over the last tenth.
#include "platform/prism/Bitmap.h"
#include "platform/prism/TextField.h"
#include "vexel/system/VxBasePreloader.h"

namespace vexel::system {

class VxPreloader : public VxBasePreloader {
  RT_CLASS(VxPreloader, VxBasePreloader, "vexel.system.VxPreloader")
 public:
  rt::Ref<prism::Sprite> _buffer;
  rt::Ref<prism::Bitmap> _bmpBar;
  rt::Ref<prism::TextField> _text;
  rt::Ref<prism::Sprite> _logo;
  rt::Ref<prism::Sprite> _logoGlow;

  void construct(double minDisplayTime = 0) { VxBasePreloader::construct(minDisplayTime); }

  void create() override;
  void update(double percent) override;
  void destroy() override;
};

}  // namespace vexel::system
