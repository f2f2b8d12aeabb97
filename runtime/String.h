#pragma once
// Immutable, nullable text.
//
// Storage is UTF-8. Lengths, character indices and substrings count Unicode code
// points; a string that is pure ASCII (flagged once, when it is made) indexes its
// bytes directly, so the common case stays O(1). A default String is null, as the
// system's text values may be: joining a null String to text writes "null", and
// reading the characters of a null String throws "Null Object Reference".
#include <atomic>
#include <climits>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

[[noreturn]] void throwNullObject();

class String {
 public:
  String() noexcept = default;
  String(std::nullptr_t) noexcept {}
  String(const char* s);  // a null pointer gives the null String
  String(std::string_view s);
  String(const std::string& s) : String(std::string_view(s)) {}
  String(std::string&& s);
  // Interned texts live as long as the program, so their copies count nothing: the
  // keys and member names copied most often skip an atomic step each way.
  String(const String& o) noexcept : rep_(o.rep_) {
    if (rep_ && !rep_->interned) rep_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  String(String&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  String& operator=(const String& o) noexcept { String(o).swap(*this); return *this; }
  String& operator=(String&& o) noexcept { String(std::move(o)).swap(*this); return *this; }
  ~String() { if (rep_ && !rep_->interned) drop(); }  // moved-from and null strings stay inline

  // One character from its code point.
  static String fromCharCode(int32_t code);

  bool isNull() const noexcept { return rep_ == nullptr; }
  bool empty() const { return bytes().empty(); }  // throws on null
  // The UTF-8 bytes; throws "Null Object Reference" on null.
  const std::string& bytes() const;
  std::string_view view() const { return bytes(); }
  const char* c_str() const { return bytes().c_str(); }
  // The text, or "null" for the null String (the text form of values).
  std::string text() const { return rep_ ? rep_->data : std::string("null"); }
  bool isAscii() const { return bytes(), rep_->ascii; }

  // Code-point counts and positions.
  int32_t length() const;
  String charAt(int32_t index) const;          // "" outside
  int32_t charCodeAt(int32_t index) const;     // -1 outside
  int32_t indexOf(const String& sub, int32_t start = 0) const;
  int32_t lastIndexOf(const String& sub, int32_t start = INT32_MAX) const;
  // From pos, len characters; a negative pos counts from the end, a negative len
  // stops that many characters before the end.
  String substr(int32_t pos, int32_t len = INT32_MAX) const;
  // Between two positions, clamped to the text, swapped when start > end.
  String substring(int32_t start, int32_t end = INT32_MAX) const;
  std::vector<String> split(const String& delimiter) const;
  String toUpperCase() const;  // ASCII letters only
  String toLowerCase() const;
  // Every letter by the Unicode simple case mapping ("Á" gives "á"); keeps the length.
  String toUnicodeLowerCase() const;

  // Inline: record lookups compare keys in their innermost loop. Two interned strings
  // are equal only when they share their storage; kept hashes that differ tell texts apart.
  bool operator==(const String& o) const noexcept {
    if (rep_ == o.rep_) return true;
    if (!rep_ || !o.rep_) return false;
    if (rep_->interned && o.rep_->interned) return false;
    const std::string& a = rep_->data;
    const std::string& b = o.rep_->data;
    if (a.size() != b.size()) return false;
    const size_t ha = rep_->hash.load(std::memory_order_relaxed), hb = o.rep_->hash.load(std::memory_order_relaxed);
    if (ha != 0 && hb != 0 && ha != hb) return false;
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
  }
  // Against text: no String is made (a null pointer equals the null String).
  bool operator==(const char* o) const noexcept;
  bool operator<(const String& o) const noexcept;  // code-point order; null first
  // Computed once per text and kept with it.
  size_t hash() const noexcept;

  // The one shared copy of a text: equal interned strings share their storage, so they
  // compare by pointer, and two different interned strings are told apart without
  // reading their bytes. Member names are interned; so are names a script resolves.
  static String intern(std::string_view text);
  // The interned string of a text when one was made, else null; interns nothing.
  static String interned(std::string_view text);
  bool isInterned() const noexcept { return rep_ && rep_->interned; }
  // The same storage (or both null): equal without reading the text.
  bool isSameString(const String& o) const noexcept { return rep_ == o.rep_; }

  void swap(String& o) noexcept { std::swap(rep_, o.rep_); }

 private:
  struct Rep {
    std::atomic<int32_t> refs{1};
    bool ascii = true;
    bool interned = false;  // held by the intern table for the program's life
    mutable std::atomic<int32_t> chars{-1};  // code-point count, computed on demand
    mutable std::atomic<size_t> hash{0};     // 0: not computed yet
    std::string data;
  };
  void init(std::string&& s);
  void drop() noexcept;
  size_t byteOffset(int32_t charIndex) const;  // clamps to the end
  Rep* rep_ = nullptr;
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

// Decodes UTF-8 into code points (invalid bytes become U+FFFD) and back.
std::u32string toCodePoints(std::string_view utf8);
std::string fromCodePoints(std::u32string_view cps);
void appendUtf8(std::string& out, char32_t cp);

}  // namespace rt

template <>
struct std::hash<rt::String> {
  size_t operator()(const rt::String& s) const noexcept { return s.hash(); }
};
