#pragma once
// GPU shaders of the display kit: GLSL program texts, the parameter objects read from
// their declarations, and the textures they sample.
//
// A shader's parameters come from a text scan of its sources, not from what the GL
// linker keeps: every "attribute" and "uniform" declaration gets a parameter object
// (a texture input for samplers), filed by name in `data`. A generated shader
// (__isGenerated) also stores each one in its own reflected field of the same name, so
// subclasses reach their parameters as fields. Nothing here touches GL: the programs
// are compiled on the main thread when first drawn with, and shared by source text.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

// The kit's own declarations and vertex steps, which every textured-fill program starts
// with; string literals, so sources are joined at compile time.
#define PRISM_GLSL_VERTEX_DECLARATIONS \
    "attribute float prism_Alpha;\n" \
    "attribute vec4 prism_ColorMultiplier;\n" \
    "attribute vec4 prism_ColorOffset;\n" \
    "attribute vec4 prism_Position;\n" \
    "attribute vec2 prism_TextureCoord;\n" \
    "varying float prism_Alphav;\n" \
    "varying vec4 prism_ColorMultiplierv;\n" \
    "varying vec4 prism_ColorOffsetv;\n" \
    "varying vec2 prism_TextureCoordv;\n" \
    "uniform mat4 prism_Matrix;\n" \
    "uniform bool prism_HasColorTransform;\n" \
    "uniform vec2 prism_TextureSize;\n"
#define PRISM_GLSL_VERTEX_KIT_STEPS \
    "  prism_Alphav = prism_Alpha;\n" \
    "  prism_TextureCoordv = prism_TextureCoord;\n" \
    "  if (prism_HasColorTransform) {\n" \
    "    prism_ColorMultiplierv = prism_ColorMultiplier;\n" \
    "    prism_ColorOffsetv = prism_ColorOffset / 255.0;\n" \
    "  }\n" \
    "  gl_Position = prism_Matrix * prism_Position;\n"
// Defined by the GPU renderer in a fragment text that tests it while the fill's bitmap has
// no texel short of opaque: what it samples from the bitmap has a whole alpha.
#define PRISM_GLSL_OPAQUE_BITMAP "PRISM_OPAQUE_BITMAP"
#define PRISM_GLSL_FRAGMENT_DECLARATIONS \
    "varying float prism_Alphav;\n" \
    "varying vec4 prism_ColorMultiplierv;\n" \
    "varying vec4 prism_ColorOffsetv;\n" \
    "varying vec2 prism_TextureCoordv;\n" \
    "uniform bool prism_HasColorTransform;\n" \
    "uniform vec2 prism_TextureSize;\n" \
    "uniform sampler2D bitmap;\n"

