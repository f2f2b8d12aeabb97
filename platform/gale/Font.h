#pragma once
// Fonts of the window kit: glyph data loaded through FreeType from a file or from bytes.
// A font keeps the name it was given; without one, loading takes the font's full name
// (name record 4) from the data.
#include <cstdint>
#include <memory>

#include "runtime/Bytes.h"
#include "runtime/Reflect.h"

namespace gale {

class FontFace;  // the parsed glyph data, shared by fonts copied from one another

class Font : public rt::Object {
  RT_CLASS(Font, rt::Object, "gale.text.Font")
 public:
  rt::String name;
  // Set by a subclass before construct(): the file the glyph data comes from.
  rt::String __fontPath;

  // With a font path set and nothing loaded yet, loads the glyph data from it. A
  // missing or unreadable file leaves the font without glyph data.
  void construct(rt::String name_ = nullptr);

  bool __fromBytes(const rt::Ref<rt::Bytes>& bytes);
  bool __fromFile(const rt::String& path);
  // Takes the other font's glyph data (shared, not parsed again), name and path.
  void __copyFrom(const Font& other);

  static rt::Ref<Font> fromBytes(const rt::Ref<rt::Bytes>& bytes);
  static rt::Ref<Font> fromFile(const rt::String& path);

  bool hasData() const { return face_ != nullptr; }
  // Read from the data; 0 or null without glyph data.
  int32_t unitsPerEM() const;
  int32_t numGlyphs() const;
  int32_t ascender() const;
  int32_t descender() const;
  rt::String familyName() const;
  rt::String styleName() const;
  // The full name of the data (name record 4), else family and style joined.
  rt::String fullName() const;
  bool hasGlyph(int32_t codePoint) const;
  // The FreeType face (FT_Face) for renderers; null without glyph data.
  void* nativeFace() const;

 private:
  bool adopt(std::shared_ptr<FontFace> face);
  std::shared_ptr<FontFace> face_;
};

}  // namespace gale
