/*
 * Reads the font description blocks (info, common, page, char and kerning) from text attributes,
 * XML elements and binary data, and checks the fields that come out. A missing or unknown item may
 * pass in silence, log a warning or throw, depending on the block and the source, so the captured
 * log is checked along with the values. Several binary tests put a stray byte after the block and
 * check the read position, which shows that the reader stops where the block ends.
 */
#include <gtest/gtest.h>

#include "runtime/Xml.h"
#include "support/ThrownText.h"
#include "vexel/graphics/frames/bmfont/BMFontBlocks.h"
#include "vexel/text/BMFontFixtures.h"

using namespace vexel::graphics::frames::bmfont;
using fonttest::ByteWriter;
using vxtest::thrownText;

namespace {

// firstElement() steps from the parsed document to its root element, since a document itself has
// no attributes to read.
BMFontXml element(const char* xml) { return BMFontXml(rt::Xml::parse(xml)->firstElement()); }

}  // namespace

class BMFontBlocksTest : public fonttest::FontTest {};

TEST_F(BMFontBlocksTest, TextValuesConvertByFieldType) {
  struct Case { const char* attributes; bool bold; int32_t size; };
  // Of the flag texts here only 0 is false; the word false and an empty value both come out true.
  // Numbers accept a 0x prefix and a sign, and text without digits gives 0.
  for (const Case& c : {Case{"bold=0 size=abc", false, 0}, Case{"bold=1 size=0x20", true, 32},
                        Case{"bold=false size=-12", true, -12}, Case{"bold= size=5", true, 5},
                        Case{"bold=0 bold=1 size=1 size=2", true, 2}}) {  // the later of a repeated key
    auto info = BMFontInfo::fromText(c.attributes);
    EXPECT_EQ(info->bold, c.bold) << c.attributes;
    EXPECT_EQ(info->size, c.size) << c.attributes;
  }
  // Short lists are filled up with zeros: padding=1,2 sets up and right and leaves down and left
  // at 0, and spacing=3 leaves y at 0. Fields the text does not name show their defaults below.
  auto info = BMFontInfo::fromText(R"(face="Solvanne Sans" padding=1,2 spacing=3 extra=9)");
  EXPECT_EQ(info->face, rt::String("Solvanne Sans"));
  EXPECT_EQ(info->size, -1);
  EXPECT_EQ(info->stretchH, 100);
  EXPECT_EQ(info->aa, 1);
  EXPECT_EQ(info->outline, 0);
  EXPECT_FALSE(info->bold || info->italic || info->unicode || info->smooth || info->fixedHeight);
  EXPECT_TRUE(info->charset.isNull());
  EXPECT_EQ((std::vector<int32_t>{info->padding->up, info->padding->right, info->padding->down, info->padding->left}),
            (std::vector<int32_t>{1, 2, 0, 0}));
  EXPECT_EQ(info->spacing->x, 3);
  EXPECT_EQ(info->spacing->y, 0);
  EXPECT_TRUE(log.texts.empty());  // unknown keys of info pass in silence
}

