/*
 * Runs the settings hub as a column of labels with a marker on either side of the chosen one.
 * construct copies the labels of kEntries into options, create makes a row of each, and
 * changeSelection moves curSelected and the markers. update reads the controls and either leaves
 * the hub or opens the page whose label is chosen. Preferences are saved when the hub is created
 * and after each page closes, then loaded again in destroy.
 */
#include "source/options/OptionsState.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MenuSound.h"
#include "source/backend/StageData.h"
#include "source/options/ControlsSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/OptionsArt.h"
#include "source/options/VisualsUISubState.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "source/substates/RowRules.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"

namespace options {

RT_REGISTER(OptionsState)
void OptionsState::bind(rt::ClassBuilder<OptionsState>& c) {
  c.staticField("curSelected", &OptionsState::curSelected);
  c.staticField("onPlayState", &OptionsState::onPlayState);
  c.field("options", &OptionsState::options);
  c.field("bg", &OptionsState::bg);
  c.field("box", &OptionsState::box);
  c.field("grpOptions", &OptionsState::grpOptions);
  c.field("selectorLeft", &OptionsState::selectorLeft);
  c.field("selectorRight", &OptionsState::selectorRight);
  c.field("optxt", &OptionsState::optxt);
  c.method("create", &OptionsState::create);
  c.method("update", &OptionsState::update, {"elapsed"});
  c.method("changeSelection", &OptionsState::changeSelection, {{"change", 0}});
  c.method("openSelectedSubstate", &OptionsState::openSelectedSubstate, {"label"});
  c.method("closeSubState", &OptionsState::closeSubState);
  // destroy is virtual, so a call through this base pointer still runs OptionsState::destroy.
  c.method("destroy", &vexel::VxState::destroy);
  const rt::Value none;
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>, rt::Ref<vexel::addons::transition::TransitionData>>(
      {{"transIn", none}, {"transOut", none}});
}

int32_t OptionsState::curSelected = 0;
bool OptionsState::onPlayState = false;

namespace {

using vexel::VxG;

constexpr const char* kPresence = "Options Menu";
constexpr double kDimmed = 0.6;

// The hub's entries in their order: each label and the page it opens.
template <class Page>
rt::Ref<vexel::VxSubState> open() {
  return rt::make<Page>();
}
struct Entry {
  const char* label;
  rt::Ref<vexel::VxSubState> (*page)();
};
// construct and openSelectedSubstate both walk this table, so a new page needs just a line here.
// The labels must differ, because the first match is opened. Each function makes its page when
// called, so every opening starts with a new one.
constexpr Entry kEntries[] = {
    {"Controls", &open<ControlsSubState>},
    {"Graphics", &open<GraphicsSettingsSubState>},
    {"Visuals and UI", &open<VisualsUISubState>},
    {"Gameplay", &open<GameplaySettingsSubState>},
};

}  // namespace

void OptionsState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                             rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  // Filled here because create reads the labels and their count to lay out the rows.
  options = rt::make<rt::Array<rt::String>>();
  for (const Entry& entry : kEntries) options->push(entry.label);
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
}

void OptionsState::create() {
  backend::DiscordClient::changePresence(kPresence, nullptr);

  bg = art::background();
  add(bg);
  box = art::picture("options box");
  add(box);

  grpOptions = rt::make<vexel::group::VxTypedGroup>();
  add(grpOptions);
  const int32_t count = options->length();
  for (int32_t i = 0; i < count; i++) {
    auto row = rt::make<objects::Alphabet>(0, 0, options->get(i), true);
    row->set_x(10);
    // Spreads the rows 100 apart around 430. Four entries starting from 0 land at 230, 330, 430
    // and 530. Dividing by 2.0 keeps the half for an odd count: three entries land at 280, 380 and
    // 480.
    row->set_y(row->y + 100 * (i - count / 2.0) + 430);
    grpOptions->add(row);
  }

  selectorLeft = rt::make<objects::Alphabet>(0, 0, ">", true);
  add(selectorLeft);
  selectorRight = rt::make<objects::Alphabet>(0, 0, "<", true);
  add(selectorRight);

  optxt = art::banner();
  add(optxt);

  // Needs the rows and both markers to exist, since it dims the rows and places the markers. With
  // no change given it keeps the entry chosen on the last visit, and it also plays the scroll
  // sound as the hub opens.
  changeSelection();
  backend::ClientPrefs::saveSettings();
  MusicBeatState::create();
}

void OptionsState::changeSelection(int32_t change) {
  const int32_t count = options->length();
  // curSelected has to end up as a valid index, because update passes it straight to options->get.
  curSelected = substates::rowrules::wrapped(curSelected + change, count);

  int32_t i = 0;
  for (const rt::Ref<vexel::VxBasic>& member : *grpOptions->members) {
    const auto row = rt::dynamicCast<objects::Alphabet>(member);
    // Counted before the skip below, so a member that is no Alphabet still uses up a position and
    // the later rows keep theirs.
    const int32_t position = i++;
    if (!row) continue;
    // The distance from the chosen row: with curSelected at 1, four rows get -1, 0, 1 and 2, and
    // the one at 0 is drawn in full and gets the markers.
    row->targetY = position - curSelected;
    row->set_alpha(kDimmed);
    if (row->targetY == 0) {
      row->set_alpha(1);
      selectorLeft->setPosition(row->x - 63, row->y);
      // Measured from the row's right edge, as labels differ in width.
      selectorRight->setPosition(row->x + row->get_width() + 15, row->y);
    }
  }
  backend::playMenuSound("scrollMenu");
}

void OptionsState::update(double elapsed) {
  MusicBeatState::update(elapsed);
  const rt::Ref<backend::Controls> controls = get_controls();
  // Two separate tests: up and down pressed in the same frame are both applied, one after the
  // other.
  if (controls->get_UI_UP_P()) changeSelection(-1);
  if (controls->get_UI_DOWN_P()) changeSelection(1);

  // Tested before ACCEPT, so when both come in one frame the hub is left and no page opens.
  if (controls->get_BACK()) {
    backend::playMenuSound("cancelMenu");
    if (onPlayState) {
      // Whoever set the flag has the song to return to.
      backend::StageData::loadDirectory(rt::Value(states::PlayState::SONG));
      MusicBeatState::switchState(states::LoadingState::getNextState(rt::make<states::PlayState>(), false));
      // The menu music goes silent at once without stopping; before any music played
      // there is none to silence.
      if (VxG::sound->music) VxG::sound->music->set_volume(0);
    } else {
      MusicBeatState::switchState(rt::make<states::MainMenuState>());
    }
  } else if (controls->get_ACCEPT()) {
    openSelectedSubstate(options->get(curSelected));
  }
}

// Goes by label, not by index, so a text in options that matches no entry opens nothing and raises
// no error.
void OptionsState::openSelectedSubstate(const rt::String& label) {
  for (const Entry& entry : kEntries) {
    if (label == entry.label) {
      openSubState(entry.page());
      return;
    }
  }
}

void OptionsState::closeSubState() {
  MusicBeatState::closeSubState();
  // Saves after the base class has closed the page, whether or not a setting was changed, and then
  // sets the hub's own presence again.
  backend::ClientPrefs::saveSettings();
  backend::DiscordClient::changePresence(kPresence, nullptr);
}

void OptionsState::destroy() {
  // What the pages chose was saved as each closed: reading it back puts it in force.
  backend::ClientPrefs::loadPrefs();
  MusicBeatState::destroy();
}

}  // namespace options
