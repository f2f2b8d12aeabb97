#include "platform/prism/TextField.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cassert>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/prism/Font.h"
#include "runtime/Num.h"

namespace prism {

RT_REGISTER(TextFormat)
void TextFormat::bind(rt::ClassBuilder<TextFormat>& c) {
  c.field("font", &TextFormat::font);
  c.field("size", &TextFormat::size);
  c.field("color", &TextFormat::color);
  c.field("bold", &TextFormat::bold);
  c.field("italic", &TextFormat::italic);
  c.field("underline", &TextFormat::underline);
  c.field("url", &TextFormat::url);
  c.field("target", &TextFormat::target);
  c.field("align", &TextFormat::align);
  c.field("leftMargin", &TextFormat::leftMargin);
  c.field("rightMargin", &TextFormat::rightMargin);
  c.field("indent", &TextFormat::indent);
  c.field("leading", &TextFormat::leading);
  c.field("letterSpacing", &TextFormat::letterSpacing);
  c.field("kerning", &TextFormat::kerning);
  c.field("blockIndent", &TextFormat::blockIndent);
  c.field("bullet", &TextFormat::bullet);
  c.field("tabStops", &TextFormat::tabStops);
  c.constructor<rt::String, rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, rt::String, rt::String, rt::String,
                rt::Value, rt::Value, rt::Value, rt::Value>({"font", "size", "color", "bold", "italic", "underline",
                                                             "url", "target", "align", "leftMargin", "rightMargin",
                                                             "indent", "leading"});
}

namespace {

// Only what the format sets replaces what the text has.
void applyFormat(TextField::Resolved& r, const TextFormat& f) {
  if (!f.font.isNull()) r.font = f.font;
  if (f.size.isNumber()) r.size = f.size.toFloat();
  if (f.color.isNumber()) r.color = static_cast<uint32_t>(f.color.toInt()) & 0xFFFFFFu;
  if (!f.bold.isNull()) r.bold = f.bold.toBool();
  if (!f.italic.isNull()) r.italic = f.italic.toBool();
  if (!f.underline.isNull()) r.underline = f.underline.toBool();
  if (!f.kerning.isNull()) r.kerning = f.kerning.toBool();
  if (!f.align.isNull()) r.align = f.align;
  if (f.leading.isNumber()) r.leading = f.leading.toFloat();
  if (f.letterSpacing.isNumber()) r.letterSpacing = f.letterSpacing.toFloat();
  if (f.leftMargin.isNumber()) r.leftMargin = f.leftMargin.toFloat();
  if (f.rightMargin.isNumber()) r.rightMargin = f.rightMargin.toFloat();
  if (f.indent.isNumber()) r.indent = f.indent.toFloat();
}

// The face for a format's font: the registered font of that name, else the sans device
// font, at the format's pixel size.
FT_Face faceFor(const TextField::Resolved& f) {
  rt::Ref<Font> font = Font::findFont(f.font);
  if (!font || !font->hasData()) font = Font::findFont("_sans");
  if (!font || !font->hasData()) return nullptr;
  auto face = static_cast<FT_Face>(font->nativeFace());
  FT_Set_Pixel_Sizes(face, 0, rt::clampToInt<FT_UInt>(std::max(1.0, std::round(f.size))));
  // Italic is a shear when the font has no slanted face of its own.
  FT_Matrix shear{0x10000, f.italic ? 0x3000 : 0, 0, 0x10000};
  FT_Set_Transform(face, &shear, nullptr);
  return face;
}

// The face of the format last asked for, set up once while the formats asked for in a row
// share font, size and slant (nothing else sets the face up meanwhile within one pass).
class FacesInPass {
 public:
  FT_Face operator()(const TextField::Resolved& f) {
    if (!last_ || !(last_ == &f || (last_->font == f.font && std::memcmp(&last_->size, &f.size, sizeof f.size) == 0 &&
                                    last_->italic == f.italic))) {
      face_ = faceFor(f);
      last_ = &f;
    }
    return face_;
  }

