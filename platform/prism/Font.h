#pragma once
// Fonts of the display kit, and the registry text asks for fonts by name in: embedded
// fonts registered by class, and the device fonts "_sans", "_serif" and "_typewriter"
// (DejaVu Sans, Serif and Sans Mono of the system).
#include "platform/gale/Font.h"
#include "runtime/Array.h"

namespace prism {

class Font : public gale::Font {
  RT_CLASS(Font, gale::Font, "prism.text.Font")
 public:
  rt::String fontStyle = "regular";
  rt::String fontType = "embedded";  // or "device"

  void construct(rt::String name_ = nullptr) { gale::Font::construct(name_); }
  rt::String get_fontName() const { return name; }

  // Creates one instance of the font class (a class value, or a class name) and enters
  // it under its font name; a later font of the same name takes the name over.
  static void registerFont(const rt::Value& fontClass);
  static void registerFontClass(const rt::ClassInfo* fontClass);
  // The registered fonts in registration order; with device fonts, those after them.
  static rt::Ref<rt::Array<rt::Ref<Font>>> enumerateFonts(bool enumerateDeviceFonts = false);
  // The registered font of the name, else the device font of the name, else null.
  static rt::Ref<Font> findFont(const rt::String& name);
  // A display-kit font with the glyph data and name of a window-kit font.
  static rt::Ref<Font> fromKitFont(const rt::Ref<gale::Font>& font);
  // Forgets every registered font (tests).
  static void clearRegistry();
};

}  // namespace prism
