/*
 * Implements an immutable, reference-counted text held as UTF-8 bytes but indexed by code point. A
 * String without a block is null, which differs from the empty text; bytes() throws on it, and the
 * methods that read characters go through bytes() first. Each block records whether it is ASCII,
 * where an index is a byte offset, and remembers its length and hash once they are asked for.
 * Other texts are walked from the start by sequenceLength, the one place that decides where a
 * character ends. A locked table hands out shared blocks for interned texts.
 */
#include "runtime/String.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace rt {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Length of the UTF-8 sequence starting at s[i], 1 for an invalid byte.
size_t sequenceLength(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text, or broken by a byte that does not continue it,
  // counts as one byte. The result is at least 1, so the loops that step by it always advance.
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// n must come from sequenceLength for the same place. A single byte of 0x80 or more then belongs
// to no whole sequence and decodes to U+FFFD.
char32_t decodeAt(std::string_view s, size_t i, size_t n) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c < 0x80 ? c : 0xFFFD;
  // The mask keeps the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

// Eight bytes at a time: whole files become strings through here.
bool allAscii(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    // Copied rather than read through a cast pointer, as the text need not be aligned for a 64-bit
    // read.
    std::memcpy(&word, s.data() + i, sizeof word);
    // Tests the top bit of all eight bytes at once; it is set in every byte that is not ASCII.
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

}  // namespace

std::u32string toCodePoints(std::string_view s) {
  std::u32string out;
  // Enough for any input, since each code point takes at least one byte.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = sequenceLength(s, i);
    out += decodeAt(s, i, n);
    i += n;
  }
  return out;
}

std::string fromCodePoints(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) appendUtf8(out, c);
  return out;
}

String::String(const char* s) {
  if (!s) return;
  // Strings are immutable: the empty texts made from literals (default arguments, fields
  // set to "") are one text, shared, not a block each.
  if (!*s) {
    // intern takes a string_view and builds its text with that constructor, so making this static
    // does not come back into this one.
    static const String& empty = *new String(intern(""));  // kept past the statics' tear-down
    *this = empty;
    return;
  }
  init(std::string(s));
}
String::String(std::string_view s) { init(std::string(s)); }
String::String(std::string&& s) { init(std::move(s)); }

void String::init(std::string&& s) {
  rep_ = new Rep();
  rep_->ascii = allAscii(s);
  // In ASCII a character is a byte, so the length is known now. For other texts length() counts it
  // when first asked.
  if (rep_->ascii) rep_->chars.store(static_cast<int32_t>(s.size()));
  // Moved last, because the scan and the size above still read s.
  rep_->data = std::move(s);
}

