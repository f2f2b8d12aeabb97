/*
 * Makes sine tones as interleaved floats and encodes such samples to Ogg Vorbis. writeOgg first
 * writes a 16-bit WAV next to the target, then runs oggenc on it through the shell and deletes it,
 * so oggenc must be installed where the shell finds it.
 */
#include "support/TestAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vxtest {

std::vector<float> sineSamples(double frequency, double ms, int rate, int channels, double amplitude) {
  // Frames, not samples: 10 ms at 44100 Hz is 441 frames, or 882 floats in stereo.
  const auto frames = static_cast<size_t>(std::llround(ms * rate / 1000.0));
  std::vector<float> out;
  out.reserve(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

namespace {
void put16(std::ofstream& f, uint16_t v) { f.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& f, uint32_t v) {
  put16(f, static_cast<uint16_t>(v & 0xFFFF));
  put16(f, static_cast<uint16_t>(v >> 16));
}
// Makes one shell word of any text. A single quote closes the quoting, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
}  // namespace

std::string writeOgg(const std::string& path, const std::vector<float>& samples, int rate, int channels,
                     const std::string& title, const std::string& artist) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string wav = path + ".wav";
  {
    // The stream lives in its own block so that it is flushed and closed before oggenc reads the
    // file.
    std::ofstream f(wav, std::ios::binary);
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The size of all that follows this field: 36 more header bytes and the samples.
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, static_cast<uint16_t>(channels));
    put32(f, static_cast<uint32_t>(rate));
    put32(f, static_cast<uint32_t>(rate * channels * 2));
    put16(f, static_cast<uint16_t>(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    // Clamped before scaling, so 1.5 is written as 32767 instead of overflowing 16 bits.
    for (float s : samples) put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  }
  std::string cmd = "oggenc -Q -b 128 --discard-comments";
  if (!title.empty()) cmd += " -t " + quoted(title);
  if (!artist.empty()) cmd += " -a " + quoted(artist);
  cmd += " -o " + quoted(path) + " " + quoted(wav);
  // On failure this throws before the removal below, so the WAV stays on disk.
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("oggenc failed: " + cmd);
  std::filesystem::remove(wav);
  return path;
}

}  // namespace vxtest