namespace prism {

namespace cpu {
class FillProgram;
}

// The kit's parameter type numbers.
namespace ShaderParameterType {
inline constexpr int32_t NONE = -1;
inline constexpr int32_t BOOL = 0, BOOL2 = 1, BOOL3 = 2, BOOL4 = 3;
inline constexpr int32_t FLOAT = 4, FLOAT2 = 5, FLOAT3 = 6, FLOAT4 = 7;
inline constexpr int32_t INT = 8, INT2 = 9, INT3 = 10, INT4 = 11;
inline constexpr int32_t MATRIX2X2 = 12, MATRIX2X3 = 13, MATRIX2X4 = 14, MATRIX3X2 = 15, MATRIX3X3 = 16,
                         MATRIX3X4 = 17, MATRIX4X2 = 18, MATRIX4X3 = 19, MATRIX4X4 = 20;
// The type of a GLSL type word; NONE for a word outside the table.
int32_t fromTypeWord(const std::string& word);
// Components of a type (a square matrix counts its cells), and the matrix dimension.
int32_t componentCount(int32_t type);
int32_t matrixDimension(int32_t type);
}  // namespace ShaderParameterType

enum class ShaderParameterKind : uint8_t { Bool, Int, Float };

// What every parameter kind shares.
class ShaderParameterBase : public rt::Object {
  RT_CLASS(ShaderParameterBase, rt::Object, "prism.display.ShaderParameterBase")
 public:
  rt::String name;
  int32_t type = ShaderParameterType::NONE;
  int32_t index = -1;          // GL location, set when drawn
  int32_t __arrayLength = 1;   // matrix dimension, else 1
  int32_t __length = 1;        // components
  bool __isUniform = false;    // false: a vertex attribute
  virtual ShaderParameterKind kind() const = 0;
  // The value list as floats (empty when not set). With a group size, a list of whole
  // groups that all equal the first, bit for bit as floats, comes out as that one group.
  virtual void valuesAsFloats(std::vector<float>& out, size_t sameGroups = 0) const = 0;
};

// Whether every group of values, as floats, has the bits of the first group's floats in
// first. When each value has the bits of the one a group before it, all convert to the
// first group's floats: that is one pass the compiler can vectorise, and only a list that
// differs somewhere is converted value by value.
template <class T>
bool allGroupsAsFloatsSame(const std::vector<T>& items, size_t groupSize, const std::vector<float>& first) {
  const size_t n = items.size();
  if constexpr (!std::is_same_v<T, bool>) {
    // Every group has the bits of the one before it exactly when the list has the bits of
    // itself shifted by a group; the library's compare stops at the first difference.
    if (n > groupSize && std::memcmp(items.data() + groupSize, items.data(), (n - groupSize) * sizeof(T)) == 0)
      return true;
  }
  auto sameBits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (size_t group = groupSize; group < n; group += groupSize)
    for (size_t k = 0; k < groupSize; ++k)
      if (!sameBits(static_cast<float>(items[group + k]), first[k])) return false;
  return true;
}

// Values bound for a number list that their holder keeps apart until the list is first
// read (a batch's per-vertex runs). A Float parameter handed them writes them out when it
// is read, by name or from C++, and the capture converts them to floats where they are.
// Counted on the main thread alone (a camera's batches hold them): a hand-over counts
// them unshared.
class DeferredValues : public rt::Object {
 public:
  const rt::Ref<rt::Array<double>>& list() const { return list_; }
  // Whether the list was ever read or given since it was made: only a list never read
  // holds just what was written out of these.
  bool everRead() const { return read_; }
  // Writes what is held back into the list; from then on the list counts as read.
  virtual void writeOut() = 0;
  // The floats a Float parameter's valuesAsFloats gives for the list once written out.
  virtual void floatsInto(std::vector<float>& out, size_t sameGroups) const = 0;

 protected:
  rt::Ref<rt::Array<double>> list_;
  bool read_ = false;
};

// A Float parameter's value list. Values handed over deferred are written into it at its
// first read, by name or from C++, so every read sees them as if written at hand-over.
class ShaderFloatValues {
 public:
  using List = rt::Ref<rt::Array<double>>;
  ShaderFloatValues() = default;
  ShaderFloatValues(List list) : list_(std::move(list)) {}
  ShaderFloatValues(std::nullptr_t) {}
  ShaderFloatValues(const ShaderFloatValues& o) : list_(o.list()) {}
  ShaderFloatValues& operator=(const ShaderFloatValues& o) { return *this = o.list(); }
  ShaderFloatValues& operator=(List list) {
    list_ = std::move(list);
    deferred_ = nullptr;
    return *this;
  }
  ShaderFloatValues& operator=(std::nullptr_t) { return *this = List(); }
  // The list `values` write into, with what they still hold back. Mostly the runs handed
  // over the frame before: then nothing is counted up and down. While they are held, the
  // list is theirs and is not held apart: a hand-over counts only the runs.
  void defer(DeferredValues& values) {
    if (deferred_.get() != &values) {
      deferred_.releaseUnshared();
      deferred_ = rt::Ref<DeferredValues>::unshared(&values);
    }
    if (list_) list_ = nullptr;
  }

  const List& list() const {
    if (deferred_) {
      deferred_->writeOut();
      list_ = deferred_->list();
      deferred_ = nullptr;
    }
    return list_;
  }
  // As a Ref reads: the list itself.
  rt::Array<double>* get() const { return list().get(); }
  operator const List&() const { return list(); }
  rt::Array<double>* operator->() const { return list().operator->(); }
  explicit operator bool() const { return bool(peek()); }
  bool operator==(const List& o) const { return peek() == o; }
  // The values held back, if any: what the capture converts in place of the list.
  const DeferredValues* deferred() const { return deferred_.get(); }
  const List& peek() const { return deferred_ ? deferred_->list() : list_; }

