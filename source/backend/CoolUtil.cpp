/*
 * Holds independent static helpers for numbers, text, colours and opening things outside the game,
 * most of them also callable from scripts by name. The text readers build on each other, with
 * coolTextFile feeding listFromString. Unusable text tends to give a default, such as an empty
 * list or white, instead of an error.
 */
#include "source/backend/CoolUtil.h"

#include <cmath>

#include "platform/gale/Application.h"
#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "runtime/Map.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/Files.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxSave.h"

namespace backend {

rt::String CoolUtil::engineVersion = "0.7.3";

RT_REGISTER(CoolUtil)
void CoolUtil::bind(rt::ClassBuilder<CoolUtil>& c) {
  c.staticMethod("quantize", &CoolUtil::quantize, {"f", "snap"});
  c.staticMethod("capitalize", &CoolUtil::capitalize, {"text"});
  c.staticMethod("floorDecimal", &CoolUtil::floorDecimal, {"value", "decimals"});
  c.staticMethod("numberArray", &CoolUtil::numberArray, {"max", {"min", 0}});
  c.staticMethod("listFromString", &CoolUtil::listFromString, {"string"});
  c.staticMethod("coolTextFile", &CoolUtil::coolTextFile, {"path"});
  c.staticMethod("colorFromString", &CoolUtil::colorFromString, {"color"});
  c.staticMethod("dominantColor", &CoolUtil::dominantColor, {"sprite"});
  c.staticMethod("setTextBorderFromString", &CoolUtil::setTextBorderFromString, {"text", "border"});
  c.staticMethod("getSavePath", &CoolUtil::getSavePath);
  c.staticMethod("openFolder", &CoolUtil::openFolder, {"folder", {"absolute", false}});
  c.staticMethod("browserLoad", &CoolUtil::browserLoad, {"site"});
}

// With snap 4, 1.13 becomes floor(4.52 + 0.5) / 4 = 1.25. Adding a half before the floor sends
// halves upwards for negative values too: -0.125 gives 0. The snap must not be 0.
double CoolUtil::quantize(double value, double snap) { return std::floor(value * snap + 0.5) / snap; }

// The rest of the text is lowered as well, so "hELLO wORLD" becomes "Hello world".
rt::String CoolUtil::capitalize(const rt::String& text) {
  if (text.empty()) return text;
  return text.charAt(0).toUpperCase() + text.substr(1).toLowerCase();
}

double CoolUtil::floorDecimal(double value, int32_t decimals) {
  if (decimals < 1) return rt::floorInt(value);
  double factor = 1;
  for (int32_t i = 0; i < decimals; ++i) factor *= 10;
  // 3.14159 to 2 decimals goes 314.159, 314, 3.14, and -1.239 goes down to -1.24. The scaled value
  // has to fit a 32-bit integer, so at 2 decimals the input must stay within about 21 million.
  return rt::floorInt(value * factor) / factor;
}

// The upper bound comes first and is left out: (5, 2) gives 2, 3, 4. A max at or below min gives
// an empty list.
rt::Ref<rt::Array<int32_t>> CoolUtil::numberArray(int32_t max, int32_t min) {
  auto out = rt::make<rt::Array<int32_t>>();
  for (int32_t i = min; i < max; ++i) out->push(i);
  return out;
}

rt::Ref<TextList> CoolUtil::listFromString(const rt::String& text) {
  auto out = rt::make<TextList>();
  for (const rt::String& line : rt::trim(text).split("\n")) out->push(rt::trim(line));
  return out;
}

rt::Ref<TextList> CoolUtil::coolTextFile(const rt::String& path) {
  if (path.isNull()) return rt::make<TextList>();
  // Drops a library prefix, so "shared:data/list.txt" reads "data/list.txt". Without a colon the
  // search gives -1 and the path is used from index 0, whole.
  const rt::String file = path.substr(path.lastIndexOf(":") + 1);
  if (!files::isFile(file)) return rt::make<TextList>();
  return listFromString(rt::FileSystem::readText(file));
}

int32_t CoolUtil::colorFromString(const rt::String& color) {
  if (color.isNull()) return static_cast<int32_t>(0xFFFFFFFFu);
  std::string text = color.text();
  // Every tab and line break goes, not only the first: the script callbacks that take
  // colour texts read them the same way.
  std::erase_if(text, [](char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; });
  rt::String clean = rt::trim(text);
  // Keeps the last six digits, which drops an alpha part: "0xFF33AAFF" becomes "33AAFF". The
  // prefix test is case-sensitive.
  if (clean.view().starts_with("0x")) clean = clean.substr(clean.length() - 6);
  // Tried as written first, for names and texts that already have a "#". The second try adds the
  // "#", for bare digits and for what is left of a "0x" text.
  if (auto parsed = vexel::util::VxColor::fromString(clean)) return *parsed;
  if (auto parsed = vexel::util::VxColor::fromString(rt::String("#") + clean)) return *parsed;
  return static_cast<int32_t>(0xFFFFFFFFu);
}

int32_t CoolUtil::dominantColor(const rt::Ref<vexel::VxSprite>& sprite) {
  rt::IntMap<int32_t> counts;
  if (auto pixels = sprite->get_pixels()) {
    // Covers an area of one frame's size from the top left corner of the pixels, not the whole
    // sheet.
    for (int32_t col = 0; col < sprite->frameWidth; ++col) {
      for (int32_t row = 0; row < sprite->frameHeight; ++row) {
        const int32_t color = pixels->getPixel32(col, row);
        // Pixels that are wholly zero are transparent and are left out, or empty background would
        // often win.
        if (color != 0) counts.set(color, counts.get(color) + 1);
      }
    }
  }
  constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);
  // Must come after the counting: it wipes the tally of opaque black, so black outlines do not win
  // over the real colours. It also puts an entry in the map for an image without any coloured
  // pixel.
  counts.set(kBlack, 0);
  int32_t best = 0, kept = 0;
  for (const auto& [color, count] : counts) {
    // With 900 black pixels and 10 red ones, red is kept. When nothing else was counted, black's 0
    // still passes the >= test and black is returned. Among equal counts the one visited last
    // wins.
    if (count >= best) {
      best = count;
      kept = color;
    }
  }
  return kept;
}

