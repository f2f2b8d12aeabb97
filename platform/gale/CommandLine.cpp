/*
 * Reads window options from the argument list into an attribute record. Each name is looked up in
 * a fixed table, whose entry says how to read the text and whether the value belongs in the record
 * itself or in its nested context. The parsers return nothing for text they can't read, and then
 * the attribute keeps what it had. Arguments are handled in order, so the last readable setting of
 * an attribute wins, also between "--software" and a later "--window-hardware".
 */
#include "platform/gale/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/gale/WindowAttributes.h"

namespace gale::CommandLine {

namespace {

enum class Kind { Bool, Int, Float, Text, Colour };

struct Option {
  // The key is written as spelled here, whatever case was typed: "--window-VSYNC=1" sets "vsync".
  const char* name;
  Kind kind;
  bool inContext;
};

// Window attributes first: a name in both records means the window attribute.
constexpr Option kOptions[] = {
    {"allowHighDPI", Kind::Bool, false}, {"alwaysOnTop", Kind::Bool, false},
    {"borderless", Kind::Bool, false},   {"frameRate", Kind::Float, false},
    {"fullscreen", Kind::Bool, false},   {"height", Kind::Int, false},
    {"hidden", Kind::Bool, false},       {"maximized", Kind::Bool, false},
    {"minimized", Kind::Bool, false},    {"resizable", Kind::Bool, false},
    {"title", Kind::Text, false},        {"width", Kind::Int, false},
    {"x", Kind::Int, false},             {"y", Kind::Int, false},
    {"antialiasing", Kind::Int, true},   {"background", Kind::Colour, true},
    {"colorDepth", Kind::Int, true},     {"depth", Kind::Bool, true},
    {"hardware", Kind::Bool, true},      {"stencil", Kind::Bool, true},
    {"type", Kind::Text, true},          {"vsync", Kind::Bool, true},
};

// Folds ASCII letters only, whatever the locale; other bytes must be equal.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The result points into the constant table, so it stays valid; null means an unknown name.
const Option* findOption(std::string_view name) {
  for (const Option& o : kOptions) {
    if (sameName(o.name, name)) return &o;
  }
  return nullptr;
}

std::optional<bool> parseBool(std::string_view s) {
  for (const char* t : {"true", "1", "yes", "on"}) if (sameName(s, t)) return true;
  for (const char* f : {"false", "0", "no", "off"}) if (sameName(s, f)) return false;
  return std::nullopt;
}

// A whole decimal number, or hexadecimal after "0x" (or "#" for colours).
std::optional<int64_t> parseInteger(std::string_view s, bool allowHash) {
  std::string text(s);
  int base = 10;
  size_t start = 0;
  bool negative = false;
  if (start < text.size() && (text[start] == '-' || text[start] == '+')) negative = text[start++] == '-';
  // The sign is already passed, so "-0x10" reads as -16.
  if (text.compare(start, 2, "0x") == 0 || text.compare(start, 2, "0X") == 0) {
    base = 16;
    start += 2;
  } else if (allowHash && text.compare(start, 1, "#") == 0) {
    base = 16;
    start += 1;
  }
  // Refuses an empty text, a lone sign and a bare prefix.
  if (start >= text.size()) return std::nullopt;
  // Checked by hand because strtoll would skip leading spaces, take a second sign and stop quietly
  // at trailing text.
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    bool digit = (c >= '0' && c <= '9') ||
                 (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return std::nullopt;
  }
  errno = 0;
  long long v = std::strtoll(text.c_str() + start, nullptr, base);
  // Lets 2147483648 through so that its negative, INT32_MIN, can be read; the unsigned form is
  // refused by the range check in parseValue().
  if (errno == ERANGE || v > INT32_MAX + 1LL) return std::nullopt;
  return negative ? -v : v;
}

std::optional<double> parseFloat(std::string_view s) {
  std::string text(s);
  // Needed because strtod on an empty text leaves end at the text's end, which would pass below as
  // 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // The whole text must be used, so "60fps" is refused, and so are "inf" and "nan".
  if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<rt::Value> parseValue(const Option& o, std::string_view text) {
  switch (o.kind) {
    case Kind::Bool:
      if (auto b = parseBool(text)) return rt::Value(*b);
      return std::nullopt;
    case Kind::Int:
      if (auto i = parseInteger(text, false); i && *i >= INT32_MIN && *i <= INT32_MAX) {
        return rt::Value(static_cast<int32_t>(*i));
      }
      return std::nullopt;
    case Kind::Colour:
      // "#FF8000" gives 16744448; negative numbers and more than 24 bits are refused.
      if (auto i = parseInteger(text, true); i && *i >= 0 && *i <= 0xFFFFFF) {
        return rt::Value(static_cast<int32_t>(*i));
      }
      return std::nullopt;
    case Kind::Float:
      if (auto f = parseFloat(text)) return rt::Value::exactFloat(*f);
      return std::nullopt;
    case Kind::Text:
      return rt::Value(rt::String(text));
  }
  return std::nullopt;
}

// A single dash does not count, so "--window-x -5" takes -5 as its value.
bool isOption(const std::string& arg) { return arg.rfind("--", 0) == 0; }

void store(const rt::Ref<rt::Record>& attributes, const Option& o, rt::Value v) {
  if (!o.inContext) {
    attributes->set(o.name, std::move(v));
    return;
  }
  auto context = attributes->get("context").as<rt::Record>();
  if (!context) {
    context = rt::record();
    attributes->set("context", context);
  }
  context->set(o.name, std::move(v));
}

}  // namespace

void applyWindowOptions(const rt::Ref<rt::Record>& attributes, const std::vector<std::string>& args) {
  if (!attributes) return;
  const std::string_view prefix(kWindowPrefix);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kSoftwareOption) {
      // The lookups are dereferenced unchecked: "hardware" and "type" must stay in the table.
      store(attributes, *findOption("hardware"), rt::Value(false));
      store(attributes, *findOption("type"), rt::Value(rt::String(ContextAttributes::kSoftwareType)));
      continue;
    }
    if (arg.rfind(prefix, 0) != 0) continue;
    std::string_view rest = std::string_view(arg).substr(prefix.size());
    size_t eq = rest.find('=');
    // Without "=", eq is npos and substr takes the whole rest as the name.
    const Option* o = findOption(rest.substr(0, eq));
    if (!o) continue;

    std::optional<rt::Value> value;
    if (eq != std::string_view::npos) {
      // Only the first "=" splits, so a title may contain more of them. This form also admits a
      // value that begins with "--".
      value = parseValue(*o, rest.substr(eq + 1));
    } else if (i + 1 < args.size() && !isOption(args[i + 1])) {
      // "--window-name value"; a Bool takes the next argument only when it reads as one.
      value = parseValue(*o, args[i + 1]);
      if (value) {
        // The next argument is skipped only once it has been read as the value:
        // "--window-borderless 0" uses up the 0, while "--window-borderless level1" sets true and
        // leaves level1 alone.
        ++i;
      } else if (o->kind == Kind::Bool) {
        value = rt::Value(true);
      }
    } else if (o->kind == Kind::Bool) {
      value = rt::Value(true);
    }
    if (value) store(attributes, *o, std::move(*value));
  }
}

}  // namespace gale::CommandLine
