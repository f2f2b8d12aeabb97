#include "platform/prism/Graphics.h"
#include "platform/prism/ShaderFillCompare.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/prism/Shader.h"

namespace prism {

namespace {
// Drawings made every frame record the same amounts each time: their states and number
// lists go back to these pools when a drawing is cleared, keeping their storage, so a
// frame does not allocate (and touch fresh pages) for them again.
constexpr size_t kPooled = 64;
// A frame's shader fills, one a batch: notes of interleaved lanes make a batch of nearly
// every note, and states let go beyond what the pool holds are made anew the next frame.
constexpr size_t kPooledStates = 2048;
// Held for a few pointer moves, nearly always by the main thread alone: a flag is far
// cheaper to take than a mutex when no one else has it.
class PoolLock {
 public:
  void lock() noexcept {
    while (held_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { held_.clear(std::memory_order_release); }

 private:
  std::atomic_flag held_;
};
PoolLock poolLock;
// First in, first out: a frame's shader fills come back in the order they were made, so
// the next frame's fill of a shader mostly takes the state that shader filled before,
// whose names and lists already fit it.
// A ring of fixed size, so taking and giving back are a few moves with nothing to make
// first; trivially destroyed, so states given back while the program ends still find it.
static_assert((kPooledStates & (kPooledStates - 1)) == 0);
struct StateRing {
  ShaderFillState* at[kPooledStates];
  size_t first, count;
};
constinit StateRing stateRing{};
// A pool of lists of one kind of value.
template <class T>
std::vector<std::vector<T>>& listPool() {
  static auto* pool = new std::vector<std::vector<T>>;
  return *pool;
}

template <class T>
std::vector<T> takeList() {
  std::lock_guard<PoolLock> guard(poolLock);
  auto& pool = listPool<T>();
  if (pool.empty()) return {};
  std::vector<T> out = std::move(pool.back());
  pool.pop_back();
  return out;
}

template <class T>
void giveList(std::vector<T>& v) {
  if (v.capacity() == 0) return;
  std::lock_guard<PoolLock> guard(poolLock);
  auto& pool = listPool<T>();
  if (pool.size() < kPooled) {
    v.clear();
    pool.push_back(std::move(v));
  }
}

// A state whose objects are let go at once but whose lists keep their storage (and its
// texts, which the next capture of the same shader finds already there).
void recycleState(ShaderFillState* state) {
  state->shader = nullptr;
  // Each input keeps its name for the next capture; its bitmap is let go.
  for (auto& in : state->inputs) in.bitmap = nullptr;
  state->matrix.reset();
  {
    std::lock_guard<PoolLock> guard(poolLock);
    if (stateRing.count < kPooledStates) {
      stateRing.at[(stateRing.first + stateRing.count++) & (kPooledStates - 1)] = state;
      return;
    }
  }
  delete state;
}

// The count blocks of the states' shared pointers, pooled like the states: one is made
// for every capture and let go with the drawing's commands.
// A stack of fixed size, like the states' ring.
struct BlockStack {
  void* at[kPooledStates];
  size_t count;
};
template <class T>
constinit BlockStack blockStack{};
template <class T>
struct PooledBlocks {
  using value_type = T;
  PooledBlocks() = default;
  template <class U>
  PooledBlocks(const PooledBlocks<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n == 1) {
      std::lock_guard<PoolLock> guard(poolLock);
      BlockStack& pool = blockStack<T>;
      if (pool.count > 0) return static_cast<T*>(pool.at[--pool.count]);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* block, size_t n) noexcept {
    if (n == 1) {
      std::lock_guard<PoolLock> guard(poolLock);
      BlockStack& pool = blockStack<T>;
      if (pool.count < kPooledStates) {
        pool.at[pool.count++] = block;
        return;
      }
    }
    ::operator delete(block);
  }
  template <class U>
  bool operator==(const PooledBlocks<U>&) const noexcept {
    return true;
  }
};

// The same text already there is kept: a copy costs a count up and one down.
void keepText(rt::String& to, const rt::String& from) {
  if (!to.isSameString(from)) to = from;
}

FrameShared<ShaderFillState> freshState() {
  ShaderFillState* state = nullptr;
  {
    std::lock_guard<PoolLock> guard(poolLock);
    if (stateRing.count > 0) {
      state = stateRing.at[stateRing.first];
      stateRing.first = (stateRing.first + 1) & (kPooledStates - 1);
      --stateRing.count;
    }
  }
  if (!state) state = new ShaderFillState();
  return FrameShared<ShaderFillState>(state, recycleState, PooledBlocks<ShaderFillState>());
}
}  // namespace

void QuadsCover::joinWhereLeastGrown(const Box& box) {
  int32_t best = 0;
  double bestGrowth = boxes[0].unionWith(box).area() - boxes[0].area();
  for (int32_t i = 1; i < count; ++i) {
    const double growth = boxes[i].unionWith(box).area() - boxes[i].area();
    if (growth < bestGrowth) best = i, bestGrowth = growth;
  }
  boxes[best] = boxes[best].unionWith(box);
}

const ShaderFillState::Input* ShaderFillState::findInput(const char* name) const {
  for (const auto& i : inputs) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

const ShaderFillState::Input* ShaderFillState::findInput(const rt::String& name) const {
  for (const auto& i : inputs) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

const ShaderFillState::Parameter* ShaderFillState::findParameter(const char* name) const {
  for (const auto& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool Graphics::hasShaderFill() const {
  for (const auto& c : live()) {
    if (c.kind == Kind::BeginShaderFill) return true;
  }
  return false;
}

void Graphics::beginFill(uint32_t color, double alpha) {
  Command& c = record(Kind::BeginFill);
  c.color = color & 0xFFFFFFu;
  c.alpha = std::clamp(alpha, 0.0, 1.0);
}

void Graphics::beginBitmapFill(const rt::Ref<BitmapData>& bitmap, const rt::Ref<Matrix>& matrix, bool repeat,
                               bool smooth) {
  Command& c = record(Kind::BeginBitmapFill);
  c.bitmap = bitmap;
  if (matrix) c.matrix = Affine::of(*matrix);
  c.repeat = repeat;
  c.smooth = smooth;
}

bool ShaderFillState::allGroupsSame(const std::vector<float>& values, size_t size) {
  if (size == 0 || values.size() < size || values.size() % size != 0) return false;
  // Compared as bit patterns, a value at a time: lists run to many thousands of values.
  auto bits = [&](size_t i) {
    uint32_t b;
    std::memcpy(&b, &values[i], sizeof b);
    return b;
  };
  for (size_t group = size; group < values.size(); group += size)
    for (size_t k = 0; k < size; ++k)
      if (bits(group + k) != bits(k)) return false;
  return true;
}

namespace {
// A value list as floats, as the parameter's valuesAsFloats gives it, with its common
// cases here: no list (most of the kit's attributes), runs held back, and a uniform's list
// (every flag a batch sets), converted in a plain loop into storage that mostly has its
// size from the last capture.
template <class T>
void valuesInto(const ShaderParameter<T>& p, std::vector<float>& out, size_t sameGroups) {
  const rt::Ref<rt::Array<T>>* list;
  if constexpr (std::is_same_v<T, double>) {
    if (const DeferredValues* deferred = p.value.deferred()) return deferred->floatsInto(out, sameGroups);
    list = &p.value.peek();
  } else {
    list = &p.value;
  }
  if (!*list) return out.clear();
  if (sameGroups > 0) return p.valuesAsFloats(out, sameGroups);
  const auto& items = (*list)->items();
  const size_t n = items.size();
  out.resize(n);
  float* to = out.data();
  for (size_t i = 0; i < n; ++i) to[i] = static_cast<float>(items[i]);
}

// Through the final type, so the kind is known here and the value conversion is inlined.
template <class T>
ShaderFillState::Parameter* captureParameters(ShaderFillState::Parameter* out,
                                              const std::vector<rt::Ref<ShaderParameter<T>>>& from) {
  for (const auto& ref : from) {
    const ShaderParameter<T>& p = *ref;
    ShaderFillState::Parameter& slot = *out++;
    // A slot keeps its name from the last capture: mostly the same shader's, same text.
    if (!slot.name.isSameString(p.name)) {
      slot.name = p.name;
      slot.kitName = !slot.name.isNull() && slot.name.view().starts_with("prism_");
    }
    slot.type = p.type;
    slot.length = p.__length;
    slot.isUniform = p.__isUniform;
    slot.isBool = std::is_same_v<T, bool>;
    slot.isInt = std::is_same_v<T, int32_t>;
    // An attribute whose every vertex has the first vertex's values (one colour for a
    // whole batch, say) is kept as that one group, which the renderer repeats.
    valuesInto(p, slot.values, slot.isUniform ? 0 : static_cast<size_t>(std::clamp(slot.length, 1, 4)));
    slot.set = !slot.values.empty();
  }
  return out;
}

}  // namespace

FrameShared<const ShaderFillState> ShaderFillState::capture(const rt::Ref<Shader>& shader,
                                                            const rt::Ref<Matrix>& matrix) {
  const rt::String &linear = linearFilterText(), &repeat = repeatWrapText();
  Shader& of = *shader;
  of.__initGL();
  auto state = freshState();
  state->shader = shader;
  keepText(state->vertexSource, of.get_glVertexSource());
  keepText(state->fragmentSource, of.get_glFragmentSource());
  // A slot keeps its input's name from the last capture, as the parameters below do.
  const auto& inputs = of.__inputBitmapData;
  if (state->inputs.size() != inputs.size()) state->inputs.resize(inputs.size());
  ShaderFillState::Input* to = state->inputs.data();
  for (const auto& ref : inputs) {
    const ShaderInput& in = *ref;
    ShaderFillState::Input& out = *to++;
    keepText(out.name, in.name);
    out.bitmap = in.input;
    out.linear = in.filter == linear;
    out.repeat = in.wrap == repeat;
  }
  // Sized once: a state mostly comes back to the shader it was captured of last.
  const size_t count = of.__paramBool.size() + of.__paramInt.size() + of.__paramFloat.size();
  if (state->parameters.size() != count) state->parameters.resize(count);
  ShaderFillState::Parameter* slot = state->parameters.data();
  slot = captureParameters(slot, of.__paramBool);
  slot = captureParameters(slot, of.__paramInt);
  captureParameters(slot, of.__paramFloat);
  if (matrix) state->matrix = Affine::of(*matrix);
  return state;
}

namespace {
// Whether the parameter's values, as a capture converts them, are the slot's, bit for bit
// (a NaN or a signed zero is its own value).
bool sameValues(const ShaderParameterBase& p, const ShaderFillState::Parameter& slot, std::vector<float>& scratch,
                HeldValuesCompare held) {
  const ShaderParameterKind kind = p.kind();
  if (kind == ShaderParameterKind::Bool && slot.isUniform) {
    // Each flag converts to 0 or 1: compared in place, nothing written.
    const auto& flags = static_cast<const ShaderParameter<bool>&>(p).value;
    const size_t n = flags ? static_cast<size_t>(flags->length()) : 0;
    if (n != slot.values.size()) return false;
    for (size_t i = 0; i < n; ++i)
      if (slot.values[i] != (flags->get(static_cast<int32_t>(i)) ? 1.0f : 0.0f)) return false;
    return true;
  }
  const size_t groups = slot.isUniform ? 0 : static_cast<size_t>(std::clamp(slot.length, 1, 4));
  if (held && kind == ShaderParameterKind::Float) {
    // Values held back (a batch's corner runs) are compared where they are when they can be.
    if (const DeferredValues* deferred = static_cast<const ShaderParameter<double>&>(p).value.deferred())
      if (const auto same = held(*deferred, slot.values, groups)) return *same;
  }
  p.valuesAsFloats(scratch, groups);
  return scratch.size() == slot.values.size() &&
         (scratch.empty() || std::memcmp(scratch.data(), slot.values.data(), scratch.size() * sizeof(float)) == 0);
}
}  // namespace

int32_t shaderSlotOf(const Shader& of, const ShaderParameterBase& p) {
  auto find = [&p](const auto& list, size_t from) -> int32_t {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &p) return static_cast<int32_t>(from + i);
    return -1;
  };
  switch (p.kind()) {
    case ShaderParameterKind::Bool: return find(of.__paramBool, 0);
    case ShaderParameterKind::Int: return find(of.__paramInt, of.__paramBool.size());
    case ShaderParameterKind::Float: return find(of.__paramFloat, of.__paramBool.size() + of.__paramInt.size());
  }
  return -1;
}

bool sameShaderAndInputs(const ShaderFillState& state, const Shader& of) {
  const rt::String &linear = linearFilterText(), &repeat = repeatWrapText();
  // A source set since is scanned again by the capture: its names may be others.
  if (state.shader.get() != &of || of.__glSourceDirty || state.matrix) return false;
  if (state.parameters.size() != of.__paramBool.size() + of.__paramInt.size() + of.__paramFloat.size()) return false;
  const auto& given = of.__inputBitmapData;
  if (given.size() != state.inputs.size()) return false;
  for (size_t i = 0; i < given.size(); ++i) {
    const ShaderInput& in = *given[i];
    const ShaderFillState::Input& was = state.inputs[i];
    if (was.bitmap != in.input || was.linear != (in.filter == linear) || was.repeat != (in.wrap == repeat))
      return false;
  }
  return true;
}

bool capturedAgainAt(const ShaderFillState& state, const Shader& of,
                     std::span<const ShaderParameterBase* const> changed, std::span<const int32_t> slots,
                     std::vector<float>& scratch, HeldValuesCompare held) {
  if (!sameShaderAndInputs(state, of)) return false;
  const auto& parameters = state.parameters;
  for (size_t k = 0; k < changed.size(); ++k) {
    const ShaderParameterBase* p = changed[k];
    if (!p) continue;
    int32_t slot = k < slots.size() ? slots[k] : -1;
    if (shaderParameterAt(of, slot) != p) slot = shaderSlotOf(of, *p);
    if (slot < 0) continue;  // not the shader's: no capture reads it
    if (!sameValues(*p, parameters[static_cast<size_t>(slot)], scratch, held)) return false;
  }
  return true;
}

bool ShaderFillState::capturedAgainAs(const Shader& of, std::span<const ShaderParameterBase* const> changed,
                                      std::vector<float>& scratch) const {
  return capturedAgainAt(*this, of, changed, {}, scratch);
}

// The commands every batch of every frame records are made in place, not moved in.
const FrameShared<const ShaderFillState>& Graphics::beginShaderFill(const rt::Ref<Shader>& shader,
                                                                    const rt::Ref<Matrix>& matrix) {
  auto state = shader ? ShaderFillState::capture(shader, matrix) : nullptr;
  return record(Kind::BeginShaderFill).shader = std::move(state);
}

Graphics::Command& Graphics::recordInNewSlot(Kind kind) {
  slots_.emplace_back(kind);
  ++count_;
  return slots_.back();
}

void Graphics::endFill() { record(Kind::EndFill); }

void Graphics::moveTo(double x, double y) {
  Command& c = record(Kind::MoveTo);
  c.x = x;
  c.y = y;
}

void Graphics::lineTo(double x, double y) {
  Command& c = record(Kind::LineTo);
  c.x = x;
  c.y = y;
}

void Graphics::drawRect(double x, double y, double width, double height) {
  Command& c = record(Kind::DrawRect);
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
}

namespace {
void copyFloats(const rt::Ref<rt::Array<double>>& from, std::vector<float>& to) {
  if (!from) return;
  to = takeList<float>();
  // Converted on assignment, without first filling the list with zeros.
  to.assign(from->items().begin(), from->items().end());
}
}  // namespace

void Graphics::drawQuads(const rt::Ref<rt::Array<double>>& rects, const rt::Ref<rt::Array<int32_t>>& indices,
                         const rt::Ref<rt::Array<double>>& transforms) {
  if (!rects) return;
  Command& c = record(Kind::DrawQuads);
  copyFloats(rects, c.data1);
  copyFloats(transforms, c.data2);
  if (indices) c.indices = indices->items();
}

void Graphics::drawQuads(SharedRuns<4> rects, SharedRuns<6> transforms, const QuadsCover& cover) {
  Command& c = record(Kind::DrawQuads);
  // Swapped into the fresh slot's empty runs: nothing is left for the arguments to let go.
  c.rectRuns.runs.swap(rects.runs);
  c.rectRuns.groups = rects.groups;
  c.transformRuns.runs.swap(transforms.runs);
  c.transformRuns.groups = transforms.groups;
  c.cover = cover;
  heldBack_ = heldBack_ || c.heldBack();
}

namespace {
template <size_t N>
SharedRuns<N> sharedCopy(const std::vector<ValueRun<N>>& runs) {
  size_t groups = 0;
  for (const ValueRun<N>& r : runs) groups += r.count;
  return {makeFrameShared<const std::vector<ValueRun<N>>>(runs), groups};
}
}  // namespace

void Graphics::drawQuads(const std::vector<ValueRun<4>>& rects, const std::vector<ValueRun<6>>& transforms) {
  drawQuads(sharedCopy(rects), sharedCopy(transforms));
}

namespace {
// The runs' values one by one, each group converted to floats once; the runs are let go.
template <size_t N>
void writeRuns(SharedRuns<N>& runs, std::vector<float>& out) {
  static const std::vector<ValueRun<N>> none;
  const std::vector<ValueRun<N>>& all = runs.runs ? *runs.runs : none;
  size_t total = 0;
  for (const ValueRun<N>& r : all) total += r.count * N;
  out = takeList<float>();
  out.resize(total);
  float* p = out.data();
  for (const ValueRun<N>& r : all) {
    float group[N];
    for (size_t k = 0; k < N; ++k) group[k] = static_cast<float>(r.group[k]);
    for (size_t i = 0; i < r.count; ++i, p += N) std::memcpy(p, group, sizeof group);
  }
  runs = {};
}
}  // namespace

void Graphics::writeOut() const {
  for (Command& c : live()) {
    if (!c.heldBack()) continue;
    writeRuns(c.rectRuns, c.data1);
    writeRuns(c.transformRuns, c.data2);
  }
  heldBack_ = false;
}

void Graphics::drawTriangles(const rt::Ref<rt::Array<double>>& vertices, const rt::Ref<rt::Array<int32_t>>& indices,
                             const rt::Ref<rt::Array<double>>& uvtData, const rt::String& culling) {
  if (!vertices) return;
  Command& c = record(Kind::DrawTriangles);
  copyFloats(vertices, c.data1);
  copyFloats(uvtData, c.data2);
  if (indices) c.indices = indices->items();
  c.culling = culling == "positive" ? Culling::Positive : culling == "negative" ? Culling::Negative : Culling::None;
}

namespace {
// A list back to the pool, or let go when the pool is full: the slot keeps no storage.
template <class T>
void releaseList(std::vector<T>& v) {
  if (v.capacity() == 0) return;
  giveList(v);
  if (v.capacity() != 0) std::vector<T>().swap(v);
}
}  // namespace

void Graphics::clear() {
  // Each slot goes back to a fresh command, in order. The kinds every batch records are
  // undone member by member, only those their calls set; the rest are made anew.
  for (Command& c : live()) {
    switch (c.kind) {
      case Kind::BeginShaderFill:
        c.shader.reset();
        break;
      case Kind::OverrideBlendMode:
        c.blendMode.reset();
        break;
      case Kind::EndFill:
        break;
      case Kind::DrawQuads: {
        // Runs still held were never written out (writing out lets go of both), and a slot
        // takes no lists with runs: its lists are as a clear left them, with nothing held.
        const bool listsEmpty = c.rectRuns.runs || c.transformRuns.runs;
        c.transformRuns = {};
        c.rectRuns = {};
        if (!listsEmpty) {
          if (c.indices.capacity() != 0) std::vector<int32_t>().swap(c.indices);  // not pooled
          releaseList(c.data2);
          releaseList(c.data1);
        }
        c.cover.clear();
        c.cover.anywhere = true;
        break;
      }
      default:  // made anew: its indices go with it
        releaseList(c.data2);
        releaseList(c.data1);
        c = Command(Kind::EndFill);
        break;
    }
  }
  count_ = 0;
  heldBack_ = false;
  ++clears_;
}

Affine Graphics::quadTransform(const Command& c, size_t q) {
  const std::vector<float>& t = c.data2;
  const size_t n = quadCount(c);
  if (n > 0 && t.size() >= n * 6) {
    if (q < n) return {t[q * 6], t[q * 6 + 1], t[q * 6 + 2], t[q * 6 + 3], t[q * 6 + 4], t[q * 6 + 5]};
  } else if (q * 2 + 1 < t.size()) {
    return {1, 0, 0, 1, t[q * 2], t[q * 2 + 1]};
  }
  return {};
}

std::optional<size_t> Graphics::quadRect(const Command& c, size_t q) {
  const int64_t r = c.indices.empty() ? int64_t(q) : int64_t(c.indices[q]);
  if (r < 0 || size_t(r) * 4 + 3 >= c.data1.size()) return std::nullopt;
  return size_t(r) * 4;
}

namespace {
// The corners of quad rectangles (width, height) placed by matrices, each value a float
// as the written-out lists hold it.
template <class Include>
void includeQuad(double w, double h, const Affine& m, Include& include) {
  for (auto [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}}) include(m.x(px, py), m.y(px, py));
}

// Quads given as runs, read in place: the rectangle and matrix runs are walked side by
// side, a quad taking the next group of each (there is a matrix for every rectangle).
template <class Include>
void includeRuns(const Graphics::Command& c, Include& include) {
  if (c.rectRuns.empty()) return;
  const auto& rects = *c.rectRuns.runs;
  static const std::vector<ValueRun<6>> none;
  const auto& transforms = c.transformRuns.runs ? *c.transformRuns.runs : none;
  size_t t = 0, tLeft = transforms.empty() ? 0 : transforms[0].count;
  for (const ValueRun<4>& r : rects) {
    const double w = float(r.group[2]), h = float(r.group[3]);
    for (size_t i = 0; i < r.count; ++i) {
      while (tLeft == 0 && ++t < transforms.size()) tLeft = transforms[t].count;
      const double* g = transforms[t].group;
      --tLeft;
      includeQuad(w, h, Affine{float(g[0]), float(g[1]), float(g[2]), float(g[3]), float(g[4]), float(g[5])}, include);
    }
  }
}
}  // namespace

GraphicsBounds Graphics::bounds() const {
  if (measuredCount_ == count_ && measuredClears_ == clears_) return measured_;
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double penX = 0, penY = 0;
  auto include = [&](double x, double y) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  };
  for (const auto& c : live()) {
    switch (c.kind) {
      case Kind::MoveTo:
        penX = c.x;
        penY = c.y;
        break;
      case Kind::LineTo:
        // A segment reaches both of its ends; a lone move reaches nothing.
        include(penX, penY);
        include(c.x, c.y);
        penX = c.x;
        penY = c.y;
        break;
      case Kind::DrawRect:
        include(c.x, c.y);
        include(c.x + c.width, c.y + c.height);
        break;
      case Kind::DrawTriangles:
        for (size_t i = 0; i + 1 < c.data1.size(); i += 2) include(c.data1[i], c.data1[i + 1]);
        break;
      case Kind::DrawQuads: {
        if (c.heldBack() && c.transformRuns.groups >= c.rectRuns.groups) {
          includeRuns(c, include);
          break;
        }
        if (c.heldBack()) writeOut();  // fewer matrices than rectangles: read as the lists
        const size_t quads = quadCount(c);
        for (size_t q = 0; q < quads; ++q) {
          const auto r = quadRect(c, q);
          if (!r) continue;
          includeQuad(c.data1[*r + 2], c.data1[*r + 3], quadTransform(c, q), include);
        }
        break;
      }
      default:
        break;
    }
  }
  measured_ = any ? GraphicsBounds{x0, y0, x1 - x0, y1 - y0} : GraphicsBounds{};
  measuredCount_ = count_;
  measuredClears_ = clears_;
  return measured_;
}

}  // namespace prism
