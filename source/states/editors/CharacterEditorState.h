#pragma once
// The character editor. For now the least of it: the screen the play state's debug key
// switches to, knowing the character it was opened on and whether it returns to play.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"

namespace states::editors {

class CharacterEditorState : public backend::MusicBeatState {
  RT_CLASS(CharacterEditorState, backend::MusicBeatState, "states.editors.CharacterEditorState")
 public:
  rt::String characterName;
  bool goToPlayState = false;

  void construct(const rt::String& character = "bf", bool goToPlayState = true);
};

}  // namespace states::editors
