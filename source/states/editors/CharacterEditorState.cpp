#include "source/states/editors/CharacterEditorState.h"

namespace states::editors {

RT_REGISTER(CharacterEditorState)
void CharacterEditorState::bind(rt::ClassBuilder<CharacterEditorState>& c) {
  c.field("characterName", &CharacterEditorState::characterName);
  c.field("goToPlayState", &CharacterEditorState::goToPlayState);
  c.constructor<rt::String, bool>({{"character", "bf"}, {"goToPlayState", true}});
}

void CharacterEditorState::construct(const rt::String& character, bool goToPlayState) {
  MusicBeatState::construct();
  characterName = character;
  this->goToPlayState = goToPlayState;
}

}  // namespace states::editors
