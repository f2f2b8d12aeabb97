#pragma once
// A sound of the display kit, over the window kit's sound data. Playback arrives with
// the audio layer; for now a sound carries its data.
#include "platform/gale/AudioBuffer.h"
#include "platform/prism/EventDispatcher.h"

namespace prism {

class Sound : public EventDispatcher {
 public:
  explicit Sound(rt::Ref<gale::AudioBuffer> buffer = nullptr) : buffer(std::move(buffer)) {}
  static rt::Ref<Sound> fromAudioBuffer(const rt::Ref<gale::AudioBuffer>& buffer) {
    return buffer ? rt::make<Sound>(buffer) : nullptr;
  }
  rt::Ref<gale::AudioBuffer> buffer;
};

}  // namespace prism
