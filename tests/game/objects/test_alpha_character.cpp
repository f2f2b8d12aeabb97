/*
 * Checks how one letter of game text turns a character and a style into a glyph animation, an
 * offset and a baseline. The tests set letters up through the letter helper or directly, then read
 * back the animation name, the offsets and the scale. Several tests first write a small "alphabet"
 * sheet with known frame sizes, which has to exist before a letter is made, since the letter loads
 * its atlas on creation. The glyph table is a static shared by all letters, so replacing it
 * changes how later letters look up their keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/support/GameTextTest.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/Alphabet.h"

using objects::AlphaCharacter;
using objects::Alphabet;

namespace {

class AlphaCharacterTest : public gametest::GameTextTest {
 protected:
  // A null bold differs from false: null leaves the style to the parent text, and a letter with no
  // parent then takes the normal style. The letter made here has no parent.
  static rt::Ref<AlphaCharacter> letter(const char* ch, rt::Value bold = rt::Value()) {
    auto l = rt::make<AlphaCharacter>();
    l->setupAlphaCharacter(0, 0, ch, bold);
    return l;
  }
  // Gives an empty string while no animation plays, which is how the tests recognise a letter
  // without a glyph.
  static std::string shown(const rt::Ref<AlphaCharacter>& l) { return animName(l); }
  static std::pair<double, double> extra(const rt::Ref<AlphaCharacter>& l) {
    return {l->letterOffset->get(0), l->letterOffset->get(1)};
  }
};

}  // namespace

// The character is lower-cased to find its table key, while its original case picks "uppercase" or
// "lowercase". Bold has one glyph for both cases, so "A" and "a" both give "a bold". Characters
// outside the alphabetic ranges use "normal".
TEST_F(AlphaCharacterTest, PicksTheGlyphByLowerCasedKeyAndStyle) {
  const struct {
    const char* ch;
    bool bold;
    const char* glyph;
  } cases[] = {
      {"A", false, "a uppercase"},
      {"a", false, "a lowercase"},
      {"A", true, "a bold"},
      {"a", true, "a bold"},
      {"\u00C1", false, "\u00E1 uppercase"},  // Á is looked up as á
      {"\u00DF", false, "\u00DF lowercase"},
      {"\u0161", false, "\u0161 normal"},     // š and ž are not letters to the test
      {"\u017D", false, "\u017E normal"},
      {"7", false, "7 normal"},
      {"&", false, "& normal"},
      {"[", false, "[ normal"},
      {"!", false, "exclamation normal"},
      {"?", false, "question normal"},
      {"\u2022", true, "bullet bold"},
      {"\u0416", false, "question normal"},   // Cyrillic: no key
      {"\u0416", true, "question bold"},
      {"", false, "question normal"},
  };
  for (const auto& c : cases) {
    auto l = letter(c.ch, rt::Value(c.bold));
    EXPECT_EQ(shown(l), c.glyph) << c.ch << (c.bold ? " bold" : "");
    // The character is kept as it was given, neither lower-cased nor replaced by "?" when it has
    // no key.
    EXPECT_EQ(l->character.text(), c.ch);
  }
}

TEST_F(AlphaCharacterTest, TakesTheOffsetsOfItsStyleAndKeepsThemWhenTheStyleHasNone) {
  EXPECT_EQ(extra(letter("*", rt::Value(true))), std::make_pair(0.0, 40.0));
  EXPECT_EQ(extra(letter("*", rt::Value(false))), std::make_pair(0.0, 28.0));
  EXPECT_EQ(extra(letter(",", rt::Value(false))), std::make_pair(0.0, -6.0));
  EXPECT_EQ(extra(letter("a", rt::Value(true))), std::make_pair(0.0, 0.0));
  auto amp = letter("&", rt::Value(true));
  EXPECT_EQ(extra(amp), std::make_pair(0.0, 2.0));
  // Setting up the same letter again does not reset letterOffset first, so a record without
  // offsets for the new style leaves the earlier pair in force.
  amp->setupAlphaCharacter(0, 0, "&", rt::Value(false));  // no normal offsets: the bold ones stay
  EXPECT_EQ(shown(amp), "& normal");
  EXPECT_EQ(extra(amp), std::make_pair(0.0, 2.0));
}

TEST_F(AlphaCharacterTest, EveryGlyphEndsOnTheBaselineOfItsStyle) {
  // The heights differ on purpose: at scale 1 a normal "a" needs -(110 - 60) = -50 and a normal
  // "b" needs -(110 - 25) = -85 to end on the same line.
  writeSheet("alphabet", {{"a lowercase0000", 30, 60, 0xFFFF0000}, {"a bold0000", 30, 60, 0xFF00FF00},
                          {"b lowercase0000", 30, 25, 0xFF0000FF}, {"* normal0000", 20, 20, 0xFFFFFFFF}});
  const struct {
    const char* ch;
    bool bold;
    double scale;
    double offsetY;
  } cases[] = {
      {"a", false, 1, -50}, {"a", true, 1, -10}, {"b", false, 1, -85},
      {"a", false, 2, -130}, {"a", true, 2, -50},  // the hit box grows about the centre
      {"*", false, 1, 28 - 90},
  };
  for (const auto& c : cases) {
    auto l = rt::make<AlphaCharacter>();
    // The scale has to be set before the setup call, which works the offset out from it. For a
    // normal "a" at 2 that is -(220 - 120) for the baseline and -(120 - 60) / 2 for the grown hit
    // box, together -130.
    l->scale->set(c.scale, c.scale);
    l->setupAlphaCharacter(0, 0, c.ch, rt::Value(c.bold));
    EXPECT_DOUBLE_EQ(l->offset->y, c.offsetY) << c.ch << " at " << c.scale;
    // Drawn from y - offset.y, scaled about the frame centre: the bottom sits 110 (normal)
    // or 70 (bold) scaled pixels below y, raised by the glyph's own offset.
    const double bottom = -l->offset->y + l->origin->y * (1 - c.scale) + l->frameHeight * c.scale;
    // For "*" at scale 1 the offset is -62, so the bottom is 62 + 20 = 82, which equals 110 - 28.
    EXPECT_DOUBLE_EQ(bottom, ((c.bold ? 70 : 110) - l->letterOffset->get(1)) * c.scale) << c.ch;
  }
}

TEST_F(AlphaCharacterTest, AMissingGlyphFallsBackToTheQuestionMarkOrKeepsThePreviousOne) {
  // Only the "normal" and "bold" forms of the question mark are in this sheet, so an upper-case
  // letter has to change style as well as glyph to find its fallback.
  writeSheet("alphabet", {{"a lowercase0000", 30, 60, 0xFFFF0000}, {"question normal0000", 30, 60, 0xFFFFFFFF},
                          {"question bold0000", 30, 60, 0xFFFFFFFF}});
  rt::TraceCapture quiet;
  EXPECT_EQ(shown(letter("7")), "question normal");
  EXPECT_EQ(shown(letter("A")), "question normal");  // "uppercase" falls back to "normal"
  EXPECT_EQ(shown(letter("7", rt::Value(true))), "question bold");
  // A letter that shows a glyph keeps it, with the new character's offsets.
  auto l = letter("a");
  // The sheet has no "*" glyph. The fallback is not used here because the letter already has an
  // animation to keep.
  l->setupAlphaCharacter(0, 0, "*", rt::Value(false));
  EXPECT_EQ(shown(l), "a lowercase");
  EXPECT_EQ(extra(l), std::make_pair(0.0, 28.0));
  EXPECT_EQ(l->character.text(), "*");
}

TEST_F(AlphaCharacterTest, WithoutEvenTheFallbackTheLetterReportsItsCharacter) {
  writeSheet("alphabet", {{"a lowercase0000", 30, 60, 0xFFFF0000}});
  rt::TraceCapture lines;
  auto l = letter("\u0416");
  EXPECT_EQ(shown(l), "");
  bool reported = false;
  // Looks for the character itself in the captured lines, so the wording of the report can change
  // without breaking the test.
  for (const auto& line : lines.lines()) reported |= line.find("\u0416") != std::string::npos;
  EXPECT_TRUE(reported);
  // The base hit box alone: no baseline shift.
  EXPECT_DOUBLE_EQ(l->offset->y, 0);
}

// The cases sit on both sides of each range edge: 65-90, 97-122, 192-214, 216-246 and 248-255.
// Codes 215 and 247 are the multiplication and division signs inside the Latin-1 letters.
TEST_F(AlphaCharacterTest, LatinOneLettersAreAlphabetic) {
  const struct {
    int32_t code;
    bool letter;
  } cases[] = {{64, false}, {65, true}, {90, true}, {91, false}, {96, false}, {97, true}, {122, true},
               {123, false}, {191, false}, {192, true}, {214, true}, {215, false}, {216, true},
               {246, true}, {247, false}, {248, true}, {255, true}, {0x161, false}, {0x416, false}};
  for (const auto& c : cases)
    EXPECT_EQ(AlphaCharacter::isTypeAlphabet(rt::String::fromCharCode(c.code)), c.letter) << c.code;
  // An empty string has no first character to test and counts as not alphabetic.
  EXPECT_FALSE(AlphaCharacter::isTypeAlphabet(""));
  EXPECT_TRUE(AlphaCharacter::isTypeAlphabet("a7"));  // only the first character counts
  EXPECT_FALSE(AlphaCharacter::isTypeAlphabet("7a"));
}

TEST_F(AlphaCharacterTest, SetUpWithoutACharacterMovesAndRescalesOnly) {
  // The letter refers to its parent weakly, so this local must stay in scope for the parent's
  // scale and bold flag to be found.
  auto text = rt::make<Alphabet>(0, 0, "", false);
  auto l = letter("a", rt::Value(false));
  l->parent = text;
  // A direct write to the field lays nothing out again; the letter picks the scale up at its next
  // setup call.
  text->scaleX = 2;
  text->scaleY = 3;
  l->setupAlphaCharacter(40, 50);
  EXPECT_EQ(shown(l), "a lowercase");
  EXPECT_DOUBLE_EQ(l->x, 40);
  EXPECT_DOUBLE_EQ(l->y, 50);
  EXPECT_DOUBLE_EQ(l->scale->x, 2);
  EXPECT_DOUBLE_EQ(l->scale->y, 3);
  // The parent's bold flag decides the style when none is given.
  text->bold = true;
  l->setupAlphaCharacter(0, 0, "a");
  EXPECT_EQ(shown(l), "a bold");
}

TEST_F(AlphaCharacterTest, ANewAtlasReplaysTheGlyphFromItsStart) {
  writeSheet("pads", {{"a lowercase0000", 40, 60, 0xFFFF0000}, {"a lowercase0001", 40, 60, 0xFF00FF00}});
  auto text = rt::make<Alphabet>(0, 0, "", false);
  text->scaleX = text->scaleY = 1.5;
  auto l = letter("a", rt::Value(false));
  // Moves the animation off its first frame, so that the 0 expected below can only come from a
  // restart.
  l->animation->_curAnim->curFrame = 1;
  l->alignOffset = 12;
  l->parent = text;
  // Writing through setProperty runs the setter, which loads the atlas, replays the glyph and
  // takes the parent's scale.
  rt::Reflect::setProperty(l, "image", "pads");
  EXPECT_EQ(l->image.text(), "pads");
  EXPECT_EQ(shown(l), "a lowercase");
  EXPECT_EQ(l->animation->_curAnim->curFrame, 0);
  EXPECT_EQ(l->frameWidth, 40);
  EXPECT_DOUBLE_EQ(l->scale->x, 1.5);
  EXPECT_EQ(l->alignOffset, 0);
  // With a height of 60 at 1.5 this is -(165 - 90) - (90 - 60) / 2 = -90.
  EXPECT_DOUBLE_EQ(l->offset->y, -(110 * 1.5 - 60 * 1.5) - (60 * 1.5 - 60) / 2);

  // Without a text the letter keeps its own scale.
  auto loose = letter("a", rt::Value(false));
  loose->scale->set(2, 2);
  loose->set_image("pads");
  EXPECT_DOUBLE_EQ(loose->scale->x, 2);
  EXPECT_EQ(loose->frameWidth, 40);

  // A plain write stores the name only.
  rt::Reflect::setField(loose, "image", "alphabet");
  EXPECT_EQ(loose->frameWidth, 40);
}

TEST_F(AlphaCharacterTest, TheShippedAtlasHasEveryGlyphOfTheTable) {
  rt::TraceCapture lines;
  auto l = rt::make<AlphaCharacter>();
  for (const auto& [key, record] : AlphaCharacter::allLetters->items()) {
    // A null record means that the key is its own glyph name; otherwise "anim" names it, as
    // "exclamation" does for "!".
    const rt::Value anim = record.isNull() ? rt::Value() : rt::Reflect::field(record, "anim");
    const std::string glyph = anim.isNull() ? key.text() : anim.toText().text();
    // The key decides the styles, not the glyph name: "exclamation" begins with a letter, yet "!"
    // needs only "bold" and "normal".
    const bool alpha = AlphaCharacter::isTypeAlphabet(key);
    for (const char* style : {" bold", alpha ? " lowercase" : " normal", alpha ? " uppercase" : nullptr}) {
      if (!style) continue;
      const std::string name = glyph + style;
      ASSERT_TRUE(l->frames->getByName(rt::String(name + "0000"))) << name;
      // Both frames are required, so a glyph with a single drawing fails here too.
      ASSERT_TRUE(l->frames->getByName(rt::String(name + "0001"))) << name;
    }
  }
  EXPECT_EQ(AlphaCharacter::allLetters->size(), 103);
  // One frame height per style.
  auto a = letter("a", rt::Value(false)), q = letter("?", rt::Value(false)), b = letter("a", rt::Value(true));
  // Baseline shifts are worked out from the frame height, so a style with mixed heights would give
  // its glyphs different offsets.
  EXPECT_EQ(a->frameHeight, q->frameHeight);
  EXPECT_EQ(b->frameHeight, letter("?", rt::Value(true))->frameHeight);
  // The pad glyphs' sheet.
  auto pad = rt::make<AlphaCharacter>();
  pad->set_image("alphabet_padglyphs");
  for (const char* name : {"[ bold0001", "[ normal0001", "] bold0001", "] normal0001"})
    EXPECT_TRUE(pad->frames->getByName(name)) << name;
  EXPECT_TRUE(lines.lines().empty());
}

TEST_F(AlphaCharacterTest, IsMadeAndReachedByName) {
  auto cls = rt::Type::resolveClass("objects.AlphaCharacter");
  ASSERT_TRUE(cls);
  auto l = rt::Type::createInstance(cls, {}).as<AlphaCharacter>();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->image.text(), "alphabet");
  EXPECT_EQ(l->character.text(), "?");
  EXPECT_TRUE(l->frames);
  // Creation loads the atlas and stores "?" as the character, but no glyph plays until
  // setupAlphaCharacter is called.
  EXPECT_EQ(shown(l), "");

  // The table is read and replaced whole by name.
  auto table = rt::Reflect::getStatic(*cls, "allLetters");
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->as<AlphaCharacter::LetterTable>());
  auto mine = rt::make<AlphaCharacter::LetterTable>();
  // Maps "a" to the glyph name "b". The style still follows the character, hence "b lowercase"
  // below.
  mine->set("a", rt::Json::parse(R"({"anim": "b"})"));
  rt::Reflect::setStatic(*cls, "allLetters", rt::Value(mine));
  EXPECT_EQ(AlphaCharacter::allLetters.get(), mine.get());
  EXPECT_EQ(shown(letter("a", rt::Value(false))), "b lowercase");
  // Without a "?" entry an unknown key shows its own name's glyph.
  EXPECT_EQ(shown(letter("c", rt::Value(false))), "c lowercase");

  auto test = rt::Reflect::getStatic(*cls, "isTypeAlphabet");
  ASSERT_TRUE(test);
  EXPECT_EQ(rt::callWith(*test, rt::Value("Q")), rt::Value(true));
}
