#pragma once
// Paragraph alignments of a text format, by the names the kit's formats hold.
namespace prism {

struct TextFormatAlign {
  static constexpr const char* CENTER = "center";
  static constexpr const char* END = "end";
  static constexpr const char* JUSTIFY = "justify";
  static constexpr const char* LEFT = "left";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* START = "start";
};

}  // namespace prism
