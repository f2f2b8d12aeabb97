#pragma once
// Sounds, music and the global volume (VxG.sound). Sound objects arrive with the sound
// classes; until then the front end keeps its lists and answers the loop's calls.
#include "vexel/VxBasic.h"

namespace vexel::system::frontEnds {

class SoundFrontEnd : public rt::Object {
  RT_CLASS(SoundFrontEnd, rt::Object, "vexel.system.frontEnds.SoundFrontEnd")
 public:
  rt::Ref<VxBasic> music;
  rt::Ref<rt::Array<rt::Ref<VxBasic>>> list = rt::newArray<rt::Ref<VxBasic>>();
  double volume = 1;
  bool muted = false;

  void update(double elapsed);
  // Destroys the music and every listed sound unless persistent (all with force).
  void destroy(bool forceDestroy = false);
  void onFocusLost();
  void onFocus();
};

}  // namespace vexel::system::frontEnds
