#include "platform/gale/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace gale {

void AudioMixer::add(const std::shared_ptr<AudioVoice>& voice) {
  if (voice && !contains(voice)) voices_.push_back(voice);
}

void AudioMixer::remove(const std::shared_ptr<AudioVoice>& voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

bool AudioMixer::contains(const std::shared_ptr<AudioVoice>& voice) const {
  return std::find(voices_.begin(), voices_.end(), voice) != voices_.end();
}

namespace {

// A rate factor the mixer can step by: no negative or undefined rates.
double usablePitch(double pitch) { return std::isfinite(pitch) && pitch > 0 ? pitch : 0; }

// One voice into the stereo scratch block; false when it reached its end. sampleAt reads
// one interleaved sample as a float.
template <class SampleAt>
bool mixVoice(AudioVoice& v, const SampleAt& sampleAt, float* out, int32_t frames, int32_t outputRate, bool& looped) {
  const PcmData& pcm = *v.pcm;
  const int64_t last = pcm.frames() - 1;
  const double step = usablePitch(v.pitch) * pcm.sampleRate / outputRate;
  const double pan = std::isfinite(v.pan) ? std::clamp(v.pan, -1.0, 1.0) : 0.0;
  const double gain = std::isfinite(v.gain) ? std::max(0.0, v.gain) : 0.0;
  const float leftGain = static_cast<float>(gain * std::min(1.0, 1.0 - pan));
  const float rightGain = static_cast<float>(gain * std::min(1.0, 1.0 + pan));
  const bool stereo = pcm.channels >= 2;
  float leftPeak = 0, rightPeak = 0;
  bool ended = false;
  for (int32_t i = 0; i < frames; ++i) {
    if (v.frame >= v.endFrame) {
      if (v.loopsLeft > 0) {
        --v.loopsLeft;
        v.frame = v.startFrame + (v.frame - v.endFrame);
        looped = true;
      } else {
        v.frame = v.endFrame;
        ended = true;
        break;
      }
    }
    // Linear interpolation between the two source frames around the read position.
    const int64_t a = std::min<int64_t>(static_cast<int64_t>(v.frame), last);
    const int64_t b = std::min<int64_t>(a + 1, last);
    const float t = static_cast<float>(v.frame - static_cast<double>(a));
    auto channel = [&](int32_t ch) {
      const float from = sampleAt(a * pcm.channels + ch);
      return from + (sampleAt(b * pcm.channels + ch) - from) * t;
    };
    const float first = channel(0);  // left, or the only channel
    const float l = first * leftGain;
    const float r = (stereo ? channel(1) : first) * rightGain;
    out[2 * i] += l;
    out[2 * i + 1] += r;
    leftPeak = std::max(leftPeak, std::fabs(l));
    rightPeak = std::max(rightPeak, std::fabs(r));
    v.frame += step;
  }
  if (!ended && v.frame >= v.endFrame && v.loopsLeft <= 0) {
    v.frame = v.endFrame;
    ended = true;
  }
  v.leftPeak = leftPeak;
  v.rightPeak = rightPeak;
  return !ended;
}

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
    if (v.pcm && v.pcm->frames() > 0 && v.pcm->sampleRate > 0) {
      const double begin = v.frame;
      bool looped = false;
      const Samples& samples = v.pcm->samples;
      if (samples.file()) {
        VorbisReader& reader = v.readerOf(samples.file());
        std::lock_guard<std::mutex> hold(reader.lock());
        goesOn = mixVoice(v, [&reader](int64_t i) { return Samples::wordToFloat(reader.word(i)); }, out, frames, outputRate_, looped);
      } else if (samples.inWords()) {
        const int16_t* words = samples.words().data();
        goesOn = mixVoice(v, [words](int64_t i) { return Samples::wordToFloat(words[i]); }, out, frames, outputRate_, looped);
      } else {
        const float* floats = samples.floats().data();
        goesOn = mixVoice(v, [floats](int64_t i) { return floats[i]; }, out, frames, outputRate_, looped);
      }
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
    finished_.push_back(v.id);
    voices_.erase(voices_.begin() + static_cast<long>(k));
  }
  for (int32_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::framesAhead(int32_t frames, std::vector<FramesAhead>& ahead) {
  ahead.clear();
  for (const auto& voice : voices_) {
    AudioVoice& v = *voice;
    if (!v.playing || !v.pcm || !v.pcm->samples.file() || v.pcm->sampleRate <= 0) continue;
    const double step = usablePitch(v.pitch) * v.pcm->sampleRate / outputRate_;
    // The frames around every read position of the block, as mixVoice reads them.
    const auto from = static_cast<int64_t>(v.frame);
    const auto to = static_cast<int64_t>(std::min(v.frame + step * frames, v.endFrame)) + 2;
    v.readerOf(v.pcm->samples.file());
    ahead.push_back({v.reader, from, to});
  }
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
    frame = std::clamp(v.anchorFrame + (nowMs - v.anchorMs) * perMs, v.anchorFrame, v.anchorEndFrame);
  }
  return frame * 1000.0 / v.pcm->sampleRate;
}

}  // namespace gale