void CoolUtil::setTextBorderFromString(const rt::Ref<vexel::text::VxText>& text, const rt::String& style) {
  using vexel::text::VxTextBorderStyle;
  // Case and outer spaces do not matter. Null and unknown names end as NONE, which removes a
  // border set earlier.
  const rt::String name = rt::trim(style.isNull() ? rt::String("") : style.toLowerCase());
  VxTextBorderStyle border = VxTextBorderStyle::NONE;
  if (name == "shadow") border = VxTextBorderStyle::SHADOW;
  else if (name == "outline") border = VxTextBorderStyle::OUTLINE;
  else if (name == "outline_fast" || name == "outlinefast") border = VxTextBorderStyle::OUTLINE_FAST;
  text->set_borderStyle(border);
}

rt::String CoolUtil::getSavePath() {
  rt::String company, file;
  if (gale::Application* app = gale::Application::current()) {
    company = app->meta()->get("company");
    file = app->meta()->get("file");
  }
  // Only the file name is cleaned; the company goes into the path as the project gives it.
  return company + "/" + vexel::util::VxSave::validate(file);
}

void CoolUtil::openFolder(const rt::String& folder, bool absolute) {
  rt::String path = folder.isNull() ? rt::String("") : folder;
  if (!absolute) path = rt::FileSystem::workingDirectory() + "/" + path;
  // Removes one trailing separator. An empty relative folder becomes the working folder plus "/",
  // and this turns it back into the working folder itself.
  if (path.view().ends_with("/") || path.view().ends_with("\\")) path = path.substr(0, path.length() - 1);
  // The desktop's opener takes the folder as its one argument; no shell reads it, and
  // anything that is not a folder is refused there.
  gale::System::openFolder(path);
  RT_TRACE(rt::String("xdg-open ") + path);
}

void CoolUtil::browserLoad(const rt::String& address) {
  if (address.isNull()) return;
  // Normalised before the scheme is tested, because a bare host name has no scheme until this adds
  // one.
  const rt::String url = vexel::VxG::normalizeURL(address);
  // Lowered so that "HTTPS:" passes the test below as "https:" does; the address itself is opened
  // with its case unchanged.
  const rt::String scheme = url.substr(0, url.indexOf(":")).toLowerCase();
  if (scheme != "http" && scheme != "https") {
    RT_TRACE(rt::String("Not opening ") + url + ": only http and https addresses are opened");
    return;
  }
  vexel::VxG::openURL(url, "_blank");
}

}  // namespace backend
