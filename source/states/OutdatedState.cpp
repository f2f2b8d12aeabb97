/*
 * Shows a full-screen notice built in `create` and waits in `update` for one answer. The static
 * `leftState` is the latch: `construct` clears it, the first accept or back sets it, and from then
 * on the fade runs by itself until its completion closure switches to the main menu.
 */
#include "source/states/OutdatedState.h"

#include "runtime/Function.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/MenuSound.h"
#include "source/states/MainMenuState.h"
#include "source/states/TitleState.h"
#include "vexel/VxG.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

using vexel::VxG;

RT_REGISTER(OutdatedState)
void OutdatedState::bind(rt::ClassBuilder<OutdatedState>& c) {
  c.field("warnText", &OutdatedState::warnText);
  c.staticField("leftState", &OutdatedState::leftState);
  c.staticField("releasesPage", &OutdatedState::releasesPage);
  c.method("create", &OutdatedState::create);
  c.method("update", &OutdatedState::update, {"elapsed"});
  c.constructor<>();
}

bool OutdatedState::leftState = false;
rt::String OutdatedState::releasesPage = "https://vqz-solvanne.example.org/releases";

void OutdatedState::construct() {
  MusicBeatState::construct();
  leftState = false;
}

void OutdatedState::create() {
  MusicBeatState::create();
  auto bg = rt::make<vexel::VxSprite>(0, 0);
  bg->makeGraphic(VxG::width, VxG::height, static_cast<int32_t>(0xFF000000u));
  // Added first so that it is drawn behind the text.
  add(bg);
  const rt::String text = "Sup bro, looks like you're running an   \n\n\t\t\toutdated version of Vorn Engine (" +
                          MainMenuState::vornEngineVersion + "),\n\n\t\t\tplease update to " +
                          TitleState::updateVersion +
                          "!\n\n\t\t\tPress ESCAPE to proceed anyway.\n\n\t\t\t\n\n\t\t\tThank you for using the Engine!";
  warnText = rt::make<vexel::text::VxText>(0, 0, VxG::width, text, 32);
  warnText->setFormat("Solvanne Mono", 32, static_cast<int32_t>(0xFFFFFFFFu), "center");
  // Measured after the text and its format are set, since the font size and line count decide the
  // height.
  warnText->set_y((VxG::height - warnText->get_height()) / 2);
  add(warnText);
}

void OutdatedState::update(double elapsed) {
  if (!leftState) {
    auto& controls = *backend::Controls::instance;
    // Accept is tested first, so pressing both in one frame still opens the page.
    if (controls.get_ACCEPT()) {
      leftState = true;
      backend::CoolUtil::browserLoad(releasesPage);
    } else if (controls.get_BACK()) {
      leftState = true;
    }
    // Reached on the frame of the answer alone, as the outer test fails from the next frame on;
    // the sound and the tween therefore start once.
    if (leftState) {
      backend::playMenuSound("cancelMenu");
      auto options = rt::record({{"onComplete", rt::closure([](rt::Args) {
                                    MusicBeatState::switchState(rt::make<MainMenuState>());
                                    return rt::Value();
                                  })}});
      vexel::tweens::VxTween::tween(rt::Value(warnText), rt::Value(rt::record({{"alpha", 0}})), 1, options);
    }
  }
  MusicBeatState::update(elapsed);
}

}  // namespace states
