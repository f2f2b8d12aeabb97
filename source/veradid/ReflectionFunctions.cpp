// Scripts read, write and call any object or class by name and make instances by
// class name. Every path is walked by the bridge's one lookup (LuaUtils): the same
// name means the same thing here as in every other callback.
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/StringTools.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/group/VxGroup.h"

namespace veradid {

RT_REGISTER(ReflectionFunctions)
void ReflectionFunctions::bind(rt::ClassBuilder<ReflectionFunctions>& c) {
  c.staticField("instanceStr", &ReflectionFunctions::instanceStr);
  c.staticMethod("implement", &ReflectionFunctions::implement, {"lua"});
  c.staticMethod("parseInstances", &ReflectionFunctions::parseInstances, {"args"});
  c.staticMethod("callMethodFromObject", &ReflectionFunctions::callMethodFromObject, {"classObj", "funcStr", "args"});
}

// instanceArg puts this text at the head of its marker, and parseInstances uses its length, 21
// characters, to pass over texts that are no longer than that.
rt::String ReflectionFunctions::instanceStr = "##VERADID_STRINGTOOBJ";

namespace {

using states::PlayState;
using vexel::group::VxTypedGroup;

// A class scripts may reach by its dotted name; the interpreter kit's refused classes
// count as missing.
rt::Value classByName(const rt::String& name) {
  // A null name is settled here, so resolveClass gets real text.
  const rt::ClassInfo* cls = name.isNull() ? nullptr : rt::Type::resolveClass(name);
  // Unknown and refused classes give the same null, so callers need a single check.
  if (!cls || !scriptkit::ScriptKit::isAllowed(cls)) return rt::Value();
  return cls->asValue();
}

// A null path is split as empty text; "a.b.c" gives a, b and c.
std::vector<rt::String> partsOf(const rt::String& path) { return (path.isNull() ? rt::String("") : path).split("."); }

// Field steps from the start through every part but the last (with `all`, the last too).
rt::Value walk(rt::Value current, const std::vector<rt::String>& parts, bool allowMaps, bool all) {
  // Without `all`, parts must not be empty: size() - 1 is unsigned and would wrap. For a.b.c the
  // end is then 2, so a and b are read and c is left for the caller to write.
  const size_t end = all ? parts.size() : parts.size() - 1;
  for (size_t i = 0; i < end; ++i) current = LuaUtils::getVarInArray(current, parts[i], allowMaps);
  return current;
}

// ScriptArgs::list gives null for an argument that is not a list; turning that into a fresh empty
// list lets the caller use items() without a check.
rt::Ref<rt::DynArray> listOrEmpty(const ScriptArgs& a, size_t i) {
  rt::Ref<rt::DynArray> list = a.list(i);
  return list ? list : rt::make<rt::DynArray>();
}

rt::Value getProperty(const CallbackContext&, const ScriptArgs& a) {
  return LuaUtils::readPath(a.textOr(0, ""), a.flag(1));
}

// The result is true whatever writePath did, so a script can't read success from it.
rt::Value setProperty(const CallbackContext&, const ScriptArgs& a) {
  LuaUtils::writePath(a.textOr(0, ""), a[1], a.flag(2));
  return true;
}

// Reports the missing class itself, so the two class callbacks simply return null when they get
// null.
rt::Value classFor(const ScriptArgs& a) {
  rt::Value cls = classByName(a.text(0));
  if (cls.isNull()) traceProblem(rt::String("getPropertyFromClass: Class ") + a.text(0) + " not found");
  return cls;
}

rt::Value getPropertyFromClass(const CallbackContext&, const ScriptArgs& a) {
  const rt::Value cls = classFor(a);
  if (cls.isNull()) return rt::Value();
  // With `all` set the last part is read as well, so a.b yields the value of b and not its owner.
  return walk(cls, partsOf(a.text(1)), a.flag(2), true);
}

rt::Value setPropertyFromClass(const CallbackContext&, const ScriptArgs& a) {
  const rt::Value cls = classFor(a);
  if (cls.isNull()) return rt::Value();
  const std::vector<rt::String> parts = partsOf(a.text(1));
  const bool allowMaps = a.flag(3);
  // The walk stops at the owner of the last part and the write happens there: a.b.c sets c on what
  // a.b gave, while a single part is set on the class itself.
  LuaUtils::setVarInArray(walk(cls, parts, allowMaps, false), parts.back(), a[2], allowMaps);
  return a[2];
}

// The group a group path names: one part is the target's own property, more parts are
// walked to their end.
rt::Value groupAt(const rt::String& path, bool allowMaps) {
  const std::vector<rt::String> parts = partsOf(path);
  rt::Value group = parts.size() == 1
                        ? rt::Reflect::getProperty(LuaUtils::getTargetInstance(), parts[0])
                        : LuaUtils::getPropertyLoop(rt::make<rt::Array<rt::String>>(parts), true, false, allowMaps);
  // Throwing here means the callers can use the group without a null check.
  if (group.isNull()) rt::throwNullObject();
  return group;
}

// The index counts within the group's members array; groups that are not typed are indexed
// directly by the callers instead.
rt::Value memberAt(const rt::Value& group, int32_t index) {
  return elementAt(rt::Reflect::getProperty(group, "members"), index);
}

rt::Value getPropertyFromGroup(const CallbackContext&, const ScriptArgs& a) {
  const bool allowMaps = a.flag(3);
  const rt::Value group = groupAt(a.textOr(0, ""), allowMaps);
  const int32_t index = a.integer(1);
  if (group.is<VxTypedGroup>()) return LuaUtils::getGroupStuff(memberAt(group, index), a.text(2), allowMaps);
  const rt::Value element = elementAt(group, index);
  // Reached for plain lists: an empty slot is reported to the script's author and reads as null.
  if (element.isNull()) {
    traceProblem(rt::String("getPropertyFromGroup: Object #") + rt::Value(index).toText() + " from group: " +
                 a.textOr(0, "") + " doesn't exist!");
    return rt::Value();
  }
  // An integer key treats the element as a list of its own: in [[5, 6], [7, 8]], index 1 with key
  // 0 gives 7. Any other key is taken as text and names a field of the element.
  if (a[2].isInt()) return elementAt(element, a[2].toInt());
  return LuaUtils::getGroupStuff(element, a.text(2), allowMaps);
}

// Mirrors the getter, with the value as argument 3 and the map switch moved to 4. In a plain list
// an empty slot is skipped without a report, and the value is returned all the same.
rt::Value setPropertyFromGroup(const CallbackContext&, const ScriptArgs& a) {
  const bool allowMaps = a.flag(4);
  const rt::Value group = groupAt(a.textOr(0, ""), allowMaps);
  const int32_t index = a.integer(1);
  if (group.is<VxTypedGroup>()) {
    LuaUtils::setGroupStuff(memberAt(group, index), a.text(2), a[3], allowMaps);
  } else if (const rt::Value element = elementAt(group, index); !element.isNull()) {
    if (a[2].isInt()) {
      // Named so that it lives to the end of this block and is still in force during setIndex; an
      // unnamed temporary would be gone before the call.
      const rt::Reflect::OwnKindOnly scripts;
      rt::Reflect::setIndex(element, a[2].toInt(), a[3]);
    } else {
      LuaUtils::setGroupStuff(element, a.text(2), a[3], allowMaps);
    }
  }
  return a[3];
}

rt::Value removeFromGroup(const CallbackContext&, const ScriptArgs& a) {
  // The name is read straight off the target, without the splitting at dots that groupAt does.
  const rt::Value group = rt::Reflect::getProperty(LuaUtils::getTargetInstance(), a.textOr(0, ""));
  if (group.isNull()) rt::throwNullObject();
  const int32_t index = a.integer(1);
  const bool keepAlive = a.flag(2);
  if (group.is<VxTypedGroup>()) {
    const rt::Value member = memberAt(group, index);
    // The order is kill, remove, destroy: the member leaves the group before it is torn down, so
    // the group doesn't hold a destroyed object. With keepAlive set just the removal happens, and
    // the script can go on using the object.
    if (!keepAlive) {
      if (member.isNull()) rt::throwNullObject();
      rt::Reflect::callNamed(member, "kill", {});
    }
    const rt::Value args[] = {member, rt::Value(true)};
    rt::Reflect::callNamed(group, "remove", args);
    if (!keepAlive) rt::Reflect::callNamed(member, "destroy", {});
  } else {
    // remove gets the element found at the index, not the index; keepAlive plays no part for plain
    // lists.
    const rt::Value args[] = {elementAt(group, index)};
    rt::Reflect::callNamed(group, "remove", args);
  }
  return rt::Value();
}

// Arguments pass through parseInstances first, so markers made by instanceArg arrive as the
// objects they name. A missing list stays null there and becomes an empty one in
// callMethodFromObject.
rt::Value callMethod(const CallbackContext&, const ScriptArgs& a) {
  return ReflectionFunctions::callMethodFromObject(rt::Value(PlayState::instance), a.textOr(0, ""),
                                                   ReflectionFunctions::parseInstances(a.list(1)));
}

// An unknown or refused class arrives as null and makes the whole call return null, without a
// trace.
rt::Value callMethodFromClass(const CallbackContext&, const ScriptArgs& a) {
  return ReflectionFunctions::callMethodFromObject(classByName(a.text(0)), a.textOr(1, ""),
                                                   ReflectionFunctions::parseInstances(a.list(2)));
}

rt::Value createInstance(const CallbackContext& c, const ScriptArgs& a) {
  // Dots separate path parts, so a tag can't keep them: " my.tag " is stored as "mytag".
  const rt::String tag = rt::replace(rt::trim(a.textOr(0, "")), ".", "");
  auto& variables = *c.game().variables;
  // Checked before anything is built, so a taken tag costs no construction and the existing
  // variable stays.
  if (variables.exists(tag)) {
    traceProblem(rt::String("createInstance: Variable ") + tag + " is already being used and cannot be replaced!");
    return false;
  }
  const rt::Ref<rt::DynArray> args = listOrEmpty(a, 2);
  const rt::ClassInfo* cls = rt::classInfoOf(classByName(a.text(1)));
  // No class to build from ends in false without a trace, unlike the two reported failures.
  if (!cls) return false;
  const rt::Value made = rt::Type::createInstance(cls, args->items());
  if (made.isNull()) {
    traceProblem(rt::String("createInstance: Failed to create ") + tag + ", arguments are possibly wrong.");
    return false;
  }
  variables.set(tag, made);
  return true;
}

// -1 stands both for a state without a members array and for an object that isn't in it;
// addInstance treats the two alike.
int32_t memberIndex(const rt::Value& state, const rt::Value& object) {
  const rt::Value members = rt::Reflect::getProperty(state, "members");
  if (members.isNull()) return -1;
  const rt::Value args[] = {object};
  return rt::Reflect::callNamed(members, "indexOf", args).toInt();
}

rt::Value addInstance(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String tag = a.textOr(0, "");
  auto& variables = *c.game().variables;
  if (!variables.exists(tag)) {
    traceProblem(rt::String("addInstance: Can't add what doesn't exist~ (") + tag + ")");
    return rt::Value();
  }
  const rt::Value object = variables.get(tag);
  const rt::Value target = LuaUtils::getTargetInstance();
  // A true second argument appends the object to the target; otherwise it goes in at the anchor's
  // place.
  if (a.flag(1)) {
    const rt::Value args[] = {object};
    rt::Reflect::callNamed(target, "add", args);
    return rt::Value();
  }
  // The anchor depends on the state: on the death screen it is a property of the target, in play
  // the lowest character group.
  const rt::Value anchor = c.game().isDead ? rt::Reflect::getProperty(target, "radoruriv")
                                           : LuaUtils::getLowestCharacterGroup();
  int32_t at = memberIndex(target, anchor);
  // An anchor a script took out of the members leaves nothing to stand behind: append.
  if (at < 0) at = rt::Reflect::getProperty(rt::Reflect::getProperty(target, "members"), "length").toInt();
  // Inserting at the anchor's own index puts the object just before it: with the anchor at 4, the
  // object takes 4 and the anchor moves to 5.
  const rt::Value args[] = {rt::Value(at), object};
  rt::Reflect::callNamed(target, "insert", args);
  return rt::Value();
}

// Builds text that parseInstances later resolves: ("a.b", "pkg.C") gives the marker followed by
// "::a.b::pkg.C". Without a second argument the path starts at the play state.
rt::Value instanceArg(const CallbackContext&, const ScriptArgs& a) {
  rt::String marker = ReflectionFunctions::instanceStr + "::" + a.textOr(0, "");
  if (a.given(1)) marker = marker + "::" + a.text(1);
  return marker;
}

// Each row ties the name a script calls to its body; false makes the callback global rather than
// local to one script. A new body needs a row here to be reachable.
constexpr Registration kReflectionCallbacks[] = {
    {"getProperty", &getProperty, false},
    {"setProperty", &setProperty, false},
    {"getPropertyFromClass", &getPropertyFromClass, false},
    {"setPropertyFromClass", &setPropertyFromClass, false},
    {"getPropertyFromGroup", &getPropertyFromGroup, false},
    {"setPropertyFromGroup", &setPropertyFromGroup, false},
    {"removeFromGroup", &removeFromGroup, false},
    {"callMethod", &callMethod, false},
    {"callMethodFromClass", &callMethodFromClass, false},
    {"createInstance", &createInstance, false},
    {"addInstance", &addInstance, false},
    {"instanceArg", &instanceArg, false},
};

}  // namespace

void ReflectionFunctions::implement(const rt::Ref<JambleLua>& lua) {
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kReflectionCallbacks);
}

