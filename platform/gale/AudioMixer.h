#pragma once
// The kit's own mixer: every playing voice resampled to the output rate by its pitch,
// given its gain and pan, summed and clipped. mix() depends on nothing but the voices
// and its arguments, so tests drive it on a clock of their own.
//
// A step in a voice's level between two samples clicks, so the level never jumps: a
// change of gain or pan ramps to the new level over rampFrames(), a start marked
// rampsIn ramps in from silence, and a voice taken out fades out over the same frames
// after it left. Positions are the voice's alone: the fade after it left is no part of it.
//
// The mixer is shared between the audio device's thread and whichever thread starts,
// changes or stops a voice (the main thread, or a loading thread): every access to it
// and to its voices holds lock().
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gale/AudioBuffer.h"

namespace gale {

struct AudioVoice {
  uint64_t id = 0;
  std::shared_ptr<const PcmData> pcm;
  double startFrame = 0;  // where playback began, and where a loop starts again
  double endFrame = 0;    // where it ends (exclusive)
  double frame = 0;       // read position in source frames
  double pitch = 1;
  double gain = 1;
  double pan = 0;         // -1 left .. 1 right
  int32_t loopsLeft = 0;
  bool playing = false;
  // The next start ramps in from silence, unless it begins on the data's first frame and
  // that is about as quiet as a ramp's step: a sound's own attack is kept as it was made.
  bool rampsIn = false;
  // Levels (gain and pan as left and right factors) of the last frame made, and the ramp
  // the next frames go on with towards the levels gain and pan give; none before the
  // first frame since the start.
  bool sounding = false;
  float leftLevel = 0, rightLevel = 0;
  float leftTarget = 0, rightTarget = 0;
  float leftStep = 0, rightStep = 0;
  int32_t rampLeft = 0;   // frames of the ramp still to make
  float leftPeak = 0;     // peaks of the last mixed block, after gain and pan
  float rightPeak = 0;
  // The last block: the frame it began at, the frame it ended at and the clock time it
  // began to be heard. Positions between two blocks are read off this line.
  bool anchored = false;
  double anchorFrame = 0;
  double anchorEndFrame = 0;
  double anchorMs = 0;

  // Clears the anchor after a jump of the read position or a change of rate.
  void reanchor() { anchored = false; }

  // Decodes a kept file's frames as they play; made for the file the voice plays.
  std::shared_ptr<VorbisReader> reader;
  VorbisReader& readerOf(const std::shared_ptr<const VorbisFile>& file) {
    if (!reader || reader->file() != file) reader = std::make_shared<VorbisReader>(file);
    return *reader;
  }
};

// The frames of a kept file that the next block of output reads, for the device to
// decode while it does not hold the mixer's lock.
struct FramesAhead {
  std::shared_ptr<VorbisReader> reader;
  int64_t from = 0, to = 0;
};

class AudioMixer {
 public:
  explicit AudioMixer(int32_t outputRate = 44100)
      : outputRate_(outputRate), rampFrames_(std::max(1, outputRate * 5 / 1000)) {}

  int32_t outputRate() const { return outputRate_; }
  std::mutex& lock() const { return mutex_; }

  // Frames a change of level takes: 5 ms, short enough to be heard as at once and long
  // enough that a full-scale change steps by less than 1/200 between two samples.
  int32_t rampFrames() const { return rampFrames_; }

  // Callers hold lock().
  void add(const std::shared_ptr<AudioVoice>& voice);
  // Takes the voice out. What it would have played next fades out over the ramp's frames,
  // read on from where the mixer left it, and counts for nothing of the voice's.
  void remove(const std::shared_ptr<AudioVoice>& voice);
  bool contains(const std::shared_ptr<AudioVoice>& voice) const;
  size_t voiceCount() const { return voices_.size(); }
  // Voices taken out whose fade still sounds.
  size_t fadingCount() const { return fading_.size(); }

  // Writes `frames` interleaved stereo frames to out: the sum of the playing voices,
  // clipped to -1..1. The block begins to be heard at startMs. Voices that reach their
  // end stop, leave the mixer and are listed for takeFinished(). Callers hold lock().
  void mix(float* out, int32_t frames, double startMs);
  // Ids of the voices that ended since the last call. Callers hold lock().
  std::vector<uint64_t> takeFinished();
  // Into `ahead`, the frames that mixing `frames` frames next reads from kept files, the
  // fades' too (a loop's start again excepted: that is decoded as it is met). Callers
  // hold lock().
  void framesAhead(int32_t frames, std::vector<FramesAhead>& ahead);

  // The voice's position in milliseconds of its data at clock time nowMs: interpolated
  // along the last block, so that it moves smoothly between blocks instead of jumping
  // by whole blocks. Callers hold lock().
  double positionMs(const AudioVoice& voice, double nowMs) const;

 private:
  int32_t outputRate_;
  int32_t rampFrames_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<AudioVoice>> voices_;
  std::vector<AudioVoice> fading_;  // copies of voices taken out, ramping to silence
  std::vector<uint64_t> finished_;
};

}  // namespace gale
