#pragma once
// Regular expressions over PCRE2, in UTF mode.
//
// Flags: "g" global (replace, split and map act on every match, else on the first),
// "i" case-insensitive, "m" multi-line anchors, "s" dot matches line breaks, "u" UTF
// (always on). A bad pattern or an unknown flag throws a String. Positions and
// lengths count code points, as String does.
//
// A Regex keeps its last match, so one object must not be used from two threads at
// once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Value.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace rt {

class Regex final : public Object {
 public:
  Regex(const String& pattern, const String& flags = String(""));
  ~Regex() override;

  // Searches the whole text.
  bool match(const String& text);
  // Searches from pos for len characters (to the end when len is negative). The text
  // before pos still counts for look-behind, and "^" does not match at pos unless the
  // "m" flag finds a line start there; positions stay relative to the whole text.
  bool matchSub(const String& text, int32_t pos, int32_t len = -1);

  // Group n of the last match (0 is the whole match); null for a group that took no
  // part. No match yet, or a group number the pattern lacks, throws.
  String matched(int32_t n) const;
  String matchedLeft() const;   // the text before the match
  String matchedRight() const;  // the text after the match, to the end of the text
  struct Span { int32_t pos = 0; int32_t len = 0; };
  Span matchedPos() const;
  int32_t groupCount() const;  // capturing groups of the pattern

  // by may name groups as $1 to $9 ($0 the whole match); $$ writes "$". A group that
  // took no part writes nothing.
  String replace(const String& text, const String& by);
  // The pieces between matches. An empty match splits between two characters, never
  // at either end of the text or right after the previous split.
  std::vector<String> split(const String& text);
  // Each match replaced by what f returns; f may read the match through this object.
  String map(const String& text, const std::function<String(Regex&)>& f);

  bool global() const { return global_; }
  const String& pattern() const { return pattern_; }
  String toString() const override;  // "/pattern/flags"

  // The bytes of subject text read to check that it is UTF-8, so far: a text's check is
  // work over its whole rest, which must not be done again for each match in it.
  uint64_t checkedBytes() const { return checkedBytes_; }

 private:
  // Calls each(start, end) in bytes for every match from the given byte range, or for
  // the first one the callback counts when not global; the callback returns whether
  // the match counted. The match state is current during each call.
  void eachMatch(const String& text, size_t from, size_t to, const std::function<bool(size_t, size_t)>& each);
  bool search(size_t from, size_t to, uint32_t options);
  // Makes text the subject; whether it is valid UTF-8 is found once for each text.
  void useSubject(const String& text);
  // Code points in the subject's bytes [0, end) and the byte offset of a code point index,
  // each counted on from the last position asked when that lies before.
  int32_t charsBefore(size_t end) const;
  size_t byteOfChar(int64_t index) const;
  void requireMatch() const;

  String pattern_;
  String flags_;
  bool global_ = false;
  // For a valid UTF-8 subject, matched without a check of its own. PCRE2 checks the whole
  // rest of the text on every call that checks, so a global replace would take time in
  // the square of the text's length.
  pcre2_real_code_8* code_ = nullptr;
  // For any other subject, its bytes that are not UTF-8 matching nothing; made when first
  // needed. It checks on every call.
  pcre2_real_code_8* anyBytesCode_ = nullptr;
  pcre2_real_match_data_8* data_ = nullptr;
  uint32_t compileOptions_ = 0;
  // The last match: its text and the byte offsets of each group (npos when unset).
  String subject_;
  bool subjectChecked_ = false;
  bool subjectValid_ = false;
  struct Position { size_t byte = 0; int32_t chars = 0; };
  mutable Position lastPosition_;
  std::vector<size_t> groups_;
  bool matched_ = false;
  uint64_t checkedBytes_ = 0;
};

}  // namespace rt
