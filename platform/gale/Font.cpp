/*
 * Loads glyph data through FreeType and answers questions about it. Both ways in, from a file or
 * from bytes, meet in __fromBytes, which opens a face over its own bytes and passes it to adopt.
 * Fonts hold that face by shared pointer, so it is closed when the last font using it lets go. One
 * mutex covers opening and closing faces; the getters read the face without it.
 */
#include "platform/gale/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <mutex>

#include "runtime/FileSystem.h"

namespace gale {

namespace {
// FreeType's library object is not thread-safe for face creation and disposal.
std::mutex& ftMutex() {
  static std::mutex m;
  return m;
}
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}
}  // namespace

class FontFace {
 public:
  std::vector<uint8_t> bytes;  // FreeType reads from this memory for the face's life
  FT_Face face = nullptr;
  // The body runs before the members are destroyed, so the bytes are still there while FreeType
  // closes the face. A failed load leaves face null and nothing to close.
  ~FontFace() {
    std::lock_guard<std::mutex> lock(ftMutex());
    if (face) FT_Done_Face(face);
  }
};

RT_REGISTER(Font)
void Font::bind(rt::ClassBuilder<Font>& c) {
  c.field("name", &Font::name);
  c.field("__fontPath", &Font::__fontPath).unlisted();
  c.readOnly("unitsPerEM", &Font::unitsPerEM);
  c.readOnly("ascender", &Font::ascender);
  c.readOnly("descender", &Font::descender);
  c.readOnly("numGlyphs", &Font::numGlyphs);
  c.method("__fromBytes", &Font::__fromBytes, {"bytes"});
  c.method("__fromFile", &Font::__fromFile, {"path"});
  c.staticMethod("fromBytes", &Font::fromBytes, {"bytes"});
  c.staticMethod("fromFile", &Font::fromFile, {"path"});
  c.constructor<rt::String>({"name"});
}

void Font::construct(rt::String name_) {
  // The given name goes in before loading, because adopt fills in a name only where there is none.
  if (!name_.isNull()) name = name_;
  if (!__fontPath.isNull() && !face_) __fromFile(__fontPath);
}

bool Font::adopt(std::shared_ptr<FontFace> face) {
  // The face is set first, since fullName reads it. A later load replaces the face but keeps the
  // name already there.
  face_ = std::move(face);
  if (name.isNull()) name = fullName();
  return true;
}

bool Font::__fromBytes(const rt::Ref<rt::Bytes>& bytes) {
  if (!bytes || bytes->length() == 0) return false;
  auto face = std::make_shared<FontFace>();
  face->bytes = bytes->data();
  {
    // This block releases the lock before adopt runs: replacing an older face there may destroy
    // it, and its destructor takes the same non-recursive mutex, which would deadlock.
    std::lock_guard<std::mutex> lock(ftMutex());
    if (!library() || FT_New_Memory_Face(library(), face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                                         &face->face) != 0) {
      face->face = nullptr;
      return false;
    }
  }
  return adopt(std::move(face));
}

bool Font::__fromFile(const rt::String& path) {
  if (!rt::FileSystem::isFile(path)) return false;
  try {
    return __fromBytes(rt::FileSystem::readBytes(path));
  } catch (const std::exception&) {
    return false;
  }
}

void Font::__copyFrom(const Font& other) {
  face_ = other.face_;
  name = other.name;
  __fontPath = other.__fontPath;
}

rt::Ref<Font> Font::fromBytes(const rt::Ref<rt::Bytes>& bytes) {
  auto font = rt::make<Font>();
  return font->__fromBytes(bytes) ? font : nullptr;
}

rt::Ref<Font> Font::fromFile(const rt::String& path) {
  auto font = rt::make<Font>();
  return font->__fromFile(path) ? font : nullptr;
}

int32_t Font::unitsPerEM() const { return face_ ? face_->face->units_per_EM : 0; }
int32_t Font::numGlyphs() const { return face_ ? static_cast<int32_t>(face_->face->num_glyphs) : 0; }
int32_t Font::ascender() const { return face_ ? face_->face->ascender : 0; }
int32_t Font::descender() const { return face_ ? face_->face->descender : 0; }
rt::String Font::familyName() const { return face_ && face_->face->family_name ? rt::String(face_->face->family_name) : nullptr; }
rt::String Font::styleName() const { return face_ && face_->face->style_name ? rt::String(face_->face->style_name) : nullptr; }
void* Font::nativeFace() const { return face_ ? face_->face : nullptr; }

bool Font::hasGlyph(int32_t codePoint) const {
  // Negative values are refused before the cast would turn them into large unsigned ones. Index 0
  // is FreeType's answer for a character without a glyph.
  return face_ && codePoint >= 0 && FT_Get_Char_Index(face_->face, static_cast<FT_ULong>(codePoint)) != 0;
}

// The first Microsoft full name found wins at once; the first non-empty Macintosh one is kept in
// case none turns up.
rt::String Font::fullName() const {
  if (!face_) return nullptr;
  FT_Face f = face_->face;
  std::string mac;
  FT_UInt count = FT_Get_Sfnt_Name_Count(f);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(f, i, &n) != 0 || n.name_id != TT_NAME_ID_FULL_NAME) continue;
    if (n.platform_id == TT_PLATFORM_MICROSOFT && (n.encoding_id == TT_MS_ID_UNICODE_CS || n.encoding_id == TT_MS_ID_SYMBOL_CS)) {
      std::u32string cps;
      // Two bytes make one unit, high byte first: 0x00 0x41 gives 0x0041, "A". An odd last byte is
      // dropped.
      for (FT_UInt k = 0; k + 1 < n.string_len; k += 2) cps.push_back(char32_t((n.string[k] << 8) | n.string[k + 1]));
      return rt::String(rt::fromCodePoints(cps));
    }
    if (n.platform_id == TT_PLATFORM_MACINTOSH && mac.empty()) mac.assign(reinterpret_cast<const char*>(n.string), n.string_len);
  }
  if (!mac.empty()) return rt::String(mac);
  std::string joined = f->family_name ? f->family_name : "";
  // Family "Foo" with style "Bold" gives "Foo Bold", with "Regular" just "Foo".
  if (f->style_name && std::string(f->style_name) != "Regular") joined += std::string(" ") + f->style_name;
  return rt::String(joined);
}

}  // namespace gale