 private:
  mutable List list_;
  mutable rt::Ref<DeferredValues> deferred_;
};

}  // namespace prism

// By name the value is its list.
template <>
struct rt::Convert<prism::ShaderFloatValues> {
  static prism::ShaderFloatValues from(const Value& v) { return Convert<Ref<Array<double>>>::from(v); }
  static Value to(const prism::ShaderFloatValues& values) { return Value(values.list()); }
  static prism::ShaderFloatValues empty() { return {}; }
};

namespace prism {

template <class T>
struct ShaderParameterTraits;
template <>
struct ShaderParameterTraits<bool> {
  static constexpr const char* name = "prism.display.ShaderParameter_Bool";
  static constexpr ShaderParameterKind kind = ShaderParameterKind::Bool;
};
template <>
struct ShaderParameterTraits<int32_t> {
  static constexpr const char* name = "prism.display.ShaderParameter_Int";
  static constexpr ShaderParameterKind kind = ShaderParameterKind::Int;
};
template <>
struct ShaderParameterTraits<double> {
  static constexpr const char* name = "prism.display.ShaderParameter_Float";
  static constexpr ShaderParameterKind kind = ShaderParameterKind::Float;
};

// One uniform or attribute of a kind: Bool, Int (int32_t) or Float (double).
// For an attribute the value list holds one group of __length values per vertex drawn.
template <class T>
class ShaderParameter final : public ShaderParameterBase {
  RT_CLASS(ShaderParameter, ShaderParameterBase, ShaderParameterTraits<T>::name)
 public:
  std::conditional_t<std::is_same_v<T, double>, ShaderFloatValues, rt::Ref<rt::Array<T>>> value;
  // Float kind only: a buffer of __arrayLength squared floats for matrix uploads.
  std::vector<float> __uniformMatrix;

  ShaderParameterKind kind() const override { return ShaderParameterTraits<T>::kind; }
  void valuesAsFloats(std::vector<float>& out, size_t sameGroups = 0) const override {
    if constexpr (std::is_same_v<T, double>) {
      if (const DeferredValues* deferred = value.deferred()) return deferred->floatsInto(out, sameGroups);
    }
    out.clear();
    if (!value) return;
    const auto& items = peekList()->items();
    const size_t n = items.size();
    // Checked while reading, so a batch-wide colour is read once and never written out
    // per vertex.
    if (sameGroups > 0 && n > sameGroups && n % sameGroups == 0) {
      out.resize(sameGroups);
      for (size_t k = 0; k < sameGroups; ++k) out[k] = static_cast<float>(items[k]);
      if (allGroupsAsFloatsSame(items, sameGroups, out)) return;
    }
    // Converted on assignment, without first filling the list with zeros.
    out.assign(items.begin(), items.end());
  }

 private:
  // The list without writing out what a Float value holds back.
  const rt::Ref<rt::Array<T>>& peekList() const {
    if constexpr (std::is_same_v<T, double>) return value.peek();
    else return value;
  }
};

template <class T>
const rt::ClassInfo& ShaderParameter<T>::staticClass() {
  static const rt::ClassInfo* info = rt::buildClassInfo<ShaderParameter<T>>(className);
  return *info;
}
template <class T>
void ShaderParameter<T>::bind(rt::ClassBuilder<ShaderParameter<T>>& c) {
  c.field("value", &ShaderParameter<T>::value);
}

using ShaderParameterBool = ShaderParameter<bool>;
using ShaderParameterInt = ShaderParameter<int32_t>;
using ShaderParameterFloat = ShaderParameter<double>;

// A texture a shader samples: the bitmap and how it is sampled.
class ShaderInput : public rt::Object {
  RT_CLASS(ShaderInput, rt::Object, "prism.display.ShaderInput")
 public:
  rt::String name;
  int32_t index = -1;  // texture unit, set when drawn
  bool __isUniform = true;
  int32_t channels = 4;
  rt::Ref<BitmapData> input;
  // Interned: every batch of every frame reads these against the interned other choice.
  rt::String filter = rt::String::intern("nearest");  // "nearest" or "linear"
  rt::String mipFilter = rt::String::intern("none");
  rt::String wrap = rt::String::intern("clamp");  // "clamp" or "repeat"
};

class Shader : public rt::Object {
  RT_CLASS(Shader, rt::Object, "prism.display.Shader")
 public:
  void construct();

