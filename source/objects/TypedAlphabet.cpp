/*
 * Reveals the letters of an Alphabet one after another by switching their visibility. A new text
 * rebuilds the letters and then hides them all; update shows the next one whenever the delay has
 * passed. Typing to the end and skipping with finishText both end in finished, which sets the flag
 * that stops update and calls onFinish.
 */
#include "source/objects/TypedAlphabet.h"

#include <algorithm>

#include "runtime/Function.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace objects {

RT_REGISTER(TypedAlphabet)
void TypedAlphabet::bind(rt::ClassBuilder<TypedAlphabet>& c) {
  c.field("onFinish", &TypedAlphabet::onFinish);
  c.field("finishedText", &TypedAlphabet::finishedText);
  c.field("delay", &TypedAlphabet::delay);
  c.field("sound", &TypedAlphabet::sound);
  c.field("volume", &TypedAlphabet::volume);
  c.field("_curLetter", &TypedAlphabet::_curLetter);
  c.field("_timeToUpdate", &TypedAlphabet::_timeToUpdate);
  c.method("set_text", &TypedAlphabet::set_text, {"text"});
  c.method("resetDialogue", &TypedAlphabet::resetDialogue);
  c.method("showCharacterUpTo", &TypedAlphabet::showCharacterUpTo, {"upTo"});
  c.method("finishText", &TypedAlphabet::finishText);
  c.method("update", &TypedAlphabet::update, {"elapsed"});
  c.constructor<double, double, rt::String, double, bool>(
      {"x", "y", {"text", ""}, {"delay", 0.05}, {"bold", false}});
}

void TypedAlphabet::construct(double px, double py, const rt::String& initialText, double typingDelay, bool isBold) {
  onFinish = rt::Value();
  finishedText = false;
  // The default holds while the base construct takes the text; the caller's delay replaces it
  // afterwards.
  delay = 0.05;
  sound = "dialogue";
  volume = 1;
  _curLetter = -1;
  _timeToUpdate = 0;
  Alphabet::construct(px, py, initialText, isBold);
  delay = typingDelay;
}

rt::String TypedAlphabet::set_text(const rt::String& newText) {
  // The base goes first, so that the reset hides the letters of the new text.
  Alphabet::set_text(newText);
  resetDialogue();
  return newText;
}

void TypedAlphabet::resetDialogue() {
  _curLetter = -1;
  finishedText = false;
  _timeToUpdate = 0;
  for (int32_t i = 0; i < letters->length(); ++i)
    if (auto letter = letters->get(i)) letter->set_visible(false);
}

void TypedAlphabet::showCharacterUpTo(int32_t upTo) {
  // Starts at the last revealed letter, or at 0 before any, because the earlier ones already show.
  // An index past the end stops the loop.
  for (int32_t i = std::max(_curLetter, 0); i <= upTo; ++i) {
    if (i >= letters->length()) break;
    if (auto letter = letters->get(i)) letter->set_visible(true);
  }
}

// A null name types silently, as the empty one does.
void TypedAlphabet::playSound() {
  if (sound.isNull() || sound.empty()) return;
  vexel::VxG::sound->play(rt::Value(backend::Paths::sound(sound)), volume);
}

void TypedAlphabet::finished() {
  // The flag and the callback come in this order so that a callback which sets a new text can
  // clear the flag and start typing again.
  finishedText = true;
  if (onFinish.isFunction()) rt::call(onFinish, {});
  _timeToUpdate = 0;
}

void TypedAlphabet::update(double elapsed) {
  if (!finishedText) {
    bool sounded = false;
    _timeToUpdate += elapsed;
    // With a positive delay the reset below ends the loop after one letter, so an update reveals
    // at most one. With a delay of 0 the loop runs on to the end of the text in a single update.
    while (_timeToUpdate >= delay) {
      showCharacterUpTo(_curLetter + 1);
      // At delays of 0.025 or less only every second letter sounds: _curLetter is still -1 at the
      // first letter, which is silent, and 0 at the second, which sounds.
      if (!sounded && (delay > 0.025 || _curLetter % 2 == 0)) playSound();
      sounded = true;
      _curLetter += 1;
      // An empty text also ends here, on its first step, since 0 is already past -1.
      if (_curLetter >= letters->length() - 1) {
        finished();
        break;
      }
      _timeToUpdate = 0;
    }
  }
  Alphabet::update(elapsed);
}

void TypedAlphabet::finishText() {
  if (finishedText) return;
  showCharacterUpTo(letters->length() - 1);
  playSound();
  finished();
}

}  // namespace objects
