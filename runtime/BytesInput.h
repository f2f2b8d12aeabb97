#pragma once
// Reads a byte buffer front to back: unsigned bytes and little-endian integers. A read
// that passes the end throws the String "Eof" and consumes nothing.
#include <cstdint>

#include "runtime/Bytes.h"

namespace rt {

class BytesInput {
 public:
  explicit BytesInput(Ref<Bytes> bytes) : bytes_(std::move(bytes)) {}

  const Ref<Bytes>& bytes() const { return bytes_; }
  int32_t position() const { return pos_; }
  int32_t length() const { return bytes_->length(); }
  bool atEnd() const { return pos_ >= length(); }

  int32_t readByte();
  int32_t readInt16();
  int32_t readUInt16();
  int32_t readInt32();
  // The bytes up to the next zero byte, decoded as UTF-8; the zero is consumed too.
  String readUntilZero();
  // Text of n bytes, decoded as UTF-8.
  String readString(int32_t n);
  // The next n bytes as a new buffer.
  Ref<Bytes> readBytes(int32_t n);
  // Moves on by n bytes without reading them.
  void skip(int32_t n);
  // The bytes not read yet, for readers that consume a run of unknown length
  // (a compressed stream) and then skip what they used.
  const uint8_t* remaining() const { return bytes_->data().data() + pos_; }
  int32_t remainingLength() const { return length() - pos_; }

 private:
  void require(int32_t n) const;
  Ref<Bytes> bytes_;
  int32_t pos_ = 0;
};

}  // namespace rt
