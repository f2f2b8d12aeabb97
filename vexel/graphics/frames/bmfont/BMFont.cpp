/*
 * Recognizes which of three forms a font description has and reads it into one BMFont record.
 * parse asks guessType for the form, then hands the payload to fromText, fromXml or fromBytes,
 * which split it into blocks and leave each block to its own class. For raw bytes, detection tries
 * the binary signature first, then XML, and takes what is left as text. The conversions at the end
 * carry a detected form to and from its enum value and depend on the order in which the cases are
 * registered.
 */
#include "vexel/graphics/frames/bmfont/BMFont.h"

#include "platform/prism/Assets.h"
#include "runtime/BytesInput.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxBitmapFont.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::graphics::frames::bmfont {

namespace {

rt::String decodeUtf8(const rt::Ref<rt::Bytes>& bytes) { return rt::BytesInput(bytes).readString(bytes->length()); }

// The signature is tested before decoding, so binary data is not turned into a string first.
BMFontFileType fromRawBytes(const rt::Ref<rt::Bytes>& bytes) {
  if (BMFont::isValidBytes(bytes)) return {BMFontFileType::Tag::BINARY, nullptr, nullptr, bytes};
  return BMFont::detectFromText(decodeUtf8(bytes));
}

}  // namespace

const rt::EnumInfo& BMFontFileType::enumInfo() {
  // The order of the cases fixes the indexes 0, 1 and 2 that both conversions below use. Each case
  // carries one argument, which is why args()[0] can be read there.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.graphics.frames.bmfont.BMFontFileType", {{"TEXT", 1}, {"XML", 1}, {"BINARY", 1}});
  return e;
}

namespace {
// Registers the enum during static initialization, without waiting for the first conversion.
[[maybe_unused]] const rt::EnumInfo& fileTypeRegistered = BMFontFileType::enumInfo();
}

RT_REGISTER(BMFont)
void BMFont::bind(rt::ClassBuilder<BMFont>& c) {
  c.field("info", &BMFont::info);
  c.field("common", &BMFont::common);
  c.field("pages", &BMFont::pages);
  c.field("chars", &BMFont::chars);
  c.field("kernings", &BMFont::kernings);
  c.staticMethod("parse", &BMFont::parse, {"data"});
  c.staticMethod("guessType", &BMFont::guessType, {"data"});
  c.staticMethod("detectFromText", &BMFont::detectFromText, {"text"});
  c.staticMethod("safeParseXML", &BMFont::safeParseXML, {"text"});
  c.staticMethod("isValidBytes", &BMFont::isValidBytes, {"bytes"});
  c.method("initBitmapFont", &BMFont::initBitmapFont, {"font"});
  c.staticMethod("fromText", &BMFont::fromText, {"text"});
  // Wraps the node by hand, because fromXml takes a BMFontXml while a caller by name passes a
  // plain Xml.
  c.staticMethod("fromXml", +[](rt::Ref<rt::Xml> xml) { return fromXml(BMFontXml(std::move(xml))); }, {"xml"});
  c.staticMethod("fromBytes", &BMFont::fromBytes, {"bytes"});
  c.constructor<rt::Ref<BMFontInfo>, rt::Ref<BMFontCommon>, rt::Ref<BMFontPageList>, rt::Ref<BMFontCharList>,
                rt::Ref<BMFontKerningList>>({"info", "common", "pages", "chars", "kernings"});
}

void BMFont::construct(rt::Ref<BMFontInfo> info_, rt::Ref<BMFontCommon> common_, rt::Ref<BMFontPageList> pages_,
                       rt::Ref<BMFontCharList> chars_, rt::Ref<BMFontKerningList> kernings_) {
  info = std::move(info_);
  common = std::move(common_);
  pages = std::move(pages_);
  chars = std::move(chars_);
  kernings = std::move(kernings_);
}

