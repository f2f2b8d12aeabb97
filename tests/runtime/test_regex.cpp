#include <gtest/gtest.h>

#include "support/ThrownText.h"

#include "runtime/Error.h"
#include "runtime/Regex.h"

using namespace rt;

namespace {

using vxtest::thrownText;

std::vector<std::string> texts(const std::vector<String>& v) {
  std::vector<std::string> out;
  for (auto& s : v) out.push_back(s.text());
  return out;
}

}  // namespace

TEST(Regex, MatchAndGroups) {
  Regex re("(\\d{4}-\\d{2}-\\d{2})(?:T(\\d{2}:\\d{2}:\\d{2})Z)?");
  EXPECT_EQ(re.groupCount(), 2);
  ASSERT_TRUE(re.match("made 2021-03-04T05:06:07Z here"));
  EXPECT_EQ(re.matched(0), "2021-03-04T05:06:07Z");
  EXPECT_EQ(re.matched(1), "2021-03-04");
  EXPECT_EQ(re.matched(2), "05:06:07");
  EXPECT_EQ(re.matchedLeft(), "made ");
  EXPECT_EQ(re.matchedRight(), " here");
  EXPECT_EQ(re.matchedPos().pos, 5);
  EXPECT_EQ(re.matchedPos().len, 20);

  ASSERT_TRUE(re.match("2021-03-04"));
  EXPECT_TRUE(re.matched(2).isNull());  // took no part
  EXPECT_EQ(thrownText([&] { re.matched(3); }).rfind("Regex: no group 3", 0), 0u);

  EXPECT_FALSE(re.match("no date"));
  EXPECT_EQ(thrownText([&] { re.matched(0); }), "Regex: no string matched");
}

TEST(Regex, PositionsCountCodePoints) {
  Regex re("w\\S+");
  ASSERT_TRUE(re.match("h\xC3\xA9llo w\xC3\xB6rld!"));
  EXPECT_EQ(re.matched(0), "w\xC3\xB6rld!");
  EXPECT_EQ(re.matchedPos().pos, 6);
  EXPECT_EQ(re.matchedPos().len, 6);
  Regex any(".");
  ASSERT_TRUE(any.matchSub("\xF0\x9F\x98\x80\xC3\xA9x", 1));
  EXPECT_EQ(any.matched(0), "\xC3\xA9");  // one character, not one byte
  // Bytes that are not UTF-8 never match, and do not make matching fail.
  Regex word("[a-z]+");
  ASSERT_TRUE(word.match("\xFF\xFE" "abc"));
  EXPECT_EQ(word.matched(0), "abc");
}

TEST(Regex, MatchSubSearchesARange) {
  Regex re("b+");
  ASSERT_TRUE(re.matchSub("abbabbb", 3));
  EXPECT_EQ(re.matchedPos().pos, 4);
  EXPECT_EQ(re.matched(0), "bbb");
  EXPECT_EQ(re.matchedLeft(), "abba");
  ASSERT_TRUE(re.matchSub("abbabbb", 3, 2));
  EXPECT_EQ(re.matched(0), "b");
  EXPECT_FALSE(re.matchSub("abbabbb", 3, 1));

  Regex start("^b");
  EXPECT_FALSE(start.matchSub("ab", 1));  // the range does not start a line
  Regex behind("(?<=a)b");
  EXPECT_TRUE(behind.matchSub("ab", 1));  // look-behind sees the text before the range
}

TEST(Regex, Flags) {
  EXPECT_TRUE(Regex("abc", "i").match("xABCx"));
  EXPECT_FALSE(Regex("abc").match("xABCx"));
  EXPECT_TRUE(Regex("^b$", "m").match("a\nb\nc"));
  EXPECT_FALSE(Regex("^b$").match("a\nb\nc"));
  EXPECT_TRUE(Regex("a.b", "s").match("a\nb"));
  EXPECT_FALSE(Regex("a.b").match("a\nb"));
  EXPECT_TRUE(Regex("\\w+", "gu").global());
  EXPECT_EQ(Regex("x", "gi").toString(), "/x/gi");
  EXPECT_EQ(thrownText([] { Regex("x", "q"); }).rfind("Regex: unknown flag 'q'", 0), 0u);
}

