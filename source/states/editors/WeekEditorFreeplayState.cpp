/*
 * Shows one week record as a list of song rows with icons and lets the user edit each song's icon
 * and background colour in place. create builds the rows from the record, then the panel, then
 * calls changeSelection, which loads the chosen entry into the inputs. From there edits flow the
 * other way: getEvent and pasteColor take the input values, and updateBG writes the colour into
 * the entry and tints the background. The record is shared with the story page, so switching pages
 * keeps edits that are not saved. A week that arrives in the static loadedWeek replaces the whole
 * page.
 */
#include "source/states/editors/WeekEditorFreeplayState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gale/TextInput.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/states/editors/WeekEditorState.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/ui/VxButton.h"

namespace states::editors {

using backend::Paths;
using vexel::VxG;
using namespace vexel::addons::ui;

// The strings are the names the reflection layer knows, and the defaults given here repeat those
// in the header (change 0, no week), so the two must be changed together. The private checkbox and
// the list of typing inputs are not registered.
RT_REGISTER(WeekEditorFreeplayState)
void WeekEditorFreeplayState::bind(rt::ClassBuilder<WeekEditorFreeplayState>& c) {
  using Self = WeekEditorFreeplayState;
  const rt::Value none;
  c.field("weekFile", &Self::weekFile);
  c.field("bg", &Self::bg);
  c.field("grpSongs", &Self::grpSongs);
  c.field("iconArray", &Self::iconArray);
  c.field("curSelected", &Self::curSelected);
  c.field("UI_box", &Self::UI_box);
  c.field("bgColorStepperR", &Self::bgColorStepperR);
  c.field("bgColorStepperG", &Self::bgColorStepperG);
  c.field("bgColorStepperB", &Self::bgColorStepperB);
  c.field("iconInputText", &Self::iconInputText);
  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("addEditorBox", &Self::addEditorBox);
  c.method("addFreeplayUI", &Self::addFreeplayUI);
  c.method("changeSelection", &Self::changeSelection, {{"change", 0}});
  c.method("updateBG", &Self::updateBG);
  c.constructor<rt::Ref<rt::Record>>({{"weekFile", none}});
}

namespace {

using Editor = WeekEditorState;

// Math.round: halves upwards.
int32_t roundHalfUp(double value) { return rt::clampToInt(std::floor(value + 0.5)); }

// Clamping keeps each component within its own eight bits when updateBG packs them: 300 becomes
// 255 and -4 becomes 0 instead of spilling into the neighbouring channel.
int32_t channel(double value) { return std::clamp(roundHalfUp(value), 0, 255); }

}  // namespace

// The default week is made first and stays only when no week is passed, so weekFile holds a record
// before create reads it.
void WeekEditorFreeplayState::construct(rt::Ref<rt::Record> week) {
  iconArray = rt::make<rt::Array<rt::Ref<objects::HealthIcon>>>();
  curSelected = 0;
  MusicBeatState::construct();
  weekFile = backend::WeekData::createWeekFile();
  if (week) weekFile = std::move(week);
}

// What comes back is the entry inside the week record, so a set on it edits the week itself.
// Callers test for null before writing.
rt::Ref<rt::DynArray> WeekEditorFreeplayState::selectedSong() const {
  auto songs = Editor::songsOf(weekFile);
  return songs ? songs->get(curSelected).as<rt::DynArray>() : nullptr;
}

void WeekEditorFreeplayState::create() {
  bg = rt::make<vexel::VxSprite>(0, 0);
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  bg->set_color(static_cast<int32_t>(0xFFFFFFFF));
  add(bg);

  grpSongs = rt::make<vexel::group::VxTypedGroup>();
  add(grpSongs);
  if (auto songs = Editor::songsOf(weekFile)) {
    for (int32_t i = 0; i < songs->length(); i++) {
      const rt::Value entry = songs->get(i);
      // Entry layout used throughout: element 0 is the song name, 1 the icon name, 2 the colour
      // list.
      auto row = rt::make<objects::Alphabet>(90, 320, Editor::textOf(Editor::elementAt(entry, 0)), true);
      row->isMenuItem = true;
      row->targetY = i;
      grpSongs->add(row);
      // Long names are shrunk to 980 pixels and short ones are never enlarged: a row 1400 wide
      // gets scale 0.7, one 490 wide stays at 1.
      row->set_scaleX(std::min(1.0, 980 / row->get_width()));
      row->snapToPosition();

      auto icon = rt::make<objects::HealthIcon>(Editor::textOf(Editor::elementAt(entry, 1)));
      icon->sprTracker = row;
      // One icon is pushed per song in list order, so an index into iconArray is also the song's
      // index. changeSelection and getEvent look icons up by curSelected and depend on this.
      iconArray->push(icon);
      add(icon);
    }
  }
  // The panel must exist before changeSelection runs, because that call writes into the icon input
  // and the colour steppers made here.
  addEditorBox();
  changeSelection();
  MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
  auto tabs = rt::make<rt::DynArray>();
  tabs->push(rt::Value(rt::record({{"name", "Freeplay"}, {"label", "Freeplay"}})));
  UI_box = rt::make<VxUITabMenu>(nullptr, nullptr, tabs, nullptr, true);
  UI_box->resize(250, 200);
  // Placed after resize, since both lines use the box's size: its right edge ends 100 pixels from
  // the screen's right and its bottom edge 60 from the lower one.
  UI_box->set_x(VxG::width - UI_box->get_width() - 100);
  UI_box->set_y(VxG::height - UI_box->get_height() - 60);
  UI_box->scrollFactor->set(0, 0);
  addFreeplayUI();
  add(UI_box);

  auto bar = rt::make<vexel::VxSprite>(0, 670);
  bar->makeGraphic(VxG::width, 50, static_cast<int32_t>(0xFF000000));
  bar->set_alpha(0.6);
  add(bar);

  Editor::addBottomButtons(*this, 685,
                           {{"Load Week", -120, rt::bindWeak(this, &WeekEditorFreeplayState::onLoadWeekClick)},
                            {"Story Mode", 0, rt::bindWeak(this, &WeekEditorFreeplayState::onStoryModeClick)},
                            {"Save Week", 120, rt::bindWeak(this, &WeekEditorFreeplayState::onSaveWeekClick)}});
}

void WeekEditorFreeplayState::addFreeplayUI() {
  auto page = rt::make<VxUI>(nullptr, UI_box);
  page->name = "Freeplay";
  bgColorStepperR = rt::make<VxUINumericStepper>(10, 40, 20, 255, 0, 255, 0);
  bgColorStepperG = rt::make<VxUINumericStepper>(80, 40, 20, 255, 0, 255, 0);
  bgColorStepperB = rt::make<VxUINumericStepper>(150, 40, 20, 255, 0, 255, 0);
  // The rest of the panel is laid out from the stepper row: with that row at y 40, the buttons are
  // at 65, the icon input at 110 and the checkbox at 140. Moving the red stepper moves them all.
  auto copy = rt::make<vexel::ui::VxButton>(10, bgColorStepperR->y + 25, "Copy Color",
                                            rt::bindWeak(this, &WeekEditorFreeplayState::copyColor));
  auto paste = rt::make<vexel::ui::VxButton>(140, copy->y, "Paste Color",
                                             rt::bindWeak(this, &WeekEditorFreeplayState::pasteColor));
  iconInputText = rt::make<VxUIInputText>(10, bgColorStepperR->y + 70, 100, "", 8);
  // update hands this list to typingBlocksKeys, so letters typed into the icon input don't also
  // move the selection. A further text input on this page has to be pushed here too.
  typingInputs = rt::make<rt::Array<rt::Ref<VxUIInputText>>>();
  typingInputs->push(iconInputText);
  hideFreeplayCheckbox = rt::make<VxUICheckBox>(10, iconInputText->y + 30, rt::Value(), rt::Value(),
                                                "Hide Week from Freeplay?", 100, nullptr,
                                                rt::bindWeak(this, &WeekEditorFreeplayState::onHideFreeplay));
  hideFreeplayCheckbox->set_checked(weekFile->get("hideFreeplay").toBool());

  page->add(rt::make<vexel::text::VxText>(10, bgColorStepperR->y - 18, 0, "Selected background Color R/G/B:"));
  page->add(rt::make<vexel::text::VxText>(10, iconInputText->y - 18, 0, "Selected icon:"));
  page->add(bgColorStepperR);
  page->add(bgColorStepperG);
  page->add(bgColorStepperB);
  page->add(copy);
  page->add(paste);
  page->add(iconInputText);
  page->add(hideFreeplayCheckbox);
  UI_box->addGroup(page);
}

void WeekEditorFreeplayState::onHideFreeplay() { weekFile->set("hideFreeplay", hideFreeplayCheckbox->checked); }

void WeekEditorFreeplayState::onLoadWeekClick() { Editor::loadWeek(); }

// Passes the same record on. Because a week is given, the story page's construct also leaves
// weekFileName as it is.
void WeekEditorFreeplayState::onStoryModeClick() {
  MusicBeatState::switchState(rt::make<WeekEditorState>(weekFile));
}

void WeekEditorFreeplayState::onSaveWeekClick() { Editor::saveWeek(weekFile); }

void WeekEditorFreeplayState::copyColor() {
  // The colour is read from the background tint, which updateBG keeps in step with the steppers.
  // Masking after the shift drops the alpha and sign bits: 0xFF336699 is copied as "51,102,153".
  const int32_t colour = bg->color;
  gale::Clipboard::setText(rt::String(std::to_string((colour >> 16) & 0xFF) + "," +
                                      std::to_string((colour >> 8) & 0xFF) + "," + std::to_string(colour & 0xFF)));
}

// Parts that are no number read as 0; values are kept to 0..255 by their magnitude.
void WeekEditorFreeplayState::pasteColor() {
  const auto text = gale::Clipboard::text();
  if (!text) return;
  std::vector<int32_t> values;
  for (const rt::String& part : rt::trim(*text).split(",")) {
    const int64_t value = rt::parseInt(part.view()).value_or(0);
    // The magnitude is capped before the value is narrowed to 32 bits, so a huge number can't wrap
    // around. "-20,300,abc" gives 20, 255 and 0.
    values.push_back(static_cast<int32_t>(std::min<int64_t>(std::llabs(value), 255)));
  }
  // Fewer than three parts leave the colour untouched; parts after the third are ignored.
  if (values.size() < 3) return;
  bgColorStepperR->set_value(values[0]);
  bgColorStepperG->set_value(values[1]);
  bgColorStepperB->set_value(values[2]);
  updateBG();
}

// Moves the selection and reloads everything that depends on it. A step past either end lands on
// the opposite end, whatever its size: with five songs, -1 from 0 gives 4 and +1 from 4 gives 0.
// create calls it with 0 for the first display, which plays the scroll sound as well.
void WeekEditorFreeplayState::changeSelection(int32_t change) {
  backend::playMenuSound("scrollMenu", 0.4);
  const int32_t count = grpSongs->members->length();
  curSelected += change;
  if (curSelected < 0) curSelected = count - 1;
  if (curSelected >= count) curSelected = 0;

  for (const auto& icon : *iconArray) icon->set_alpha(0.6);
  if (auto icon = iconArray->get(curSelected)) icon->set_alpha(1);
  int32_t k = 0;
  for (const auto& member : *grpSongs->members) {
    auto row = rt::dynamicCast<objects::Alphabet>(member);
    if (!row) continue;
    // targetY is the row's distance from the selection, so 0 marks the selected one: with three
    // rows and the second selected they get -1, 0 and 1. Only letter rows advance k.
    row->targetY = k++ - curSelected;
    row->set_alpha(row->targetY == 0 ? 1 : 0.6);
  }

  const auto song = selectedSong();
  if (!song) return;  // no songs: nothing to show or edit
  RT_TRACE(rt::Value(song));
  iconInputText->set_text(Editor::textOf(Editor::elementAt(song, 1)));
  if (auto colour = Editor::elementAt(song, 2).as<rt::DynArray>()) {
    // Values are rounded on the way in, and the updateBG below writes the steppers back to the
    // entry. Selecting a song can therefore change its list: a stored 12.5 reaches the stepper as
    // 13.
    bgColorStepperR->set_value(roundHalfUp(colour->get(0).toFloat()));
    bgColorStepperG->set_value(roundHalfUp(colour->get(1).toFloat()));
    bgColorStepperB->set_value(roundHalfUp(colour->get(2).toFloat()));
  }
  updateBG();
}

// An entry without a colour list keeps its shape: the tint follows the steppers alone.
void WeekEditorFreeplayState::updateBG() {
  const int32_t r = roundHalfUp(bgColorStepperR->value), g = roundHalfUp(bgColorStepperG->value),
                b = roundHalfUp(bgColorStepperB->value);
  if (auto song = selectedSong()) {
    if (auto colour = Editor::elementAt(song, 2).as<rt::DynArray>()) {
      colour->set(0, r);
      colour->set(1, g);
      colour->set(2, b);
    }
  }
  // Packed as alpha, red, green, blue with alpha full: 51, 102, 153 gives 0xFF336699. The work is
  // done unsigned because 0xFF000000 doesn't fit a positive int32_t.
  bg->set_color(static_cast<int32_t>(0xFF000000u | (static_cast<uint32_t>(channel(r)) << 16) |
                                     (static_cast<uint32_t>(channel(g)) << 8) | static_cast<uint32_t>(channel(b))));
}

void WeekEditorFreeplayState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  if (name == VxUIInputText::CHANGE_EVENT && sender.as<VxUIInputText>()) {
    auto song = selectedSong();
    // Writing the icon needs element 1 to exist already; a shorter entry is left alone and keeps
    // its length.
    if (!song || song->length() < 2) return;  // an entry without an icon place
    song->set(1, iconInputText->text);
    if (auto icon = iconArray->get(curSelected)) icon->changeIcon(iconInputText->text);
  } else if (name == VxUINumericStepper::CHANGE_EVENT) {
    auto stepper = sender.as<VxUINumericStepper>();
    if (stepper == bgColorStepperR || stepper == bgColorStepperG || stepper == bgColorStepperB) updateBG();
  }
}

void WeekEditorFreeplayState::update(double elapsed) {
  // The rows and icons are built only in create, so a loaded week needs a new page rather than a
  // refresh. Both transitions are skipped to make the swap immediate.
  if (Editor::loadedWeek) {
    MusicBeatState::update(elapsed);
    vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(Editor::loadedWeek));
    // Cleared once the new page holds the record. Otherwise that page would find it in its own
    // first update and replace itself again, and so on.
    Editor::loadedWeek = nullptr;
    return;
  }
  // With the icon input focused, Escape and the up and down controls do nothing here.
  if (!Editor::typingBlocksKeys(typingInputs)) {
    if (VxG::keys->justPressed->check(vexel::input::keyboard::VxKey::ESCAPE)) Editor::leaveToEditorsMenu();
    auto controls = get_controls();
    if (controls->get_UI_UP_P()) changeSelection(-1);
    if (controls->get_UI_DOWN_P()) changeSelection(1);
  }
  MusicBeatState::update(elapsed);
}

}  // namespace states::editors
