/*
 * Cuts the number of pictures an object asks to lay to a bound, and past it sends the log one line
 * through cut, whose told_ flag keeps later cuts of the same object silent.
 */
#include "vexel/util/VxDrawBound.h"

#include <algorithm>
#include <string>

#include "runtime/Value.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::util {

int32_t VxDrawBound::copies(double wanted) {
  // Negated so that NaN, which fails the comparison, also gives 0.
  if (!(wanted >= 1)) return 0;
  if (wanted <= kMostCopies) return static_cast<int32_t>(wanted);
  cut(wanted);
  return kMostCopies;
}

void VxDrawBound::grid(int32_t& across, int32_t& down) {
  across = std::max(across, 0);
  down = std::max(down, 0);
  // In 64 bits, as the product of two int32_t counts can overflow 32.
  const int64_t wanted = int64_t{across} * down;
  if (wanted <= kMostCopies) return;
  cut(static_cast<double>(wanted));
  across = std::min(across, kMostCopies);
  // A grid of 1000 by 100 keeps 65536 / 1000 = 65 rows.
  down = std::min(down, kMostCopies / across);
}

void VxDrawBound::pixelGrid(int32_t& across, int32_t& down, int64_t each, int64_t most) {
  across = std::max(across, 0);
  down = std::max(down, 0);
  each = std::max<int64_t>(each, 1);
  const double wanted = static_cast<double>(across) * down * static_cast<double>(each);
  if (wanted <= static_cast<double>(most)) return;
  // Whole pictures only: with each 100 and most 1000 that is 10, so 4 by 5 becomes 4 by 2, or 800
  // pixels.
  const int64_t pictures = most / each;
  across = static_cast<int32_t>(std::min<int64_t>(across, pictures));
  // A picture larger than most leaves across at 0, which must not divide.
  down = across == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(down, pictures / across));
  cut(wanted, int64_t{across} * down * each, "pixels");
}

void VxDrawBound::cut(double wanted, int64_t laid, const char* unit) {
  if (told_) return;
  told_ = true;
  const std::string text = std::string(what_) + ": laid " + std::to_string(laid) + " of the " +
                           rt::Value::exactFloat(wanted).toText().text() + " " + unit +
                           " its scale and size ask for, the most one object lays in a draw.";
  if (VxG::log) VxG::log->warnAuthors(rt::String(text));
}

}  // namespace vexel::util
