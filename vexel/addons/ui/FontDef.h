#pragma once
// How a widget's text looks: a font (face name, asset file, extension), a display-kit
// text format and a border. Read from layout attributes, copied from a text, cloned and
// applied to engine texts and kit text fields.
#include "platform/prism/TextField.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "runtime/Xml.h"
#include "vexel/text/VxText.h"

namespace vexel::addons::ui {

class BorderDef : public rt::Object {
  RT_CLASS(BorderDef, rt::Object, "vexel.addons.ui.BorderDef")
 public:
  using Ref = rt::Ref<BorderDef>;
  text::VxTextBorderStyle style = text::VxTextBorderStyle::NONE;
  int32_t color = 0;
  double size = 1;
  double quality = 1;

  void construct(text::VxTextBorderStyle style, int32_t color, double size = 1, double quality = 1);
  static Ref fromXML(rt::Ref<rt::Xml> data);
  Ref clone();
  text::VxText::Ref apply(text::VxText::Ref text);
};

class FontDef : public rt::Object {
  RT_CLASS(FontDef, rt::Object, "vexel.addons.ui.FontDef")
 public:
  using Ref = rt::Ref<FontDef>;
  using StringList = rt::Ref<rt::Array<rt::String>>;

  rt::String name;
  rt::String extension;
  rt::String file;
  rt::Ref<prism::TextFormat> format;
  BorderDef::Ref border;
  int32_t _size = 0;

  // The known font extensions, searched in order.
  static StringList EXTENSION;

  void construct(rt::String name, rt::String extension = ".ttf", rt::String file = "",
                 rt::Ref<prism::TextFormat> format = nullptr, BorderDef::Ref border = nullptr);

  int32_t get_size();
  int32_t set_size(int32_t value);

  static Ref fromXML(rt::Ref<rt::Xml> data);
  static Ref copyFromTextField(rt::Ref<prism::TextField> field);
  static Ref copyFromVxText(text::VxText::Ref text);
  Ref clone();
  void apply(rt::Ref<prism::TextField> field = nullptr, text::VxText::Ref text = nullptr);
  rt::Ref<prism::TextField> applyTxt(rt::Ref<prism::TextField> field);
  text::VxText::Ref applyVx(text::VxText::Ref text);
  // Points the definition at a font given as one text (path, style letter, extension).
  void fromStr(rt::String str, int32_t recursion = 0);
  void setFontStyle(rt::String str);
  rt::String getFontStyle(rt::String str);
  rt::String getFontExtension(rt::String str);
  rt::String stripFontExtensions(rt::String str);
  // Rebuilds file from the format's bold and italic flags.
  void fixFontName();
  rt::String toString() const override;
};

}  // namespace vexel::addons::ui
