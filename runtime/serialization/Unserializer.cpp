/*
 * Reads a value tree by recursive descent: unserialize takes one tag character, and containers
 * call it again for their content. Nested calls share the position, the depth, the value count and
 * the tables of objects and strings, so a reference can name what was filed earlier in the text.
 * Containers and class instances are filed when they open, before their content, while enum values
 * are filed after their arguments; this order fixes the numbers that references use. Errors leave
 * as exceptions and roll nothing back, so pos and the tables stay as they were at the failure.
 */
#include "runtime/serialization/Unserializer.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "runtime/Array.h"
#include "runtime/Bytes.h"
#include "runtime/Date.h"
#include "runtime/Error.h"
#include "runtime/List.h"
#include "runtime/Map.h"
#include "runtime/NativeStack.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/serialization/Serializer.h"
#include "runtime/serialization/Storable.h"

namespace rt::serialization {

namespace {

class StorableResolver final : public TypeResolver {
 public:
  const ClassInfo* resolveClass(const String& name) const override { return Storable::findClass(name); }
  const EnumInfo* resolveEnum(const String& name) const override { return Storable::findEnum(name); }
};

class NoResolver final : public TypeResolver {
 public:
  const ClassInfo* resolveClass(const String&) const override { return nullptr; }
  const EnumInfo* resolveEnum(const String&) const override { return nullptr; }
};

// The inverse of the writer's digit table; -1 for characters that are no digit.
const std::array<int8_t, 256>& base64Values() {
  static const std::array<int8_t, 256> table = [] {
    std::array<int8_t, 256> t;
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(Serializer::BASE64[i])] = static_cast<int8_t>(i);
    return t;
  }();
  return table;
}

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decides only where a number's text ends, not whether it is well formed. In "d1.5i3" the scan
// stops at the tag "i" and the parser gets "1.5".
bool isFloatChar(int c) {
  return c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || (c >= '0' && c <= '9') || c == 'e' || c == 'E';
}

// Takes the increment back on every way out, exceptions included, so depth_ is right again for a
// caller that catches an error.
struct DepthGuard {
  int32_t& depth;
  explicit DepthGuard(int32_t& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

Unserializer::Unserializer(const String& text)
    : buf(text.isNull() ? std::string() : text.bytes()), length(buf.size()), resolver(defaultResolver()) {}

std::shared_ptr<const TypeResolver> Unserializer::defaultResolver() {
  static const auto r = std::make_shared<const StorableResolver>();
  return r;
}

void Unserializer::setResolver(std::shared_ptr<const TypeResolver> r) {
  if (r) {
    // A null argument is swapped for a real object, because the lookups call through resolver
    // without testing it.
    resolver = std::move(r);
  } else {
    static const auto none = std::make_shared<const NoResolver>();
    resolver = none;
  }
}

// Made on the heap, because a class with its own read method is refused by a reader that nothing
// holds a reference to. Text after the first value is ignored.
Value Unserializer::run(const String& text) { return make<Unserializer>(text)->unserialize(); }

// Pushes to cache and filed_ together so that one index serves both. The value being filed was
// already counted when its tag was read.
size_t Unserializer::remember(const Value& v, bool open) {
  cache.push_back(v);
  filed_.push_back({open, values_, 1});
  return cache.size() - 1;
}

void Unserializer::close(size_t index) {
  Filed& f = filed_[index];
  f.open = false;
  // The 1 is the container itself, counted before start was taken. For "ai1i2i3h" start is 1 and
  // values_ ends at 4, so the weight is 4 - 1 + 1 = 4.
  f.weight = values_ - f.start + 1;
}

void Unserializer::spend(int64_t values) {
  values_ += values;
  // A text of 100 characters may make 1048576 + 64 * 100 = 1054976 values.
  const int64_t budget = MAX_VALUES_BASE + MAX_VALUES_PER_CHAR * static_cast<int64_t>(length);
  if (values_ > budget) fail("Too many values for a text of " + std::to_string(length) + " characters");
}

void Unserializer::fail(const std::string& message) const { throwError(String(message)); }

void Unserializer::expect(char c, const char* error) {
  // At the end of the text current() is -1, which equals no character, so a missing character
  // fails here too.
  if (current() != static_cast<unsigned char>(c)) fail(error);
  ++pos;
}

// Reads an optional minus and a run of digits, possibly empty, in two ways at once. Without digits
// both results are 0 and only the flag any tells the difference.
Unserializer::Digits Unserializer::readDigits() {
  Digits d;
  bool negative = false;
  if (current() == '-') {
    negative = true;
    ++pos;
  }
  // Unsigned, because overflow must wrap modulo 2^32, which signed arithmetic does not define:
  // "4294967295" gives -1.
  uint32_t wrapped = 0;
  int64_t exact = 0;
  for (int c = current(); c >= '0' && c <= '9'; c = current()) {
    wrapped = wrapped * 10u + static_cast<uint32_t>(c - '0');
    // Once 2^53 is reached, further digits are consumed but no longer added. The result stays
    // below 10^17, so it cannot overflow, yet remains far too large to pass as a length or an
    // index.
    if (exact < (int64_t(1) << 53)) exact = exact * 10 + (c - '0');
    d.any = true;
    ++pos;
  }
  d.wrapped = static_cast<int32_t>(negative ? 0u - wrapped : wrapped);
  d.exact = negative ? -exact : exact;
  return d;
}

size_t Unserializer::readLength(const char* what) {
  Digits d = readDigits();
  if (d.exact < 0 || static_cast<uint64_t>(d.exact) > length) fail(what);
  return static_cast<size_t>(d.exact);
}

double Unserializer::readFloatText() {
  size_t start = pos;
  while (isFloatChar(current())) ++pos;
  return parseFloatStrtod(std::string_view(buf).substr(start, pos - start));
}

String Unserializer::readString() {
  size_t len = readLength("Invalid string length");
  // The colon test must come first: it proves that pos is inside the text, so the unsigned
  // subtraction cannot wrap below zero.
  if (current() != ':' || len > length - pos - 1) fail("Invalid string length");
  ++pos;
  std::string out;
  out.reserve(len);
  // The length counts encoded characters, so "y3:%41" is a string of three characters that decodes
  // to one.
  const size_t end = pos + len;
  for (size_t i = pos; i < end; ++i) {
    char c = buf[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < end && hexValue(static_cast<unsigned char>(buf[i + 1])) >= 0 &&
               hexValue(static_cast<unsigned char>(buf[i + 2])) >= 0) {
      // "%41" becomes 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits inside
      // the string is kept as it is.
      out += static_cast<char>(hexValue(static_cast<unsigned char>(buf[i + 1])) * 16 +
                               hexValue(static_cast<unsigned char>(buf[i + 2])));
      i += 2;
    } else {
      out += c;
    }
  }
  pos = end;
  String s(std::move(out));
  // Field names, map keys and type names pass through here as well, so they take up "R" numbers,
  // counted from 0 in reading order.
  scache.push_back(s);
  return s;
}

String Unserializer::readName() {
  // Read as an ordinary value, so a repeated name may be an "R" reference.
  Value name = unserialize();
  if (!name.isString()) fail("Invalid type name");
  return name.asString();
}

const ClassInfo* Unserializer::resolveClassNamed(const String& name) {
  const ClassInfo* cls = resolver->resolveClass(name);
  if (!cls) fail("Class not found " + name.text());
  return cls;
}

const EnumInfo* Unserializer::resolveEnumNamed(const String& name) {
  const EnumInfo* e = resolver->resolveEnum(name);
  if (!e) fail("Enum not found " + name.text());
  return e;
}

void Unserializer::readFields(const Value& target) {
  for (;;) {
    if (pos >= length) fail("Invalid object");
    // Tested before a key is read, since "g" is no value tag and unserialize would reject it.
    if (current() == 'g') {
      ++pos;
      return;
    }
    Value key = unserialize();
    if (!key.isString()) fail("Invalid object key");
    Value value = unserialize();
    Reflect::setField(target, key.asString(), value);
  }
}

// Reads the count and arguments shared by both enum forms, then creates by index if constructor is
// null, else by name. The count needs no upper limit, since each argument must be read from the
// text and its end stops the loop with an error.
Value Unserializer::readEnumArgs(const EnumInfo* e, const String& constructor, int32_t index) {
  expect(':', "Invalid enum format");
  int64_t count = readDigits().exact;
  ValueList args;
  for (int64_t i = 0; i < count; ++i) args.push_back(unserialize());
  Value v = constructor.isNull() ? e->createByIndex(index, args) : e->create(constructor, args);
  if (v.isNull()) fail("Invalid enum arguments for " + e->name().text());
  // Filed only now, after the objects inside its arguments, which therefore have lower numbers.
  remember(v, false);
  return v;
}

Value Unserializer::unserialize() {
  // Every nested call counts, scalars and keys included: the 1000th sees depth_ at 999 and passes,
  // the next one fails.
  if (depth_ >= MAX_DEPTH || nativeStackNearEnd()) fail("Nesting too deep at position " + std::to_string(pos));
  DepthGuard guard(depth_);
  if (pos >= length) fail("Unexpected end of text at position " + std::to_string(pos));
  spend(1);
  // Kept for error messages, as pos moves on while the value is read.
  const size_t at = pos;
  const char c = buf[pos++];
  switch (c) {
    case 'n': return Value();
    case 't': return Value(true);
    case 'f': return Value(false);
    case 'z': return Value(0);
    case 'i': return Value(readDigits().wrapped);
    case 'd': return Value(readFloatText());
    case 'k': return Value::exactFloat(std::nan(""));
    case 'p': return Value::exactFloat(HUGE_VAL);
    case 'm': return Value::exactFloat(-HUGE_VAL);
    case 'y': return Value(readString());
    case 'R': {
      Digits d = readDigits();
      if (d.exact < 0 || static_cast<uint64_t>(d.exact) >= scache.size()) fail("Invalid string reference");
      return Value(scache[static_cast<size_t>(d.exact)]);
    }
    case 'r': {
      Digits d = readDigits();
      if (d.exact < 0 || static_cast<uint64_t>(d.exact) >= cache.size()) fail("Invalid reference");
      const auto index = static_cast<size_t>(d.exact);
      // A custom read method may have filed objects of its own.
      const Filed f = index < filed_.size() ? filed_[index] : Filed{};
      if (f.open) fail("Invalid reference: a value cannot contain itself");
      // One was already spent on entry, so a reference to a container of weight 4 costs 4 in all.
      // These costs enter the weight of the container around them: an array of two such references
      // weighs 1 + 4 + 4 = 9, so references to references cannot hide their growth.
      spend(f.weight - 1);
      return cache[index];
    }
    case 'o': {
      auto r = make<Record>();
      // An index rather than a reference to the entry, because nested reads grow filed_ and may
      // move its storage.
      const size_t index = remember(Value(r), true);
      readFields(Value(r));
      close(index);
      return Value(r);
    }
    case 'a': {
      auto a = make<DynArray>();
      const size_t index = remember(Value(a), true);
      for (;;) {
        int next = current();
        if (next == 'h') {
          ++pos;
          break;
        }
        // A run of nulls is a count without a value tag: "ai1u3i2h" reads as 1, three nulls and 2.
        if (next == 'u') {
          ++pos;
          int64_t n = readDigits().exact;
          // The limit applies to the length after the run, not to the run alone, and also makes
          // the narrowing below exact.
          if (n < 0 || a->length() + n > MAX_NULL_RUN) fail("Invalid array length");
          // Charged before the array grows, so a run over the budget fails without allocating.
          spend(n);
          a->resize(a->length() + static_cast<int32_t>(n));
          continue;
        }
        a->push(unserialize());
      }
      close(index);
      return Value(a);
    }
    case 'l': {
      auto l = make<List>();
      const size_t index = remember(Value(l), true);
      while (current() != 'h') l->add(unserialize());
      // The loop above leaves only on "h"; at the end of the text current() is -1 and unserialize
      // throws.
      ++pos;
      close(index);
      return Value(l);
    }
    case 'b': {
      auto m = make<StringMap<Value>>();
      const size_t index = remember(Value(m), true);
      while (current() != 'h') {
        Value key = unserialize();
        if (!key.isString()) fail("Invalid StringMap key");
        m->set(key.asString(), unserialize());
      }
      ++pos;
      close(index);
      return Value(m);
    }
    case 'q': {
      auto m = make<IntMap<Value>>();
      const size_t index = remember(Value(m), true);
      // Keys are bare digits behind a colon, not tagged values: ":5i7:6i8h" maps 5 to 7 and 6 to
      // 8. They wrap to 32 bits as "i" does.
      while (current() == ':') {
        ++pos;
        int32_t key = readDigits().wrapped;
        m->set(key, unserialize());
      }
      expect('h', "Invalid IntMap format");
      close(index);
      return Value(m);
    }
    case 'M': {
      auto m = make<ObjectMap<Value>>();
      const size_t index = remember(Value(m), true);
      while (current() != 'h') {
        Value key = unserialize();
        if (!key.isObject()) fail("Invalid ObjectMap key");
        m->set(key.asObject(), unserialize());
      }
      ++pos;
      close(index);
      return Value(m);
    }
    case 'v': {
      Ref<Date> d;
      auto digit = [&](size_t i) { return i < length && buf[i] >= '0' && buf[i] <= '9'; };
      // Four digits and a hyphen mark the written-out form, exactly 19 characters long. Everything
      // else is read as a numeric time.
      if (digit(pos) && digit(pos + 1) && digit(pos + 2) && digit(pos + 3) && pos + 4 < length && buf[pos + 4] == '-') {
        if (length - pos < 19) fail("Invalid date at position " + std::to_string(at));
        d = Date::fromString(String(buf.substr(pos, 19)));
        pos += 19;
      } else {
        // No number at all reads as NaN: a date the writer could not write again.
        const double time = readFloatText();
        if (!std::isfinite(time)) fail("Invalid date at position " + std::to_string(at));
        d = Date::fromTime(time);
      }
      remember(Value(d), false);
      return Value(d);
    }
    case 's': {
      size_t len = readLength("Invalid bytes length");
      if (current() != ':' || len > length - pos - 1) fail("Invalid bytes length");
      ++pos;
      const auto& values = base64Values();
      std::vector<uint8_t> out;
      // Exact for both tail sizes that yield the most: 7 digits give 7 / 4 * 3 + 2 = 5 bytes,
      // three from the full group and two from the tail.
      out.reserve(len / 4 * 3 + 2);
      auto digitAt = [&](size_t i) {
        int v = values[static_cast<unsigned char>(buf[i])];
        if (v < 0) fail("Invalid bytes data at position " + std::to_string(i));
        return static_cast<uint32_t>(v);
      };
      const size_t full = len - len % 4;
      for (size_t i = 0; i < full; i += 4) {
        // Four 6-bit digits form 24 bits, cut into three bytes from the top. Digit values 0, 1, 2,
        // 3 give 0x001083, hence the bytes 0x00, 0x10 and 0x83.
        uint32_t v = (digitAt(pos + i) << 18) | (digitAt(pos + i + 1) << 12) | (digitAt(pos + i + 2) << 6) |
                     digitAt(pos + i + 3);
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
      }
      // Two left-over digits carry 12 bits and give one byte, three carry 18 and give two. A
      // single one is less than a byte and adds nothing.
      if (len % 4 >= 2) {
        uint32_t v = (digitAt(pos + full) << 18) | (digitAt(pos + full + 1) << 12);
        if (len % 4 == 3) v |= digitAt(pos + full + 2) << 6;
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (len % 4 == 3) out.push_back(static_cast<uint8_t>(v >> 8));
      }
      pos += len;
      auto bytes = make<Bytes>(std::move(out));
      remember(Value(bytes), false);
      return Value(bytes);
    }
    case 'w': {
      String name = readName();
      const EnumInfo* e = resolveEnumNamed(name);
      Value constructor = unserialize();
      if (!constructor.isString()) fail("Invalid enum constructor");
      if (e->indexOf(constructor.asString()) < 0)
        fail("Unknown enum constructor " + name.text() + "." + constructor.asString().text());
      // The index is unused when a constructor name is given.
      return readEnumArgs(e, constructor.asString(), 0);
    }
    case 'j': {
      String name = readName();
      const EnumInfo* e = resolveEnumNamed(name);
      expect(':', "Invalid enum format");
      int64_t index = readDigits().exact;
      // Checked at 64 bits, before the narrowing, so a huge number cannot wrap into a valid index.
      if (index < 0 || index >= static_cast<int64_t>(e->constructors().size()))
        fail("Unknown enum index " + name.text() + "@" + std::to_string(index));
      return readEnumArgs(e, String(), static_cast<int32_t>(index));
    }
    case 'c':
    case 'C': {
      String name = readName();
      const ClassInfo* cls = resolveClassNamed(name);
      Value instance = cls->createEmptyInstance();
      if (instance.isNull()) fail("Cannot create an instance of " + name.text());
      const size_t index = remember(instance, true);
      if (c == 'c') {
        readFields(instance);
        close(index);
        return instance;
      }
      const Member* custom = cls->findMember(String("hxUnserialize"));
      if (!custom || !custom->isMethod()) fail("Invalid custom data");
      // The reference taken below would be the first to a reader that nothing owns, and releasing
      // it would destroy the reader while it is still in use.
      if (refCount() == 0) fail("Cannot read " + name.text() + ": the reader must be made with rt::make");
      const Value self[] = {Value(Ref<Unserializer>(this))};
      // The method reads from this same reader, sharing its position, tables and budget. It must
      // stop exactly at the closing "g", or the next check fails.
      custom->invoke(instance.asObject().get(), Args(self, 1));
      expect('g', "Invalid custom data");
      close(index);
      return instance;
    }
    // Yields the type itself, not an instance, and files nothing in the object cache.
    case 'A': return resolveClassNamed(readName())->asValue();
    case 'B': return resolveEnumNamed(readName())->asValue();
    // The value that follows is thrown instead of returned, so the caller receives it as an
    // exception.
    case 'x': throwValue(unserialize());
    default: break;
  }
  // Steps back so that pos rests on the unknown tag when the error leaves.
  --pos;
  fail("Invalid char " + std::string(1, c) + " at position " + std::to_string(at));
}

}  // namespace rt::serialization
