#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/support/GameTextTest.h"
#include "game/support/PlayField.h"
#include "runtime/Enum.h"
#include "runtime/Trace.h"
#include "source/objects/Alphabet.h"

using objects::AlphaCharacter;
using objects::Alignment;
using objects::Alphabet;

namespace {

// Letters of known sizes: "a" 30 x 60 red, "b" 20 x 40 green, "w" 50 x 60 blue, each in
// both styles, and "_" in normal text.
class AlphabetTest : public gametest::GameTextTest {
 protected:
  void SetUp() override {
    GameTextTest::SetUp();
    writeSheet("alphabet", {{"a lowercase0000", 30, 60, 0xFFFF0000}, {"a bold0000", 30, 60, 0xFFFF0000},
                            {"b lowercase0000", 20, 40, 0xFF00FF00}, {"b bold0000", 20, 40, 0xFF00FF00},
                            {"w lowercase0000", 50, 60, 0xFF0000FF}, {"w bold0000", 50, 60, 0xFF0000FF},
                            {"_ normal0000", 10, 10, 0xFFFFFFFF}, {"question normal0000", 8, 8, 0xFFFFFFFF},
                            {"question bold0000", 8, 8, 0xFFFFFFFF}});
  }
  static std::string placed(const rt::Ref<Alphabet>& t) {
    std::string out;
    for (int32_t i = 0; i < t->letters->length(); ++i) {
      auto l = t->letters->get(i);
      if (i) out += " ";
      out += l->character.text() + "@" + std::to_string(static_cast<int>(l->x)) + "," +
             std::to_string(static_cast<int>(l->y)) + "r" + std::to_string(l->row);
    }
    return out;
  }
};

}  // namespace

TEST_F(AlphabetTest, CountsRowsOfTheLaidOutText) {
  const struct {
    const char* text;
    int32_t letters;
    int32_t rows;
  } cases[] = {{"", 0, 0}, {"\n", 0, 1}, {"a", 1, 1}, {"a\nb", 2, 2}, {"a\n", 1, 2}, {"a\\nb", 2, 2}, {"  ", 0, 0}};
  for (const auto& c : cases) {
    auto t = rt::make<Alphabet>(0, 0, c.text, false);
    EXPECT_EQ(t->letters->length(), c.letters) << c.text;
    EXPECT_EQ(t->rows, c.rows) << c.text;
  }
  // The escape is stored as a line feed.
  EXPECT_EQ(rt::make<Alphabet>(0, 0, "a\\nb")->text.text(), "a\nb");
  auto t = rt::make<Alphabet>(0, 0, "a\\nb");
  EXPECT_EQ(placed(t), "a@0,0r0 b@0,85r1");
}

TEST_F(AlphabetTest, SpacesAndGapsSetTheLetterPlaces) {
  const struct {
    const char* text;
    bool bold;
    const char* places;
  } cases[] = {
      // normal: width + x offset + 2 per letter, 28 per space
      {"a b", false, "a@0,0r0 b@60,0r0"},
      {"a b", true, "a@0,0r0 b@58,0r0"},
      {"  a", false, "a@56,0r0"},
      {"a_b", false, "a@0,0r0 _@32,0r0 b@44,0r0"},
      {"a_b", true, "a@0,0r0 b@58,0r0"},            // bold: "_" is a space
      {"a\u0416b", false, "a@0,0r0 b@32,0r0"},      // no key: skipped without a gap
      {"a \nb", false, "a@0,0r0 b@28,85r1"},        // spaces before a line feed move the next row's letter
      {"ab", false, "a@0,0r0 b@32,0r0"},
  };
  for (const auto& c : cases) EXPECT_EQ(placed(rt::make<Alphabet>(0, 0, c.text, c.bold)), c.places) << c.text;
  // Positions follow the text's own place and its layout scale.
  auto t = rt::make<Alphabet>(100, 50, "a b", false);
  EXPECT_EQ(placed(t), "a@100,50r0 b@160,50r0");
  EXPECT_EQ(t->letters->get(1)->rowWidth, 82);
  auto wide = rt::make<Alphabet>(0, 0, "", false);
  wide->setScale(2);
  wide->set_text("a b\nb");
  EXPECT_EQ(placed(wide), "a@0,0r0 b@120,0r0 b@0,170r1");
}

