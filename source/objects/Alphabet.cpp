/*
 * Lays a string out as a group of letter sprites and keeps them in step with the group's scale and
 * alignment. set_text discards the old letters, builds new ones and aligns them. Scale changes
 * build nothing: the setters store the new scale first, then softReloadLetters moves the existing
 * letters by the ratio of new to old, and each letter reads its scale from its parent. As a menu
 * item, the group also moves towards a place worked out from targetY in update.
 */
#include "source/objects/Alphabet.h"

#include <cmath>
#include <vector>

#include "runtime/LongText.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "vexel/VxG.h"

namespace objects {

const rt::EnumInfo& alignmentEnum() {
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("objects.Alignment", {{"LEFT"}, {"CENTERED"}, {"RIGHT"}}, "Alignment.");
  return e;
}

namespace {
// Initialising this reference registers the enum at start-up, without waiting for the first use of
// alignmentEnum.
[[maybe_unused]] const rt::EnumInfo& alignmentRegistered = alignmentEnum();
}  // namespace

// Read while letters are created, so a change shows when the text is next built.
double Alphabet::Y_PER_ROW = 85;

RT_REGISTER(Alphabet)
void Alphabet::bind(rt::ClassBuilder<Alphabet>& c) {
  c.field("text", &Alphabet::text).property(nullptr, &Alphabet::set_text);
  c.field("bold", &Alphabet::bold);
  c.field("letters", &Alphabet::letters);
  c.field("isMenuItem", &Alphabet::isMenuItem);
  c.field("targetY", &Alphabet::targetY);
  c.field("changeX", &Alphabet::changeX);
  c.field("changeY", &Alphabet::changeY);
  c.field("alignment", &Alphabet::alignment).property(nullptr, &Alphabet::set_alignment);
  c.field("scaleX", &Alphabet::scaleX).property(nullptr, &Alphabet::set_scaleX);
  c.field("scaleY", &Alphabet::scaleY).property(nullptr, &Alphabet::set_scaleY);
  c.field("rows", &Alphabet::rows);
  c.field("distancePerItem", &Alphabet::distancePerItem);
  c.field("startPosition", &Alphabet::startPosition);
  c.staticField("Y_PER_ROW", &Alphabet::Y_PER_ROW);
  c.method("set_text", &Alphabet::set_text, {"text"});
  c.method("clearLetters", &Alphabet::clearLetters);
  c.method("createLetters", &Alphabet::createLetters, {"text"});
  c.method("softReloadLetters", &Alphabet::softReloadLetters, {{"ratio", 1}, "ratioY"});
  c.method("setScale", &Alphabet::setScale, {"newX", "newY"});
  c.method("set_scaleX", &Alphabet::set_scaleX, {"value"});
  c.method("set_scaleY", &Alphabet::set_scaleY, {"value"});
  c.method("set_alignment", &Alphabet::set_alignment, {"value"});
  c.method("setAlignmentFromString", &Alphabet::setAlignmentFromString, {"name"});
  c.method("updateAlignment", &Alphabet::updateAlignment);
  c.method("update", &Alphabet::update, {"elapsed"});
  c.method("snapToPosition", &Alphabet::snapToPosition);
  c.constructor<double, double, rt::String, bool>({"x", "y", {"text", ""}, {"bold", true}});
}

void Alphabet::construct(double px, double py, const rt::String& initialText, bool isBold) {
  startPosition = vexel::math::VxPoint::get(0, 0);
  distancePerItem = vexel::math::VxPoint::get(20, 120);
  rows = 0;
  scaleX = scaleY = 1;
  alignment = Alignment::LEFT;
  changeX = changeY = true;
  targetY = 0;
  isMenuItem = false;
  letters = rt::make<rt::Array<rt::Ref<AlphaCharacter>>>();
  bold = false;
  VxTypedSpriteGroup::construct(px, py);
  // The rest position of a menu item with targetY 0 is therefore the place where it was made.
  startPosition->x = px;
  startPosition->y = py;
  bold = isBold;
  // Comes last: building letters reads bold and both scales, and adds sprites to the group, which
  // must be constructed by then.
  set_text(initialText.isNull() ? rt::String("") : initialText);
}

// Rebuilds the letters even when the text is the same. Written breaks are converted before the
// cut, so each counts as the single character it becomes.
rt::String Alphabet::set_text(const rt::String& newText) {
  // Null reads as empty; each written "\\n" becomes a line break.
  rt::String result = rt::replace(newText.isNull() ? rt::String("") : newText, "\\n", "\n");
  // Each letter is a sprite: a line of a few hundred thousand would hold the game for minutes.
  result = rt::cutToLength(result, MOST_CHARACTERS);
  // createLetters appends to letters, so the old ones must go first; updateAlignment needs the row
  // widths that createLetters fills in at its end.
  clearLetters();
  createLetters(result);
  updateAlignment();
  // Holds the converted and cut text, which may differ from the argument.
  text = result;
  return result;
}

void Alphabet::clearLetters() {
  // Runs backwards because the body removes entries from the array it walks.
  for (int32_t i = letters->length() - 1; i >= 0; --i) {
    rt::Ref<AlphaCharacter> letter = letters->get(i);
    if (!letter) continue;
    letter->kill();
    letters->remove(letter);
    remove(letter, true);
  }
  // A new array also drops the null slots skipped above. Code still holding the old array no
  // longer sees this text's letters.
  letters = rt::make<rt::Array<rt::Ref<AlphaCharacter>>>();
  rows = 0;
}

// Places letters with a running xPos. While the loop runs, rows is the index of the current row;
// the last line turns it into a count, so "AB\nCD" goes from 0 to 1 and ends at 2, and an empty
// text stays at 0.
void Alphabet::createLetters(const rt::String& newText) {
  int32_t pending = 0;
  double xPos = 0;
  std::vector<double> rowData;
  auto setRow = [&](int32_t r, double v) {
    if (static_cast<size_t>(r) >= rowData.size()) rowData.resize(static_cast<size_t>(r) + 1, 0);
    rowData[static_cast<size_t>(r)] = v;
  };
  rows = 0;
  // Works on code points, so a letter stored as several UTF-8 bytes becomes one sprite.
  const std::u32string chars = rt::toCodePoints(newText.bytes());
  for (char32_t cp : chars) {
    if (cp == U'\n') {
      xPos = 0;
      rows += 1;
      continue;
    }
    const rt::String ch(rt::fromCodePoints(std::u32string_view(&cp, 1)));
    // In bold text an underscore is a space too, although the table has a glyph for it.
    const bool space = cp == U' ' || (bold && cp == U'_');
    if (space) pending += 1;
    // Characters without a table entry are left out and take no width, so the "?" record is not
    // used for them here.
    if (!AlphaCharacter::allLetters || !AlphaCharacter::allLetters->exists(ch.toUnicodeLowerCase()) ||
        (bold && space))
      continue;
    if (pending > 0) {
      // Waiting spaces become width when the next drawable letter arrives: two spaces at scaleX
      // 0.5 add 28 * 2 * 0.5 = 28.
      xPos += 28 * pending * scaleX;
      setRow(rows, xPos);
      // Tested only after a space, so a long word is not split. At a game width of 1280 the row
      // breaks once xPos reaches 832, and the coming letter opens the next row.
      if (!bold && xPos >= vexel::VxG::width * 0.65) {
        xPos = 0;
        rows += 1;
      }
    }
    pending = 0;
    auto letter = rt::dynamicCast<AlphaCharacter>(recycle(&AlphaCharacter::staticClass(), rt::Value(), true, true));
    // Scale and bold are handed over directly because the parent is set only after
    // setupAlphaCharacter has run.
    letter->scale.set_x(scaleX);
    letter->scale.set_y(scaleY);
    letter->rowWidth = 0;
    letter->setupAlphaCharacter(xPos, rows * Y_PER_ROW * scale->y, ch, rt::Value(bold));
    letter->parent = rt::Ref<Alphabet>(this);
    letter->row = rows;
    const double gap = bold ? 0 : 2;
    // The width is read after setup, when the glyph and its hitbox are in place. A normal glyph 40
    // wide with no offset at scale 1 moves xPos by 42, a bold one by 40.
    xPos += letter->get_width() + (letter->letterOffset->get(0) + gap) * scale->x;
    setRow(rows, xPos);
    add(letter);
    letters->push(letter);
  }
  // A row's width is known once its last letter is placed, hence the second pass. It is stored
  // divided by the scale, since updateAlignment multiplies by it again: a row 300 wide at scale
  // 0.5 is kept as 600.
  for (int32_t i = 0; i < letters->length(); ++i) {
    auto letter = letters->get(i);
    if (!letter) continue;
    const size_t r = static_cast<size_t>(letter->row);
    letter->rowWidth = (r < rowData.size() ? rowData[r] : 0) / scale->x;
  }
  if (letters->length() > 0) rows += 1;
}

void Alphabet::softReloadLetters(double ratio, const rt::Value& ratioY) {
  const double ry = ratioY.isNull() ? ratio : ratioY.toFloat();
  for (int32_t i = 0; i < letters->length(); ++i) {
    auto letter = letters->get(i);
    if (!letter) continue;
    // Letter positions include the group's own, so the distance from the group is scaled and the
    // group's position added back: with x 100, a letter at 150 and ratio 2 goes to 200. Passing no
    // character keeps the glyph but takes the parent's new scale.
    letter->setupAlphaCharacter((letter->x - x) * ratio + x, (letter->y - y) * ry + y);
  }
}

void Alphabet::setScale(double newX, const rt::Value& newY) {
  // The old scale is kept for the ratios before it is overwritten. The fields are written
  // directly, not through their setters, so the letters reload once instead of twice.
  const double lastX = scale->x, lastY = scale->y;
  const double ny = newY.isNull() ? newX : newY.toFloat();
  scaleX = newX;
  scaleY = ny;
  scale.set_x(newX);
  scale.set_y(ny);
  softReloadLetters(newX / lastX, rt::Value::exactFloat(ny / lastY));
}

double Alphabet::set_scaleX(double value) {
  if (value == scaleX) return value;
  const double lastX = scale->x;
  scale.set_x(value);
  scaleX = value;
  // The 1 must be given: a null ratioY would repeat the horizontal ratio and move the rows as
  // well.
  softReloadLetters(value / lastX, rt::Value(1));
  return value;
}

double Alphabet::set_scaleY(double value) {
  if (value == scaleY) return value;
  const double ratio = value / scale->y;
  scale.set_y(value);
  scaleY = value;
  softReloadLetters(1, rt::Value::exactFloat(ratio));
  return value;
}

Alignment Alphabet::set_alignment(Alignment value) {
  alignment = value;
  updateAlignment();
  return value;
}

// Ignores case and surrounding spaces, so " Center " gives CENTERED. Null and unknown names give
// LEFT.
void Alphabet::setAlignmentFromString(const rt::String& name) {
  const rt::String key = name.isNull() ? rt::String("") : rt::trim(name.toLowerCase());
  if (key == "center" || key == "centered")
    set_alignment(Alignment::CENTERED);
  else if (key == "right")
    set_alignment(Alignment::RIGHT);
  else
    set_alignment(Alignment::LEFT);
}

// Takes back the shift applied last time before adding the new one, so repeated calls do not pile
// up. Example: with rowWidth 400 at scale 0.5, CENTERED adds 100 to offset.x; a change to RIGHT
// takes that 100 away and adds 200.
void Alphabet::updateAlignment() {
  for (int32_t i = 0; i < letters->length(); ++i) {
    auto letter = letters->get(i);
    if (!letter) continue;
    double shift = 0;
    if (alignment == Alignment::CENTERED)
      shift = letter->rowWidth * 0.5;
    else if (alignment == Alignment::RIGHT)
      shift = letter->rowWidth;
    letter->offset.set_x(letter->offset->x - letter->alignOffset);
    letter->alignOffset = shift * scale->x;
    letter->offset.set_x(letter->offset->x + letter->alignOffset);
  }
}

void Alphabet::update(double elapsed) {
  if (isMenuItem) {
    // The share of the distance left after this frame. An exponential makes two short frames cover
    // as much as one long one: at 1/60 s it is about 0.85, so 100 pixels become about 85.
    const double keep = std::exp(-9.6 * elapsed);
    if (changeX) {
      const double target = targetY * distancePerItem->x + startPosition->x;
      set_x(target + (x - target) * keep);
    }
    if (changeY) {
      // With the default spacing a step of targetY is 20 across and 0.6 * 120 = 72 down: targetY 2
      // from a start of (90, 320) aims at (130, 464).
      const double target = targetY * 0.6 * distancePerItem->y + startPosition->y;
      set_y(target + (y - target) * keep);
    }
  }
  VxTypedSpriteGroup::update(elapsed);
}

// Jumps to the targets that update glides to; the formulas in both must stay the same, or the item
// drifts after a snap.
void Alphabet::snapToPosition() {
  if (!isMenuItem) return;
  if (changeX) set_x(targetY * distancePerItem->x + startPosition->x);
  if (changeY) set_y(targetY * 0.6 * distancePerItem->y + startPosition->y);
}

}  // namespace objects
