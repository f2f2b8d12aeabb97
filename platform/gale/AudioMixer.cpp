/*
 * Mixes playing voices into interleaved stereo float blocks, resampling by linear interpolation
 * and easing level changes over a short ramp. A voice removed while it is heard leaves a copy
 * behind that fades to silence. For a block, framesAhead first tells which file frames will be
 * read; mix then moves the voices on, queues the ids of ended ones for takeFinished and sets the
 * anchors that positionMs reads. Nothing here takes the mixer's lock, though the device and main
 * threads share this state, so callers hold it.
 */
#include "platform/gale/AudioMixer.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>

namespace gale {

namespace {

// A rate factor the mixer can step by: no negative or undefined rates.
double usablePitch(double pitch) { return std::isfinite(pitch) && pitch > 0 ? pitch : 0; }

// Starts a ramp from the voice's levels to these.
void rampTo(AudioVoice& v, float left, float right, int32_t frames) {
  v.leftTarget = left;
  v.rightTarget = right;
  // Steps start at the current level, so a ramp cut short by another continues without a jump.
  // From 0.5 to 0 over 100 frames the step is -0.005. frames must be above zero.
  v.leftStep = (left - v.leftLevel) / static_cast<float>(frames);
  v.rightStep = (right - v.rightLevel) / static_cast<float>(frames);
  v.rampLeft = frames;
}

}  // namespace

void AudioMixer::add(const std::shared_ptr<AudioVoice>& voice) {
  if (!voice || contains(voice)) return;
  // Makes the next block choose the starting levels afresh instead of going on from old ones.
  voice->sounding = false;
  voices_.push_back(voice);
}

void AudioMixer::remove(const std::shared_ptr<AudioVoice>& voice) {
  const auto found = std::find(voices_.begin(), voices_.end(), voice);
  if (found == voices_.end()) return;
  AudioVoice& v = *voice;
  if (v.sounding && (v.leftLevel != 0 || v.rightLevel != 0)) {
    AudioVoice& fade = fading_.emplace_back(v);
    fade.reader = std::move(v.reader);  // the run it holds is where the fade reads
    // With no gain mixVoice computes targets of 0, equal to the fade's own, and so does not ramp
    // it back up.
    fade.gain = 0;
    // Ramped here, not at its first block, so that framesAhead knows how far it reads; a
    // voice already on its way to silence goes on.
    if (fade.leftTarget != 0 || fade.rightTarget != 0) rampTo(fade, 0, 0, rampFrames_);
  }
  v.sounding = false;
  voices_.erase(found);
}

bool AudioMixer::contains(const std::shared_ptr<AudioVoice>& voice) const {
  return std::find(voices_.begin(), voices_.end(), voice) != voices_.end();
}

namespace {

// One voice into the stereo scratch block; false when it reached its end. sampleAt reads
// one interleaved sample as a float.
template <class SampleAt>
bool mixVoice(AudioVoice& v, const SampleAt& sampleAt, float* out, int32_t frames, int32_t outputRate,
              int32_t rampFrames, bool& looped) {
  const PcmData& pcm = *v.pcm;
  const int64_t last = pcm.frames() - 1;
  // Source frames per output frame: a 22050 Hz sound at pitch 1 on a 44100 Hz output steps by 0.5.
  // An unusable pitch gives 0, which holds the voice in place.
  const double step = usablePitch(v.pitch) * pcm.sampleRate / outputRate;
  const double pan = std::isfinite(v.pan) ? std::clamp(v.pan, -1.0, 1.0) : 0.0;
  const double gain = std::isfinite(v.gain) ? std::max(0.0, v.gain) : 0.0;
  // Pan only lowers the opposite side: 0.5 leaves the right at full gain and halves the left, and
  // the centre keeps both full.
  const float leftGain = static_cast<float>(gain * std::min(1.0, 1.0 - pan));
  const float rightGain = static_cast<float>(gain * std::min(1.0, 1.0 + pan));
  const bool stereo = pcm.channels >= 2;
  if (!v.sounding) {
    bool fromSilence = v.rampsIn;
    if (fromSilence && v.frame == 0) {
      // From frame 0, a ramp is used only if the first sample would jump by more than one step of
      // a full-scale ramp, so a sound that begins near zero keeps its attack. Starting further in,
      // there is no such test.
      const float quiet = 1.0f / static_cast<float>(rampFrames);
      const float first = sampleAt(0);
      fromSilence = std::fabs(first) * leftGain > quiet || std::fabs(stereo ? sampleAt(1) : first) * rightGain > quiet;
    }
    v.rampsIn = false;
    v.sounding = true;
    v.leftLevel = v.leftTarget = fromSilence ? 0 : leftGain;
    v.rightLevel = v.rightTarget = fromSilence ? 0 : rightGain;
    v.rampLeft = 0;
  }
  // Compared with the targets, not the levels, or a ramp under way would restart at every block.
  if (leftGain != v.leftTarget || rightGain != v.rightTarget) rampTo(v, leftGain, rightGain, rampFrames);
  float leftPeak = 0, rightPeak = 0;
  bool ended = false;
  for (int32_t i = 0; i < frames; ++i) {
    if (v.frame >= v.endFrame) {
      if (v.loopsLeft > 0) {
        --v.loopsLeft;
        // The overshoot is carried over the loop to keep its timing: with a loop from 100 to 200,
        // frame 200.5 becomes 100.5.
        v.frame = v.startFrame + (v.frame - v.endFrame);
        looped = true;
      } else {
        v.frame = v.endFrame;
        ended = true;
        break;
      }
    }
    // Linear interpolation between the two source frames around the read position.
    const int64_t a = std::min<int64_t>(rt::clampToInt<int64_t>(v.frame), last);
    const int64_t b = std::min<int64_t>(a + 1, last);
    const float t = static_cast<float>(v.frame - static_cast<double>(a));
    auto channel = [&](int32_t ch) {
      const float from = sampleAt(a * pcm.channels + ch);
      return from + (sampleAt(b * pcm.channels + ch) - from) * t;
    };
    if (v.rampLeft > 0) {
      if (--v.rampLeft == 0) {
        // The last step sets the target itself, so rounding in the added steps leaves no residue.
        v.leftLevel = v.leftTarget;
        v.rightLevel = v.rightTarget;
      } else {
        v.leftLevel += v.leftStep;
        v.rightLevel += v.rightStep;
      }
    }
    const float first = channel(0);  // left, or the only channel
    const float l = first * v.leftLevel;
    const float r = (stereo ? channel(1) : first) * v.rightLevel;
    out[2 * i] += l;
    out[2 * i + 1] += r;
    leftPeak = std::max(leftPeak, std::fabs(l));
    rightPeak = std::max(rightPeak, std::fabs(r));
    v.frame += step;
  }
  // An end reached by the block's last step is reported now, not one block later.
  if (!ended && v.frame >= v.endFrame && v.loopsLeft <= 0) {
    v.frame = v.endFrame;
    ended = true;
  }
  v.leftPeak = leftPeak;
  v.rightPeak = rightPeak;
  return !ended;
}

// One voice into the block by the way its samples are kept; false when it reached its end.
bool mixAny(AudioVoice& v, float* out, int32_t frames, int32_t outputRate, int32_t rampFrames, bool& looped) {
  // The storage is chosen once per block, and mixVoice is instantiated for each kind of reader.
  auto run = [&](const auto& sampleAt) { return mixVoice(v, sampleAt, out, frames, outputRate, rampFrames, looped); };
  const Samples& samples = v.pcm->samples;
  if (samples.file()) {
    VorbisReader& reader = v.readerOf(samples.file());
    std::lock_guard<std::mutex> hold(reader.lock());
    return run([&reader](int64_t i) { return Samples::wordToFloat(reader.word(i)); });
  }
  if (samples.inWords()) {
    const int16_t* words = samples.words().data();
    return run([words](int64_t i) { return Samples::wordToFloat(words[i]); });
  }
  const float* floats = samples.floats().data();
  return run([floats](int64_t i) { return floats[i]; });
}

bool hasFrames(const AudioVoice& v) { return v.pcm && v.pcm->frames() > 0 && v.pcm->sampleRate > 0; }

}  // namespace

void AudioMixer::mix(float* out, int32_t frames, double startMs) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * frames, 0.0f);
  for (size_t k = 0; k < voices_.size();) {
    AudioVoice& v = *voices_[k];
    if (!v.playing) {
      ++k;
      continue;
    }
    // A voice with nothing to play ends at once.
    bool goesOn = false;
    if (hasFrames(v)) {
      const double begin = v.frame;
      bool looped = false;
      goesOn = mixAny(v, out, frames, outputRate_, rampFrames_, looped);
      // After a loop the block is no straight run of frames, so positionMs falls back to the plain
      // read position.
      v.anchored = !looped;
      v.anchorFrame = begin;
      v.anchorEndFrame = v.frame;
      v.anchorMs = startMs;
    }
    if (goesOn) {
      ++k;
      continue;
    }
    v.playing = false;
    v.anchored = false;
    v.sounding = false;
    // The id is taken before the erase, which may release the last reference to the voice.
    finished_.push_back(v.id);
    voices_.erase(voices_.begin() + static_cast<long>(k));
  }
  for (size_t k = 0; k < fading_.size();) {
    AudioVoice& fade = fading_[k];
    bool looped = false;
    // The order matters: the block is mixed first, then rampLeft tells whether any fade remains.
    if (hasFrames(fade) && mixAny(fade, out, frames, outputRate_, rampFrames_, looped) && fade.rampLeft > 0) {
      ++k;
      continue;
    }
    fading_.erase(fading_.begin() + static_cast<long>(k));
  }
  // Limited only after summing: voices at 0.7 and 0.6 give 1.3, cut to 1.
  for (int32_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::framesAhead(int32_t frames, std::vector<FramesAhead>& ahead) {
  ahead.clear();
  auto read = [&](AudioVoice& v, int32_t count) {
    if (!v.pcm || !v.pcm->samples.file() || v.pcm->sampleRate <= 0) return;
    const double step = usablePitch(v.pitch) * v.pcm->sampleRate / outputRate_;
    // The frames around every read position of the block, as mixVoice reads them.
    const auto from = rt::clampToInt<int64_t>(v.frame);
    // The 2 covers the interpolation's second frame: from 10.25, four frames at step 0.5 touch 10
    // to 12, and this gives 14.
    const auto to = rt::clampToInt<int64_t>(std::min(v.frame + step * count, v.endFrame)) + 2;
    v.readerOf(v.pcm->samples.file());
    ahead.push_back({v.reader, from, to});
  };
  for (const auto& voice : voices_)
    if (voice->playing) read(*voice, frames);
  for (AudioVoice& fade : fading_) read(fade, std::min(frames, fade.rampLeft));
}

std::vector<uint64_t> AudioMixer::takeFinished() {
  std::vector<uint64_t> out;
  out.swap(finished_);
  return out;
}

double AudioMixer::positionMs(const AudioVoice& v, double nowMs) const {
  if (!v.pcm || v.pcm->sampleRate <= 0) return 0;
  double frame = v.frame;
  if (v.playing && v.anchored) {
    const double perMs = usablePitch(v.pitch) * v.pcm->sampleRate / 1000.0;
    // Moves smoothly between blocks but never past what was mixed: with 1024 frames at 44100 Hz,
    // 10 ms after the anchor is frame 441, while 30 ms stays at 1024.
    frame = std::clamp(v.anchorFrame + (nowMs - v.anchorMs) * perMs, v.anchorFrame, v.anchorEndFrame);
  }
  return frame * 1000.0 / v.pcm->sampleRate;
}

}  // namespace gale
