#include "vexel/graphics/tile/VxDrawBaseItem.h"

#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

#include <cstring>
#include <typeinfo>

#include "platform/prism/ShaderFillCompare.h"
#include "vexel/graphics/tile/VxCornerValues.h"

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
  c.method("get_numVertices", &I::get_numVertices);
  c.method("get_numTriangles", &I::get_numTriangles);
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
  type = VxDrawItemType::Unset;
  nextTyped = nullptr;
}

void VxDrawBaseItem::render(rt::Ref<VxCamera>) { ++drawCalls; }

namespace {
// A batch's corner runs against a kept state's floats, read where they are: with every
// value in runs and whole groups asked for, floatsInto gives one group exactly when every
// run's floats are the first's (a single group included), and more than one otherwise.
template <size_t N>
std::optional<bool> runsAre(const VxCornerRuns<N>& values, const std::vector<float>& expected, size_t sameGroups) {
  if (sameGroups != N || expected.size() != N || !values.list()->items().empty()) return std::nullopt;
  const auto& runs = values.runs();
  if (runs.empty()) return false;
  for (const auto& r : runs) {
    float group[N];
    for (size_t k = 0; k < N; ++k) group[k] = static_cast<float>(r.group[k]);
    if (std::memcmp(group, expected.data(), sizeof group) != 0) return false;
  }
  return true;
}

std::optional<bool> cornerRunsAre(const prism::DeferredValues& values, const std::vector<float>& expected,
                                  size_t sameGroups) {
  if (typeid(values) == typeid(VxCornerRuns<1>))
    return runsAre(static_cast<const VxCornerRuns<1>&>(values), expected, sameGroups);
  if (typeid(values) == typeid(VxCornerRuns<4>))
    return runsAre(static_cast<const VxCornerRuns<4>&>(values), expected, sameGroups);
  return std::nullopt;
}

// The states the fills of a walk recorded, newest last. A frame of a batch a note has
// several batches a lane, each the lane's shader at the same values, whose capture costs
// far more than the comparison of what a batch sets.
struct WalkFills {
  static constexpr size_t kKept = 16;
  std::shared_ptr<const prism::ShaderFillState> kept[kKept];
  // Beside each kept state, the slots its shader's set parameters had when it was kept:
  // looked up once, not at every compare.
  static constexpr size_t kSet = 5;
  int32_t slots[kKept][kSet] = {};
  // Batches of the walk that handed their shader colour values, when each kept state was
  // last known to hold its shader's: while none did since, those values are as they were.
  uint64_t colouredAt[kKept] = {};
  uint64_t coloured = 0;
  size_t next = 0;
  int32_t walks = 0;
  std::vector<float> scratch;

  // The state a capture of the shader now would give, when one kept is.
  // What a batch sets of its shader, beside its bitmap input: the flags and the alphas
  // always, the colour values when it is coloured.
  struct SetParameters {
    const prism::ShaderParameterBase* list[kSet];
    explicit SetParameters(const VxGraphicsShader& shader)
        : list{shader.hasTransform.get(), shader.hasColorTransform.get(), shader.alpha.get(),
               shader.colorMultiplier.get(), shader.colorOffset.get()} {}
  };

  const std::shared_ptr<const prism::ShaderFillState>* find(const VxGraphicsShader& shader) {
    const SetParameters set(shader);
    for (size_t i = 1; i <= kKept; ++i) {
      const size_t at = (next + kKept - i) % kKept;
      const auto& state = kept[at];
      if (!state) break;
      if (state->shader.get() != &shader) continue;
      const size_t compared = colouredAt[at] == coloured ? 3 : 5;
      if (prism::capturedAgainAt(*state, shader, std::span(set.list, compared), std::span(slots[at], compared), scratch,
                                 cornerRunsAre)) {
        colouredAt[at] = coloured;
        return &state;
      }
    }
    return nullptr;
  }
  void keep(const std::shared_ptr<const prism::ShaderFillState>& state, const VxGraphicsShader& shader) {
    kept[next] = state;
    colouredAt[next] = coloured;
    const SetParameters set(shader);
    for (size_t k = 0; k < kSet; ++k)
      slots[next][k] = set.list[k] ? prism::shaderSlotOf(shader, *set.list[k]) : -1;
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
    fills.keep(g->beginShaderFill(shader, nullptr), *shader);
  }
  return shader;
}

}  // namespace vexel::graphics::tile
