#include "vexel/addons/display/VxRuntimeShader.h"

#include "runtime/Regex.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::display {

rt::String VxRuntimeShader::BASE_VERTEX_HEADER =
    "attribute float prism_Alpha;\n"
    "\t\tattribute vec4 prism_ColorMultiplier;\n"
    "\t\tattribute vec4 prism_ColorOffset;\n"
    "\t\tattribute vec4 prism_Position;\n"
    "\t\tattribute vec2 prism_TextureCoord;\n"
    "\n"
    "\t\tvarying float prism_Alphav;\n"
    "\t\tvarying vec4 prism_ColorMultiplierv;\n"
    "\t\tvarying vec4 prism_ColorOffsetv;\n"
    "\t\tvarying vec2 prism_TextureCoordv;\n"
    "\n"
    "\t\tuniform mat4 prism_Matrix;\n"
    "\t\tuniform bool prism_HasColorTransform;\n"
    "\t\tuniform vec2 prism_TextureSize;";

rt::String VxRuntimeShader::BASE_VERTEX_BODY =
    "prism_Alphav = prism_Alpha;\n"
    "\t\tprism_TextureCoordv = prism_TextureCoord;\n"
    "\n"
    "\t\tif (prism_HasColorTransform)\n"
    "\t\t{\n"
    "\t\t\tprism_ColorMultiplierv = prism_ColorMultiplier;\n"
    "\t\t\tprism_ColorOffsetv = prism_ColorOffset / 255.0;\n"
    "\t\t}\n"
    "\n"
    "\t\tgl_Position = prism_Matrix * prism_Position;";

// The body comes first and the lines after it overwrite some of its results. Placed later, the
// body would set prism_Alphav back to prism_Alpha and lose the factor alpha, and could replace the
// colour values too.
rt::String VxRuntimeShader::BASE_VERTEX_SOURCE =
    "#pragma header\n"
    "\n"
    "\t\tattribute float alpha;\n"
    "\t\tattribute vec4 colorMultiplier;\n"
    "\t\tattribute vec4 colorOffset;\n"
    "\t\tuniform bool hasColorTransform;\n"
    "\n"
    "\t\tvoid main(void)\n"
    "\t\t{\n"
    "\t\t\t#pragma body\n"
    "\n"
    "\t\t\tprism_Alphav = prism_Alpha * alpha;\n"
    "\n"
    "\t\t\tif (hasColorTransform)\n"
    "\t\t\t{\n"
    "\t\t\t\tprism_ColorOffsetv = colorOffset / 255.0;\n"
    "\t\t\t\tprism_ColorMultiplierv = colorMultiplier;\n"
    "\t\t\t}\n"
    "\t\t}";

// The texture's colours are multiplied by their alpha, so vexel_texture2D divides by alpha,
// applies the transform and multiplies again. With alpha 0.5, a red of 0.25 becomes 0.5; an offset
// of 0.2 makes it 0.7, stored as 0.35. The early return for alpha 0 keeps the division from
// dividing by zero. Without hasTransform the texel is returned untouched, and prism_Alphav is not
// applied.
rt::String VxRuntimeShader::BASE_FRAGMENT_HEADER =
    "varying float prism_Alphav;\n"
    "\t\tvarying vec4 prism_ColorMultiplierv;\n"
    "\t\tvarying vec4 prism_ColorOffsetv;\n"
    "\t\tvarying vec2 prism_TextureCoordv;\n"
    "\n"
    "\t\tuniform bool prism_HasColorTransform;\n"
    "\t\tuniform vec2 prism_TextureSize;\n"
    "\t\tuniform sampler2D bitmap;\n"
    "\n"
    "\t\tuniform bool hasTransform;\n"
    "\t\tuniform bool hasColorTransform;\n"
    "\n"
    "\t\tvec4 vexel_texture2D(sampler2D bitmap, vec2 coord)\n"
    "\t\t{\n"
    "\t\t\tvec4 color = texture2D(bitmap, coord);\n"
    "\n"
    "\t\t\tif (!hasTransform)\n"
    "\t\t\t{\n"
    "\t\t\t\treturn color;\n"
    "\t\t\t}\n"
    "\n"
    "\t\t\tif (color.a == 0.0)\n"
    "\t\t\t{\n"
    "\t\t\t\treturn vec4(0.0, 0.0, 0.0, 0.0);\n"
    "\t\t\t}\n"
    "\n"
    "\t\t\tif (!hasColorTransform)\n"
    "\t\t\t{\n"
    "\t\t\t\treturn color * prism_Alphav;\n"
    "\t\t\t}\n"
    "\n"
    "\t\t\tcolor = vec4(color.rgb / color.a, color.a);\n"
    "\n"
    "\t\t\tmat4 colorMultiplier = mat4(0);\n"
    "\t\t\tcolorMultiplier[0][0] = prism_ColorMultiplierv.x;\n"
    "\t\t\tcolorMultiplier[1][1] = prism_ColorMultiplierv.y;\n"
    "\t\t\tcolorMultiplier[2][2] = prism_ColorMultiplierv.z;\n"
    "\t\t\tcolorMultiplier[3][3] = prism_ColorMultiplierv.w;\n"
    "\n"
    "\t\t\tcolor = clamp(prism_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n"
    "\n"
    "\t\t\tif (color.a > 0.0)\n"
    "\t\t\t{\n"
    "\t\t\t\treturn vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n"
    "\t\t\t}\n"
    "\n"
    "\t\t\treturn vec4(0.0, 0.0, 0.0, 0.0);\n"
    "\t\t}";

