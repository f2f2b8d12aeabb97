#include "platform/scriptkit/Members.h"

#include <algorithm>
#include <cstring>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Date.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/WalkGuard.h"

namespace scriptkit {

RT_REGISTER(Iterator)
void Iterator::bind(rt::ClassBuilder<Iterator>& c) {
  c.method("hasNext", &Iterator::hasNext);
  c.method("next", &Iterator::next);
}

RT_REGISTER(IntIterator)
void IntIterator::bind(rt::ClassBuilder<IntIterator>& c) {
  c.method("hasNext", &IntIterator::hasNext);
  c.method("next", &IntIterator::next);
}

namespace {

enum B : int {
  Length, CharAt, CharCodeAt, IndexOf, LastIndexOf, Substr, Substring, Split, ToUpperCase, ToLowerCase,
  ToString, Push, Pop, Shift, Unshift, Insert, Remove, Contains, Join, Concat, Slice, Splice, Reverse, Sort,
  Copy, MapEach, Filter, IteratorOf, KeyValueIterator, Resize, Exists, Get, Set, Clear, Keys, GetTime,
  GetFullYear, GetMonth, GetDate, GetDay, GetHours, GetMinutes, GetSeconds, GetIndex, GetName, GetParameters,
  Count
};

const char* const kBuiltinNames[Count] = {
    "length", "charAt", "charCodeAt", "indexOf", "lastIndexOf", "substr", "substring", "split", "toUpperCase",
    "toLowerCase", "toString", "push", "pop", "shift", "unshift", "insert", "remove", "contains", "join",
    "concat", "slice", "splice", "reverse", "sort", "copy", "map", "filter", "iterator", "keyValueIterator",
    "resize", "exists", "get", "set", "clear", "keys", "getTime", "getFullYear", "getMonth", "getDate",
    "getDay", "getHours", "getMinutes", "getSeconds", "getIndex", "getName", "getParameters",
};

int builtinId(const rt::String& name) {
  if (name.isNull()) return -1;
  for (int i = 0; i < Count; ++i)
    if (name == kBuiltinNames[i]) return i;
  return -1;
}

const rt::Value& arg(rt::Args a, size_t i) {
  static const rt::Value none;
  return i < a.size() ? a[i] : none;
}
int32_t intArg(rt::Args a, size_t i, int32_t fallback) {
  const rt::Value& v = arg(a, i);
  return v.isNull() ? fallback : v.toInt();
}
rt::String textArg(rt::Args a, size_t i) { return rt::Convert<rt::String>::from(arg(a, i)); }

// The kinds of built-in values and the members each has.
enum class BK { None, Str, Arr, Map, Date, EnumV };

BK kindOf(const rt::Value& v) {
  if (v.isString()) return BK::Str;
  if (!v.isObject()) return BK::None;
  switch (v.objectKind()) {
    case rt::ObjectKind::Array: return BK::Arr;
    case rt::ObjectKind::StringMap:
    case rt::ObjectKind::IntMap:
    case rt::ObjectKind::ObjectMap: return dynamic_cast<rt::MapBase*>(v.asObject().get()) ? BK::Map : BK::None;
    case rt::ObjectKind::Date: return BK::Date;
    case rt::ObjectKind::EnumValue: return BK::EnumV;
    default: return BK::None;
  }
}

bool supports(BK k, int id) {
  static const std::vector<int> str = {Length, CharAt, CharCodeAt, IndexOf, LastIndexOf, Substr, Substring, Split,
                                       ToUpperCase, ToLowerCase, ToString};
  static const std::vector<int> arr = {Length, Push, Pop, Shift, Unshift, Insert, Remove, IndexOf, LastIndexOf,
                                       Contains, Join, Concat, Slice, Splice, Reverse, Sort, Copy, MapEach, Filter,
                                       IteratorOf, KeyValueIterator, Resize, ToString};
  static const std::vector<int> map = {Exists, Get, Set, Remove, Clear, Copy, ToString, Keys, IteratorOf,
                                       KeyValueIterator};
  static const std::vector<int> date = {GetTime, GetFullYear, GetMonth, GetDate, GetDay, GetHours, GetMinutes,
                                        GetSeconds, ToString};
  static const std::vector<int> en = {GetIndex, GetName, GetParameters, ToString};
  const std::vector<int>* ids = nullptr;
  switch (k) {
    case BK::Str: ids = &str; break;
    case BK::Arr: ids = &arr; break;
    case BK::Map: ids = &map; break;
    case BK::Date: ids = &date; break;
    case BK::EnumV: ids = &en; break;
    case BK::None: return false;
  }
  return std::find(ids->begin(), ids->end(), id) != ids->end();
}

[[noreturn]] void noMember() { fail("No such member"); }

rt::Value stringMember(const rt::String& s, int id, rt::Args a) {
  switch (id) {
    case Length: return rt::Value(s.length());
    case CharAt: return rt::Value(s.charAt(intArg(a, 0, 0)));
    case CharCodeAt: {
      int32_t c = s.charCodeAt(intArg(a, 0, 0));
      return c < 0 ? rt::Value() : rt::Value(c);
    }
    case IndexOf: return rt::Value(s.indexOf(textArg(a, 0), intArg(a, 1, 0)));
    case LastIndexOf: return rt::Value(s.lastIndexOf(textArg(a, 0), intArg(a, 1, INT32_MAX)));
    case Substr: return rt::Value(s.substr(intArg(a, 0, 0), intArg(a, 1, INT32_MAX)));
    case Substring: return rt::Value(s.substring(intArg(a, 0, 0), intArg(a, 1, INT32_MAX)));
    case Split: return rt::Value(rt::make<rt::Array<rt::String>>(s.split(textArg(a, 0))));
    case ToUpperCase: return rt::Value(s.toUpperCase());
    case ToLowerCase: return rt::Value(s.toLowerCase());
    case ToString: return rt::Value(s);
    default: noMember();
  }
}

// Array positions as the typed arrays take them: negative counts from the end.
int32_t clampPos(int32_t pos, int32_t n) {
  if (pos < 0) pos = std::max(0, n + pos);
  return std::min(pos, n);
}

rt::Value arrayMember(Frame* f, const rt::Ref<rt::ArrayBase>& a, int id, rt::Args x) {
  const int32_t n = a->length();
  switch (id) {
    case Length: return rt::Value(n);
    // What the script puts in: a value of another kind is its error.
    case Push: {
      const rt::Reflect::OwnKindOnly scripts;
      a->pushValue(arg(x, 0));
      return rt::Value(a->length());
    }
    case Pop: return a->removeAt(n - 1);
    case Shift: return a->removeAt(0);
    case Unshift: {
      const rt::Reflect::OwnKindOnly scripts;
      a->insertValue(0, arg(x, 0));
      return rt::Value();
    }
    case Insert: {
      const rt::Reflect::OwnKindOnly scripts;
      a->insertValue(intArg(x, 0, 0), arg(x, 1));
      return rt::Value();
    }
    case Remove:
      for (int32_t i = 0; i < n; ++i)
        if (a->getValue(i) == arg(x, 0)) { a->removeAt(i); return rt::Value(true); }
      return rt::Value(false);
    case IndexOf:
      for (int32_t i = std::max(0, intArg(x, 1, 0)); i < n; ++i)
        if (a->getValue(i) == arg(x, 0)) return rt::Value(i);
      return rt::Value(-1);
    case LastIndexOf:
      for (int32_t i = std::min(n - 1, intArg(x, 1, n - 1)); i >= 0; --i)
        if (a->getValue(i) == arg(x, 0)) return rt::Value(i);
      return rt::Value(-1);
    case Contains:
      for (int32_t i = 0; i < n; ++i)
        if (a->getValue(i) == arg(x, 0)) return rt::Value(true);
      return rt::Value(false);
    case Join: {
      rt::String sep = textArg(x, 0);
      // The array's elements are its text: an element holding it shows the cycle's text.
      const rt::WalkStep step(rt::WalkPath::text(), a.get());
      if (!step.entered()) return rt::Value(rt::String(rt::WalkPath::textOf(step.stop())));
      std::string out;
      for (int32_t i = 0; i < n; ++i) {
        if (i) out += sep.text();
        out += a->getValue(i).toText().text();
      }
      return rt::Value(rt::String(out));
    }
    case Concat: {
      auto out = a->emptyLike();
      for (int32_t i = 0; i < n; ++i) out->pushValue(a->getValue(i));
      if (auto other = arg(x, 0).as<rt::ArrayBase>())
        for (int32_t i = 0, m = other->length(); i < m; ++i) out->pushValue(other->getValue(i));
      return rt::Value(out);
    }
    case Slice: {
      int32_t from = clampPos(intArg(x, 0, 0), n), to = clampPos(intArg(x, 1, n), n);
      auto out = a->emptyLike();
      for (int32_t i = from; i < to; ++i) out->pushValue(a->getValue(i));
      return rt::Value(out);
    }
    case Splice: {
      int32_t from = clampPos(intArg(x, 0, 0), n), len = std::min(intArg(x, 1, 0), n - from);
      auto out = a->emptyLike();
      for (int32_t i = 0; i < len; ++i) out->pushValue(a->removeAt(from));
      return rt::Value(out);
    }
    case Reverse:
      for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        rt::Value t = a->getValue(i);
        a->setValue(i, a->getValue(j));
        a->setValue(j, t);
      }
      return rt::Value();
    case Sort: {
      rt::Value cmp = arg(x, 0);
      rt::DynArray items;
      for (int32_t i = 0; i < n; ++i) items.push(a->getValue(i));
      items.sort([&](const rt::Value& p, const rt::Value& q) {
        const rt::Value pair[] = {p, q};
        return callFrom(f, cmp, rt::Args(pair, 2)).toInt();
      });
      for (int32_t i = 0; i < n; ++i) a->setValue(i, items.get(i));
      return rt::Value();
    }
    case Copy: {
      auto out = a->emptyLike();
      for (int32_t i = 0; i < n; ++i) out->pushValue(a->getValue(i));
      return rt::Value(out);
    }
    case MapEach: {
      rt::Value fn = arg(x, 0);
      auto out = rt::make<rt::DynArray>();
      for (int32_t i = 0; i < n && i < a->length(); ++i) {
        const rt::Value item[] = {a->getValue(i)};
        out->push(callFrom(f, fn, rt::Args(item, 1)));
      }
      return rt::Value(out);
    }
    case Filter: {
      rt::Value fn = arg(x, 0);
      auto out = a->emptyLike();
      for (int32_t i = 0; i < n && i < a->length(); ++i) {
        const rt::Value item[] = {a->getValue(i)};
        if (truthy(callFrom(f, fn, rt::Args(item, 1)))) out->pushValue(item[0]);
      }
      return rt::Value(out);
    }
    case IteratorOf: {
      std::vector<rt::Value> items;
      for (int32_t i = 0; i < n; ++i) items.push_back(a->getValue(i));
      return rt::Value(rt::make<Iterator>(std::move(items)));
    }
    case KeyValueIterator: {
      std::vector<rt::Value> items;
      for (int32_t i = 0; i < n; ++i) items.push_back(rt::Value(rt::record({{"key", i}, {"value", a->getValue(i)}})));
      return rt::Value(rt::make<Iterator>(std::move(items)));
    }
    case Resize: {
      int32_t to = std::max(0, intArg(x, 0, 0));
      while (a->length() > to) a->removeAt(a->length() - 1);
      if (to > a->length()) a->setValue(to - 1, a->getValue(to - 1));
      return rt::Value();
    }
    case ToString: return rt::Value(a->toString());
    default: noMember();
  }
}

rt::Value copyMap(const rt::Ref<rt::Object>& m) {
  if (auto s = rt::dynamicCast<rt::StringMap<rt::Value>>(m)) return rt::Value(s->copy());
  if (auto i = rt::dynamicCast<rt::IntMap<rt::Value>>(m)) return rt::Value(i->copy());
  if (auto o = rt::dynamicCast<rt::ObjectMap<rt::Value>>(m)) return rt::Value(o->copy());
  return rt::Value();
}

rt::Value mapMember(const rt::Ref<rt::Object>& obj, rt::MapBase* m, int id, rt::Args x) {
  switch (id) {
    case Exists: return rt::Value(m->existsValue(arg(x, 0)));
    case Get: return m->getValue(arg(x, 0));
    case Set: m->setValue(arg(x, 0), arg(x, 1)); return rt::Value();
    case Remove: return rt::Value(m->removeValue(arg(x, 0)));
    case Clear: m->clearAll(); return rt::Value();
    case Copy: return copyMap(obj);
    case ToString: return rt::Value(m->toString());
    case Keys:
    case IteratorOf:
    case KeyValueIterator: {
      std::vector<rt::Value> items;
      for (auto& [k, v] : m->entries()) {
        if (id == Keys) items.push_back(k);
        else if (id == IteratorOf) items.push_back(v);
        else items.push_back(rt::Value(rt::record({{"key", k}, {"value", v}})));
      }
      return rt::Value(rt::make<Iterator>(std::move(items)));
    }
    default: noMember();
  }
}

rt::Value dateMember(const rt::Date& d, int id) {
  switch (id) {
    case GetTime: return rt::Value(d.getTime());
    case GetFullYear: return rt::Value(d.getFullYear());
    case GetMonth: return rt::Value(d.getMonth());
    case GetDate: return rt::Value(d.getDate());
    case GetDay: return rt::Value(d.getDay());
    case GetHours: return rt::Value(d.getHours());
    case GetMinutes: return rt::Value(d.getMinutes());
    case GetSeconds: return rt::Value(d.getSeconds());
    case ToString: return rt::Value(d.toString());
    default: noMember();
  }
}

rt::Value enumValueMember(const rt::EnumValue& e, int id) {
  switch (id) {
    case GetIndex: return rt::Value(e.index());
    case GetName: return rt::Value(e.constructorName());
    case GetParameters: return rt::Value(rt::make<rt::DynArray>(e.args()));
    case ToString: return rt::Value(e.toString());
    default: noMember();
  }
}

// The member of a built-in value; the caller has checked that its kind has it.
rt::Value builtin(Frame* f, const rt::Value& target, int id, rt::Args args) {
  if (target.isString()) return stringMember(target.asString(), id, args);
  const rt::Ref<rt::Object>& o = target.asObject();
  switch (o->objectKind()) {
    case rt::ObjectKind::Array: return arrayMember(f, rt::Ref<rt::ArrayBase>(static_cast<rt::ArrayBase*>(o.get())), id, args);
    case rt::ObjectKind::Date: return dateMember(static_cast<rt::Date&>(*o), id);
    case rt::ObjectKind::EnumValue: return enumValueMember(static_cast<rt::EnumValue&>(*o), id);
    default: return mapMember(o, dynamic_cast<rt::MapBase*>(o.get()), id, args);
  }
}

bool isProperty(int id) { return id == Length; }

// A built-in member read without a call: a function bound to the value.
rt::Value bindBuiltin(const rt::Value& target, int id) {
  return rt::closure([target, id](rt::Args args) { return builtin(nullptr, target, id, args); });
}

const rt::Member* instanceMember(rt::Object* o, const MemberSite& s) {
  const rt::ClassInfo* c = o->getClass();
  if (c != s.cls) {
    s.cls = c;
    s.member = c ? c->findMember(s.name) : nullptr;
  }
  return s.member;
}

// The member of a class instance this site saw last: one class query, no lookup.
inline const rt::Member* cachedMember(rt::Object* o, const MemberSite& s, bool& hit) {
  const rt::ClassInfo* c = o->getClass();
  hit = c && c == s.cls;
  return hit ? s.member : nullptr;
}

const rt::StaticMemberInfo* staticMember(rt::Object* o, const MemberSite& s) {
  const rt::ClassInfo* c = static_cast<rt::ClassValue*>(o)->info();
  if (c != s.staticCls) {
    ScriptKit::checkClass(c, "use");
    s.staticCls = c;
    s.staticMember = c->findStatic(s.name);
  }
  return s.staticMember;
}

int enumConstructor(rt::Object* o, const MemberSite& s) {
  const rt::EnumInfo* e = static_cast<rt::EnumType*>(o)->info();
  if (e != s.enumInfo) {
    s.enumInfo = e;
    s.enumIndex = e->indexOf(s.name);
  }
  return s.enumIndex;
}

}  // namespace