 private:
  const TextField::Resolved* last_ = nullptr;
  FT_Face face_ = nullptr;
};

// Whether two resolved formats lay out and draw alike: numbers bit for bit.
bool sameFormat(const TextField::Resolved& a, const TextField::Resolved& b) {
  auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  return a.font == b.font && same(a.size, b.size) && a.color == b.color && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.kerning == b.kerning && a.align == b.align && same(a.leading, b.leading) &&
         same(a.letterSpacing, b.letterSpacing) && same(a.leftMargin, b.leftMargin) &&
         same(a.rightMargin, b.rightMargin) && same(a.indent, b.indent);
}

bool isBreak(int32_t cp) { return cp == '\n' || cp == '\r'; }

// What FreeType gives for one glyph of a face at one size and style, kept on the face
// (freed with it): loading runs the font's hinting program, the costliest part of text.
struct GlyphCache {
  struct Loaded {
    bool ok = false;
    FT_Pos advanceX = 0;
  };
  struct Rendered {
    bool ok = false;
    int32_t left = 0, top = 0;
    uint32_t width = 0, rows = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> buffer;
    const uint8_t* pixels = nullptr;  // the buffer's
  };
  std::unordered_map<uint64_t, Loaded> loaded;      // by glyph index
  std::unordered_map<uint64_t, Rendered> rendered;  // by code point
  // Code points below 128, per size and style (the last few asked for), with what the two
  // tables and the font's character map gave for them: a text redrawn on every hit then
  // reads a few lines instead of a hash table's bucket and node and the map's search,
  // each cold. The tables' entries are never removed, so the pointers stay good.
  struct Ascii {
    FT_UInt index = 0;
    const Loaded* loaded = nullptr;  // null until the index and advance are known
    const Rendered* rendered = nullptr;
  };
  using AsciiRows = std::array<Ascii, 128>;
  std::vector<std::pair<uint64_t, std::unique_ptr<AsciiRows>>> ascii;  // newest last
  Ascii* asciiOf(const TextField::Resolved& f, int32_t codePoint) {
    if (codePoint < 0 || codePoint >= 128) return nullptr;
    const uint64_t style = key(f, 0);
    if (ascii.empty() || ascii.back().first != style) {
      auto same = std::find_if(ascii.begin(), ascii.end(), [&](const auto& rows) { return rows.first == style; });
      if (same == ascii.end()) {
        constexpr size_t kStyles = 4;
        if (ascii.size() == kStyles) ascii.erase(ascii.begin());
        ascii.emplace_back(style, std::make_unique<AsciiRows>());
      } else {
        std::rotate(same, same + 1, ascii.end());
      }
    }
    return &(*ascii.back().second)[static_cast<size_t>(codePoint)];
  }
  // Tells this cache from one made later at the same address.
  const uint64_t serial = ++made;
  static inline uint64_t made = 0;

  static uint64_t key(const TextField::Resolved& f, uint32_t id) {
    const uint64_t pixels = rt::clampToInt<uint32_t>(std::max(1.0, std::round(f.size)));
    return (pixels << 34) | (uint64_t(f.italic) << 33) | (uint64_t(f.bold) << 32) | id;
  }
  static GlyphCache& of(FT_Face face) {
    if (!face->generic.data) {
      face->generic.data = new GlyphCache();
      face->generic.finalizer = [](void* object) {
        auto* owner = static_cast<FT_Face>(object);
        delete static_cast<GlyphCache*>(owner->generic.data);
        owner->generic.data = nullptr;
      };
    }
    return *static_cast<GlyphCache*>(face->generic.data);
  }
};

// The most pixels one glyph renders at: a real font's glyph at any text size the game
// shows is far smaller. A broken font's glyph past it has no ink: one thousands of pixels
// a side took a gigabyte and half a minute to render, and no field showed more than a
// corner of it.
constexpr double kLargestGlyph = double(4 << 20);

bool tooLargeToRender(const FT_GlyphSlot slot) {
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const double w = std::ceil((double(box.xMax) - double(box.xMin)) / 64) + 1;
  const double h = std::ceil((double(box.yMax) - double(box.yMin)) / 64) + 1;
  return w * h > kLargestGlyph;
}

// The glyph as kept for a code point, also when it failed to render; null when it is not
// kept (not rendered yet).
const GlyphCache::Rendered* keptGlyph(FT_Face face, const TextField::Resolved& f, int32_t codePoint) {
  GlyphCache& cache = GlyphCache::of(face);
  GlyphCache::Ascii* row = cache.asciiOf(f, codePoint);
  if (row && row->rendered) return row->rendered;
  auto found = cache.rendered.find(GlyphCache::key(f, static_cast<uint32_t>(codePoint)));
  if (found == cache.rendered.end()) return nullptr;
  if (row) row->rendered = &found->second;
  return &found->second;
}

// Keeps the glyph in the face's slot, loaded (and emboldened) for a code point, as that
// code point's rendered glyph.
const GlyphCache::Rendered& keepRendered(FT_Face face, const TextField::Resolved& f, int32_t codePoint, bool loaded) {
  GlyphCache::Rendered glyph;
  if (loaded && !tooLargeToRender(face->glyph) && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0 &&
      double(face->glyph->bitmap.width) * face->glyph->bitmap.rows <= kLargestGlyph) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    glyph.ok = true;
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.width = bm.width;
    glyph.rows = bm.rows;
    // Packed rows, in the order the field reads them.
    glyph.pitch = static_cast<int32_t>(bm.width);
    glyph.buffer.resize(static_cast<size_t>(bm.width) * bm.rows);
    for (uint32_t row = 0; row < bm.rows; ++row)
      std::copy_n(bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, bm.width,
                  glyph.buffer.data() + static_cast<size_t>(row) * bm.width);
  }
  auto& kept = GlyphCache::of(face).rendered;
  GlyphCache::Rendered& stored =
      kept.emplace(GlyphCache::key(f, static_cast<uint32_t>(codePoint)), std::move(glyph)).first->second;
  stored.pixels = stored.buffer.data();
  return stored;
}

// A code point's glyph index and the glyph as loaded (and emboldened) for layout, whose
// advance counts when it loaded.
const GlyphCache::Loaded& loadedGlyph(FT_Face face, const TextField::Resolved& f, int32_t codePoint,
                                      FT_UInt* index) {
  GlyphCache& cache = GlyphCache::of(face);
  GlyphCache::Ascii* row = cache.asciiOf(f, codePoint);
  if (row && row->loaded) {
    *index = row->index;
    return *row->loaded;
  }
  *index = FT_Get_Char_Index(face, static_cast<FT_ULong>(codePoint));
  auto [it, fresh] = cache.loaded.try_emplace(GlyphCache::key(f, *index));
  GlyphCache::Loaded& glyph = it->second;
  if (fresh && FT_Load_Glyph(face, *index, FT_LOAD_DEFAULT) == 0) {
    if (f.bold) FT_GlyphSlot_Embolden(face->glyph);
    glyph.ok = true;
    glyph.advanceX = face->glyph->advance.x;
    // The same load renders the glyph drawn for the code point (loading runs the font's
    // hinting, the costliest part): kept now, the field's first drawing of it needs no
    // second load. Without a character map a code point loads as the glyph of that index,
    // not the one found here.
    if (face->charmap && codePoint >= 0x20 && !keptGlyph(face, f, codePoint)) keepRendered(face, f, codePoint, true);
  }
  if (row) {
    row->index = *index;
    row->loaded = &glyph;
  }
  return glyph;
}

// A code point's advance in the face (half the size without a face), after moving the
// pen by the kerning between the previous code point and it.
double advanceOf(FT_Face face, const TextField::Resolved& f, int32_t cp, int32_t previous, double& penX) {
  if (!face) return f.size * 0.5;
  FT_UInt index = 0;
  const GlyphCache::Loaded& glyph = loadedGlyph(face, f, cp, &index);
  if (f.kerning && previous && FT_HAS_KERNING(face)) {
    FT_Vector k;
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(previous)), index, FT_KERNING_DEFAULT,
                       &k) == 0) {
      penX += k.x / 64.0;
    }
  }
  return glyph.ok ? glyph.advanceX / 64.0 : f.size * 0.5;
}

