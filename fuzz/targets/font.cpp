// Fonts: bytes load as glyph data through FreeType or are refused; a font that loads
// answers for its names and glyphs, and text set in it lays out and renders. Inputs stay
// small and fonts of a few glyphs, as the seed is: the library's own costs grow with
// both, and a run should cover many fonts rather than a few costly ones.
#include <vector>

#include "FuzzInput.h"
#include "platform/prism/Font.h"
#include "platform/prism/TextField.h"

namespace fuzz_font {

// The input as a font class, as the game's embedded fonts are registered.
const std::vector<uint8_t>* current = nullptr;

class InputFont : public prism::Font {
  RT_CLASS(InputFont, prism::Font, "fuzz.font.InputFont")
 public:
  void construct() {
    prism::Font::construct("FuzzFont");
    if (current) __fromBytes(rt::make<rt::Bytes>(*current));
  }
};
RT_REGISTER(InputFont)
void InputFont::bind(rt::ClassBuilder<InputFont>& c) { c.constructor<>(); }

}  // namespace fuzz_font

namespace {
constexpr size_t kLargestInput = 64 * 1024;
constexpr int32_t kMostGlyphs = 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kLargestInput) return -1;  // not added to the corpus
  const std::vector<uint8_t> input(data, data + size);
  fuzz_font::current = &input;
  vxfuzz::refusalsAllowed([&] {
    prism::Font::clearRegistry();
    prism::Font::registerFontClass(&fuzz_font::InputFont::staticClass());
    rt::Ref<prism::Font> font = prism::Font::findFont("FuzzFont");
    if (!font || !font->hasData() || font->numGlyphs() > kMostGlyphs) return;
    font->fullName();
    font->familyName();
    font->styleName();
    font->unitsPerEM();
    font->numGlyphs();
    for (int32_t cp : {0, 32, 65, 0xE9, 0xFB01, 0x1F600, 0x10FFFF}) font->hasGlyph(cp);

    auto field = rt::make<prism::TextField>();
    field->autoSize = prism::TextFieldAutoSize::LEFT;
    field->wordWrap = size % 2 == 0;
    auto format = rt::make<prism::TextFormat>("FuzzFont", 18, 0x336699, size % 3 == 0, size % 5 == 0, true);
    format->kerning = true;
    field->defaultTextFormat = format;
    field->text = "AVA fi\u00e9\nWa\u0301y";
    field->renderedPixels();
  });
  prism::Font::clearRegistry();
  fuzz_font::current = nullptr;
  return 0;
}
