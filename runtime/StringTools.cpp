/*
 * Trims, searches, replaces, joins and pads text, working on its UTF-8 bytes. Cutting at a blank
 * cannot split a character, since ASCII bytes never occur inside a multi-byte one. Reading through
 * view() or bytes() throws on a null String, while join uses text() and writes "null".
 */
#include "runtime/StringTools.h"

#include "runtime/Num.h"

namespace rt {

String ltrim(const String& s) {
  std::string_view v = s.view();
  size_t a = 0;
  while (a < v.size() && isBlank(v[a])) ++a;
  return a == 0 ? s : String(v.substr(a));
}

String rtrim(const String& s) {
  std::string_view v = s.view();
  size_t z = v.size();
  while (z > 0 && isBlank(v[z - 1])) --z;
  return z == v.size() ? s : String(v.substr(0, z));
}

String trim(const String& s) { return ltrim(rtrim(s)); }

bool startsWith(const String& s, const String& prefix) { return s.view().starts_with(prefix.view()); }
bool endsWith(const String& s, const String& suffix) { return s.view().ends_with(suffix.view()); }
bool contains(const String& s, const String& part) { return s.view().find(part.view()) != std::string_view::npos; }

String replace(const String& s, const String& from, const String& to) {
  std::string_view v = s.view(), f = from.view(), t = to.view();
  // An empty from would match at pos forever.
  if (f.empty()) return s;
  std::string out;
  size_t pos = 0;
  for (;;) {
    size_t at = v.find(f, pos);
    if (at == std::string_view::npos) break;
    out.append(v.substr(pos, at - pos)).append(t);
    // Skips the match, so inserted text is not searched again: "aa" to "b" turns "aaa" into "ba".
    pos = at + f.size();
  }
  out.append(v.substr(pos));
  return String(std::move(out));
}

String join(const std::vector<String>& parts, const String& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator.text();
    out += parts[i].text();
  }
  return String(std::move(out));
}

String lpad(const String& s, const String& c, int32_t n) {
  if (c.empty()) return s;
  std::string pad;
  int32_t len = s.length();
  // Whole copies of c may overshoot n: "7" padded with "ab" to 4 grows 1, 3, 5 and gives "abab7".
  while (len < n) { pad += c.bytes(); len += c.length(); }
  return String(pad + s.bytes());
}

String rpad(const String& s, const String& c, int32_t n) {
  if (c.empty()) return s;
  std::string out = s.bytes();
  int32_t len = s.length();
  while (len < n) { out += c.bytes(); len += c.length(); }
  return String(std::move(out));
}

String hex(int32_t value, int32_t digits) {
  static const char* kDigits = "0123456789ABCDEF";
  // Unsigned, so the shift brings in zeros and the loop ends: -1 gives "FFFFFFFF".
  uint32_t v = static_cast<uint32_t>(value);
  std::string out;
  do { out.insert(out.begin(), kDigits[v & 15]); v >>= 4; } while (v);
  while (static_cast<int32_t>(out.size()) < digits) out.insert(out.begin(), '0');
  return String(std::move(out));
}

std::vector<String> textLines(const String& text) {
  // Drops blank lines at both ends; blank ones in between stay, as empty strings.
  std::vector<String> lines = trim(text).split("\n");
  for (auto& l : lines) l = trim(l);
  return lines;
}

}  // namespace rt
