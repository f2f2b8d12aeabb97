/*
 * Builds a settings page out of option rows and keeps a line of receptors parked above the view.
 * The rows are added first, then the base menu is constructed, then the receptors join the page.
 * Choosing a pause song plays it at once and sets changedMusic, which destroy() reads to decide
 * whether the menu song has to return. The skin methods work on the same receptors held in notes,
 * and changeSelection() slides them only while noteOptionID names a row.
 */
#include "source/options/VisualsUISubState.h"

#include <cmath>

#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "source/debug/FPSCounter.h"
#include "source/objects/Note.h"
#include "source/options/OptionsState.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"

namespace options {

RT_REGISTER(VisualsUISubState)
void VisualsUISubState::bind(rt::ClassBuilder<VisualsUISubState>& c) {
  c.field("noteOptionID", &VisualsUISubState::noteOptionID);
  c.field("notes", &VisualsUISubState::notes);
  c.field("notesTween", &VisualsUISubState::notesTween);
  c.field("noteY", &VisualsUISubState::noteY);
  c.field("changedMusic", &VisualsUISubState::changedMusic);
  c.method("changeSelection", &VisualsUISubState::changeSelection, {{"change", 0}});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("onChangePauseMusic", &VisualsUISubState::onChangePauseMusic);
  c.method("onChangeNoteSkin", &VisualsUISubState::onChangeNoteSkin);
  c.method("changeNoteSkin", &VisualsUISubState::changeNoteSkin, {"note"});
  c.method("onChangeFPSCounter", &VisualsUISubState::onChangeFPSCounter);
  c.constructor<>();
}

namespace {

using backend::ClientPrefs;
using backend::Paths;
using vexel::VxG;

// Where the receptors wait, above the view.
constexpr double kHiddenY = -200;

// Offsets and origin depend on the current frame size, so this has to run again after a skin
// reload, as onChangeNoteSkin() does.
void centreReceptor(objects::StrumNote& note) {
  note.centerOffsets();
  note.origin.set(note.frameWidth * 0.5, note.frameHeight * 0.5);
}

}  // namespace

void VisualsUISubState::construct() {
  changedMusic = false;
  noteY = 90;
  notesTween = rt::make<rt::Array<rt::Ref<vexel::tweens::VxTween>>>();
  // Minus one means no row owns the receptors, and changeSelection() then stops before it touches
  // them.
  noteOptionID = -1;
  title = "Visuals and UI";
  rpcTitle = "Visuals & UI Settings Menu";

  notes = rt::make<vexel::group::VxTypedGroup>();
  const int32_t lanes = objects::Note::colArray->length();
  for (int32_t i = 0; i < lanes; i++) {
    // The lanes share a width of 560 starting at 370: with four lanes the step is 140 and the
    // receptors stand at 370, 510, 650 and 790.
    auto note = rt::make<objects::StrumNote>(370 + i * (560.0 / lanes), kHiddenY, i, 0);
    centreReceptor(*note);
    note->playAnim("static");
    notes->add(note);
  }

  auto row = [this](const char* name, const char* description, const char* variable, const char* type,
                    rt::Ref<rt::Array<rt::String>> choices = nullptr) {
    return addOption(rt::make<Option>(name, description, variable, type, std::move(choices)));
  };
  const rt::Ref<Option> splashes =
      row("Note Splash Opacity", "How much transparent should the Note Splashes be.", "splashAlpha", "percent");
  splashes->stepInTenths();
  row("Hide HUD", "If checked, hides most HUD elements.", "hideHud", "bool");
  row("Pause Screen Song:", "What song do you prefer for the Pause Screen?", "pauseMusic", "string",
      rt::Array<rt::String>::of({"None", "Morning Lull", "Dusk Lull"}))
      ->onChange = rt::bindWeak(this, &VisualsUISubState::onChangePauseMusic);
  row("Discord Rich Presence",
      "Uncheck this to prevent accidental leaks, it will hide the Application from your \"Playing\" box on Discord",
      "discordRPC", "bool");

  BaseOptionsMenu::construct();
  add(notes);
}

void VisualsUISubState::changeSelection(int32_t change) {
  BaseOptionsMenu::changeSelection(change);
  // The base class has already moved the selection here, so the menu itself works the same with or
  // without a receptor row.
  if (noteOptionID < 0) return;
  const double target = curSelected == noteOptionID ? noteY : kHiddenY;
  for (int32_t i = 0; i < notes->members->length(); i++) {
    const auto note = rt::dynamicCast<objects::StrumNote>(notes->members->get(i));
    if (!note) continue;
    // The old tween on this receptor is cancelled first, or two tweens would write its y at once.
    // The length test covers the first pass, when notesTween is still empty.
    if (i < notesTween->length() && notesTween->get(i)) notesTween->get(i)->cancel();
    // The time follows from where the receptor is now: from -200 with noteY at 90 it is 200 / 290
    // / 3, about 0.23 seconds, and from 90 it is about 0.10.
    const double seconds = std::fabs(note->y / (200 + noteY)) / 3;
    notesTween->set(i, vexel::tweens::VxTween::tween(
                           rt::Value(note), rt::Value(rt::record({{"y", target}})), seconds,
                           rt::record({{"ease", vexel::tweens::VxEase::fn(vexel::tweens::VxEase::quadInOut)}})));
  }
}

void VisualsUISubState::onChangePauseMusic() {
  const rt::String choice = ClientPrefs::data->pauseMusic;
  if (choice == "None") {
    // The music keeps playing, silently; before any music played there is none.
    if (VxG::sound->music) VxG::sound->music->set_volume(0);
  } else {
    VxG::sound->playMusic(rt::Value(Paths::music(Paths::formatToSongPath(choice))));
  }
  // Set for "None" as well, since the muted music also has to be replaced on leaving.
  changedMusic = true;
}

void VisualsUISubState::destroy() {
  // When the options were opened from play, the menu song is not started.
  if (changedMusic && !OptionsState::onPlayState) VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")));
  BaseOptionsMenu::destroy();
}

void VisualsUISubState::onChangeNoteSkin() {
  notes->forEachAliveDo([this](const rt::Ref<vexel::VxBasic>& member) {
    if (auto note = rt::dynamicCast<objects::StrumNote>(member)) {
      changeNoteSkin(note);
      centreReceptor(*note);
    }
  });
}

// Tries the default skin name with the chosen postfix and keeps the plain default when no such
// image exists, so a missing custom skin still leaves a usable name. The static animation is
// started again after the reload.
void VisualsUISubState::changeNoteSkin(rt::Ref<objects::StrumNote> note) {
  rt::String skin = objects::Note::defaultNoteSkin;
  const rt::String custom = skin + objects::Note::getNoteSkinPostfix();
  if (Paths::fileExists("images/" + custom + ".png", "IMAGE")) skin = custom;
  note->set_texture(skin);
  note->reloadNote();
  note->playAnim("static");
}

void VisualsUISubState::onChangeFPSCounter() {
  // The counter may not exist, in which case the preference is simply left for later.
  if (const auto& counter = debug::FPSCounter::shown) counter->visible = ClientPrefs::data->showFPS;
}

}  // namespace options
