/*
 * Turns a value into tagged text: a letter says what follows, and each piece is appended to buf as
 * the walk meets it. serialize picks the form by kind and hands objects to serializeObject, which
 * calls serialize again for what they hold. A string already written is named by its number in
 * shash and, with useCache on, an object by its place in cache. Both numberings follow the order
 * of writing, so a change in that order changes what later references mean. path_ stops a walk
 * that is cyclic or too deep.
 */
#include "runtime/serialization/Serializer.h"

#include <cmath>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Date.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/List.h"
#include "runtime/Map.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/serialization/Storable.h"

namespace rt::serialization {

bool Serializer::USE_CACHE = false;
bool Serializer::USE_ENUM_INDEX = false;
// appendBase64 indexes this with six-bit values, so it must stay 64 characters long. The last two
// differ from the usual '+' and '/'.
const char* const Serializer::BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

namespace {

bool keptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '\'' ||
         c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

// Works byte by byte, so a character of several UTF-8 bytes gives one escape for each: C3 A9
// becomes %C3%A9.
void appendEscaped(std::string& out, const std::string& bytes) {
  static const char* const hexDigits = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if (keptAsIs(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hexDigits[c >> 4];
      out += hexDigits[c & 15];
    }
  }
}

void appendBase64(std::string& out, const std::vector<uint8_t>& data) {
  const char* digits = Serializer::BASE64;
  size_t n = data.size();
  size_t full = n - n % 3;
  for (size_t i = 0; i < full; i += 3) {
    uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += digits[(v >> 6) & 63];
    out += digits[v & 63];
  }
  // The one or two bytes left over give two or three digits and no padding. The single byte FF
  // gives 63 and 48, written ":w".
  if (n % 3 == 2) {
    uint32_t v = (uint32_t(data[full]) << 8) | data[full + 1];
    out += digits[(v >> 10) & 63];
    out += digits[(v >> 4) & 63];
    out += digits[(v << 2) & 63];
  } else if (n % 3 == 1) {
    uint32_t v = data[full];
    out += digits[(v >> 2) & 63];
    out += digits[(v << 4) & 63];
  }
}

// Enters one container on the writer's path; the step leaves it however the write ends.
struct ContainerStep {
  WalkStep step;
  ContainerStep(WalkPath& path, const Object* o) : step(path, o) {
    // A refused step never went on the path, so throwing from here leaves the containers around it
    // as they were.
    if (step.entered()) return;
    const String deeper = "nested deeper than " + String(intToText(Serializer::MAX_DEPTH)) + " levels";
    if (step.stop() == WalkStop::Cycle)
      throwError("Cannot serialize a value that contains itself: it would be " + deeper);
    throwError("Cannot serialize a value " + deeper);
  }
};

}  // namespace

String Serializer::run(const Value& v) {
  // Made with make because serializeInstance throws when it has to pass a writer with no reference
  // to a class's hxSerialize.
  auto s = make<Serializer>();
  s->serialize(v);
  return s->toString();
}

void Serializer::serializeString(const String& s) {
  auto it = shash.find(s);
  if (it != shash.end()) {
    buf += 'R';
    buf += intToText(it->second);
    return;
  }
  // Numbers count distinct strings from their first writing, and names of fields, classes and
  // enums share them with string values. "ab" twice gives y2:ab and then R0.
  shash.emplace(s, scount++);
  std::string escaped;
  appendEscaped(escaped, s.bytes());
  buf += 'y';
  // The length counts the escaped text, not the original bytes: "a b" is written y5:a%20b.
  buf += std::to_string(escaped.size());
  buf += ':';
  buf += escaped;
}

// Compares by identity, not by content. An object not found is filed before its contents are
// written, so a container has a lower number than the objects inside it. A true result means the
// reference stands for the whole object and the caller must write nothing more.
bool Serializer::serializeRef(const Object* o) {
  for (size_t i = 0; i < cache.size(); ++i) {
    if (cache[i] == o) {
      buf += 'r';
      buf += std::to_string(i);
      return true;
    }
  }
  cache.push_back(o);
  return false;
}

void Serializer::serializeFloat(double d) {
  if (std::isnan(d)) {
    buf += 'k';
  } else if (std::isinf(d)) {
    // Infinities must be caught before the whole-number test, since their floor equals themselves.
    buf += d > 0 ? 'p' : 'm';
  } else if (d >= -1.0 && d <= 255.0 && d == std::floor(d)) {
    // The value model holds these as Ints; so does the text.
    serialize(Value(static_cast<int32_t>(d)));
  } else {
    buf += 'd';
    buf += floatToText(d);
  }
}

// Must not return: callers go on to use the pointer they have just tested. Text already appended
// to buf stays there.
void Serializer::refuse(const Value& v) { throwError("Cannot serialize " + v.toText()); }

void Serializer::serialize(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Null: buf += 'n'; return;
    case ValueKind::Bool: buf += v.asBool() ? 't' : 'f'; return;
    case ValueKind::Int: {
      int32_t i = v.asInt();
      if (i == 0) {
        buf += 'z';
      } else {
        buf += 'i';
        buf += intToText(i);
      }
      return;
    }
    case ValueKind::Float: serializeFloat(v.toFloat()); return;
    case ValueKind::String: serializeString(v.asString()); return;
    case ValueKind::Object: serializeObject(v.asObject()); return;
  }
}

