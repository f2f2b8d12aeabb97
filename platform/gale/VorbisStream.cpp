#include "platform/gale/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gale/AudioBuffer.h"
#include "platform/gale/OggPages.h"

namespace gale {

namespace {

// The file in memory, read and sought through the library's callbacks.
struct MemoryFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
};

size_t readFile(void* out, size_t size, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  const size_t n = std::min(size * count, f->size - f->at);
  std::memcpy(out, f->data + f->at, n);
  f->at += n;
  return size ? n / size : 0;
}

int seekFile(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(f->at) : static_cast<int64_t>(f->size);
  const int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(f->size)) return -1;
  f->at = static_cast<size_t>(to);
  return 0;
}

long tellFile(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

const ov_callbacks kSeekable{readFile, seekFile, nullptr, tellFile};

// Up to maxFrames decoded frames appended as words, the first `channels` of each; the
// frames given, 0 at the end of the stream.
long appendWords(OggVorbis_File& file, int32_t channels, std::vector<int16_t>& out, int maxFrames) {
  for (;;) {
    float** planes = nullptr;
    int section = 0;
    const long n = ov_read_float(&file, &planes, maxFrames, &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) return 0;
    for (long i = 0; i < n; ++i)
      for (int32_t ch = 0; ch < channels; ++ch) out.push_back(sampleWord(planes[ch][i]));
    return n;
  }
}

constexpr int kDecodeFrames = 4096;

}  // namespace

struct VorbisReader::Decoder {
  MemoryFile memory;
  OggVorbis_File file;
  int64_t at = 0;  // the next frame it gives
  ~Decoder() { ov_clear(&file); }
};

// Read from the pages themselves: the library's seekable opening keeps a few bytes of a
// file where another stream follows the first (the leak checker sees them), and any file
// of more than one stream is decoded whole anyway. The length is the last page's granule
// position; keep() still checks it against the library's own reading.
OggPages OggPages::of(const std::vector<uint8_t>& bytes) {
  const auto word = [&](size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | bytes[at + size_t(i)];
    return v;
  };
  constexpr size_t kHeader = 27;  // up to the segment count
  OggPages pages;
  uint64_t serial = 0;
  bool first = true;
  size_t at = 0;
  while (at + kHeader <= bytes.size()) {
    if (std::memcmp(&bytes[at], "OggS", 4) != 0) break;
    const size_t segments = bytes[at + 26];
    if (at + kHeader + segments > bytes.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[at + kHeader + i];
    if (at + kHeader + segments + body > bytes.size()) break;
    const uint64_t pageSerial = word(at + 14, 4);
    if (first) serial = pageSerial;
    else if (pageSerial != serial) pages.oneStream = false;
    first = false;
    const int64_t granule = static_cast<int64_t>(word(at + 6, 8));
    if (granule != -1) pages.lastGranule = granule;
    at += kHeader + segments + body;
  }
  pages.end = at;
  return pages;
}

int64_t VorbisFile::declaredFrames(const std::vector<uint8_t>& bytes) {
  const OggPages pages = OggPages::of(bytes);
  // A length no file holds (below none, or past 2^40 frames, centuries of sound) is no
  // hint either: what callers work out from it stays far inside 64 bits.
  constexpr int64_t kMostFrames = int64_t{1} << 40;
  const bool plausible = pages.lastGranule >= 0 && pages.lastGranule <= kMostFrames;
  return pages.end == bytes.size() && pages.oneStream && plausible ? pages.lastGranule : -1;
}

std::shared_ptr<const VorbisFile> VorbisFile::keep(const std::vector<uint8_t>& bytes, int64_t frames, int32_t channels) {
  auto kept = std::make_shared<VorbisFile>();
  kept->bytes = bytes;
  kept->frames = frames;
  kept->channels = channels;
  MemoryFile memory{kept->bytes.data(), kept->bytes.size()};
  OggVorbis_File file;
  if (ov_open_callbacks(&memory, &file, nullptr, 0, kSeekable) != 0) return nullptr;
  const vorbis_info* info = ov_info(&file, -1);
  const bool agrees = ov_seekable(&file) && ov_streams(&file) == 1 && info && std::min(info->channels, 2) == channels &&
                      ov_pcm_total(&file, -1) == frames;
  ov_clear(&file);
  return agrees ? kept : nullptr;
}

std::vector<int16_t> VorbisFile::decodeWhole() const {
  VorbisReader reader(std::shared_ptr<const VorbisFile>(std::shared_ptr<const VorbisFile>(), this));
  std::lock_guard<std::mutex> hold(reader.lock());
  reader.hold(0, frames);
  std::vector<int16_t> words(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < words.size(); ++i) words[i] = reader.word(static_cast<int64_t>(i));
  return words;
}

VorbisReader::VorbisReader(std::shared_ptr<const VorbisFile> file) : file_(std::move(file)) {}
VorbisReader::~VorbisReader() = default;

bool VorbisReader::open() {
  if (decoder_ || failed_) return !failed_;
  auto decoder = std::make_unique<Decoder>();
  decoder->memory = MemoryFile{file_->bytes.data(), file_->bytes.size()};
  if (ov_open_callbacks(&decoder->memory, &decoder->file, nullptr, 0, kSeekable) != 0) {
    failed_ = true;
    return false;
  }
  decoder_ = std::move(decoder);
  return true;
}

void VorbisReader::hold(int64_t from, int64_t to) {
  const int64_t channels = file_->channels;
  from = std::clamp<int64_t>(from, 0, file_->frames);
  to = std::clamp<int64_t>(to, from, file_->frames);
  if (from >= to || (from * channels >= heldFrom_ && to * channels <= heldTo_)) return;
  if (!open()) return;
  Decoder& d = *decoder_;
  const int64_t heldFromFrame = heldFrom_ / channels;
  if (from >= heldFromFrame && from <= d.at && d.at == heldTo_ / channels) {
    // Going on from what is held: what lies before `from` is done with.
    run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>((from - heldFromFrame) * channels));
  } else {
    run_.clear();
    if (d.at != from && ov_pcm_seek(&d.file, from) != 0) {
      failed_ = true;
      decoder_.reset();
      heldFrom_ = heldTo_ = 0;
      return;
    }
    d.at = from;
  }
  heldFrom_ = from * channels;
  while (d.at < to) {
    const long n = appendWords(d.file, file_->channels, run_, kDecodeFrames);
    if (n <= 0) break;
    d.at += n;
  }
  heldTo_ = heldFrom_ + static_cast<int64_t>(run_.size());
}

int16_t VorbisReader::wordAfterMiss(int64_t sample) {
  const int64_t frame = sample / file_->channels;
  hold(frame, frame + kDecodeFrames);
  return sample >= heldFrom_ && sample < heldTo_ ? run_[static_cast<size_t>(sample - heldFrom_)] : 0;
}

}  // namespace gale
