// Asset manifests: a text is a manifest or is refused; a manifest makes a library whose
// entries answer by id.
#include "FuzzInput.h"
#include "platform/gale/AssetLibrary.h"
#include "platform/gale/AssetManifest.h"
#include "runtime/Record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::refusalsAllowed([&] {
    rt::Ref<gale::AssetManifest> manifest = gale::AssetManifest::parse(vxfuzz::text(data, size), "lib/");
    if (!manifest) return;
    rt::Ref<gale::AssetLibrary> library = gale::AssetLibrary::fromManifest(manifest);
    if (!library) return;
    for (const rt::Value& item : manifest->assets->items()) {
      rt::Value id = item.as<rt::Record>()->get("id");
      if (!id.isString()) continue;
      library->exists(id.asString(), "TEXT");
      library->getType(id.asString());
      library->getPath(id.asString());
    }
    library->list("IMAGE");
  });
  return 0;
}
