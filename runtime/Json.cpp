/*
 * Turns JSON text into runtime values and runtime values back into JSON text. Reading is a
 * recursive descent over a borrowed text with one shared cursor: a parse method starts on the
 * first character of its construct and leaves the cursor just past it, and a syntax error throws
 * with its line and column. Writing recurses over a value and appends to the caller's string,
 * tracking the objects it is inside so that a cycle ends in an error. The two halves share no
 * state; the writing half has one process-wide hook that supplies the fields of class instances.
 */
#include "runtime/Json.h"

#include <atomic>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Map.h"
#include "runtime/NativeStack.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/WalkGuard.h"

namespace rt {

// ---------------------------------------------------------------------------
// Reading

namespace {

// Deep enough for any real data file, shallow enough for a worker thread's stack.
constexpr int kMaxDepth = 1000;

// Reads one document and is then done with. It borrows both the text and the syntax, so both must
// outlive it. After a throw its stacks and cursor are left as they were, so it cannot be used to
// go on reading.
class Reader {
 public:
  Reader(std::string_view text, const detail::JsonSyntax& syntax) : s_(text), syntax_(syntax) {}

  Value document() {
    // The cursor starts past the three bytes of the mark, and only at the very start of the text.
    if (syntax_.byteOrderMark && s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    skipBlank();
    if (atEnd()) fail("unexpected end of text");
    Value v = value(0);
    skipBlank();
    if (!atEnd()) fail("unexpected " + describe(pos_) + " after the value");
    return v;
  }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }
  // Gives a zero character at the end, so callers can compare the next character without a bounds
  // check first.
  char peek() const { return atEnd() ? '\0' : s_[pos_]; }

  [[noreturn]] void fail(const std::string& what) const { failAt(pos_, what); }
  [[noreturn]] void failAt(size_t at, const std::string& what) const {
    // A text cut short is best told by what it left open.
    if (at >= s_.size() && !open_.empty()) {
      const size_t start = open_.back();
      throwError(String("Invalid JSON at " + position(at) + ": the text ends inside an " +
                        (s_[start] == '{' ? "object" : "array") + " opened at " + position(start)));
    }
    throwError(String("Invalid JSON at " + position(at) + ": " + what));
  }
  // Line and column count code points so they match what an editor shows.
  std::string position(size_t at) const {
    // Counts from the start of the text, a cost paid only once an error is certain. Bytes of the
    // form 10xxxxxx continue a character and do not move the column, so a two-byte letter counts
    // as one.
    int line = 1, column = 1;
    for (size_t i = 0; i < at && i < s_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s_[i]);
      if (c == '\n') { ++line; column = 1; }
      else if ((c & 0xC0) != 0x80) ++column;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  }
  std::string describe(size_t at) const {
    if (at >= s_.size()) return "end of text";
    unsigned char c = static_cast<unsigned char>(s_[at]);
    // A control character is named by its number, since printing it raw would garble the message.
    if (c < 0x20) { char buf[16]; std::snprintf(buf, sizeof buf, "character %u", c); return buf; }
    size_t n = 1;
    while (at + n < s_.size() && (static_cast<unsigned char>(s_[at + n]) & 0xC0) == 0x80) ++n;
    return "'" + std::string(s_.substr(at, n)) + "'";
  }

  // Inline for the common case of no blank at all (machine-written files).
  void skipBlank() {
    if (atEnd()) return;
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    // A slash goes on to the full scan even when comments are off; that scan then leaves it in
    // place for the caller to refuse.
    if (c > ' ' && c != '/') return;
    skipBlanks();
  }
  void skipBlanks() {
    while (!atEnd()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') { ++pos_; continue; }
      if (syntax_.comments && c == '/' && pos_ + 1 < s_.size()) {
        if (s_[pos_ + 1] == '/') {
          size_t nl = s_.find('\n', pos_ + 2);
          // A line comment may be ended by the end of the text as well as by a newline.
          pos_ = nl == std::string_view::npos ? s_.size() : nl + 1;
          continue;
        }
        if (s_[pos_ + 1] == '*') {
          size_t close = s_.find("*/", pos_ + 2);
          if (close == std::string_view::npos) fail("unterminated comment");
          pos_ = close + 2;
          continue;
        }
      }
      break;
    }
  }