// The glyph's coverage as rendered for a code point, kept on the face; null when it fails
// to load or render, or is too large to have ink.
const GlyphCache::Rendered* renderedGlyph(FT_Face face, const TextField::Resolved& f, int32_t codePoint) {
  if (const GlyphCache::Rendered* found = keptGlyph(face, f, codePoint)) return found->ok ? found : nullptr;
  const bool loaded = FT_Load_Char(face, static_cast<FT_ULong>(codePoint), FT_LOAD_DEFAULT) == 0;
  if (loaded && f.bold) FT_GlyphSlot_Embolden(face->glyph);
  const GlyphCache::Rendered& stored = keepRendered(face, f, codePoint, loaded);
  return stored.ok ? &stored : nullptr;
}

}  // namespace

TextField::Resolved TextField::resolvedDefault() const {
  Resolved r;
  r.font = "_sans";
  if (defaultTextFormat) applyFormat(r, *defaultTextFormat);
  return r;
}

void TextField::syncFormats() {
  // New text returns every character to the default format.
  if (formatsText_ != text) {
    // Characters all in the default format already stay so: the new text alone tells
    // the layout's key that something changed, and the settings written into it hold.
    if (!charFormats_.empty()) ++formatsVersion_;
    charFormats_.clear();
    formatsText_ = text;
  }
}

int32_t TextField::length() const {
  return text.isNull() ? 0 : text.length();
}

void TextField::setTextFormat(const rt::Ref<TextFormat>& format, int32_t beginIndex, int32_t endIndex) {
  if (!format) rt::throwNullObject();
  syncFormats();
  const int32_t n = length();
  if (beginIndex == -1) {
    beginIndex = 0;
    if (endIndex == -1) endIndex = n;
  } else if (endIndex == -1) {
    endIndex = beginIndex + 1;
  }
  beginIndex = std::clamp(beginIndex, 0, n);
  endIndex = std::clamp(endIndex, 0, n);
  if (beginIndex >= endIndex) return;
  const bool allDefault = charFormats_.empty();
  if (allDefault) {
    // Every character is the default, so the format does to each what it does to the
    // default: when that is nothing, nothing changes (a colour overlay sets its own
    // colour again every frame).
    const Resolved plain = resolvedDefault();
    Resolved applied = plain;
    applyFormat(applied, *format);
    if (sameFormat(plain, applied)) return;
    charFormats_.assign(static_cast<size_t>(n), plain);
  }
  bool changed = false;
  for (int32_t i = beginIndex; i < endIndex; ++i) {
    Resolved& r = charFormats_[static_cast<size_t>(i)];
    const Resolved before = r;
    applyFormat(r, *format);
    changed = changed || !sameFormat(before, r);
  }
  // A format that changes nothing keeps the layout and the pixels made from it.
  if (changed) ++formatsVersion_;
  else if (allDefault) charFormats_.clear();
}

