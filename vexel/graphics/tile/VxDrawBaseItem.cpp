#include "vexel/graphics/tile/VxDrawBaseItem.h"

#include <algorithm>

#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel::graphics::tile {

int32_t VxDrawBaseItem::drawCalls = 0;

const rt::EnumInfo& drawItemTypeEnum() {
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.graphics.tile.VxDrawItemType", {{"TILES"}, {"TRIANGLES"}});
  return e;
}

namespace {
[[maybe_unused]] const rt::EnumInfo& registeredItemType = drawItemTypeEnum();
}  // namespace

RT_REGISTER(VxDrawBaseItem)
void VxDrawBaseItem::bind(rt::ClassBuilder<VxDrawBaseItem>& c) {
  using I = VxDrawBaseItem;
  c.field("nextTyped", &I::nextTyped);
  c.field("next", &I::next);
  c.field("graphics", &I::graphics);
  c.field("antialiasing", &I::antialiasing);
  c.field("colored", &I::colored);
  c.field("hasColorOffsets", &I::hasColorOffsets);
  c.field("blending", &I::blending);
  c.field("blend", &I::blend);
  c.field("type", &I::type);
  c.readOnly("numVertices", &I::get_numVertices);
  c.readOnly("numTriangles", &I::get_numTriangles);
  c.method("reset", &I::reset);
  c.method("dispose", &I::dispose);
  c.method("render", &I::render, {"camera"});
  c.method("addQuad", &I::addQuad, {"frame", "matrix", "transform"});
  c.staticField("drawCalls", &I::drawCalls);
  c.staticMethod("blendToInt", &I::blendToInt, {"blend"});
  c.constructor<>();
}

VxDrawBaseItem::VxDrawBaseItem() = default;
VxDrawBaseItem::~VxDrawBaseItem() = default;

void VxDrawBaseItem::reset() {
  boxCount_ = 0;
  coversAnywhere_ = false;
  graphics = nullptr;
  antialiasing = false;
  nextTyped = nullptr;
  next = nullptr;
}

void VxDrawBaseItem::dispose() {
  graphics = nullptr;
  next = nullptr;
  nextTyped = nullptr;
}

void VxDrawBaseItem::render(rt::Ref<VxCamera>) { ++drawCalls; }

namespace {
VxDrawBaseItem::Box unionOf(const VxDrawBaseItem::Box& a, const VxDrawBaseItem::Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
double areaOf(const VxDrawBaseItem::Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }
}  // namespace

void VxDrawBaseItem::cover(const Box& box) {
  if (coversAnywhere_) return;
  // Neighbours closer than this share a box: a lane's notes make one column.
  constexpr double kNear = 32;
  const Box near{box.x0 - kNear, box.y0 - kNear, box.x1 + kNear, box.y1 + kNear};
  int32_t best = -1;
  double bestGrowth = 0;
  for (int32_t i = 0; i < boxCount_; ++i) {
    if (near.overlaps(boxes_[i])) {
      boxes_[i] = unionOf(boxes_[i], box);
      return;
    }
    const double growth = areaOf(unionOf(boxes_[i], box)) - areaOf(boxes_[i]);
    if (best < 0 || growth < bestGrowth) best = i, bestGrowth = growth;
  }
  if (boxCount_ < kMaxBoxes) {
    boxes_[boxCount_++] = box;
    return;
  }
  boxes_[best] = unionOf(boxes_[best], box);
}

bool VxDrawBaseItem::mayOverlap(const Box& box) const {
  if (coversAnywhere_) return true;
  for (int32_t i = 0; i < boxCount_; ++i)
    if (boxes_[i].overlaps(box)) return true;
  return false;
}

void VxDrawBaseItem::setParameterValue(const rt::Ref<prism::ShaderParameterBool>& parameter, bool value) {
  if (!parameter->value) parameter->value = rt::newArray<bool>();
  parameter->value->set(0, value);
}

rt::Ref<VxGraphicsShader> VxDrawBaseItem::beginShaderFill(const rt::Ref<VxCamera>& camera,
                                                         rt::Ref<VxGraphicsShader> shader, const CornerAlphas& alphas,
                                                         const CornerColors& colorMultipliers,
                                                         const CornerColors& colorOffsets, bool repeat) {
  // Every batch of every frame writes these: interned, the texts are neither made nor counted.
  static const rt::String linear = rt::String::intern("linear"), nearest = rt::String::intern("nearest"),
                          repeated = rt::String::intern("repeat");
  if (!shader) shader = graphics->shader;
  shader->bitmap->input = graphics->bitmap;
  shader->bitmap->filter = camera->antialiasing || antialiasing ? linear : nearest;
  if (repeat) shader->bitmap->wrap = repeated;
  // Lists no one read go with their runs held back: the capture converts those in place.
  alphas.handTo(shader->alpha->value);
  const bool transformed = colored || hasColorOffsets;
  if (transformed) {
    colorMultipliers.handTo(shader->colorMultiplier->value);
    colorOffsets.handTo(shader->colorOffset->value);
  }
  setParameterValue(shader->hasTransform, true);
  setParameterValue(shader->hasColorTransform, transformed);
  const auto& g = camera->canvas->graphics();
  g->overrideBlendMode(blend);
  g->beginShaderFill(shader, nullptr);
  return shader;
}

void VxDrawBaseItem::appendCorners(int32_t corners, const prism::ColorTransform* t, CornerAlphas& alphas,
                                   CornerColors& colorMultipliers, CornerColors& colorOffsets) const {
  if (corners <= 0) return;
  const size_t n = static_cast<size_t>(corners);
  alphas.append({t ? t->alphaMultiplier : 1.0}, n);
  if (!colored && !hasColorOffsets) return;
  if (!colorMultipliers) colorMultipliers.makeList();
  if (!colorOffsets) colorOffsets.makeList();
  const double multipliers[4] = {t ? t->redMultiplier : 1, t ? t->greenMultiplier : 1, t ? t->blueMultiplier : 1, 1};
  const double offsets[4] = {t ? t->redOffset : 0, t ? t->greenOffset : 0, t ? t->blueOffset : 0,
                             t ? t->alphaOffset : 0};
  colorMultipliers.append(multipliers, n);
  colorOffsets.append(offsets, n);
}

}  // namespace vexel::graphics::tile