  // Blanks must already be skipped. The top value has depth 0, so a value inside 1000 containers
  // is still read and one inside 1001 is refused. The native stack is checked too, because the
  // caller may already have used much of it.
  Value value(int depth) {
    if (depth > kMaxDepth || nativeStackNearEnd()) fail("nesting too deep");
    char c = peek();
    switch (c) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return Value(string('"'));
      case '\'':
        if (syntax_.singleQuotes) return Value(string('\''));
        break;
      case 't': return literal("true", Value(true));
      case 'f': return literal("false", Value(false));
      case 'n': return literal("null", Value());
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number();
    }
    fail("unexpected " + describe(pos_));
  }

  // Checks only the word's own length: for truex it returns true and leaves the cursor on x, which
  // the caller then refuses as it looks for a comma, a closing bracket or the end.
  Value literal(std::string_view word, Value v) {
    if (s_.substr(pos_, word.size()) != word) fail("unexpected " + describe(pos_));
    pos_ += word.size();
    return v;
  }

  // Members and elements gather on a stack shared by every level, so each record and
  // array is made once at its full size.
  Value object(int depth) {
    open_.push_back(pos_);
    ++pos_;  // {
    // This object's members lie on the shared stack from here up. In {"a":1,"b":{"c":2}} the outer
    // object has first = 0 and the inner one first = 1; the inner takes c off again before b is
    // pushed, so the outer finds exactly a and b.
    size_t first = members_.size();
    skipBlank();
    if (peek() != '}') {
      for (;;) {
        skipBlank();
        String key;
        char c = peek();
        if (c == '"') key = string('"');
        else if (c == '\'' && syntax_.singleQuotes) key = string('\'');
        else if (syntax_.bareKeys && isBareKeyChar(c)) key = bareKey();
        else fail("expected a key string, found " + describe(pos_));
        skipBlank();
        if (peek() != ':') fail("expected ':' after a key, found " + describe(pos_));
        ++pos_;
        skipBlank();
        Value v = value(depth + 1);
        // Pushed only once the value is complete, when nested objects have already cut the stack
        // back to this level.
        members_.emplace_back(std::move(key), std::move(v));
        skipBlank();
        c = peek();
        if (c == ',') {
          ++pos_;
          // Without this option a closing brace after a comma goes round the loop and fails as a
          // missing key.
          if (syntax_.trailingCommas) {
            skipBlank();
            if (peek() == '}') break;
          }
          continue;
        }
        if (c == '}') break;
        fail("expected ',' or '}' in an object, found " + describe(pos_));
      }
    }
    ++pos_;  // }
    auto rec = Record::withCapacity(members_.size() - first);
    for (size_t i = first; i < members_.size(); ++i)
      rec->set(std::move(members_[i].first), std::move(members_[i].second));
    // Drops the moved-out members, giving the enclosing object its stack back as it left it. The
    // vector keeps its capacity for the next object.
    members_.resize(first);
    open_.pop_back();
    return Value(std::move(rec));
  }

  Value array(int depth) {
    open_.push_back(pos_);
    ++pos_;  // [
    size_t first = elements_.size();
    skipBlank();
    if (peek() != ']') {
      for (;;) {
        skipBlank();
        Value v = value(depth + 1);
        elements_.push_back(std::move(v));
        skipBlank();
        char c = peek();
        if (c == ',') {
          ++pos_;
          if (syntax_.trailingCommas) {
            skipBlank();
            if (peek() == ']') break;
          }
          continue;
        }
        if (c == ']') break;
        fail("expected ',' or ']' in an array, found " + describe(pos_));
      }
    }
    ++pos_;  // ]
    // Works as for objects: the elements above first belong to this array alone and are moved, not
    // copied, into storage of the right size.
    auto arr = make<DynArray>(std::vector<Value>(std::make_move_iterator(elements_.begin() + first),
                                                 std::make_move_iterator(elements_.end())));
    elements_.resize(first);
    open_.pop_back();
    return Value(std::move(arr));
  }

  // Bytes from 0x80 up are accepted so that letters outside ASCII pass whole. The first character
  // has no stricter rule, so a bare key may begin with a digit or a minus.
  static bool isBareKeyChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '-' || c == '.' || u >= 0x80;
  }
  // The caller has already seen one key character here, so the key is never empty.
  String bareKey() {
    size_t start = pos_;
    while (!atEnd() && isBareKeyChar(s_[pos_])) ++pos_;
    return String(s_.substr(start, pos_ - start));
  }

