#pragma once
// Sound data of the window kit: the encoded file as it was stored and, when it is Ogg
// Vorbis, its samples decoded at load together with the stream's Vorbis comments.
// The samples are shared with the mixer's thread, hence a plain shared pointer that
// the audio thread may hold without touching reference-counted runtime objects.
#include <memory>
#include <vector>

#include "runtime/Bytes.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace gale {

// Interleaved float samples, -1..1.
struct PcmData {
  int32_t sampleRate = 0;
  int32_t channels = 0;
  std::vector<float> samples;
  int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

class AudioBuffer : public rt::Object {
  RT_CLASS(AudioBuffer, rt::Object, "gale.media.AudioBuffer")
 public:
  rt::Ref<rt::Bytes> data;  // the encoded file
  std::shared_ptr<const PcmData> pcm;  // null when the data could not be decoded
  // Vorbis comments by upper-case field name ("TITLE", "ARTIST", ...), first value kept.
  rt::Ref<rt::StringMap<rt::String>> tags = rt::make<rt::StringMap<rt::String>>();

  int32_t get_sampleRate() const { return pcm ? pcm->sampleRate : 0; }
  int32_t get_channels() const { return pcm ? pcm->channels : 0; }
  // Length of the decoded samples in milliseconds (0 without samples).
  double get_length() const;

  // Null for null or empty bytes, or a file that cannot be read. Bytes that are no Ogg
  // Vorbis stream still give a buffer, without samples.
  static rt::Ref<AudioBuffer> fromBytes(const rt::Ref<rt::Bytes>& bytes);
  static rt::Ref<AudioBuffer> fromFile(const rt::String& path);
  // Starts decoding the file on a worker thread, for a screen about to load its sounds:
  // the next `fromFile` of the same path takes the result instead of decoding, while the
  // file is as the worker read it (same size and time of last change). A second request
  // for a path still pending does nothing.
  static void decodeAhead(const rt::String& path);
  // Drops the results nobody took, waiting for decodings still running.
  static void dropDecodedAhead();
  // A buffer over samples made in code (interleaved, channels 1 or 2).
  static rt::Ref<AudioBuffer> fromSamples(int32_t sampleRate, int32_t channels, std::vector<float> samples);
};

}  // namespace gale
