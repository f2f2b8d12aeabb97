#pragma once
// The writer of the save files' text format: one value tree as one line of printable
// ASCII. See Unserializer.h for the reader.
//
// A class may write its own content: a method "hxSerialize" taking the writer is
// called between the class name and the closing "g", and its "hxUnserialize" reads it
// back. Writers are heap objects (rt::make), since that method receives a reference.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Value.h"
#include "runtime/WalkGuard.h"

namespace rt::serialization {

class Serializer : public Object {
 public:
  // Defaults copied by every new writer; nothing in the system changes them.
  static bool USE_CACHE;
  static bool USE_ENUM_INDEX;
  static const char* const BASE64;

  // Containers nested deeper than this, and a container inside itself (without the object
  // cache), are refused.
  static constexpr int32_t MAX_DEPTH = 1000;

  std::string buf;
  std::vector<const Object*> cache;  // written objects, by identity (with useCache)
  bool useCache = USE_CACHE;
  bool useEnumIndex = USE_ENUM_INDEX;
  std::unordered_map<String, int32_t> shash;
  int32_t scount = 0;

  // A writer with the defaults, the value written, the text.
  static String run(const Value& v);

  void serialize(const Value& v);
  // Writes a String in its "y" form, or as a reference to an earlier copy.
  void serializeString(const String& s);
  String toString() const override { return String(buf); }

 private:
  bool serializeRef(const Object* o);
  void serializeFloat(double d);
  void serializeObject(const Ref<Object>& o);
  void serializeInstance(const Ref<Object>& o);
  void serializeEnum(const Ref<Object>& o);
  [[noreturn]] void refuse(const Value& v);
  WalkPath path_{"the save format", MAX_DEPTH};
};

}  // namespace rt::serialization
