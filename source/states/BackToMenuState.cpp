/*
 * Builds the heading text in create and then polls the back control in update; heading() and
 * backTarget() are virtual and called from there, so a subclass changes the text or the
 * destination by overriding them.
 */
#include "source/states/BackToMenuState.h"

#include "source/backend/Controls.h"
#include "source/backend/MenuSound.h"
#include "source/states/MainMenuState.h"
#include "vexel/VxG.h"
#include "vexel/text/VxText.h"

namespace states {

RT_REGISTER(BackToMenuState)
void BackToMenuState::bind(rt::ClassBuilder<BackToMenuState>& c) {
  c.field("leaving", &BackToMenuState::leaving);
  c.method("create", &BackToMenuState::create);
  c.method("update", &BackToMenuState::update, {"elapsed"});
  c.method("backTarget", &BackToMenuState::backTarget);
}

void BackToMenuState::create() {
  MusicBeatState::create();
  auto title = rt::make<vexel::text::VxText>(0, 40, vexel::VxG::width, heading(), 32);
  title->setFormat("Solvanne Mono", 32, static_cast<int32_t>(0xFFFFFFFFu), "center");
  add(title);
}

rt::Ref<vexel::VxState> BackToMenuState::backTarget() { return rt::make<MainMenuState>(); }

void BackToMenuState::update(double elapsed) {
  // leaving is set on the first press, so later frames neither play the sound again nor request a
  // second switch.
  if (!leaving && backend::Controls::instance->get_BACK()) {
    leaving = true;
    backend::playMenuSound("cancelMenu");
    MusicBeatState::switchState(backTarget());
  }
  MusicBeatState::update(elapsed);
}

}  // namespace states
