/*
 * Keeps one position for reads and writes over a growable vector: every byte moved advances it,
 * reads check the bounds first and raise RangeError, and writes enlarge the vector.
 */
#include "platform/prism/utils/ByteArray.h"

#include "platform/prism/Error.h"

namespace prism {

RT_REGISTER(ByteArray)
void ByteArray::bind(rt::ClassBuilder<ByteArray>& c) {
  c.readOnly("length", &ByteArray::get_length);
  c.property("position", &ByteArray::get_position, &ByteArray::set_position);
  c.readOnly("bytesAvailable", &ByteArray::get_bytesAvailable);
  c.method("readUnsignedByte", &ByteArray::readUnsignedByte);
  c.method("writeByte", &ByteArray::writeByte, {"value"});
  c.constructor<>();
}

int32_t ByteArray::readUnsignedByte() {
  if (position_ >= get_length()) raise<RangeError>("End of file was encountered.", 2030);
  return bytes_[static_cast<size_t>(position_++)];
}

uint32_t ByteArray::readUnsignedInt() {
  if (get_bytesAvailable() < 4) raise<RangeError>("End of file was encountered.", 2030);
  uint32_t v = 0;
  // Each turn shifts the earlier bytes up, so 12 34 56 78 (hex) gives 0x12345678.
  for (int i = 0; i < 4; ++i) v = (v << 8) | bytes_[static_cast<size_t>(position_++)];
  return v;
}

void ByteArray::writeByte(int32_t value) {
  // Writing past the end zero-fills the gap: position 5 in a 2-byte buffer resizes it to 6.
  if (static_cast<size_t>(position_) >= bytes_.size()) bytes_.resize(static_cast<size_t>(position_) + 1);
  bytes_[static_cast<size_t>(position_++)] = static_cast<uint8_t>(value);
}

void ByteArray::writeUnsignedInt(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) writeByte(static_cast<int32_t>((value >> shift) & 0xFF));
}

}  // namespace prism
