#pragma once
// Script text to tokens.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.h"

namespace scriptkit {

// A fault in the text, with the line it is on; the loader turns it into a script error.
struct ParseError {
  int line;
  std::string message;
};

enum class Tok : uint8_t { End, Ident, Int, Float, String, Template, Op };

struct Token {
  Tok kind = Tok::End;
  int line = 1;
  std::string text;  // identifier, operator, or the decoded text of a string
  rt::Value value;   // numbers
  // A single-quoted string with $name or ${expr} in it: literal text and code in turn.
  struct Part {
    bool code = false;
    std::string text;
    int line = 1;
  };
  std::vector<Part> parts;

  bool is(std::string_view op) const { return kind == Tok::Op && text == op; }
  bool isWord(std::string_view word) const { return kind == Tok::Ident && text == word; }
};

// The whole text as tokens, ending with one End token. Lines count from firstLine.
std::vector<Token> tokenize(std::string_view text, int firstLine = 1);

// Names the parser reads as words of the language rather than as variables.
bool isKeyword(std::string_view word);

}  // namespace scriptkit
