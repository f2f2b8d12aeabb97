#pragma once
// Text fields and their formats: what a field shows and how. Laying the text out and
// drawing it with the registered fonts is the display kit's drawing layer's job.
#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/TextFormatAlign.h"
#include "runtime/Value.h"

namespace prism {

class TextFormat : public rt::Object {
 public:
  explicit TextFormat(rt::String font = nullptr, rt::Value size = {}, rt::Value color = {})
      : font(std::move(font)), size(std::move(size)), color(std::move(color)) {}
  rt::String font;  // a registered font's name, a device font or null
  rt::Value size;   // points, or null for the field's default
  rt::Value color;  // 0xRRGGBB, or null
  rt::Value bold, italic, underline;
  rt::String align;  // a TextFormatAlign value, or null
  rt::Value leading;  // extra pixels between lines, or null
};

class TextField : public DisplayObject {
 public:
  TextField() : defaultTextFormat(rt::make<TextFormat>("_sans", 12, 0)) {}

  rt::Ref<TextFormat> defaultTextFormat;
  bool embedFonts = false;
  bool selectable = true;
  bool multiline = false;
  bool wordWrap = false;
  double width = 100;
  double height = 100;
  rt::String text = "";

  // The field's pixels as the stage shows them; null while there is nothing to show.
  rt::Ref<BitmapData> renderedPixels() { return nullptr; }
};

}  // namespace prism