MemberSite::MemberSite(rt::String n) : name(std::move(n)), builtin(builtinId(name)) {}

rt::Value getMember(const rt::Value& target, const MemberSite& s) {
  if (target.isNull()) rt::throwNullObject();
  if (!target.isObject() && !target.isString()) return rt::Value();
  if (target.isObject()) {
    rt::Object* o = target.asObject().get();
    bool hit;
    if (const rt::Member* m = cachedMember(o, s, hit); hit && m) {
      if (m->getter) return m->getter(o);
      if (m->read) return m->read(o);
    }
    switch (o->objectKind()) {
      case rt::ObjectKind::Instance: {
        const rt::Member* m = instanceMember(o, s);
        if (!m) return rt::Value();
        if (m->getter) return m->getter(o);
        if (m->read) return m->read(o);
        if (m->bindTo) return m->bindTo(o);
        return rt::Value();
      }
      case rt::ObjectKind::Record: return static_cast<rt::Record*>(o)->get(s.name);
      case rt::ObjectKind::Class: {
        const rt::StaticMemberInfo* st = staticMember(o, s);
        if (!st) return rt::Value();
        if (st->getter) return st->getter();
        if (st->read) return st->read();
        return st->function;
      }
      case rt::ObjectKind::Enum: {
        int i = enumConstructor(o, s);
        if (i < 0) return rt::Value();
        const rt::EnumInfo* e = s.enumInfo;
        if (e->constructors()[i].arity == 0) return e->createByIndex(i);
        rt::String ctor = s.name;
        return rt::closure([e, ctor](rt::Args args) { return e->createOrThrow(ctor, args); });
      }
      default: break;
    }
  }
  if (s.builtin >= 0 && supports(kindOf(target), s.builtin)) {
    if (isProperty(s.builtin)) return builtin(nullptr, target, s.builtin, {});
    return bindBuiltin(target, s.builtin);
  }
  return rt::Reflect::getProperty(target, s.name);
}

