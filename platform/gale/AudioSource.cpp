/*
 * Each source drives one AudioVoice that it shares with the mixer, and touches it only under the
 * mixer's lock. play() hands the voice to the mixer and lists the source with the device under the
 * voice's id; pause(), stop() and the destructor undo both. The voice outlives these calls, so
 * pitch, gain and pan carry over to the next play, and rewound_ tells that play whether to go on
 * or begin at the offset.
 */
#include "platform/gale/AudioSource.h"

#include <atomic>
#include <cmath>

#include "platform/gale/AudioDevice.h"

namespace gale {

RT_REGISTER(AudioSource)
void AudioSource::bind(rt::ClassBuilder<AudioSource>& c) {
  c.field("buffer", &AudioSource::buffer);
  c.field("offset", &AudioSource::offset);
  c.field("length", &AudioSource::length);
  c.field("loops", &AudioSource::loops);
  c.readOnly("playing", &AudioSource::get_playing);
  c.property("currentTime", &AudioSource::get_currentTime, &AudioSource::set_currentTime);
  c.property("pitch", &AudioSource::get_pitch, &AudioSource::set_pitch);
  c.property("gain", &AudioSource::get_gain, &AudioSource::set_gain);
  c.property("pan", &AudioSource::get_pan, &AudioSource::set_pan);
  c.readOnly("leftPeak", &AudioSource::get_leftPeak);
  c.readOnly("rightPeak", &AudioSource::get_rightPeak);
  c.method("play", &AudioSource::play);
  c.method("pause", &AudioSource::pause);
  c.method("stop", &AudioSource::stop);
  c.constructor<rt::Ref<AudioBuffer>, double, double, int32_t>({"buffer", {"offset", 0}, {"length", 0}, {"loops", 0}});
}

namespace {
// Incremented before use, so ids start at 1 and 0 stays the mark of a voice without one.
std::atomic<uint64_t> gNextVoiceId{0};

// The result keeps its fraction and is not clamped: 500 ms at 44100 Hz is frame 22050.
double msToFrames(const PcmData& pcm, double ms) { return ms * pcm.sampleRate / 1000.0; }
}  // namespace

void AudioSource::construct(rt::Ref<AudioBuffer> b, double off, double len, int32_t n) {
  buffer = std::move(b);
  offset = off;
  length = len;
  loops = n;
  ensureVoice();
}

AudioSource::~AudioSource() {
  if (!voice_) return;
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  device.mixer().remove(voice_);
  // The device was given a plain pointer to this source, so the entry must go before the object
  // does.
  device.unlistSource(voice_->id);
}

void AudioSource::ensureVoice() {
  if (voice_) return;
  voice_ = std::make_shared<AudioVoice>();
  voice_->id = ++gNextVoiceId;
}

void AudioSource::play() {
  ensureVoice();
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  AudioVoice& v = *voice_;
  // A changed buffer, offset, length or loops takes effect only at a play that finds the voice not
  // playing.
  if (v.playing) return;
  v.pcm = buffer ? buffer->pcm : nullptr;
  const double total = v.pcm ? static_cast<double>(v.pcm->frames()) : 0;
  v.startFrame = v.pcm ? std::clamp(msToFrames(*v.pcm, offset), 0.0, total) : 0;
  // At 44100 Hz, offset 1000 and length 500 give frames 44100 to 66150, cut at the end of the
  // data. Without data the range is empty.
  v.endFrame = v.pcm && length > 0 ? std::min(total, v.startFrame + msToFrames(*v.pcm, length)) : total;
  // A paused playback goes on where it was; a finished or new one starts at the offset.
  if (rewound_ || v.frame < v.startFrame || v.frame >= v.endFrame) {
    v.frame = v.startFrame;
    // Refilled only on a fresh start; a resumed playback keeps the loops it had left.
    v.loopsLeft = loops;
  }
  rewound_ = false;
  v.playing = true;
  v.rampsIn = true;
  v.reanchor();
  device.mixer().add(voice_);
  device.listSource(v.id, this);
}

void AudioSource::pause() {
  if (!voice_) return;
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  // Keep the position that was being heard, not the one the mixer read ahead to (where
  // the fade out goes on from).
  const bool heard = voice_->playing && voice_->pcm;
  const double at = heard ? device.mixer().positionMs(*voice_, device.nowMs()) : 0;
  // The fade reads on from the voice's frame as the mixer left it, so the heard position is
  // written back only after the removal.
  device.mixer().remove(voice_);
  if (heard) voice_->frame = msToFrames(*voice_->pcm, at);
  voice_->playing = false;
  voice_->reanchor();
  device.unlistSource(voice_->id);
}

void AudioSource::stop() {
  if (!voice_) return;
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  device.mixer().remove(voice_);
  voice_->playing = false;
  // Also after the removal, for the fade's sake. The offset is applied by the next play, through
  // rewound_.
  voice_->frame = 0;
  rewound_ = true;
  voice_->reanchor();
  device.unlistSource(voice_->id);
}

bool AudioSource::get_playing() const {
  if (!voice_) return false;
  std::lock_guard<std::mutex> hold(AudioDevice::get().mixer().lock());
  return voice_->playing;
}

double AudioSource::get_currentTime() const {
  if (!voice_) return 0;
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  return device.mixer().positionMs(*voice_, device.nowMs());
}

double AudioSource::set_currentTime(double ms) {
  ensureVoice();
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  if (voice_->pcm || (buffer && buffer->pcm)) {
    // The voice's own data comes first, since the buffer field may have been replaced since the
    // last play. With neither there is no rate to convert by, and the frame stays.
    const PcmData& pcm = voice_->pcm ? *voice_->pcm : *buffer->pcm;
    voice_->frame = std::max(0.0, msToFrames(pcm, ms));
  }
  // Lets the next play begin here; a frame outside its range still goes back to the offset.
  rewound_ = false;
  voice_->reanchor();
  return ms;
}

namespace {
// The voice must not be null. The mutex is not recursive, so f must not call anything that takes
// the mixer's lock.
template <class F>
double withVoice(const std::shared_ptr<AudioVoice>& voice, F f) {
  std::lock_guard<std::mutex> hold(AudioDevice::get().mixer().lock());
  return f(*voice);
}
}  // namespace

double AudioSource::get_pitch() const {
  return voice_ ? withVoice(voice_, [](AudioVoice& v) { return v.pitch; }) : 1;
}
double AudioSource::set_pitch(double value) {
  ensureVoice();
  AudioDevice& device = AudioDevice::get();
  std::lock_guard<std::mutex> hold(device.mixer().lock());
  // The position heard so far stays and moves on at the new rate from now; what the
  // mixer already made at the old rate is still heard.
  if (voice_->playing && voice_->pcm && voice_->anchored) {
    const double now = device.nowMs();
    // One clock reading serves both the position and the new anchor time; a second, later one
    // would set the position back by the difference.
    voice_->anchorFrame = msToFrames(*voice_->pcm, device.mixer().positionMs(*voice_, now));
    voice_->anchorMs = now;
  }
  voice_->pitch = value;
  return value;
}
double AudioSource::get_gain() const {
  return voice_ ? withVoice(voice_, [](AudioVoice& v) { return v.gain; }) : 1;
}
double AudioSource::set_gain(double value) {
  ensureVoice();
  return withVoice(voice_, [value](AudioVoice& v) { return v.gain = value; });
}
double AudioSource::get_pan() const {
  return voice_ ? withVoice(voice_, [](AudioVoice& v) { return v.pan; }) : 0;
}
double AudioSource::set_pan(double value) {
  ensureVoice();
  return withVoice(voice_, [value](AudioVoice& v) { return v.pan = value; });
}
double AudioSource::get_leftPeak() const {
  return voice_ ? withVoice(voice_, [](AudioVoice& v) { return static_cast<double>(v.leftPeak); }) : 0;
}
double AudioSource::get_rightPeak() const {
  return voice_ ? withVoice(voice_, [](AudioVoice& v) { return static_cast<double>(v.rightPeak); }) : 0;
}

// Handlers may call play() or read a property, which takes the mixer's lock, so the caller must
// not hold it.
void AudioSource::__completed() { onComplete.dispatch(); }

}  // namespace gale
