#include "platform/gale/AudioBuffer.h"

#include "runtime/FileSystem.h"

namespace gale {

RT_REGISTER(AudioBuffer)
void AudioBuffer::bind(rt::ClassBuilder<AudioBuffer>& c) {
  c.field("data", &AudioBuffer::data);
  c.staticMethod("fromBytes", &AudioBuffer::fromBytes, {"bytes"});
  c.staticMethod("fromFile", &AudioBuffer::fromFile, {"path"});
}

rt::Ref<AudioBuffer> AudioBuffer::fromBytes(const rt::Ref<rt::Bytes>& bytes) {
  if (!bytes || bytes->length() == 0) return nullptr;
  auto buffer = rt::make<AudioBuffer>();
  buffer->data = bytes;
  return buffer;
}

rt::Ref<AudioBuffer> AudioBuffer::fromFile(const rt::String& path) {
  if (path.isNull() || !rt::FileSystem::exists(path) || rt::FileSystem::isDirectory(path)) return nullptr;
  try {
    return fromBytes(rt::FileSystem::readBytes(path));
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace gale
