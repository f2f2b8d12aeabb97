#include "source/states/TitleState.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/CoolUtil.h"
#include "source/states/StoryMenuState.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace states {

RT_REGISTER(TitleState)
void TitleState::bind(rt::ClassBuilder<TitleState>& c) {
  c.staticField("muteKeys", &TitleState::muteKeys);
  c.staticField("volumeDownKeys", &TitleState::volumeDownKeys);
  c.staticField("volumeUpKeys", &TitleState::volumeUpKeys);
  c.method("create", &TitleState::create);
  c.constructor<>();
}

// The default binds' keys until the preferences reload them.
rt::Ref<rt::DynArray> TitleState::muteKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{48});
rt::Ref<rt::DynArray> TitleState::volumeDownKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{109, 189});
rt::Ref<rt::DynArray> TitleState::volumeUpKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{107, 187});

void TitleState::create() {
  MusicBeatState::create();
  vexel::VxG::save->bind("jamble", backend::CoolUtil::getSavePath());
  backend::ClientPrefs::loadPrefs();
  StoryMenuState::loadCompletedWeeks();
}

}  // namespace states