  // Short texts without escapes repeat (keys above all): each is made once per document.
  // A text the program interned (member names, keys it looks up) is that interned string,
  // so lookups by those names compare pointers.
  class SharedTexts {
   public:
    static constexpr size_t kMaxLength = 32;

    // FNV-1a, taken in steps as the reader scans the text: the texts are a few bytes long.
    static constexpr uint32_t kHashStart = 2166136261u;
    static uint32_t hashStep(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }

    // The text's String; hash is the text's hash in the steps above.
    String get(std::string_view text, uint32_t hash) {
      // The table has no slots until the first text is added, and the mask of an empty table would
      // be all ones, giving an index outside it.
      if (!slots_.empty()) {
        // Probing ends at the first free slot. There is one to find because the table is at most
        // half full, and entries are never removed, so no chain has a gap.
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
          const Slot& slot = slots_[i];
          if (!slot.data) break;
          if (slot.hash == hash && slot.length == text.size() && sameBytes(slot.data, text)) return slot.text;
        }
      }
      String made = String::interned(text);
      if (made.isNull()) made = String(text);
      // Past this count new texts are still made but no longer remembered, which bounds the table:
      // 4096 entries at half full need 8192 slots.
      if (count_ < kMaxCount) add(made, hash);
      return made;
    }

   private:
    static constexpr size_t kMaxCount = 4096;
    // A null data pointer marks a free slot.
    struct Slot {
      const char* data = nullptr;  // into text, which the slot keeps alive
      uint32_t length = 0;
      uint32_t hash = 0;
      String text;
    };

    // Inline: the texts are too short for a call to pay.
    static bool sameBytes(const char* a, std::string_view b) {
      for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
      return true;
    }
    // Valid only for a table that is not empty, and only because its size is a power of two.
    size_t mask() const { return slots_.size() - 1; }

    void add(const String& text, uint32_t hash) {
      // Growing comes before the search for a slot, as it changes the mask. With 64 slots, the
      // 33rd text gives 66 > 64 and doubles the table to 128.
      if ((count_ + 1) * 2 > slots_.size()) grow();
      std::string_view bytes = text.view();
      size_t i = hash & mask();
      while (slots_[i].data) i = (i + 1) & mask();
      slots_[i] = Slot{bytes.data(), static_cast<uint32_t>(bytes.size()), hash, text};
      ++count_;
    }
    void grow() {
      std::vector<Slot> old = std::move(slots_);
      slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
      // Entries must be placed anew since the wider mask moves them: hash 70 sat at 6 among 64
      // slots and belongs at 70 among 128. The stored hash saves reading the texts again.
      for (Slot& slot : old) {
        if (!slot.data) continue;
        size_t i = slot.hash & mask();
        while (slots_[i].data) i = (i + 1) & mask();
        slots_[i] = std::move(slot);
      }
    }