rt::String VxRuntimeShader::BASE_FRAGMENT_BODY =
    "vec4 color = texture2D(bitmap, prism_TextureCoordv);\n"
    "\n"
    "\t\tif (color.a == 0.0)\n"
    "\t\t{\n"
    "\t\t\tgl_FragColor = vec4 (0.0, 0.0, 0.0, 0.0);\n"
    "\t\t}\n"
    "\t\telse if (prism_HasColorTransform)\n"
    "\t\t{\n"
    "\t\t\tcolor = vec4 (color.rgb / color.a, color.a);\n"
    "\n"
    "\t\t\tmat4 colorMultiplier = mat4 (0);\n"
    "\t\t\tcolorMultiplier[0][0] = prism_ColorMultiplierv.x;\n"
    "\t\t\tcolorMultiplier[1][1] = prism_ColorMultiplierv.y;\n"
    "\t\t\tcolorMultiplier[2][2] = prism_ColorMultiplierv.z;\n"
    "\t\t\tcolorMultiplier[3][3] = 1.0; // prism_ColorMultiplierv.w;\n"
    "\n"
    "\t\t\tcolor = clamp (prism_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n"
    "\n"
    "\t\t\tif (color.a > 0.0)\n"
    "\t\t\t{\n"
    "\t\t\t\tgl_FragColor = vec4 (color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n"
    "\t\t\t}\n"
    "\t\t\telse\n"
    "\t\t\t{\n"
    "\t\t\t\tgl_FragColor = vec4 (0.0, 0.0, 0.0, 0.0);\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t\telse\n"
    "\t\t{\n"
    "\t\t\tgl_FragColor = color * prism_Alphav;\n"
    "\t\t}";

rt::String VxRuntimeShader::BASE_FRAGMENT_SOURCE =
    "#pragma header\n"
    "\n"
    "\t\tvoid main(void)\n"
    "\t\t{\n"
    "\t\t\tgl_FragColor = vexel_texture2D(bitmap, prism_TextureCoordv);\n"
    "\t\t}";

