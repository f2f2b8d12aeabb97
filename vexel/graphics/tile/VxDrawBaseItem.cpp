#include "vexel/graphics/tile/VxDrawBaseItem.h"

#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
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

// What a capture reads of what a batch sets, where all of it is plain: one input, the alpha
// as one value of a per-vertex list, each flag a list of one. Taken of a kept state when it
// is kept and of the shader at a find: with the same slots on both sides, the full
// comparison finds the state is what a capture would give exactly when the two are equal.
struct SetKey {
  const void* shader = nullptr;
  const void* bitmap = nullptr;
  size_t parameters = 0;
  uint32_t alpha = 0;  // the float's bits: a NaN or a signed zero is its own value
  bool linear = false, repeat = false, transform = false, colorTransform = false;
  // Every byte is a field's, so the bytes compare as the fields do, in a few wide loads.
  bool operator==(const SetKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(SetKey) == 2 * sizeof(void*) + sizeof(size_t) + sizeof(uint32_t) + 4 * sizeof(bool));
static_assert(std::has_unique_object_representations_v<SetKey>);

// The key of a state whose set parameters are at `slots` (the flags, then the alpha).
bool keyOf(const prism::ShaderFillState& state, const int32_t* slots, SetKey& key) {
  if (state.matrix || state.inputs.size() != 1) return false;
  const auto& parameters = state.parameters;
  for (size_t k = 0; k < 3; ++k)
    if (slots[k] < 0 || static_cast<size_t>(slots[k]) >= parameters.size()) return false;
  const auto& alpha = parameters[static_cast<size_t>(slots[2])];
  if (alpha.isUniform || std::clamp(alpha.length, 1, 4) != 1 || alpha.values.size() != 1) return false;
  bool flags[2];
  for (size_t k = 0; k < 2; ++k) {
    const auto& flag = parameters[static_cast<size_t>(slots[k])];
    if (!flag.isUniform || flag.values.size() != 1) return false;
    // A flag the shader holds is read as 1 or 0, compared as those floats are.
    if (flag.values[0] == 1.0f) {
      flags[k] = true;
    } else if (flag.values[0] == 0.0f) {
      flags[k] = false;
    } else {
      return false;
    }
  }
  const auto& input = state.inputs.front();
  key.shader = state.shader.get();
  key.bitmap = input.bitmap.get();
  key.parameters = parameters.size();
  std::memcpy(&key.alpha, alpha.values.data(), sizeof key.alpha);
  key.linear = input.linear, key.repeat = input.repeat;
  key.transform = flags[0], key.colorTransform = flags[1];
  return true;
}

// Whether a text equals an interned one, as == finds, without the call where the storage
// tells: two interned texts are equal only when they share it.
bool sameText(const rt::String& text, const rt::String& interned) {
  return text.isSameString(interned) || (!text.isInterned() && text == interned);
}

// The key a capture of the shader would have now, with its set parameters at `slots`.
bool keyOf(const VxGraphicsShader& shader, const int32_t* slots, const HandedAlphas& alphas, SetKey& key) {
  if (shader.__glSourceDirty || shader.__inputBitmapData.size() != 1 || !alphas.held || !alphas.oneGroup)
    return false;
  const prism::ShaderInput* input = shader.__inputBitmapData.front().get();
  const prism::ShaderParameterBool* flags[2] = {shader.hasTransform.get(), shader.hasColorTransform.get()};
  if (!input || !flags[0] || !flags[1] || !shader.alpha) return false;
  // The slots hold these parameters, as shaderParameterAt would find: Bools come first,
  // then Ints, then Floats.
  const size_t bools = shader.__paramBool.size(), beforeFloats = bools + shader.__paramInt.size();
  for (size_t k = 0; k < 2; ++k)
    if (slots[k] < 0 || static_cast<size_t>(slots[k]) >= bools ||
        shader.__paramBool[static_cast<size_t>(slots[k])].get() != flags[k])
      return false;
  const size_t alphaAt = static_cast<size_t>(slots[2]) - beforeFloats;
  if (slots[2] < 0 || static_cast<size_t>(slots[2]) < beforeFloats || alphaAt >= shader.__paramFloat.size() ||
      shader.__paramFloat[alphaAt] != shader.alpha)
    return false;
  bool values[2];
  for (size_t k = 0; k < 2; ++k) {
    // Read in place: the list's own reads check each index.
    const rt::Array<bool>* list = flags[k]->value.get();
    if (!list) return false;
    const std::vector<bool>& bits = list->items();
    if (bits.size() != 1) return false;
    values[k] = bits.front();
  }
  key.shader = &shader;
  key.bitmap = input->input.get();
  key.parameters = beforeFloats + shader.__paramFloat.size();
  std::memcpy(&key.alpha, alphas.group, sizeof key.alpha);
  key.linear = sameText(input->filter, prism::linearFilterText());
  key.repeat = sameText(input->wrap, prism::repeatWrapText());
  key.transform = values[0], key.colorTransform = values[1];
  return true;
}

// The states the fills of a walk recorded, the newest kKept of them. A frame of a batch a
// note has several batches a lane, each the lane's shader at the same values, whose
// capture costs far more than the comparison of what a batch sets.
struct WalkFills {
  static constexpr size_t kKept = 16;  // a power of two
  static_assert((kKept & (kKept - 1)) == 0);
  // Keep number k (counted from 1 over every walk) sits at (k - 1) mod kKept until keep
  // k + kKept takes its place or its walk ends.
  prism::FrameShared<const prism::ShaderFillState> kept[kKept];
  // Beside each kept state, the keep before it of the same shader (0: none): a find walks
  // a shader's own states, newest first, from the number the shader notes.
  uint64_t olderSame[kKept] = {};
  // Beside each kept state, the slots its shader's set parameters had when it was kept.
  static constexpr size_t kSet = 5;
  int32_t slots[kKept][kSet] = {};
  // Beside each kept state, its key, when it has one.
  SetKey keys[kKept];
  bool keyed[kKept] = {};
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

