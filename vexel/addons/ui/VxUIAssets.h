/*
 * Gives widget code one place to name its default art and layouts, as compile-time constants that
 * need no object and no set-up order. The check box, for one, falls back on IMG_CHECK_BOX and
 * IMG_CHECK_MARK when its caller passes null for an image. The ids are plain text, so the compiler
 * does not notice a misspelt one. The one mutable member, index_size, is static and so shared by
 * all its users.
 */
#pragma once
// The widget toolkit's built-in look: ids of the embedded skin images and layout documents,
// the slice rectangles that go with them and the side of one button frame. Constants only;
// the users compile them in.
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace vexel::addons::ui {

class VxUIAssets : public rt::Object {
  RT_CLASS(VxUIAssets, rt::Object, "vexel.addons.ui.VxUIAssets")
 public:
  static constexpr const char* IMG_BUTTON = "vexel/vexel-ui/img/button.png";
  static constexpr const char* IMG_BUTTON_ARROW_DOWN = "vexel/vexel-ui/img/button_arrow_down.png";
  static constexpr const char* IMG_BUTTON_ARROW_LEFT = "vexel/vexel-ui/img/button_arrow_left.png";
  static constexpr const char* IMG_BUTTON_ARROW_RIGHT = "vexel/vexel-ui/img/button_arrow_right.png";
  static constexpr const char* IMG_BUTTON_ARROW_UP = "vexel/vexel-ui/img/button_arrow_up.png";
  static constexpr const char* IMG_BUTTON_THIN = "vexel/vexel-ui/img/button_thin.png";
  static constexpr const char* IMG_BUTTON_TOGGLE = "vexel/vexel-ui/img/button_toggle.png";
  // In pixels, and the only number among the constants; the button slices below, which end at 11
  // and 15, lie inside a frame of this side.
  static constexpr int32_t IMG_BUTTON_SIZE = 18;
  static constexpr const char* IMG_CHECK_MARK = "vexel/vexel-ui/img/check_mark.png";
  static constexpr const char* IMG_CHECK_BOX = "vexel/vexel-ui/img/check_box.png";
  // The nine-slice sprite spells out this same path in its DEFAULT_GRAPHIC, so a change here has
  // to be made there too.
  static constexpr const char* IMG_CHROME = "vexel/vexel-ui/img/chrome.png";
  static constexpr const char* IMG_CHROME_LIGHT = "vexel/vexel-ui/img/chrome_light.png";
  static constexpr const char* IMG_CHROME_FLAT = "vexel/vexel-ui/img/chrome_flat.png";
  static constexpr const char* IMG_CHROME_INSET = "vexel/vexel-ui/img/chrome_inset.png";
  static constexpr const char* IMG_RADIO = "vexel/vexel-ui/img/radio.png";
  static constexpr const char* IMG_RADIO_DOT = "vexel/vexel-ui/img/radio_dot.png";
  static constexpr const char* IMG_TAB = "vexel/vexel-ui/img/tab.png";
  static constexpr const char* IMG_TAB_BACK = "vexel/vexel-ui/img/tab_back.png";
  static constexpr const char* IMG_BOX = "vexel/vexel-ui/img/box.png";
  static constexpr const char* IMG_DROPDOWN = "vexel/vexel-ui/img/dropdown_mark.png";
  static constexpr const char* IMG_PLUS = "vexel/vexel-ui/img/plus_mark.png";
  static constexpr const char* IMG_MINUS = "vexel/vexel-ui/img/minus_mark.png";
  static constexpr const char* IMG_HILIGHT = "vexel/vexel-ui/img/hilight.png";
  static constexpr const char* IMG_INVIS = "vexel/vexel-ui/img/invis.png";
  static constexpr const char* IMG_SWATCH = "vexel/vexel-ui/img/swatch.png";
  static constexpr const char* IMG_TOOLTIP_ARROW = "vexel/vexel-ui/img/tooltip_arrow.png";
  static constexpr const char* IMG_FINGER_SMALL = "vexel/vexel-ui/img/finger_small.png";
  static constexpr const char* IMG_FINGER_BIG = "vexel/vexel-ui/img/finger_big.png";
  // Text in the order x1, y1, x2, y2, marking the stretched middle piece in source pixels. With
  // 6,6,11,11 the top left corner is 6 by 6 pixels and keeps that size however large the button
  // grows.
  static constexpr const char* SLICE9_BUTTON = "6,6,11,11";
  // Starting at 2 instead of 6 leaves thinner fixed edges and a larger middle.
  static constexpr const char* SLICE9_BUTTON_THIN = "2,2,15,15";
  static constexpr const char* SLICE9_BUTTON_TOGGLE = "6,6,11,11";
  static constexpr const char* SLICE9_TAB = "6,6,11,11";
  static constexpr const char* XML_DEFAULTS_ID = "vexel/vexel-ui/xml/defaults";
  static constexpr const char* XML_DEFAULT_POPUP_ID = "vexel/vexel-ui/xml/default_popup";
  static constexpr const char* XML_DEFAULT_LOADING_SCREEN_ID = "vexel/vexel-ui/xml/default_loading_screen";
  // No user; by name the one member that can be read and written.
  static rt::Ref<rt::StringMap<rt::Value>> index_size;
};

}  // namespace vexel::addons::ui
