#pragma once
// One letter of a sprite-letter text: a sprite of the letter atlas showing one glyph in
// bold, or in normal style with lower- and upper-case forms, set on the text's baseline.
// The letter table decides which characters can be drawn and with which glyph and
// extra offsets.
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace objects {

class Alphabet;

class AlphaCharacter : public vexel::VxSprite {
  RT_CLASS(AlphaCharacter, vexel::VxSprite, "objects.AlphaCharacter")
 public:
  // Lower-cased character to its record ({anim, offsets, offsetsBold}, any field may be
  // missing) or null; replaceable whole by name.
  using LetterTable = rt::StringMap<rt::Value>;
  static rt::Ref<LetterTable> allLetters;

  rt::String image;
  rt::WeakRef<Alphabet> parent;
  double alignOffset = 0;
  rt::Ref<rt::Array<double>> letterOffset;
  int32_t row = 0;
  double rowWidth = 0;
  rt::String character;
  rt::Value curLetter;

  void construct();

  rt::String set_image(const rt::String& name);
  // A null character only refreshes the place, the bold flag and the scale; a null bold
  // takes the parent's.
  void setupAlphaCharacter(double x, double y, const rt::String& character = nullptr,
                           const rt::Value& bold = rt::Value());
  void updateHitbox() override;
  void updateLetterOffset();

  // Whether the first character is a Latin-1 letter.
  static bool isTypeAlphabet(const rt::String& c);
  // The table as built at start-up.
  static rt::Ref<LetterTable> defaultLetters();

 private:
  // Adds the animation by prefix at 24 frames per second, looping, and plays it forced.
  void playGlyph(const rt::String& name);
};

}  // namespace objects