TEST(Regex, BadPatternsThrow) {
  for (const char* p : {"(", "[a-", "a{2,1}", "*x", "(?<n>a)(?<n>b)"}) {
    std::string msg = thrownText([&] { Regex re(p); });
    EXPECT_EQ(msg.rfind("Regex: ", 0), 0u) << p << ": " << msg;
    EXPECT_NE(msg.find(p), std::string::npos) << msg;
  }
}

TEST(Regex, Replace) {
  struct Case { const char* pattern; const char* flags; const char* text; const char* by; const char* expected; };
  const Case cases[] = {
      {"o", "", "foo boo", "0", "f0o boo"},
      {"o", "g", "foo boo", "0", "f00 b00"},
      {"(\\w+)@(\\w+)", "g", "a@b c@d", "$2 at $1", "b at a d at c"},
      {"(\\d)", "g", "1 2", "$$$1$", "$1$ $2$"},
      {"(x)?y", "g", "y xy", "[$1]", "[] [x]"},
      {"b", "g", "abc", "<$0>", "a<b>c"},
      {"[^a-zA-Z]*", "g", "a1b-2c", "", "abc"},
      {"x*", "g", "abc", "-", "-a-b-c-"},
      {"^", "gm", "a\nb", "> ", "> a\n> b"},
      {">[^`<]*<", "g", "<a>\n\t<b>text</b>\n</a>", ">___SPLITHERE___<",
       "<a>___SPLITHERE___<b>___SPLITHERE___</b>___SPLITHERE___</a>"},
      {"\xC3\xA9", "g", "\xC3\xA9t\xC3\xA9", "e", "ete"},
      {"z", "g", "", "y", ""},
  };
  for (const auto& c : cases) {
    Regex re(c.pattern, c.flags);
    EXPECT_EQ(re.replace(c.text, c.by).text(), c.expected) << "/" << c.pattern << "/" << c.flags << " on " << c.text;
  }
}

TEST(Regex, Split) {
  struct Case { const char* pattern; const char* flags; const char* text; std::vector<std::string> expected; };
  const Case cases[] = {
      {"[ ~%&\\\\;:\"',<>?#]+", "g", "Hello World?x", {"Hello", "World", "x"}},
      {"[ \t]*((\r\n)|\r|\n)[ \t]*", "g", " a \r\n\tb\rc\n", {" a", "b", "c", ""}},
      {",", "", "a,b,c", {"a", "b,c"}},
      {",", "g", ",a,,b,", {"", "a", "", "b", ""}},
      {",", "g", "", {""}},
      {"x*", "g", "abc", {"a", "b", "c"}},
      {",*", "g", "a,b", {"a", "b"}},
      {"-", "g", "no dashes", {"no dashes"}},
  };
  for (const auto& c : cases) {
    Regex re(c.pattern, c.flags);
    EXPECT_EQ(texts(re.split(c.text)), c.expected) << "/" << c.pattern << "/" << c.flags << " on " << c.text;
  }
}

TEST(Regex, MapSeesEachMatch) {
  Regex re("(\\w)(\\w*)", "g");
  std::vector<int32_t> positions;
  String out = re.map("hi there, you", [&](Regex& r) {
    positions.push_back(r.matchedPos().pos);
    return r.matched(1).toUpperCase() + r.matched(2);
  });
  EXPECT_EQ(out, "Hi There, You");
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 3, 10}));
  Regex once("\\d");
  EXPECT_EQ(once.map("1 2 3", [](Regex& r) { return "<" + r.matched(0) + ">"; }), "<1> 2 3");
}

