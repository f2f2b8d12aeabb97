#pragma once
// Sound data of the window kit: the encoded file as it was stored and, when it is Ogg
// Vorbis, its samples decoded at load (in 16 bits) together with the stream's Vorbis
// comments.
// The samples are shared with the mixer's thread, hence a plain shared pointer that
// the audio thread may hold without touching reference-counted runtime objects.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gale/VorbisStream.h"
#include "runtime/Bytes.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"

namespace gale {

// A float sample as a 16-bit word: x 32767, rounded half away from zero, clamped; NaN is 0.
int16_t sampleWord(float sample);

// Interleaved samples, -1..1, read as floats. Samples made in code keep their floats;
// decoded ones are kept as 16-bit words (word / 32767), half the memory, which is what
// the device plays anyway, and a long sound as its file, decoded to those words as it
// plays (`VorbisReader`).
class Samples {
 public:
  Samples() = default;
  Samples(std::vector<float> floats) : floats_(std::move(floats)) {}  // NOLINT: a float vector is samples
  explicit Samples(std::shared_ptr<const VorbisFile> file) : file_(std::move(file)) {}
  Samples& operator=(std::vector<float> floats) {
    floats_ = std::move(floats);
    words_.clear();
    words_.shrink_to_fit();
    file_ = nullptr;
    return *this;
  }
  void assign(size_t count, float value) { *this = std::vector<float>(count, value); }

  // Filled by decoders; only one of words, floats and file is held.
  std::vector<int16_t>& words() { return words_; }
  const std::vector<int16_t>& words() const { return words_; }
  const std::vector<float>& floats() const { return floats_; }
  const std::shared_ptr<const VorbisFile>& file() const { return file_; }
  bool inWords() const { return !words_.empty(); }

  size_t size() const {
    if (file_) return static_cast<size_t>(file_->frames * file_->channels);
    return inWords() ? words_.size() : floats_.size();
  }
  size_t capacity() const { return file_ ? size() : inWords() ? words_.capacity() : floats_.capacity(); }
  bool empty() const { return size() == 0; }
  // A sample of a kept file is decoded for the read: for occasional reads.
  float operator[](size_t i) const {
    if (file_) return wordOfFile(i);
    return inWords() ? wordToFloat(words_[i]) : floats_[i];
  }
  static float wordToFloat(int16_t word) { return static_cast<float>(word) * (1.0f / 32767); }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = float;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = float;
    const_iterator(const Samples* of, size_t at) : of_(of), at_(at) {}
    float operator*() const { return (*of_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_; }

   private:
    const Samples* of_;
    size_t at_;
  };
  using iterator = const_iterator;
  using value_type = float;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  bool operator==(const Samples& o) const;

 private:
  float wordOfFile(size_t i) const;
  std::vector<float> floats_;
  std::vector<int16_t> words_;
  std::shared_ptr<const VorbisFile> file_;
};

struct PcmData {
  int32_t sampleRate = 0;
  int32_t channels = 0;
  Samples samples;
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
