#pragma once
// One node of the run-time atlas's packing tree: a rectangle of the atlas bitmap that is
// free, holds one image (under its key), or is divided into two children.
#include <cstdint>

#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::graphics::frames {
class VxImageFrame;
class VxTileFrames;
}  // namespace vexel::graphics::frames

namespace vexel::graphics::atlas {

class VxAtlas;

class VxNode : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxNode, rt::Object, "vexel.graphics.atlas.VxNode")
 public:
  using Ref = rt::Ref<VxNode>;

  Ref left;
  Ref right;
  rt::Ref<math::VxRect> rect;
  rt::String key;
  bool filled = false;
  // The atlas owns its tree, so the link back is weak.
  rt::WeakRef<VxAtlas> atlas;
  bool rotated = false;

  VxNode();
  ~VxNode() override;
  void construct(rt::Ref<math::VxRect> rect, rt::Ref<VxAtlas> atlas, bool filled = false, rt::String key = "",
                 bool rotated = false);

  bool canPlace(int32_t width, int32_t height) const { return rect->width >= width && rect->height >= height; }
  rt::Ref<frames::VxImageFrame> getImageFrame();
  rt::Ref<frames::VxTileFrames> getTileFrames(math::VxPoint tileSize, math::VxPoint tileSpacing = nullptr,
                                              math::VxPoint tileBorder = nullptr);
  void destroy() override;

  int32_t get_x() const;
  int32_t get_y() const;
  int32_t get_width() const;
  int32_t set_width(int32_t value);
  int32_t get_height() const;
  int32_t set_height(int32_t value);
  bool get_isEmpty() const { return !filled && !left && !right; }
};

}  // namespace vexel::graphics::atlas
