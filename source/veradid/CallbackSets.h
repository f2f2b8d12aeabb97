#pragma once
// The named callback sets every Lua script receives beyond its own callbacks. Each is a
// static class whose implement registers its callbacks into a newly made script; the
// script calls them in the order JambleLua::registerCallbacks gives.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/veradid/JambleLua.h"

namespace vexel::addons::display { class VxRuntimeShader; }

namespace veradid {

// Texture-atlas script sprites: made, loaded and given symbol animations by tag.
class VxAnimateFunctions : public rt::Object {
  RT_CLASS(VxAnimateFunctions, rt::Object, "veradid.VxAnimateFunctions")
 public:
  static void implement(const rt::Ref<JambleLua>& lua);
};

// Read, write and call any object or class by name; make instances by class name.
class ReflectionFunctions : public rt::Object {
  RT_CLASS(ReflectionFunctions, rt::Object, "veradid.ReflectionFunctions")
 public:
  // Arguments that start with this and hold "::" are turned back into objects.
  static rt::String instanceStr;

  static void implement(const rt::Ref<JambleLua>& lua);
  // Each marker argument replaced by the object its path names; the same list back.
  static rt::Ref<rt::DynArray> parseInstances(const rt::Ref<rt::DynArray>& args);
  static rt::Value callMethodFromObject(const rt::Value& classObj, const rt::String& funcStr,
                                        const rt::Ref<rt::DynArray>& args);
};

// Script texts: made by tag, shown, styled and removed.
class TextFunctions : public rt::Object {
  RT_CLASS(TextFunctions, rt::Object, "veradid.TextFunctions")
 public:
  static void implement(const rt::Ref<JambleLua>& lua);
};

// Input queries, script save slots, mod files, strings and random numbers.
class ExtraFunctions : public rt::Object {
  RT_CLASS(ExtraFunctions, rt::Object, "veradid.ExtraFunctions")
 public:
  static void implement(const rt::Ref<JambleLua>& lua);

  // The input answers, shared with the interpreted scripts' functions of these names.
  static rt::Value keyboardState(int32_t state, const rt::String& name);
  static bool anyGamepadState(int32_t state, const rt::String& name);
  static double gamepadAxis(bool x, int32_t id, bool leftStick);
  static bool gamepadState(int32_t state, int32_t id, const rt::String& name);
  static bool controlState(int32_t state, const rt::String& name);
};

// Run-time shaders from the mods' shader folders on named sprites, and their uniforms.
class ShaderFunctions : public rt::Object {
  RT_CLASS(ShaderFunctions, rt::Object, "veradid.ShaderFunctions")
 public:
  static void implement(const rt::Ref<JambleLua>& lua);
  // The run-time shader of the sprite the path names; null when it has none.
  static rt::Ref<vexel::addons::display::VxRuntimeShader> getShader(const rt::String& obj);
};

// Former callback names, each doing its old work with a warning naming its successor.
class DeprecatedFunctions : public rt::Object {
  RT_CLASS(DeprecatedFunctions, rt::Object, "veradid.DeprecatedFunctions")
 public:
  static void implement(const rt::Ref<JambleLua>& lua);
};

}  // namespace veradid
