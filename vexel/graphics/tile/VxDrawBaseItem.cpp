#include "vexel/graphics/tile/VxDrawBaseItem.h"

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

}  // namespace vexel::graphics::tile
