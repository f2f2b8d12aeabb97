/*
 * Checks how a font definition is built and handed on. Definitions come from a file path and
 * style, a font text looked up among the assets, markup attributes or an existing text, and the
 * tests compare the file, format and border that result. A trailing letter in the file name ties
 * path and style together: setting a style rewrites the letter, and reading a path turns the
 * letter back into bold and italic flags. Later tests clone a definition, apply it to live texts
 * and reach its fields by name through reflection.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/support/TestLibrary.h"

using namespace vexel;
using namespace vexel::addons::ui;
using text::VxTextBorderStyle;

namespace {

class FontDefs : public vxtest::UITest {
 protected:
  // The parse yields the document, so the tag whose attributes fromXML reads is its first element.
  static rt::Ref<rt::Xml> element(const char* text) { return rt::Xml::parse(text)->firstElement(); }
  // The name starts as "face", so a test that still finds "face" afterwards knows the lookup left
  // the name alone.
  static FontDef::Ref withFile(const char* file) { return rt::make<FontDef>("face", ".ttf", file); }
};

TEST_F(FontDefs, StylesRewriteTheFileWithTheirLetter) {
  struct Case { const char* file; const char* style; const char* result; bool bold, italic; };
  // The extension is set aside, an old style letter dropped and the new one put on before the
  // extension returns: "fonts/verab.ttf" with "both" becomes "fonts/vera", then "fonts/veraz",
  // then "fonts/veraz.ttf". The letters are b for bold, i for italic and z for both. An unknown or
  // null style counts as plain, so both flags end up false.
  for (const Case& c : {Case{"fonts/vera.ttf", "bold", "fonts/verab.ttf", true, false},
                        Case{"fonts/verab.ttf", "", "fonts/vera.ttf", false, false},
                        Case{"fonts/verab.ttf", "both", "fonts/veraz.ttf", true, true},
                        Case{"fonts/vera.ttf", "ITALIC", "fonts/verai.ttf", false, true},
                        Case{"fonts/vera", "bold", "fonts/verab", true, false},
                        Case{"fonts/kiwi.ttf", "", "fonts/kiw.ttf", false, false},  // a last "i" reads as a style
                        Case{"", "b", "b", true, false},
                        Case{"fonts/vera.otf", "bold-italic", "fonts/veraz.otf", true, true},
                        Case{"fonts/vera.ttf", "all", "fonts/veraz.ttf", true, true},
                        Case{"fonts/vera.ttf", "boldi", "fonts/vera.ttf", false, false},  // a font path's spelling, not a style here
                        Case{"fonts/vera.ttf", nullptr, "fonts/vera.ttf", false, false}}) {
    auto def = withFile(c.file);
    def->setFontStyle(c.style);
    EXPECT_EQ(def->file.text(), c.result) << c.file << " " << (c.style ? c.style : "null");
    EXPECT_EQ(def->format->bold.toBool(), c.bold) << c.file;
    EXPECT_EQ(def->format->italic.toBool(), c.italic) << c.file;
  }
  auto def = withFile("");
  // Stripping removes more than one known extension, not just the last.
  EXPECT_EQ(def->stripFontExtensions("a.ttf.otf").text(), "a");
  EXPECT_TRUE(def->stripFontExtensions(nullptr).isNull());
  EXPECT_EQ(def->getFontExtension("x.otf.ttf").text(), ".ttf");  // the list's order, not the text's
  // The letter is recognised in either case and handed back in lower case. For a null text this
  // call gives an empty text, where stripFontExtensions gives null.
  EXPECT_EQ(def->getFontStyle("fonts/veraZ.ttf").text(), "z");
  EXPECT_EQ(def->getFontStyle(nullptr).text(), "");
}

TEST_F(FontDefs, FontTextsFindTheirAssetsAtMostFourLevelsDeep) {
  vxtest::TestLibrary library("font-defs");
  // Both paths must be registered, because fromStr changes the definition only when it finds an
  // asset. The bold file is registered under its own letter, so "fonts/verab.ttf" is found as it
  // stands.
  library.font("fonts/vera.ttf", "DejaVuSans.ttf").font("fonts/verab.ttf", "DejaVuSans-Bold.ttf");
  auto plain = withFile("");
  plain->fromStr("fonts/vera.ttf");
  EXPECT_EQ(plain->name.text(), "fonts/vera");
  EXPECT_EQ(plain->file.text(), "fonts/vera.ttf");
  auto bold = withFile("");
  bold->fromStr("fonts/verab.ttf");
  // A path with a style letter keeps its full spelling as the name, while the plain one above
  // loses its extension.
  EXPECT_EQ(bold->name.text(), "fonts/verab.ttf");
  EXPECT_EQ(bold->file.text(), "fonts/verab.ttf");
  EXPECT_TRUE(bold->format->bold.toBool());

  // A text field's own style flags win over the font name's, while the file keeps its letter.
  auto field = rt::make<prism::TextField>();
  field->defaultTextFormat->font = "fonts/verab.ttf";
  field->defaultTextFormat->bold = false;
  field->defaultTextFormat->italic = true;
  auto copied = FontDef::copyFromTextField(field);
  EXPECT_EQ(copied->file.text(), "fonts/verab.ttf");
  EXPECT_FALSE(copied->format->bold.toBool());
  EXPECT_TRUE(copied->format->italic.toBool());

  // "kept.ttf" is not in the library, so finding it afterwards proves that the lookup wrote
  // nothing. Depth counts from 0, so levels 0 to 3 search and 4 is already too deep.
  auto deep = withFile("kept.ttf");
  deep->fromStr("fonts/vera.ttf", 4);  // the fifth level returns at once
  EXPECT_EQ(deep->file.text(), "kept.ttf");
  EXPECT_EQ(deep->name.text(), "face");
  auto none = withFile("kept.ttf");
  none->fromStr("fonts/missing.ttf");
  EXPECT_EQ(none->name.text(), "face");
}

TEST_F(FontDefs, LayoutAttributesMakeTheDefinitionAndItsBorder) {
  auto empty = FontDef::fromXML(element("<text/>"));
  EXPECT_EQ(empty->name.text(), "");
  EXPECT_EQ(empty->file.text(), "");
  EXPECT_EQ(empty->extension.text(), ".ttf");
  EXPECT_EQ(empty->get_size(), 8);
  // Colours are held as signed 32-bit numbers, in which opaque white is -1; the cast lets it be
  // compared with its usual hex form.
  EXPECT_EQ(static_cast<uint32_t>(empty->format->color.toInt()), 0xFFFFFFFFu);
  EXPECT_EQ(empty->format->align.text(), "left");
  EXPECT_FALSE(empty->format->bold.toBool());
  EXPECT_EQ(empty->border->style, VxTextBorderStyle::NONE);
  EXPECT_EQ(empty->border->color, 0);
  EXPECT_EQ(empty->border->size, 1);
  // Markup without a border gives quality 0, whereas applying a definition to a text sets 1 there.
  EXPECT_EQ(empty->border->quality, 0);

  auto styled = FontDef::fromXML(element(R"(<text font="vera" style="BOLD" size="12" color="0xFF00FF00" align="Center"/>)"));
  EXPECT_EQ(styled->name.text(), "vera");
  // The short name gains the asset folder, the style letter and the extension, while the name
  // field keeps "vera" as written.
  EXPECT_EQ(styled->file.text(), "assets/fonts/verab.ttf");
  EXPECT_EQ(styled->get_size(), 12);
  EXPECT_EQ(styled->format->align.text(), "center");
  // A text colour that cannot be parsed throws out of fromXML. The border is more lenient: in the
  // table below, a bad shadow colour still selects the shadow style, with colour 0.
  EXPECT_EQ(vxtest::thrownText([&] { FontDef::fromXML(element(R"(<text color="chartreuse-ish"/>)")); }),
            "U.parseHex() unable to parse hex String chartreuse-ish");

  struct Case { const char* xml; VxTextBorderStyle style; uint32_t color; };
  // A border is given either as a kind with a separate border_color or in shorthand, where the
  // attribute names the kind and its value the colour. A shorthand of "false" or "none" is passed
  // over, so shadow="false" lets the outline after it count. A kind that is not recognised gives
  // no border.
  for (const Case& c : {Case{R"(<t border="TRUE"/>)", VxTextBorderStyle::NONE, 0},
                        Case{R"(<t border="outline" border_color="black"/>)", VxTextBorderStyle::OUTLINE, 0xFF000000u},
                        Case{R"(<t outline="black"/>)", VxTextBorderStyle::OUTLINE, 0xFF000000u},
                        Case{R"(<t shadow="false" outline="red"/>)", VxTextBorderStyle::OUTLINE, 0xFFFF0000u},
                        Case{R"(<t shadow="not-a-colour"/>)", VxTextBorderStyle::SHADOW, 0},
                        Case{R"(<t outline_fast="0xFF0000FF" border_size="3"/>)", VxTextBorderStyle::OUTLINE_FAST, 0xFF0000FFu},
                        Case{R"(<t border="SHADOW"/>)", VxTextBorderStyle::NONE, 0},  // the kind is read as written
                        Case{R"(<t outline="None"/>)", VxTextBorderStyle::NONE, 0},   // the shorthand is lower-cased
                        Case{R"(<t outline_fast="FALSE"/>)", VxTextBorderStyle::OUTLINE_FAST, 0}}) {  // this one is not
    auto b = BorderDef::fromXML(element(c.xml));
    EXPECT_EQ(b->style, c.style) << c.xml;
    EXPECT_EQ(static_cast<uint32_t>(b->color), c.color) << c.xml;
  }
  // The size is read even when the colour is unusable.
  EXPECT_EQ(BorderDef::fromXML(element(R"(<t outline_fast="x" border_size="3"/>)"))->size, 3);
}

TEST_F(FontDefs, ClonesDropTabStopsAndKerningButKeepSpacing) {
  auto def = withFile("fonts/vera.ttf");
  def->set_size(14);
  // Each value set here differs from an unset one, so the checks below can tell a copied field
  // from a dropped one. Tab stops, kerning, block indent and bullet come back null; leading and
  // letter spacing survive.
  def->format->tabStops = rt::Value(rt::Array<int32_t>::of({10, 20}));
  def->format->kerning = true;
  def->format->blockIndent = 4;
  def->format->bullet = true;
  def->format->leading = 3;
  def->format->letterSpacing = 2;
  def->border->size = 5;
  auto copy = def->clone();
  // The copy needs a format and border of its own, or restyling it would restyle the original too.
  EXPECT_NE(copy->format, def->format);
  EXPECT_NE(copy->border, def->border);
  EXPECT_TRUE(copy->format->tabStops.isNull());
  EXPECT_TRUE(copy->format->kerning.isNull());
  EXPECT_TRUE(copy->format->blockIndent.isNull());
  EXPECT_TRUE(copy->format->bullet.isNull());
  EXPECT_EQ(copy->format->leading.toInt(), 3);
  EXPECT_EQ(copy->format->letterSpacing.toInt(), 2);
  EXPECT_EQ(copy->get_size(), 14);
  EXPECT_EQ(copy->border->size, 5);
  EXPECT_EQ(copy->file.text(), "fonts/vera.ttf");
}

TEST_F(FontDefs, ApplyingRestylesATextAndResetsItsBorderSizeAndQuality) {
  auto def = withFile("");
  def->set_size(16);
  def->format->color = static_cast<int32_t>(0xFF336699);
  def->format->align = "right";
  def->border = rt::make<BorderDef>(VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000), 4, 0.5);
  auto t = rt::make<text::VxText>(0, 0, 100, "Styled", 8);
  def->applyVx(t);
  EXPECT_EQ(t->get_size(), 16);
  EXPECT_EQ(t->get_alignment().text(), "right");
  EXPECT_EQ(t->borderStyle, VxTextBorderStyle::OUTLINE);
  // Only the border's style and colour can be relied on to pass through applyVx: the definition
  // asks for size 4 and quality 0.5, and the text gets 1 for both.
  EXPECT_EQ(t->borderSize, 1);
  EXPECT_EQ(t->borderQuality, 1);
  // Applying the border by itself hands over its real size and quality. It has to come after
  // applyVx, which would set them back to 1.
  def->border->apply(t);
  EXPECT_EQ(t->borderSize, 4);
  EXPECT_EQ(t->borderQuality, 0.5);

  auto copied = FontDef::copyFromVxText(t);
  EXPECT_EQ(copied->get_size(), 16);
  EXPECT_EQ(copied->border->style, VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(copied->border->size, 4);
  // applyVx needs a text and throws on null, unlike apply further down, which skips each null
  // argument.
  EXPECT_EQ(vxtest::thrownValueText([&] { def->applyVx(nullptr); }), "Null Object Reference");
  struct Align { const char* format; const char* text; };
  for (const Align& a : {Align{"center", "center"}, Align{"justify", "justify"}, Align{"left", "left"},
                         Align{"start", "left"}, Align{"end", "left"}, Align{nullptr, "right"}}) {
    auto aligned = withFile("");
    aligned->format->align = a.format;
    auto shown = rt::make<text::VxText>(0, 0, 100, "x", 8);
    // Starting from "right" separates the outcomes: "start" and "end" must actively turn into
    // "left", while an unset alignment leaves "right" in place.
    shown->setFormat(nullptr, 8, static_cast<int32_t>(0xFFFFFFFF), "right");
    aligned->applyVx(shown);
    EXPECT_EQ(shown->get_alignment().text(), a.text) << (a.format ? a.format : "unset: the text keeps its own");
  }
  def->apply(nullptr, nullptr);  // both skipped

  // A field whose format names no font copies its format all the same, with no font file.
  auto field = rt::make<prism::TextField>();
  field->defaultTextFormat->font = rt::String();
  field->defaultTextFormat->size = 12;
  field->defaultTextFormat->bold = true;
  auto unnamed = FontDef::copyFromTextField(field);
  EXPECT_EQ(unnamed->file.text(), "");
  EXPECT_EQ(unnamed->get_size(), 12);
  EXPECT_TRUE(unnamed->format->bold.toBool());
  auto styled = withFile("fonts/verab.ttf");
  // A null font text acts as a plain style: "fonts/verab.ttf" loses its b, and no lookup replaces
  // the name.
  styled->fromStr(rt::String());  // never fails: the style letter goes, the file stays
  EXPECT_EQ(styled->file.text(), "fonts/vera.ttf");
  EXPECT_EQ(styled->name.text(), "face");
}

TEST_F(FontDefs, ByNameTheFieldsComeInOrderWithTheSizeProperty) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.FontDef");
  ASSERT_TRUE(cls);
  auto names = cls->fieldNames();
  // This must stop the test when names are lacking, since the loop reads the first seven by index.
  ASSERT_GE(names.size(), 7u);
  const char* expected[] = {"name", "size", "extension", "file", "format", "border", "_size"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(names[i].text(), expected[i]);
  auto def = withFile("");
  // Going through the property runs the setter, which writes both the format's size and _size. The
  // direct write of 30 below reaches the format alone.
  rt::Reflect::setProperty(rt::Value(def), "size", 21);
  EXPECT_EQ(def->format->size.toInt(), 21);
  EXPECT_EQ(def->_size, 21);
  EXPECT_NE(def->toString().text().find("{name:face,size:21,file:"), std::string::npos);
  def->format->size = 30;  // written past the accessors: the text form reads the format as get_size does
  EXPECT_NE(def->toString().text().find(",size:30,"), std::string::npos);
  EXPECT_TRUE(rt::Type::resolveClass("vexel.addons.ui.BorderDef"));
}

}  // namespace
