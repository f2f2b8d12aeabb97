#include "vexel/graphics/tile/VxDrawBaseItem.h"

#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

#include <algorithm>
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

// What a batch handed its shader's alpha: its own runs (held), all of one value or not.
struct HandedAlphas {
  bool held = false;
  bool oneGroup = false;
  float group[1] = {0};
};

HandedAlphas handed(const VxDrawBaseItem::CornerAlphas& alphas) {
  HandedAlphas out;
  out.held = alphas.handsRuns();
  out.oneGroup = out.held && alphas.heldAsOneGroup(out.group);
  return out;
}

enum class Quick { Same, Differs, Unknown };

// capturedAgainAt's answer for the flags and the alpha a batch sets, worked out from the
// state's own slots where that is plain (flags as uniforms, the alpha as one group of runs
// handed over), else Unknown: the full comparison then tells.
Quick quickCompare(const prism::ShaderFillState& state, const VxGraphicsShader& shader, const int32_t* slots,
                   const HandedAlphas& alphas) {
  if (!prism::sameShaderAndInputs(state, shader)) return Quick::Differs;
  const auto& parameters = state.parameters;
  const size_t bools = shader.__paramBool.size(), beforeFloats = bools + shader.__paramInt.size();
  const int32_t alphaAt = slots[2];
  const prism::ShaderParameterBase* alpha = shader.alpha.get();
  if (!alpha || !alphas.held || alphaAt < 0 || static_cast<size_t>(alphaAt) < beforeFloats ||
      static_cast<size_t>(alphaAt) >= parameters.size() || shader.__paramFloat[alphaAt - beforeFloats].get() != alpha)
    return Quick::Unknown;
  const auto& alphaSlot = parameters[static_cast<size_t>(alphaAt)];
  if (alphaSlot.isUniform || std::clamp(alphaSlot.length, 1, 4) != 1 || alphaSlot.values.size() != 1) return Quick::Unknown;
  // The held comparison's own case: one expected value against runs that all convert to it.
  if (!alphas.oneGroup || std::memcmp(alphas.group, alphaSlot.values.data(), sizeof alphas.group) != 0)
    return Quick::Differs;
  const prism::ShaderParameterBool* flags[2] = {shader.hasTransform.get(), shader.hasColorTransform.get()};
  for (size_t k = 0; k < 2; ++k) {
    const int32_t at = slots[k];
    if (!flags[k] || at < 0 || static_cast<size_t>(at) >= bools || shader.__paramBool[at].get() != flags[k])
      return Quick::Unknown;
    const auto& slot = parameters[static_cast<size_t>(at)];
    if (!slot.isUniform) return Quick::Unknown;
    const auto& values = flags[k]->value;
    const size_t n = values ? static_cast<size_t>(values->length()) : 0;
    if (n != slot.values.size()) return Quick::Differs;
    for (size_t i = 0; i < n; ++i)
      if (slot.values[i] != (values->get(static_cast<int32_t>(i)) ? 1.0f : 0.0f)) return Quick::Differs;
  }
  return Quick::Same;
}

// The states the fills of a walk recorded, the newest kKept of them. A frame of a batch a
// note has several batches a lane, each the lane's shader at the same values, whose
// capture costs far more than the comparison of what a batch sets.
struct WalkFills {
  static constexpr size_t kKept = 16;  // a power of two
  static_assert((kKept & (kKept - 1)) == 0);
  // Keep number k (counted from 1 over every walk) sits at (k - 1) mod kKept until keep
  // k + kKept takes its place or its walk ends.
  std::shared_ptr<const prism::ShaderFillState> kept[kKept];
  // Beside each kept state, the keep before it of the same shader (0: none): a find walks
  // a shader's own states, newest first, from the number the shader notes.
  uint64_t olderSame[kKept] = {};
  // Beside each kept state, the slots its shader's set parameters had when it was kept.
  static constexpr size_t kSet = 5;
  int32_t slots[kKept][kSet] = {};
  // Batches of the walk that handed their shader colour values, when each kept state was
  // last known to hold its shader's: while none did since, those values are as they were.
  uint64_t colouredAt[kKept] = {};
  uint64_t coloured = 0;
  uint64_t keeps = 0;
  uint64_t walkFirst = 0;  // keeps before the walk began: none of those is kept now
  int32_t walks = 0;
  std::vector<float> scratch;

  static size_t at(uint64_t keep) { return static_cast<size_t>(keep - 1) & (kKept - 1); }
  bool isKept(uint64_t keep) const { return keep > walkFirst && keeps - keep < kKept; }

  // What a batch sets of its shader, beside its bitmap input: the flags and the alphas
  // always, the colour values when it is coloured.
  struct SetParameters {
    const prism::ShaderParameterBase* list[kSet];
    explicit SetParameters(const VxGraphicsShader& shader)
        : list{shader.hasTransform.get(), shader.hasColorTransform.get(), shader.alpha.get(),
               shader.colorMultiplier.get(), shader.colorOffset.get()} {}
  };