TEST_F(AlphabetTest, NormalTextWrapsAtWordsOnceARowReachesItsShareOfTheGameWidth) {
  vexel::VxG::width = 1280;  // wraps once x reaches 832
  // 13 "w" of 52 each end at 676; the space takes x to 704: no wrap yet.
  std::string longRow(13, 'w');
  auto t = rt::make<Alphabet>(0, 0, longRow + " a", false);
  EXPECT_EQ(t->rows, 1);
  // 15 "w" end at 780, the space takes x to 808; two spaces to 836: the word moves down.
  std::string longer(15, 'w');
  t = rt::make<Alphabet>(0, 0, longer + "  a", false);
  EXPECT_EQ(t->rows, 2);
  auto a = t->letters->get(15);
  EXPECT_EQ(a->row, 1);
  EXPECT_DOUBLE_EQ(a->x, 0);
  EXPECT_DOUBLE_EQ(a->y, 85);
  EXPECT_DOUBLE_EQ(t->letters->get(0)->rowWidth, 836);  // the spaces stay in the row left behind
  EXPECT_DOUBLE_EQ(a->rowWidth, 32);
  // 13 "w" and 4 "a" end at 804; the space takes x to exactly 832: a new row. With 3 "a"
  // the space ends at 800: the same row.
  t = rt::make<Alphabet>(0, 0, longRow + "aaaa b", false);
  EXPECT_EQ(t->rows, 2);
  t = rt::make<Alphabet>(0, 0, longRow + "aaa b", false);
  EXPECT_EQ(t->rows, 1);
  // A long word never wraps; bold text never wraps.
  t = rt::make<Alphabet>(0, 0, std::string(40, 'w'), false);
  EXPECT_EQ(t->rows, 1);
  t = rt::make<Alphabet>(0, 0, longer + "  a", true);
  EXPECT_EQ(t->rows, 1);
}

TEST_F(AlphabetTest, AlignmentShiftsEveryRowByItsWidth) {
  auto t = rt::make<Alphabet>(0, 0, "ab\na", true);
  const double base0 = t->letters->get(0)->offset->x;
  t->set_alignment(Alignment::CENTERED);
  EXPECT_DOUBLE_EQ(t->letters->get(0)->alignOffset, 25);
  EXPECT_DOUBLE_EQ(t->letters->get(2)->alignOffset, 15);
  EXPECT_DOUBLE_EQ(t->letters->get(0)->offset->x, base0 + 25);
  rt::Reflect::setProperty(t, "alignment", rt::enumValue(Alignment::RIGHT));
  EXPECT_DOUBLE_EQ(t->letters->get(1)->alignOffset, 50);
  EXPECT_DOUBLE_EQ(t->letters->get(1)->offset->x, t->letters->get(1)->alignOffset + base0);
  t->setScale(2);
  t->set_alignment(Alignment::RIGHT);
  EXPECT_DOUBLE_EQ(t->letters->get(1)->alignOffset, 100);

  const struct {
    const char* name;
    Alignment to;
  } names[] = {{" Centered ", Alignment::CENTERED}, {"center", Alignment::CENTERED}, {"RIGHT", Alignment::RIGHT},
               {"left", Alignment::LEFT}, {"middle", Alignment::LEFT}, {nullptr, Alignment::LEFT}};
  for (const auto& n : names) {
    t->set_alignment(Alignment::RIGHT);
    t->setAlignmentFromString(n.name);
    EXPECT_EQ(t->alignment, n.to) << (n.name ? n.name : "null");
  }
}

