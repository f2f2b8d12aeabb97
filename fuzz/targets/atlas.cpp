// The atlas readers, one program per format (VX_ATLAS names it): a description cuts a
// graphic into frames or is refused, and the frames it made can be listed and dropped.
#include <string_view>

#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

using vexel::graphics::frames::VxAtlasFrames;

namespace {

constexpr std::string_view kReader = VX_ATLAS;

VxAtlasFrames::Ref read(const rt::Value& sheet, const rt::String& description) {
  if (kReader == "sparrow") return VxAtlasFrames::fromSparrow(sheet, rt::Value(description));
  if (kReader == "packer_json") return VxAtlasFrames::fromTexturePackerJson(sheet, rt::Value(description));
  if (kReader == "aseprite") return VxAtlasFrames::fromAseprite(sheet, rt::Value(description));
  if (kReader == "packer_text") return VxAtlasFrames::fromSpriteSheetPacker(sheet, description);
  if (kReader == "packer_xml") return VxAtlasFrames::fromTexturePackerXml(sheet, rt::Value(description));
  return VxAtlasFrames::fromLibGdx(sheet, description);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::EngineInput engine;
  vxfuzz::refusalsAllowed([&] {
    VxAtlasFrames::Ref atlas = read(engine.sheet(), vxfuzz::text(data, size));
    if (!atlas) return;
    for (const auto& frame : *atlas->frames) atlas->getByName(frame->name);
    atlas->destroy();
  });
  return 0;
}
