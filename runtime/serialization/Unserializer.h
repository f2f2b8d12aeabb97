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
  // A text reads to at most this many values, plus MAX_VALUES_PER_CHAR for each of its
  // characters: null runs and references ("r") make many values of few characters, and
  // the read (or a later write of what it read) must not cost more than the text's size
  // can justify. A reference counts every value of what it refers to.
  static constexpr int64_t MAX_VALUES_BASE = int64_t(1) << 20;
  static constexpr int64_t MAX_VALUES_PER_CHAR = 64;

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

  // Reads the value that starts at pos and leaves pos after it. A reference ("r") to a
  // container that is still being read is refused: a value that contains itself would
  // be a reference cycle, which nothing ever frees.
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
  // Files an object in the cache; an open one is a container whose content follows.
  size_t remember(const Value& v, bool open);
  // The container filed at index is complete; it weighs what was read since it opened.
  void close(size_t index);
  // Counts values read against the budget.
  void spend(int64_t values);
  struct Filed {
    bool open = false;
    int64_t start = 0;   // values read when it opened
    int64_t weight = 1;  // values it holds, itself included, once closed
  };
  std::vector<Filed> filed_;  // alongside cache
  int64_t values_ = 0;
  int32_t depth_ = 0;
};

}  // namespace rt::serialization