void setMember(const rt::Value& target, const MemberSite& s, const rt::Value& v) {
  if (target.isNull()) rt::throwNullObject();
  const rt::Reflect::OwnKindOnly scripts;  // a value of another kind is the script's error
  if (target.isObject()) {
    rt::Object* o = target.asObject().get();
    bool hit;
    if (const rt::Member* m = cachedMember(o, s, hit); hit && m) {
      if (m->setter) { m->setter(o, v); return; }
      if (m->write) { m->write(o, v); return; }
    }
    switch (o->objectKind()) {
      case rt::ObjectKind::Instance: {
        const rt::Member* m = instanceMember(o, s);
        if (m && m->setter) { m->setter(o, v); return; }
        if (m && m->write) { m->write(o, v); return; }
        rt::throwInvalidField(s.name);
      }
      case rt::ObjectKind::Record: static_cast<rt::Record*>(o)->set(s.name, v); return;
      case rt::ObjectKind::Class: {
        const rt::StaticMemberInfo* st = staticMember(o, s);
        if (st && st->setter) { st->setter(v); return; }
        if (st && st->write) { st->write(v); return; }
        rt::throwInvalidField(s.name);
      }
      default: break;
    }
  }
  rt::Reflect::setProperty(target, s.name, v);
}

rt::Value callFrom(Frame* f, const rt::Value& fn, rt::Args args) {
  return f ? callValue(*f, fn, args) : rt::call(fn, args);
}

