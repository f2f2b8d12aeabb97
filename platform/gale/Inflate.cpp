/*
 * Unpacks one raw deflate stream through zlib into a buffer grown 64 KiB at a time. The pointer
 * overload does the work; the Bytes overload wraps it and drops the consumed count. Failures
 * inside the loop end the zlib state before throwing, since the throw skips the cleanup at the
 * bottom.
 */
#include "platform/gale/Inflate.h"

#include <zlib.h>

#include "runtime/Error.h"

namespace gale {

Inflated inflateRaw(const uint8_t* input, size_t length, size_t limit) {
  Inflated out;
  z_stream z{};
  // Negative window bits: a raw stream with no header or checksum.
  if (inflateInit2(&z, -15) != Z_OK) rt::throwError("Invalid compressed data");
  z.next_in = const_cast<Bytef*>(input);
  z.avail_in = static_cast<uInt>(length);
  constexpr size_t kStep = 65536;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    size_t have = out.data.size();
    out.data.resize(have + kStep);
    z.next_out = out.data.data() + have;
    z.avail_out = static_cast<uInt>(kStep);
    status = inflate(&z, Z_NO_FLUSH);
    // Trims to the bytes written: 70000 bytes of output arrive as 65536, then 4464.
    out.data.resize(have + (kStep - z.avail_out));
    if (out.data.size() > limit) {
      inflateEnd(&z);
      rt::throwError("Invalid compressed data");
    }
    // Z_BUF_ERROR with input left over cannot happen here; without input the stream was cut off.
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&z);
      rt::throwError("Invalid compressed data");
    }
    // Spare output room with no input left means the stream was cut off; a full buffer may just
    // need another pass.
    if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      rt::throwError("Invalid compressed data");
    }
  }
  out.consumed = length - z.avail_in;
  inflateEnd(&z);
  return out;
}

rt::Ref<rt::Bytes> inflateRaw(const rt::Ref<rt::Bytes>& input, size_t limit) {
  if (!input) rt::throwNullObject();
  Inflated result = inflateRaw(input->data().data(), input->data().size(), limit);
  return rt::make<rt::Bytes>(std::move(result.data));
}

}  // namespace gale
