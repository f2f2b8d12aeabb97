#include "source/states/editors/MasterEditorMenu.h"

#include "source/backend/Controls.h"
#include "source/objects/Alphabet.h"
#include "source/states/FreeplayState.h"
#include "source/states/LoadingState.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

RT_REGISTER(MasterEditorMenu)
void MasterEditorMenu::bind(rt::ClassBuilder<MasterEditorMenu>& c) {
  c.field("options", &MasterEditorMenu::options);
  c.field("curSelected", &MasterEditorMenu::curSelected);
  c.method("create", &MasterEditorMenu::create);
  c.method("update", &MasterEditorMenu::update, {"elapsed"});
  c.constructor<>();
}

void MasterEditorMenu::construct() {
  options = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{"Chart Editor"});
  BackToMenuState::construct();
}

void MasterEditorMenu::create() {
  BackToMenuState::create();
  for (int32_t i = 0; i < options->length(); ++i) add(rt::make<objects::Alphabet>(90, 320 + 70 * i, options->get(i), true));
}

void MasterEditorMenu::update(double elapsed) {
  if (!opening && !leaving && backend::Controls::instance->get_ACCEPT() && options->get(curSelected) == "Chart Editor") {
    opening = true;
    MusicBeatState::switchState(LoadingState::getNextState(rt::make<ChartingState>(), false));
    if (auto& music = vexel::VxG::sound->music) music->set_volume(0);
    FreeplayState::destroyFreeplayVocals();
  }
  BackToMenuState::update(elapsed);
}

}  // namespace states::editors
