#pragma once
// Sounds of the display kit over the window kit's audio: a Sound holds decoded data
// (from an asset, or loaded from a file as a stream), SoundChannel is one running
// playback of it, SoundTransform the volume and pan handed to a playback.
//
// Events: a stream's "id3" (its tags are known) and "complete" (its data is there)
// arrive on the main thread after load() has returned, never inside it; a channel's
// "soundComplete" arrives on the main thread before the frame after its end.
#include "platform/gale/AudioBuffer.h"
#include "platform/gale/AudioSource.h"
#include "platform/prism/EventDispatcher.h"
#include "runtime/Bytes.h"
#include "runtime/Record.h"

namespace prism {

class SoundTransform : public rt::Object {
  RT_CLASS(SoundTransform, rt::Object, "prism.media.SoundTransform")
 public:
  double volume = 1;
  double pan = 0;
  void construct(double volume = 1, double panning = 0) {
    this->volume = volume;
    pan = panning;
  }
};

class SoundChannel : public EventDispatcher {
  RT_CLASS(SoundChannel, EventDispatcher, "prism.media.SoundChannel")
 public:
  static constexpr const char* SOUND_COMPLETE = "soundComplete";

  // The window kit's playback behind the channel.
  rt::Ref<gale::AudioSource> __audioSource;

  // Starts the source at once; called by Sound::play.
  void __start(rt::Ref<gale::AudioSource> source, const rt::Ref<SoundTransform>& transform);

  // Milliseconds from the start of the sound; after stop() or the end, where it stopped.
  double get_position() const;
  double get_leftPeak() const;
  double get_rightPeak() const;
  // A copy of the transform in use; setting one applies its volume and pan at once.
  rt::Ref<SoundTransform> get_soundTransform() const;
  rt::Ref<SoundTransform> set_soundTransform(rt::Ref<SoundTransform> transform);
  // Ends the playback; no "soundComplete" follows.
  void stop();

 private:
  void ended();
  bool stopped_ = false;
  double stoppedAt_ = 0;
  uint64_t completeId_ = 0;
  rt::Ref<SoundTransform> transform_;
};

class URLRequest : public rt::Object {
  RT_CLASS(URLRequest, rt::Object, "prism.net.URLRequest")
 public:
  rt::String url;
  void construct(rt::String url = nullptr) { this->url = std::move(url); }
};

// A sound's decoded samples as 16-bit signed values (float x 32767, rounded half away
// from zero, clamped), little-endian and interleaved frame after frame: for readers that
// walk the raw frames, as a waveform picture does.
class SampleBuffer : public rt::Object {
  RT_CLASS(SampleBuffer, rt::Object, "prism.media.SampleBuffer")
 public:
  int32_t sampleRate = 0;
  int32_t channels = 0;
  rt::Ref<rt::Bytes> data = rt::make<rt::Bytes>();

  static rt::Ref<SampleBuffer> fromPcm(const gale::PcmData& pcm);
};

class Sound : public EventDispatcher {
  RT_CLASS(Sound, EventDispatcher, "prism.media.Sound")
 public:
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* ID3 = "id3";

  // The window kit's data: the encoded file (`data`) and its decoded samples (`pcm`).
  rt::Ref<gale::AudioBuffer> buffer;

  void construct(rt::Ref<URLRequest> stream = nullptr);
  static rt::Ref<Sound> fromAudioBuffer(const rt::Ref<gale::AudioBuffer>& buffer);
  // Throws "Error loading sound from file: " and the path when it cannot be loaded.
  static rt::Ref<Sound> fromFile(const rt::String& path);

  // Whole milliseconds of data (0 while a stream has not loaded).
  double get_length() const;
  // The tags: songName, artist, album, comment, genre, year and track, each a String
  // or null.
  rt::Ref<rt::Record> get_id3() const { return id3_; }
  bool get_isBuffering() const { return loading_; }
  // The decoded samples in 16 bits, made at the first read and kept while the buffer
  // holds the same samples; null without decoded samples.
  rt::Ref<SampleBuffer> get_sampleBuffer();

  // Reads the file at the request's URL (a path); "id3" and "complete" follow later on
  // the main thread. A file that cannot be read loads as an empty sound.
  void load(rt::Ref<URLRequest> stream);
  void close() {}

  // A new playback from startTime (ms), repeated loops more times, with the
  // transform's volume and pan; null when there is no sound data at all (data that
  // decodes to no frames plays a channel that completes at once).
  rt::Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0, rt::Ref<SoundTransform> transform = nullptr);

 private:
  void setTags();
  rt::Ref<rt::Record> id3_ = rt::make<rt::Record>();
  bool loading_ = false;
  rt::Ref<SampleBuffer> samples_;
  std::weak_ptr<const gale::PcmData> samplesOf_;
};

}  // namespace prism
