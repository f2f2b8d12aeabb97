#pragma once
// One batch of a camera's draw stack: primitives of one graphic, colour mode, blend
// mode, smoothing and shader, handed to the display kit as one shader fill. Items are
// never destroyed: cameras reset them and recycle them through shared free lists.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/prism/BlendMode.h"
#include "platform/prism/Shader.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "vexel/graphics/tile/VxCornerValues.h"

namespace vexel { class VxCamera; }
namespace vexel::graphics { class VxGraphic; }
namespace vexel::graphics::frames { class VxFrame; }

namespace vexel::graphics::tile {

class VxGraphicsShader;

enum class VxDrawItemType : int32_t { TILES, TRIANGLES };
const rt::EnumInfo& drawItemTypeEnum();

class VxDrawBaseItem : public rt::Object {
  RT_CLASS(VxDrawBaseItem, rt::Object, "vexel.graphics.tile.VxDrawBaseItem")
 public:
  using FloatList = rt::Ref<rt::Array<double>>;
  using IntList = rt::Ref<rt::Array<int32_t>>;
  using CornerAlphas = VxCornerValues<1>;
  using CornerColors = VxCornerValues<4>;  // multipliers or offsets, four per corner

  // The next older item of the same kind (in a camera's chain or a free list).
  rt::Ref<VxDrawBaseItem> nextTyped;
  // The next newer item of the camera's draw stack.
  rt::Ref<VxDrawBaseItem> next;
  rt::Ref<VxGraphic> graphics;
  bool antialiasing = false;
  bool colored = false;
  bool hasColorOffsets = false;
  int32_t blending = 0;
  std::optional<prism::BlendMode> blend;  // none: the kit's normal blending
  VxDrawItemType type = VxDrawItemType::TILES;

  // Item renders since the frame loop last zeroed it: the shader fills of a frame.
  static int32_t drawCalls;
  static int32_t blendToInt(std::optional<prism::BlendMode> blend) { return 0; }

  VxDrawBaseItem();
  ~VxDrawBaseItem() override;
  void construct() {}

  virtual void reset();
  virtual void dispose();
  virtual void render(rt::Ref<VxCamera> camera);
  virtual void addQuad(const rt::Ref<frames::VxFrame>& frame, const rt::Ref<prism::Matrix>& matrix,
                       const rt::Ref<prism::ColorTransform>& transform = nullptr) {}
  virtual int32_t get_numVertices() { return 0; }
  virtual int32_t get_numTriangles() { return 0; }

  static void setParameterValue(const rt::Ref<prism::ShaderParameterBool>& parameter, bool value);

  // Where a batch's primitives may land, in the camera's space: a few boxes around them,
  // or anywhere once one was queued from outside the camera's quad path. A draw may join
  // an older batch only when it overlaps nothing queued after that batch.
  struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  };
  static constexpr int kMaxBoxes = 4;
  void coverAnywhere() { coversAnywhere_ = true; }
  // Takes a finite box in; a few stay apart, further ones merge where they grow least.
  void cover(const Box& box);
  bool mayOverlap(const Box& box) const;

 protected:
  // Points the shader (the item's own or the graphic's) at this batch's texture and
  // per-vertex values and starts its fill on the camera's canvas.
  rt::Ref<VxGraphicsShader> beginShaderFill(const rt::Ref<VxCamera>& camera, rt::Ref<VxGraphicsShader> shader,
                                            const CornerAlphas& alphas, const CornerColors& colorMultipliers,
                                            const CornerColors& colorOffsets, bool repeat);
  // Appends the per-vertex colour-transform values of `corners` vertices.
  void appendCorners(int32_t corners, const prism::ColorTransform* transform, CornerAlphas& alphas,
                     CornerColors& colorMultipliers, CornerColors& colorOffsets) const;

 private:
  Box boxes_[kMaxBoxes] = {};
  int32_t boxCount_ = 0;
  bool coversAnywhere_ = false;
};

}  // namespace vexel::graphics::tile

template <>
struct rt::Convert<vexel::graphics::tile::VxDrawItemType> {
  static vexel::graphics::tile::VxDrawItemType from(const Value& v) {
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &vexel::graphics::tile::drawItemTypeEnum()
               ? static_cast<vexel::graphics::tile::VxDrawItemType>(e->index())
               : vexel::graphics::tile::VxDrawItemType::TILES;
  }
  static Value to(vexel::graphics::tile::VxDrawItemType t) {
    return vexel::graphics::tile::drawItemTypeEnum().createByIndex(static_cast<int32_t>(t));
  }
  static vexel::graphics::tile::VxDrawItemType empty() { return vexel::graphics::tile::VxDrawItemType::TILES; }
};
