// Run-time shaders from the mods' shader folders on named sprites, and their uniforms.
// The sources a script loaded are its own; every sprite gets a shader of its own.
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/display/VxRuntimeShader.h"
#include "vexel/graphics/VxGraphic.h"

namespace veradid {

// Registers the shader callbacks that scripts use to put run-time shaders on sprites and to read
// or write their uniforms. setSpriteShader takes a source pair from the script's runtimeShaders
// map, loading it first if needed, and builds a shader object on the sprite. The uniform callbacks
// then go from sprite path to shader through shaderFor and getShader, so a shader must be on the
// sprite before its uniforms can be reached. The script holds the sources, while uniform values
// live in the sprite's own shader object.
RT_REGISTER(ShaderFunctions)
void ShaderFunctions::bind(rt::ClassBuilder<ShaderFunctions>& c) {
  c.staticMethod("implement", &ShaderFunctions::implement, {"lua"});
  c.staticMethod("getShader", &ShaderFunctions::getShader, {"obj"});
}

namespace {

using vexel::VxSprite;
using vexel::addons::display::VxRuntimeShader;

bool shadersOn() { return backend::ClientPrefs::data->shaders; }

// A path that yields no VxSprite comes back as null, so callers test the result before they use
// it.
rt::Ref<VxSprite> spriteAt(const rt::String& obj) { return LuaUtils::objectByPath(obj).as<VxSprite>(); }

rt::Value initLuaShader(const CallbackContext& c, const ScriptArgs& a) {
  // With shaders switched off in the preferences, the script gets false and nothing is loaded.
  if (!shadersOn()) return false;
  return c.script()->initLuaShader(a.text(0), a.integer(1, 120));
}

rt::Value setSpriteShader(const CallbackContext& c, const ScriptArgs& a) {
  if (!shadersOn()) return false;
  rt::Ref<JambleLua> script = c.script();
  const rt::String name = a.text(1);
  // The sources are loaded on demand: initLuaShader runs only when the map lacks the name, so a
  // script may skip its own initLuaShader call. A failed load ends here, before the sprite is
  // looked up.
  if (!script->runtimeShaders->exists(name) && !script->initLuaShader(name)) {
    traceProblem(rt::String("setSpriteShader: Shader ") + name + " is missing!");
    return false;
  }
  rt::Ref<VxSprite> sprite = spriteAt(a.textOr(0, ""));
  if (!sprite) return false;
  const auto sources = script->runtimeShaders->get(name);
  // Each call builds a new object from entries 0 and 1 of the source pair. Setting the same shader
  // again therefore drops the uniforms written to the old object, and they have to be written
  // anew.
  sprite->shader = rt::make<VxRuntimeShader>(sources->get(0), sources->get(1));
  return true;
}

// This does not ask shadersOn, so a shader can still be taken off after the preference changes.
// The answer is true for any sprite found, even one that had no shader.
rt::Value removeSpriteShader(const CallbackContext&, const ScriptArgs& a) {
  rt::Ref<VxSprite> sprite = spriteAt(a.textOr(0, ""));
  if (!sprite) return false;
  sprite->shader = nullptr;
  return true;
}

// The shader of the named sprite, or null after the callback's own report.
rt::Ref<VxRuntimeShader> shaderFor(const char* callback, const ScriptArgs& a) {
  // getShader reports a missing sprite itself, so that case leaves two messages, the second naming
  // the callback. A sprite without a shader leaves only the one below.
  rt::Ref<VxRuntimeShader> shader = ShaderFunctions::getShader(a.textOr(0, ""));
  if (!shader) traceProblem(rt::String(callback) + ": Shader is not VxRuntimeShader!");
  return shader;
}

template <class T>
rt::Ref<rt::Array<T>> arrayOf(const ScriptArgs& a, size_t i) {
  // The result is an array even when argument i is no list: it is then empty, so the uniform
  // setters never receive null from here.
  auto out = rt::make<rt::Array<T>>();
  if (auto list = a.list(i)) {
    for (const rt::Value& v : *list) out->push(rt::Convert<T>::from(v));
  }
  return out;
}

// A uniform read or written through the named sprite's shader.
template <auto Getter>
rt::Value readUniform(const char* callback, const ScriptArgs& a) {
  // Getter is a member pointer fixed at compile time, which lets one body serve every uniform
  // type. Argument 1 is the uniform's name, and without a shader the script receives null.
  auto shader = shaderFor(callback, a);
  return shader ? rt::Value(((*shader).*Getter)(a.text(1))) : rt::Value();
}

template <auto Setter, class Value>
rt::Value writeUniform(const char* callback, const ScriptArgs& a, Value value) {
  // The value has already been converted by the caller, so an array argument is built even when no
  // shader turns up. False means that nothing was written.
  auto shader = shaderFor(callback, a);
  if (!shader) return false;
  ((*shader).*Setter)(a.text(1), value);
  return true;
}

rt::Value setShaderSampler2D(const CallbackContext&, const ScriptArgs& a) {
  auto shader = shaderFor("setShaderSampler2D", a);
  if (!shader) return false;
  // The image is asked for only once the shader is known, so a wrong sprite name costs no image
  // load. A missing image or bitmap returns false without a message, and the sampler keeps what it
  // had.
  auto graphic = backend::Paths::image(a.text(2));
  if (!graphic || !graphic->bitmap) return false;
  shader->setSampler2D(a.text(1), graphic->bitmap);
  return true;
}

// Each row ties a script-side name to its callback. The uniform rows are small lambdas that pick
// the accessor and repeat the name for error messages, so both strings in a row must change
// together. Setters read their value from argument 2, after the sprite and the uniform name.
constexpr Registration kShaderCallbacks[] = {
    {"initLuaShader", &initLuaShader, true},
    {"setSpriteShader", &setSpriteShader, true},
    {"removeSpriteShader", &removeSpriteShader, false},
    {"getShaderBool", [](const CallbackContext&, const ScriptArgs& a) {
       return readUniform<&VxRuntimeShader::getBool>("getShaderBool", a); }, false},
    {"getShaderBoolArray", [](const CallbackContext&, const ScriptArgs& a) {
       return readUniform<&VxRuntimeShader::getBoolArray>("getShaderBoolArray", a); }, false},
    {"getShaderInt", [](const CallbackContext&, const ScriptArgs& a) {
       return readUniform<&VxRuntimeShader::getInt>("getShaderInt", a); }, false},
    {"getShaderIntArray", [](const CallbackContext&, const ScriptArgs& a) {
       return readUniform<&VxRuntimeShader::getIntArray>("getShaderIntArray", a); }, false},
    {"getShaderFloat", [](const CallbackContext&, const ScriptArgs& a) {
       return readUniform<&VxRuntimeShader::getFloat>("getShaderFloat", a); }, false},
    {"getShaderFloatArray", [](const CallbackContext&, const ScriptArgs& a) {
       return readUniform<&VxRuntimeShader::getFloatArray>("getShaderFloatArray", a); }, false},
    {"setShaderBool", [](const CallbackContext&, const ScriptArgs& a) {
       return writeUniform<&VxRuntimeShader::setBool>("setShaderBool", a, a.flag(2)); }, false},
    {"setShaderBoolArray", [](const CallbackContext&, const ScriptArgs& a) {
       return writeUniform<&VxRuntimeShader::setBoolArray>("setShaderBoolArray", a, arrayOf<bool>(a, 2)); }, false},
    {"setShaderInt", [](const CallbackContext&, const ScriptArgs& a) {
       return writeUniform<&VxRuntimeShader::setInt>("setShaderInt", a, a.integer(2)); }, false},
    {"setShaderIntArray", [](const CallbackContext&, const ScriptArgs& a) {
       return writeUniform<&VxRuntimeShader::setIntArray>("setShaderIntArray", a, arrayOf<int32_t>(a, 2)); }, false},
    {"setShaderFloat", [](const CallbackContext&, const ScriptArgs& a) {
       return writeUniform<&VxRuntimeShader::setFloat>("setShaderFloat", a, a.number(2)); }, false},
    {"setShaderFloatArray", [](const CallbackContext&, const ScriptArgs& a) {
       return writeUniform<&VxRuntimeShader::setFloatArray>("setShaderFloatArray", a, arrayOf<double>(a, 2)); }, false},
    {"setShaderSampler2D", &setShaderSampler2D, false},
};

}  // namespace

void ShaderFunctions::implement(const rt::Ref<JambleLua>& lua) {
  // The script is dereferenced on the next line, so null is turned into a runtime exception first.
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kShaderCallbacks);
}

// There are three outcomes besides success: a missing sprite is reported and gives null, a sprite
// without a shader gives null silently, and a shader of another class throws. The null test comes
// before the cast so that an empty slot is not taken for a wrong type.
rt::Ref<VxRuntimeShader> ShaderFunctions::getShader(const rt::String& obj) {
  rt::Ref<VxSprite> sprite = spriteAt(obj);
  if (!sprite) {
    traceProblem(rt::String("Error on getting shader: Object ") + obj + " not found");
    return nullptr;
  }
  if (!sprite->shader) return nullptr;
  auto shader = rt::dynamicCast<VxRuntimeShader>(sprite->shader);
  if (!shader) rt::throwInvalidCast();
  return shader;
}

}  // namespace veradid
