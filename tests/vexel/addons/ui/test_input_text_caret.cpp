#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vexel/addons/ui/InputTextFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/input/mouse/VxMouse.h"

using namespace vexel;

namespace {

class InputCaret : public vxtest::InputTextTest {
 protected:
  static double right(const rt::Ref<prism::Rectangle>& r) { return r->x + r->width; }
};

TEST_F(InputCaret, EachCharacterHasItsBoxOnOneLineFromTheLeftInset) {
  auto f = field("Wim");
  ASSERT_EQ(f->_charBoundaries->length(), 3);
  double x = 2;
  for (int32_t i = 0; i < 3; ++i) {
    auto box = f->getCharBoundaries(i);
    EXPECT_DOUBLE_EQ(box->x, x) << i;
    EXPECT_EQ(box->y, 2) << i;
    EXPECT_GT(box->width, 0) << i;
    EXPECT_GT(box->height, 0) << i;
    x += box->width;
  }
  EXPECT_DOUBLE_EQ(x - 2, f->textField->textWidth());
  EXPECT_EQ(f->getCharBoundaries(7)->x, f->getCharBoundaries(2)->x);  // past the end: the last
  EXPECT_FALSE(f->getCharBoundaries(-1));
  // The list is kept at the text's length; its rectangles are reused.
  auto first = f->_charBoundaries->get(0);
  f->set_text("W");
  EXPECT_EQ(f->_charBoundaries->length(), 1);
  EXPECT_EQ(f->_charBoundaries->get(0), first);
  f->set_text("");
  EXPECT_FALSE(f->getCharBoundaries(0));
}

TEST_F(InputCaret, TheCaretStandsAtTheLeftOfTheCharacterAtItsIndex) {
  auto f = field("abc");
  f->set_caretIndex(1);
  EXPECT_DOUBLE_EQ(f->caret->x, f->x + f->getCharBoundaries(1)->x);
  EXPECT_DOUBLE_EQ(f->caret->y, f->y + 2);
  f->set_caretIndex(3);
  EXPECT_DOUBLE_EQ(f->caret->x, f->x + right(f->getCharBoundaries(2)));
  const double end = f->caret->x;
  EXPECT_EQ(f->set_caretIndex(4), 4);  // length + 1: placed as the length
  EXPECT_DOUBLE_EQ(f->caret->x, end);
  f->set_caretIndex(1);
  const double atOne = f->caret->x;
  EXPECT_EQ(f->set_caretIndex(5), -1);  // further: no place, the caret stays
  EXPECT_DOUBLE_EQ(f->caret->x, atOne);
  EXPECT_EQ(f->set_caretIndex(-3), -3);
  EXPECT_DOUBLE_EQ(f->caret->x, atOne);

  auto empty = field();
  empty->set_caretIndex(0);
  EXPECT_DOUBLE_EQ(empty->caret->x, empty->x + 2);
  EXPECT_DOUBLE_EQ(empty->caret->y, empty->y + 2);
}

TEST_F(InputCaret, ARightAlignedShortTextPutsTheCaretAsFarRight) {
  auto f = field("ab");
  f->set_alignment("right");
  f->set_text("ab");
  f->set_caretIndex(0);
  const double shift = f->textField->width - f->textField->textWidth() - 4;
  EXPECT_NEAR(f->caret->x, f->x + 2 + shift, 1e-9);
  // The pointer is measured from the field's right edge likewise.
  const double fromRight = f->textField->width - f->textField->textWidth();
  EXPECT_EQ(f->getCharIndexAtPoint(fromRight + f->getCharBoundaries(1)->x + 1 - 2, 0), 1);
  EXPECT_EQ(f->getCharIndexAtPoint(fromRight + f->getCharBoundaries(0)->x + 1 - 2, 0), 0);
}

TEST_F(InputCaret, ThePointerFindsTheCharacterUnderItOrAnEnd) {
  auto f = field("abcd");
  auto box = f->getCharBoundaries(2);
  EXPECT_EQ(f->getCharIndexAtPoint(box->x + box->width / 2 - 2, 0), 2);
  EXPECT_EQ(f->getCharIndexAtPoint(140, 0), 4);  // right of the last
  EXPECT_EQ(f->getCharIndexAtPoint(-20, 0), 0);  // left of the first
  // A click in the focused field puts the caret there.
  focus(f);
  click(static_cast<int32_t>(f->x + box->x + 1), static_cast<int32_t>(f->y) + 4);
  EXPECT_EQ(f->caretIndex, 2);
}

TEST_F(InputCaret, ALongSingleLineScrollsToKeepTheCaretsCharacterInView) {
  auto f = field(std::string(60, 'w').c_str());
  focus(f);  // the caret goes to the end; the view follows at the next edit or move
  EXPECT_EQ(f->textField->get_scrollH(), 0);
  EXPECT_DOUBLE_EQ(f->caret->x, f->x + f->get_width() - 2);  // kept inside a single line
  const std::vector<uint32_t> unscrolled = f->graphic->bitmap->pixels();
  key(SDLK_END);
  const int32_t scroll = f->textField->get_scrollH();
  f->get_width();  // the text's picture is brought up to date
  EXPECT_NE(f->graphic->bitmap->pixels(), unscrolled);
  auto last = f->getCharBoundaries(59);
  EXPECT_EQ(scroll, -static_cast<int32_t>(f->textField->width - 2 - right(last)));
  EXPECT_LE(f->caret->x + f->caret->get_width(), f->x + f->get_width());
  key(SDLK_HOME);
  EXPECT_EQ(f->textField->get_scrollH(), 0);  // 2 pixels before the first character's left
  for (int i = 0; i < 3; ++i) key(SDLK_RIGHT);
  EXPECT_EQ(f->textField->get_scrollH(), 0);  // in view already
  key(SDLK_END);
  EXPECT_EQ(f->textField->get_scrollH(), scroll);
  for (int i = 0; i < 40; ++i) key(SDLK_LEFT);
  auto at = f->getCharBoundaries(f->caretIndex);
  EXPECT_EQ(f->textField->get_scrollH(), static_cast<int32_t>(at->x) - 2);
  EXPECT_NEAR(f->caret->x, f->x + at->x - f->textField->get_scrollH(), 1e-9);
}

TEST_F(InputCaret, TheCaretPictureFollowsTheTextsBorderAndSize) {
  auto f = field("x", 10, static_cast<int32_t>(0xFF102030u));
  f->set_caretWidth(2);
  f->calcFrame();
  EXPECT_EQ(f->caret->get_width(), 2);
  EXPECT_EQ(f->caret->get_height(), 12);
  EXPECT_EQ(static_cast<uint32_t>(f->caret->graphic->bitmap->getPixel32(1, 5)), 0xFF102030u);

  f->setBorderStyle(text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFFAA0000u), 1);
  f->calcFrame();
  auto pixels = f->caret->graphic->bitmap;
  EXPECT_EQ(f->caret->get_width(), 4);
  EXPECT_EQ(f->caret->get_height(), 14);
  EXPECT_EQ(f->caret->offset->x, 1);
  EXPECT_EQ(f->caret->offset->y, 1);
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(0, 0)), 0xFFAA0000u);
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(1, 1)), 0xFF102030u);
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(3, 13)), 0xFFAA0000u);
  // Fields alike share the picture.
  auto twin = field("y", 10, static_cast<int32_t>(0xFF102030u));
  twin->set_caretWidth(2);
  twin->setBorderStyle(text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFFAA0000u), 1);
  twin->calcFrame();
  EXPECT_EQ(twin->caret->graphic, f->caret->graphic);

  f->set_size(20);
  EXPECT_EQ(f->caret->graphic->bitmap->get_width(), 1);
  EXPECT_EQ(f->caret->graphic->bitmap->get_height(), 22);
}

