#pragma once
// A growable byte buffer with a read and write position, as pixel reads hand out.
#include <cstdint>
#include <vector>

#include "runtime/Reflect.h"

namespace prism {

class ByteArray : public rt::Object {
  RT_CLASS(ByteArray, rt::Object, "prism.utils.ByteArray")
 public:
  ByteArray() = default;
  explicit ByteArray(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  int32_t get_length() const { return static_cast<int32_t>(bytes_.size()); }
  int32_t get_position() const { return position_; }
  // Positions past the end are allowed; reading there fails, writing there grows.
  int32_t set_position(int32_t value) {
    position_ = value < 0 ? 0 : value;
    return position_;
  }
  int32_t get_bytesAvailable() const { return position_ < get_length() ? get_length() - position_ : 0; }

  // Throws "End of file was encountered." past the end.
  int32_t readUnsignedByte();
  // Big-endian, as pixel bytes are laid out (alpha first).
  uint32_t readUnsignedInt();
  void writeByte(int32_t value);
  void writeUnsignedInt(uint32_t value);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int32_t position_ = 0;
};

}  // namespace prism
