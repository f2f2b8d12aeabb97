#include "platform/scriptkit/Lexer.h"

#include <cmath>
#include <cstdlib>

#include "runtime/String.h"

namespace scriptkit {

namespace {

bool identStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool identPart(char c) { return identStart(c) || (c >= '0' && c <= '9'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Longest first, so ">>>=" wins over ">>" and ">".
const char* const kOperators[] = {
    ">>>=", "...", ">>>", "<<=", ">>=", "?\?=",
    "==", "!=", "<=", ">=", "&&", "||", "??", "?.", "++", "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=",
    "<<", ">>", "=>", "->",
    "+", "-", "*", "/", "%", "=", "<", ">", "!", "~", "&", "|", "^", "?", ":", ".", ",", ";", "(", ")", "[", "]",
    "{", "}", "@", "#",
};

class Lexer {
 public:
  Lexer(std::string_view text, int line) : s_(text), line_(line) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skipBlank();
      Token t;
      t.line = line_;
      if (pos_ >= s_.size()) {
        t.kind = Tok::End;
        out.push_back(std::move(t));
        return out;
      }
      char c = s_[pos_];
      if (identStart(c)) {
        size_t start = pos_;
        while (pos_ < s_.size() && identPart(s_[pos_])) ++pos_;
        t.kind = Tok::Ident;
        t.text = std::string(s_.substr(start, pos_ - start));
      } else if (digit(c) || (c == '.' && pos_ + 1 < s_.size() && digit(s_[pos_ + 1]))) {
        number(t);
      } else if (c == '"' || c == '\'') {
        string(t, c);
      } else {
        op(t);
      }
      out.push_back(std::move(t));
    }
  }

 private:
  [[noreturn]] void fail(const std::string& msg) { throw ParseError{line_, msg}; }

  void skipBlank() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') { ++line_; ++pos_; }
      else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') ++pos_;
      else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
        int startLine = line_;
        pos_ += 2;
        for (;;) {
          if (pos_ + 1 >= s_.size()) throw ParseError{startLine, "Unclosed comment"};
          if (s_[pos_] == '*' && s_[pos_ + 1] == '/') { pos_ += 2; break; }
          if (s_[pos_] == '\n') ++line_;
          ++pos_;
        }
      } else {
        return;
      }
    }
  }

  void number(Token& t) {
    size_t start = pos_;
    if (s_[pos_] == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
      pos_ += 2;
      uint64_t v = 0;
      int digits = 0;
      while (pos_ < s_.size() && (hexDigit(s_[pos_]) >= 0 || s_[pos_] == '_')) {
        if (s_[pos_] != '_') {
          v = v * 16 + static_cast<uint64_t>(hexDigit(s_[pos_]));
          ++digits;
          if (v > 0xFFFFFFFFull) fail("Hexadecimal number too large");
        }
        ++pos_;
      }
      if (digits == 0) fail("Invalid number");
      // Hexadecimal is 32-bit two's complement: 0xFFFFFFFF is -1.
      t.kind = Tok::Int;
      t.value = rt::Value(static_cast<int32_t>(static_cast<uint32_t>(v)));
      return;
    }
    std::string text;
    bool isFloat = false;
    auto digitsRun = [&] {
      while (pos_ < s_.size() && (digit(s_[pos_]) || s_[pos_] == '_')) {
        if (s_[pos_] != '_') text += s_[pos_];
        ++pos_;
      }
    };
    digitsRun();
    // "1...5" is a range, not 1. followed by ..5
    if (pos_ < s_.size() && s_[pos_] == '.' && !(pos_ + 1 < s_.size() && s_[pos_ + 1] == '.') &&
        !(pos_ + 1 < s_.size() && identStart(s_[pos_ + 1]))) {
      isFloat = true;
      text += '.';
      ++pos_;
      digitsRun();
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      size_t save = pos_;
      std::string exp = "e";
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) exp += s_[pos_++];
      if (pos_ < s_.size() && digit(s_[pos_])) {
        while (pos_ < s_.size() && digit(s_[pos_])) exp += s_[pos_++];
        text += exp;
        isFloat = true;
      } else {
        pos_ = save;
      }
    }
    if (pos_ < s_.size() && identStart(s_[pos_])) fail("Invalid number");
    if (text.empty() || text == ".") fail("Invalid number");
    double d = std::strtod(text.c_str(), nullptr);
    if (!isFloat && d <= 2147483647.0) {
      t.kind = Tok::Int;
      t.value = rt::Value(static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10)));
    } else {
      // A whole number past the Int range stays a Float.
      t.kind = Tok::Float;
      t.value = rt::Value::exactFloat(d);
      if (d == std::floor(d) && d >= -1 && d <= 255) t.value = rt::Value(d);
    }
    (void)start;
  }

  // One escape after a backslash, appended to out.
  void escape(std::string& out) {
    if (pos_ >= s_.size()) fail("Unclosed string");
    char c = s_[pos_++];
    switch (c) {
      case 'n': out += '\n'; return;
      case 't': out += '\t'; return;
      case 'r': out += '\r'; return;
      case '0': out += '\0'; return;
      case '\\': out += '\\'; return;
      case '"': out += '"'; return;
      case '\'': out += '\''; return;
      case '$': out += '$'; return;
      case 'x': {
        int a = pos_ < s_.size() ? hexDigit(s_[pos_]) : -1;
        int b = pos_ + 1 < s_.size() ? hexDigit(s_[pos_ + 1]) : -1;
        if (a < 0 || b < 0) fail("Invalid escape sequence \\x");
        pos_ += 2;
        rt::appendUtf8(out, static_cast<char32_t>(a * 16 + b));
        return;
      }
      case 'u': {
        uint32_t cp = 0;
        if (pos_ < s_.size() && s_[pos_] == '{') {
          ++pos_;
          int n = 0;
          while (pos_ < s_.size() && s_[pos_] != '}') {
            int h = hexDigit(s_[pos_++]);
            if (h < 0 || ++n > 6) fail("Invalid escape sequence \\u");
            cp = cp * 16 + static_cast<uint32_t>(h);
          }
          if (pos_ >= s_.size() || n == 0) fail("Invalid escape sequence \\u");
          ++pos_;
        } else {
          for (int i = 0; i < 4; ++i) {
            int h = pos_ < s_.size() ? hexDigit(s_[pos_]) : -1;
            if (h < 0) fail("Invalid escape sequence \\u");
            cp = cp * 16 + static_cast<uint32_t>(h);
            ++pos_;
          }
        }
        if (cp > 0x10FFFF) fail("Invalid escape sequence \\u");
        rt::appendUtf8(out, static_cast<char32_t>(cp));
        return;
      }
      default: fail(std::string("Invalid escape sequence \\") + c);
    }
  }

  void string(Token& t, char quote) {
    int startLine = line_;
    ++pos_;
    std::string lit;
    std::vector<Token::Part> parts;
    auto flush = [&] {
      if (!lit.empty()) parts.push_back({false, std::move(lit), line_});
      lit.clear();
    };
    for (;;) {
      if (pos_ >= s_.size()) throw ParseError{startLine, "Unclosed string"};
      char c = s_[pos_];
      if (c == quote) { ++pos_; break; }
      if (c == '\n') ++line_;
      if (c == '\\') { ++pos_; escape(lit); continue; }
      if (quote == '\'' && c == '$') {
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '$') { lit += '$'; pos_ += 2; continue; }
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '{') {
          flush();
          int codeLine = line_;
          pos_ += 2;
          size_t start = pos_;
          int depth = 1;
          // Find the matching brace, stepping over nested strings.
          while (pos_ < s_.size()) {
            char d = s_[pos_];
            if (d == '\n') ++line_;
            if (d == '"' || d == '\'') {
              char q = d;
              ++pos_;
              while (pos_ < s_.size() && s_[pos_] != q) {
                if (s_[pos_] == '\\') ++pos_;
                else if (s_[pos_] == '\n') ++line_;
                ++pos_;
              }
            } else if (d == '{') {
              ++depth;
            } else if (d == '}') {
              if (--depth == 0) break;
            }
            ++pos_;
          }
          if (pos_ >= s_.size()) throw ParseError{startLine, "Unclosed string"};
          parts.push_back({true, std::string(s_.substr(start, pos_ - start)), codeLine});
          ++pos_;
          continue;
        }
        if (pos_ + 1 < s_.size() && identStart(s_[pos_ + 1])) {
          flush();
          size_t start = ++pos_;
          while (pos_ < s_.size() && identPart(s_[pos_])) ++pos_;
          parts.push_back({true, std::string(s_.substr(start, pos_ - start)), line_});
          continue;
        }
      }
      lit += c;
      ++pos_;
    }
    t.line = startLine;
    bool hasCode = false;
    for (auto& p : parts) hasCode = hasCode || p.code;
    if (!hasCode) {
      std::string all;
      for (auto& p : parts) all += p.text;
      all += lit;
      t.kind = Tok::String;
      t.text = std::move(all);
      return;
    }
    flush();
    t.kind = Tok::Template;
    t.parts = std::move(parts);
  }

  void op(Token& t) {
    for (const char* o : kOperators) {
      std::string_view ov(o);
      if (s_.substr(pos_, ov.size()) == ov) {
        // "a ? .5 : 1" is a conditional with a number, not a safe access.
        if (ov == "?." && pos_ + 2 < s_.size() && digit(s_[pos_ + 2])) continue;
        t.kind = Tok::Op;
        t.text = std::string(ov);
        pos_ += ov.size();
        return;
      }
    }
    fail(std::string("Unexpected character '") + s_[pos_] + "'");
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text, int firstLine) { return Lexer(text, firstLine).run(); }

bool isKeyword(std::string_view w) {
  static const char* const words[] = {
      "var", "final", "function", "return", "if", "else", "while", "do", "for", "in", "break", "continue",
      "switch", "case", "default", "try", "catch", "throw", "new", "cast", "import", "true", "false", "null",
      "untyped", "class", "package", "using", "macro", "enum", "typedef", "abstract", "interface",
  };
  for (const char* k : words)
    if (w == k) return true;
  return false;
}

}  // namespace scriptkit