// A field as the screen shows it: black border round its white background, its caret
// blinking every half second while it has focus.
TEST_F(InputCaret, TheScreenShowsTheBorderTheBackgroundAndTheBlinkingCaret) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF336699u));
  const bool cursor = VxG::mouse->visible;
  VxG::mouse->set_visible(false);
  auto f = field();
  auto screen = [](int32_t x, int32_t y) {
    vxtest::step(17);
    vxtest::stage().render();
    return vxtest::readPixel(x, y);
  };
  EXPECT_EQ(screen(99, 105), vxtest::rgb(0x000000));   // the border, left of the field
  EXPECT_EQ(screen(150, 99), vxtest::rgb(0x000000));   // and above
  EXPECT_EQ(screen(150, 105), vxtest::rgb(0xFFFFFF));  // the background
  EXPECT_EQ(screen(98, 105), vxtest::rgb(0x336699));   // the camera beyond
  const int32_t caretX = static_cast<int32_t>(f->x) + 2, caretY = static_cast<int32_t>(f->y) + 5;
  EXPECT_EQ(screen(caretX, caretY), vxtest::rgb(0xFFFFFF));  // no focus, no caret
  focus(f);
  // The steps of a second: shown at first, hidden after half of it, shown again.
  auto after = [&](int steps) {
    for (int i = 1; i < steps; ++i) vxtest::step(17);
    return screen(caretX, caretY);
  };
  EXPECT_EQ(after(1), vxtest::rgb(0x000000));
  EXPECT_EQ(after(20), vxtest::rgb(0x000000));
  EXPECT_EQ(after(15), vxtest::rgb(0xFFFFFF));
  EXPECT_EQ(after(25), vxtest::rgb(0x000000));
  VxG::mouse->set_visible(cursor);
}

}  // namespace