RT_REGISTER(VxRuntimeShader)
void VxRuntimeShader::bind(rt::ClassBuilder<VxRuntimeShader>& c) {
  c.method("getInt", &VxRuntimeShader::getInt, {"name"});
  c.method("setInt", &VxRuntimeShader::setInt, {"name", "value"});
  c.method("getBool", &VxRuntimeShader::getBool, {"name"});
  c.method("setBool", &VxRuntimeShader::setBool, {"name", "value"});
  c.method("getFloat", &VxRuntimeShader::getFloat, {"name"});
  c.method("setFloat", &VxRuntimeShader::setFloat, {"name", "value"});
  c.method("getIntArray", &VxRuntimeShader::getIntArray, {"name"});
  c.method("setIntArray", &VxRuntimeShader::setIntArray, {"name", "value"});
  c.method("getBoolArray", &VxRuntimeShader::getBoolArray, {"name"});
  c.method("setBoolArray", &VxRuntimeShader::setBoolArray, {"name", "value"});
  c.method("getFloatArray", &VxRuntimeShader::getFloatArray, {"name"});
  c.method("setFloatArray", &VxRuntimeShader::setFloatArray, {"name", "value"});
  c.method("getSampler2D", &VxRuntimeShader::getSampler2D, {"name"});
  c.method("setSampler2D", &VxRuntimeShader::setSampler2D, {"name", "value"});
  c.method("__processGLData", &VxRuntimeShader::__processGLData, {"source", "storageType"});
  c.method("set_glVertexSource", &VxRuntimeShader::set_glVertexSource, {"value"});
  c.method("set_glFragmentSource", &VxRuntimeShader::set_glFragmentSource, {"value"});
  // The six texts are read each time a source is set, not copied into a shader beforehand, so a
  // changed text affects the sources set after the change.
  c.staticField("BASE_VERTEX_HEADER", &VxRuntimeShader::BASE_VERTEX_HEADER);
  c.staticField("BASE_VERTEX_BODY", &VxRuntimeShader::BASE_VERTEX_BODY);
  c.staticField("BASE_VERTEX_SOURCE", &VxRuntimeShader::BASE_VERTEX_SOURCE);
  c.staticField("BASE_FRAGMENT_HEADER", &VxRuntimeShader::BASE_FRAGMENT_HEADER);
  c.staticField("BASE_FRAGMENT_BODY", &VxRuntimeShader::BASE_FRAGMENT_BODY);
  c.staticField("BASE_FRAGMENT_SOURCE", &VxRuntimeShader::BASE_FRAGMENT_SOURCE);
  c.constructor<rt::String, rt::String>({"fragmentSource", "vertexSource"});
}

namespace {
// Treats null and empty text alike, so either one makes construct fall back to the default source.
bool hasText(const rt::String& s) { return !s.isNull() && !s.bytes().empty(); }

// Every "#pragma header", then every "#pragma body" of the result.
rt::String expand(const rt::String& source, const rt::String& header, const rt::String& body) {
  // Null stays null, so clearing a source through the setters does not turn it into text.
  if (source.isNull()) return source;
  return rt::replace(rt::replace(source, "#pragma header", header), "#pragma body", body);
}
}  // namespace

// Both sources are expanded and stored before the base construct and __initGL run. Keep that
// order, so that neither of them meets a shader without source.
void VxRuntimeShader::construct(rt::String fragmentSource, rt::String vertexSource) {
  set_glFragmentSource(hasText(fragmentSource) ? fragmentSource : BASE_FRAGMENT_SOURCE);
  set_glVertexSource(hasText(vertexSource) ? vertexSource : BASE_VERTEX_SOURCE);
  VxGraphicsShader::construct();
  __isGenerated = true;
  __initGL();
}

rt::String VxRuntimeShader::set_glFragmentSource(rt::String value) {
  return Shader::set_glFragmentSource(expand(value, BASE_FRAGMENT_HEADER, BASE_FRAGMENT_BODY));
}

rt::String VxRuntimeShader::set_glVertexSource(rt::String value) {
  return Shader::set_glVertexSource(expand(value, BASE_VERTEX_HEADER, BASE_VERTEX_BODY));
}

// Finds declarations by pattern and does not parse the language. "uniform vec2 prism_TextureSize;"
// registers the type vec2 under the name prism_TextureSize. The words must be separated by single
// spaces. A storage type other than "uniform" is searched for as attribute.
void VxRuntimeShader::__processGLData(rt::String source, rt::String storageType) {
  if (source.isNull()) return;
  const bool isUniform = storageType == "uniform";
  // Not anchored: a declaration is found anywhere, also inside a comment or a longer word.
  rt::Regex declaration(isUniform ? "uniform ([A-Za-z0-9]+) ([A-Za-z0-9_]+)" : "attribute ([A-Za-z0-9]+) ([A-Za-z0-9_]+)");
  int32_t position = 0;
  while (declaration.matchSub(source, position)) {
    registerDeclaration(declaration.matched(1).bytes(), declaration.matched(2).bytes(), isUniform);
    // The next search starts behind the whole match. A match is never empty, so the position moves
    // forward each time and the loop ends.
    const auto span = declaration.matchedPos();
    position = span.pos + span.len;
  }
}

