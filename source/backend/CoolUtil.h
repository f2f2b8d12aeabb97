#pragma once
// Small operations the whole game shares: text lists from files, display rounding,
// colours from text, text borders by name, a sprite's most frequent colour, the save
// folder, opening folders and web pages outside the game, and the engine's version text
// (scripts read it as MainMenuState.vornEngineVersion).
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel { class VxSprite; }
namespace vexel::text { class VxText; }

namespace backend {

using TextList = rt::Array<rt::String>;

class CoolUtil : public rt::Object {
  RT_CLASS(CoolUtil, rt::Object, "backend.CoolUtil")
 public:
  static rt::String engineVersion;

  // The nearest multiple of 1 / snap, halves going up.
  static double quantize(double value, double snap);
  static rt::String capitalize(const rt::String& text);
  // Truncated downwards to the decimals (below 1: a whole number), through a 32-bit Int.
  static double floorDecimal(double value, int32_t decimals);
  // min, min + 1, ..., max - 1.
  static rt::Ref<rt::Array<int32_t>> numberArray(int32_t max, int32_t min = 0);
  // The text trimmed, split at line feeds, every line trimmed (blank ones kept).
  static rt::Ref<TextList> listFromString(const rt::String& text);
  // listFromString of the file after the path's last ":"; empty when there is no file.
  static rt::Ref<TextList> coolTextFile(const rt::String& path);
  // "#RRGGBB", "0xRRGGBB", bare digits or a colour name; opaque white otherwise.
  static int32_t colorFromString(const rt::String& text);
  static int32_t dominantColor(const rt::Ref<vexel::VxSprite>& sprite);
  static void setTextBorderFromString(const rt::Ref<vexel::text::VxText>& text, const rt::String& style);
  // The project's company, "/", and its file name cleaned for a save path.
  static rt::String getSavePath();
  // Opens the folder (under the working folder unless absolute) in the desktop's file
  // manager.
  static void openFolder(const rt::String& folder, bool absolute = false);
  // Opens a web page; a bare host name gets "https://". Only http and https addresses
  // are opened: mods supply the links, and other schemes start local handlers.
  static void browserLoad(const rt::String& address);
};

}  // namespace backend
