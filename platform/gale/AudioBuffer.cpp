#include "platform/gale/AudioBuffer.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <stdexcept>

#include "platform/gale/DecodedAhead.h"
#include "platform/gale/Log.h"
#include "platform/gale/OggPages.h"
#include "runtime/FileSystem.h"

namespace gale {

RT_REGISTER(AudioBuffer)
void AudioBuffer::bind(rt::ClassBuilder<AudioBuffer>& c) {
  c.field("data", &AudioBuffer::data);
  c.field("tags", &AudioBuffer::tags);
  c.readOnly("sampleRate", &AudioBuffer::get_sampleRate);
  c.readOnly("channels", &AudioBuffer::get_channels);
  c.readOnly("length", &AudioBuffer::get_length);
  c.staticMethod("fromBytes", &AudioBuffer::fromBytes, {"bytes"});
  c.staticMethod("fromFile", &AudioBuffer::fromFile, {"path"});
}

int16_t sampleWord(float sample) {
  // Exact in doubles: a float times 32767 needs 39 bits, so adding the half rounds nothing.
  const double scaled = static_cast<double>(sample) * 32767.0;
  const double v = std::trunc(scaled + std::copysign(0.5, scaled));
  return sample == sample ? static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)) : 0;
}

float Samples::wordOfFile(size_t i) const {
  VorbisReader reader(file_);
  std::lock_guard<std::mutex> hold(reader.lock());
  return wordToFloat(reader.word(static_cast<int64_t>(i)));
}

bool Samples::operator==(const Samples& o) const {
  if (file_ && file_ == o.file_) return true;
  if (inWords() && o.inWords()) return words_ == o.words_;
  if (size() != o.size()) return false;
  // A kept file compares as the words it decodes to.
  const std::vector<int16_t> mine = file_ ? file_->decodeWhole() : std::vector<int16_t>();
  const std::vector<int16_t> theirs = o.file_ ? o.file_->decodeWhole() : std::vector<int16_t>();
  for (size_t i = 0; i < size(); ++i) {
    const float a = file_ ? wordToFloat(mine[i]) : (*this)[i];
    const float b = o.file_ ? wordToFloat(theirs[i]) : o[i];
    if (a != b) return false;
  }
  return true;
}

double AudioBuffer::get_length() const {
  if (!pcm || pcm->sampleRate <= 0) return 0;
  return static_cast<double>(pcm->frames()) * 1000.0 / pcm->sampleRate;
}

namespace {

// libvorbisfile reads the stream through these, from memory.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

size_t readMem(void* out, size_t size, size_t count, void* src) {
  auto* r = static_cast<Reader*>(src);
  size_t want = size * count;
  size_t n = std::min(want, r->size - r->at);
  std::memcpy(out, r->data + r->at, n);
  r->at += n;
  return size ? n / size : 0;
}

// What a file's bytes decode to, made without engine objects so a worker can make it.
struct Decoded {
  std::shared_ptr<const PcmData> pcm;  // null when the bytes do not decode
  std::vector<std::pair<std::string, std::string>> tags;  // in the stream's order
  // Where decoding stopped short of the file's end (a file cut short, or damaged past
  // there): what came before plays. The file's size when it decoded to its end.
  size_t decodedTo = 0;
};

// keepLong: a long file may be kept as it is rather than decoded.
Decoded decodeVorbis(const rt::Bytes& bytes, bool keepLong = true) {
  Decoded out;
  Reader reader{reinterpret_cast<const uint8_t*>(bytes.data().data()), static_cast<size_t>(bytes.length())};
  // Read as a stream, front to back: the length a file declares at its end is never
  // trusted, and the library's opening of seekable files keeps a little of streams it
  // gives up on.
  ov_callbacks callbacks{readMem, nullptr, nullptr, nullptr};
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return out;
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&file};

