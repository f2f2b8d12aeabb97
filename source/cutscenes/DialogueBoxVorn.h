#pragma once
// The dialogue box a song opens or closes with: a white backdrop fading in, the
// speakers' portraits sliding in from the screen edges, a speech bubble whose animation
// follows the kind of line and the speaker's side, and the line typed letter by letter.
// Accept completes a line, shows the next, or after the last closes the box; then it
// reports that it is finished.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"
#include "vexel/group/VxSpriteGroup.h"

namespace cutscenes {

class DialogueBoxVorn : public vexel::group::VxTypedSpriteGroup {
  RT_CLASS(DialogueBoxVorn, vexel::group::VxTypedSpriteGroup, "cutscenes.DialogueBoxVorn")
 public:
  static int32_t DEFAULT_TEXT_X;
  static int32_t DEFAULT_TEXT_Y;
  static int32_t LONG_TEXT_ADD;
  static double LEFT_CHAR_X;
  static double RIGHT_CHAR_X;
  static double DEFAULT_CHAR_Y;

  rt::Value dialogueList;  // the dialogue file's record
  rt::Value finishThing, nextDialogueThing, skipDialogueThing;
  rt::Ref<vexel::VxSprite> bgFade;
  rt::Ref<vexel::VxSprite> box;
  rt::Ref<objects::TypedAlphabet> daText;
  rt::Ref<rt::Array<rt::Ref<DialogueCharacter>>> arrayCharacters;
  int32_t currentText = 0;
  rt::Ref<rt::Array<rt::String>> textBoxTypes;
  double offsetPos = -600;
  int32_t scrollSpeed = 4000;
  int32_t lastCharacter = -1;
  rt::String lastBoxType = "";
  bool dialogueEnded = false;
  bool ignoreThisFrame = true;
  rt::String closeSound = "dialogueClose";
  double closeVolume = 1;
  // Answered by name; the box itself never changes them.
  rt::Ref<objects::TypedAlphabet> dialogue;
  rt::String textToType = "";
  rt::String curCharacter = "";
  bool dialogueStarted = false;

  void construct(const rt::Value& dialogueList, const rt::String& song = nullptr);

  // The dialogue file at the path (a file, else an asset of that id); a missing or
  // malformed one is the reader's error.
  static rt::Value parseDialogue(const rt::String& path);
  // Hit box and display offset of the bubble for its animation and flip.
  static void updateBoxOffsets(const rt::Ref<vexel::VxSprite>& bubble);

  void spawnCharacters();
  void startNextDialog();
  void update(double elapsed) override;

 private:
  int32_t lineCount() const;
  void beginClosing();
  // The bubble's kind, open or looping, played again with the suffix ("" or "Open").
  void replayBubbleKind(const char* suffix);
  void closingStep(double elapsed);
  void movePortraits(double elapsed);
  // Removes a member for good: killed, spliced out of the group, destroyed.
  void discard(const rt::Ref<vexel::VxSprite>& member);
};

}  // namespace cutscenes
