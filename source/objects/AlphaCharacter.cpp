/*
 * Turns one character into an animation of the letter atlas and lines the glyph up with its
 * neighbours. setupAlphaCharacter looks the lower-cased character up in allLetters, joins a glyph
 * name and a style suffix into an animation name, plays it and ends in updateHitbox. That calls
 * updateLetterOffset, which adds to the sprite's offset instead of setting it, so it belongs right
 * after the base updateHitbox. The record found stays in curLetter, where a later refresh without
 * a character finds the offsets again.
 */
#include "source/objects/AlphaCharacter.h"

#include <iostream>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/objects/Alphabet.h"

namespace objects {

using backend::ClientPrefs;
using backend::Paths;

RT_REGISTER(AlphaCharacter)
void AlphaCharacter::bind(rt::ClassBuilder<AlphaCharacter>& c) {
  c.field("image", &AlphaCharacter::image).property(nullptr, &AlphaCharacter::set_image);
  c.field("parent", &AlphaCharacter::parent);
  c.field("alignOffset", &AlphaCharacter::alignOffset);
  c.field("letterOffset", &AlphaCharacter::letterOffset);
  c.field("row", &AlphaCharacter::row);
  c.field("rowWidth", &AlphaCharacter::rowWidth);
  c.field("character", &AlphaCharacter::character);
  c.field("curLetter", &AlphaCharacter::curLetter);
  c.method("set_image", &AlphaCharacter::set_image, {"name"});
  c.method("setupAlphaCharacter", &AlphaCharacter::setupAlphaCharacter, {"x", "y", "character", "bold"});
  c.method("updateHitbox", &AlphaCharacter::updateHitbox);
  c.method("updateLetterOffset", &AlphaCharacter::updateLetterOffset);
  c.staticField("allLetters", &AlphaCharacter::allLetters);
  c.staticMethod("isTypeAlphabet", &AlphaCharacter::isTypeAlphabet, {"c"});
  c.constructor<>();
}

namespace {

// Makes a new array at each call, so no two records share one and a change to one letter's offsets
// stays with that letter.
rt::Value pair(double x, double y) { return rt::Value(rt::make<rt::Array<double>>(std::initializer_list<double>{x, y})); }

// One row of the table below. The two flags tell a field that is left out from one that is zero:
// "(" gets offsetsBold {0, 0} but no offsets field at all, and updateLetterOffset treats the two
// cases differently.
struct Entry {
  const char* key;
  const char* anim;
  bool hasOffsets;
  double ox, oy;
  bool hasBold;
  double bx, by;
};

// Reads element i of a list value as a Float; anything missing is 0.
double element(const rt::Value& list, int32_t i) {
  const rt::Value v = rt::Reflect::getIndex(list, i);
  return v.isNumber() ? v.toFloat() : 0;
}

}  // namespace

// Builds a new table with new records at each call, so edits made to allLetters do not reach a
// table built later.
rt::Ref<AlphaCharacter::LetterTable> AlphaCharacter::defaultLetters() {
  auto table = rt::make<LetterTable>();
  static const char* const plain[] = {
      "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
      "u", "v", "w", "x", "y", "z", "\u00E1", "\u00E9", "\u00ED", "\u00F3", "\u00FA", "\u00E0", "\u00E8",
      "\u00EC", "\u00F2", "\u00F9", "\u00E2", "\u00EA", "\u00EE", "\u00F4", "\u00FB", "\u00E3", "\u00EB",
      "\u00EF", "\u00F5", "\u00FC", "\u00E4", "\u00F6", "\u00E5", "\u00F8", "\u00E6", "\u00F1", "\u0161",
      "\u017E", "\u00FD", "\u00FF", "\u00DF", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "[", "_",
      "#", "$", "%", "@", "|", "{", "}"};
  // A null record still makes the key exist, which is what createLetters tests before drawing. The
  // glyph is then named by the character itself and has no extra offsets.
  for (const char* k : plain) table->set(k, rt::Value());
  static const Entry entries[] = {
      {"\u00E7", nullptr, false, 0, 0, true, 0, -11},
      {"&", nullptr, false, 0, 0, true, 0, 2},
      {"(", nullptr, false, 0, 0, true, 0, 0},
      {")", nullptr, false, 0, 0, true, 0, 0},
      {"]", nullptr, true, 0, -1, false, 0, 0},
      {"*", nullptr, true, 0, 28, true, 0, 40},
      {"+", nullptr, true, 0, 7, true, 0, 12},
      {"-", nullptr, true, 0, 16, true, 0, 16},
      {"<", nullptr, false, 0, 0, true, 0, -2},
      {">", nullptr, false, 0, 0, true, 0, -2},
      {"'", "apostrophe", true, 0, 32, true, 0, 40},
      {"\"", "quote", true, 0, 32, true, 0, 40},
      {"!", "exclamation", false, 0, 0, false, 0, 0},
      {"?", "question", false, 0, 0, false, 0, 0},
      {".", "period", false, 0, 0, false, 0, 0},
      {"\u275D", "start quote", true, 0, 24, true, 0, 40},
      {"\u275E", "end quote", true, 0, 24, true, 0, 40},
      {":", nullptr, true, 0, 2, true, 0, 8},
      {";", nullptr, true, 0, -2, true, 0, 4},
      {"^", nullptr, true, 0, 28, true, 0, 38},
      {",", "comma", true, 0, -6, true, 0, -4},
      {"\\", "back slash", true, 0, 0, false, 0, 0},
      {"/", "forward slash", true, 0, 0, false, 0, 0},
      {"~", nullptr, true, 0, 16, true, 0, 20},
      {"\u00A1", "inverted exclamation", true, 0, -20, true, 0, -20},
      {"\u00BF", "inverted question", true, 0, -20, true, 0, -20},
      {"\u2022", "bullet", true, 0, 18, true, 0, 20},
  };
  for (const Entry& e : entries) {
    auto letter = rt::record();
    // Without anim the key names the glyph: "+" plays "+ normal", while "," plays "comma normal".
    if (e.anim) letter->set("anim", e.anim);
    if (e.hasOffsets) letter->set("offsets", pair(e.ox, e.oy));
    if (e.hasBold) letter->set("offsetsBold", pair(e.bx, e.by));
    table->set(e.key, rt::Value(letter));
  }
  return table;
}

rt::Ref<AlphaCharacter::LetterTable> AlphaCharacter::allLetters = AlphaCharacter::defaultLetters();

// Codes 215 and 247, the multiplication and division signs, lie between the letter ranges and are
// refused. So are letters above 255: U+0161 is 353, so setupAlphaCharacter gives it the normal
// style instead of a lower- or upper-case one.
bool AlphaCharacter::isTypeAlphabet(const rt::String& c) {
  if (c.isNull() || c.empty()) return false;
  const int32_t code = c.charCodeAt(0);
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || (code >= 192 && code <= 214) ||
         (code >= 216 && code <= 246) || (code >= 248 && code <= 255);
}

void AlphaCharacter::construct() {
  curLetter = rt::Value();
  character = "?";
  rowWidth = 0;
  row = 0;
  letterOffset = rt::make<rt::Array<double>>(std::initializer_list<double>{0, 0});
  alignOffset = 0;
  VxSprite::construct(0, 0);
  // Runs after the base construct because it looks at the sprite's frames. With none yet it just
  // loads the atlas; a glyph first plays in setupAlphaCharacter.
  set_image("alphabet");
  set_antialiasing(ClientPrefs::data->antialiasing);
}

rt::String AlphaCharacter::set_image(const rt::String& name) {
  if (!frames) {
    image = name;
    set_frames(Paths::getSparrowAtlas(name));
    return name;
  }
  // Read before set_frames swaps the atlas. playGlyph uses one string as both name and prefix, so
  // this name is enough to find the same glyph in the new atlas.
  const rt::String lastAnim = animation && animation->_curAnim ? animation->_curAnim->name : rt::String();
  image = name;
  set_frames(Paths::getSparrowAtlas(name));
  // A letter outside any text keeps its own scale.
  if (auto owner = parent.lock()) scale.set(owner->scaleX, owner->scaleY);
  // With this at 0, the next updateAlignment has no earlier shift to take back.
  alignOffset = 0;
  if (!lastAnim.isNull()) {
    playGlyph(lastAnim);
    updateHitbox();
  }
  return name;
}

void AlphaCharacter::playGlyph(const rt::String& name) {
  animation->addByPrefix(name, name, 24);
  animation->play(name, true);
}

// Place and scale are set first because the closing updateHitbox works with the scale. A null bold
// on a letter without a parent counts as not bold, since the style test wants a real Bool.
void AlphaCharacter::setupAlphaCharacter(double px, double py, const rt::String& ch, const rt::Value& boldArg) {
  set_x(px);
  set_y(py);
  rt::Value bold = boldArg;
  if (auto owner = parent.lock()) {
    if (bold.isNull()) bold = rt::Value(owner->bold);
    scale.set_x(owner->scaleX);
    scale.set_y(owner->scaleY);
  }
  if (!ch.isNull()) {
    character = ch;
    curLetter = rt::Value();
    const rt::String lower = ch.toUnicodeLowerCase();
    // A character the table lacks borrows the record of "?", whose default anim is "question", so
    // it shows as a question mark.
    curLetter = allLetters && allLetters->exists(lower) ? allLetters->get(lower)
                : allLetters                             ? allLetters->get("?")
                                                         : rt::Value();
    // Example: "A" differs from its lower case and gives "a uppercase"; "a" gives "a lowercase",
    // "7" gives "7 normal", and a bold "!" gives "exclamation bold".
    rt::String style;
    if (bold.isBool() && bold.asBool())
      style = " bold";
    else if (isTypeAlphabet(lower))
      style = lower != ch ? " uppercase" : " lowercase";
    else
      style = " normal";
    rt::String glyph = lower;
    if (!curLetter.isNull()) {
      const rt::Value anim = rt::Reflect::field(curLetter, "anim");
      if (!anim.isNull()) glyph = anim.toText();
    }
    playGlyph(glyph + style);
    // If still no animation is current, the question mark stands in. It has no cased forms here,
    // so both cased styles turn into the normal one.
    if (!animation->_curAnim) {
      if (style != " bold") style = " normal";
      playGlyph("question" + style);
    }
  }
  updateHitbox();
}

void AlphaCharacter::updateHitbox() {
  // The base call comes first: updateLetterOffset reads the height and adds to the offset that
  // this call leaves behind.
  VxSprite::updateHitbox();
  updateLetterOffset();
}

void AlphaCharacter::updateLetterOffset() {
  if (!animation || !animation->_curAnim) {
    RT_TRACE(rt::Value(character));
    return;
  }
  double add = 110;
  const rt::String name = animation->_curAnim->name;
  const rt::String bold = "bold";
  // Bold is read from the suffix of the playing animation, so it also holds after set_image
  // replays a glyph by name. The length test keeps the start of substr from going negative.
  const bool isBold = name.length() >= 4 && name.substr(name.length() - 4) == bold;
  const rt::Value offsets =
      curLetter.isNull() ? rt::Value() : rt::Reflect::field(curLetter, isBold ? "offsetsBold" : "offsets");
  if (isBold) add = 70;
  // Without a matching field letterOffset keeps its values, which are {0, 0} after construct.
  if (!offsets.isNull()) {
    letterOffset->set(0, element(offsets, 0));
    letterOffset->set(1, element(offsets, 1));
  }
  // The shift is the gap between a fixed line and the glyph's height, so short glyphs move further
  // than tall ones and their bottoms meet. Example at scale 1: a normal glyph 80 high with offsets
  // {0, 2} changes offset.y by 2 - (110 - 80) = -28.
  add *= scale->y;
  offset.set_x(offset->x + letterOffset->get(0) * scale->x);
  offset.set_y(offset->y + letterOffset->get(1) * scale->y - (add - get_height()));
}

}  // namespace objects
