#pragma once
// The one audio output of the kit: an SDL audio device whose callback runs the mixer.
// Opened on first use. Where no output device opens (no sound card, a device held by
// another program, no sound server) that is said once on standard error and a silent
// output runs the mixer instead, block by block in real time: the music's positions
// and the sounds' ends, which the game keeps its time by, move as they would with sound.
//
// Audio events reach the main thread: the event loop calls dispatchEvents() before
// every frame, which runs the calls posted since the last frame (a loaded stream's
// events) and raises onComplete of each source whose voice ended.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gale/AudioMixer.h"

namespace gale {

class AudioSource;

class AudioDevice {
 public:
  static AudioDevice& get();

  AudioMixer& mixer() { return mixer_; }
  // A real output device is open (not the silent stand-in).
  bool isOpen() const { return device_ != 0; }
  // The clock positions are read on, in milliseconds; callers need not hold the lock.
  double nowMs() const;

  // A source whose voice is in the mixer is listed so that its completion finds it.
  // Callers hold the mixer's lock.
  void listSource(uint64_t voiceId, AudioSource* source);
  void unlistSource(uint64_t voiceId);

  // Any thread: runs f on the main thread at the next dispatchEvents().
  static void post(std::function<void()> f);
  // Main thread: the posted calls in order, then onComplete of every source whose
  // voice ended since the last call.
  static void dispatchEvents();

  // Tests: the device's callback is held and the mixer runs only when advanced by hand,
  // on the kit's (replaceable) clock. advanceForTesting mixes ms worth of output ending
  // at the clock's current time, then dispatches the events.
  static void setManualForTesting(bool manual);
  static bool manualForTesting();
  static void advanceForTesting(double ms);

 private:
  AudioDevice();
  static void callback(void* self, uint8_t* stream, int len);
  // Opens SDL's output device; false with SDL's reason in why where none opens.
  bool openOutput(std::string& why);
  // Stops the output and waits for its thread; the mixer stays, run by nothing.
  void close();

  AudioMixer mixer_;
  uint32_t device_ = 0;
  struct SilentOutput;
  std::unique_ptr<SilentOutput> silent_;  // runs the mixer where no device opened
  bool manual_ = false;
  double pendingFrames_ = 0;  // fraction of a frame carried between manual advances
  std::vector<FramesAhead> framesAhead_;  // the device thread's, kept for its reuse
  struct Listing;
  std::unique_ptr<Listing> listing_;
};

}  // namespace gale
