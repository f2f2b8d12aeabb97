/*
 * Reads the parts of an AngelCode font description (info, common, pages, characters, kernings)
 * from text attributes, XML or binary blocks. The three readers of a class end in the same
 * construct, so later code need not know the form. Text readers begin with defaults and overwrite
 * what they find; XML readers demand some attributes and fall back for others; binary readers take
 * fields from a shared BytesInput in a fixed order. BMFont::fromBytes has consumed the type byte
 * by then, so a binary block reader starts at the block's size and must leave the stream at the
 * block's end.
 */
#include "vexel/graphics/frames/bmfont/BMFontBlocks.h"

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/graphics/frames/bmfont/BMFontUtil.h"

namespace vexel::graphics::frames::bmfont {

namespace {

int32_t toInt(const rt::String& v) { return BMFontUtil::parseInt(v); }
bool toBool(const rt::String& v) { return BMFontUtil::parseBool(v); }

// The integer parse of each comma-separated part; absent parts are 0.
std::vector<int32_t> commaInts(const rt::String& text, size_t count) {
  // With a count of 4, the text "5,3" gives 5, 3, 0, 0. Parts beyond count are ignored. The result
  // has count entries even for a null text, so callers can index it without a check.
  std::vector<int32_t> out(count, 0);
  if (text.isNull()) return out;
  auto parts = text.split(",");
  for (size_t i = 0; i < count && i < parts.size(); ++i) out[i] = toInt(parts[i]);
  return out;
}

// Keeps the order of the nodes and gives an empty list, not null, when xml has no such child.
template <class T, class Read>
rt::Ref<rt::Array<rt::Ref<T>>> listOf(const BMFontXml& xml, const char* child, Read read) {
  auto list = rt::make<rt::Array<rt::Ref<T>>>();
  for (const auto& node : xml.nodes(child)) list->push(read(node));
  return list;
}

// Records of a fixed size: the block size divided by it, rounded up.
template <class T, class Read>
rt::Ref<rt::Array<rt::Ref<T>>> fixedRecords(rt::BytesInput& bytes, int32_t recordSize, Read read) {
  int32_t blockSize = bytes.readInt32();
  auto list = rt::make<rt::Array<rt::Ref<T>>>();
  // Adding recordSize - 1 before dividing rounds up: with 20-byte records, 60 bytes give 79 / 20 =
  // 3 and 45 bytes give 64 / 20 = 3. The sum is done in 64 bits because a size near the int32
  // limit would overflow. A zero or negative size gives no records.
  const int64_t count = blockSize > 0 ? (int64_t(blockSize) + recordSize - 1) / recordSize : 0;
  for (int64_t i = 0; i < count; ++i) list->push(read(bytes));
  return list;
}

}  // namespace

// ---- padding and spacing

RT_REGISTER(BMFontPadding)
void BMFontPadding::bind(rt::ClassBuilder<BMFontPadding>& c) {
  c.field("up", &BMFontPadding::up);
  c.field("right", &BMFontPadding::right);
  c.field("down", &BMFontPadding::down);
  c.field("left", &BMFontPadding::left);
  c.constructor<int32_t, int32_t, int32_t, int32_t>({{"up", 0}, {"right", 0}, {"down", 0}, {"left", 0}});
}

void BMFontPadding::construct(int32_t up_, int32_t right_, int32_t down_, int32_t left_) {
  up = up_;
  right = right_;
  down = down_;
  left = left_;
}

// The order is up, right, down, left: "1,2,3,4" gives up 1 and left 4, and "1,2" leaves down and
// left at 0.
rt::Ref<BMFontPadding> BMFontPadding::fromString(const rt::String& text) {
  auto v = commaInts(text, 4);
  return rt::make<BMFontPadding>(v[0], v[1], v[2], v[3]);
}

rt::Ref<BMFontPadding> BMFontPadding::fromBytes(rt::BytesInput& bytes) {
  // Each byte goes into a named variable first, because C++ does not fix the order in which call
  // arguments are evaluated; reads placed inside the make call could swap the sides. The other
  // binary readers below follow the same pattern.
  int32_t up = bytes.readByte();
  int32_t right = bytes.readByte();
  int32_t down = bytes.readByte();
  int32_t left = bytes.readByte();
  return rt::make<BMFontPadding>(up, right, down, left);
}

RT_REGISTER(BMFontSpacing)
void BMFontSpacing::bind(rt::ClassBuilder<BMFontSpacing>& c) {
  c.field("x", &BMFontSpacing::x);
  c.field("y", &BMFontSpacing::y);
  c.constructor<int32_t, int32_t>({{"x", 0}, {"y", 0}});
}

void BMFontSpacing::construct(int32_t x_, int32_t y_) {
  x = x_;
  y = y_;
}

// x comes before y; a single number sets x and leaves y at 0.
rt::Ref<BMFontSpacing> BMFontSpacing::fromString(const rt::String& text) {
  auto v = commaInts(text, 2);
  return rt::make<BMFontSpacing>(v[0], v[1]);
}

// Takes two bytes with no size in front. BMFontInfo::fromBytes counts them, like the four of the
// padding, among its fixed fields, so a change here shifts what it reads next.
rt::Ref<BMFontSpacing> BMFontSpacing::fromBytes(rt::BytesInput& bytes) {
  int32_t x = bytes.readByte();
  int32_t y = bytes.readByte();
  return rt::make<BMFontSpacing>(x, y);
}

// ---- info

RT_REGISTER(BMFontInfo)
void BMFontInfo::bind(rt::ClassBuilder<BMFontInfo>& c) {
  c.field("face", &BMFontInfo::face);
  c.field("size", &BMFontInfo::size);
  c.field("bold", &BMFontInfo::bold);
  c.field("italic", &BMFontInfo::italic);
  c.field("charset", &BMFontInfo::charset);
  c.field("unicode", &BMFontInfo::unicode);
  c.field("stretchH", &BMFontInfo::stretchH);
  c.field("smooth", &BMFontInfo::smooth);
  c.field("aa", &BMFontInfo::aa);
  c.field("padding", &BMFontInfo::padding);
  c.field("spacing", &BMFontInfo::spacing);
  c.field("outline", &BMFontInfo::outline);
  c.field("fixedHeight", &BMFontInfo::fixedHeight);
}

// The last four arguments may be absent. Null padding or spacing becomes a zero one, so after
// construction both can be read without a null test; outline falls back to 0 and fixedHeight to
// false.
void BMFontInfo::construct(rt::String face_, int32_t size_, bool bold_, bool italic_, rt::String charset_,
                           bool unicode_, int32_t stretchH_, bool smooth_, int32_t aa_,
                           rt::Ref<BMFontPadding> padding_, rt::Ref<BMFontSpacing> spacing_,
                           std::optional<int32_t> outline_, std::optional<bool> fixedHeight_) {
  face = std::move(face_);
  size = size_;
  bold = bold_;
  italic = italic_;
  charset = std::move(charset_);
  unicode = unicode_;
  stretchH = stretchH_;
  smooth = smooth_;
  aa = aa_;
  padding = padding_ ? padding_ : rt::make<BMFontPadding>();
  spacing = spacing_ ? spacing_ : rt::make<BMFontSpacing>();
  outline = outline_.value_or(0);
  fixedHeight = fixedHeight_.value_or(false);
}

// Starts from defaults and lets each known key overwrite its own, in whatever order the keys come.
// Unknown keys are passed over without a warning. Nothing is required in this form: without its
// key, size is -1, stretchH 100 and aa 1.
rt::Ref<BMFontInfo> BMFontInfo::fromText(const rt::String& attributes) {
  rt::String face, charset;
  int32_t size = -1, stretchH = 100, aa = 1, outline = 0;
  bool bold = false, italic = false, unicode = false, smooth = false, fixedHeight = false;
  auto padding = rt::make<BMFontPadding>();
  auto spacing = rt::make<BMFontSpacing>();
  BMFontUtil::forEachAttribute(attributes, [&](const rt::String& key, const rt::String& value) {
    if (key == "face") face = value;
    else if (key == "size") size = toInt(value);
    else if (key == "bold") bold = toBool(value);
    else if (key == "italic") italic = toBool(value);
    else if (key == "charset") charset = value;
    else if (key == "unicode") unicode = toBool(value);
    else if (key == "stretchH") stretchH = toInt(value);
    else if (key == "smooth") smooth = toBool(value);
    else if (key == "aa") aa = toInt(value);
    else if (key == "padding") padding = BMFontPadding::fromString(value);
    else if (key == "spacing") spacing = BMFontSpacing::fromString(value);
    else if (key == "outline") outline = toInt(value);
    else if (key == "fixedHeight") fixedHeight = toBool(value);
  });
  return rt::make<BMFontInfo>(face, size, bold, italic, charset, unicode, stretchH, smooth, aa, padding, spacing,
                              outline, fixedHeight);
}

rt::Ref<BMFontInfo> BMFontInfo::fromXml(const BMFontXml& xml) {
  auto att = xml.att();
  // Read in this order, so the first missing required attribute is the one reported.
  rt::String face = att.string("face");
  int32_t size = att.int_("size");
  // From here on nothing is required, and the numbers and flags fall back to the same values as in
  // fromText.
  bool bold = att.boolSafe("bold", false);
  bool italic = att.boolSafe("italic", false);
  bool smooth = att.boolSafe("smooth", false);
  rt::String charset = att.stringSafe("charset", nullptr);
  bool unicode = att.boolSafe("unicode", false);
  int32_t stretchH = att.intSafe("stretchH", 100);
  int32_t aa = att.intSafe("aa", 1);
  int32_t outline = att.intSafe("outline", 0);
  bool fixedHeight = att.boolSafe("fixedHeight", false);
  // Null stands for absent here: construct supplies zero padding and spacing, which the next two
  // lines replace when the attributes exist.
  auto info = rt::make<BMFontInfo>(face, size, bold, italic, charset, unicode, stretchH, smooth, aa, nullptr, nullptr,
                                   outline, fixedHeight);
  if (xml.has("padding")) info->padding = BMFontPadding::fromString(att.string("padding"));
  if (xml.has("spacing")) info->spacing = BMFontSpacing::fromString(att.string("spacing"));
  return info;
}

// Consumes exactly blockSize bytes: 14 of fixed fields (2 + 1 + 1 + 2 + 1, then 4 of padding, 2 of
// spacing and 1 of outline), the name, and one byte for its terminator.
rt::Ref<BMFontInfo> BMFontInfo::fromBytes(rt::BytesInput& bytes) {
  int32_t blockSize = bytes.readInt32();
  // The fixed fields and the name's terminator alone take 15 bytes.
  if (blockSize < 15) {
    // A smaller size would make the length of the name below negative.
    rt::throwError(rt::String("Invalid block size for info block. Expected at least 15 got ") + rt::intToText(blockSize));
  }
  // Read as signed, unlike stretchH below, so a negative size keeps its sign.
  int32_t size = bytes.readInt16();
  int32_t flags = bytes.readByte();
  int32_t charsetCode = bytes.readByte();
  int32_t stretchH = bytes.readUInt16();
  int32_t aa = bytes.readByte();
  auto padding = BMFontPadding::fromBytes(bytes);
  auto spacing = BMFontSpacing::fromBytes(bytes);
  int32_t outline = bytes.readByte();
  // What remains after the fixed 15 bytes is the name: a block of 20 bytes holds a name of 5. The
  // length is in bytes, so a name outside ASCII has fewer characters than that.
  rt::String face = bytes.readString(blockSize - 15);
  bytes.readByte();  // the name's terminator, whatever its value
  rt::String charset = "";
  // Code 0 leaves the charset an empty string; another code becomes the one character with that
  // number. Codes above 127 take two bytes in UTF-8, hence the encoder instead of a plain char.
  if (charsetCode != 0) {
    std::string one;
    rt::appendUtf8(one, static_cast<char32_t>(charsetCode));
    charset = rt::String(one);
  }
  // Five bits of flags are used: 0x80 smooth, 0x40 unicode, 0x20 italic, 0x10 bold and 0x08
  // fixedHeight. Flags of 0x90 thus mean smooth and bold. The tests stand in the order of
  // construct's parameters, not of the bits.
  return rt::make<BMFontInfo>(face, size, (flags & 0x10) != 0, (flags & 0x20) != 0, charset, (flags & 0x40) != 0,
                              stretchH, (flags & 0x80) != 0, aa, padding, spacing, outline, (flags & 0x08) != 0);
}

// ---- common

RT_REGISTER(BMFontCommon)
void BMFontCommon::bind(rt::ClassBuilder<BMFontCommon>& c) {
  c.field("lineHeight", &BMFontCommon::lineHeight);
  c.field("base", &BMFontCommon::base);
  c.field("scaleW", &BMFontCommon::scaleW);
  c.field("scaleH", &BMFontCommon::scaleH);
  c.field("pages", &BMFontCommon::pages);
  c.field("packed", &BMFontCommon::packed);
  c.field("alphaChnl", &BMFontCommon::alphaChnl);
  c.field("redChnl", &BMFontCommon::redChnl);
  c.field("greenChnl", &BMFontCommon::greenChnl);
  c.field("blueChnl", &BMFontCommon::blueChnl);
}

void BMFontCommon::construct(int32_t lineHeight_, int32_t base_, int32_t scaleW_, int32_t scaleH_, int32_t pages_,
                             bool packed_, int32_t alphaChnl_, int32_t redChnl_, int32_t greenChnl_,
                             int32_t blueChnl_) {
  lineHeight = lineHeight_;
  base = base_;
  scaleW = scaleW_;
  scaleH = scaleH_;
  pages = pages_;
  packed = packed_;
  alphaChnl = alphaChnl_;
  redChnl = redChnl_;
  greenChnl = greenChnl_;
  blueChnl = blueChnl_;
}

// An absent lineHeight or base shows as -1, the scales fall back to 1, and the page count and
// channels to 0. Unknown keys are ignored, as in info.
rt::Ref<BMFontCommon> BMFontCommon::fromText(const rt::String& attributes) {
  int32_t lineHeight = -1, base = -1, scaleW = 1, scaleH = 1, pages = 0;
  bool packed = false;
  int32_t alphaChnl = 0, redChnl = 0, greenChnl = 0, blueChnl = 0;
  BMFontUtil::forEachAttribute(attributes, [&](const rt::String& key, const rt::String& value) {
    if (key == "lineHeight") lineHeight = toInt(value);
    else if (key == "base") base = toInt(value);
    else if (key == "scaleW") scaleW = toInt(value);
    else if (key == "scaleH") scaleH = toInt(value);
    else if (key == "pages") pages = toInt(value);
    else if (key == "packed") packed = toBool(value);
    else if (key == "alphaChnl") alphaChnl = toInt(value);
    else if (key == "redChnl") redChnl = toInt(value);
    else if (key == "greenChnl") greenChnl = toInt(value);
    else if (key == "blueChnl") blueChnl = toInt(value);
  });
  return rt::make<BMFontCommon>(lineHeight, base, scaleW, scaleH, pages, packed, alphaChnl, redChnl, greenChnl,
                                blueChnl);
}

rt::Ref<BMFontCommon> BMFontCommon::fromXml(const BMFontXml& xml) {
  auto att = xml.att();
  // The one attribute that must be present; the others fall back to the defaults of the text form.
  // The two scales go through intWarn instead of intSafe.
  int32_t lineHeight = att.int_("lineHeight");
  int32_t base = att.intSafe("base", -1);
  int32_t scaleW = att.intWarn("scaleW", 1);
  int32_t scaleH = att.intWarn("scaleH", 1);
  int32_t pages = att.intSafe("pages", 0);
  bool packed = att.boolSafe("packed", false);
  int32_t alphaChnl = att.intSafe("alphaChnl", 0);
  int32_t redChnl = att.intSafe("redChnl", 0);
  int32_t greenChnl = att.intSafe("greenChnl", 0);
  int32_t blueChnl = att.intSafe("blueChnl", 0);
  return rt::make<BMFontCommon>(lineHeight, base, scaleW, scaleH, pages, packed, alphaChnl, redChnl, greenChnl,
                                blueChnl);
}

rt::Ref<BMFontCommon> BMFontCommon::fromBytes(rt::BytesInput& bytes) {
  int32_t blockSize = bytes.readInt32();
  // Five 16-bit fields and five single bytes make 10 + 5 = 15. The block has no part of variable
  // length, so any other size is an error; reading on would leave the next type byte in the wrong
  // place.
  if (blockSize != 15) {
    rt::throwError(rt::String("Invalid block size for common block. Expected 15 got ") + rt::intToText(blockSize));
  }
  int32_t lineHeight = bytes.readInt16();
  int32_t base = bytes.readInt16();
  int32_t scaleW = bytes.readInt16();
  int32_t scaleH = bytes.readInt16();
  int32_t pages = bytes.readInt16();
  int32_t flags = bytes.readByte();
  int32_t alphaChnl = bytes.readByte();
  int32_t redChnl = bytes.readByte();
  int32_t greenChnl = bytes.readByte();
  int32_t blueChnl = bytes.readByte();
  // Only the lowest bit of flags is used: flags of 1 or 3 mean packed, 2 does not.
  return rt::make<BMFontCommon>(lineHeight, base, scaleW, scaleH, pages, (flags & 0x01) != 0, alphaChnl, redChnl,
                                greenChnl, blueChnl);
}

// ---- pages

RT_REGISTER(BMFontPage)
void BMFontPage::bind(rt::ClassBuilder<BMFontPage>& c) {
  c.field("id", &BMFontPage::id);
  c.field("file", &BMFontPage::file);
  c.constructor<int32_t, rt::String>({"id", "file"});
}

void BMFontPage::construct(int32_t id_, rt::String file_) {
  id = id_;
  file = std::move(file_);
}

// Unlike info and common, a page logs an attribute it does not know, then goes on with the rest.
// An absent id shows as -1.
rt::Ref<BMFontPage> BMFontPage::fromText(const rt::String& attributes) {
  int32_t id = -1;
  rt::String file;
  BMFontUtil::forEachAttribute(attributes, [&](const rt::String& key, const rt::String& value) {
    if (key == "id") id = toInt(value);
    else if (key == "file") file = value;
    else VxG::log->warn("Unexpected font page attribute: " + key + "=" + value);
  });
  return rt::make<BMFontPage>(id, file);
}

rt::Ref<BMFontPage> BMFontPage::fromXml(const BMFontXml& xml) {
  auto att = xml.att();
  // Read in its own statement, so a missing id is met before a missing file.
  int32_t id = att.int_("id");
  return rt::make<BMFontPage>(id, att.string("file"));
}

rt::Ref<BMFontPageList> BMFontPage::listFromXml(const BMFontXml& xml) {
  return listOf<BMFontPage>(xml, "page", [](const BMFontXml& node) { return fromXml(node); });
}

// The binary block stores file names without ids, each ended by a zero byte. A page's id is
// therefore its place in the block, counted from 0, and the order of the names matters.
rt::Ref<BMFontPageList> BMFontPage::listFromBytes(rt::BytesInput& bytes) {
  int32_t remaining = bytes.readInt32();
  auto list = rt::make<BMFontPageList>();
  int32_t page = 0;
  while (remaining > 0) {
    // The distance the reader moves covers the name and its terminator. Two names of 10 bytes take
    // 11 each, so a block size of 22 goes to 11 and then 0, and the loop ends after two pages.
    int32_t before = bytes.position();
    rt::String file = bytes.readUntilZero();
    list->push(rt::make<BMFontPage>(page++, file));
    remaining -= bytes.position() - before;  // bytes, not characters
  }
  return list;
}

// ---- chars

RT_REGISTER(BMFontChar)
void BMFontChar::bind(rt::ClassBuilder<BMFontChar>& c) {
  c.field("id", &BMFontChar::id);
  c.field("x", &BMFontChar::x);
  c.field("y", &BMFontChar::y);
  c.field("width", &BMFontChar::width);
  c.field("height", &BMFontChar::height);
  c.field("xoffset", &BMFontChar::xoffset);
  c.field("yoffset", &BMFontChar::yoffset);
  c.field("xadvance", &BMFontChar::xadvance);
  c.field("page", &BMFontChar::page);
  c.field("chnl", &BMFontChar::chnl);
  c.field("letter", &BMFontChar::letter);
}

void BMFontChar::construct(int32_t id_, int32_t x_, int32_t y_, int32_t width_, int32_t height_, int32_t xoffset_,
                           int32_t yoffset_, int32_t xadvance_, int32_t page_, int32_t chnl_, rt::String letter_) {
  id = id_;
  x = x_;
  y = y_;
  width = width_;
  height = height_;
  xoffset = xoffset_;
  yoffset = yoffset_;
  xadvance = xadvance_;
  page = page_;
  chnl = chnl_;
  letter = std::move(letter_);
}

rt::Ref<BMFontChar> BMFontChar::fromText(const rt::String& attributes) {
  // An absent id, x, y, page or chnl shows as -1, while the width, height, offsets and advance
  // become 0. Unknown keys are logged and skipped, as for pages.
  int32_t id = -1, x = -1, y = -1, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = -1,
          chnl = -1;
  rt::String letter;
  BMFontUtil::forEachAttribute(attributes, [&](const rt::String& key, const rt::String& value) {
    if (key == "id") id = toInt(value);
    else if (key == "x") x = toInt(value);
    else if (key == "y") y = toInt(value);
    else if (key == "width") width = toInt(value);
    else if (key == "height") height = toInt(value);
    else if (key == "xoffset") xoffset = toInt(value);
    else if (key == "yoffset") yoffset = toInt(value);
    else if (key == "xadvance") xadvance = toInt(value);
    else if (key == "page") page = toInt(value);
    else if (key == "chnl") chnl = toInt(value);
    else if (key == "letter") letter = value;
    else VxG::log->warn("Unexpected font char attribute: " + key + "=" + value);
  });
  return rt::make<BMFontChar>(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl, letter);
}

rt::Ref<BMFontChar> BMFontChar::fromXml(const BMFontXml& xml) {
  auto att = xml.att();
  // The id and the rectangle are required and are read in this order. What follows may be absent
  // and falls back to the same numbers as in the text form.
  int32_t id = att.int_("id");
  int32_t x = att.int_("x");
  int32_t y = att.int_("y");
  int32_t width = att.int_("width");
  int32_t height = att.int_("height");
  int32_t xoffset = att.intSafe("xoffset", 0);
  int32_t yoffset = att.intSafe("yoffset", 0);
  int32_t xadvance = att.intSafe("xadvance", 0);
  int32_t page = att.intSafe("page", -1);
  int32_t chnl = att.intSafe("chnl", -1);
  rt::String letter = att.stringSafe("letter", nullptr);
  return rt::make<BMFontChar>(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl, letter);
}

rt::Ref<BMFontCharList> BMFontChar::listFromXml(const BMFontXml& xml) {
  return listOf<BMFontChar>(xml, "char", [](const BMFontXml& node) { return fromXml(node); });
}

rt::Ref<BMFontCharList> BMFontChar::listFromBytes(rt::BytesInput& bytes) {
  return fixedRecords<BMFontChar>(bytes, 20, [](rt::BytesInput& in) {
    // One record is 4 bytes of id, seven 16-bit numbers and two single bytes: 4 + 14 + 2 = 20, the
    // record size passed above. A field added or resized here must change that number too, or the
    // record count goes wrong.
    int32_t id = in.readInt32();
    int32_t x = in.readInt16();
    int32_t y = in.readInt16();
    int32_t width = in.readInt16();
    int32_t height = in.readInt16();
    // Signed, so an offset can be negative.
    int32_t xoffset = in.readInt16();
    int32_t yoffset = in.readInt16();
    int32_t xadvance = in.readInt16();
    int32_t page = in.readByte();
    int32_t chnl = in.readByte();
    // The binary record has no letter, so that argument is left out.
    return rt::make<BMFontChar>(id, x, y, width, height, xoffset, yoffset, xadvance, page, chnl);
  });
}

// ---- kerning

RT_REGISTER(BMFontKerning)
void BMFontKerning::bind(rt::ClassBuilder<BMFontKerning>& c) {
  c.field("first", &BMFontKerning::first);
  c.field("second", &BMFontKerning::second);
  c.field("amount", &BMFontKerning::amount);
  c.constructor<int32_t, int32_t, int32_t>({{"first", -1}, {"second", -1}, {"amount", 0}});
}

void BMFontKerning::construct(int32_t first_, int32_t second_, int32_t amount_) {
  first = first_;
  second = second_;
  amount = amount_;
}

rt::Ref<BMFontKerning> BMFontKerning::fromText(const rt::String& attributes) {
  // An absent first or second shows as -1. Unknown keys are ignored without a warning here.
  int32_t first = -1, second = -1, amount = -1;
  BMFontUtil::forEachAttribute(attributes, [&](const rt::String& key, const rt::String& value) {
    if (key == "first") first = toInt(value);
    else if (key == "second") second = toInt(value);
    else if (key == "amount") amount = toInt(value);
  });
  return rt::make<BMFontKerning>(first, second, amount);
}

rt::Ref<BMFontKerning> BMFontKerning::fromXml(const BMFontXml& xml) {
  auto att = xml.att();
  // All three attributes are required. first and second are read in statements of their own, so
  // they are checked in that order and before amount.
  int32_t first = att.int_("first");
  int32_t second = att.int_("second");
  return rt::make<BMFontKerning>(first, second, att.int_("amount"));
}

rt::Ref<BMFontKerningList> BMFontKerning::listFromXml(const BMFontXml& xml) {
  return listOf<BMFontKerning>(xml, "kerning", [](const BMFontXml& node) { return fromXml(node); });
}

rt::Ref<BMFontKerningList> BMFontKerning::listFromBytes(rt::BytesInput& bytes) {
  // A record is two 32-bit ids and a 16-bit amount, 4 + 4 + 2 = 10 bytes, so a block of 30 bytes
  // gives three pairs. amount is signed, which lets a pair move closer together as well as apart.
  return fixedRecords<BMFontKerning>(bytes, 10, [](rt::BytesInput& in) {
    int32_t first = in.readInt32();
    int32_t second = in.readInt32();
    int32_t amount = in.readInt16();
    return rt::make<BMFontKerning>(first, second, amount);
  });
}

}  // namespace vexel::graphics::frames::bmfont