// Swaps marker texts for the objects they name, in the caller's own list, and returns that same
// list; null stays null. For "::a.b::pkg.C" after the marker, the first "::" starts the path, the
// last one splits off pkg.C, and a then b are read from that class.
rt::Ref<rt::DynArray> ReflectionFunctions::parseInstances(const rt::Ref<rt::DynArray>& args) {
  if (!args) return args;
  const int32_t length = args->length();
  for (int32_t i = 0; i < length; ++i) {
    const rt::Value& v = args->get(i);
    if (v.isNull()) continue;
    const rt::String text = v.toText();
    const int32_t mark = text.indexOf("::");
    if (text.length() <= instanceStr.length() || mark < 0) continue;
    rt::String path = text.substr(mark + 2);
    rt::Value current(PlayState::instance);
    // A class part after a further "::" is where the path starts.
    if (const int32_t classMark = path.lastIndexOf("::"); classMark >= 0) {
      current = classByName(path.substr(classMark + 2));
      path = path.substr(0, classMark);
    }
    // Parts are trimmed, so "a . b" resolves like "a.b".
    for (const rt::String& part : partsOf(path)) current = LuaUtils::getVarInArray(current, rt::trim(part));
    args->set(i, current);
  }
  return args;
}

// Walks funcStr as fields from classObj until it holds the function value, then calls that with
// the list. A null object or a function that can't be found gives null instead of throwing.
rt::Value ReflectionFunctions::callMethodFromObject(const rt::Value& classObj, const rt::String& funcStr,
                                                    const rt::Ref<rt::DynArray>& args) {
  const rt::Ref<rt::DynArray> list = args ? args : rt::make<rt::DynArray>();
  if (classObj.isNull()) return rt::Value();
  rt::Value current = classObj;
  for (const rt::String& part : partsOf(funcStr)) current = LuaUtils::getVarInArray(current, rt::trim(part));
  if (current.isNull()) return rt::Value();
  return rt::Reflect::callMethod(classObj, current, list->items());
}

}  // namespace veradid
