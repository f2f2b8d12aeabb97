#include "vexel/system/ui/VxSoundTray.h"

namespace vexel::system::ui {

RT_REGISTER(VxSoundTray)
void VxSoundTray::bind(rt::ClassBuilder<VxSoundTray>& c) {
  c.field("active", &VxSoundTray::active);
  c.method("update", &VxSoundTray::update, {"MS"});
  c.method("screenCenter", &VxSoundTray::screenCenter);
  c.constructor<>();
}

}  // namespace vexel::system::ui
