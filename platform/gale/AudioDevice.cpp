#include "platform/gale/AudioDevice.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gale/AudioSource.h"
#include "platform/gale/Log.h"
#include "platform/gale/System.h"
#include "runtime/Num.h"

namespace gale {

struct AudioDevice::Listing {
  std::unordered_map<uint64_t, rt::WeakRef<AudioSource>> sources;
};

namespace {
constexpr int32_t kOutputRate = 44100;
constexpr int kBlockFrames = 1024;
}  // namespace

namespace {
std::atomic<bool> gMade{false};
std::mutex gPostedLock;
std::vector<std::function<void()>> gPosted;
}  // namespace

void AudioDevice::post(std::function<void()> f) {
  std::lock_guard<std::mutex> hold(gPostedLock);
  gPosted.push_back(std::move(f));
}

AudioDevice& AudioDevice::get() {
  // Never destroyed: sounds may still reach the mixer while the process ends.
  static AudioDevice* device = [] {
    auto* made = new AudioDevice();
    gMade = true;
    // The output closes when the process ends, which waits for SDL's audio thread: no
    // callback then runs while the objects it reaches are destroyed, or while the leak
    // checker stops every thread. A forked copy has no such thread to wait for.
    static const pid_t owner = ::getpid();
    std::atexit([] {
      if (::getpid() == owner) get().close();
    });
    return made;
  }();
  return *device;
}

// Stands in for the device's thread where no device opened: the same callback on blocks of
// the device's size, each when a device would ask for it, the output thrown away.
struct AudioDevice::SilentOutput {
  explicit SilentOutput(AudioDevice& device) : thread([this, &device] { run(device); }) {}
  ~SilentOutput() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    woken.notify_all();
    thread.join();
  }

  void run(AudioDevice& device) {
    using Clock = std::chrono::steady_clock;
    const std::chrono::duration<double> block(static_cast<double>(kBlockFrames) / kOutputRate);
    std::vector<float> out(2 * static_cast<size_t>(kBlockFrames));
    // Blocks are timed from one start, so that their rounding adds up to no drift.
    Clock::time_point start = Clock::now();
    int64_t blocks = 0;
    std::unique_lock<std::mutex> hold(lock);
    while (!stopping) {
      hold.unlock();
      callback(&device, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * sizeof(float)));
      hold.lock();
      const Clock::time_point due = start + std::chrono::duration_cast<Clock::duration>(block * ++blocks);
      // Held up for longer than a few blocks (the process stopped, a machine too busy), it
      // goes on from now as a device that ran dry does, without making the time up at once.
      if (Clock::now() - due > 4 * block) {
        start = Clock::now();
        blocks = 0;
        continue;
      }
      woken.wait_until(hold, due, [this] { return stopping; });
    }
  }

  std::mutex lock;
  std::condition_variable woken;
  bool stopping = false;
  std::thread thread;  // last: it starts once the rest is made
};

void AudioDevice::close() {
  silent_.reset();
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

AudioDevice::AudioDevice() : mixer_(kOutputRate), listing_(std::make_unique<Listing>()) {
  std::string why;
  if (openOutput(why)) return;
  // As without a GL context the game draws in a software window: said once, then played on.
  Log::warn(rt::String("No sound output device (" + why + "): playing on a silent output that keeps the music's time"));
  silent_ = std::make_unique<SilentOutput>(*this);
}

bool AudioDevice::openOutput(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to whatever the hardware takes; the mixer always sees this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    why = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

double AudioDevice::nowMs() const {
  if (manual_) return System::clockMs();
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / frequency;
}

void AudioDevice::callback(void* self, uint8_t* stream, int len) {
  auto* device = static_cast<AudioDevice*>(self);
  float* out = reinterpret_cast<float*>(stream);
  const int frames = len / static_cast<int>(2 * sizeof(float));
  // Kept files are decoded for the block first, without the mixer's lock, which the main
  // thread takes to start, move or ask about a sound.
  {
    std::lock_guard<std::mutex> hold(device->mixer_.lock());
    if (!device->manual_) device->mixer_.framesAhead(frames, device->framesAhead_);
  }
  for (FramesAhead& ahead : device->framesAhead_) {
    std::lock_guard<std::mutex> hold(ahead.reader->lock());
    ahead.reader->hold(ahead.from, ahead.to);
  }
  device->framesAhead_.clear();
  std::lock_guard<std::mutex> hold(device->mixer_.lock());
  if (device->manual_) {
    std::fill(out, out + 2 * frames, 0.0f);
    return;
  }
  device->mixer_.mix(out, frames, device->nowMs());
}

void AudioDevice::listSource(uint64_t voiceId, AudioSource* source) { listing_->sources[voiceId] = source; }
void AudioDevice::unlistSource(uint64_t voiceId) { listing_->sources.erase(voiceId); }

void AudioDevice::dispatchEvents() {
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> hold(gPostedLock);
    posted.swap(gPosted);
  }
  for (auto& f : posted) f();
  if (!gMade) return;  // nothing has played yet: no reason to open the device
  AudioDevice& device = get();
  std::vector<rt::Ref<AudioSource>> ended;
  {
    std::lock_guard<std::mutex> hold(device.mixer_.lock());
    for (uint64_t id : device.mixer_.takeFinished()) {
      auto found = device.listing_->sources.find(id);
      if (found == device.listing_->sources.end()) continue;  // stopped meanwhile
      if (auto source = found->second.lock()) ended.push_back(source);
      device.listing_->sources.erase(found);
    }
  }
  for (auto& source : ended) source->__completed();
}

void AudioDevice::setManualForTesting(bool manual) {
  AudioDevice& device = get();
  std::lock_guard<std::mutex> hold(device.mixer_.lock());
  device.manual_ = manual;
  device.pendingFrames_ = 0;
}

bool AudioDevice::manualForTesting() { return get().manual_; }

void AudioDevice::advanceForTesting(double ms) {
  AudioDevice& device = get();
  {
    std::lock_guard<std::mutex> hold(device.mixer_.lock());
    const double exact = ms * kOutputRate / 1000.0 + device.pendingFrames_;
    const int frames = rt::clampToInt<int>(std::floor(exact));
    device.pendingFrames_ = exact - frames;
    std::vector<float> block(static_cast<size_t>(2 * std::max(frames, 0)));
    // The block was being heard over the ms that just passed.
    if (frames > 0) device.mixer_.mix(block.data(), frames, System::clockMs() - ms);
  }
  dispatchEvents();
}

}  // namespace gale