void String::drop() noexcept {
  // The thread that drops the last reference deletes the block; acquire-release order makes the
  // other threads' earlier use of it happen before that.
  if (rep_ && rep_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep_;
  rep_ = nullptr;
}

String String::fromCharCode(int32_t code) {
  std::string s;
  appendUtf8(s, static_cast<char32_t>(code < 0 ? 0xFFFD : code));
  return String(std::move(s));
}

const std::string& String::bytes() const {
  if (!rep_) throwNullObject();
  return rep_->data;
}

int32_t String::length() const {
  const std::string& b = bytes();
  // A negative value means not yet counted. Relaxed order is enough: the bytes do not change, so
  // threads that count at the same time store the same number.
  int32_t n = rep_->chars.load(std::memory_order_relaxed);
  if (n >= 0) return n;
  n = 0;
  for (size_t i = 0; i < b.size(); i += sequenceLength(b, i)) ++n;
  rep_->chars.store(n, std::memory_order_relaxed);
  return n;
}

size_t String::byteOffset(int32_t charIndex) const {
  const std::string& b = bytes();
  if (charIndex <= 0) return 0;
  if (rep_->ascii) return std::min(b.size(), static_cast<size_t>(charIndex));
  // Without the ASCII shortcut this walks from the start of the text, so the cost grows with the
  // index. Index 2 in "héllo" gives byte 3, and an index past the end gives the size.
  size_t i = 0;
  for (int32_t k = 0; k < charIndex && i < b.size(); ++k) i += sequenceLength(b, i);
  return i;
}

String String::charAt(int32_t index) const {
  // An index outside the text gives an empty String here and -1 in charCodeAt.
  if (index < 0 || index >= length()) return String("");
  size_t at = byteOffset(index);
  return String(std::string_view(bytes()).substr(at, sequenceLength(bytes(), at)));
}

int32_t String::charCodeAt(int32_t index) const {
  if (index < 0 || index >= length()) return -1;
  size_t at = byteOffset(index);
  return static_cast<int32_t>(decodeAt(bytes(), at, sequenceLength(bytes(), at)));
}

namespace {
// Code-point index of a byte offset.
int32_t charIndexOf(std::string_view b, size_t byte, bool ascii) {
  // The reverse of byteOffset, for turning the result of a byte search back into an index.
  if (ascii) return static_cast<int32_t>(byte);
  int32_t n = 0;
  for (size_t i = 0; i < byte; i += sequenceLength(b, i)) ++n;
  return n;
}
}  // namespace

int32_t String::indexOf(const String& sub, int32_t start) const {
  const std::string& b = bytes();
  const std::string& needle = sub.bytes();
  if (start < 0) start = 0;
  // A start equal to the length is let through, so an empty sub is found at the very end: in "abc"
  // from 3 the result is 3.
  if (start > length()) return -1;
  size_t at = b.find(needle, byteOffset(start));
  return at == std::string::npos ? -1 : charIndexOf(b, at, rep_->ascii);
}

int32_t String::lastIndexOf(const String& sub, int32_t start) const {
  const std::string& b = bytes();
  const std::string& needle = sub.bytes();
  if (start < 0) return -1;
  // rfind takes the last place where a match may begin, not end: in "abab", looking for "ab" from
  // 1 gives 0.
  size_t from = start >= length() ? std::string::npos : byteOffset(start);
  size_t at = b.rfind(needle, from);
  return at == std::string::npos ? -1 : charIndexOf(b, at, rep_->ascii);
}

String String::substr(int32_t pos, int32_t len) const {
  int32_t n = length();
  if (pos < 0) pos = std::max(0, n + pos);
  if (pos >= n) return String("");
  // A negative len leaves that many characters off the end: on "hello", (1, -1) gives "ell" and
  // (-3, 2) gives "ll". The sum is made in 64 bits, so a huge len cannot overflow before it is cut
  // to n.
  int64_t end = len < 0 ? static_cast<int64_t>(n) + len : static_cast<int64_t>(pos) + len;
  end = std::min<int64_t>(end, n);
  if (end <= pos) return String("");
  size_t a = byteOffset(pos);
  size_t z = byteOffset(static_cast<int32_t>(end));
  return String(std::string_view(bytes()).substr(a, z - a));
}

String String::substring(int32_t start, int32_t end) const {
  int32_t n = length();
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  // Bounds in the wrong order are swapped after clamping: (4, 1) on "hello" is read as (1, 4) and
  // gives "ell".
  if (start > end) std::swap(start, end);
  size_t a = byteOffset(start);
  size_t z = byteOffset(end);
  return String(std::string_view(bytes()).substr(a, z - a));
}

std::vector<String> String::split(const String& delimiter) const {
  const std::string& b = bytes();
  const std::string& d = delimiter.bytes();
  std::vector<String> out;
  // Handled apart because the loop below moves on by the delimiter's size and would never end with
  // an empty one.
  if (d.empty()) {
    // An empty delimiter splits into characters.
    for (size_t i = 0; i < b.size();) {
      size_t n = sequenceLength(b, i);
      out.emplace_back(std::string_view(b).substr(i, n));
      i += n;
    }
    return out;
  }
  size_t from = 0;
  for (;;) {
    size_t at = b.find(d, from);
    if (at == std::string::npos) break;
    out.emplace_back(std::string_view(b).substr(from, at - from));
    from = at + d.size();
  }
  // The rest after the last delimiter is added even when empty: "a,,b" gives "a", "" and "b", and
  // "a," gives "a" and "".
  out.emplace_back(std::string_view(b).substr(from));
  return out;
}

String String::toUpperCase() const {
  std::string s = bytes();
  // Changes ASCII letters alone. The bytes of longer UTF-8 sequences are all 0x80 or more, so they
  // pass through whole.
  for (char& c : s) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return String(std::move(s));
}

String String::toLowerCase() const {
  std::string s = bytes();
  for (char& c : s) if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return String(std::move(s));
}

String String::toUnicodeLowerCase() const {
  const std::string& b = bytes();
  if (rep_->ascii) return toLowerCase();
  // The C library's UTF-8 locale carries the Unicode tables; opened once, never freed.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  // Each byte that is no valid UTF-8 is decoded as U+FFFD and written back as that character, so
  // such a text can grow.
  std::u32string cps = toCodePoints(b);
  for (char32_t& c : cps) {
    if (utf8) {
      c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    } else if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
      c += 32;  // without the locale, Latin-1 at least
    }
  }
  return String(fromCodePoints(cps));
}