  rt::String get_glVertexSource() const { return glVertexSource_; }
  rt::String get_glFragmentSource() const { return glFragmentSource_; }
  // Storing a different text marks the sources dirty; the next initialisation rescans.
  virtual rt::String set_glFragmentSource(rt::String value);
  virtual rt::String set_glVertexSource(rt::String value);

  // The parameters and inputs by name. Reading it first initialises the shader when the
  // sources are dirty or there is no data yet.
  rt::Ref<rt::Record> get_data();

  bool __glSourceDirty = false;
  bool __isGenerated = false;

  // Scans the sources into parameters (when dirty or never scanned): the vertex source's
  // attributes, its uniforms, then the fragment source's uniforms.
  virtual void __initGL();
  // One scan of a source for declarations of a storage type ("uniform" or "attribute").
  virtual void __processGLData(rt::String source, rt::String storageType);
  // Called before the shader is drawn with; nothing to do in the kit's own shaders.
  virtual void __update() {}
  // The program as the processor draws it (ProcessorFill.h); null when it cannot.
  virtual const cpu::FillProgram* processorProgram() const { return nullptr; }

  // The scan's results, in scan order.
  std::vector<rt::Ref<ShaderInput>> __inputBitmapData;
  std::vector<rt::Ref<ShaderParameterBool>> __paramBool;
  std::vector<rt::Ref<ShaderParameterInt>> __paramInt;
  std::vector<rt::Ref<ShaderParameterFloat>> __paramFloat;
  // The kit's own slots, filled by the scan.
  rt::Ref<ShaderInput> __bitmap, __texture;
  rt::Ref<ShaderParameterFloat> __alpha, __colorMultiplier, __colorOffset, __matrix, __position, __textureCoord,
      __textureSize;
  rt::Ref<ShaderParameterBool> __hasColorTransform;

 protected:
  // A generated shader stores the object in its field of the same name, when it has one
  // that takes it; any other name only lives in `data`.
  void mirrorField(const rt::String& name, const rt::Value& object);
  void registerDeclaration(const std::string& typeWord, const std::string& name, bool isUniform);

  rt::String glVertexSource_;
  rt::String glFragmentSource_;
  rt::Ref<rt::Record> data_;
  bool scanned_ = false;
};

// The shader of shader fills: the kit supplies every "prism_" declaration (position,
// texture coordinate, alpha, colour transform, matrix, texture size) when it draws.
class GraphicsShader : public Shader {
  RT_CLASS(GraphicsShader, Shader, "prism.display.GraphicsShader")
 public:
  // Sources not set by a subclass take the kit's plain textured program.
  void construct();

  rt::Ref<ShaderInput> bitmap;
  rt::Ref<ShaderParameterFloat> prism_Alpha, prism_ColorMultiplier, prism_ColorOffset, prism_Position,
      prism_TextureCoord, prism_Matrix, prism_TextureSize;
  rt::Ref<ShaderParameterBool> prism_HasColorTransform;

  static const char* const kDefaultVertexSource;
  static const char* const kDefaultFragmentSource;

  // The kit's textured fill while the sources are the kit's own.
  const cpu::FillProgram* processorProgram() const override;
};

// A display-object filter that draws the object's pixels through a shader; the pixels
// arrive in the shader's `bitmap` input.
class ShaderFilter : public rt::Object {
  RT_CLASS(ShaderFilter, rt::Object, "prism.filters.ShaderFilter")
 public:
  void construct(rt::Ref<Shader> shader = nullptr) { this->shader = std::move(shader); }
  rt::Ref<Shader> shader;
  // Extra pixels around the object the filter may draw into.
  int32_t bottomExtension = 0, leftExtension = 0, rightExtension = 0, topExtension = 0;

  // The shader filters of a display object's filter list that have a shader, in order.
  static std::vector<rt::Ref<ShaderFilter>> drawnOf(const rt::Value& filters);
};

}  // namespace prism