rt::Ref<BMFont> BMFont::parse(const rt::Value& data) {
  auto type = guessType(data);
  switch (type.tag) {
    case BMFontFileType::Tag::TEXT: return fromText(type.text);
    case BMFontFileType::Tag::XML: return fromXml(BMFontXml(type.xml));
    case BMFontFileType::Tag::BINARY: return fromBytes(type.bytes);
  }
  // Reached only with a tag outside the enum.
  return nullptr;
}

BMFontFileType BMFont::guessType(const rt::Value& data) {
  if (auto xml = data.as<rt::Xml>()) return {BMFontFileType::Tag::XML, nullptr, xml->firstElement(), nullptr};
  if (auto bytes = data.as<rt::Bytes>()) return fromRawBytes(bytes);
  if (data.isString()) {
    rt::String id = data.asString();
    // An asset id wins over literal text, and a string that names no asset is read as the
    // description itself. The asset's bytes are preferred to its text because the binary signature
    // can be tested on them.
    if (prism::Assets::exists(id)) {
      if (auto bytes = prism::Assets::getBytes(id)) return fromRawBytes(bytes);
      return detectFromText(prism::Assets::getText(id));
    }
    return detectFromText(id);
  }
  rt::throwError("Invalid VxAngelCodeAsset: " + data.toText());
}

// Parsing as XML is not enough: without a root element the text still counts as the line form.
BMFontFileType BMFont::detectFromText(const rt::String& text) {
  if (auto doc = safeParseXML(text)) {
    if (auto root = doc->firstElement()) return {BMFontFileType::Tag::XML, nullptr, root, nullptr};
  }
  return {BMFontFileType::Tag::TEXT, text, nullptr, nullptr};
}