TEST(Regex, AttributeScanWithBackReference) {
  // Scanning attributes one match at a time from the end of the last one.
  Regex att("(\\w+?)=(\"?)(.*?)\\2(?=\\s|$)");
  String line = "char id=32 x=\"0\" face=\"Arial Bold\" letter=\"\"";
  std::vector<std::pair<std::string, std::string>> found;
  int32_t pos = 0;
  while (att.matchSub(line, pos)) {
    found.emplace_back(att.matched(1).text(), att.matched(3).text());
    auto span = att.matchedPos();
    pos = span.pos + span.len;
  }
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"id", "32"}, {"x", "0"}, {"face", "Arial Bold"}, {"letter", ""}}));
}

// Bytes that are not UTF-8 match nothing, whatever their kind, and the matches around them
// are those of the valid parts: no match crosses them, a look-behind stops at them.
TEST(Regex, BytesThatAreNotUtf8MatchNothing) {
  struct Case { const char* pattern; const char* text; const char* expected; };
  const Case cases[] = {
      {".", "a\xED\xA0\x80" "b", "_\xED\xA0\x80_"},          // an encoded surrogate
      {".", "a\xC0\xAF" "b", "_\xC0\xAF_"},                  // an overlong form
      {".", "a\xE0\x80\xAF" "b", "_\xE0\x80\xAF_"},          // an overlong three-byte form
      {".", "a\xF4\x90\x80\x80" "b", "_\xF4\x90\x80\x80_"},  // past U+10FFFF
      {".", "a\xF8\x88\x80\x80\x80", "_\xF8\x88\x80\x80\x80"},
      {".", "\x80" "a\xBF", "\x80_\xBF"},                    // lone continuation bytes
      {".", "\xC3\xA9\xE2\x82", "_\xE2\x82"},                // cut short at the end
      {"[a-z]+", "\xFF" "ab\xFE" "cd", "\xFF_\xFE_"},
      {"(?<=a)b", "ab\xFF" "b", "a_\xFF" "b"},
      {"\xC3\xA9+", "\xC3\xA9\xC3\xA9\xFF\xC3\xA9", "_\xFF_"},
      // The same matches on valid text of every length of character.
      {".", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "____"},
      {"(?<=\xE2\x82\xAC)x", "\xE2\x82\xAC" "xx", "\xE2\x82\xAC_x"},
  };
  for (const auto& c : cases) {
    Regex re(c.pattern, "g");
    EXPECT_EQ(re.replace(c.text, "_").text(), c.expected) << "/" << c.pattern << "/ on " << c.text;
  }
}

// A text is checked for UTF-8 once, however many matches a replace, split, map or walk of
// matchSub finds in it: a check made for each match reads the whole rest of the text
// again, which takes time in the square of its length.
TEST(Regex, ATextIsCheckedOnceWhateverItsMatches) {
  constexpr int kPieces = 20000;
  std::string text, replaced;
  for (int i = 0; i < kPieces; ++i) {
    text += "ab\xC3\xA9-";
    replaced += "ab_";
  }
  const String subject(text);
  {
    Regex re("[^a-z]+", "g");
    EXPECT_EQ(re.replace(subject, "_").text(), replaced);
    EXPECT_EQ(re.checkedBytes(), text.size());
    EXPECT_EQ(re.split(subject).size(), static_cast<size_t>(kPieces + 1));
    int found = 0;
    re.map(subject, [&](Regex&) { ++found; return String("_"); });
    EXPECT_EQ(found, kPieces);
    EXPECT_EQ(re.checkedBytes(), text.size());  // the same text again: not checked again
  }
  Regex walk("[^a-z]+");
  int32_t pos = 0, found = 0;
  while (walk.matchSub(subject, pos)) {
    const auto span = walk.matchedPos();
    EXPECT_EQ(span.pos, found * 4 + 2);
    EXPECT_EQ(span.len, 2);
    pos = span.pos + span.len;
    ++found;
  }
  EXPECT_EQ(found, kPieces);
  EXPECT_EQ(walk.checkedBytes(), text.size());
  // A text of ASCII alone needs no check.
  Regex ascii("-", "g");
  EXPECT_EQ(ascii.replace(String(std::string(50000, '-')), "").text(), "");
  EXPECT_EQ(ascii.checkedBytes(), 0u);
}
