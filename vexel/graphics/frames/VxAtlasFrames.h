#pragma once
// The frames of a texture atlas: named regions of a graphic with their own source size,
// offset, storage turn, flips and duration, and the readers of the atlas description
// formats. A graphic's atlas is read once: a reader returns the collection already filed
// for the graphic without looking at the description again.
#include "runtime/Record.h"
#include "vexel/graphics/frames/VxFramesCollection.h"

namespace vexel::graphics::frames {

class VxAtlasFrames : public VxFramesCollection {
  RT_CLASS(VxAtlasFrames, VxFramesCollection, "vexel.graphics.frames.VxAtlasFrames")
 public:
  using Ref = rt::Ref<VxAtlasFrames>;

  // Graphics whose frames came in through addAtlas; each holds one use for this collection.
  rt::Ref<rt::Array<rt::Ref<VxGraphic>>> usedGraphics;

  void construct(rt::Ref<VxGraphic> parent, math::VxPoint border = nullptr);

  Ref addAtlas(Ref collection, bool overwriteHash = false);
  Ref concat(Ref collection, bool overwriteHash = false);
  VxFramesCollection::Ref addBorder(math::VxPoint border) override;
  void destroy() override;

  static Ref findFrame(rt::Ref<VxGraphic> graphic, math::VxPoint border = nullptr);
  static Ref fromSparrow(rt::Value source, rt::Value description);
  static Ref fromTexturePackerJson(rt::Value source, rt::Value description, bool readDurations = false);
  static void texturePackerHelper(rt::String frameName, rt::Value frameData, Ref frames, bool readDurations = false);
  static Ref fromSpriteSheetPacker(rt::Value source, rt::String description);
  static Ref fromTexturePackerXml(rt::Value source, rt::Value description);
  static Ref fromLibGdx(rt::Value source, rt::String description);
  static Ref fromAseprite(rt::Value source, rt::Value description);
  // The two numbers of one "key: x, y" line; each missing when its text holds none.
  static rt::Ref<rt::Record> getDimensions(rt::String line);
};

}  // namespace vexel::graphics::frames
