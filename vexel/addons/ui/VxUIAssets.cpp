/*
 * Publishes the toolkit's constants to the runtime's reflection under their names. bind hands over
 * the constants as bare names, without value or address; index_size alone is bound to its storage.
 */
#include "vexel/addons/ui/VxUIAssets.h"

namespace vexel::addons::ui {

// The static map starts as a null reference, and nothing in bind fills it.
rt::Ref<rt::StringMap<rt::Value>> VxUIAssets::index_size;

RT_REGISTER(VxUIAssets)
void VxUIAssets::bind(rt::ClassBuilder<VxUIAssets>& c) {
  // These names are plain strings that the compiler does not check against the header, so a
  // constant renamed or added there needs the same edit here.
  c.listedStatic("IMG_BUTTON");
  c.listedStatic("IMG_BUTTON_ARROW_DOWN");
  c.listedStatic("IMG_BUTTON_ARROW_LEFT");
  c.listedStatic("IMG_BUTTON_ARROW_RIGHT");
  c.listedStatic("IMG_BUTTON_ARROW_UP");
  c.listedStatic("IMG_BUTTON_THIN");
  c.listedStatic("IMG_BUTTON_TOGGLE");
  c.listedStatic("IMG_BUTTON_SIZE");
  c.listedStatic("IMG_CHECK_MARK");
  c.listedStatic("IMG_CHECK_BOX");
  c.listedStatic("IMG_CHROME");
  c.listedStatic("IMG_CHROME_LIGHT");
  c.listedStatic("IMG_CHROME_FLAT");
  c.listedStatic("IMG_CHROME_INSET");
  c.listedStatic("IMG_RADIO");
  c.listedStatic("IMG_RADIO_DOT");
  c.listedStatic("IMG_TAB");
  c.listedStatic("IMG_TAB_BACK");
  c.listedStatic("IMG_BOX");
  c.listedStatic("IMG_DROPDOWN");
  c.listedStatic("IMG_PLUS");
  c.listedStatic("IMG_MINUS");
  c.listedStatic("IMG_HILIGHT");
  c.listedStatic("IMG_INVIS");
  c.listedStatic("IMG_SWATCH");
  c.listedStatic("IMG_TOOLTIP_ARROW");
  c.listedStatic("IMG_FINGER_SMALL");
  c.listedStatic("IMG_FINGER_BIG");
  c.listedStatic("SLICE9_BUTTON");
  c.listedStatic("SLICE9_BUTTON_THIN");
  c.listedStatic("SLICE9_BUTTON_TOGGLE");
  c.listedStatic("SLICE9_TAB");
  c.listedStatic("XML_DEFAULTS_ID");
  c.listedStatic("XML_DEFAULT_POPUP_ID");
  c.listedStatic("XML_DEFAULT_LOADING_SCREEN_ID");
  c.staticField("index_size", &VxUIAssets::index_size);
}

}  // namespace vexel::addons::ui
