/*
 * Seven records hold the parts of a bitmap font description, with public fields, a construct that
 * takes their values and static functions that build them from a source. Info, common, page,
 * character and kerning records can be read from attribute text or an XML view; padding and
 * spacing come from a string or bytes and hang off the info record as references. Pages,
 * characters and kernings can repeat, so their binary readers return arrays. The byte input is
 * passed by reference, so its state is shared with the caller.
 */
#pragma once
// The blocks of an AngelCode font description, each read from the text, XML or binary
// form. Values are kept as found; nothing here checks what they mean.
#include <cstdint>

#include <optional>

#include "runtime/Array.h"
#include "runtime/BytesInput.h"
#include "runtime/Reflect.h"
#include "vexel/graphics/frames/bmfont/BMFontXml.h"

namespace vexel::graphics::frames::bmfont {

class BMFontPadding : public rt::Object {
  RT_CLASS(BMFontPadding, rt::Object, "vexel.graphics.frames.bmfont.BMFontPadding")
 public:
  int32_t up = 0;
  int32_t right = 0;
  int32_t down = 0;
  int32_t left = 0;
  void construct(int32_t up = 0, int32_t right = 0, int32_t down = 0, int32_t left = 0);
  // "up,right,down,left"; missing parts are 0, parts after the fourth are ignored.
  static rt::Ref<BMFontPadding> fromString(const rt::String& text);
  static rt::Ref<BMFontPadding> fromBytes(rt::BytesInput& bytes);
};

class BMFontSpacing : public rt::Object {
  RT_CLASS(BMFontSpacing, rt::Object, "vexel.graphics.frames.bmfont.BMFontSpacing")
 public:
  int32_t x = 0;
  int32_t y = 0;
  void construct(int32_t x = 0, int32_t y = 0);
  static rt::Ref<BMFontSpacing> fromString(const rt::String& text);
  static rt::Ref<BMFontSpacing> fromBytes(rt::BytesInput& bytes);
};

class BMFontInfo : public rt::Object {
  RT_CLASS(BMFontInfo, rt::Object, "vexel.graphics.frames.bmfont.BMFontInfo")
 public:
  rt::String face;
  int32_t size = 0;
  bool bold = false;
  bool italic = false;
  rt::String charset;
  bool unicode = false;
  int32_t stretchH = 0;
  bool smooth = false;
  int32_t aa = 0;
  // A nullptr passed to construct means not given, which is different from passing a padding of
  // four zeros.
  rt::Ref<BMFontPadding> padding;
  rt::Ref<BMFontSpacing> spacing;
  // construct takes this and fixedHeight as optionals, so that an explicit 0 or false can be told
  // from no value.
  int32_t outline = 0;
  bool fixedHeight = false;

  // The last four replace their defaults only when given.
  void construct(rt::String face, int32_t size, bool bold, bool italic, rt::String charset, bool unicode,
                 int32_t stretchH, bool smooth, int32_t aa, rt::Ref<BMFontPadding> padding = nullptr,
                 rt::Ref<BMFontSpacing> spacing = nullptr, std::optional<int32_t> outline = std::nullopt,
                 std::optional<bool> fixedHeight = std::nullopt);

  static rt::Ref<BMFontInfo> fromText(const rt::String& attributes);
  static rt::Ref<BMFontInfo> fromXml(const BMFontXml& xml);
  static rt::Ref<BMFontInfo> fromBytes(rt::BytesInput& bytes);
};

class BMFontCommon : public rt::Object {
  RT_CLASS(BMFontCommon, rt::Object, "vexel.graphics.frames.bmfont.BMFontCommon")
 public:
  // The binary form gives two bytes to each of the first five fields, one to the byte holding the
  // packed flag and one to each channel value: 5 * 2 + 1 + 4 = 15.
  int32_t lineHeight = 0;
  int32_t base = 0;
  int32_t scaleW = 0;
  int32_t scaleH = 0;
  int32_t pages = 0;
  bool packed = false;
  int32_t alphaChnl = 0;
  int32_t redChnl = 0;
  int32_t greenChnl = 0;
  int32_t blueChnl = 0;

  void construct(int32_t lineHeight, int32_t base, int32_t scaleW, int32_t scaleH, int32_t pages, bool packed,
                 int32_t alphaChnl, int32_t redChnl, int32_t greenChnl, int32_t blueChnl);

  static rt::Ref<BMFontCommon> fromText(const rt::String& attributes);
  static rt::Ref<BMFontCommon> fromXml(const BMFontXml& xml);
  // The block size must be 15.
  static rt::Ref<BMFontCommon> fromBytes(rt::BytesInput& bytes);
};

class BMFontPage : public rt::Object {
  RT_CLASS(BMFontPage, rt::Object, "vexel.graphics.frames.bmfont.BMFontPage")
 public:
  // Characters name their page by this number, in BMFontChar::page.
  int32_t id = 0;
  rt::String file;
  void construct(int32_t id, rt::String file);

  static rt::Ref<BMFontPage> fromText(const rt::String& attributes);
  static rt::Ref<BMFontPage> fromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array<rt::Ref<BMFontPage>>> listFromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array<rt::Ref<BMFontPage>>> listFromBytes(rt::BytesInput& bytes);
};

class BMFontChar : public rt::Object {
  RT_CLASS(BMFontChar, rt::Object, "vexel.graphics.frames.bmfont.BMFontChar")
 public:
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t xoffset = 0;
  int32_t yoffset = 0;
  // Cursor movement after the character, kept apart from width, so a blank can have no width and
  // still advance.
  int32_t xadvance = 0;
  int32_t page = 0;
  int32_t chnl = 0;
  // Defaults to null in construct, so code reading it must allow for a character without one.
  rt::String letter;

  void construct(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xoffset, int32_t yoffset,
                 int32_t xadvance, int32_t page, int32_t chnl, rt::String letter = nullptr);

  static rt::Ref<BMFontChar> fromText(const rt::String& attributes);
  static rt::Ref<BMFontChar> fromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array<rt::Ref<BMFontChar>>> listFromXml(const BMFontXml& xml);
  // A binary character record takes 20 bytes and no count is stored, so a block of 60 bytes stands
  // for three characters.
  static rt::Ref<rt::Array<rt::Ref<BMFontChar>>> listFromBytes(rt::BytesInput& bytes);
};

class BMFontKerning : public rt::Object {
  RT_CLASS(BMFontKerning, rt::Object, "vexel.graphics.frames.bmfont.BMFontKerning")
 public:
  // The -1 defaults keep an unset pair from being taken for one that names character 0.
  int32_t first = -1;
  int32_t second = -1;
  // Added to the advance when second follows first; a negative amount pulls the two together.
  int32_t amount = 0;
  void construct(int32_t first = -1, int32_t second = -1, int32_t amount = 0);

  static rt::Ref<BMFontKerning> fromText(const rt::String& attributes);
  static rt::Ref<BMFontKerning> fromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array<rt::Ref<BMFontKerning>>> listFromXml(const BMFontXml& xml);
  static rt::Ref<rt::Array<rt::Ref<BMFontKerning>>> listFromBytes(rt::BytesInput& bytes);
};

using BMFontPageList = rt::Array<rt::Ref<BMFontPage>>;
using BMFontCharList = rt::Array<rt::Ref<BMFontChar>>;
using BMFontKerningList = rt::Array<rt::Ref<BMFontKerning>>;

}  // namespace vexel::graphics::frames::bmfont
