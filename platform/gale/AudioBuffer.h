#pragma once
// Sound data of the window kit. For now it holds the encoded file (Ogg Vorbis, WAV)
// as it was stored; decoding arrives with playback.
#include "runtime/Bytes.h"
#include "runtime/Reflect.h"

namespace gale {

class AudioBuffer : public rt::Object {
  RT_CLASS(AudioBuffer, rt::Object, "gale.media.AudioBuffer")
 public:
  rt::Ref<rt::Bytes> data;  // the encoded file

  // Null for null or empty bytes, or a file that cannot be read.
  static rt::Ref<AudioBuffer> fromBytes(const rt::Ref<rt::Bytes>& bytes);
  static rt::Ref<AudioBuffer> fromFile(const rt::String& path);
};

}  // namespace gale