TEST_F(AlphabetTest, ScaleChangesReplaceTheLettersAndDropTheAlignmentUntilTheNextLayout) {
  auto t = rt::make<Alphabet>(10, 20, "ab\na", true);
  t->set_alignment(Alignment::RIGHT);
  rt::Reflect::setProperty(t, "scaleX", 2);
  EXPECT_DOUBLE_EQ(t->scaleX, 2);
  EXPECT_DOUBLE_EQ(t->scale->x, 2);
  auto b = t->letters->get(1);
  EXPECT_DOUBLE_EQ(b->x, 10 + 30 * 2);
  EXPECT_DOUBLE_EQ(b->scale->x, 2);
  EXPECT_DOUBLE_EQ(b->scale->y, 1);
  // Left-aligned looks until the alignment is set again: the kept shift is then undone.
  EXPECT_DOUBLE_EQ(b->offset->x, -(40 - 20) / 2.0);
  EXPECT_DOUBLE_EQ(b->alignOffset, 50);
  t->set_alignment(Alignment::RIGHT);
  EXPECT_DOUBLE_EQ(b->offset->x, -10 + 100 - 50);
  EXPECT_DOUBLE_EQ(b->alignOffset, 100);

  rt::Reflect::setProperty(t, "scaleY", 3);
  EXPECT_DOUBLE_EQ(t->letters->get(2)->y, 20 + 85 * 3);
  // The same value leaves the letters alone.
  b->set_x(500);
  t->set_scaleX(2);
  EXPECT_DOUBLE_EQ(b->x, 500);
  // A plain write stores only.
  rt::Reflect::setField(t, "scaleX", 4);
  EXPECT_DOUBLE_EQ(b->scale->x, 2);
}

TEST_F(AlphabetTest, ANewTextMakesNewLetters) {
  auto t = rt::make<Alphabet>(0, 0, "ab", false);
  auto old = t->letters->get(0);
  rt::Reflect::setProperty(t, "text", "b");
  EXPECT_EQ(t->text.text(), "b");
  EXPECT_EQ(t->letters->length(), 1);
  EXPECT_EQ(t->group->members->length(), 1);
  EXPECT_FALSE(old->exists);
  EXPECT_NE(t->letters->get(0).get(), old.get());
  EXPECT_EQ(t->letters->get(0)->parent.lock().get(), t.get());
  rt::Reflect::setField(t, "text", "aaa");
  EXPECT_EQ(t->letters->length(), 1);
}

TEST_F(AlphabetTest, ALineLongerThanAnyScreenShowsIsCutWithOneLine) {
  rt::TraceCapture trace;
  const std::string most(Alphabet::MOST_CHARACTERS, 'a');
  auto t = rt::make<Alphabet>(0, 0, rt::String(most), false);
  EXPECT_EQ(t->letters->length(), Alphabet::MOST_CHARACTERS);
  EXPECT_TRUE(trace.lines().empty());
  // A sprite a letter: 200,000 of them held the game for minutes.
  t->set_text(rt::String(std::string(200000, 'b')));
  EXPECT_EQ(t->text.text(), std::string(Alphabet::MOST_CHARACTERS, 'b'));
  EXPECT_EQ(t->letters->length(), Alphabet::MOST_CHARACTERS);
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("A text of 200000 characters is cut to its first 2048"), std::string::npos)
      << trace.lines()[0];
}

TEST_F(AlphabetTest, MenuRowsGlideToTheirPlaces) {
  auto t = rt::make<Alphabet>(100, 200, "a", true);
  t->snapToPosition();  // off: nothing happens
  EXPECT_DOUBLE_EQ(t->x, 100);
  t->isMenuItem = true;
  t->targetY = 2;
  t->snapToPosition();
  EXPECT_DOUBLE_EQ(t->x, 140);
  EXPECT_DOUBLE_EQ(t->y, 344);
  EXPECT_DOUBLE_EQ(t->letters->get(0)->x, 140);
  t->targetY = 0;
  t->update(1.0 / 60);
  EXPECT_NEAR(t->x, 100 + 40 * std::exp(-0.16), 1e-9);
  EXPECT_NEAR(t->y, 200 + 144 * std::exp(-0.16), 1e-9);
  t->changeX = false;
  const double x = t->x;
  t->update(1.0 / 60);
  EXPECT_DOUBLE_EQ(t->x, x);
  EXPECT_LT(t->y, 200 + 144 * std::exp(-0.16));
}

