/*
 * Checks numbers handed over by scripts before an operation uses them. A check compares its
 * argument with fixed or computed limits and, on failure, passes the value as text and the range
 * in words to refuse, which throws, so the caller never goes on with a bad value. A value that
 * passes comes back unchanged, so a check can wrap an argument in place; only size and pictureSize
 * return nothing. No state is kept, so the checks can run in any order.
 */
#include "vexel/system/ScriptRanges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/prism/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Value.h"

namespace vexel::system::ranges {

namespace {

// Integers come through here too: a double holds every int32_t exactly, so widening does not alter
// the number shown.
std::string text(double value) { return rt::Value::exactFloat(value).toText().text(); }

[[noreturn]] void refuse(const char* what, const std::string& value, const std::string& range) {
  rt::throwError(rt::String("Cannot " + std::string(what) + " " + value + ": " + range));
}

// Both ends are in the range. NaN fails both comparisons, so each check built on this refuses it
// without a test of its own.
bool within(double value, double low, double high) { return value >= low && value <= high; }

// The messages in size and side spell this number out, so a change here must be made there too.
constexpr int32_t kLargestSide = 16384;

}  // namespace

void size(const char* what, int32_t width, int32_t height) {
  if (!within(width, 1, kLargestSide) || !within(height, 1, kLargestSide))
    refuse(what, text(width) + " x " + text(height), "a size must be from 1 x 1 to 16384 x 16384");
}

void pictureSize(const char* what, int32_t width, int32_t height) {
  // This limit belongs to the bitmap class, not to kLargestSide above, and the message is built
  // from it. Unlike a window, a picture may have no width or height.
  constexpr int32_t largest = prism::BitmapData::kLargestSide;
  if (!within(width, 0, largest) || !within(height, 0, largest))
    refuse(what, text(width) + " x " + text(height),
           "a picture must be from 0 x 0 to " + text(largest) + " x " + text(largest) + " pixels");
}

int32_t side(const char* what, int32_t value) {
  if (!within(value, 1, kLargestSide)) refuse(what, text(value), "a size must be from 1 to 16384");
  return value;
}

int32_t framerate(const char* what, int32_t rate) {
  // The rate is widened before fabs because the lowest int32_t has no positive counterpart in its
  // own type. A rate of -60 passes as 60 but is returned as -60; 0 is refused.
  if (!within(std::fabs(static_cast<double>(rate)), 1, 1000))
    refuse(what, text(rate), "a frame rate must be from 1 to 1000 a second (a negative one counts as positive)");
  return rate;
}

int32_t frameIndex(const char* what, int32_t index, int32_t frames) {
  // A sheet of 8 frames takes 0 to 7. With no frames each index fails, and the message says so
  // instead of giving a range that ends at -1.
  if (index < 0 || index >= frames)
    refuse(what, text(index),
           frames > 0 ? "a frame index must be from 0 to " + text(frames - 1) + ", the sheet's frames"
                      : std::string("the sheet has no frames"));
  return index;
}

double timeScale(const char* what, double scale) {
  if (!within(scale, 0, 100)) refuse(what, text(scale), "a time scale must be a number from 0 to 100");
  return scale;
}

double stepTime(const char* what, double seconds) {
  if (!within(seconds, 0, 60)) refuse(what, text(seconds), "a step's time must be from 0 to 60 seconds");
  return seconds;
}

double longestStep(const char* what, double seconds) {
  // Zero is outside this range, so within does not fit. The test is negated as a whole so that
  // NaN, which fails any comparison, is refused as well.
  if (!(seconds > 0 && seconds <= 60))
    refuse(what, text(seconds), "a step's longest time must be above 0 and at most 60 seconds");
  return seconds;
}

double fixedStepMs(const char* what, double ms) {
  if (!within(ms, 1, 1000)) refuse(what, text(ms), "a fixed step must last from 1 to 1000 ms");
  return ms;
}

double fixedStepSeconds(const char* what, double seconds) {
  if (!within(seconds, 0.001, 1)) refuse(what, text(seconds), "a fixed step must last from 0.001 to 1 second");
  return seconds;
}

double catchUpMs(const char* what, double ms) {
  if (!within(ms, 0, 2000)) refuse(what, text(ms), "a frame must catch up on 0 to 2000 ms");
  return ms;
}

double volume(const char* what, double volume) {
  // Only NaN is refused; infinities and negative numbers pass on to the volume's own limits.
  if (std::isnan(volume)) refuse(what, text(volume), "a volume must be a number (it is kept within 0 to 1)");
  return volume;
}

double duration(const char* what, double seconds) {
  if (!std::isfinite(seconds)) refuse(what, text(seconds), "a duration must be a finite number of seconds");
  return seconds;
}

double intensity(const char* what, double intensity) {
  if (!std::isfinite(intensity)) refuse(what, text(intensity), "an intensity must be a finite number");
  return intensity;
}

int32_t decimals(const char* what, int32_t count) {
  if (!within(count, 0, 15)) refuse(what, text(count), "a precision must be from 0 to 15 decimals");
  return count;
}

int32_t divisions(const char* what, int32_t count, double worldWidth, double worldHeight) {
  // The quad tree's smallest cell is the world's width and height over twice the count;
  // below a pixel, it would split for ever. Twice the count must be an Int too.
  const double most = std::min(std::floor((worldWidth + worldHeight) / 2), 1073741823.0);
  // An 800 x 600 world gives most = floor(1400 / 2) = 700, where the smallest cell is 1400 / (2 *
  // 700) = 1 pixel. The cap of 1073741823 doubles to 2147483646, just within an int32_t.
  if (!within(count, 1, most))
    refuse(what, text(count),
           "the world (" + text(worldWidth) + " x " + text(worldHeight) + ") must be divided from 1 to " +
               text(std::max(most, 1.0)) + " times, into cells of a pixel or more");
  return count;
}

double tempo(const char* what, double bpm) {
  if (!within(bpm, kSlowestTempo, kFastestTempo))
    refuse(what, text(bpm),
           "a tempo must be from " + text(kSlowestTempo) + " to " + text(kFastestTempo) + " beats a minute");
  return bpm;
}

double beatLength(const char* what, double ms) {
  // Length is the inverse of tempo, so the fastest tempo gives the lower limit and the slowest the
  // upper. At 120 beats a minute a beat lasts 60000 / 120 = 500 ms.
  if (!within(ms, 60000 / kFastestTempo, 60000 / kSlowestTempo))
    refuse(what, text(ms),
           "a beat must last from " + text(60000 / kFastestTempo) + " to " + text(60000 / kSlowestTempo) + " ms");
  return ms;
}

double stepLength(const char* what, double ms) {
  // 15000 is a quarter of the 60000 ms in a minute: at 120 beats a minute a step lasts 125 ms.
  if (!within(ms, 15000 / kFastestTempo, 15000 / kSlowestTempo))
    refuse(what, text(ms),
           "a step must last from " + text(15000 / kFastestTempo) + " to " + text(15000 / kSlowestTempo) + " ms");
  return ms;
}

double songTime(const char* what, double ms) {
  if (!within(ms, -kLongestSong, kLongestSong))
    refuse(what, text(ms),
           "a song time must be from " + text(-kLongestSong) + " to " + text(kLongestSong) + " milliseconds");
  return ms;
}

double rate(const char* what, double rate) {
  if (!within(rate, 0.1, 100)) refuse(what, text(rate), "a playback rate must be from 0.1 to 100");
  return rate;
}

double scrollSpeed(const char* what, double speed) {
  if (!within(speed, kSlowestScroll, kFastestScroll))
    refuse(what, text(speed), "a scroll speed must be from " + text(kSlowestScroll) + " to " + text(kFastestScroll));
  return speed;
}

}  // namespace vexel::system::ranges
