#pragma once
// One playback of an audio buffer through the kit's mixer: start offset, optional
// length, loops, and its own pitch (playback rate), gain and pan. Its position moves
// smoothly between the device's blocks. onComplete is raised on the main thread when
// the playback reaches its end (after the last loop); stop() and pause() raise nothing.
// A play ramps in and a stop or pause fades out over the mixer's ramp, as a change of
// gain or pan ramps: its position is the same as without them.
#include <memory>

#include "platform/gale/AudioBuffer.h"
#include "platform/gale/Signal.h"

namespace gale {

struct AudioVoice;

class AudioSource : public rt::Object {
  RT_CLASS(AudioSource, rt::Object, "gale.media.AudioSource")
 public:
  AudioSource() = default;
  ~AudioSource() override;

  // offset: where playback starts, in ms; length: ms from the offset to the end, 0 or
  // less for the rest of the buffer; loops: extra runs from the offset after the end.
  void construct(rt::Ref<AudioBuffer> buffer = nullptr, double offset = 0, double length = 0, int32_t loops = 0);

  rt::Ref<AudioBuffer> buffer;
  double offset = 0;
  double length = 0;
  int32_t loops = 0;

  void play();
  void pause();
  void stop();
  bool get_playing() const;

  // Position in the buffer, in ms. Setting it moves the playback there.
  double get_currentTime() const;
  double set_currentTime(double ms);
  double get_pitch() const;
  double set_pitch(double value);
  double get_gain() const;
  double set_gain(double value);
  double get_pan() const;
  double set_pan(double value);
  // Peak levels (0..1) of the last block the mixer made of this playback.
  double get_leftPeak() const;
  double get_rightPeak() const;

  Signal<> onComplete;

  // Called by the device on the main thread when the voice ended.
  void __completed();

 private:
  std::shared_ptr<AudioVoice> voice_;
  bool rewound_ = true;  // the next play starts at the offset
  void ensureVoice();
};

}  // namespace gale
