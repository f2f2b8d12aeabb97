// The text field's caret, character boundaries, horizontal scrolling, pointer hit-test
// and drawing (border, background, text, caret).
#include <cmath>

#include "platform/gale/TextInput.h"
#include "platform/gale/Window.h"
#include "platform/prism/Stage.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

namespace vexel::addons::ui {

namespace {
// Characters start this far in from the kit's text field edges.
constexpr double kInset = 2;
}  // namespace

// ---- character boundaries ----

void VxInputText::prepareCharBoundaries(int32_t count) {
  // Leaves exactly count boxes in the list, creating the list on first use. Surplus boxes go back
  // to the rectangle pool, so no one may keep a reference to a box across this call. Boxes that
  // stay hold their old values until measureCharBoundaries overwrites them.
  if (!_charBoundaries) _charBoundaries = rt::make<RectList>();
  while (_charBoundaries->length() > count) _charBoundaries->pop()->put();
  while (_charBoundaries->length() < count) _charBoundaries->push(math::VxRect::get(0, 0, 0, 0));
}

// A character's width is the growth of the total text width when it is appended. With totals of 5
// and then 12, the first box is x 2, width 5 and the second x 7, width 7. The loop ends with the
// whole text back in the field, and an empty text leaves no boxes.
void VxInputText::measureCharBoundaries() {
  const std::u32string chars = text.isNull() ? std::u32string() : rt::toCodePoints(text.bytes());
  prepareCharBoundaries(static_cast<int32_t>(chars.size()));
  textField->text = "";
  double running = 0, height = 0;
  // One character appended at a time: the field extends its layout, so this is linear.
  for (size_t i = 0; i < chars.size(); ++i) {
    textField->appendText(rt::String(rt::fromCodePoints(std::u32string(1, chars[i]))));
    const double width = textField->textWidth();
    // The first character's height serves for the whole row of boxes.
    if (i == 0) height = textField->textHeight();
    math::VxRect& box = *_charBoundaries->get(static_cast<int32_t>(i));
    box.x = kInset + running;
    box.y = kInset;
    box.width = width - running;
    box.height = height;
    running = width;
  }
}

// Gives a fresh rectangle, so the caller may change it without touching the stored box. An index
// past the end is held to the last box: with 3 boxes, index 3 gives the box of index 2. A negative
// index or an empty list gives null.
rt::Ref<prism::Rectangle> VxInputText::getCharBoundaries(int32_t charIndex) {
  if (!_charBoundaries || charIndex < 0 || _charBoundaries->length() == 0) return nullptr;
  const math::VxRect& box = *_charBoundaries->get(std::min(charIndex, _charBoundaries->length() - 1));
  return rt::make<prism::Rectangle>(box.x, box.y, box.width, box.height);
}

// Scrolls the field just far enough to show the character at the caret, taking the last character
// when the caret has no place (-1). With no boxes it returns before any scroll or redraw.
void VxInputText::onSetTextCheck() {
  auto box = getCharBoundaries(caretIndex == -1 ? length() - 1 : caretIndex);
  if (!box) return;
  const double visible = textField->width;
  int32_t scroll = lastScroll;
  // With a visible width of 150, no scroll and a box from 160 to 168, the right limit is 148, so
  // the scroll becomes 20. On the left side, a box at 30 under a scroll of 50 gives 28, keeping
  // the 2 pixel inset in view.
  if (box->x + box->width > lastScroll + visible - kInset) scroll = -rt::toInt(visible - kInset - (box->x + box->width));
  else if (box->x < lastScroll) scroll = rt::toInt(box->x) - 2;
  const int32_t before = textField->get_scrollH();
  textField->set_scrollH(scroll);
  // The text's picture shows the scroll: a scroll alone redraws it too.
  if (textField->get_scrollH() != before) _regen = true;
  // Also places the caret again, as calcFrame ends in set_caretIndex, which takes the new scroll
  // into account.
  calcFrame();
}

rt::String VxInputText::getAlignStr() {
  if (_defaultFormat && !_defaultFormat->align.isNull()) return text::VxTextAlign::fromPrism(_defaultFormat->align);
  return text::VxTextAlign::LEFT;
}

// ---- caret ----

int32_t VxInputText::set_caretIndex(int32_t index) {
  // The boxes are measured as if the text began at the left, so aligned text needs a shift. For a
  // field 150 wide with text 40 wide, right alignment gives 150 - 2 - 40 - 2 = 106, and centring
  // gives 54 before its scroll term.
  const rt::String align = getAlignStr();
  double offset = 0;
  if (align == text::VxTextAlign::RIGHT) {
    offset = std::max(0.0, textField->width - 2 - textField->textWidth() - 2);
  } else if (align == text::VxTextAlign::CENTER) {
    offset = (textField->width - 2 - textField->textWidth()) / 2 + textField->get_scrollH() / 2.0;
    if (offset <= 1) offset = 0;
  }
  caretIndex = index;
  const int32_t n = length();
  // For a text of 5 characters, 5 is the place after the last one, 6 is still accepted and 7 turns
  // into -1. Both 5 and 6 put the caret at the right edge of the last box, since getCharBoundaries
  // clamps its index.
  if (caretIndex > n + 1) {
    caretIndex = -1;
  } else if (caretIndex != -1 && caret) {
    if (caretIndex < n) {
      // At the left edge of the character at the index.
      if (auto box = getCharBoundaries(caretIndex)) {
        caret->set_x(box->x + offset + x);
        caret->set_y(box->y + y);
      }
    } else if (auto box = getCharBoundaries(caretIndex - 1)) {
      // After the last character.
      caret->set_x(box->x + box->width + offset + x);
      caret->set_y(box->y + y);
    } else if (n == 0) {
      caret->set_x(x + offset + 2);
      caret->set_y(y + 2);
    }
  }
  if (caret) {
    // The boxes know nothing of scrolling, so the scroll comes off after the caret is placed, and
    // the right edge is checked after that. The input method's rectangle is set last because it
    // reads the final caret position.
    caret->set_x(caret->x - textField->get_scrollH());
    // A single line never lets the caret out on the right.
    if (lines == 1 && caret->x + caret->get_width() > x + get_width()) caret->set_x(x + get_width() - 2);
    if (hasFocus) placeTextInputRect();
  }
  return caretIndex;
}

// Turns the mouse position into one relative to the field. The point is pooled, so its coordinates
// are read before it is put back.
int32_t VxInputText::getCaretIndex() {
  math::VxPoint at = math::VxPoint::get(VxG::mouse->x - x, VxG::mouse->y - y);
  const int32_t index = getCharIndexAtPoint(at->x, at->y);
  at.put();
  return index;
}

// Maps a point in the field to a character; the vertical position is ignored, so only one row is
// told apart. A point past the text gives n, the place after the last character, while one before
// the first box, or in an empty field, gives 0.
int32_t VxInputText::getCharIndexAtPoint(double px, double) {
  px += textField->get_scrollH() + 2;
  const int32_t n = _charBoundaries ? _charBoundaries->length() : 0;
  const double textWidth = textField->textWidth(), fieldWidth = textField->width;
  if (n > 0 && textWidth <= fieldWidth) {
    const rt::String align = getAlignStr();
    // Undoes the alignment shift to get back to box coordinates. With a field of 150,
    // right-aligned text of 40 and no scroll, a point at 120 becomes 122 - 150 + 40 = 12.
    if (align == text::VxTextAlign::RIGHT) px = px - fieldWidth + textWidth;
    else if (align == text::VxTextAlign::CENTER) px = px - fieldWidth / 2 + textWidth / 2;
  }
  for (int32_t i = 0; i < n; ++i) {
    const math::VxRect& box = *_charBoundaries->get(i);
    // Both edges count, so a point on the border of two boxes belongs to the earlier one.
    if (box.x <= px && px <= box.x + box.width) return i;
  }
  if (n > 0 && px > textWidth) return n;
  return 0;
}

void VxInputText::placeTextInputRect() {
  if (!caret) return;
  auto stage = VxG::get_stage();
  rt::Ref<VxCamera> camera = get_camera();
  if (!stage || !camera || !stage->window() || !VxG::game || !VxG::scaleMode) return;
  // The caret through its camera onto the game, the game onto the stage, the stage onto
  // the window's units.
  const double half = camera->zoom - VxCamera::defaultZoom;
  auto toGame = [&](double world, double scroll, double factor, double cameraPos, double cameraSide) {
    return (world - scroll * factor) * camera->zoom + cameraPos - half * (cameraSide * 0.5);
  };
  const double gx = toGame(caret->x - caret->offset->x, camera->scroll->x, scrollFactor->x, camera->x, camera->width);
  const double gy = toGame(caret->y - caret->offset->y, camera->scroll->y, scrollFactor->y, camera->y, camera->height);
  const math::VxPoint& scale = VxG::scaleMode->scale;
  // A stage without size takes a factor of 1, which avoids dividing by zero.
  const double toWindowX = stage->stageWidth() > 0 ? double(stage->window()->width()) / stage->stageWidth() : 1;
  const double toWindowY = stage->stageHeight() > 0 ? double(stage->window()->height()) / stage->stageHeight() : 1;
  gale::TextInput::setRect({rt::toInt((VxG::game->x + gx * scale->x) * toWindowX),
                            rt::toInt((VxG::game->y + gy * scale->y) * toWindowY),
                            std::max(1, rt::toInt(caret->get_width() * camera->zoom * scale->x * toWindowX)),
                            std::max(1, rt::toInt(caret->get_height() * camera->zoom * scale->y * toWindowY))});
}

// ---- graphics and drawing ----

void VxInputText::calcFrame(bool runOnTileRenderer) {
  // The border and background take their size from the field's width and height, so the text's own
  // frame is calculated first.
  text::VxText::calcFrame(runOnTileRenderer);
  if (fieldBorderSprite) {
    const int32_t t = fieldBorderThickness;
    if (t > 0) {
      // The border is a filled sprite larger than the field by its thickness on each side:
      // thickness 1 on a width of 150 gives 152, placed at x - 1. The background and text are
      // drawn over its middle.
      fieldBorderSprite->makeGraphic(rt::toInt(get_width() + 2 * t), rt::toInt(get_height() + 2 * t), fieldBorderColor);
      fieldBorderSprite->set_x(x - t);
      fieldBorderSprite->set_y(y - t);
    } else if (t == 0) {
      fieldBorderSprite->set_visible(false);
    }
  }
  if (backgroundSprite) {
    if (background) {
      backgroundSprite->makeGraphic(rt::toInt(get_width()), rt::toInt(get_height()), backgroundColor);
      backgroundSprite->set_x(x);
      backgroundSprite->set_y(y);
    } else {
      backgroundSprite->set_visible(false);
    }
  }
  if (!caret) return;
  int32_t w = caretWidth, h = rt::toInt(get_size() + 2);
  // Alpha is forced to full, so the default caretColor of 0 gives an opaque black caret.
  const int32_t caretOpaque = static_cast<int32_t>(static_cast<uint32_t>(caretColor) | 0xFF000000u);
  const int32_t borderOpaque = static_cast<int32_t>(static_cast<uint32_t>(borderColor) | 0xFF000000u);
  // The key names the size, colours, border style and border size that decide the caret's pixels.
  // Anything new that changes the drawing must join it, or a caret would pick up another one's
  // cached picture.
  const rt::String key = rt::String("caret" + rt::intToText(w) + "x" + rt::intToText(h) + "c:" +
                                    rt::intToText(caretOpaque) + "b:") +
                         text::textBorderStyleEnum().constructors()[static_cast<size_t>(borderStyle)].name + "," +
                         rt::String(rt::floatToText(borderSize) + "," + rt::intToText(borderOpaque));
  // A cached caret of this key already holds its pixels: only a new one is filled.
  const bool made = !VxG::bitmap->checkCache(key);
  const int32_t bar = rt::toInt(get_size() + 2);
  switch (borderStyle) {
    case text::VxTextBorderStyle::NONE:
      caret->makeGraphic(w, h, caretOpaque, false, key);
      caret->offset->set(0, 0);
      break;
    case text::VxTextBorderStyle::SHADOW: {
      w += rt::toInt(borderSize);
      h += rt::toInt(borderSize);
      caret->makeGraphic(w, h, 0, false, key);
      if (made) {
        // The shadow goes first so that the bar covers it. With caretWidth 1, text size 8 and
        // borderSize 1, the graphic is 2 by 11, with a 1 by 10 shadow at (1, 1) and the bar at (0,
        // 0).
        caret->get_pixels()->fillRect(rt::make<prism::Rectangle>(borderSize, borderSize, caretWidth, bar), borderOpaque);
        caret->get_pixels()->fillRect(rt::make<prism::Rectangle>(0, 0, caretWidth, bar), caretOpaque);
      }
      caret->offset->set(0, 0);
      break;
    }
    case text::VxTextBorderStyle::OUTLINE:
    case text::VxTextBorderStyle::OUTLINE_FAST: {
      w += rt::toInt(borderSize * 2);
      h += rt::toInt(borderSize * 2);
      caret->makeGraphic(w, h, borderOpaque, false, key);
      if (made)
        caret->get_pixels()->fillRect(rt::make<prism::Rectangle>(borderSize, borderSize, caretWidth, bar), caretOpaque);
      // The graphic grows on all sides, so the offset shifts it back and the inner bar, not the
      // outline, stands at the caret position.
      caret->offset->set(borderSize, borderSize);
      break;
    }
  }
  // The size must be set before set_caretIndex, which uses the caret's width to hold it inside the
  // right edge.
  caret->set_width(w);
  caret->set_height(h);
  set_caretIndex(caretIndex);
}

void VxInputText::drawSprite(VxSprite::Ref sprite) {
  if (!sprite || !sprite->visible) return;
  // The field's scroll factor by value: the parts keep points of their own.
  if (sprite->scrollFactor != scrollFactor) sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
  sprite->set_cameras(_cameras);
  sprite->draw();
}

// Parts are drawn from back to front, so the border's filled middle lies under the background, and
// the caret is on top.
void VxInputText::draw() {
  drawSprite(fieldBorderSprite);
  drawSprite(backgroundSprite);
  text::VxText::draw();
  if (caret && (caretColor != caret->color || caret->get_height() != get_size() + 2)) caret->set_color(caretColor);
  drawSprite(caret);
}

// Moves the border and background only while they are in use. The caret is not moved here; its
// place comes from set_caretIndex.
double VxInputText::set_x(double value) {
  if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_x(value - fieldBorderThickness);
  if (backgroundSprite && background) backgroundSprite->set_x(value);
  return VxObject::set_x(value);
}

double VxInputText::set_y(double value) {
  if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_y(value - fieldBorderThickness);
  if (backgroundSprite && background) backgroundSprite->set_y(value);
  return VxObject::set_y(value);
}

int32_t VxInputText::set_size(int32_t value) {
  text::VxText::set_size(value);
  if (caret) caret->makeGraphic(1, rt::toInt(get_size() + 2));
  return value;
}

int32_t VxInputText::set_backgroundColor(int32_t value) {
  backgroundColor = value;
  calcFrame();
  return value;
}

int32_t VxInputText::set_fieldBorderColor(int32_t value) {
  fieldBorderColor = value;
  calcFrame();
  return value;
}

int32_t VxInputText::set_fieldBorderThickness(int32_t value) {
  fieldBorderThickness = value;
  calcFrame();
  return value;
}

// Does not rebuild the caret at once as the background and border setters do: the graphic in the
// new colour is made when calcFrame next runs.
int32_t VxInputText::set_caretColor(int32_t value) {
  caretColor = value;
  dirty = true;
  return value;
}

int32_t VxInputText::set_caretWidth(int32_t value) {
  caretWidth = value;
  dirty = true;
  return value;
}

}  // namespace vexel::addons::ui