rt::Ref<TextFormat> TextField::getTextFormat(int32_t beginIndex) const {
  Resolved r = resolvedDefault();
  if (formatsText_ == text && !charFormats_.empty()) {
    r = charFormats_[static_cast<size_t>(std::clamp<int32_t>(beginIndex, 0, int32_t(charFormats_.size()) - 1))];
  }
  auto f = rt::make<TextFormat>(r.font, r.size, static_cast<int32_t>(r.color), r.bold, r.italic, r.underline);
  f->align = r.align;
  f->leading = r.leading;
  f->letterSpacing = r.letterSpacing;
  f->kerning = r.kerning;
  f->leftMargin = r.leftMargin;
  f->rightMargin = r.rightMargin;
  f->indent = r.indent;
  return f;
}

bool TextField::KeyInputs::operator==(const KeyInputs& o) const {
  return text == o.text && font == o.font && align == o.align && autoSize == o.autoSize &&
         formatsVersion == o.formatsVersion && std::memcmp(numbers, o.numbers, sizeof numbers) == 0;
}

// Where the field's own width and height stand among the state's numbers.
constexpr size_t kWidthNumber = 6, kHeightNumber = 7;

TextField::KeyInputs TextField::state() {
  syncFormats();
  const Resolved d = resolvedDefault();
  KeyInputs inputs{text, d.font, d.align, autoSize, formatsVersion_, {}};
  const double numbers[] = {d.size,          d.leading,       d.letterSpacing,      d.leftMargin,
                            d.rightMargin,   d.indent,        width,                height,
                            double(d.color), double(d.bold),  double(d.italic),     double(d.underline),
                            double(d.kerning), double(wordWrap), double(multiline), double(border),
                            double(borderColor), double(background), double(backgroundColor),
                            double(displayAsPassword)};
  static_assert(sizeof numbers == sizeof inputs.numbers);
  std::memcpy(inputs.numbers, numbers, sizeof numbers);
  assert(std::memcmp(&inputs.numbers[kWidthNumber], &width, sizeof width) == 0 &&
         std::memcmp(&inputs.numbers[kHeightNumber], &height, sizeof height) == 0);
  return inputs;
}

namespace {
// What the glyphs show: a password's characters are all stars.
std::u32string shownCodePoints(const rt::String& text, bool password) {
  std::u32string codePoints = text.isNull() ? std::u32string() : rt::toCodePoints(text.bytes());
  if (password) std::fill(codePoints.begin(), codePoints.end(), U'*');
  return codePoints;
}
}  // namespace

void TextField::layout() {
  KeyInputs now = state();
  if (laidOut_ && *laidOut_ == now) return;
  laidOut_ = std::move(now);
  const std::u32string codePoints = shownCodePoints(text, displayAsPassword);
  laidOutChars_ = codePoints.size();
  glyphs_.clear();
  lines_.clear();
  const Resolved fallback = resolvedDefault();
  auto formatOf = [&](size_t i) -> const Resolved& { return charFormats_.empty() ? fallback : charFormats_[i]; };

  const bool autoWidth = autoSize != TextFieldAutoSize::NONE && !autoSize.isNull() && !wordWrap;
  const double wrapWidth = width - 2 * GUTTER;

  Line line;
  double penX = 0;
  size_t lastSpace = SIZE_MAX;  // glyph index of the last space on the line
  // Takes the format's font metrics into the line; returns the face, sized for the
  // format, or null without one.
  FacesInPass faceOf;
  auto lineMetrics = [&](const Resolved& f) -> FT_Face {
    FT_Face face = faceOf(f);
    if (face) {
      line.ascent = std::max(line.ascent, face->size->metrics.ascender / 64.0);
      line.descent = std::max(line.descent, -face->size->metrics.descender / 64.0);
    } else {
      line.ascent = std::max(line.ascent, f.size * 0.8);
      line.descent = std::max(line.descent, f.size * 0.2);
    }
    line.leading = std::max(line.leading, f.leading);
    return face;
  };
  auto endLine = [&](size_t end) {
    line.end = end;
    line.pen = penX;
    if (line.ascent == 0 && line.descent == 0) lineMetrics(fallback);
    lines_.push_back(line);
    line = Line{};
    line.first = end;
    penX = 0;
    lastSpace = SIZE_MAX;
  };

  int32_t previous = 0;
  for (size_t i = 0; i < codePoints.size(); ++i) {
    const int32_t cp = codePoints[i];
    const Resolved& f = formatOf(i);
    if (isBreak(cp)) {
      if (cp == '\r' && i + 1 < codePoints.size() && codePoints[i + 1] == '\n') ++i;
      if (line.first == glyphs_.size()) lineMetrics(f);
      endLine(glyphs_.size());
      previous = 0;
      continue;
    }
    const FT_Face face = lineMetrics(f);
    const double advance = advanceOf(face, f, cp, previous, penX);
    if (penX == 0 && line.first == glyphs_.size()) penX = f.indent;
    glyphs_.push_back({i, cp, penX, 0, advance + f.letterSpacing, f.color});
    penX += advance + f.letterSpacing;
    if (cp == ' ') lastSpace = glyphs_.size() - 1;
    // Word wrap: the line breaks after its last space; a word longer than the line
    // breaks where it overflows.
    if (wordWrap && penX + f.leftMargin + f.rightMargin > wrapWidth && glyphs_.size() - line.first > 1) {
      const size_t breakAt = lastSpace != SIZE_MAX && lastSpace > line.first ? lastSpace + 1 : glyphs_.size() - 1;
      std::vector<Glyph> carried(glyphs_.begin() + static_cast<ptrdiff_t>(breakAt), glyphs_.end());
      glyphs_.resize(breakAt);
      endLine(breakAt);
      for (auto& g : carried) {
        g.x = penX;
        penX += g.advance;
        glyphs_.push_back(g);
        if (g.codePoint == ' ') lastSpace = glyphs_.size() - 1;
      }
      lineMetrics(f);
    }
    previous = cp;
  }
  endLine(glyphs_.size());

  // Sizes, then lines placed: baselines downwards, alignment along the field.
  textWidth_ = 0;
  textHeight_ = 0;
  for (size_t l = 0; l < lines_.size(); ++l) {
    // A wrapped line's trailing space does not count towards its width.
    Line& ln = lines_[l];
    double w = 0;
    for (size_t g = ln.first; g < ln.end; ++g) {
      if (glyphs_[g].codePoint != ' ') w = std::max(w, glyphs_[g].x + glyphs_[g].advance);
    }
    ln.width = w;
    textWidth_ = std::max(textWidth_, w);
    textHeight_ += ln.ascent + ln.descent + (l + 1 < lines_.size() ? ln.leading : 0);
  }
  if (codePoints.empty()) textWidth_ = textHeight_ = 0;

  if (autoSize != TextFieldAutoSize::NONE && !autoSize.isNull()) {
    if (autoWidth) {
      const double newWidth = std::ceil(textWidth_) + 2 * GUTTER;
      if (autoSize == TextFieldAutoSize::RIGHT) x += width - newWidth;
      else if (autoSize == TextFieldAutoSize::CENTER) x += (width - newWidth) / 2;
      width = newWidth;
    }
    height = std::ceil(textHeight_) + 2 * GUTTER;
  }
  double baseline = GUTTER;
  const double inner = (autoWidth ? std::ceil(textWidth_) : width - 2 * GUTTER);
  for (auto& ln : lines_) {
    baseline += ln.ascent;
    // A line takes the paragraph settings of its first character.
    const Resolved& lf = ln.first < ln.end ? formatOf(glyphs_[ln.first].charIndex) : fallback;
    double shift = GUTTER + lf.leftMargin;
    const double room = inner - lf.leftMargin - lf.rightMargin;
    if (lf.align == TextFormatAlign::CENTER) shift += std::floor((room - ln.width) / 2);
    else if (lf.align == TextFormatAlign::RIGHT || lf.align == TextFormatAlign::END) shift += room - ln.width;
    for (size_t g = ln.first; g < ln.end; ++g) {
      glyphs_[g].x += shift;
      glyphs_[g].baseline = baseline;
    }
    ln.shift = shift;
    ln.baseline = baseline;
    baseline += ln.descent + ln.leading;
  }
  // Keep the state after auto-sizing, so the sizes it set count as unchanged.
  laidOut_ = state();
}

