#pragma once
// One batch of a camera's draw stack: primitives of one graphic, colour mode, blend
// mode, smoothing and shader, handed to the display kit as one shader fill. Items are
// never destroyed: cameras reset them and recycle them through shared free lists.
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

// Unset stands for a null type (after dispose, or null written by name); the enum by
// name has only the two kinds.
enum class VxDrawItemType : int32_t { TILES, TRIANGLES, Unset = -1 };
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

  // While one lives, the batches rendered are one walk over a camera's draw stack: between
  // two of them nothing but a batch sets a shader, so a batch whose shader reads as it did
  // for an earlier batch of the walk records that batch's state again.
  class StackWalk {
   public:
    StackWalk();
    ~StackWalk();
    StackWalk(const StackWalk&) = delete;
    StackWalk& operator=(const StackWalk&) = delete;
  };

 protected:
  // Points the shader (`own`, else the graphic's) at this batch's texture and per-vertex
  // values, starts its fill on the camera's canvas, and gives the shader filled.
  VxGraphicsShader& beginShaderFill(const rt::Ref<VxCamera>& camera, const rt::Ref<VxGraphicsShader>& own,
                                    const CornerAlphas& alphas, const CornerColors& colorMultipliers,
                                    const CornerColors& colorOffsets, bool repeat);
  // Appends the per-vertex colour-transform values of `corners` vertices. Inline: with a
  // quad's four corners it folds into the quad's own append.
  [[gnu::always_inline]] void appendCorners(int32_t corners, const prism::ColorTransform* t, CornerAlphas& alphas,
                                             CornerColors& colorMultipliers, CornerColors& colorOffsets) const {
    if (corners <= 0) return;
    const size_t n = static_cast<size_t>(corners);
    // No transform reads as the identity.
    double alpha = 1, multipliers[4] = {1, 1, 1, 1}, offsets[4] = {0, 0, 0, 0};
    if (t) {
      alpha = t->alphaMultiplier;
      multipliers[0] = t->redMultiplier, multipliers[1] = t->greenMultiplier, multipliers[2] = t->blueMultiplier;
      offsets[0] = t->redOffset, offsets[1] = t->greenOffset, offsets[2] = t->blueOffset, offsets[3] = t->alphaOffset;
    }
    alphas.append({alpha}, n);
    if (!colored && !hasColorOffsets) return;
    if (!colorMultipliers) colorMultipliers.makeList();
    if (!colorOffsets) colorOffsets.makeList();
    colorMultipliers.append(multipliers, n);
    colorOffsets.append(offsets, n);
  }
};

}  // namespace vexel::graphics::tile

template <>
struct rt::Convert<vexel::graphics::tile::VxDrawItemType> {
  static vexel::graphics::tile::VxDrawItemType from(const Value& v) {
    if (v.isNull()) return vexel::graphics::tile::VxDrawItemType::Unset;
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &vexel::graphics::tile::drawItemTypeEnum()
               ? static_cast<vexel::graphics::tile::VxDrawItemType>(e->index())
               : vexel::graphics::tile::VxDrawItemType::TILES;
  }
  static Value to(vexel::graphics::tile::VxDrawItemType t) {
    if (t == vexel::graphics::tile::VxDrawItemType::Unset) return Value();
    return vexel::graphics::tile::drawItemTypeEnum().createByIndex(static_cast<int32_t>(t));
  }
  static vexel::graphics::tile::VxDrawItemType empty() { return vexel::graphics::tile::VxDrawItemType::TILES; }
};
