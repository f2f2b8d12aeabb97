// Zip archives (mods' packed atlases): bytes read to a list of entries or are refused,
// and every compressed entry inflates or is refused.
#include "FuzzInput.h"
#include "vxanimate/zip/Zip.h"

using vxanimate::zip::Zip;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    Zip::unzip(Zip::readZip(vxfuzz::bytes(data, size)));
  });
  return 0;
}
