// Matches, replaces, maps and splits text with PCRE2, working in byte offsets inside and turning
// them into code points where a caller gives or reads a position. Each search first makes its text
// the subject through useSubject, then runs search, which leaves the group offsets in groups_ for
// the accessors to cut out of subject_. The looping operations go through eachMatch, which calls
// back while the match is current. The accessors throw until a search has matched, and a failed
// search takes the earlier match away.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "runtime/Regex.h"

#include <pcre2.h>

#include <algorithm>

#include "runtime/Error.h"

namespace rt {

namespace {

constexpr size_t kUnset = static_cast<size_t>(-1);

std::string pcreMessage(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Code points in bytes [0, end) of UTF-8 text.
int32_t countChars(const std::string& s, size_t end) {
  int32_t n = 0;
  // Counts the bytes that are not continuation bytes (10xxxxxx), so a character is counted at its
  // first byte: for "éa" and end 2 the result is 1.
  for (size_t i = 0; i < end && i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// The byte offset of code point index cp, clamped to the end.
size_t charOffset(const std::string& s, int64_t cp) {
  size_t i = 0;
  while (i < s.size() && cp > 0) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --cp;
  }
  return i;
}

// Whether the bytes are UTF-8 as PCRE2 takes it: no overlong form, no surrogate, nothing
// past U+10FFFF. A text it wrongly let pass would be matched unchecked, so it errs only
// the other way.
bool validUtf8(const std::string& s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) { ++i; continue; }
    size_t extra;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c == 0xE0) extra = 2, low = 0xA0;
    else if (c == 0xED) extra = 2, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) extra = 2;
    else if (c == 0xF0) extra = 3, low = 0x90;
    else if (c == 0xF4) extra = 3, high = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) extra = 3;
    else return false;
    // A sequence needs extra + 1 bytes, so a text cut off inside its last character fails here,
    // before the reads below could pass the end.
    if (n - i <= extra) return false;
    if (p[i + 1] < low || p[i + 1] > high) return false;
    for (size_t k = 2; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// The caller owns the returned code. On a bad pattern nothing is left to free, and the error names
// the byte offset where compiling stopped.
pcre2_code* compilePattern(const std::string& p, uint32_t options) {
  int err = 0;
  PCRE2_SIZE at = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), options, &err, &at, nullptr);
  if (!code) throwError(String("Regex: " + pcreMessage(err) + " at offset " + std::to_string(at) + " in /" + p + "/"));
  return code;
}

size_t nextChar(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

// Flags are read before anything is allocated: a throw from a constructor skips the destructor, so
// an unknown flag or a bad pattern must come while there is nothing to free.
Regex::Regex(const String& pattern, const String& flags) : pattern_(pattern), flags_(flags.isNull() ? String("") : flags) {
  uint32_t options = PCRE2_UTF;
  if (!flags.isNull()) {
    for (char f : flags.view()) {
      switch (f) {
        case 'g': global_ = true; break;
        case 'i': options |= PCRE2_CASELESS; break;
        case 'm': options |= PCRE2_MULTILINE; break;
        case 's': options |= PCRE2_DOTALL; break;
        case 'u': break;
        default: throwError(String("Regex: unknown flag '" + std::string(1, f) + "' in \"" + flags.text() + "\""));
      }
    }
  }
  compileOptions_ = options;
  code_ = compilePattern(pattern.bytes(), options);
  // Sized for the capture groups of code_. It serves anyBytesCode_ too, which is compiled from the
  // same pattern and so has the same groups.
  data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
}

Regex::~Regex() {
  pcre2_match_data_free(data_);
  // Still null if no invalid subject was ever searched; PCRE2 accepts a null here.
  pcre2_code_free(anyBytesCode_);
  pcre2_code_free(code_);
}

int32_t Regex::groupCount() const {
  uint32_t n = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &n);
  return static_cast<int32_t>(n);
}

void Regex::useSubject(const String& text) {
  // The same text again keeps its validity and lastPosition_, which is what spares a global
  // replace a new check for each match.
  if (subjectChecked_ && text.isSameString(subject_)) return;
  // Cleared before the text is read: bytes() throws on a null String, and the shortcut above must
  // not then take that subject as checked.
  subjectChecked_ = false;
  lastPosition_ = {};
  subject_ = text;
  const std::string& s = text.bytes();
  // An ASCII text is valid UTF-8 as it stands, so it needs no scan and adds nothing to
  // checkedBytes_.
  subjectValid_ = text.isAscii();
  if (!subjectValid_) {
    checkedBytes_ += s.size();
    subjectValid_ = validUtf8(s);
  }
  subjectChecked_ = true;
}