void TextField::appendText(const rt::String& more) {
  if (more.isNull()) rt::throwNullObject();
  if (more.empty()) return;
  KeyInputs now = state();
  const bool wasLaidOut = laidOut_ && *laidOut_ == now;
  text = text.isNull() ? more : text + more;
  if (!wasLaidOut || !charFormats_.empty() || wordWrap || lines_.empty()) return;
  const Resolved d = resolvedDefault();
  if (d.align == TextFormatAlign::CENTER || d.align == TextFormatAlign::RIGHT || d.align == TextFormatAlign::END)
    return;
  if (autoSize != TextFieldAutoSize::NONE && autoSize != TextFieldAutoSize::LEFT && !autoSize.isNull()) return;
  const std::u32string added = shownCodePoints(more, displayAsPassword);
  if (std::any_of(added.begin(), added.end(), [](char32_t cp) { return isBreak(static_cast<int32_t>(cp)); })) return;
  // The formats belong to the new text already: every character has the default one.
  formatsText_ = text;
  extendLayout(added, d);
  // What the layout is now for: the new text, at the size auto-sizing gave it.
  now.text = text;
  now.numbers[kWidthNumber] = width;
  now.numbers[kHeightNumber] = height;
  laidOut_ = std::move(now);
}

// The steps of layout() for characters added at the end of the last line.
void TextField::extendLayout(const std::u32string& added, const Resolved& f) {
  const bool wasEmpty = laidOutChars_ == 0;
  Line& line = lines_.back();
  FacesInPass faceOf;
  const FT_Face face = faceOf(f);
  int32_t previous = line.end > line.first ? glyphs_[line.end - 1].codePoint : 0;
  for (char32_t c : added) {
    const auto cp = static_cast<int32_t>(c);
    double& penX = line.pen;
    const double advance = advanceOf(face, f, cp, previous, penX);
    if (penX == 0 && line.first == glyphs_.size()) penX = f.indent;
    const double total = advance + f.letterSpacing;
    glyphs_.push_back({laidOutChars_++, cp, penX + line.shift, line.baseline, total, f.color});
    if (cp != ' ') line.width = std::max(line.width, penX + total);
    penX += total;
    line.end = glyphs_.size();
    previous = cp;
  }
  textWidth_ = std::max(textWidth_, line.width);
  if (wasEmpty) {
    // An empty text measures nothing; with characters its lines count.
    textHeight_ = 0;
    for (size_t l = 0; l < lines_.size(); ++l)
      textHeight_ += lines_[l].ascent + lines_[l].descent + (l + 1 < lines_.size() ? lines_[l].leading : 0);
  }
  if (autoSize == TextFieldAutoSize::LEFT) {
    width = std::ceil(textWidth_) + 2 * GUTTER;
    height = std::ceil(textHeight_) + 2 * GUTTER;
  }
}

