#pragma once
// A sprite-letter text revealed letter by letter with a typing sound; it reports when the
// whole text shows.
#include "source/objects/Alphabet.h"

namespace objects {

class TypedAlphabet : public Alphabet {
  RT_CLASS(TypedAlphabet, Alphabet, "objects.TypedAlphabet")
 public:
  rt::Value onFinish;
  bool finishedText = false;
  double delay = 0.05;
  rt::String sound;
  double volume = 1;
  int32_t _curLetter = -1;
  double _timeToUpdate = 0;

  void construct(double x, double y, const rt::String& text = "", double delay = 0.05, bool bold = false);

  rt::String set_text(const rt::String& text) override;
  void resetDialogue();
  void showCharacterUpTo(int32_t upTo);
  void finishText();
  void update(double elapsed) override;

 private:
  void playSound();
  void finished();
};

}  // namespace objects