bool Regex::search(size_t from, size_t to, uint32_t options) {
  const std::string& s = subject_.bytes();
  pcre2_code* code = code_;
  if (subjectValid_) {
    // Allowed just because useSubject has found the whole text valid; PCRE2's behaviour is
    // undefined if this option is given with invalid UTF-8.
    options |= PCRE2_NO_UTF_CHECK;
  } else {
    if (!anyBytesCode_) anyBytesCode_ = compilePattern(pattern_.bytes(), compileOptions_ | PCRE2_MATCH_INVALID_UTF);
    code = anyBytesCode_;
    checkedBytes_ += to - std::min(from, to);  // it checks from where it starts to the end
  }
  // The range's end is passed as the subject's length, so "$" and look-ahead see the text end
  // there, while the start is passed as an offset and leaves the text before it visible to
  // look-behind.
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(s.data()), to, from, options, data_, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) { matched_ = false; return false; }
  if (rc < 0) { matched_ = false; throwError(String("Regex: matching failed: " + pcreMessage(rc))); }
  uint32_t pairs = pcre2_get_ovector_count(data_);
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
  // One start and end pair for each group plus the whole match, with group n at 2n and 2n + 1. The
  // copy outlives the next use of data_.
  groups_.assign(ov, ov + 2 * pairs);
  for (size_t& g : groups_) {
    if (g == PCRE2_UNSET) g = kUnset;
  }
  // \K can put the start after the end; treat the match as empty at its end.
  if (groups_[0] > groups_[1]) groups_[0] = groups_[1];
  matched_ = true;
  return true;
}

bool Regex::match(const String& text) {
  useSubject(text);
  return search(0, text.bytes().size(), 0);
}

bool Regex::matchSub(const String& text, int32_t pos, int32_t len) {
  useSubject(text);
  const std::string& s = text.bytes();
  // Kept in 64 bits, so that pos + len cannot overflow.
  int64_t first = pos < 0 ? 0 : pos;
  int64_t last = len < 0 ? INT64_MAX : first + len;
  size_t from, to;
  if (text.isAscii()) {
    from = static_cast<size_t>(std::min<int64_t>(first, s.size()));
    to = static_cast<size_t>(std::min<int64_t>(last, s.size()));
  } else {
    // The start is asked first, so the end is counted on from it. In "héllo", pos 2 and len 3 give
    // characters 2 to 5, which are bytes 3 to 6.
    from = byteOfChar(first);
    to = len < 0 ? s.size() : byteOfChar(last);
  }
  return search(from, to, 0);
}

void Regex::requireMatch() const {
  if (!matched_) throwError("Regex: no string matched");
}

String Regex::matched(int32_t n) const {
  requireMatch();
  if (n < 0 || n > groupCount()) throwError(String("Regex: no group " + std::to_string(n) + " in /" + pattern_.text() + "/"));
  size_t at = static_cast<size_t>(n) * 2;
  // A group that took no part gives a null String, one that matched nothing an empty one.
  if (at + 1 >= groups_.size() || groups_[at] == kUnset) return String();
  return String(subject_.view().substr(groups_[at], groups_[at + 1] - groups_[at]));
}

String Regex::matchedLeft() const {
  requireMatch();
  return String(subject_.view().substr(0, groups_[0]));
}

String Regex::matchedRight() const {
  requireMatch();
  return String(subject_.view().substr(groups_[1]));
}

Regex::Span Regex::matchedPos() const {
  requireMatch();
  if (subject_.isAscii()) return {static_cast<int32_t>(groups_[0]), static_cast<int32_t>(groups_[1] - groups_[0])};
  const int32_t start = charsBefore(groups_[0]);
  return {start, charsBefore(groups_[1]) - start};
}