    std::vector<Slot> slots_;  // open addressing, a power of two at most half full
    size_t count_ = 0;
  };

  SharedTexts shared_;
  std::vector<std::pair<String, Value>> members_;
  std::vector<Value> elements_;
  std::vector<size_t> open_;  // where each object or array still being read began

  // Starts just after the u and shifts in four bits per digit: 00e9 gives 0, 0, 0xE, 0xE9. The
  // cursor moves only when all four digits are good.
  unsigned hex4() {
    if (pos_ + 4 > s_.size()) fail("incomplete \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      char h = s_[pos_ + i];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
      else failAt(pos_ + i, "bad hexadecimal digit in a \\u escape");
    }
    pos_ += 4;
    return v;
  }

  // Starts on the opening quote. A first scan looks for a short text it can share; if that fails,
  // the general reading starts over from the same place, as the scan moves end and not the cursor.
  String string(char quote) {
    size_t open = pos_++;
    // Short texts without escapes repeat (keys above all): one String each.
    size_t end = pos_;
    // One byte beyond the longest shared text, so that the closing quote of a text of exactly 32
    // bytes is still seen. A 33-byte text may get past the loop but fails the length test below.
    const size_t limit = std::min(s_.size(), pos_ + SharedTexts::kMaxLength + 1);
    uint32_t hash = SharedTexts::kHashStart;
    while (end < limit) {
      const char c = s_[end];
      // Stopping at a control character settles nothing yet; the general reading decides whether
      // the syntax allows it.
      if (c == quote || c == '\\' || static_cast<unsigned char>(c) < 0x20) break;
      hash = SharedTexts::hashStep(hash, static_cast<unsigned char>(c));
      ++end;
    }
    if (end < s_.size() && s_[end] == quote && end - pos_ <= SharedTexts::kMaxLength) {
      std::string_view text = s_.substr(pos_, end - pos_);
      pos_ = end + 1;
      return shared_.get(text, hash);
    }
    std::string out;
    for (;;) {
      // Plain characters are copied a run at a time, up to the next quote, escape or refused
      // control character.
      size_t run = pos_;
      while (run < s_.size()) {
        char c = s_[run];
        if (c == quote || c == '\\' || (static_cast<unsigned char>(c) < 0x20 && !syntax_.rawControls)) break;
        ++run;
      }
      out.append(s_.data() + pos_, run - pos_);
      pos_ = run;
      // Reported at the opening quote, which is where the mistake can be found, not at the end of
      // the text.
      if (atEnd()) failAt(open, "unterminated string");
      char c = s_[pos_];
      if (c == quote) { ++pos_; return String(std::move(out)); }
      if (c != '\\') fail("control character in a string (write it as an escape)");
      ++pos_;
      if (atEnd()) failAt(open, "unterminated string");
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          char32_t cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(pos_, 2) == "\\u") {
            size_t back = pos_;
            pos_ += 2;
            char32_t low = hex4();
            if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            else pos_ = back;  // not a pair: the high half stands alone
          }
          if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
          appendUtf8(out, cp);
          break;
        }
        default:
          if (e == '\'' && syntax_.singleQuotes) { out += '\''; break; }
          // The backslash and the character after it are already consumed, so two back is where
          // the escape began.
          failAt(pos_ - 2, "bad escape \\" + std::string(1, e));
      }
    }
  }

  // A whole number that fits 32 bits becomes an Int, anything else a Float: 2147483647 is an Int,
  // while 2147483648 and 1.0 are Floats.
  Value number() {
    size_t start = pos_;
    bool integral = true;
    const bool negative = peek() == '-';
    if (negative) ++pos_;
    // The whole part is summed while it is scanned: most numbers of a document are short
    // integers, which then need no second reading.
    uint64_t whole = 0;
    size_t digits = 0;
    if (peek() == '0') {
      ++pos_;
      digits = 1;
    } else if (peek() >= '1' && peek() <= '9') {
      for (char c = peek(); c >= '0' && c <= '9'; c = peek()) {
        // The sum stops after ten digits but the count goes on, so a count above ten tells that
        // the sum is incomplete and must not be used.
        if (digits < kSummedDigits) whole = whole * 10 + static_cast<unsigned>(c - '0');
        ++digits;
        ++pos_;
      }
    } else {
      fail("expected a digit, found " + describe(pos_));
    }
    if (peek() == '.') {
      integral = false;
      ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit after '.', found " + describe(pos_));
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      integral = false;
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!(peek() >= '0' && peek() <= '9')) fail("expected a digit in the exponent, found " + describe(pos_));
      while (peek() >= '0' && peek() <= '9') ++pos_;
    }
    // Only a number starting with 0 can get here with a digit still ahead, since the other scans
    // take all the digits they meet: 012 stops after its 0.
    if (peek() >= '0' && peek() <= '9') fail("leading zeros are not allowed");
    if (integral && digits <= kSummedDigits) {
      const int64_t i = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
      if (i >= INT32_MIN && i <= INT32_MAX) return Value(static_cast<int32_t>(i));
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (integral) {
      int64_t i = 0;
      auto r = std::from_chars(first, last, i);
      if (r.ec == std::errc() && i >= INT32_MIN && i <= INT32_MAX) return Value(static_cast<int32_t>(i));
    }
    double d = 0;
    auto r = std::from_chars(first, last, d);
    // from_chars leaves d untouched and does not say whether the number was too large or too
    // small, so the text itself has to tell.
    if (r.ec == std::errc::result_out_of_range) d = outOfRange(first, last);
    return Value(d);
  }

  // Ten digits stay far inside 64 bits; longer integers take the general reading.
  static constexpr size_t kSummedDigits = 10;

  // A number beyond the double range: an infinity when its magnitude is huge, zero
  // when it is tiny, keeping the sign.
  static double outOfRange(const char* p, const char* end) {
    // Called only for numbers already known to be out of range, so the sign of a rough decimal
    // magnitude is enough. 1e400 has one whole digit, giving 1 + 400 = 401 and an infinity;
    // 0.001e-400 has two zeros after the point, giving -2 - 400 = -402 and zero.
    bool negative = *p == '-';
    if (negative) ++p;
    long magnitude = 0;
    bool seenDigit = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (*p != '0') seenDigit = true;
      if (seenDigit) ++magnitude;
    }
    if (p < end && *p == '.') {
      for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (seenDigit) continue;
        if (*p != '0') seenDigit = true;
        else --magnitude;
      }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
      ++p;
      bool negExp = *p == '-';
      if (*p == '+' || *p == '-') ++p;
      long e = 0;
      // The cap keeps a very long exponent from overflowing: the largest step, 100000000 * 10 + 9,
      // still fits a 32-bit long.
      for (; p < end; ++p) e = std::min(e * 10 + (*p - '0'), 100000000L);
      magnitude += negExp ? -e : e;
    }
    double d = magnitude > 0 ? INFINITY : 0.0;
    return negative ? -d : d;
  }

  std::string_view s_;
  const detail::JsonSyntax& syntax_;
  size_t pos_ = 0;
};

}  // namespace

