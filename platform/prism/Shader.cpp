/*
 * Reads GLSL texts for attribute and uniform declarations and builds the objects that carry their
 * values. The source setters intern a text and mark the shader dirty; the next initialisation
 * scans both texts, and each accepted declaration is filed in the shader's record, in a list of
 * its kind and, for a generated shader, in the field of the same name. Construction runs that
 * scan, so the sources and the generated flag have to be in place before the base construct is
 * called. The rest supplies the default textured fill and picks the drawable shader filters out of
 * a list.
 */
#include "platform/prism/Shader.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

#include "platform/prism/ProcessorFill.h"

namespace prism {

namespace ShaderParameterType {

// Exact, case-sensitive lookup in a table built on the first call. Double words share the FLOAT
// numbers and unsigned words the INT ones. Sampler words are not in the table; registerDeclaration
// takes them out before it asks here.
int32_t fromTypeWord(const std::string& word) {
  static const std::unordered_map<std::string, int32_t> table = {
      {"bool", BOOL},        {"bvec2", BOOL2},      {"bvec3", BOOL3},      {"bvec4", BOOL4},
      {"float", FLOAT},      {"double", FLOAT},     {"vec2", FLOAT2},      {"dvec2", FLOAT2},
      {"vec3", FLOAT3},      {"dvec3", FLOAT3},     {"vec4", FLOAT4},      {"dvec4", FLOAT4},
      {"int", INT},          {"uint", INT},         {"ivec2", INT2},       {"uvec2", INT2},
      {"ivec3", INT3},       {"uvec3", INT3},       {"ivec4", INT4},       {"uvec4", INT4},
      {"mat2", MATRIX2X2},   {"mat2x2", MATRIX2X2}, {"mat2x3", MATRIX2X3}, {"mat2x4", MATRIX2X4},
      {"mat3x2", MATRIX3X2}, {"mat3", MATRIX3X3},   {"mat3x3", MATRIX3X3}, {"mat3x4", MATRIX3X4},
      {"mat4x2", MATRIX4X2}, {"mat4x3", MATRIX4X3}, {"mat4", MATRIX4X4},   {"mat4x4", MATRIX4X4},
  };
  auto it = table.find(word);
  return it == table.end() ? NONE : it->second;
}

int32_t componentCount(int32_t type) {
  switch (type) {
    case BOOL2: case FLOAT2: case INT2: return 2;
    case BOOL3: case FLOAT3: case INT3: return 3;
    case BOOL4: case FLOAT4: case INT4: case MATRIX2X2: return 4;
    case MATRIX3X3: return 9;
    case MATRIX4X4: return 16;
    default: return 1;
  }
}

// The caller squares this to size a matrix buffer, so types that are not square matrices give 1
// rather than 0: MATRIX4X4 leads to 16 floats, FLOAT4 to a single one.
int32_t matrixDimension(int32_t type) {
  switch (type) {
    case MATRIX2X2: return 2;
    case MATRIX3X3: return 3;
    case MATRIX4X4: return 4;
    default: return 1;
  }
}

}  // namespace ShaderParameterType

// No constructor is bound here: the class has pure virtual methods, so only its kinds can be made.
RT_REGISTER(ShaderParameterBase)
void ShaderParameterBase::bind(rt::ClassBuilder<ShaderParameterBase>& c) {
  c.field("name", &ShaderParameterBase::name);
  c.field("type", &ShaderParameterBase::type);
  c.field("index", &ShaderParameterBase::index);
  c.field("__arrayLength", &ShaderParameterBase::__arrayLength);
  c.field("__length", &ShaderParameterBase::__length);
  c.field("__isUniform", &ShaderParameterBase::__isUniform);
}

namespace {
// The kinds are instances of one template, so they are registered by initialising this constant
// instead of by the macro. The chain stops at the first add that returns false.
const bool kParametersRegistered =
    rt::ClassRegistry::add(ShaderParameterBool::className, &ShaderParameterBool::staticClass) &&
    rt::ClassRegistry::add(ShaderParameterInt::className, &ShaderParameterInt::staticClass) &&
    rt::ClassRegistry::add(ShaderParameterFloat::className, &ShaderParameterFloat::staticClass);
}  // namespace

RT_REGISTER(ShaderInput)
void ShaderInput::bind(rt::ClassBuilder<ShaderInput>& c) {
  c.field("name", &ShaderInput::name);
  c.field("index", &ShaderInput::index);
  c.field("channels", &ShaderInput::channels);
  c.field("input", &ShaderInput::input);
  c.field("filter", &ShaderInput::filter);
  c.field("mipFilter", &ShaderInput::mipFilter);
  c.field("wrap", &ShaderInput::wrap);
  c.field("__isUniform", &ShaderInput::__isUniform);
}

RT_REGISTER(Shader)
void Shader::bind(rt::ClassBuilder<Shader>& c) {
  // Writing a source by name goes through its setter, so it marks the shader dirty just as a C++
  // call does. The setters are virtual, so a subclass's override is the one that runs.
  c.property("glFragmentSource", &Shader::get_glFragmentSource, &Shader::set_glFragmentSource);
  c.property("glVertexSource", &Shader::get_glVertexSource, &Shader::set_glVertexSource);
  c.readOnly("data", &Shader::get_data);
  c.field("__glSourceDirty", &Shader::__glSourceDirty);
  c.field("__isGenerated", &Shader::__isGenerated);
  c.method("__initGL", &Shader::__initGL);
  c.method("__processGLData", &Shader::__processGLData, {"source", "storageType"});
  c.method("set_glFragmentSource", &Shader::set_glFragmentSource, {"value"});
  c.method("set_glVertexSource", &Shader::set_glVertexSource, {"value"});
  c.constructor<>();
}

// A shader without sources still completes a scan, which finds nothing. A text set later marks it
// dirty, and the next get_data scans again.
void Shader::construct() {
  if (!data_) data_ = rt::make<rt::Record>();
  __initGL();
}

namespace {
// The program texts are the renderer's keys for its programs: held once per text, finding
// a shader's program is a pointer test. Each shader's own copy of a shared text was
// compared whole, cold, on every draw that changed shader.
rt::String sharedText(const rt::String& value) {
  // Null stays null, which the scan and GraphicsShader::construct both test for to tell an unset
  // source from a text.
  return value.isNull() ? value : rt::String::intern(value.view());
}
}  // namespace

rt::String Shader::set_glFragmentSource(rt::String value) {
  // Compared before the new text is stored; afterwards the two would be equal. An equal text
  // leaves the flag as it was, so it neither causes a scan nor cancels one already due.
  if (value != glFragmentSource_) __glSourceDirty = true;
  glFragmentSource_ = sharedText(value);
  return glFragmentSource_;
}

rt::String Shader::set_glVertexSource(rt::String value) {
  if (value != glVertexSource_) __glSourceDirty = true;
  glVertexSource_ = sharedText(value);
  return glVertexSource_;
}

rt::Ref<rt::Record> Shader::get_data() {
  if (__glSourceDirty || !data_) __initGL();
  return data_;
}

void Shader::__initGL() {
  if (!data_) data_ = rt::make<rt::Record>();
  // The separate scanned_ flag lets the first call through even when no setter has marked the
  // sources dirty.
  if (scanned_ && !__glSourceDirty) return;
  __inputBitmapData.clear();
  __paramBool.clear();
  __paramInt.clear();
  __paramFloat.clear();
  // Both flags are settled before the scan starts, so a get_data call made from an overridden
  // __processGLData returns the record instead of starting a nested scan.
  scanned_ = true;
  __glSourceDirty = false;
  // This order fixes the order of the lists, and with it the slots that shaderParameterAt counts.
  // The kit's texts give one Bool, no Ints, and Floats that begin with the five attributes
  // followed by prism_Matrix; slot 6 is therefore Float 5, the matrix.
  __processGLData(glVertexSource_, "attribute");
  __processGLData(glVertexSource_, "uniform");
  __processGLData(glFragmentSource_, "uniform");
}

namespace {
// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool isTypeChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isNameChar(char c) { return isTypeChar(c) || c == '_'; }
}  // namespace

void Shader::__processGLData(rt::String source, rt::String storageType) {
  if (source.isNull()) return;
  const bool isUniform = storageType == "uniform";
  // The trailing space is part of the match, so a keyword followed by a tab or a line break is not
  // found.
  const std::string keyword = isUniform ? "uniform " : "attribute ";
  const std::string& text = source.bytes();
  // The first match at or after pos of: keyword, a type word, one space, a name. The
  // keyword may sit inside a longer word or a comment: declarations are found by text.
  size_t pos = 0;
  while ((pos = text.find(keyword, pos)) != std::string::npos) {
    // For "uniform vec2 prism_TextureSize;" found at 0, the type starts at 8 and ends at 12, and
    // the name runs from 13 to 30, where the semicolon stops it.
    size_t typeStart = pos + keyword.size();
    size_t typeEnd = typeStart;
    while (typeEnd < text.size() && isTypeChar(text[typeEnd])) ++typeEnd;
    size_t nameStart = typeEnd + 1;
    size_t nameEnd = nameStart;
    // When the type word runs to the end of the text, nameStart lies past the end. The bounds test
    // comes first, so nothing is read there and the match is dropped below.
    if (typeEnd > typeStart && typeEnd < text.size() && text[typeEnd] == ' ') {
      while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
    }
    if (nameEnd == nameStart) {
      // Steps past the start of the failed match; searching from the same position would find it
      // again forever.
      ++pos;
      continue;
    }
    registerDeclaration(text.substr(typeStart, typeEnd - typeStart), text.substr(nameStart, nameEnd - nameStart),
                        isUniform);
    pos = nameEnd;
  }
}

void Shader::registerDeclaration(const std::string& typeWord, const std::string& nameText, bool isUniform) {
  using namespace ShaderParameterType;
  // Names with this prefix are GLSL built-ins, so they get no parameter object.
  if (nameText.rfind("gl_", 0) == 0) return;
  // Interned: the renderer meets these names on every draw.
  const rt::String name = rt::String::intern(nameText);
  // Any type word that starts this way, such as sampler2D or samplerCube, becomes a texture input
  // and never reaches the type table.
  if (typeWord.rfind("sampler", 0) == 0) {
    auto input = rt::make<ShaderInput>();
    input->name = name;
    input->__isUniform = isUniform;
    __inputBitmapData.push_back(input);
    if (nameText == "bitmap") __bitmap = input;
    else if (nameText == "prism_Texture") __texture = input;
    data_->set(name, rt::Value(input));
    mirrorField(name, rt::Value(input));
    return;
  }
  // A name declared in both programs is registered once, from its first declaration.
  if (!data_->get(name).isNull()) return;

  const int32_t type = fromTypeWord(typeWord);
  auto fill = [&](ShaderParameterBase& p) {
    p.name = name;
    p.type = type;
    p.__arrayLength = matrixDimension(type);
    p.__length = componentCount(type);
    p.__isUniform = isUniform;
  };
  rt::Value made;
  // The ranges rely on the type numbers being consecutive within a kind. Whatever fits neither
  // range becomes a Float: the float vectors, the matrices from 12 to 20, and NONE (-1) for an
  // unknown word.
  if (type >= BOOL && type <= BOOL4) {
    auto p = rt::make<ShaderParameterBool>();
    fill(*p);
    __paramBool.push_back(p);
    if (nameText == "prism_HasColorTransform") __hasColorTransform = p;
    made = rt::Value(p);
  } else if (type >= INT && type <= INT4) {
    auto p = rt::make<ShaderParameterInt>();
    fill(*p);
    __paramInt.push_back(p);
    made = rt::Value(p);
  } else {
    auto p = rt::make<ShaderParameterFloat>();
    fill(*p);
    // Sized from what fill has just stored, so it must follow that call: a mat4 gets 4 * 4 = 16
    // zeros, a vec2 gets one.
    p->__uniformMatrix.assign(static_cast<size_t>(p->__arrayLength * p->__arrayLength), 0.0f);
    __paramFloat.push_back(p);
    if (nameText == "prism_Alpha") __alpha = p;
    else if (nameText == "prism_ColorMultiplier") __colorMultiplier = p;
    else if (nameText == "prism_ColorOffset") __colorOffset = p;
    else if (nameText == "prism_Matrix") __matrix = p;
    else if (nameText == "prism_Position") __position = p;
    else if (nameText == "prism_TextureCoord") __textureCoord = p;
    else if (nameText == "prism_TextureSize") __textureSize = p;
    made = rt::Value(p);
  }
  data_->set(name, made);
  mirrorField(name, made);
}

void Shader::mirrorField(const rt::String& name, const rt::Value& object) {
  // The flag has to be set before the scan, because fields are filled only while declarations are
  // being registered.
  if (!__isGenerated) return;
  const rt::Member* member = getClass() ? getClass()->findMember(name) : nullptr;
  if (!member || !member->write) return;
  rt::Reflect::setField(rt::Value(rt::Ref<Shader>(this)), name, object);
}

// The kit's plain textured fill: texture times alpha, with the colour transform on
// straight colour when one is set.
const char* const GraphicsShader::kDefaultVertexSource =
    PRISM_GLSL_VERTEX_DECLARATIONS
    "void main(void) {\n"
    PRISM_GLSL_VERTEX_KIT_STEPS
    "}\n";

// Sampled colour is treated as already multiplied by its alpha, so it is divided out before the
// transform and multiplied back after; the zero test first avoids dividing by zero. Red 0.25 at
// alpha 0.5 becomes 0.5; with multiplier 1 and offset 51 (0.2 after the vertex step) it is 0.7,
// and leaves as 0.35 at full prism_Alpha. The transform can itself bring alpha to zero, hence the
// second test.
const char* const GraphicsShader::kDefaultFragmentSource =
    PRISM_GLSL_FRAGMENT_DECLARATIONS
    "void main(void) {\n"
    "  vec4 color = texture2D(bitmap, prism_TextureCoordv);\n"
    "  if (color.a == 0.0) {\n"
    "    gl_FragColor = vec4(0.0);\n"
    "  } else if (prism_HasColorTransform) {\n"
    "    color = vec4(color.rgb / color.a, color.a);\n"
    "    color = clamp(prism_ColorOffsetv + color * prism_ColorMultiplierv, 0.0, 1.0);\n"
    "    gl_FragColor = color.a > 0.0 ? vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav) : vec4(0.0);\n"
    "  } else {\n"
    "    gl_FragColor = color * prism_Alphav;\n"
    "  }\n"
    "}\n";

// The bound names must match the GLSL names letter for letter, since mirrorField finds the field
// by the declared name.
RT_REGISTER(GraphicsShader)
void GraphicsShader::bind(rt::ClassBuilder<GraphicsShader>& c) {
  c.field("bitmap", &GraphicsShader::bitmap);
  c.field("prism_Alpha", &GraphicsShader::prism_Alpha);
  c.field("prism_ColorMultiplier", &GraphicsShader::prism_ColorMultiplier);
  c.field("prism_ColorOffset", &GraphicsShader::prism_ColorOffset);
  c.field("prism_Position", &GraphicsShader::prism_Position);
  c.field("prism_TextureCoord", &GraphicsShader::prism_TextureCoord);
  c.field("prism_Matrix", &GraphicsShader::prism_Matrix);
  c.field("prism_HasColorTransform", &GraphicsShader::prism_HasColorTransform);
  c.field("prism_TextureSize", &GraphicsShader::prism_TextureSize);
  c.constructor<>();
}

void GraphicsShader::construct() {
  // Shared texts: the renderer matches a fill's program by the same storage first.
  if (glVertexSource_.isNull()) set_glVertexSource(rt::String::intern(kDefaultVertexSource));
  if (glFragmentSource_.isNull()) set_glFragmentSource(rt::String::intern(kDefaultFragmentSource));
  // Set ahead of the base construct, whose scan would otherwise leave the fields above null.
  __isGenerated = true;
  Shader::construct();
}

// Both texts have to be the kit's; replacing either one gives null.
const cpu::FillProgram* GraphicsShader::processorProgram() const {
  return glVertexSource_ == kDefaultVertexSource && glFragmentSource_ == kDefaultFragmentSource ? &cpu::kitFillProgram()
                                                                                                : nullptr;
}

std::vector<rt::Ref<ShaderFilter>> ShaderFilter::drawnOf(const rt::Value& filters) {
  std::vector<rt::Ref<ShaderFilter>> out;
  if (filters.isNull()) return out;
  auto list = filters.as<rt::ArrayBase>();
  if (!list) return out;
  for (int32_t i = 0; i < list->length(); ++i) {
    // Entries that are not shader filters, or whose shader is null, are passed over without
    // disturbing the order of the rest.
    if (auto f = list->getValue(i).as<ShaderFilter>(); f && f->shader) out.push_back(f);
  }
  return out;
}

RT_REGISTER(ShaderFilter)
void ShaderFilter::bind(rt::ClassBuilder<ShaderFilter>& c) {
  c.field("shader", &ShaderFilter::shader);
  c.field("bottomExtension", &ShaderFilter::bottomExtension);
  c.field("leftExtension", &ShaderFilter::leftExtension);
  c.field("rightExtension", &ShaderFilter::rightExtension);
  c.field("topExtension", &ShaderFilter::topExtension);
  // The shader may be left out; such a filter is skipped by drawnOf until its shader field is set.
  c.constructor<rt::Ref<Shader>>({{"shader", rt::Value()}});
}

}  // namespace prism
