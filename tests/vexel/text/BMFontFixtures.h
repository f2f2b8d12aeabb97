#pragma once
// Small font descriptions built in place: binary blocks byte by byte, and the engine
// log's lines caught for the test to read.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/Bytes.h"
#include "vexel/VxBoot.h"
#include "vexel/support/LogCapture.h"

namespace fonttest {

// Little-endian writer for binary descriptions.
struct ByteWriter {
  std::vector<uint8_t> data;
  ByteWriter& u8(int32_t v) { data.push_back(static_cast<uint8_t>(v)); return *this; }
  ByteWriter& i16(int32_t v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  ByteWriter& i32(int32_t v) { return i16(v & 0xFFFF).i16((v >> 16) & 0xFFFF); }
  ByteWriter& text(const std::string& s) { data.insert(data.end(), s.begin(), s.end()); return *this; }
  ByteWriter& zeroText(const std::string& s) { return text(s).u8(0); }
  ByteWriter& bytes(std::initializer_list<int32_t> bs) { for (int32_t b : bs) u8(b); return *this; }
  // One 20-byte glyph record.
  ByteWriter& glyph(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t xo, int32_t yo, int32_t adv,
                    int32_t page = 0, int32_t chnl = 15) {
    return i32(id).i16(x).i16(y).i16(w).i16(h).i16(xo).i16(yo).i16(adv).u8(page).u8(chnl);
  }
  rt::Ref<rt::Bytes> done() const { return rt::make<rt::Bytes>(data); }
};

// Boots the engine and keeps the log's lines (with their style prefix).
class FontTest : public testing::Test {
 protected:
  void SetUp() override { vexel::boot(); }
  vxtest::LogCapture log;
};

}  // namespace fonttest