Value detail::parseJson(std::string_view text, const JsonSyntax& syntax) {
  return Reader(text, syntax).document();
}

// The default syntax is a temporary that lives until this call's full expression ends, which
// covers the whole time the reader refers to it.
Value Json::parse(std::string_view text) { return detail::parseJson(text, detail::JsonSyntax{}); }
Value Json::parse(const String& text) {
  if (text.isNull()) throwError("Invalid JSON: no text (null)");
  return parse(text.view());
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// Shared by all threads, hence atomic. While it is null, instances are written from their
// reflected fields.
std::atomic<Json::InstanceFields> gInstanceWriter{nullptr};

// Serves one write. Output goes straight to the caller's string, so when an error is thrown, what
// was written before it stays there.
class Writer {
 public:
  Writer(std::string& out, std::string_view indent) : out_(out), indent_(indent) {}

  void value(const Value& v, int depth) {
    switch (v.kind()) {
      case ValueKind::Null: out_ += "null"; return;
      case ValueKind::Bool: out_ += v.asBool() ? "true" : "false"; return;
      case ValueKind::Int: out_ += intToText(v.asInt()); return;
      case ValueKind::Float: {
        double d = v.toFloat();
        // JSON has no form for infinities and NaN, so they become null and do not read back as
        // numbers.
        out_ += std::isfinite(d) ? floatToText(d) : std::string("null");
        return;
      }
      case ValueKind::String: Json::quote(out_, v.asString().view()); return;
      case ValueKind::Object: object(v, depth); return;
    }
  }

 private:
  void object(const Value& v, int depth) {
    const Object* o = v.asObject().get();
    // A named local, so that it lasts through the nested calls below, which share the same path.
    const WalkStep step(path_, o);
    if (step.stop() == WalkStop::Cycle) throwError("JSON: cannot write a structure that contains itself");
    if (step.stop() == WalkStop::Depth)
      throwError("JSON: cannot write a structure nested deeper than " + intToText(WalkPath::kMostDepth) + " levels");
    switch (o->objectKind()) {
      case ObjectKind::Record: {
        auto fields = static_cast<const Record*>(o)->fields();
        members(fields.size(), depth, [&](size_t i) -> std::pair<std::string_view, const Value*> {
          return {fields[i].first.view(), &fields[i].second};
        });
        break;
      }
      case ObjectKind::StringMap:
      case ObjectKind::IntMap: {
        auto entries = static_cast<const MapBase*>(o)->entries();
        // JSON keys must be text, so the keys are converted up front and kept here: the views
        // handed to members point into these strings and must stay valid until it returns.
        std::vector<std::string> keys;
        keys.reserve(entries.size());
        for (auto& e : entries) keys.push_back(e.first.toText().text());
        members(entries.size(), depth, [&](size_t i) -> std::pair<std::string_view, const Value*> {
          return {keys[i], &entries[i].second};
        });
        break;
      }
      case ObjectKind::Array: {
        auto* arr = static_cast<const ArrayBase*>(o);
        int32_t n = arr->length();
        if (n == 0) { out_ += "[]"; break; }
        out_ += '[';
        for (int32_t i = 0; i < n; ++i) {
          if (i) out_ += ',';
          newline(depth + 1);
          value(arr->getValue(i), depth + 1);
        }
        newline(depth);
        out_ += ']';
        break;
      }
      case ObjectKind::Date: Json::quote(out_, v.toText().view()); break;
      // An enum value is written as its bare index, so reading the text back gives a plain number.
      case ObjectKind::EnumValue: out_ += intToText(static_cast<const EnumValue*>(o)->index()); break;
      case ObjectKind::Instance: {
        // Loaded once, so the pointer tested is the pointer called even if another thread changes
        // the hook in between.
        Json::InstanceFields fn = gInstanceWriter.load();
        auto fields = fn ? fn(v) : Json::reflectedFields(v);
        // No field list at all gives null, whereas an empty list gives {}.
        if (!fields) { out_ += "null"; break; }
        members(fields->size(), depth, [&](size_t i) -> std::pair<std::string_view, const Value*> {
          return {(*fields)[i].first.view(), &(*fields)[i].second};
        });
        break;
      }
      default:  // functions, classes, bytes, identity-keyed maps: no JSON form
        out_ += "null";
        break;
    }
  }

  // Calls get once per index, in order. The key view and value pointer it returns must stay valid
  // while the value is written, nested values included. With an indent of two spaces a single
  // member gives {, then a line with "a": 1 indented once, then } on its own line; without an
  // indent it gives {"a":1}.
  template <class Get>
  void members(size_t n, int depth, Get get) {
    if (n == 0) { out_ += "{}"; return; }
    out_ += '{';
    for (size_t i = 0; i < n; ++i) {
      auto [key, val] = get(i);
      if (i) out_ += ',';
      newline(depth + 1);
      Json::quote(out_, key);
      out_ += ':';
      if (!indent_.empty()) out_ += ' ';
      value(*val, depth + 1);
    }
    newline(depth);
    out_ += '}';
  }

  void newline(int depth) {
    // An empty indent means compact output: no line breaks here, and no space after the colon in
    // members.
    if (indent_.empty()) return;
    out_ += '\n';
    for (int i = 0; i < depth; ++i) out_ += indent_;
  }

  std::string& out_;
  std::string_view indent_;
  WalkPath path_{"JSON"};
};

}  // namespace

