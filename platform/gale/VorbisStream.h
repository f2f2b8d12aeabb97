#pragma once
// Long sounds kept as their Ogg Vorbis file and decoded as they play: a song's samples in
// 16 bits take some fifteen times its file. The library's seeks are exact to the frame,
// so a kept file's frames decode to the very words a whole decoding gives.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace gale {

struct VorbisFile {
  std::vector<uint8_t> bytes;
  int64_t frames = 0;    // what decoding it whole gives
  int32_t channels = 0;  // what is played of it: its first two

  // Files whose words would take about this many bytes or more are kept as they are.
  static constexpr size_t kKeptFromBytes = size_t{1} << 20;
  // The frames the file declares, by its last page (one stream only), from 0 to 2^40;
  // -1 otherwise.
  // Only a hint: what decoding it gives decides.
  static int64_t declaredFrames(const std::vector<uint8_t>& bytes);
  // The file kept, when opened for seeking it agrees with a whole decoding of it (one
  // stream of that many frames); null otherwise.
  static std::shared_ptr<const VorbisFile> keep(const std::vector<uint8_t>& bytes, int64_t frames, int32_t channels);
  // The words of the whole file, interleaved.
  std::vector<int16_t> decodeWhole() const;
};

// Decodes a kept file from any frame on, holding the run of frames it last decoded: one
// for each voice playing the file. Every call is made holding lock().
class VorbisReader {
 public:
  explicit VorbisReader(std::shared_ptr<const VorbisFile> file);
  ~VorbisReader();
  VorbisReader(const VorbisReader&) = delete;
  VorbisReader& operator=(const VorbisReader&) = delete;

  const std::shared_ptr<const VorbisFile>& file() const { return file_; }
  std::mutex& lock() { return lock_; }

  // Holds frames [from, to) of the file, decoding what it does not hold yet.
  void hold(int64_t from, int64_t to);
  // An interleaved sample of the file; one not held is decoded with the frames after it.
  // 0 should the file no longer open.
  int16_t word(int64_t sample) {
    if (sample >= heldFrom_ && sample < heldTo_) return run_[static_cast<size_t>(sample - heldFrom_)];
    return wordAfterMiss(sample);
  }

 private:
  struct Decoder;
  int16_t wordAfterMiss(int64_t sample);
  bool open();

  std::shared_ptr<const VorbisFile> file_;
  std::mutex lock_;
  std::unique_ptr<Decoder> decoder_;
  bool failed_ = false;
  std::vector<int16_t> run_;
  int64_t heldFrom_ = 0, heldTo_ = 0;  // interleaved samples of run_
};

}  // namespace gale
