#pragma once
// The reader of the save files' text format (see Serializer.h for the writer).
//
// Classes and enums are found through a resolver. The default one finds only the
// types registered as storable (Storable.h), so a text cannot make instances of
// arbitrary classes; a name it does not find makes the read fail.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "runtime/Value.h"

namespace rt::serialization {

class TypeResolver {
 public:
  virtual ~TypeResolver() = default;
  virtual const ClassInfo* resolveClass(const String& name) const = 0;
  virtual const EnumInfo* resolveEnum(const String& name) const = 0;
};

class Unserializer : public Object {
 public:
  // Containers nested deeper than this are refused: a hostile or corrupt text must
  // not be able to exhaust the stack.
  static constexpr int32_t MAX_DEPTH = 1000;
  // No array grows past this many elements through null runs ("u" counts).
  static constexpr int64_t MAX_NULL_RUN = int64_t(1) << 24;

  std::string buf;
  size_t length = 0;
  size_t pos = 0;
  std::vector<Value> cache;    // objects read so far, as "r" refers to them
  std::vector<String> scache;  // Strings read so far, as "R" refers to them
  std::shared_ptr<const TypeResolver> resolver;

  explicit Unserializer(const String& text);

  // Storable classes and enums by their dotted names.
  static std::shared_ptr<const TypeResolver> defaultResolver();
  // Null installs a resolver that finds nothing.
  void setResolver(std::shared_ptr<const TypeResolver> r);

  // Reads the value that starts at pos and leaves pos after it.
  Value unserialize();

  // A reader with the default resolver, the first value of the text.
  static Value run(const String& text);

 private:
  struct Digits {
    int32_t wrapped = 0;  // as a 32-bit Int
    int64_t exact = 0;    // saturated, for lengths and counts
    bool any = false;
  };
  Digits readDigits();
  size_t readLength(const char* what);
  double readFloatText();
  int current() const { return pos < length ? static_cast<unsigned char>(buf[pos]) : -1; }
  void expect(char c, const char* error);
  [[noreturn]] void fail(const std::string& message) const;
  String readString();
  String readName();
  void readFields(const Value& target);
  Value readEnumArgs(const EnumInfo* e, const String& constructor, int32_t index);
  const ClassInfo* resolveClassNamed(const String& name);
  const EnumInfo* resolveEnumNamed(const String& name);
  int32_t depth_ = 0;
};

}  // namespace rt::serialization
