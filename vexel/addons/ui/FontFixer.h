#pragma once
// Font names back to font files: every font path the widget toolkit resolves is filed
// under the font's own name, so a font known only by its name (as a text field reports
// it) can be loaded again from its file.
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace vexel::addons::ui {

class FontFixer : public rt::Object {
  RT_CLASS(FontFixer, rt::Object, "vexel.addons.ui.FontFixer")
 public:
  // Font name to asset path; made by init, entries only added or replaced.
  static rt::Ref<rt::StringMap<rt::String>> name2File;

  static void init();
  // The path filed for a font name; a text holding ".ttf" is taken to be a path already.
  static rt::String fix(rt::String font);
  // Files the font at the path under its name (its own font name when none is given) and
  // returns the path to use; a missing or unloadable font is returned and not filed.
  static rt::String add(rt::String file, rt::String name = "");
};

}  // namespace vexel::addons::ui