int32_t TextField::maxScrollH() {
  layout();
  return std::max(0, rt::clampToInt(std::ceil(textWidth_ + 2 * GUTTER - width)));
}

int32_t TextField::get_scrollH() { return std::clamp(scrollH_, 0, maxScrollH()); }

int32_t TextField::set_scrollH(int32_t value) {
  scrollH_ = std::clamp(value, 0, maxScrollH());
  return scrollH_;
}

double TextField::textWidth() {
  layout();
  return textWidth_;
}
double TextField::textHeight() {
  layout();
  return textHeight_;
}
int32_t TextField::numLines() {
  layout();
  return static_cast<int32_t>(lines_.size());
}
double TextField::get_width() {
  layout();
  return width;
}
double TextField::get_height() {
  layout();
  return height;
}
const std::vector<TextField::Glyph>& TextField::glyphs() {
  layout();
  return glyphs_;
}

namespace {

// Straight "over" of one colour with a coverage onto a straight ARGB pixel.
void blendOver(uint32_t& dst, uint32_t rgb, double alpha) {
  if (alpha <= 0) return;
  // Over nothing the sums below give the colour back exactly (s * a / a rounds to s).
  if (dst == 0) {
    dst = (static_cast<uint32_t>(std::lround(alpha * 255)) << 24) | (rgb & 0xFFFFFF);
    return;
  }
  const double da = (dst >> 24) / 255.0;
  const double oa = alpha + da * (1 - alpha);
  if (oa <= 0) return;
  auto channel = [&](int shift) {
    const double s = (rgb >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    return static_cast<uint32_t>(std::lround((s * alpha + d * da * (1 - alpha)) / oa)) & 0xFF;
  };
  dst = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// blendOver of a glyph's coverage byte (not 0): over nothing, the alpha it gives is
// taken from a table of the same sums.
void blendCover(uint32_t& dst, uint32_t rgb, uint8_t cover) {
  static const std::array<uint32_t, 256> alphaOverNothing = [] {
    std::array<uint32_t, 256> alphas{};
    for (uint32_t c = 0; c < 256; ++c) alphas[c] = static_cast<uint32_t>(std::lround(c / 255.0 * 255)) << 24;
    return alphas;
  }();
  if (dst == 0) {
    dst = alphaOverNothing[cover] | (rgb & 0xFFFFFF);
    return;
  }
  blendOver(dst, rgb, cover / 255.0);
}
}  // namespace

bool TextField::Drawn::operator==(const Drawn& o) const {
  return coverage && coverage == o.coverage && cache == o.cache && ox == o.ox && oy == o.oy && color == o.color &&
         underlineFrom == o.underlineFrom && underlineTo == o.underlineTo && underlineY == o.underlineY;
}

namespace {
// Boxes that touch or overlap become one; more than this many become their bounding box
// (each box is a pass over the pixels and over a picture made from them).
constexpr size_t kMostChangedBoxes = 8;

bool touch(const cpu::PixelRegion& a, const cpu::PixelRegion& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}
void addMerged(std::vector<cpu::PixelRegion>& boxes, cpu::PixelRegion box) {
  for (size_t i = 0; i < boxes.size();) {
    if (touch(boxes[i], box)) {
      box = box.unite(boxes[i]);
      boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;  // the grown box may now touch one passed over
    } else {
      ++i;
    }
  }
  boxes.push_back(box);
}
}  // namespace

std::vector<cpu::PixelRegion> TextField::changedBoxes(const std::vector<Drawn>& now, int32_t w, int32_t h) const {
  const std::vector<Drawn>& was = drawn_;
  size_t head = 0, tail = 0;
  while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
  while (tail < was.size() - head && tail < now.size() - head &&
         was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  const size_t wasEnd = was.size() - tail, nowEnd = now.size() - tail;
  // Between head and tail, glyphs drawn alike in both lists and in the same order are
  // matched; a pixel that no unmatched glyph touches is drawn by the same glyphs in the
  // same order as before, so only the unmatched glyphs' boxes change.
  auto keyOf = [](const Drawn& d) {
    uint64_t k = reinterpret_cast<uintptr_t>(d.coverage) * 0x9E3779B97F4A7C15ull;
    for (uint64_t part : {uint64_t(d.cache), uint64_t(uint32_t(d.ox)) << 32 | uint32_t(d.oy), uint64_t(d.color),
                          uint64_t(uint32_t(d.underlineFrom)) << 32 | uint32_t(d.underlineTo)})
      k = (k ^ part) * 0x100000001B3ull;
    return k;
  };
  std::vector<std::pair<uint64_t, size_t>> wasKeys;
  wasKeys.reserve(wasEnd - head);
  for (size_t i = head; i < wasEnd; ++i) wasKeys.emplace_back(keyOf(was[i]), i);
  std::sort(wasKeys.begin(), wasKeys.end());

  std::vector<cpu::PixelRegion> boxes;
  bool whole = false;
  auto unmatched = [&](const Drawn& d) {
    if (!d.coverage) whole = true;
    else if (d.x0 < d.x1 && d.y0 < d.y1) addMerged(boxes, {d.x0, d.y0, d.x1, d.y1});
  };
  size_t next = head;  // the first glyph of the old list not yet passed
  for (size_t j = head; j < nowEnd && !whole; ++j) {
    const Drawn& d = now[j];
    const uint64_t key = keyOf(d);
    size_t match = wasEnd;
    for (auto it = std::lower_bound(wasKeys.begin(), wasKeys.end(), std::make_pair(key, next));
         it != wasKeys.end() && it->first == key; ++it) {
      if (was[it->second] == d) {
        match = it->second;
        break;
      }
    }
    if (match == wasEnd) {
      unmatched(d);
      continue;
    }
    for (; next < match; ++next) unmatched(was[next]);
    next = match + 1;
  }
  for (; next < wasEnd && !whole; ++next) unmatched(was[next]);
  if (whole) return {{0, 0, w, h}};
  if (boxes.size() > kMostChangedBoxes) return {cpu::boundOf(boxes)};
  return boxes;
}

rt::Ref<BitmapData> TextField::renderedPixels() {
  layout();
  const int32_t w = rt::clampToInt(std::ceil(width)), h = rt::clampToInt(std::ceil(height));
  if (w <= 0 || h <= 0) return nullptr;
  // A font with absurd metrics would ask for gigabytes; nothing that large draws as one texture.
  if (!drawsAtSize(w, h)) return nullptr;
  const int32_t scroll = get_scrollH();
  if (pixels_ && rendered_ && laidOut_ && *rendered_ == *laidOut_ && renderedScroll_ == scroll &&
      pixels_->get_width() == w && pixels_->get_height() == h)
    return pixels_;
  rendered_ = laidOut_;
  renderedScroll_ = scroll;
  const bool fresh = !pixels_ || pixels_->get_width() != w || pixels_->get_height() != h;
  if (fresh) pixels_ = rt::make<BitmapData>(w, h, true, 0);

  const Resolved fallback = resolvedDefault();
  auto formatOf = [&](const Glyph& g) -> const Resolved& {
    return charFormats_.empty() ? fallback : charFormats_[g.charIndex];
  };
  // Where a kept glyph lands and the columns it may touch.
  auto place = [&](Drawn& d, const GlyphCache::Rendered& bm, FT_Face face, const Glyph& g, const Resolved& f) {
    d.coverage = &bm;
    d.cache = GlyphCache::of(face).serial;
    d.ox = static_cast<int32_t>(std::lround(g.x)) - scroll + bm.left;
    d.oy = static_cast<int32_t>(std::lround(g.baseline)) - bm.top;
    d.color = g.color;
    d.underlineFrom = d.underlineTo = d.underlineY = 0;
    d.x0 = d.x1 = d.y0 = d.y1 = 0;
    if (!bm.ok) return;
    int64_t x0 = std::clamp<int64_t>(d.ox, 0, w), x1 = std::clamp<int64_t>(int64_t(d.ox) + bm.width, 0, w);
    int64_t y0 = std::clamp<int64_t>(d.oy, 0, h), y1 = std::clamp<int64_t>(int64_t(d.oy) + bm.rows, 0, h);
    if (x0 >= x1 || y0 >= y1) x0 = x1 = y0 = y1 = 0;  // no ink inside the field
    if (f.underline) {
      const double from = std::max(0.0, std::floor(g.x - scroll)),
                   to = std::min(double(w), std::ceil(g.x - scroll + g.advance));
      if (rt::clampToInt(from) < rt::clampToInt(to)) {
        d.underlineFrom = rt::clampToInt(from);
        d.underlineTo = rt::clampToInt(to);
        d.underlineY = static_cast<int32_t>(std::lround(g.baseline)) + 1;
        const int64_t lineRow = std::clamp<int64_t>(d.underlineY, 0, h);
        const bool inked = x0 < x1;
        x0 = inked ? std::min<int64_t>(x0, d.underlineFrom) : d.underlineFrom;
        x1 = std::max<int64_t>(x1, d.underlineTo);
        y0 = inked ? std::min(y0, lineRow) : lineRow;
        y1 = std::max(inked ? y1 : 0, std::min<int64_t>(lineRow + 1, h));
      }
    }
    if (x0 < x1 && y0 < y1) {
      d.x0 = static_cast<int32_t>(x0);
      d.x1 = static_cast<int32_t>(x1);
      d.y0 = static_cast<int32_t>(y0);
      d.y1 = static_cast<int32_t>(y1);
    }
  };

  // What each glyph draws, as far as its glyph is kept already.
  std::vector<Drawn>& now = drawing_;
  now.clear();
  bool allKept = true;
  FacesInPass faceOf;
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    const Glyph& g = glyphs_[i];
    const Resolved& f = formatOf(g);
    const FT_Face face = faceOf(f);
    if (!face) continue;
    Drawn& d = now.emplace_back();
    d.glyph = i;
    if (g.codePoint < 0x20) {
      // A control character (a tab) takes its room and draws nothing: known, with no ink.
      static const char kDrawsNothing = 0;
      d.coverage = &kDrawsNothing;
      d.ox = static_cast<int32_t>(std::lround(g.x)) - scroll;
      d.oy = static_cast<int32_t>(std::lround(g.baseline));
      continue;
    }
    if (const GlyphCache::Rendered* bm = keptGlyph(face, f, g.codePoint)) place(d, *bm, face, g, f);
    else allKept = false;
  }
  const Ground ground{background, border, backgroundColor, borderColor};
  std::vector<cpu::PixelRegion> boxes{{0, 0, w, h}};
  if (!fresh && allKept && ground == drawnGround_ && pixels_->version() == drawnVersion_) {
    boxes = changedBoxes(now, w, h);
    // The border's side lines run the field's height, over whatever the glyphs drew.
    if (border)
      for (cpu::PixelRegion& box : boxes) box.y0 = 0, box.y1 = h;
  }
  lastRedraw_ = {lastRedraw_.serial + 1, boxes};
  drawnGround_ = ground;

  // Each box cleared and drawn again from every glyph that reaches into it.
  auto redraw = [&](const cpu::PixelRegion& box) {
    const int32_t from = box.x0, to = box.x1, top = box.y0, bottom = box.y1;
    std::vector<uint32_t>& px = pixels_->editPixels(box);
    const uint32_t clear = background ? 0xFF000000u | backgroundColor : 0;
    // A clear field is zeroed by the library's block fill; a word fill goes a word at a time.
    if (from == 0 && to == w && top == 0 && bottom == h) {
      if (clear) std::fill(px.begin(), px.end(), clear);
      else if (!px.empty()) std::memset(px.data(), 0, px.size() * sizeof px[0]);  // no pixels: no row to clear
    } else {
      for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = px.data() + static_cast<size_t>(y) * w + from;
        if (clear) std::fill_n(row, to - from, clear);
        else std::memset(row, 0, static_cast<size_t>(to - from) * sizeof *row);
      }
    }
    auto put = [&](int32_t x, int32_t y, uint32_t rgb, double alpha) {
      if (x >= from && y >= top && x < to && y < bottom) blendOver(px[static_cast<size_t>(y) * w + x], rgb, alpha);
    };
    FacesInPass reload;
    for (Drawn& d : now) {
      const Glyph& g = glyphs_[d.glyph];
      // Control characters (a tab) take their room but draw nothing, not the font's
      // box for a missing glyph.
      if (g.codePoint < 0x20) continue;
      const Resolved& f = formatOf(g);
      auto bm = static_cast<const GlyphCache::Rendered*>(d.coverage);
      Drawn placed = d;
      if (!bm) {
        // First drawn now: kept from here on.
        const FT_Face face = reload(f);
        bm = renderedGlyph(face, f, g.codePoint);
        if (bm) place(placed, *bm, face, g, f);
        if (const GlyphCache::Rendered* kept = keptGlyph(face, f, g.codePoint)) place(d, *kept, face, g, f);
      } else if (placed.x1 <= from || placed.x0 >= to || placed.y1 <= top || placed.y0 >= bottom) {
        continue;
      }
      if (!bm || !bm->ok) continue;
      // Only the part inside the field and the box redrawn: a font's glyph can be far
      // larger than the text.
      const int32_t ox = placed.ox, oy = placed.oy;
      const int64_t rowEnd = std::min<int64_t>(bm->rows, int64_t(bottom) - oy);
      const int64_t colBegin = std::max<int64_t>(from, 0) - int64_t(ox);
      const int64_t colEnd = std::min<int64_t>(bm->width, int64_t(to) - ox);
      for (int64_t row = std::max<int64_t>(0, int64_t(top) - oy); row < rowEnd; ++row) {
        for (int64_t col = std::max<int64_t>(0, colBegin); col < colEnd; ++col) {
          const uint8_t cover = bm->pixels[row * bm->pitch + col];
          if (cover) blendCover(px[static_cast<size_t>(oy + row) * w + static_cast<size_t>(ox + col)], g.color, cover);
        }
      }
      for (int32_t ux = placed.underlineFrom; ux < placed.underlineTo; ++ux) put(ux, placed.underlineY, g.color, 1);
    }
    if (border) {
      for (int32_t x0 = from; x0 < to; ++x0) {
        put(x0, 0, borderColor, 1);
        put(x0, h - 1, borderColor, 1);
      }
      for (int32_t y0 = 0; y0 < h; ++y0) {
        put(0, y0, borderColor, 1);
        put(w - 1, y0, borderColor, 1);
      }
    }
  };
  for (const cpu::PixelRegion& box : boxes) redraw(box);
  drawn_.swap(drawing_);
  drawnVersion_ = pixels_->version();
  return pixels_;
}

}  // namespace prism
