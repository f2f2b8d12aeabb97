/*
 * Walks a line of attributes with one regular expression, handing each match to the callback and
 * resuming where that match ended, and turns attribute text into integers.
 */
#include "vexel/graphics/frames/bmfont/BMFontUtil.h"

#include "runtime/Error.h"
#include "runtime/Num.h"

namespace vexel::graphics::frames::bmfont {

// The closing \2 must repeat whatever the optional quote group took, so face="Open Sans" size=32
// gives Open Sans and 32.
rt::Ref<rt::Regex> BMFontUtil::attFinder = rt::make<rt::Regex>(R"((\w+?)=("?)(.*?)\2(?=\s|$))");

void BMFontUtil::forEachAttribute(const rt::String& text,
                                  const std::function<void(const rt::String&, const rt::String&)>& callback) {
  int32_t pos = 0;
  while (attFinder->matchSub(text, pos)) {
    callback(attFinder->matched(1), attFinder->matched(3));
    auto span = attFinder->matchedPos();
    int32_t next = span.pos + span.len;
    // A match that does not move on would scan the same place for ever.
    if (next == pos) rt::throwError("Error parsing text: " + text);
    pos = next;
  }
}

int32_t BMFontUtil::parseInt(const rt::String& text) {
  if (text.isNull()) return 0;
  return rt::parseInt(text.text()).value_or(0);
}

}  // namespace vexel::graphics::frames::bmfont
