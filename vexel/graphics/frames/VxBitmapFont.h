#pragma once
// A bitmap font held as a frame collection: one region of a cached graphic cut into a
// glyph frame per character code, with advances, kerning pairs and the font's metrics.
// Fonts are cached on their graphic: every reader returns the font already made for
// the same frame and border.
#include <cstdint>

#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Map.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/math/VxRect.h"

namespace vexel::graphics::frames {

class VxBitmapFont : public VxFramesCollection {
  RT_CLASS(VxBitmapFont, VxFramesCollection, "vexel.graphics.frames.VxBitmapFont")
 public:
  using Ref = rt::Ref<VxBitmapFont>;
  using KerningMap = rt::IntMap<rt::Ref<rt::IntMap<int32_t>>>;

  int32_t size = 0;
  int32_t lineHeight = 0;
  bool bold = false;
  bool italic = false;
  rt::String fontName;
  int32_t numLetters = 0;
  int32_t minOffsetX = 0;
  int32_t spaceWidth = 0;
  rt::Ref<rt::IntMap<VxFrame::Ref>> charMap;
  rt::Ref<rt::IntMap<int32_t>> charAdvance;
  rt::Ref<KerningMap> kerning;
  VxFrame::Ref frame;  // the region the glyphs are cut from; glyph rectangles are relative to it

  // The printable ASCII characters, space to tilde.
  static const char* const STANDARD_LETTERS;
  static constexpr const char* DEFAULT_FONT_KEY = "DEFAULT_FONT_KEY";
  // The default font's glyph records: letter, width digit, height digit, then width x
  // height "0"/"1" pixels row by row.
  static const char* const BUILTIN_FONT_DATA;
  static rt::Ref<prism::Point> point;
  static rt::Ref<prism::Rectangle> flashRect;

  void construct(VxFrame::Ref frame, math::VxPoint border = nullptr);

  // The first glyph for a code wins; zero-sized rectangles are skipped.
  void addCharFrame(int32_t charCode, math::VxRect::Ref frame, math::VxPoint offset, int32_t advance);
  void setCharFrame(int32_t charCode, math::VxRect::Ref frame, int32_t advance, math::VxPoint offset = nullptr);
  void addKerningPair(int32_t first, int32_t second, int32_t amount);
  bool charExists(int32_t charCode) const { return charMap->exists(charCode); }
  VxFrame::Ref getCharFrame(int32_t charCode) const { return charMap->get(charCode); }
  int32_t getCharAdvance(int32_t charCode) const { return charAdvance->get(charCode); }
  double getCharWidth(int32_t charCode) const;
  int32_t getKerning(int32_t first, int32_t second) const;
  // Every glyph's source height becomes the line height.
  void updateSourceHeight();

  VxFramesCollection::Ref addBorder(math::VxPoint border) override;
  void destroy() override;

  // source: a VxFrame, or anything the graphic cache takes (graphic, bitmap, asset key).
  static Ref fromAngelCode(rt::Value source, rt::Value data);
  static Ref fromMonospace(rt::Value source, rt::String letters, math::VxPoint charSize,
                           math::VxRect::Ref region = nullptr, math::VxPoint spacing = nullptr);
  static Ref fromXNA(rt::Value source, rt::String letters = nullptr, int32_t charBgColor = 0);
  static Ref getDefaultFont();
  static Ref findFont(VxFrame::Ref frame, math::VxPoint border = nullptr);
  // A point in the frame's own coordinates moved to the bitmap's; changes and returns it.
  static rt::Ref<prism::Point> transformPoint(rt::Ref<prism::Point> point, VxFrame::Ref frame);

 private:
  static VxFrame::Ref frameOfSource(const rt::Value& source);
};

}  // namespace vexel::graphics::frames
