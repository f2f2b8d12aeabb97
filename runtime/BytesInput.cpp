/*
 * Each read checks that its bytes are there, takes them at pos_ and only then moves pos_ on, so
 * the order of calls decides what each one sees.
 */
#include "runtime/BytesInput.h"

#include "runtime/Error.h"

namespace rt {

void BytesInput::require(int32_t n) const {
  // Subtracting keeps a huge n from overflowing, as pos_ + n could. With 10 bytes and pos_ 8, n =
  // 3 gives 8 > 7 and throws; a negative n would move backwards.
  if (n < 0 || pos_ > length() - n) throwError("Eof");
}

int32_t BytesInput::readByte() {
  require(1);
  return bytes_->data()[static_cast<size_t>(pos_++)];
}

int32_t BytesInput::readUInt16() {
  require(2);
  const auto& d = bytes_->data();
  int32_t v = d[static_cast<size_t>(pos_)] | (d[static_cast<size_t>(pos_) + 1] << 8);
  pos_ += 2;
  return v;
}

int32_t BytesInput::readInt16() {
  int32_t v = readUInt16();
  // 0xFFFE reads as 65534 and becomes -2.
  return v >= 0x8000 ? v - 0x10000 : v;
}

int32_t BytesInput::readInt32() {
  require(4);
  const auto& d = bytes_->data();
  uint32_t v = 0;
  // Starts from the last, highest byte: 01 02 00 00 gives 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | d[static_cast<size_t>(pos_ + i)];
  pos_ += 4;
  return static_cast<int32_t>(v);
}

String BytesInput::readUntilZero() {
  const auto& d = bytes_->data();
  int32_t end = pos_;
  while (end < length() && d[static_cast<size_t>(end)] != 0) ++end;
  // Text running to the end without a zero is refused.
  if (end >= length()) throwError("Eof");
  std::string raw(d.begin() + pos_, d.begin() + end);
  pos_ = end + 1;
  return String(fromCodePoints(toCodePoints(raw)));
}

String BytesInput::readString(int32_t n) {
  require(n);
  const auto& d = bytes_->data();
  std::string raw(d.begin() + pos_, d.begin() + pos_ + n);
  pos_ += n;
  return String(fromCodePoints(toCodePoints(raw)));
}

Ref<Bytes> BytesInput::readBytes(int32_t n) {
  require(n);
  const auto& d = bytes_->data();
  auto out = make<Bytes>(std::vector<uint8_t>(d.begin() + pos_, d.begin() + pos_ + n));
  pos_ += n;
  return out;
}

void BytesInput::skip(int32_t n) {
  require(n);
  pos_ += n;
}

}  // namespace rt