// A parse failure is an ordinary answer here, meaning "not XML", so it becomes null instead of
// leaving as an exception.
rt::Ref<rt::Xml> BMFont::safeParseXML(const rt::String& text) {
  try {
    return rt::Xml::parse(text);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool BMFont::isValidBytes(const rt::Ref<rt::Bytes>& bytes) {
  static constexpr uint8_t signature[] = {66, 77, 70};
  const auto& d = bytes->data();
  for (size_t i = 0; i < 3; ++i) {
    // Positions past the end count as 0, so a buffer shorter than three bytes is refused without
    // being read out of range.
    if ((i < d.size() ? d[i] : 0) != signature[i]) return false;
  }
  return true;
}

// Reads one record per line: the word before the first space selects the block and the rest is its
// attributes. info and common stay null when no such line occurs, and a repeated one replaces the
// earlier.
rt::Ref<BMFont> BMFont::fromText(const rt::String& text) {
  rt::Ref<BMFontInfo> info;
  rt::Ref<BMFontCommon> common;
  auto pages = rt::make<BMFontPageList>();
  auto chars = rt::make<BMFontCharList>();
  auto kernings = rt::make<BMFontKerningList>();
  // Line ends are unified first, so that no carriage return sticks to the last value of a line.
  for (const auto& line : rt::replace(text, "\r\n", "\n").split("\n")) {
    if (line.length() == 0) continue;
    int32_t space = line.indexOf(" ");
    // Without a space the tag is empty and the line is passed over, as are lines with a tag not
    // listed below.
    rt::String tag = space < 0 ? rt::String("") : line.substr(0, space);
    rt::String attributes = space < 0 ? rt::String("") : line.substr(space + 1);
    if (tag == "info") info = BMFontInfo::fromText(attributes);
    else if (tag == "common") common = BMFontCommon::fromText(attributes);
    else if (tag == "page") pages->push(BMFontPage::fromText(attributes));
    else if (tag == "char") chars->push(BMFontChar::fromText(attributes));
    else if (tag == "kerning") kernings->push(BMFontKerning::fromText(attributes));
  }
  return rt::make<BMFont>(info, common, pages, chars, kernings->length() > 0 ? kernings : nullptr);
}

rt::Ref<BMFont> BMFont::fromXml(const BMFontXml& xml) {
  auto node = xml.node();
  auto info = BMFontInfo::fromXml(BMFontXml(node.get("info")));
  auto common = BMFontCommon::fromXml(BMFontXml(node.get("common")));
  auto pages = BMFontPage::listFromXml(BMFontXml(node.get("pages")));
  auto chars = BMFontChar::listFromXml(BMFontXml(node.get("chars")));
  rt::Ref<BMFontKerningList> kernings;
  // Kernings are optional, so the element's presence is tested before it is fetched.
  if (xml.hasNode("kernings")) kernings = BMFontKerning::listFromXml(BMFontXml(node.get("kernings")));
  return rt::make<BMFont>(info, common, pages, chars, kernings);
}

// Reads blocks until the buffer ends, each a type byte followed by what its reader consumes. The
// blocks may come in any order, and one that does not occur leaves its field null.
rt::Ref<BMFont> BMFont::fromBytes(const rt::Ref<rt::Bytes>& bytes) {
  rt::BytesInput in(bytes);
  // Besides checking, this moves the reader past the signature to the version byte.
  for (int32_t expected : {66, 77, 70}) {
    int32_t found = in.readByte();
    if (found != expected) {
      rt::throwError(rt::String("Invalid binary .fnt file. Found ") + rt::intToText(found) + ", expected " +
                     rt::intToText(expected));
    }
  }
  if (in.readByte() < 3) {
    VxG::log->warn("The BMFont parser is made to work on files with version 3. Using earlier versions can cause issues!");
  }
  rt::Ref<BMFontInfo> info;
  rt::Ref<BMFontCommon> common;
  rt::Ref<BMFontPageList> pages;
  rt::Ref<BMFontCharList> chars;
  rt::Ref<BMFontKerningList> kernings;
  while (!in.atEnd()) {
    // A reader must consume its whole block, or the next type byte would be taken from the middle
    // of it.
    switch (in.readByte()) {
      case 1: info = BMFontInfo::fromBytes(in); break;
      case 2: common = BMFontCommon::fromBytes(in); break;
      case 3: pages = BMFontPage::listFromBytes(in); break;
      case 4: chars = BMFontChar::listFromBytes(in); break;
      case 5: kernings = BMFontKerning::listFromBytes(in); break;
      default: break;  // an unknown type byte stands alone
    }
  }
  return rt::make<BMFont>(info, common, pages, chars, kernings);
}

}  // namespace vexel::graphics::frames::bmfont

vexel::graphics::frames::bmfont::BMFontFileType rt::Convert<vexel::graphics::frames::bmfont::BMFontFileType>::from(
    const Value& v) {
  using vexel::graphics::frames::bmfont::BMFontFileType;
  auto e = v.as<EnumValue>();
  // Anything but a value of this very enum gives the default form, TEXT. Comparing addresses works
  // because enumInfo returns the same object on each call.
  if (!e || e->enumInfo() != &BMFontFileType::enumInfo()) return {};
  const Value& payload = e->args()[0];
  switch (e->index()) {
    case 1: return {BMFontFileType::Tag::XML, nullptr, payload.as<Xml>(), nullptr};
    case 2: return {BMFontFileType::Tag::BINARY, nullptr, nullptr, payload.as<Bytes>()};
    default: return {BMFontFileType::Tag::TEXT, Convert<String>::from(payload), nullptr, nullptr};
  }
}

rt::Value rt::Convert<vexel::graphics::frames::bmfont::BMFontFileType>::to(
    const vexel::graphics::frames::bmfont::BMFontFileType& type) {
  using Tag = vexel::graphics::frames::bmfont::BMFontFileType::Tag;
  const auto& e = vexel::graphics::frames::bmfont::BMFontFileType::enumInfo();
  // The indexes mirror those in from, so a form keeps its tag on the way out and back.
  switch (type.tag) {
    case Tag::XML: return e.createByIndex(1, std::vector<Value>{Value(type.xml)});
    case Tag::BINARY: return e.createByIndex(2, std::vector<Value>{Value(type.bytes)});
    default: return e.createByIndex(0, std::vector<Value>{Value(type.text)});
  }
}