  // Whether the kept state at `at` is what a capture of the shader now would give; `now`
  // is the shader's key (at its noted slots), when it has one.
  bool capturedAgainAt(size_t at, const VxGraphicsShader& shader, const SetParameters& set,
                       const HandedAlphas& alphas, const SetKey* now) {
    const auto& state = kept[at];
    const size_t compared = colouredAt[at] == coloured ? 3 : 5;
    if (compared == 3 && now && keyed[at] && std::equal(slots[at], slots[at] + 3, shader.walkNotes.slots))
      return keys[at] == *now;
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
  const prism::FrameShared<const prism::ShaderFillState>* find(const VxGraphicsShader& shader,
                                                            const VxDrawBaseItem::CornerAlphas& corners) {
    uint64_t keep = shader.walkNotes.newestKept;
    if (!isKept(keep)) return nullptr;
    const SetParameters set(shader);
    const HandedAlphas alphas = handed(corners);
    SetKey key;
    const SetKey* now = shader.walkNotes.slotsKnown && keyOf(shader, shader.walkNotes.slots, alphas, key) ? &key : nullptr;
    // Each step goes to an older keep, so the walk ends at the first one let go.
    for (; isKept(keep); keep = olderSame[at(keep)])
      if (capturedAgainAt(at(keep), shader, set, alphas, now)) return &kept[at(keep)];
    return nullptr;
  }
  void keep(const prism::FrameShared<const prism::ShaderFillState>& state, VxGraphicsShader& shader) {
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
    keyed[to] = keyOf(*state, slots[to], keys[to]);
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
  if (const prism::ShaderParameterBool* p = parameter.get(); p && p->value) {
    const std::vector<bool>& bits = p->value->items();
    if (!bits.empty() && bits.front() == value) return;
  }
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

VxGraphicsShader& VxDrawBaseItem::beginShaderFill(const rt::Ref<VxCamera>& camera,
                                                 const rt::Ref<VxGraphicsShader>& own, const CornerAlphas& alphas,
                                                 const CornerColors& colorMultipliers,
                                                 const CornerColors& colorOffsets, bool repeat) {
  // Every batch of every frame writes these: interned, the texts are neither made nor counted.
  const rt::String &linear = prism::linearFilterText(), &repeated = prism::repeatWrapText();
  static const rt::String nearest = rt::String::intern("nearest");
  // The item's own shader, else its graphic's: either is held by the item throughout, so
  // it is used where it is, not counted up and down.
  VxGraphicsShader& shader = own ? *own : *graphics->shader;
  // Mostly what the batch before of this shader set: then nothing is counted up and down.
  prism::ShaderInput& input = *shader.bitmap;
  if (input.input != graphics->bitmap) input.input = graphics->bitmap;
  const rt::String& filter = camera->antialiasing || antialiasing ? linear : nearest;
  if (!input.filter.isSameString(filter)) input.filter = filter;
  if (repeat && !input.wrap.isSameString(repeated)) input.wrap = repeated;
  // Lists no one read go with their runs held back: the capture converts those in place.
  alphas.handTo(shader.alpha->value);
  const bool transformed = colored || hasColorOffsets;
  if (transformed) {
    colorMultipliers.handTo(shader.colorMultiplier->value);
    colorOffsets.handTo(shader.colorOffset->value);
  }
  setFlag(shader.hasTransform, true);
  setFlag(shader.hasColorTransform, transformed);
  const auto& g = camera->canvas->graphics();
  g->overrideBlendMode(blend);
  WalkFills& fills = walkFills;
  if (transformed) ++fills.coloured;
  if (fills.walks == 0) {
    g->beginShaderFill(rt::Ref<prism::Shader>(&shader), nullptr);
  } else if (const auto* same = fills.find(shader, alphas)) {
    g->beginShaderFill(*same);
  } else {
    fills.keep(g->beginShaderFill(rt::Ref<prism::Shader>(&shader), nullptr), shader);
  }
  return shader;
}

}  // namespace vexel::graphics::tile
