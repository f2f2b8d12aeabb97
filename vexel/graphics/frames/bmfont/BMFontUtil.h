#pragma once
// Scans the attribute part of one line of a text font description into key=value pairs.
#include <functional>

#include "runtime/Regex.h"

namespace vexel::graphics::frames::bmfont {

class BMFontUtil {
 public:
  // One shared pattern keeping its last match: a scan must not start another scan from
  // its callback, and two scans must not run at once.
  static rt::Ref<rt::Regex> attFinder;

  // Calls back with (key, value) for every attribute in order of appearance; a quoted
  // value comes without its quotes.
  static void forEachAttribute(const rt::String& text, const std::function<void(const rt::String&, const rt::String&)>& callback);

  // The integer rule of font descriptions: blanks skipped, optional sign, "0x" for
  // hexadecimal, digits up to the first other character; no digits give 0.
  static int32_t parseInt(const rt::String& text);
  // False only for exactly "0".
  static bool parseBool(const rt::String& text) { return text != rt::String("0"); }
};

}  // namespace vexel::graphics::frames::bmfont