TEST_F(BMFontBlocksTest, TextDefaultsAndUnknownKeys) {
  auto common = BMFontCommon::fromText("lineHeight=20 junk=1");
  EXPECT_EQ(common->lineHeight, 20);
  EXPECT_EQ(common->base, -1);
  EXPECT_EQ(common->scaleW, 1);
  EXPECT_EQ(common->scaleH, 1);
  EXPECT_EQ(common->pages, 0);

  auto kerning = BMFontKerning::fromText("first=65 second=86 junk=1");
  EXPECT_EQ(kerning->first, 65);
  EXPECT_EQ(kerning->second, 86);
  EXPECT_EQ(kerning->amount, -1);  // the text default, not the constructor's 0
  EXPECT_TRUE(log.texts.empty());

  // Char and page warn about a key they do not know, unlike info, common and kerning. That makes
  // two log lines in this test, one for foo and one for what; letter is a known key.
  auto glyph = BMFontChar::fromText(R"(id=65 x=1 y=2 width=3 height=4 foo=1 letter="A")");
  EXPECT_EQ(glyph->id, 65);
  EXPECT_EQ(glyph->height, 4);
  EXPECT_EQ(glyph->page, -1);
  EXPECT_EQ(glyph->chnl, -1);
  EXPECT_EQ(glyph->letter, rt::String("A"));
  // A missing id or position reads as -1, which keeps it apart from a real 0, while width and
  // advance fall back to 0.
  auto bare = BMFontChar::fromText("");
  EXPECT_EQ((std::vector<int32_t>{bare->id, bare->x, bare->y, bare->width, bare->xadvance}),
            (std::vector<int32_t>{-1, -1, -1, 0, 0}));
  EXPECT_TRUE(bare->letter.isNull());

  auto page = BMFontPage::fromText(R"(id=2 file="p 2.png" what=x)");
  EXPECT_EQ(page->id, 2);
  EXPECT_EQ(page->file, rt::String("p 2.png"));
  ASSERT_EQ(log.texts.size(), 2u);
  EXPECT_EQ(log.texts[0], "[WARNING] Unexpected font char attribute: foo=1");
  EXPECT_NE(log.texts[1].find("what=x"), std::string::npos) << log.texts[1];
}

TEST_F(BMFontBlocksTest, XmlRequiredSilentAndWarningAttributes) {
  // Offsets, page, chnl and letter may be absent without a word in the log, but a missing id
  // throws. A kerning's amount is required here too, although the text form has a default for it.
  auto glyph = BMFontChar::fromXml(element(R"(<char id="65" x="1" y="2" width="3" height="4"/>)"));
  EXPECT_EQ(glyph->xoffset, 0);
  EXPECT_EQ(glyph->page, -1);
  EXPECT_EQ(glyph->chnl, -1);
  EXPECT_TRUE(glyph->letter.isNull());
  EXPECT_EQ(thrownText([] { BMFontChar::fromXml(element(R"(<char x="1"/>)")); }), "char is missing attribute id");
  EXPECT_EQ(thrownText([] { BMFontKerning::fromXml(element(R"(<kerning first="1" second="2"/>)")); }),
            "kerning is missing attribute amount");
  EXPECT_EQ(thrownText([] { BMFontInfo::fromXml(element(R"(<info size="3"/>)")); }), "info is missing attribute face");
  EXPECT_TRUE(log.texts.empty());

  // A missing scaleW or scaleH is logged and becomes 1. A missing base becomes -1 and adds no
  // line, as the exact comparison of the log shows.
  auto common = BMFontCommon::fromXml(element(R"(<common lineHeight="18"/>)"));
  EXPECT_EQ(common->scaleW, 1);
  EXPECT_EQ(common->scaleH, 1);
  EXPECT_EQ(common->base, -1);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"[WARNING] common is missing attribute scaleW",
                                             "[WARNING] common is missing attribute scaleH"}));
}

TEST_F(BMFontBlocksTest, XmlInfoPaddingSpacingAndLists) {
  auto padded = BMFontInfo::fromXml(element(R"(<info face="F" size="9" padding="4,3,2,1" spacing="5,6" bold="1"/>)"));
  EXPECT_EQ((std::vector<int32_t>{padded->padding->up, padded->padding->right, padded->padding->down,
                                  padded->padding->left}),
            (std::vector<int32_t>{4, 3, 2, 1}));
  EXPECT_EQ(padded->spacing->y, 6);
  EXPECT_TRUE(padded->bold);
  auto plain = BMFontInfo::fromXml(element(R"(<info face="F" size="9"/>)"));
  EXPECT_EQ(plain->padding->left, 0);
  EXPECT_EQ(plain->stretchH, 100);
  EXPECT_EQ(plain->aa, 1);

  // The x element between the pages is passed over, and an empty kernings element gives an empty
  // list rather than null.
  auto pages = BMFontPage::listFromXml(element(R"(<pages><page id="0" file="a.png"/><x/><page id="1" file="b.png"/></pages>)"));
  ASSERT_EQ(pages->length(), 2);
  EXPECT_EQ((*pages)[1]->file, rt::String("b.png"));
  EXPECT_EQ(BMFontKerning::listFromXml(element("<kernings/>"))->length(), 0);
}

