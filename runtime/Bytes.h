/*
 * Holds a resizable run of raw bytes as a runtime object, handing out the storage itself, so a
 * change made through data() shows at once in length().
 */
#pragma once
// A byte buffer value.
#include <cstdint>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Bytes : public Object {
 public:
  Bytes() = default;
  explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
  ObjectKind objectKind() const override { return ObjectKind::Bytes; }
  int32_t length() const { return static_cast<int32_t>(data_.size()); }
  std::vector<uint8_t>& data() { return data_; }
  const std::vector<uint8_t>& data() const { return data_; }
  // Copies the bytes as they are, zeros included.
  String toString() const override { return String(std::string(data_.begin(), data_.end())); }
 private:
  std::vector<uint8_t> data_;
};

}  // namespace rt