  vorbis_info* info = ov_info(&file, -1);
  if (!info || info->channels < 1 || info->rate <= 0) return out;
  // Mono and stereo are played as they are; more channels keep the first two.
  const int sourceChannels = info->channels;
  const int channels = std::min(sourceChannels, 2);
  // The library passes over bytes that are no page, to the file's end: decoding stops where the pages do.
  out.decodedTo = OggPages::of(bytes.data()).end;
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = static_cast<int32_t>(info->rate);
  pcm->channels = channels;
  // Room for what the file's size suggests; what really decodes decides the rest.
  constexpr size_t kSamplesPerByte = 8;
  // A file whose words would take that much by its declared length is kept as it is when
  // it can be; a long one is only counted here.
  const bool countOnly =
      keepLong && VorbisFile::declaredFrames(bytes.data()) * channels * static_cast<int64_t>(sizeof(int16_t)) >=
                      static_cast<int64_t>(VorbisFile::kKeptFromBytes);
  try {
    std::vector<int16_t>& words = pcm->samples.words();
    if (!countOnly) words.reserve(bytes.data().size() * kSamplesPerByte);
    int section = 0;
    int64_t frames = 0;
    bool whole = true;  // one stream read to its end, without gaps
    for (;;) {
      float** planes = nullptr;
      long n = ov_read_float(&file, &planes, 4096, &section);
      if (n == OV_HOLE) {
        whole = false;
        continue;  // a gap in the stream: go on with what follows
      }
      if (n <= 0) {
        whole = whole && n == 0;
        if (n < 0) out.decodedTo = std::min(out.decodedTo, reader.at);
        break;
      }
      whole = whole && section == 0;
      frames += n;
      if (countOnly) continue;
      for (long i = 0; i < n; ++i) {
        for (int ch = 0; ch < channels; ++ch) words.push_back(sampleWord(planes[ch][i]));
      }
    }
    if (countOnly) {
      std::shared_ptr<const VorbisFile> kept = whole ? VorbisFile::keep(bytes.data(), frames, channels) : nullptr;
      if (!kept) return decodeVorbis(bytes, false);
      pcm->samples = Samples(std::move(kept));
    }
    if (words.capacity() > words.size() + words.size() / 4) words.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return out;  // more than the memory holds: a buffer without samples
  } catch (const std::length_error&) {
    return out;
  }

  if (vorbis_comment* comments = ov_comment(&file, -1)) {
    for (int i = 0; i < comments->comments; ++i) {
      std::string entry(comments->user_comments[i], comments->comment_lengths[i]);
      size_t eq = entry.find('=');
      if (eq == std::string::npos) continue;
      std::string key = entry.substr(0, eq);
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
      out.tags.emplace_back(std::move(key), entry.substr(eq + 1));
    }
  }
  out.pcm = std::move(pcm);
  return out;
}

struct DecodedFile {
  rt::Ref<rt::Bytes> bytes;
  Decoded decoded;
};

DecodedFile decodeFile(const rt::Ref<rt::Bytes>& bytes) {
  DecodedFile file{bytes, {}};
  if (bytes && bytes->length() > 0) file.decoded = decodeVorbis(*bytes);
  return file;
}

DecodedAhead<DecodedFile>& soundsAhead() {
  static DecodedAhead<DecodedFile> ahead;
  return ahead;
}

// Null for null or empty bytes.
rt::Ref<AudioBuffer> bufferOf(const rt::Ref<rt::Bytes>& bytes, Decoded decoded) {
  if (!bytes || bytes->length() == 0) return nullptr;
  auto buffer = rt::make<AudioBuffer>();
  buffer->data = bytes;
  for (auto& [key, value] : decoded.tags) {
    rt::String name(key);
    if (!buffer->tags->exists(name)) buffer->tags->set(name, rt::String(value));
  }
  buffer->pcm = std::move(decoded.pcm);
  return buffer;
}

}  // namespace

rt::Ref<AudioBuffer> AudioBuffer::fromBytes(const rt::Ref<rt::Bytes>& bytes) {
  if (!bytes || bytes->length() == 0) return nullptr;
  return bufferOf(bytes, decodeVorbis(*bytes));
}

rt::Ref<AudioBuffer> AudioBuffer::fromFile(const rt::String& path) {
  if (!rt::FileSystem::isFile(path)) return nullptr;
  std::optional<DecodedFile> file = soundsAhead().take(path);
  if (!file) {
    try {
      file = decodeFile(rt::FileSystem::readBytes(path));
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  const Decoded& decoded = file->decoded;
  if (decoded.pcm && decoded.decodedTo < static_cast<size_t>(file->bytes->length()))
    Log::warn(path + ": the sound stops decoding at byte " + rt::String(std::to_string(decoded.decodedTo)) + " of " +
              rt::String(std::to_string(file->bytes->length())) + "; what came before plays, then it ends");
  return bufferOf(file->bytes, std::move(file->decoded));
}

void AudioBuffer::decodeAhead(const rt::String& path) { soundsAhead().start(path, decodeFile); }

void AudioBuffer::dropDecodedAhead() { soundsAhead().drop(); }

rt::Ref<AudioBuffer> AudioBuffer::fromSamples(int32_t sampleRate, int32_t channels, std::vector<float> samples) {
  auto buffer = rt::make<AudioBuffer>();
  auto pcm = std::make_shared<PcmData>();
  pcm->sampleRate = sampleRate;
  pcm->channels = channels;
  pcm->samples = std::move(samples);
  buffer->pcm = std::move(pcm);
  return buffer;
}

}  // namespace gale