TEST_F(BMFontBlocksTest, BinaryInfoBlock) {
  struct Case { int32_t flags; bool smooth, unicode, italic, bold, fixedHeight; };
  // Flags run from the top bit down: 0x80 smooth, 0x40 unicode, 0x20 italic, 0x10 bold, 0x08
  // fixedHeight. So 0x90 is smooth and bold, and the three low bits of 0x07 set none of them.
  for (const Case& c : {Case{0x90, true, false, false, true, false}, Case{0x07, false, false, false, false, false},
                        Case{0x68, false, true, true, false, true}}) {
    ByteWriter w;
    // The size of 18 is 14 fixed bytes plus Abc and its closing zero. The 99 lies outside the
    // block and must stay unread.
    w.i32(18).i16(-24).u8(c.flags).u8(204).i16(40000).u8(2).bytes({1, 2, 3, 4}).bytes({5, 6}).u8(7).zeroText("Abc").u8(99);
    rt::BytesInput in(w.done());
    auto info = BMFontInfo::fromBytes(in);
    EXPECT_EQ(in.position(), 22);  // the size field and 18 bytes, nothing more
    EXPECT_EQ((std::vector<bool>{info->smooth, info->unicode, info->italic, info->bold, info->fixedHeight}),
              (std::vector<bool>{c.smooth, c.unicode, c.italic, c.bold, c.fixedHeight}))
        << c.flags;
    EXPECT_EQ(info->size, -24);
    // Read as signed, the value would be 40000 - 65536 = -25536.
    EXPECT_EQ(info->stretchH, 40000);  // the one unsigned 16-bit field
    EXPECT_EQ(info->charset, rt::String("\u00CC"));
    EXPECT_EQ(info->face, rt::String("Abc"));
    EXPECT_EQ((std::vector<int32_t>{info->aa, info->padding->up, info->padding->left, info->spacing->x,
                                    info->spacing->y, info->outline}),
              (std::vector<int32_t>{2, 1, 4, 5, 6, 7}));
  }
  ByteWriter nameless;
  // Here the name is only its closing zero: 14 + 1 = 15 bytes, so reading ends at 4 + 15 = 19.
  nameless.i32(15).i16(8).u8(0).u8(0).i16(100).u8(1).bytes({0, 0, 0, 0, 0, 0}).u8(0).u8(0).u8(42);
  rt::BytesInput in(nameless.done());
  auto info = BMFontInfo::fromBytes(in);
  EXPECT_EQ(info->face, rt::String(""));
  EXPECT_EQ(info->charset, rt::String(""));
  EXPECT_EQ(in.position(), 19);
}

TEST_F(BMFontBlocksTest, BinaryCommonBlock) {
  struct Case { int32_t flags; bool packed; };
  for (const Case& c : {Case{0x01, true}, Case{0x02, false}, Case{0x80, false}}) {
    ByteWriter w;
    // Five 16-bit fields, a flag byte and four channel bytes make 10 + 1 + 4 = 15, the size the
    // reader insists on. Of the flag values tried, only the lowest bit means packed.
    w.i32(15).i16(32).i16(26).i16(256).i16(-1).i16(2).u8(c.flags).bytes({1, 2, 3, 4});
    rt::BytesInput in(w.done());
    auto common = BMFontCommon::fromBytes(in);
    EXPECT_EQ(common->packed, c.packed) << c.flags;
    EXPECT_EQ(common->scaleH, -1);  // signed
    EXPECT_EQ((std::vector<int32_t>{common->lineHeight, common->base, common->pages, common->alphaChnl,
                                    common->blueChnl}),
              (std::vector<int32_t>{32, 26, 2, 1, 4}));
  }
  ByteWriter shortBlock;
  shortBlock.i32(14).i16(32).i16(26).i16(256).i16(256).i16(1).bytes({0, 0, 0, 0});
  rt::BytesInput in(shortBlock.done());
  EXPECT_EQ(thrownText([&] { BMFontCommon::fromBytes(in); }), "Invalid block size for common block. Expected 15 got 14");
}

