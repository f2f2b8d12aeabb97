#pragma once
// Test audio made by the tests themselves: sine tones as samples, and Ogg Vorbis files
// encoded from them with oggenc.
#include <string>
#include <vector>

namespace vxtest {

// Interleaved samples of a sine tone, the same on every channel.
std::vector<float> sineSamples(double frequency, double ms, int rate = 44100, int channels = 2,
                               double amplitude = 0.5);

// Encodes the samples as an Ogg Vorbis file at path (folders made as needed), with the
// Vorbis comments TITLE and ARTIST when given. Returns the path.
std::string writeOgg(const std::string& path, const std::vector<float>& samples, int rate = 44100,
                     int channels = 2, const std::string& title = "", const std::string& artist = "");

}  // namespace vxtest