void Json::quote(std::string& out, std::string_view text) {
  out += '"';
  // Bytes from run up to i are not yet copied and need no escape. For a"b the quote at 1 flushes
  // a, adds the escape and sets run to 2; the b is flushed after the loop. Bytes from 0x80 up pass
  // through unchanged and unchecked.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    const char* esc = nullptr;
    char buf[8];
    switch (c) {
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      case '\n': esc = "\\n"; break;
      case '\r': esc = "\\r"; break;
      case '\t': esc = "\\t"; break;
      case '\b': esc = "\\b"; break;
      case '\f': esc = "\\f"; break;
      default:
        if (c < 0x20) { std::snprintf(buf, sizeof buf, "\\u%04x", c); esc = buf; }
    }
    if (!esc) continue;
    out.append(text.data() + run, i - run);
    out += esc;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

// Appends to out without clearing it, so a caller can build a larger text around the value.
void Json::write(std::string& out, const Value& value, std::string_view indent) {
  Writer(out, indent).value(value, 0);
}

String Json::stringify(const Value& value, std::string_view indent) {
  std::string out;
  write(out, value, indent);
  return String(std::move(out));
}

// The hook is looked up anew for each instance, so a change can take effect in the middle of a
// write on another thread. Setting null brings the reflected fields back.
void Json::setInstanceWriter(InstanceFields fn) { gInstanceWriter.store(fn); }

// Returns nothing, rather than an empty list, for a value that is no object or has no class.
// Fields come in the order the class lists their names, which is also their order in the text.
std::optional<std::vector<std::pair<String, Value>>> Json::reflectedFields(const Value& instance) {
  const ClassInfo* cls = instance.isObject() ? instance.asObject()->getClass() : nullptr;
  if (!cls) return std::nullopt;
  std::vector<std::pair<String, Value>> out;
  for (const String& name : cls->fieldNames()) out.emplace_back(name, Reflect::field(instance, name));
  return out;
}

}  // namespace rt
