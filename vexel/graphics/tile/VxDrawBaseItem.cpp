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

namespace {
// The states the fills of a walk recorded, newest last. A frame of a batch a note has
// several batches a lane, each the lane's shader at the same values, whose capture costs
// far more than the comparison of what a batch sets.
struct WalkFills {
  static constexpr size_t kKept = 16;
  std::shared_ptr<const prism::ShaderFillState> kept[kKept];
  // Batches of the walk that handed their shader colour values, when each kept state was
  // last known to hold its shader's: while none did since, those values are as they were.
  uint64_t colouredAt[kKept] = {};
  uint64_t coloured = 0;
  size_t next = 0;
  int32_t walks = 0;
  std::vector<float> scratch;

  // The state a capture of the shader now would give, when one kept is.
  const std::shared_ptr<const prism::ShaderFillState>* find(const VxGraphicsShader& shader) {
    // What a batch sets of its shader, beside its bitmap input: the flags and the alphas
    // always, the colour values when it is coloured.
    const prism::ShaderParameterBase* const set[] = {shader.hasTransform.get(), shader.hasColorTransform.get(),
                                                     shader.alpha.get(), shader.colorMultiplier.get(),
                                                     shader.colorOffset.get()};
    for (size_t i = 1; i <= kKept; ++i) {
      const size_t at = (next + kKept - i) % kKept;
      const auto& state = kept[at];
      if (!state) break;
      if (state->shader.get() != &shader) continue;
      const size_t compared = colouredAt[at] == coloured ? 3 : 5;
      if (state->capturedAgainAs(shader, std::span(set, compared), scratch)) {
        colouredAt[at] = coloured;
        return &state;
      }
    }
    return nullptr;
  }
  void keep(const std::shared_ptr<const prism::ShaderFillState>& state) {
    kept[next] = state;
    colouredAt[next] = coloured;
    next = (next + 1) % kKept;
  }
  void clear() {
    // The states let go with the walk: they hold their shaders and bitmaps.
    for (auto& state : kept) state = nullptr;
    next = 0;
  }
};
// Batches render on the main thread alone, as their shared counts and free lists say.
WalkFills& walkFills() {
  static WalkFills fills;
  return fills;
}
}  // namespace

VxDrawBaseItem::StackWalk::StackWalk() { ++walkFills().walks; }
VxDrawBaseItem::StackWalk::~StackWalk() {
  WalkFills& fills = walkFills();
  if (--fills.walks == 0) fills.clear();
}

void VxDrawBaseItem::setParameterValue(const rt::Ref<prism::ShaderParameterBool>& parameter, bool value) {
  if (!parameter->value) parameter->value = rt::newArray<bool>();
  // Every batch sets both flags, mostly to what they hold already.
  const auto& values = *parameter->value;
  if (!values.empty() && values.get(0) == value) return;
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
  WalkFills& fills = walkFills();
  if (transformed) ++fills.coloured;
  if (fills.walks == 0) {
    g->beginShaderFill(shader, nullptr);
  } else if (const auto* same = fills.find(*shader)) {
    g->beginShaderFill(*same);
  } else {
    fills.keep(g->beginShaderFill(shader, nullptr));
  }
  return shader;
}

}  // namespace vexel::graphics::tile
