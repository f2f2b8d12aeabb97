// The waveform behind the lanes: one audio track's stretch under the shown section,
// reduced to the peaks of each pixel row and drawn as one bar per row.
#include <algorithm>
#include <cmath>

#include "platform/prism/BitmapData.h"
#include "platform/prism/Sound.h"
#include "runtime/Num.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace states::editors {

using backend::Conductor;
using vexel::VxG;

namespace {

// The alpha byte is 0, so filling with this erases bars instead of painting white.
constexpr int32_t kClear = 0x00FFFFFF;
constexpr int32_t kBlue = static_cast<int32_t>(0xFF0000FFu);

// A missing save or a missing key counts as off.
bool saved(const char* key) {
  auto data = VxG::save ? VxG::save->data.as<rt::Record>() : nullptr;
  return data && data->get(key).toBool();
}

// Four lists (two channels, two kinds) holding what each starts with.
rt::Ref<ChartingState::WaveData> makeWaveData(bool withZero) {
  // The outer index is the channel, 0 left and 1 right; the inner one is the kind, 0 for the low
  // peaks and 1 for the high ones. rowsOf() and the callers rely on that order.
  auto data = rt::make<ChartingState::WaveData>();
  for (int channel = 0; channel < 2; ++channel) {
    auto kinds = rt::make<rt::Array<rt::Ref<ChartingState::PeakRows>>>();
    for (int kind = 0; kind < 2; ++kind) {
      auto rows = rt::make<ChartingState::PeakRows>();
      if (withZero) rows->push(0);
      kinds->push(rows);
    }
    data->push(kinds);
  }
  return data;
}

rt::Ref<ChartingState::PeakRows> rowsOf(const rt::Ref<ChartingState::WaveData>& data, int channel, int kind) {
  auto kinds = data ? data->get(channel) : nullptr;
  return kinds ? kinds->get(kind) : nullptr;
}

// A 16-bit sample at the byte offset, a byte past the end reading as 0; 0xFFFF is 0 and
// not a tiny negative number, since the shift is by 65535.
double sampleAt(const std::vector<uint8_t>& bytes, int64_t offset) {
  // The low byte comes first. 0x7FFF gives about 0.5 and 0x8000 about -0.5, so a full-scale sample
  // reaches half of 1 and not 1.
  auto byte = [&](int64_t at) -> uint32_t { return at >= 0 && at < static_cast<int64_t>(bytes.size()) ? bytes[at] : 0; };
  double u = static_cast<double>(byte(offset) | (byte(offset + 1) << 8));
  if (u > 32767.5) u -= 65535;
  return u / 65535;
}

// Adds to a row that exists and appends one that does not. Lists that already hold peaks would
// therefore be summed with the new ones, and rows must arrive in rising order.
void putRow(const rt::Ref<ChartingState::PeakRows>& rows, int32_t row, double value) {
  if (!rows) return;
  if (row < rows->length()) rows->set(row, rows->get(row) + value);
  else rows->push(value);
}

// The display kit's rectangle fill: each of x, y, width and height cut to a whole pixel.
int32_t whole(double v) {
  // Not-a-number fails to equal itself and becomes 0 here, before the clamp and the conversion.
  if (!(v == v)) return 0;
  return rt::clampToInt(std::clamp(v, -2147483648.0, 2147483647.0));
}

}  // namespace

// Walks the sample frames from time on, keeps the highest and lowest value met, and writes them
// out as one row every perRow frames. Fills the given array in place and returns it. Without steps
// it aims at 1280 rows and runs on to the end of the data.
rt::Ref<ChartingState::WaveData> ChartingState::waveformData(const rt::Ref<prism::SampleBuffer>& buffer,
                                                           const rt::Ref<rt::Bytes>& bytes, double time, double endTime,
                                                           double multiply, rt::Ref<WaveData> array, rt::Value steps) {
  if (!buffer || !bytes) return makeWaveData(true);
  const double khz = buffer->sampleRate / 1000.0;
  const int32_t channels = buffer->channels;
  int32_t index = rt::toInt(time * khz);
  const double frames = (endTime - time) * khz;
  const double rowsWanted = steps.isNull() ? 1280 : steps.toFloat();
  // At 44100 Hz, 2000 ms are 88200 frames; for 640 rows that makes 137 frames a row, with the
  // fraction dropped.
  const int32_t perRow = rt::toInt(frames / rowsWanted);
  if (!array) array = makeWaveData(true);

  const auto leftMin = rowsOf(array, 0, 0), leftMax = rowsOf(array, 0, 1);
  const auto rightMin = rowsOf(array, 1, 0), rightMax = rowsOf(array, 1, 1);
  const std::vector<uint8_t>& data = bytes->data();
  const int64_t end = static_cast<int64_t>(data.size()) - 1;
  double lmin = 0, lmax = 0, rmin = 0, rmax = 0;
  int32_t rows = 0;
  while (index < end) {
    // A start before time 0 gives negative frames. They are not read but still count towards rows,
    // so the picture keeps its place.
    if (index >= 0) {
      // Two bytes a sample: in stereo, frame 10 starts at byte 40 and its right sample at 42. The
      // 64-bit type keeps the product from overflowing.
      const int64_t at = static_cast<int64_t>(index) * channels * 2;
      const double left = sampleAt(data, at);
      if (left > 0) lmax = std::max(lmax, left);
      else if (left < 0) lmin = std::min(lmin, left);
      if (channels >= 2) {
        const double right = sampleAt(data, at + 2);
        if (right > 0) rmax = std::max(rmax, right);
        else if (right < 0) rmin = std::min(rmin, right);
      }
    }
    // A stretch with fewer frames than rows makes perRow 0; testing it first avoids a division by
    // zero, and no row is written.
    if (perRow > 0 && index % perRow == 0) {
      ++rows;
      // Mono audio repeats its left peaks on the right, so the bar has the same shape as for two
      // equal channels.
      const bool mono = channels < 2;
      putRow(leftMin, rows - 1, std::abs(lmin) * multiply);
      putRow(leftMax, rows - 1, lmax * multiply);
      putRow(rightMin, rows - 1, std::abs(mono ? lmin : rmin) * multiply);
      putRow(rightMax, rows - 1, (mono ? lmax : rmax) * multiply);
      lmin = lmax = rmin = rmax = 0;
    }
    ++index;
    if (!steps.isNull() && rows > rowsWanted) break;
  }
  return array;
}