  // Whether the kept state at `at` is what a capture of the shader now would give.
  bool capturedAgainAt(size_t at, const VxGraphicsShader& shader, const SetParameters& set,
                       const HandedAlphas& alphas) {
    const auto& state = kept[at];
    const size_t compared = colouredAt[at] == coloured ? 3 : 5;
    if (compared == 3) {
      const Quick quick = quickCompare(*state, shader, slots[at], alphas);
      if (quick != Quick::Unknown) return quick == Quick::Same;
    }
    if (!prism::capturedAgainAt(*state, shader, std::span(set.list, compared), std::span(slots[at], compared),
                                scratch, cornerRunsAre))
      return false;
    colouredAt[at] = coloured;
    return true;
  }

  // The state a capture of the shader now would give, when one kept is.
  const std::shared_ptr<const prism::ShaderFillState>* find(const VxGraphicsShader& shader,
                                                            const VxDrawBaseItem::CornerAlphas& corners) {
    uint64_t keep = shader.walkNotes.newestKept;
    if (!isKept(keep)) return nullptr;
    const SetParameters set(shader);
    const HandedAlphas alphas = handed(corners);
    // Each step goes to an older keep, so the walk ends at the first one let go.
    for (; isKept(keep); keep = olderSame[at(keep)])
      if (capturedAgainAt(at(keep), shader, set, alphas)) return &kept[at(keep)];
    return nullptr;
  }
  void keep(const std::shared_ptr<const prism::ShaderFillState>& state, VxGraphicsShader& shader) {
    auto& notes = shader.walkNotes;
    // The shader's slots from its last keep, while its lists still hold them there: the
    // comparisons check a slot before they trust it all the same.
    const SetParameters set(shader);
    bool known = notes.slotsKnown;
    for (size_t k = 0; k < kSet && known; ++k)
      known = prism::shaderParameterAt(shader, notes.slots[k]) == set.list[k];
    if (!known) {
      for (size_t k = 0; k < kSet; ++k) notes.slots[k] = set.list[k] ? prism::shaderSlotOf(shader, *set.list[k]) : -1;
      notes.slotsKnown = true;
    }
    const size_t to = at(++keeps);
    std::copy(notes.slots, notes.slots + kSet, slots[to]);
    kept[to] = state;
    olderSame[to] = notes.newestKept;
    notes.newestKept = keeps;
    colouredAt[to] = coloured;
  }
  void clear() {
    // The states let go with the walk: they hold their shaders and bitmaps.
    for (auto& state : kept) state = nullptr;
    walkFirst = keeps;
  }
};

// Batches render on the main thread alone, as their shared counts and free lists say.
// Made before anything runs: no guard is read at every batch.
constinit WalkFills walkFills;
}  // namespace

VxDrawBaseItem::StackWalk::StackWalk() { ++walkFills.walks; }
VxDrawBaseItem::StackWalk::~StackWalk() {
  if (--walkFills.walks == 0) walkFills.clear();
}

namespace {
// setParameterValue's test inline: every batch sets both flags, mostly to what they hold.
[[gnu::always_inline]] inline void setFlag(const rt::Ref<prism::ShaderParameterBool>& parameter, bool value) {
  if (parameter && parameter->value && !parameter->value->empty() && parameter->value->get(0) == value) return;
  VxDrawBaseItem::setParameterValue(parameter, value);
}
}  // namespace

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
  // Mostly what the batch before of this shader set: then nothing is counted up and down.
  prism::ShaderInput& input = *shader->bitmap;
  if (input.input != graphics->bitmap) input.input = graphics->bitmap;
  const rt::String& filter = camera->antialiasing || antialiasing ? linear : nearest;
  if (!input.filter.isSameString(filter)) input.filter = filter;
  if (repeat && !input.wrap.isSameString(repeated)) input.wrap = repeated;
  // Lists no one read go with their runs held back: the capture converts those in place.
  alphas.handTo(shader->alpha->value);
  const bool transformed = colored || hasColorOffsets;
  if (transformed) {
    colorMultipliers.handTo(shader->colorMultiplier->value);
    colorOffsets.handTo(shader->colorOffset->value);
  }
  setFlag(shader->hasTransform, true);
  setFlag(shader->hasColorTransform, transformed);
  const auto& g = camera->canvas->graphics();
  g->overrideBlendMode(blend);
  WalkFills& fills = walkFills;
  if (transformed) ++fills.coloured;
  if (fills.walks == 0) {
    g->beginShaderFill(shader, nullptr);
  } else if (const auto* same = fills.find(*shader, alphas)) {
    g->beginShaderFill(*same);
  } else {
    fills.keep(g->beginShaderFill(shader, nullptr), *shader);
  }
  return shader;
}

}  // namespace vexel::graphics::tile