void Serializer::serializeObject(const Ref<Object>& o) {
  const ObjectKind kind = o->objectKind();
  if (kind == ObjectKind::Function) throwError("Cannot serialize function");
  if (kind == ObjectKind::Class) {
    const String& name = static_cast<ClassValue*>(o.get())->info()->name();
    // A class value can also name an enum. The registry decides which Storable list applies and
    // whether the tag is that of an enum type.
    bool alsoEnum = EnumRegistry::find(name) != nullptr;
    if (alsoEnum ? !Storable::isEnum(name) : !Storable::isClass(name)) refuse(Value(o));
    buf += alsoEnum ? 'B' : 'A';
    serializeString(name);
    return;
  }
  if (kind == ObjectKind::Enum) {
    const String& name = static_cast<EnumType*>(o.get())->info()->name();
    if (!Storable::isEnum(name)) refuse(Value(o));
    buf += 'B';
    serializeString(name);
    return;
  }
  // Leaves before the step below because serializeEnum enters the object itself; entered twice, it
  // would count as its own cycle.
  if (kind == ObjectKind::EnumValue) {
    serializeEnum(o);
    return;
  }

  // Entered before the cache is asked, so an object inside itself is refused even with useCache
  // on; references serve objects met again after they are finished.
  const ContainerStep entered(path_, o.get());
  switch (kind) {
    case ObjectKind::Record: {
      if (useCache && serializeRef(o.get())) return;
      buf += 'o';
      for (auto& [name, value] : static_cast<Record*>(o.get())->fields()) {
        serializeString(name);
        serialize(value);
      }
      buf += 'g';
      return;
    }
    case ObjectKind::Array: {
      auto* a = dynamic_cast<ArrayBase*>(o.get());
      if (!a) refuse(Value(o));
      if (useCache && serializeRef(o.get())) return;
      buf += 'a';
      int32_t nulls = 0;
      // Writes the run of nulls gathered so far. It must run before each non-null item and once
      // after the loop, or nulls would be lost or move: [1, null, null, 2, null] becomes
      // ai1u2i2nh.
      auto flushNulls = [&] {
        if (nulls == 1) {
          buf += 'n';
        } else if (nulls > 1) {
          buf += 'u';
          buf += intToText(nulls);
        }
        nulls = 0;
      };
      // The length is read again on each turn, as an element's own code may change the array.
      for (int32_t i = 0; i < a->length(); ++i) {
        Value item = a->getValue(i);
        if (item.isNull()) {
          ++nulls;
          continue;
        }
        flushNulls();
        serialize(item);
      }
      flushNulls();
      buf += 'h';
      return;
    }
    case ObjectKind::List: {
      auto* l = dynamic_cast<List*>(o.get());
      if (!l) refuse(Value(o));
      if (useCache && serializeRef(o.get())) return;
      buf += 'l';
      // A copy: serialising an element may run a class's own code, which may change the list.
      const std::vector<Value> items(l->items().begin(), l->items().end());
      for (const Value& item : items) serialize(item);
      buf += 'h';
      return;
    }
    case ObjectKind::StringMap:
    case ObjectKind::IntMap:
    case ObjectKind::ObjectMap: {
      auto* m = dynamic_cast<MapBase*>(o.get());
      if (!m) refuse(Value(o));
      if (useCache && serializeRef(o.get())) return;
      buf += kind == ObjectKind::StringMap ? 'b' : kind == ObjectKind::IntMap ? 'q' : 'M';
      for (auto& [key, value] : m->entries()) {
        if (kind == ObjectKind::StringMap) {
          serializeString(key.asString());
        } else if (kind == ObjectKind::IntMap) {
          // Integer keys are written bare after a colon, without the 'i' or 'z' of a value: 5 => 0
          // gives q:5zh.
          buf += ':';
          buf += intToText(key.asInt());
        } else {
          serialize(key);
        }
        serialize(value);
      }
      buf += 'h';
      return;
    }
    case ObjectKind::Date: {
      const double time = static_cast<Date*>(o.get())->getTime();
      if (!std::isfinite(time)) refuse(Value(o));  // a time without a number form that reads back
      if (useCache && serializeRef(o.get())) return;
      buf += 'v';
      buf += floatToText(time);
      return;
    }
    case ObjectKind::Bytes: {
      if (useCache && serializeRef(o.get())) return;
      const auto& data = static_cast<Bytes*>(o.get())->data();
      buf += 's';
      // The digit count, rounded up, goes ahead of the digits and must match what appendBase64
      // appends: 1, 2 and 3 bytes give 2, 3 and 4.
      buf += std::to_string((data.size() * 8 + 5) / 6);
      buf += ':';
      appendBase64(buf, data);
      return;
    }
    case ObjectKind::Instance: serializeInstance(o); return;
    default: refuse(Value(o));
  }
}