TEST_F(BMFontBlocksTest, BinaryPageCharAndKerningLists) {
  ByteWriter pageBlock;
  // Each name takes five letters and a zero, so 12 bytes hold two. The block stores no ids; a
  // page's id is its place in the list.
  pageBlock.i32(12).zeroText("a.png").zeroText("b.png").u8(77);
  rt::BytesInput pagesIn(pageBlock.done());
  auto pages = BMFontPage::listFromBytes(pagesIn);
  ASSERT_EQ(pages->length(), 2);
  EXPECT_EQ((*pages)[0]->id, 0);
  EXPECT_EQ((*pages)[1]->id, 1);
  EXPECT_EQ((*pages)[1]->file, rt::String("b.png"));
  EXPECT_EQ(pagesIn.position(), 16);

  // Multi-byte names count in bytes: "é.png" is 6 bytes and its zero a seventh.
  ByteWriter utf8;
  // Counting the 5 characters instead of 6 bytes would leave one byte of the block over, and the
  // reader would go on into the 77.
  utf8.i32(7).zeroText("\xC3\xA9.png").u8(77);
  rt::BytesInput utf8In(utf8.done());
  auto accented = BMFontPage::listFromBytes(utf8In);
  ASSERT_EQ(accented->length(), 1);
  EXPECT_EQ((*accented)[0]->file, rt::String("\u00E9.png"));
  EXPECT_EQ(utf8In.position(), 11);

  struct Case { int32_t blockSize; int32_t glyphs; int32_t consumed; };
  // A record is begun while bytes of the block remain and is then read whole. So 21 gives two
  // glyphs like 40 does, as one byte is left after the first 20. Zero and negative sizes give an
  // empty list and use up just the size field.
  for (const Case& c : {Case{40, 2, 44}, Case{0, 0, 4}, Case{21, 2, 44}, Case{-5, 0, 4}}) {
    ByteWriter w;
    w.i32(c.blockSize).glyph(65, -1, 2, 3, 4, -2, 5, 6, 255, 255).glyph(66, 0, 0, 1, 1, 0, 0, 1).u8(9);
    rt::BytesInput in(w.done());
    auto chars = BMFontChar::listFromBytes(in);
    EXPECT_EQ(chars->length(), c.glyphs) << c.blockSize;
    EXPECT_EQ(in.position(), c.consumed) << c.blockSize;
    if (c.glyphs > 0) {
      auto g = (*chars)[0];
      EXPECT_EQ((std::vector<int32_t>{g->id, g->x, g->y, g->width, g->height, g->xoffset, g->yoffset, g->xadvance,
                                      g->page, g->chnl}),
                (std::vector<int32_t>{65, -1, 2, 3, 4, -2, 5, 6, 255, 255}));
      EXPECT_TRUE(g->letter.isNull());
    }
  }

  ByteWriter kerningBlock;
  // Two 32-bit codes and a 16-bit amount make 10 bytes. The bytes 0xFE, 0xFF are 0xFFFE with the
  // low byte first, which is -2 as a signed value.
  kerningBlock.i32(10).i32(65).i32(86).bytes({0xFE, 0xFF});
  rt::BytesInput kerningIn(kerningBlock.done());
  auto kernings = BMFontKerning::listFromBytes(kerningIn);
  ASSERT_EQ(kernings->length(), 1);
  EXPECT_EQ((*kernings)[0]->amount, -2);
  EXPECT_EQ((*kernings)[0]->second, 86);

  // A block that ends early leaves with the byte input's error and no list.
  ByteWriter cut;
  // The block announces 20 bytes but holds 4, enough for the id and nothing after it.
  cut.i32(20).i32(65);
  rt::BytesInput cutIn(cut.done());
  EXPECT_EQ(thrownText([&] { BMFontChar::listFromBytes(cutIn); }), "Eof");
}
