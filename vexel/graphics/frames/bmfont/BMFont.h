#pragma once
// An AngelCode font description read from any of its three forms (lines of text, XML,
// binary version 3) into one record. The caller need not say which form it has.
#include "runtime/Bytes.h"
#include "runtime/Convert.h"
#include "runtime/Enum.h"
#include "runtime/Xml.h"
#include "vexel/graphics/frames/bmfont/BMFontBlocks.h"

namespace vexel::graphics::frames { class VxBitmapFont; }

namespace vexel::graphics::frames::bmfont {
using frames::VxBitmapFont;
}

namespace vexel::graphics::frames::bmfont {

// The detected form and what it is read from.
struct BMFontFileType {
  enum class Tag { TEXT, XML, BINARY };
  Tag tag = Tag::TEXT;
  rt::String text;
  rt::Ref<rt::Xml> xml;
  rt::Ref<rt::Bytes> bytes;

  // The enum "vexel.graphics.frames.bmfont.BMFontFileType" that scripts see: TEXT(text),
  // XML(root element) and BINARY(bytes).
  static const rt::EnumInfo& enumInfo();
};

class BMFont : public rt::Object {
  RT_CLASS(BMFont, rt::Object, "vexel.graphics.frames.bmfont.BMFont")
 public:
  rt::Ref<BMFontInfo> info;
  rt::Ref<BMFontCommon> common;
  rt::Ref<BMFontPageList> pages;
  rt::Ref<BMFontCharList> chars;
  rt::Ref<BMFontKerningList> kernings;  // null when the description has none

  void construct(rt::Ref<BMFontInfo> info, rt::Ref<BMFontCommon> common, rt::Ref<BMFontPageList> pages,
                 rt::Ref<BMFontCharList> chars, rt::Ref<BMFontKerningList> kernings);

  // data: an XML document or node, a byte buffer, or a String that is an asset id or
  // the description itself.
  static rt::Ref<BMFont> parse(const rt::Value& data);
  static BMFontFileType guessType(const rt::Value& data);
  static BMFontFileType detectFromText(const rt::String& text);
  static rt::Ref<rt::Xml> safeParseXML(const rt::String& text);
  static bool isValidBytes(const rt::Ref<rt::Bytes>& bytes);

  // Fills the font with this description's metrics, glyphs and kerning pairs; defined
  // beside the font.
  rt::Ref<VxBitmapFont> initBitmapFont(rt::Ref<VxBitmapFont> font);

  static rt::Ref<BMFont> fromText(const rt::String& text);
  static rt::Ref<BMFont> fromXml(const BMFontXml& xml);
  static rt::Ref<BMFont> fromBytes(const rt::Ref<rt::Bytes>& bytes);
};

}  // namespace vexel::graphics::frames::bmfont

// By name a detected form is the enum value of "vexel.graphics.frames.bmfont.BMFontFileType".
template <>
struct rt::Convert<vexel::graphics::frames::bmfont::BMFontFileType> {
  static vexel::graphics::frames::bmfont::BMFontFileType from(const Value& v);
  static Value to(const vexel::graphics::frames::bmfont::BMFontFileType& type);
  static vexel::graphics::frames::bmfont::BMFontFileType empty() { return {}; }
};