void Serializer::serializeInstance(const Ref<Object>& o) {
  const ClassInfo* cls = o->getClass();
  if (!cls || !Storable::isClass(cls->name())) refuse(Value(o));
  if (useCache && serializeRef(o.get())) return;
  const Member* custom = cls->findMember(String("hxSerialize"));
  if (custom && custom->isMethod()) {
    // The method holds a reference to the writer for the call.
    if (refCount() == 0) throwError("Cannot serialize " + cls->name() + ": the writer must be made with rt::make");
    buf += 'C';
    serializeString(cls->name());
    const Value self[] = {Value(Ref<Serializer>(this))};
    // The method writes its content through this same writer, so its strings and objects take part
    // in the same numbering; the closing 'g' follows whatever it wrote.
    custom->invoke(o.get(), Args(self, 1));
    buf += 'g';
    return;
  }
  buf += 'c';
  serializeString(cls->name());
  // Goes from the object's own class up to its bases, so derived members come first.
  for (const ClassInfo* c = cls; c; c = c->base()) {
    for (auto& m : c->members_) {
      if (!m.listed || !m.read) continue;
      serializeString(m.name);
      serialize(m.read(o.get()));
    }
  }
  buf += 'g';
}

void Serializer::serializeEnum(const Ref<Object>& o) {
  auto* e = static_cast<const EnumValue*>(o.get());
  const String& name = e->enumInfo()->name();
  if (!Storable::isEnum(name)) refuse(Value(o));
  // Only looks the value up. serializeRef would also file it here, ahead of its arguments, and
  // shift the numbers: a record as sole argument must get 0 and the enum value 1.
  if (useCache) {
    for (size_t i = 0; i < cache.size(); ++i) {
      if (cache[i] == o.get()) {
        buf += 'r';
        buf += std::to_string(i);
        return;
      }
    }
  }
  const ContainerStep entered(path_, o.get());
  if (useEnumIndex) {
    buf += 'j';
    serializeString(name);
    buf += ':';
    buf += intToText(e->index());
  } else {
    buf += 'w';
    serializeString(name);
    serializeString(e->constructorName());
  }
  buf += ':';
  // The count is written even when there are no arguments, as ":0", since no closing letter
  // follows.
  buf += std::to_string(e->args().size());
  for (auto& arg : e->args()) serialize(arg);
  // The reader files an enum value once its arguments are read; so does the writer.
  if (useCache) cache.push_back(o.get());
}

}  // namespace rt::serialization
