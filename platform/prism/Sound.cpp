/*
 * Plays decoded audio through the window kit and binds these classes to the runtime's reflection.
 * A Sound gets its buffer from a ready AudioBuffer, from a file read at once, or from load(),
 * which reads at once but hands the data over in a posted callback. play() wraps that buffer in a
 * new AudioSource and gives it to a new SoundChannel to start. The channel then stays in a
 * mutex-guarded map until stop() or ended() takes it out; stopped_ lets just the first of the two
 * act.
 */
#include "platform/prism/Sound.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/gale/AudioDevice.h"
#include "runtime/Error.h"

namespace prism {

RT_REGISTER(SoundTransform)
void SoundTransform::bind(rt::ClassBuilder<SoundTransform>& c) {
  c.field("volume", &SoundTransform::volume);
  c.field("pan", &SoundTransform::pan);
  c.constructor<double, double>({{"volume", 1}, {"panning", 0}});
}

RT_REGISTER(SoundChannel)
void SoundChannel::bind(rt::ClassBuilder<SoundChannel>& c) {
  c.field("__audioSource", &SoundChannel::__audioSource);
  c.readOnly("position", &SoundChannel::get_position);
  c.readOnly("leftPeak", &SoundChannel::get_leftPeak);
  c.readOnly("rightPeak", &SoundChannel::get_rightPeak);
  c.property("soundTransform", &SoundChannel::get_soundTransform, &SoundChannel::set_soundTransform);
  c.method("stop", &SoundChannel::stop);
}

RT_REGISTER(URLRequest)
void URLRequest::bind(rt::ClassBuilder<URLRequest>& c) {
  c.field("url", &URLRequest::url);
  c.constructor<rt::String>({"url"});
}

RT_REGISTER(SampleBuffer)
void SampleBuffer::bind(rt::ClassBuilder<SampleBuffer>& c) {
  c.field("sampleRate", &SampleBuffer::sampleRate);
  c.field("channels", &SampleBuffer::channels);
  c.field("data", &SampleBuffer::data);
}

RT_REGISTER(Sound)
void Sound::bind(rt::ClassBuilder<Sound>& c) {
  c.field("buffer", &Sound::buffer);
  c.readOnly("sampleBuffer", &Sound::get_sampleBuffer);
  c.readOnly("length", &Sound::get_length);
  c.readOnly("id3", &Sound::get_id3);
  c.readOnly("isBuffering", &Sound::get_isBuffering);
  c.method("load", &Sound::load, {"stream"});
  c.method("close", &Sound::close);
  c.method("play", &Sound::play, {{"startTime", 0}, {"loops", 0}, "sndTransform"});
  c.staticMethod("fromAudioBuffer", &Sound::fromAudioBuffer, {"buffer"});
  c.staticMethod("fromFile", &Sound::fromFile, {"path"});
  c.constructor<rt::Ref<URLRequest>>({"stream"});
}

namespace {
// Playing channels keep themselves alive, as a playback goes on when its caller lets
// go of the channel. Sounds may be played from a loading thread too.
std::mutex gPlayingLock;
std::unordered_map<SoundChannel*, rt::Ref<SoundChannel>>& playing() {
  static auto* map = new std::unordered_map<SoundChannel*, rt::Ref<SoundChannel>>();
  return *map;
}
void keepPlaying(const rt::Ref<SoundChannel>& channel, bool keep) {
  // Declared before the lock guard because locals are destroyed in reverse order: the mutex is
  // free again when the reference goes. Swapped, a channel's destructor could run with the lock
  // held.
  rt::Ref<SoundChannel> released;  // let go of outside the lock
  std::lock_guard<std::mutex> hold(gPlayingLock);
  if (keep) {
    playing()[channel.get()] = channel;
  } else if (auto found = playing().find(channel.get()); found != playing().end()) {
    released = std::move(found->second);
    playing().erase(found);
  }
}
}  // namespace

// The source is set first, as set_soundTransform passes volume and pan on just when there is one.
// The completion handler and the map entry are in place before play(), so even a very short sound
// finds both.
void SoundChannel::__start(rt::Ref<gale::AudioSource> source, const rt::Ref<SoundTransform>& transform) {
  __audioSource = std::move(source);
  set_soundTransform(transform ? transform : rt::make<SoundTransform>());
  // A strong reference in the callback would close a cycle from channel to source to callback and
  // back, and none of them would be freed.
  rt::WeakRef<SoundChannel> self(this);
  completeId_ = __audioSource->onComplete.add([self] {
    if (auto channel = self.lock()) channel->ended();
  });
  keepPlaying(rt::Ref<SoundChannel>(this), true);
  __audioSource->play();
}

void SoundChannel::ended() {
  if (stopped_) return;
  stoppedAt_ = __audioSource->get_currentTime();
  stopped_ = true;
  // Keeps the channel alive through the dispatch once its map entry is gone.
  rt::Ref<SoundChannel> keep(this);
  keepPlaying(keep, false);
  dispatchEvent(rt::make<Event>(SOUND_COMPLETE));
}

double SoundChannel::get_position() const {
  if (stopped_ || !__audioSource) return stoppedAt_;
  return __audioSource->get_currentTime();
}
double SoundChannel::get_leftPeak() const { return stopped_ || !__audioSource ? 0 : __audioSource->get_leftPeak(); }
double SoundChannel::get_rightPeak() const { return stopped_ || !__audioSource ? 0 : __audioSource->get_rightPeak(); }

rt::Ref<SoundTransform> SoundChannel::get_soundTransform() const {
  return transform_ ? rt::make<SoundTransform>(transform_->volume, transform_->pan) : rt::make<SoundTransform>();
}

// Stores a copy, so later changes to the caller's object do not reach the playback, yet returns
// the caller's own object.
rt::Ref<SoundTransform> SoundChannel::set_soundTransform(rt::Ref<SoundTransform> transform) {
  if (!transform) rt::throwNullObject();
  transform_ = rt::make<SoundTransform>(transform->volume, transform->pan);
  if (__audioSource) {
    __audioSource->set_gain(transform->volume);
    __audioSource->set_pan(transform->pan);
  }
  return transform;
}

// Does nothing before __start or after the end. The handler is removed before the source stops, so
// stopping cannot raise the completion event.
void SoundChannel::stop() {
  if (stopped_ || !__audioSource) return;
  stoppedAt_ = __audioSource->get_currentTime();
  stopped_ = true;
  __audioSource->onComplete.remove(completeId_);
  __audioSource->stop();
  // Stays last: the map may hold the last reference, and the channel can be gone when this
  // statement ends.
  keepPlaying(rt::Ref<SoundChannel>(this), false);
}

// Writes two bytes per sample without a bounds check, so the branch taken has to yield exactly
// samples.size() values. A float of 0.5 becomes 16384 (0x4000) and is stored as 00 40.
rt::Ref<SampleBuffer> SampleBuffer::fromPcm(const gale::PcmData& pcm) {
  auto out = rt::make<SampleBuffer>();
  out->sampleRate = pcm.sampleRate;
  out->channels = pcm.channels;
  std::vector<uint8_t>& bytes = out->data->data();
  bytes.resize(pcm.samples.size() * 2);
  uint8_t* at = bytes.data();
  auto put = [&at](int16_t sample) {
    const auto word = static_cast<uint16_t>(sample);
    *at++ = static_cast<uint8_t>(word & 0xFF);
    *at++ = static_cast<uint8_t>(word >> 8);
  };
  if (pcm.samples.file()) {
    for (int16_t word : pcm.samples.file()->decodeWhole()) put(word);
  } else if (pcm.samples.inWords()) {
    for (int16_t word : pcm.samples.words()) put(word);
  } else {
    for (float f : pcm.samples.floats()) put(gale::sampleWord(f));
  }
  return out;
}

rt::Ref<SampleBuffer> Sound::get_sampleBuffer() {
  const std::shared_ptr<const gale::PcmData> pcm = buffer ? buffer->pcm : nullptr;
  if (!pcm) {
    samples_ = nullptr;
    samplesOf_.reset();
    return nullptr;
  }
  // The weak pointer does not keep old samples in memory, and once they are freed it locks to
  // null, so new data at the same address is not taken for them.
  if (!samples_ || samplesOf_.lock() != pcm) {
    samples_ = SampleBuffer::fromPcm(*pcm);
    samplesOf_ = pcm;
  }
  return samples_;
}

void Sound::construct(rt::Ref<URLRequest> stream) {
  if (stream) load(stream);
}

rt::Ref<Sound> Sound::fromAudioBuffer(const rt::Ref<gale::AudioBuffer>& buffer) {
  if (!buffer) return nullptr;
  auto sound = rt::make<Sound>();
  sound->buffer = buffer;
  sound->setTags();
  return sound;
}

rt::Ref<Sound> Sound::fromFile(const rt::String& path) {
  auto buffer = gale::AudioBuffer::fromFile(path);
  // A file that is there but does not decode is as unloadable as a missing one.
  if (!buffer || !buffer->pcm) rt::throwError(rt::String("Error loading sound from file: ") + path);
  return fromAudioBuffer(buffer);
}

double Sound::get_length() const { return buffer ? std::round(buffer->get_length()) : 0; }

// Builds a new record, so one handed out earlier keeps its values. The seven names are set even
// when the buffer or a tag is absent.
void Sound::setTags() {
  auto record = rt::make<rt::Record>();
  auto tag = [&](const char* name, const char* field) {
    rt::String value = buffer && buffer->tags->exists(field) ? buffer->tags->get(field) : rt::String();
    record->set(name, value);
  };
  tag("songName", "TITLE");
  tag("artist", "ARTIST");
  tag("album", "ALBUM");
  tag("comment", "COMMENT");
  tag("genre", "GENRE");
  tag("year", "DATE");
  tag("track", "TRACKNUMBER");
  id3_ = record;
}

void Sound::load(rt::Ref<URLRequest> stream) {
  if (!stream) rt::throwNullObject();
  loading_ = true;
  // Decoded now; the data becomes the sound's when its events are raised.
  auto loaded = gale::AudioBuffer::fromFile(stream->url);
  rt::Ref<Sound> self(this);
  gale::AudioDevice::post([self, loaded] {
    // State first, events after: listeners find the buffer and tags in place and isBuffering
    // false. A null buffer still raises COMPLETE, but not ID3.
    self->buffer = loaded;
    self->loading_ = false;
    self->setTags();
    if (loaded && loaded->tags->size() > 0) self->dispatchEvent(rt::make<Event>(ID3));
    self->dispatchEvent(rt::make<Event>(COMPLETE));
  });
}

rt::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, rt::Ref<SoundTransform> transform) {
  // Data that decoded to no frames (a file that stops decoding before its first) plays as
  // what it decoded: it completes at once, so whoever waits for its end is not kept waiting.
  if (!buffer || !buffer->pcm) return nullptr;
  // Negative values count as 0, and so does a NaN start, because std::max keeps its first argument
  // when the comparison is false. With loops at 2 the sound is heard three times.
  auto source = rt::make<gale::AudioSource>(buffer, std::max(0.0, startTime), 0.0, std::max(0, loops));
  auto channel = rt::make<SoundChannel>();
  channel->__start(source, transform);
  return channel;
}

}  // namespace prism