TEST_F(AlphabetTest, RowsDrawOnOneBaselineAndAlignedWhereTheyShould) {
  gametest::PlayField field;
  auto left = field.add(rt::make<Alphabet>(100, 100, "ab", true));
  auto centred = field.add(rt::make<Alphabet>(640, 300, "ab", true));
  centred->set_alignment(Alignment::CENTERED);
  auto right = field.add(rt::make<Alphabet>(1000, 500, "ab", true));
  right->set_alignment(Alignment::RIGHT);
  field.show();
  // Bold glyphs end 70 pixels below the text's y whatever their height.
  const struct {
    double x0;
    double y;
  } rows[] = {{100, 100}, {640 - 25, 300}, {1000 - 50, 500}};
  for (const auto& r : rows) {
    const double bottom = r.y + 70;
    vxtest::expectNear(field.pixel(r.x0 + 15, bottom - 4), vxtest::rgb(0xFF0000), 8, "a above the line");
    vxtest::expectNear(field.pixel(r.x0 + 40, bottom - 4), vxtest::rgb(0x00FF00), 8, "b above the line");
    vxtest::expectNear(field.pixel(r.x0 + 15, bottom + 3), vxtest::rgb(0x000000), 8, "a below the line");
    vxtest::expectNear(field.pixel(r.x0 + 40, bottom + 3), vxtest::rgb(0x000000), 8, "b below the line");
    vxtest::expectNear(field.pixel(r.x0 + 40, bottom - 44), vxtest::rgb(0x000000), 8, "above the short b");
    vxtest::expectNear(field.pixel(r.x0 + 15, bottom - 56), vxtest::rgb(0xFF0000), 8, "the tall a");
    // The row ends at x0 + 50 and starts at x0.
    vxtest::expectNear(field.pixel(r.x0 + 47, bottom - 4), vxtest::rgb(0x00FF00), 8, "the row's end");
    vxtest::expectNear(field.pixel(r.x0 + 53, bottom - 4), vxtest::rgb(0x000000), 8, "past the row's end");
    vxtest::expectNear(field.pixel(r.x0 - 3, bottom - 4), vxtest::rgb(0x000000), 8, "before the row");
  }
}

TEST_F(AlphabetTest, AlignmentIsAnEnumerationByName) {
  const rt::EnumInfo* e = rt::EnumRegistry::find("objects.Alignment");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->create("CENTERED").toText(), "Alignment.CENTERED");
  EXPECT_EQ(e->indexOf("RIGHT"), 2);
  EXPECT_THROW(e->createOrThrow("MIDDLE"), rt::Thrown);
  EXPECT_THROW(e->createOrThrow("LEFT", std::vector<rt::Value>{rt::Value(1)}), rt::Thrown);
  // A wrong kind written by name gives LEFT.
  auto t = rt::make<Alphabet>(0, 0, "a", true);
  t->set_alignment(Alignment::RIGHT);
  rt::Reflect::setProperty(t, "alignment", "RIGHT");
  EXPECT_EQ(t->alignment, Alignment::LEFT);
}

TEST_F(AlphabetTest, IsMadeAndReachedByName) {
  auto cls = rt::Type::resolveClass("objects.Alphabet");
  ASSERT_TRUE(cls);
  auto t = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(5), rt::Value(6), rt::Value("ab"), rt::Value()}).as<Alphabet>();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->bold);  // null takes the default
  EXPECT_EQ(t->letters->length(), 2);
  EXPECT_DOUBLE_EQ(t->startPosition->x, 5);
  EXPECT_DOUBLE_EQ(t->distancePerItem->y, 120);
  auto plain = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(0), rt::Value(0)}).as<Alphabet>();
  EXPECT_EQ(plain->text.text(), "");
  EXPECT_EQ(*rt::Reflect::getStatic(*cls, "Y_PER_ROW"), rt::Value(85));
  rt::Reflect::setStatic(*cls, "Y_PER_ROW", rt::Value(40));
  EXPECT_DOUBLE_EQ(rt::make<Alphabet>(0, 0, "a\na")->letters->get(1)->y, 40);
}
