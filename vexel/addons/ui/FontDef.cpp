/*
 * Turns a font face, size, style, colour, alignment and border into settings for engine texts and
 * text fields. FontDef holds bold and italic twice, as flags in its text format and as a last
 * letter (b, i or z) in the file name; setFontStyle writes the flags and has fixFontName rebuild
 * the file to match. Values come in through fromXML or the copy methods, which use fromStr to find
 * the asset behind a font name, and go out through applyTxt and applyVx. The size also lives in
 * two places, the format and _size, and the format's value wins when it is read.
 */
#include "vexel/addons/ui/FontDef.h"

#include "platform/prism/Assets.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/util/VxColor.h"

namespace vexel::addons::ui {

using rt::String;
using text::VxTextBorderStyle;

// ---- BorderDef ----

RT_REGISTER(BorderDef)
void BorderDef::bind(rt::ClassBuilder<BorderDef>& c) {
  // Plain fields: a write by name is stored as it is, with no check on size or quality.
  c.field("style", &BorderDef::style);
  c.field("color", &BorderDef::color);
  c.field("size", &BorderDef::size);
  c.field("quality", &BorderDef::quality);
  c.staticMethod("fromXML", &BorderDef::fromXML, {"data"});
  c.method("clone", &BorderDef::clone);
  c.method("apply", &BorderDef::apply, {"f"});
  c.constructor<VxTextBorderStyle, int32_t, double, double>({"style", "color", {"size", 1}, {"quality", 1}});
}

void BorderDef::construct(VxTextBorderStyle s, int32_t c, double sz, double q) {
  style = s;
  color = c;
  size = sz;
  quality = q;
}

// The border attribute wins over the shorthands: once it is present they are not looked at, and a
// value other than the three known ones leaves the style at NONE. With no border_quality attribute
// the quality is 0, not the constructor's 1.
BorderDef::Ref BorderDef::fromXML(rt::Ref<rt::Xml> data) {
  const String kind = U::xml_str(data, "border");
  const int32_t colour = U::xml_color(data, "border_color", true, rt::Value(0)).toInt();
  auto def = rt::make<BorderDef>(VxTextBorderStyle::NONE, colour, U::xml_f(data, "border_size", 1),
                                 U::xml_f(data, "border_quality", 0));
  if (!kind.empty()) {
    if (kind == "shadow") def->style = VxTextBorderStyle::SHADOW;
    else if (kind == "outline") def->style = VxTextBorderStyle::OUTLINE;
    else if (kind == "outline_fast") def->style = VxTextBorderStyle::OUTLINE_FAST;
    return def;
  }
  // Shorthands name the colour; one that does not parse gives 0, without an error.
  struct Shorthand { const char* att; bool lower; VxTextBorderStyle style; };
  // The first shorthand in this order that is present and not switched off decides, so shadow
  // beats outline. It replaces the colour from border_color, while size and quality still come
  // from their own attributes. The value of outline_fast is not lower-cased, so only "false" and
  // "none" in exactly that form skip it.
  for (const Shorthand& s : {Shorthand{"shadow", true, VxTextBorderStyle::SHADOW},
                             Shorthand{"outline", true, VxTextBorderStyle::OUTLINE},
                             Shorthand{"outline_fast", false, VxTextBorderStyle::OUTLINE_FAST}}) {
    const String value = U::xml_str(data, s.att, s.lower);
    if (value.empty() || value == "false" || value == "none") continue;
    def->style = s.style;
    auto parsed = util::VxColor::fromString(value);
    def->color = parsed ? static_cast<int32_t>(*parsed) : 0;
    break;
  }
  return def;
}

BorderDef::Ref BorderDef::clone() { return rt::make<BorderDef>(style, color, size, quality); }

// Sends all four border settings, where FontDef::applyVx passes on only style and colour, and
// returns the text it was given so that calls can be chained.
text::VxText::Ref BorderDef::apply(text::VxText::Ref text) {
  text->set_borderStyle(style);
  text->set_borderColor(color);
  text->set_borderSize(size);
  text->set_borderQuality(quality);
  return text;
}

// ---- FontDef ----

FontDef::StringList FontDef::EXTENSION = rt::Array<String>::of({".ttf", ".otf"});

RT_REGISTER(FontDef)
void FontDef::bind(rt::ClassBuilder<FontDef>& c) {
  c.field("name", &FontDef::name);
  // The size property goes through the accessors, so a write by name reaches the format as well.
  // The _size field bound below is the bare stored number, which lags behind a direct write to the
  // format until get_size runs.
  c.property("size", &FontDef::get_size, &FontDef::set_size);
  c.field("extension", &FontDef::extension);
  c.field("file", &FontDef::file);
  c.field("format", &FontDef::format);
  c.field("border", &FontDef::border);
  c.field("_size", &FontDef::_size);
  c.staticField("EXTENSION", &FontDef::EXTENSION);
  c.staticMethod("fromXML", &FontDef::fromXML, {"data"});
  c.staticMethod("copyFromTextField", &FontDef::copyFromTextField, {"t"});
  c.staticMethod("copyFromVxText", &FontDef::copyFromVxText, {"t"});
  c.method("get_size", &FontDef::get_size);
  c.method("set_size", &FontDef::set_size, {"i"});
  c.method("clone", &FontDef::clone);
  c.method("apply", &FontDef::apply, {"textField", "vxText"});
  c.method("applyTxt", &FontDef::applyTxt, {"textField"});
  c.method("applyVx", &FontDef::applyVx, {"vxText"});
  c.method("fromStr", &FontDef::fromStr, {"str", {"recursion", 0}});
  c.method("setFontStyle", &FontDef::setFontStyle, {"str"});
  c.method("getFontStyle", &FontDef::getFontStyle, {"str"});
  c.method("getFontExtension", &FontDef::getFontExtension, {"str"});
  c.method("stripFontExtensions", &FontDef::stripFontExtensions, {"str"});
  c.method("fixFontName", &FontDef::fixFontName);
  c.method("toString", &FontDef::toString);
  c.constructor<String, String, String, rt::Ref<prism::TextFormat>, BorderDef::Ref>(
      {"name", {"extension", ".ttf"}, {"file", ""}, "format", "border"});
}

// Format and border are never null after construction. Those passed in are shared, not copied, so
// later changes to them show here; clone makes its own for that reason. _size starts at 0 even
// when the format has a size, and get_size picks that up.
void FontDef::construct(String n, String ext, String f, rt::Ref<prism::TextFormat> fmt, BorderDef::Ref b) {
  _size = 0;
  name = n;
  extension = ext.isNull() ? String(".ttf") : ext;
  file = f.isNull() ? String("") : f;
  format = fmt ? fmt : rt::make<prism::TextFormat>();
  border = b ? b : rt::make<BorderDef>(VxTextBorderStyle::NONE, 0, 1, 1);
}

namespace {

// A format's size as a whole number, truncated toward zero; an unset size reads as 0.
int32_t formatSize(const prism::TextFormat& f) { return f.size.isNumber() ? rt::clampToInt(f.size.toFloat()) : 0; }

}  // namespace

// Refreshes _size from the format first, because the format is a public field whose size may have
// been written directly: 12.7 written there reads as 12. Without a format the last stored size is
// returned.
int32_t FontDef::get_size() {
  if (format) _size = formatSize(*format);
  return _size;
}

// Writes both places, since get_size would otherwise bring back the format's old size.
int32_t FontDef::set_size(int32_t value) {
  if (format) format->size = value;
  return _size = value;
}

namespace {

// Expects lower-case text, which fromXML asks xml_str for. A missing or unknown alignment becomes
// left.
String alignFromXml(const String& align) {
  if (align == "center") return prism::TextFormatAlign::CENTER;
  if (align == "justify") return prism::TextFormatAlign::JUSTIFY;
  if (align == "right") return prism::TextFormatAlign::RIGHT;
  return prism::TextFormatAlign::LEFT;
}

// Bold and italic are dynamic values that may be unset; anything but a true boolean counts as off.
bool flag(const rt::Value& v) { return v.isBool() && v.asBool(); }

}  // namespace

FontDef::Ref FontDef::fromXML(rt::Ref<rt::Xml> data) {
  const String face = U::xml_str(data, "font");
  const String style = U::xml_str(data, "style");
  // An element without a font attribute does not ask VxUI for a file. The file must be known
  // before the next line, because fontSize takes it along with the requested size, which is 8 when
  // the attribute is missing.
  const String file = face.empty() ? String() : VxUI::font(face, style);
  const int32_t size = VxUI::fontSize(file, U::xml_i(data, "size", 8));
  const rt::Value colour = U::xml_color(data, "color", true, rt::Value(static_cast<int32_t>(0xFFFFFFFF)));
  const String align = alignFromXml(U::xml_str(data, "align", true));
  auto def = rt::make<FontDef>(U::xml_str(data, "font"), ".ttf", file, rt::make<prism::TextFormat>(),
                               rt::make<BorderDef>(VxTextBorderStyle::NONE, 0, 1, 1));
  def->format->color = colour;
  def->format->size = size;
  def->format->align = align;
  // The format already has this size; the call brings _size in line with it.
  def->set_size(size);
  // Has to follow the creation of the format and the file, as it writes to both. Style "bold"
  // turns a file ending in "verdana.ttf" into "verdanab.ttf", and one already ending in
  // "verdanab.ttf" stays the same.
  def->setFontStyle(style);
  def->border = BorderDef::fromXML(data);
  return def;
}

FontDef::Ref FontDef::copyFromTextField(rt::Ref<prism::TextField> field) {
  const auto& dtf = field->defaultTextFormat;
  auto def = rt::make<FontDef>("", ".ttf", "");
  // Comes before the copying below because it sets bold and italic from the font name; the field's
  // own flags then overwrite them. The file keeps the letter found here. Margins and indent are
  // not copied.
  def->fromStr(dtf->font);
  auto& f = def->format;
  f->font = dtf->font;
  f->size = dtf->size;
  f->color = dtf->color;
  f->bold = dtf->bold;
  f->italic = dtf->italic;
  f->underline = dtf->underline;
  f->url = dtf->url;
  f->letterSpacing = dtf->letterSpacing;
  f->leading = dtf->leading;
  f->target = dtf->target;
  f->align = dtf->align;
  return def;
}

// Because fromStr runs again after the field's flags were copied, bold and italic end up as the
// last letter of the font name says, not as the field had them.
FontDef::Ref FontDef::copyFromVxText(text::VxText::Ref text) {
  auto def = copyFromTextField(text->textField);
  // For an asset font this is the font's own family name, which FontFixer maps back.
  def->fromStr(text->textField->defaultTextFormat->font);
  def->border->style = text->borderStyle;
  def->border->color = text->borderColor;
  def->border->quality = text->borderQuality;
  def->border->size = text->borderSize;
  return def;
}

FontDef::Ref FontDef::clone() {
  BorderDef::Ref b = border ? border->clone() : nullptr;
  rt::Ref<prism::TextFormat> f;
  if (format) {
    // Block indent, bullet, kerning and tab stops are not carried over.
    f = rt::make<prism::TextFormat>(format->font, format->size, format->color, format->bold, format->italic,
                                    format->underline, format->url, format->target, format->align,
                                    format->leftMargin, format->rightMargin, format->indent, format->leading);
    f->letterSpacing = format->letterSpacing;
  }
  // A null format or border does not stay null in the copy, as construct makes a new one in its
  // place.
  auto copy = rt::make<FontDef>(name, extension, file, f, b);
  // Goes through get_size, so the copy has a whole size: 12.5 becomes 12, and an unset size
  // becomes 0. Without a format this carries over _size.
  copy->set_size(get_size());
  return copy;
}

void FontDef::apply(rt::Ref<prism::TextField> field, text::VxText::Ref text) {
  if (field) applyTxt(field);
  if (text) applyVx(text);
}

// Hands over the format as it is; the file and the border play no part here.
rt::Ref<prism::TextField> FontDef::applyTxt(rt::Ref<prism::TextField> field) {
  field->setTextFormat(format);
  return field;
}

// Bold and italic are not passed to setFormat: they reach the text only through the last letter of
// the file name, so the file must be up to date with the flags.
text::VxText::Ref FontDef::applyVx(text::VxText::Ref text) {
  (void)text->textField;  // a null text is the null-object error, as a null format or border is below
  String align;
  // Maps the display kit's alignment constants to the engine's names. An unset alignment is passed
  // on as unset, while an unknown one becomes left.
  if (!format->align.isNull()) {
    const String& a = format->align;
    align = a == prism::TextFormatAlign::CENTER    ? String("center")
            : a == prism::TextFormatAlign::JUSTIFY ? String("justify")
            : a == prism::TextFormatAlign::RIGHT   ? String("right")
                                                   : String("left");
  }
  const String font = file.isNull() || file.empty() ? String() : file;
  const int32_t size = formatSize(*format);
  const int32_t colour = format->color.isNull() ? static_cast<int32_t>(0xFFFFFFFF) : format->color.toInt();
  // setFormat puts border size and quality back to 1; callers that want them apply the border too.
  text->setFormat(font, size, colour, align, border->style, border->color, true);
  // Leading and letter spacing are not among the arguments of setFormat, so they are written to
  // the field's default format after it.
  text->textField->defaultTextFormat->leading = format->leading;
  text->textField->defaultTextFormat->letterSpacing = format->letterSpacing;
  return text;
}

void FontDef::fromStr(String str, int32_t recursion) {
  // FontFixer::fix can turn a stripped name back into a full path, which would then match again
  // and again. The limit ends this after levels 0 to 3.
  if (recursion >= 4) return;
  str = FontFixer::fix(str);
  const String style = getFontStyle(str);
  setFontStyle(style);
  // A missing text (a text field's default format may name no font) names no asset: only
  // the style is set, as for a font that no asset matches.
  const bool named = !str.isNull();
  String found = "";
  // First case: the text already has an extension and is itself an asset. Both must hold, and name
  // and file then take the whole text.
  for (const String& e : *EXTENSION) {
    if (named && rt::contains(str, e) && prism::Assets::exists(str, "FONT")) {
      name = str;
      file = str;
      found = e;
      break;
    }
  }
  if (found.empty()) {
    // Second case: the text has no extension, so each known one is tried. For "verdana" the asset
    // "verdana.ttf" gives the name "verdana" and the file "verdana.ttf". If nothing exists, name
    // and file keep their earlier values.
    for (const String& e : *EXTENSION) {
      if (named && prism::Assets::exists(str + e, "FONT")) {
        name = str;
        file = str + e;
        break;
      }
    }
    // Repeated because the file may have changed since the first call, and its last letter must
    // agree with the flags.
    setFontStyle(style);
    return;
  }
  // For "verdanab.ttf" only "b" goes on, so the next level sets bold again and, if no asset is
  // called "b", leaves the file alone. For "verdana.ttf" the whole "verdana" goes on and the
  // second search shortens the name to it.
  str = stripFontExtensions(str);
  // Only the style letter goes on to the next level, not the text without it.
  if (!getFontStyle(str).empty()) str = str.substr(str.length() - 1);
  fromStr(str, recursion + 1);
}

// Case does not matter. Any text not listed, null and empty included, clears both flags, so this
// also returns a bold font to regular. The format must not be null.
void FontDef::setFontStyle(String str) {
  str = str.isNull() ? String("") : str.toLowerCase();
  bool bold = false, italic = false;
  if (str == "b" || str == "bold") bold = true;
  else if (str == "i" || str == "italic") italic = true;
  else {
    for (const char* both : {"z", "all", "bi", "ib", "bold-italic", "bolditalic", "both", "italicbold"})
      if (str == both) bold = italic = true;
  }
  format->bold = bold;
  format->italic = italic;
  fixFontName();
}

// Looks only at the last character once extensions are removed: "verdanaZ.ttf" gives "z",
// "verdana.ttf" gives an empty text.
String FontDef::getFontStyle(String str) {
  if (str.isNull()) return "";
  str = stripFontExtensions(str);
  if (str.empty()) return "";
  const String last = str.substr(str.length() - 1).toLowerCase();
  return last == "b" || last == "i" || last == "z" ? last : String("");
}

// Finds the extension anywhere in the text, not just at its end, and respects case. The first
// match in EXTENSION's order is returned.
String FontDef::getFontExtension(String str) {
  if (str.isNull()) return "";
  for (const String& e : *EXTENSION)
    if (rt::contains(str, e)) return e;
  return "";
}

String FontDef::stripFontExtensions(String str) {
  if (str.isNull()) return str;
  for (const String& e : *EXTENSION) str = rt::replace(str, e, "");
  return str;
}

// Takes the name apart and puts it together again. The old style letter has to go before the new
// one is added: "verdanab.ttf" with both flags set becomes "verdanaz.ttf", not "verdanabz.ttf",
// and with both cleared "verdana.ttf".
void FontDef::fixFontName() {
  const String current = file.isNull() ? String("") : file;
  const String letter = getFontStyle(current);
  const String ext = getFontExtension(current);
  String base = stripFontExtensions(current);
  if (!letter.empty()) base = base.substr(0, base.length() - 1);
  const bool bold = flag(format->bold), italic = flag(format->italic);
  const char* suffix = bold && italic ? "z" : bold ? "b" : italic ? "i" : "";
  file = base + suffix + ext;
}

// Being const, it works out the size itself instead of calling get_size, which would update _size.
// A null format or border is printed as "null".
String FontDef::toString() const {
  auto formatText = [&]() -> String {
    if (!format) return "null";
    return "{font:" + format->font + ",size:" + format->size.toText() + ",color:" + format->color.toText() +
           ",bold:" + format->bold.toText() + ",italic:" + format->italic.toText() + ",align:" + format->align + "}";
  };
  auto borderText = [&]() -> String {
    if (!border) return "null";
    return "{style:" + String(rt::intToText(static_cast<int32_t>(border->style))) + ",color:" +
           String(rt::intToText(border->color)) + ",size:" + rt::Value(border->size).toText() + ",quality:" +
           rt::Value(border->quality).toText() + "}";
  };
  // The size as get_size reads it: a format's size written directly shows, not a stale _size.
  const int32_t size = format ? formatSize(*format) : _size;
  return "{name:" + name + ",size:" + rt::Value(size).toText() + ",file:" + file + ",extension:" + extension +
         ",format:" + formatText() + ",border:" + borderText() + "}";
}

}  // namespace vexel::addons::ui
