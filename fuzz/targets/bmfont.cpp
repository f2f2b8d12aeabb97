// Bitmap-font descriptions (AngelCode text, XML and binary, told apart by their
// content): a description fills a font cut from a graphic or is refused.
#include "FuzzEngine.h"
#include "FuzzInput.h"
#include "vexel/graphics/frames/VxBitmapFont.h"

using vexel::graphics::frames::VxBitmapFont;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vxfuzz::EngineInput engine;
  vxfuzz::refusalsAllowed([&] {
    VxBitmapFont::Ref font = VxBitmapFont::fromAngelCode(engine.sheet(), rt::Value(vxfuzz::bytes(data, size)));
    if (!font) return;
    for (int32_t c : {0, 32, 65, 66, 0xE9}) {
      if (font->charExists(c)) font->getCharWidth(c);
      font->getKerning(65, c);
    }
    font->destroy();
  });
  return 0;
}
