/*
 * Keeps one shared map from font names to asset paths, which add fills and fix reads; both call
 * init first, so no set-up call is needed.
 */
#include "vexel/addons/ui/FontFixer.h"

#include "platform/prism/Assets.h"

namespace vexel::addons::ui {

rt::Ref<rt::StringMap<rt::String>> FontFixer::name2File;

RT_REGISTER(FontFixer)
void FontFixer::bind(rt::ClassBuilder<FontFixer>& c) {
  c.staticField("name2File", &FontFixer::name2File);
  c.staticMethod("init", &FontFixer::init);
  c.staticMethod("fix", &FontFixer::fix, {"font"});
  c.staticMethod("add", &FontFixer::add, {"file", {"name", ""}});
  c.constructor<>();
}

void FontFixer::init() {
  if (!name2File) name2File = rt::make<rt::StringMap<rt::String>>();
}

rt::String FontFixer::fix(rt::String font) {
  init();
  if (font.isNull() || font.indexOf(".ttf") >= 0) return font;
  if (auto file = name2File->find(font)) return *file;
  return font;
}

rt::String FontFixer::add(rt::String file, rt::String name) {
  init();
  const bool named = !name.isNull() && !name.empty();
  // A given name keeps its first file: a later add under it returns the filed path and ignores the
  // new one. A name read from the font itself replaces the earlier entry instead.
  if (named) {
    if (auto filed = name2File->find(name)) return *filed;
  }
  if (!prism::Assets::exists(file, "FONT")) return file;
  auto font = prism::Assets::getFont(file);
  if (!font) return file;
  if (!named) name = font->get_fontName();
  name2File->set(name, file);
  return fix(file);
}

}  // namespace vexel::addons::ui