// Gives null both for a name that is not there and for a parameter of another type, such as an int
// asked for as a float; the same warning covers the two cases. kindWord only serves the message.
template <class P>
rt::Ref<P> VxRuntimeShader::find(const rt::String& name, const char* kindWord) {
  auto found = get_data()->get(name).template as<P>();
  if (!found) VxG::log->warn(rt::Value("Shader " + rt::String(kindWord) + " property \"" + name + "\" not found."));
  return found;
}

namespace {
// An empty array reads as the type's zero value, false or 0, while a missing array raises the null
// object error. A parameter that was not found is different again: the getters answer that with a
// null value.
template <class T>
rt::Value first(const rt::Ref<rt::Array<T>>& values) {
  if (!values) rt::throwNullObject();
  return values->length() > 0 ? rt::Value(values->get(0)) : rt::Value(T());
}
}  // namespace

rt::Value VxRuntimeShader::getBool(rt::String name) {
  auto p = find<prism::ShaderParameterBool>(name, "bool");
  return p ? first(p->value) : rt::Value();
}
// Hands out the parameter's own array, not a copy, so writing into the result changes the
// parameter. getIntArray does the same.
rt::Ref<rt::Array<bool>> VxRuntimeShader::getBoolArray(rt::String name) {
  auto p = find<prism::ShaderParameterBool>(name, "bool[]");
  return p ? p->value : nullptr;
}
rt::Value VxRuntimeShader::getInt(rt::String name) {
  auto p = find<prism::ShaderParameterInt>(name, "int");
  return p ? first(p->value) : rt::Value();
}
rt::Ref<rt::Array<int32_t>> VxRuntimeShader::getIntArray(rt::String name) {
  auto p = find<prism::ShaderParameterInt>(name, "int[]");
  return p ? p->value : nullptr;
}
// Float parameters keep their numbers in a holder, not a plain array, so list() is needed to reach
// the array here and in getFloatArray.
rt::Value VxRuntimeShader::getFloat(rt::String name) {
  auto p = find<prism::ShaderParameterFloat>(name, "float");
  return p ? first(p->value.list()) : rt::Value();
}
rt::Ref<rt::Array<double>> VxRuntimeShader::getFloatArray(rt::String name) {
  auto p = find<prism::ShaderParameterFloat>(name, "float[]");
  return p ? p->value.list() : nullptr;
}
// Textures are kept as a ShaderInput and not as a numeric parameter, so a sampler is found only
// through this getter and setSampler2D.
rt::Ref<prism::BitmapData> VxRuntimeShader::getSampler2D(rt::String name) {
  auto p = find<prism::ShaderInput>(name, "sampler2D");
  return p ? p->input : nullptr;
}

// Puts a new array of one element in place of the old one. An array fetched earlier with
// getBoolArray therefore does not see the new value. setInt works in the same way.
void VxRuntimeShader::setBool(rt::String name, bool value) {
  if (auto p = find<prism::ShaderParameterBool>(name, "bool")) p->value = rt::newArray<bool>({value});
}
// The parameter keeps the caller's array itself, so later changes to that array show up in the
// parameter. Its length is not compared with the declared type.
void VxRuntimeShader::setBoolArray(rt::String name, rt::Ref<rt::Array<bool>> value) {
  if (auto p = find<prism::ShaderParameterBool>(name, "bool[]")) p->value = std::move(value);
}
void VxRuntimeShader::setInt(rt::String name, int32_t value) {
  if (auto p = find<prism::ShaderParameterInt>(name, "int")) p->value = rt::newArray<int32_t>({value});
}
void VxRuntimeShader::setIntArray(rt::String name, rt::Ref<rt::Array<int32_t>> value) {
  if (auto p = find<prism::ShaderParameterInt>(name, "int[]")) p->value = std::move(value);
}
void VxRuntimeShader::setFloat(rt::String name, double value) {
  if (auto p = find<prism::ShaderParameterFloat>(name, "float")) p->value = rt::newArray<double>({value});
}
void VxRuntimeShader::setFloatArray(rt::String name, rt::Ref<rt::Array<double>> value) {
  if (auto p = find<prism::ShaderParameterFloat>(name, "float[]")) p->value = std::move(value);
}
// Null is accepted and leaves the sampler without a bitmap; getSampler2D then returns null without
// a warning, unlike for an unknown name.
void VxRuntimeShader::setSampler2D(rt::String name, rt::Ref<prism::BitmapData> value) {
  if (auto p = find<prism::ShaderInput>(name, "sampler2D")) p->input = std::move(value);
}

}  // namespace vexel::addons::display