rt::Value callMember(Frame* f, const rt::Value& target, const MemberSite& s, rt::Args args) {
  if (target.isNull()) rt::throwNullObject();
  if (target.isObject()) {
    rt::Object* o = target.asObject().get();
    bool hit;
    if (const rt::Member* m = cachedMember(o, s, hit); hit && m && m->invoke) return m->invoke(o, args);
    switch (o->objectKind()) {
      case rt::ObjectKind::Instance: {
        const rt::Member* m = instanceMember(o, s);
        if (m && m->invoke) return m->invoke(o, args);
        if (!m) rt::throwInvalidField(s.name);
        return callFrom(f, getMember(target, s), args);
      }
      case rt::ObjectKind::Record: return callFrom(f, static_cast<rt::Record*>(o)->get(s.name), args);
      case rt::ObjectKind::Class: {
        const rt::StaticMemberInfo* st = staticMember(o, s);
        if (!st) rt::throwInvalidField(s.name);
        if (!st->function.isNull()) return callFrom(f, st->function, args);
        return callFrom(f, getMember(target, s), args);
      }
      case rt::ObjectKind::Enum: {
        if (enumConstructor(o, s) < 0) rt::throwInvalidField(s.name);
        return s.enumInfo->createOrThrow(s.name, args);
      }
      default: break;
    }
  }
  if (s.builtin >= 0 && supports(kindOf(target), s.builtin)) return builtin(f, target, s.builtin, args);
  rt::Value fn = rt::Reflect::getProperty(target, s.name);
  if (fn.isNull()) rt::throwInvalidField(s.name);
  return callFrom(f, fn, args);
}

rt::Value getMemberByName(const rt::Value& target, const rt::String& name) {
  MemberSite site(name);
  return getMember(target, site);
}

rt::Value callMemberByName(Frame* f, const rt::Value& target, const rt::String& name, rt::Args args) {
  MemberSite site(name);
  return callMember(f, target, site, args);
}

}  // namespace scriptkit