// Clears the old bars, gathers the section's peaks and draws them. waveformPrinted stays false on
// the early return, so the next call knows that the bitmap holds nothing to clear.
void ChartingState::updateWaveform() {
  const int32_t width = rt::toInt(GRID_SIZE * 8.0);
  const int32_t height = rt::toInt(gridBG->get_height());
  const int32_t half = rt::toInt(width * 0.5);
  if (waveformPrinted) {
    // A new section length or zoom changes the grid's height, and the bitmap has to be made again
    // to match it.
    if (height != lastWaveformHeight && waveformSprite->get_pixels()) {
      waveformSprite->get_pixels()->dispose();
      waveformSprite->makeGraphic(width, height, kClear, true);
      lastWaveformHeight = height;
    }
    if (auto pixels = waveformSprite->get_pixels()) pixels->fillRect(0, 0, width, height, kClear);
  }
  waveformPrinted = false;

  const bool inst = saved("chart_waveformInst"), voices = saved("chart_waveformVoices"),
             oppVoices = saved("chart_waveformOppVoices");
  if (!inst && !voices && !oppVoices) return;

  // The lists can be written away by name (null, or a channel missing): what is missing is
  // made anew, so the picture is drawn instead of the redraw failing on it.
  if (!wavData) wavData = rt::make<WaveData>();
  for (int channel = 0; channel < 2; ++channel) {
    if (!wavData->get(channel)) wavData->set(channel, rt::make<rt::Array<rt::Ref<PeakRows>>>());
    // Empty lists are needed on each redraw because putRow() adds to rows it finds.
    for (int kind = 0; kind < 2; ++kind) wavData->get(channel)->set(kind, rt::make<PeakRows>());
  }

  // A section of 4 beats has 16 steps; with a step of 125 ms it covers 2000 ms.
  const int32_t steps = rt::roundInt(getSectionBeats() * 4);
  const double start = sectionStartTime();
  const double end = start + Conductor::stepCrochet * steps;

  // With several boxes ticked the player's vocals win, then the opponent's, then the instrumental.
  // A chosen track that is null leaves the lists empty, so no bar is drawn.
  rt::Ref<vexel::sound::VxSound> track = voices ? vocals : oppVoices ? opponentVocals : VxG::sound->music;
  rt::Ref<prism::SampleBuffer> buffer = track && track->_sound ? track->_sound->get_sampleBuffer() : nullptr;
  if (buffer && buffer->data) wavData = waveformData(buffer, buffer->data, start, end, 1, wavData, height);

  auto pixels = waveformSprite->get_pixels();
  int32_t longest = 0;
  for (int channel = 0; channel < 2; ++channel)
    for (int kind = 0; kind < 2; ++kind) longest = std::max(longest, rowsOf(wavData, channel, kind)->length());
  // Each value is capped at half the width and then halved, so two together reach at most the
  // edge. At a width of 320 a peak of 0.5 becomes about 142.9, then 71.4. A row missing from one
  // list counts as 0.
  auto scaled = [&](int channel, int kind, int32_t row) {
    auto rows = rowsOf(wavData, channel, kind);
    const double v = row < rows->length() ? rows->get(row) : 0;
    return std::min(std::max(v * (width / 1.12), static_cast<double>(-half)), static_cast<double>(half)) * 0.5;
  };
  for (int32_t row = 0; pixels && row < longest; ++row) {
    const double lmin = scaled(0, 0, row), lmax = scaled(0, 1, row);
    const double rmin = scaled(1, 0, row), rmax = scaled(1, 1, row);
    // Low peaks were stored as positive numbers, so they extend left from the middle and high ones
    // right. At a width of 320, lows of 30 and 20 with highs of 40 and 10 give a bar from 110 that
    // is 100 wide.
    pixels->fillRect(whole(half - (lmin + rmin)), row, whole((lmin + rmin) + (lmax + rmax)), 1, kBlue);
  }
  waveformPrinted = true;
}

}  // namespace states::editors
