#include "source/states/editors/MasterEditorMenu.h"

namespace states::editors {

RT_REGISTER(MasterEditorMenu)
void MasterEditorMenu::bind(rt::ClassBuilder<MasterEditorMenu>& c) { c.constructor<>(); }

}  // namespace states::editors