int32_t Regex::charsBefore(size_t end) const {
  const std::string& s = subject_.bytes();
  if (!subjectValid_) return countChars(s, end);
  // Goes on from the remembered position when end is not before it, else from the start of the
  // text. Asking in rising order thus reads the text once; useSubject must reset the position
  // whenever the subject changes.
  Position at = end >= lastPosition_.byte ? lastPosition_ : Position{};
  for (size_t i = at.byte; i < end && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++at.chars;
  at.byte = std::min(end, s.size());
  lastPosition_ = at;
  return at.chars;
}

size_t Regex::byteOfChar(int64_t index) const {
  const std::string& s = subject_.bytes();
  if (!subjectValid_) return charOffset(s, index);
  // Shares lastPosition_ with charsBefore, so either can go on from where the other stopped. An
  // index past the end gives the text's size.
  Position at = index >= lastPosition_.chars ? lastPosition_ : Position{};
  while (at.byte < s.size() && at.chars < index) {
    at.byte = nextChar(s, at.byte);
    ++at.chars;
  }
  lastPosition_ = at;
  return at.byte;
}

// Walks the matches from left to right. When global, the walk ends with a failed search, so no
// match is left to read afterwards.
void Regex::eachMatch(const String& text, size_t from, size_t to, const std::function<bool(size_t, size_t)>& each) {
  String keep = text;  // the callback may start a match of its own on another text
  const std::string& s = keep.bytes();
  uint32_t options = 0;
  while (from <= to) {
    // Repeated on each round because the callback may have given this object another subject; if
    // not, it returns at once.
    useSubject(keep);
    if (!search(from, to, options)) {
      // With no options set, nothing matches in the rest of the range. With them set, just the
      // retry after an empty match has failed, and the walk goes on unless it is at the end.
      if (options == 0 || from >= to) break;
      // No non-empty match where the empty one was: step over one character.
      from = nextChar(s, from);
      options = 0;
      continue;
    }
    // Copied out before the call, as a search made by the callback through this object would
    // overwrite groups_.
    size_t start = groups_[0], end = groups_[1];
    if (each(start, end) && !global_) break;
    // After an empty match, look for a non-empty one at the same place before moving on.
    options = start == end ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
    // For "a*" on "baa" the matches are 0 to 0, 1 to 3 and 3 to 3: the retry at 0 fails on "b", so
    // the walk steps to 1.
    from = end;
  }
}

namespace {
// Reads one digit after "$", so "$12" is group 1 followed by "2". A number the pattern lacks
// writes nothing, and a "$" before any other character, or at the end, is kept.
void expand(std::string& out, const std::string& by, const Regex& re) {
  for (size_t i = 0; i < by.size(); ++i) {
    char c = by[i];
    if (c == '$' && i + 1 < by.size()) {
      char d = by[i + 1];
      if (d == '$') { out += '$'; ++i; continue; }
      if (d >= '0' && d <= '9') {
        int32_t n = d - '0';
        if (n <= re.groupCount()) {
          String g = re.matched(n);
          if (!g.isNull()) out += g.bytes();
        }
        ++i;
        continue;
      }
    }
    out += c;
  }
}
}  // namespace

String Regex::replace(const String& text, const String& by) {
  const std::string& s = text.bytes();
  const std::string& rep = by.isNull() ? std::string("null") : by.bytes();
  std::string out;
  size_t last = 0;
  eachMatch(text, 0, s.size(), [&](size_t start, size_t end) {
    out.append(s, last, start - last);
    expand(out, rep, *this);
    last = end;
    return true;
  });
  out.append(s, last, std::string::npos);
  return String(std::move(out));
}

String Regex::map(const String& text, const std::function<String(Regex&)>& f) {
  // Holds the text while f runs, since s refers to its bytes.
  String keep = text;
  const std::string& s = keep.bytes();
  std::string out;
  size_t last = 0;
  eachMatch(keep, 0, s.size(), [&](size_t start, size_t end) {
    out.append(s, last, start - last);
    out += f(*this).text();
    last = end;
    return true;
  });
  out.append(s, last, std::string::npos);
  return String(std::move(out));
}

std::vector<String> Regex::split(const String& text) {
  const std::string& s = text.bytes();
  std::vector<String> pieces;
  size_t last = 0;
  eachMatch(text, 0, s.size(), [&](size_t start, size_t end) {
    // Returning false leaves the match uncounted, so without "g" the walk goes on to the first
    // real split: an empty pattern turns "abc" into "a" and "bc", and with "g" into "a", "b" and
    // "c".
    if (start == end && (start == last || start == s.size())) return false;
    pieces.emplace_back(std::string_view(s).substr(last, start - last));
    last = end;
    return true;
  });
  // Added even when empty, so the result has at least one piece.
  pieces.emplace_back(std::string_view(s).substr(last));
  return pieces;
}

String Regex::toString() const { return "/" + pattern_ + "/" + flags_; }

}  // namespace rt