bool String::operator==(const char* o) const noexcept {
  // Null equals null alone, not the empty text.
  if (!o || !rep_) return !o && !rep_;
  return rep_->data == std::string_view(o);
}

bool String::operator<(const String& o) const noexcept {
  // Null sorts before every text, and two nulls are not less than each other, which keeps the
  // order strict for sorted containers.
  if (!rep_ || !o.rep_) return !rep_ && o.rep_;
  // UTF-8 byte order is code-point order.
  return rep_->data < o.rep_->data;
}

size_t String::hash() const noexcept {
  if (!rep_) return 0;
  size_t h = rep_->hash.load(std::memory_order_relaxed);
  // Zero stands for not yet computed, so a text that really hashes to 0 is hashed again on each
  // call.
  if (h == 0) {
    h = std::hash<std::string>()(rep_->data);
    rep_->hash.store(h, std::memory_order_relaxed);
  }
  return h;
}

namespace {
// Leaked on purpose: interned texts live as long as the program, static destructors
// included. Each entry holds the table's own reference to its text.
struct InternTable {
  std::mutex lock;
  std::unordered_map<std::string_view, String> texts;
};
InternTable& internTable() {
  static InternTable& table = *new InternTable;
  return table;
}
}  // namespace

String String::intern(std::string_view text) {
  InternTable& table = internTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.texts.find(text);
  if (it != table.texts.end()) return it->second;
  String made(text);
  made.rep_->interned = true;
  // The mark and the hash are set before the text enters the table, while the lock is held, so
  // another thread that finds it gets both.
  made.hash();
  // The key views the bytes of the stored String, not the caller's buffer, which may be gone by
  // the next lookup.
  table.texts.emplace(made.view(), made);
  return made;
}

// Looks a text up without adding it; null means it was never interned.
String String::interned(std::string_view text) {
  InternTable& table = internTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.texts.find(text);
  return it == table.texts.end() ? String() : it->second;
}

namespace {

// Null joins as the word "null", so a null String plus "" gives "null".
std::string_view textOf(const String& s) { return s.isNull() ? std::string_view("null") : s.view(); }

String joined(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return String(std::move(out));
}

}  // namespace

// Strings are immutable: a text joined to an empty one is that text, shared.
String operator+(const String& a, const String& b) {
  // Null is ruled out first, because a null operand must be written out as a word and not pass for
  // an empty text.
  if (!a.isNull() && !b.isNull()) {
    if (b.view().empty()) return a;
    if (a.view().empty()) return b;
  }
  return joined(textOf(a), textOf(b));
}
String operator+(const String& a, const char* b) {
  if (b && !*b && !a.isNull()) return a;
  return joined(textOf(a), b ? b : "null");
}
String operator+(const char* a, const String& b) {
  if (a && !*a && !b.isNull()) return b;
  return joined(a ? a : "null", textOf(b));
}

}  // namespace rt
