/*
 * Keeps the shared table of fonts that text looks up by name, and exposes it through the class's
 * reflection binding. Registration takes a class, instantiates it and files the result; lookup
 * tries those entries first, then falls back to system font files loaded on first request. Both
 * use one registry, built on first use and not locked here.
 */
#include "platform/prism/Font.h"

#include "runtime/Map.h"

namespace prism {

namespace {
// list gets one entry per registration, so two fonts of one name both stay in it, while byName
// keeps just the later one.
struct Registry {
  rt::Ref<rt::Array<rt::Ref<Font>>> list = rt::make<rt::Array<rt::Ref<Font>>>();
  rt::Ref<rt::StringMap<rt::Ref<Font>>> byName = rt::make<rt::StringMap<rt::Ref<Font>>>();
  rt::Ref<rt::StringMap<rt::Ref<Font>>> devices = rt::make<rt::StringMap<rt::Ref<Font>>>();
};
Registry& registry() {
  static Registry r;
  return r;
}

constexpr const char* kDeviceFonts[][2] = {
    {"_sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"_serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
    {"_typewriter", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
};

// Loads a device font once and hands out the same object afterwards; a name missing from the table
// gives null.
rt::Ref<Font> deviceFont(const rt::String& name) {
  if (auto made = registry().devices->find(name)) return *made;
  for (const auto& [device, path] : kDeviceFonts) {
    if (name != device) continue;
    auto font = rt::make<Font>();
    font->__fromFile(path);
    font->name = name;
    font->fontType = "device";
    registry().devices->set(name, font);
    return font;
  }
  return nullptr;
}
}  // namespace

RT_REGISTER(Font)
void Font::bind(rt::ClassBuilder<Font>& c) {
  c.readOnly("fontName", &Font::get_fontName);
  c.field("fontStyle", &Font::fontStyle);
  c.field("fontType", &Font::fontType);
  c.staticMethod("registerFont", &Font::registerFont, {"font"});
  c.staticMethod("enumerateFonts", &Font::enumerateFonts, {{"enumerateDeviceFonts", false}});
  c.staticMethod("findFont", &Font::findFont, {"name"});
  c.constructor<rt::String>({"name"});
}

// A value that is neither a class nor a string leaves cls null, which registerFontClass turns into
// the null-object error.
void Font::registerFont(const rt::Value& fontClass) {
  const rt::ClassInfo* cls = nullptr;
  if (auto value = fontClass.as<rt::ClassValue>()) cls = value->info();
  else if (fontClass.isString()) cls = rt::Type::resolveClass(fontClass.asString());
  registerFontClass(cls);
}

void Font::registerFontClass(const rt::ClassInfo* fontClass) {
  if (!fontClass) rt::throwNullObject();
  auto font = rt::Type::createInstance(fontClass, {}).as<Font>();
  if (!font) rt::throwInvalidCast();
  registry().list->push(font);
  // A font without a name can be enumerated but not found.
  if (!font->name.isNull()) registry().byName->set(font->name, font);
}

rt::Ref<rt::Array<rt::Ref<Font>>> Font::enumerateFonts(bool enumerateDeviceFonts) {
  auto out = registry().list->copy();
  if (enumerateDeviceFonts) {
    for (const auto& [device, path] : kDeviceFonts) {
      if (auto font = deviceFont(device)) out->push(font);
    }
  }
  return out;
}

rt::Ref<Font> Font::findFont(const rt::String& name) {
  if (name.isNull()) return nullptr;
  // Registered names win, so an embedded font named _sans hides the device one.
  if (auto font = registry().byName->find(name)) return *font;
  return deviceFont(name);
}

rt::Ref<Font> Font::fromKitFont(const rt::Ref<gale::Font>& font) {
  if (!font) return nullptr;
  if (auto same = rt::dynamicCast<Font>(font)) return same;
  auto made = rt::make<Font>();
  made->__copyFrom(*font);
  return made;
}

// Device fonts stay loaded, as devices is left alone.
void Font::clearRegistry() {
  registry().list->clear();
  registry().byName->clear();
}

}  // namespace prism
