#pragma once
// Every image the toolkit's widgets load by default (skins, marks, panels, arrows), for
// tests that serve them as the game does.
#include <vector>

#include "vexel/addons/ui/VxUIAssets.h"

namespace vxtest {

inline const std::vector<const char*>& widgetImages() {
  using vexel::addons::ui::VxUIAssets;
  static const std::vector<const char*> ids = {
      "vexel/images/ui/button.png",         VxUIAssets::IMG_BUTTON,           VxUIAssets::IMG_BUTTON_TOGGLE,
      VxUIAssets::IMG_FINGER_SMALL,         VxUIAssets::IMG_FINGER_BIG,
      VxUIAssets::IMG_BUTTON_THIN,          VxUIAssets::IMG_CHECK_BOX,        VxUIAssets::IMG_CHECK_MARK,
      VxUIAssets::IMG_PLUS,                 VxUIAssets::IMG_MINUS,            VxUIAssets::IMG_CHROME,
      VxUIAssets::IMG_CHROME_FLAT,          VxUIAssets::IMG_BOX,              VxUIAssets::IMG_DROPDOWN,
      VxUIAssets::IMG_INVIS,                VxUIAssets::IMG_HILIGHT,          VxUIAssets::IMG_TAB,
      VxUIAssets::IMG_TAB_BACK,             VxUIAssets::IMG_RADIO,            VxUIAssets::IMG_RADIO_DOT,
      VxUIAssets::IMG_BUTTON_ARROW_LEFT,    VxUIAssets::IMG_BUTTON_ARROW_RIGHT, VxUIAssets::IMG_BUTTON_ARROW_UP,
      VxUIAssets::IMG_BUTTON_ARROW_DOWN,    VxUIAssets::IMG_TOOLTIP_ARROW};
  return ids;
}

}  // namespace vxtest
