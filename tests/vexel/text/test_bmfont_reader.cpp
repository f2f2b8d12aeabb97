/*
 * Reads bitmap font descriptions in text, XML and binary form and checks what the records hold,
 * what stays null and which errors come out. The fixture puts one text and one binary description
 * on disk and registers them as assets, so a test can pass an asset id, the description itself, a
 * parsed document or bytes. BMFont::guessType turns such a value into a form with its payload,
 * while fromText, fromXml and fromBytes read one form each. The last test calls the operations by
 * name through reflection and fills a VxBitmapFont from a record.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gale/Assets.h"
#include "platform/prism/BitmapData.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "runtime/FileSystem.h"
#include "runtime/Xml.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxBitmapFont.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/bmfont/BMFont.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/BMFontFixtures.h"

using namespace vexel::graphics::frames::bmfont;
using fonttest::ByteWriter;
using vxtest::thrownText;
using Tag = BMFontFileType::Tag;

namespace {

// This text is also the content of tiny.fnt, and the test by name compares a detected payload with
// the whole of it, so an edit here reaches the asset tests too.
const char* const kTextFont =
    "info face=\"Tiny\" size=12 bold=0 italic=1\n"
    "common lineHeight=14 base=11 scaleW=64 scaleH=32 pages=1\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=5 height=7 xoffset=0 yoffset=2 xadvance=6 page=0 chnl=15\n"
    "char id=60 x=6 y=0 width=4 height=7 xoffset=0 yoffset=2 xadvance=5 page=0 chnl=15 letter=\"<\"\n";

// The declaration, the comment and the line break before the root check that detection gets past a
// prolog. The two chars elements hold one and two glyphs, so a count of 1 shows which was read and
// 3 would mean they were merged.
const char* const kXmlFont =
    R"(<?xml version="1.0"?><!-- made by hand -->)"
    "\n<anyname><info face=\"Tiny\" size=\"12\"/><common lineHeight=\"14\" scaleW=\"64\" scaleH=\"32\"/>"
    R"(<pages><page id="0" file="tiny.png"/></pages>)"
    R"(<chars count="1"><char id="65" x="0" y="0" width="5" height="7"/></chars>)"
    R"(<chars><char id="66" x="0" y="0" width="5" height="7"/><char id="67" x="0" y="0" width="5" height="7"/></chars>)"
    "<kernings/></anyname>";

// A whole binary description: info, common, one page, one glyph, one kerning pair.
ByteWriter binaryFont(int32_t version) {
  ByteWriter w;
  w.text("BMF").u8(version);
  // Each block is a type byte, a 32-bit payload length and the payload. The length must follow the
  // content: here 14 bytes of fixed fields plus "Bin" and its closing zero make 18.
  w.u8(1).i32(18).i16(12).u8(0x10).u8(0).i16(100).u8(1).bytes({0, 0, 0, 0, 0, 0}).u8(0).zeroText("Bin");
  // Five 16-bit values, one byte and four more bytes make 15.
  w.u8(2).i32(15).i16(14).i16(11).i16(64).i16(32).i16(1).u8(0).bytes({0, 0, 0, 0});
  w.u8(3).i32(8).zeroText("bin.png");
  // One glyph record takes 20 bytes, so this length stands for a single glyph.
  w.u8(4).i32(20).glyph(65, 0, 0, 5, 7, 0, 2, 6);
  // A kerning pair is two 32-bit ids and a signed 16-bit amount, 10 bytes in all.
  w.u8(5).i32(10).i32(65).i32(66).i16(-1);
  return w;
}

}  // namespace

class BMFontReaderTest : public fonttest::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    gale::Assets::reset();
    // The closing slash is needed because file names are appended to dir as they are.
    std::string dir = vxtest::storageRoot() + "/bmfont/";
    rt::FileSystem::createDirectory(dir);
    rt::FileSystem::writeText(dir + "tiny.fnt", kTextFont);
    rt::FileSystem::writeBytes(dir + "bin.fnt", binaryFont(3).data);
    // The ids carry a fonts/ prefix that the files lack, so "fonts/tiny.fnt" is found through the
    // manifest and not by its place on disk.
    auto manifest = gale::AssetManifest::parse(R"({"assets": [
        {"id": "fonts/tiny.fnt", "path": "tiny.fnt", "type": "TEXT"},
        {"id": "fonts/bin.fnt", "path": "bin.fnt", "type": "BINARY"}]})", dir);
    gale::Assets::registerLibrary("default", gale::AssetLibrary::fromManifest(manifest));
  }
  void TearDown() override {
    gale::Assets::reset();
    FontTest::TearDown();
  }
};

TEST_F(BMFontReaderTest, FormIsDetectedFromTheValue) {
  struct Case { rt::Value data; Tag tag; };
  const Case cases[] = {
      {rt::Value(rt::String(kTextFont)), Tag::TEXT},  // holds "<", which no XML reader takes
      {rt::Value(rt::String(kXmlFont)), Tag::XML},
      {rt::Value(rt::String("fonts/tiny.fnt")), Tag::TEXT},
      {rt::Value(rt::String("fonts/bin.fnt")), Tag::BINARY},
      {rt::Value(rt::String("fonts/none.fnt")), Tag::TEXT},  // no such asset: the text itself
      {rt::Value(rt::Xml::parse(kXmlFont)), Tag::XML},
      {rt::Value(ByteWriter().text("BMF").done()), Tag::BINARY},  // the signature alone decides
      {rt::Value(ByteWriter().text(kXmlFont).done()), Tag::XML},
      {rt::Value(ByteWriter().text("BM").done()), Tag::TEXT},
  };
  // The tags are compared as integers so that a failure prints numbers, followed by the value that
  // was misjudged.
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(BMFont::guessType(c.data).tag), static_cast<int>(c.tag)) << c.data.toText().text();

  // An unknown id is not refused: it comes back as a text form whose payload is the id itself.
  EXPECT_EQ(BMFont::guessType(rt::String("fonts/none.fnt")).text, rt::String("fonts/none.fnt"));
  // The form holds the root element, not the document that was passed in.
  EXPECT_EQ(BMFont::guessType(rt::Value(rt::Xml::parse(kXmlFont))).xml->nodeName(), rt::String("anyname"));
  // Malformed XML gives null here and does not throw.
  EXPECT_FALSE(BMFont::safeParseXML("<a>"));
  // A number is none of the accepted kinds, and neither is null below; the message ends with the
  // value as text.
  EXPECT_EQ(thrownText([] { BMFont::parse(7); }), "Invalid VxAngelCodeAsset: 7");
  EXPECT_EQ(thrownText([] { BMFont::parse(rt::Value()); }), "Invalid VxAngelCodeAsset: null");
}

TEST_F(BMFontReaderTest, TextFormLinesAndTags) {
  auto font = BMFont::parse(rt::String("fonts/tiny.fnt"));
  EXPECT_EQ(font->info->face, rt::String("Tiny"));
  EXPECT_TRUE(font->info->italic);
  EXPECT_EQ(font->common->lineHeight, 14);
  ASSERT_EQ(font->pages->length(), 1);
  ASSERT_EQ(font->chars->length(), 2);
  EXPECT_EQ((*font->chars)[1]->letter, rt::String("<"));
  EXPECT_FALSE(font->kernings);  // no kerning lines

  // CRLF and blank lines read the same; a leading space, a byte-order mark or capitals
  // make a line's tag match nothing.
  std::string crlf = "info face=A size=1\r\n\r\n\r\ncommon lineHeight=3\r\n page id=9 file=x\r\n"
                     "\xEF\xBB\xBFpage id=8 file=y\r\nPAGE id=7 file=z\r\nchar id=1\r\ninfo face=B size=2\r\n"
                     "page id=0 file=a\npage id=1 file=b\nkerning first=1 second=2 amount=3\nnospace";
  // Of the five page lines, those with ids 9, 8 and 7 are dropped and 0 and 1 stay. The text mixes
  // both line endings and closes with a line that has no space, which must not stop the reader.
  auto mixed = BMFont::fromText(crlf);
  EXPECT_EQ(mixed->info->face, rt::String("B"));  // the later info line
  EXPECT_EQ(mixed->common->lineHeight, 3);
  ASSERT_EQ(mixed->pages->length(), 2);
  EXPECT_EQ((*mixed->pages)[0]->file, rt::String("a"));
  EXPECT_EQ((*mixed->pages)[1]->file, rt::String("b"));
  EXPECT_EQ(mixed->chars->length(), 1);
  ASSERT_TRUE(mixed->kernings);
  EXPECT_EQ((*mixed->kernings)[0]->amount, 3);

  // Empty text is accepted without a warning. The info and common records stay null while pages
  // and chars are empty lists, so a caller has to check the first two before using them.
  auto empty = BMFont::fromText("");
  EXPECT_FALSE(empty->info);
  EXPECT_FALSE(empty->common);
  EXPECT_EQ(empty->pages->length(), 0);
  EXPECT_EQ(empty->chars->length(), 0);
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(BMFontReaderTest, XmlForm) {
  auto font = BMFont::parse(rt::String(kXmlFont));
  EXPECT_EQ(font->info->face, rt::String("Tiny"));
  EXPECT_EQ(font->common->scaleW, 64);
  ASSERT_EQ(font->chars->length(), 1);  // only the first "chars" element
  EXPECT_EQ((*font->chars)[0]->id, 65);
  // An empty kernings element gives an empty list; the font below has no such element and gets
  // null.
  ASSERT_TRUE(font->kernings);
  EXPECT_EQ(font->kernings->length(), 0);

  auto noKernings = BMFont::parse(rt::String(
      R"(<font><info face="F" size="1"/><common lineHeight="1" scaleW="1" scaleH="1"/><pages/><chars/></font>)"));
  EXPECT_FALSE(noKernings->kernings);

  // The message names the element that was searched, here the root "font", and then the child it
  // lacks.
  EXPECT_EQ(thrownText([] { BMFont::parse(rt::String(R"(<font><common lineHeight="1"/></font>)")); }),
            "font is missing element info");
  // An element handed over alone is taken as the parent of the root.
  auto element = rt::Xml::parse(kXmlFont)->firstElement();
  // Detection steps down to the first child, as it does from a document to its root. From
  // "anyname" that is "info", which is then searched for an info element of its own.
  EXPECT_EQ(thrownText([&] { BMFont::parse(element); }), "info is missing element info");
  auto childless = rt::Xml::parse("<font/>")->firstElement();
  // With no child to step down to, the root is null and reading it throws.
  EXPECT_EQ(thrownText([&] { BMFont::parse(childless); }), "Null Object Reference");
}

TEST_F(BMFontReaderTest, BinaryForm) {
  auto font = BMFont::parse(rt::String("fonts/bin.fnt"));
  EXPECT_EQ(font->info->face, rt::String("Bin"));
  EXPECT_TRUE(font->info->bold);
  EXPECT_EQ(font->common->lineHeight, 14);
  ASSERT_EQ(font->pages->length(), 1);
  EXPECT_EQ((*font->pages)[0]->file, rt::String("bin.png"));
  ASSERT_EQ(font->chars->length(), 1);
  EXPECT_EQ((*font->chars)[0]->xadvance, 6);
  ASSERT_EQ(font->kernings->length(), 1);
  EXPECT_EQ((*font->kernings)[0]->amount, -1);
  EXPECT_TRUE(log.texts.empty());

  struct Case { int32_t version; size_t warnings; };
  for (const Case& c : {Case{2, 1}, Case{3, 0}, Case{4, 0}}) {
    // The log gathers messages across iterations, so it is emptied before each count.
    log.texts.clear();
    // The face is still read for version 2: an early version brings a warning, not a refusal.
    EXPECT_EQ(BMFont::fromBytes(binaryFont(c.version).done())->info->face, rt::String("Bin")) << c.version;
    EXPECT_EQ(log.texts.size(), c.warnings) << c.version;
  }
  // Version 4 ran last and logged nothing, so the comparison after the next read sees the messages
  // of version 1 alone.
  EXPECT_EQ(log.texts, std::vector<std::string>{});
  BMFont::fromBytes(binaryFont(1).done());
  EXPECT_EQ(log.texts, std::vector<std::string>{"[WARNING] The BMFont parser is made to work on files with version 3. "
                                            "Using earlier versions can cause issues!"});

  // Unknown block types are single bytes; later blocks of a type replace earlier ones;
  // types that never occur stay null.
  ByteWriter w;
  // Bytes 9 and 0 are each skipped alone. If a length were read after the 9, it would swallow the
  // start of the first page block.
  w.text("BMF").u8(3).u8(9).u8(0).u8(3).i32(2).zeroText("a").u8(3).i32(2).zeroText("b");
  auto sparse = BMFont::fromBytes(w.done());
  ASSERT_EQ(sparse->pages->length(), 1);
  EXPECT_EQ((*sparse->pages)[0]->file, rt::String("b"));
  // Absent blocks leave even chars null, whereas the text form gives an empty list.
  EXPECT_FALSE(sparse->info);
  EXPECT_FALSE(sparse->chars);
  EXPECT_FALSE(sparse->kernings);

  // The third signature byte is "G", 71, where "F", 70, is expected.
  EXPECT_EQ(thrownText([] { BMFont::fromBytes(ByteWriter().text("BMG").u8(3).done()); }),
            "Invalid binary .fnt file. Found 71, expected 70");
  // The signature is enough for detection but not for reading, which runs out of data at the
  // version byte.
  EXPECT_EQ(thrownText([] { BMFont::fromBytes(ByteWriter().text("BMF").done()); }), "Eof");
  // The block announces 15 bytes and none follow.
  EXPECT_EQ(thrownText([] { BMFont::fromBytes(ByteWriter().text("BMF").u8(3).u8(2).i32(15).done()); }), "Eof");
}

TEST_F(BMFontReaderTest, EveryOperationAnswersByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.graphics.frames.bmfont.BMFont");
  ASSERT_TRUE(cls);
  // Looks up a static operation and calls it with one argument. A name that is not bound is
  // recorded as a failure and gives null, so the empty lookup is never dereferenced.
  auto call = [&](const char* name, const rt::Value& arg) {
    const auto fn = rt::Reflect::getStatic(*cls, name);
    if (!fn) ADD_FAILURE() << name << " is not bound";
    const rt::Value args[] = {arg};
    return fn ? rt::Reflect::callMethod(rt::Value(), *fn, args) : rt::Value();
  };

  // A detected form is an enum value holding what it is read from.
  struct Form { const char* operation; rt::Value data; const char* tag; };
  const Form forms[] = {
      {"guessType", rt::Value(rt::String("fonts/bin.fnt")), "BINARY"},
      {"guessType", rt::Value(rt::Xml::parse(kXmlFont)), "XML"},
      {"guessType", rt::Value(rt::String("fonts/tiny.fnt")), "TEXT"},
      {"detectFromText", rt::Value(rt::String(kXmlFont)), "XML"},
      {"detectFromText", rt::Value(rt::String(kTextFont)), "TEXT"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(std::string(f.operation) + " " + f.data.toText().text().substr(0, 20));
    auto form = call(f.operation, f.data).as<rt::EnumValue>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->enumInfo()->name(), rt::String("vexel.graphics.frames.bmfont.BMFontFileType"));
    EXPECT_EQ(form->constructorName(), rt::String(f.tag));
    ASSERT_EQ(form->args().size(), 1u);
    const rt::Value& payload = form->args()[0];
    // The payload checks fit the rows above: each XML row comes from kXmlFont and each TEXT row
    // yields kTextFont. A row with other content needs its own expectation.
    if (std::string(f.tag) == "BINARY") EXPECT_TRUE(BMFont::isValidBytes(payload.as<rt::Bytes>()));
    else if (std::string(f.tag) == "XML") EXPECT_EQ(payload.as<rt::Xml>()->nodeName(), rt::String("anyname"));
    else EXPECT_EQ(payload, rt::Value(rt::String(kTextFont)));
  }
  // The error text passes through the reflective call unchanged.
  EXPECT_EQ(thrownText([&] { call("guessType", rt::Value(7)); }), "Invalid VxAngelCodeAsset: 7");

  EXPECT_EQ(call("isValidBytes", rt::Value(ByteWriter().text("BMF").done())), rt::Value(true));
  EXPECT_EQ(call("isValidBytes", rt::Value(ByteWriter().text("BM").done())), rt::Value(false));
  EXPECT_TRUE(call("safeParseXML", rt::String("<a>")).isNull());
  EXPECT_TRUE(call("safeParseXML", rt::String("<a/>")).as<rt::Xml>());

  // The three readers, each with its own form.
  const rt::Value read[] = {
      call("fromText", rt::String(kTextFont)),
      call("fromXml", rt::Value(rt::Xml::parse(kXmlFont)->firstElement())),
      call("fromBytes", rt::Value(binaryFont(3).done())),
  };
  // The faces stand in the order of the reads above: text, XML, binary.
  const char* faces[] = {"Tiny", "Tiny", "Bin"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(read[i].as<BMFont>()) << i;
    EXPECT_EQ(rt::Reflect::getPath(read[i], "info.face"), rt::Value(rt::String(faces[i]))) << i;
  }
  EXPECT_EQ(thrownText([&] { call("fromXml", rt::Value()); }), "Null Object Reference");

  // The record fills the font it is given and gives it back.
  auto graphic = vexel::VxG::bitmap->add(rt::make<prism::BitmapData>(64, 32, true, 0xFF000000), false);
  // The 64 by 32 bitmap matches scaleW and scaleH in kTextFont, so its glyphs lie inside the
  // frame; the one with id 60 covers x from 6 to 10.
  auto font = rt::make<vexel::graphics::frames::VxBitmapFont>(graphic->get_imageFrame()->get_frame());
  const rt::Value fontArg[] = {rt::Value(font)};
  // read[0] is the record from kTextFont, which explains the name and line height expected below.
  EXPECT_EQ(rt::Reflect::callNamed(read[0], "initBitmapFont", fontArg), rt::Value(font));
  EXPECT_EQ(font->fontName, rt::String("Tiny"));
  EXPECT_EQ(font->lineHeight, 14);
}
