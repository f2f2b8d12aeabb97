// The side panel's "Week" and "Other" pages, the three buttons under the preview, and the
// widget events through which every text input edits the week record as it is typed.
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "source/states/editors/WeekEditorState.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/ui/VxButton.h"

namespace states::editors {

using vexel::VxG;
using namespace vexel::addons::ui;

namespace {

// Each name becomes both the tab's id and its caption, so the pages made by makePage and the id
// selected in addEditorBox must use exactly these strings.
rt::Ref<rt::DynArray> tabList(std::initializer_list<const char*> names) {
  auto list = rt::make<rt::DynArray>();
  for (const char* name : names) list->push(rt::Value(rt::record({{"name", name}, {"label", name}})));
  return list;
}

rt::Ref<VxUI> makePage(const rt::Ref<VxUITabMenu>& box, const char* name) {
  auto page = rt::make<VxUI>(nullptr, box);
  page->name = name;
  return page;
}

rt::Ref<vexel::text::VxText> label(double x, double y, const rt::String& text) {
  return rt::make<vexel::text::VxText>(x, y, 0, text);
}

// A song entry is a list by position: 0 the name, 1 the icon, 2 the colour as a list of three
// numbers. Each call makes new lists, so two songs do not share one colour list.
rt::Ref<rt::DynArray> newSong(const rt::String& name) {
  return rt::make<rt::DynArray>(std::initializer_list<rt::Value>{
      name, "dad", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{146, 113, 253})});
}

// An icon that reads as a non-zero whole number from its start is no icon name.
bool iconNeedsReset(const rt::Value& icon) {
  // A null icon also arises from an entry with fewer than two elements, for which elementAt gives
  // null.
  if (icon.isNull()) return true;
  // "12abc" reads as 12 and needs a reset; "dad" gives no number and "0" gives zero, so both stay
  // as they are.
  const auto number = rt::parseInt(icon.toText().view(), {.hex = false});
  return number && *number != 0;
}

}  // namespace

// Every input made here joins the list that the typing rule looks through. The list must exist
// before the first call, and the caller still has to add the input to its page.
WeekEditorState::InputText WeekEditorState::addInput(double x, double y, int32_t width) {
  auto input = rt::make<VxUIInputText>(x, y, width, "", 8);
  blockPressWhileTypingOn->push(input);
  return input;
}

void WeekEditorState::addEditorBox() {
  // The box comes first because both page builders attach their page to it, and the "Week" tab is
  // selected once its page is there.
  UI_box = rt::make<VxUITabMenu>(nullptr, nullptr, tabList({"Week", "Other"}), nullptr, true);
  UI_box->resize(250, 375);
  // Both positions are read from the box's own size, so they follow the resize. On a 1280 by 720
  // screen the box stands at 1030, 345, in the bottom right corner.
  UI_box->set_x(VxG::width - UI_box->get_width());
  UI_box->set_y(VxG::height - UI_box->get_height());
  UI_box->scrollFactor->set(0, 0);
  addWeekUI();
  addOtherUI();
  UI_box->set_selected_tab_id("Week");
  add(UI_box);

  // The click actions are bound weakly, so a button does not keep alive the screen that owns it.
  addBottomButtons(*this, 650,
                   {{"Load Week", -120, rt::bindWeak(this, &WeekEditorState::onLoadWeekClick)},
                    {"Freeplay", 0, rt::bindWeak(this, &WeekEditorState::onFreeplayClick)},
                    {"Save Week", 120, rt::bindWeak(this, &WeekEditorState::onSaveWeekClick)}});
}

void WeekEditorState::addBottomButtons(backend::MusicBeatState& page, double y,
                                       std::initializer_list<BottomButton> buttons) {
  for (const auto& b : buttons) {
    auto button = rt::make<vexel::ui::VxButton>(0, y, b.label, b.click);
    // With a screen 1280 wide and a button 80 wide the centre gives x 600, and a shift of -120
    // moves it to 480. The width is known only after the button is made, so x is set afterwards.
    button->set_x((VxG::width - button->get_width()) * 0.5 + b.shift);
    page.add(button);
  }
}

void WeekEditorState::addWeekUI() {
  auto page = makePage(UI_box, "Week");
  // Each row takes its y from the one above: 30, 70, 110, 170, 230, 270, then 310 for the
  // checkbox. Moving one input therefore moves everything below it. The three character inputs
  // share a row at x 10, 85 and 160.
  songsInputText = addInput(10, 30, 200);
  opponentInputText = addInput(10, songsInputText->y + 40, 70);
  radorurivInputText = addInput(opponentInputText->x + 75, opponentInputText->y, 70);
  girlfriendInputText = addInput(radorurivInputText->x + 75, opponentInputText->y, 70);
  backgroundInputText = addInput(10, opponentInputText->y + 40, 120);
  displayNameInputText = addInput(10, backgroundInputText->y + 60, 200);
  weekNameInputText = addInput(10, displayNameInputText->y + 60, 150);
  weekFileInputText = addInput(10, weekNameInputText->y + 40, 100);
  reloadWeekThing();

  hideCheckbox = rt::make<VxUICheckBox>(10, weekFileInputText->y + 40, rt::Value(), rt::Value(),
                                        "Hide Week from Story Mode?", 100, nullptr,
                                        rt::bindWeak(this, &WeekEditorState::onHideStoryMode));

  // The one "Characters:" label serves all three inputs of its row, so the other two have no entry
  // here.
  const std::pair<InputText, const char*> labels[] = {{songsInputText, "Songs:"},
                                                      {opponentInputText, "Characters:"},
                                                      {backgroundInputText, "Background Asset:"},
                                                      {displayNameInputText, "Display Name:"},
                                                      {weekNameInputText, "Week Name (for Reset Score Menu):"},
                                                      {weekFileInputText, "Week File:"}};
  for (const auto& [input, text] : labels) page->add(label(input->x, input->y - 18, text));
  for (const InputText& input : {songsInputText, opponentInputText, radorurivInputText, girlfriendInputText,
                                 backgroundInputText, displayNameInputText, weekNameInputText, weekFileInputText})
    page->add(input);
  page->add(hideCheckbox);
  UI_box->addGroup(page);
}

void WeekEditorState::addOtherUI() {
  auto page = makePage(UI_box, "Other");
  lockedCheckbox = rt::make<VxUICheckBox>(10, 30, rt::Value(), rt::Value(), "Week starts Locked", 100, nullptr,
                                          rt::bindWeak(this, &WeekEditorState::onLocked));
  hiddenUntilUnlockCheckbox =
      rt::make<VxUICheckBox>(10, lockedCheckbox->y + 25, rt::Value(), rt::Value(), "Hidden until Unlocked", 110,
                             nullptr, rt::bindWeak(this, &WeekEditorState::onHiddenUntilUnlocked));
  // The dimmed look matches what onLocked sets for an unlocked week: 0.4, against 0.4 + 0.6 = 1
  // for a locked one.
  hiddenUntilUnlockCheckbox->set_alpha(0.4);
  // The rows are chained here too: checkboxes at 30 and 55, inputs at 110 and 170. The labels are
  // placed from the inputs and move with them.
  weekBeforeInputText = addInput(10, hiddenUntilUnlockCheckbox->y + 55, 100);
  difficultiesInputText = addInput(10, weekBeforeInputText->y + 60, 200);

  page->add(label(10, weekBeforeInputText->y - 28, "Week File name of the Week you have\nto finish for Unlocking:"));
  page->add(label(10, difficultiesInputText->y - 20, "Difficulties:"));
  page->add(label(10, difficultiesInputText->y + 20,
                  "Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes."));
  page->add(weekBeforeInputText);
  page->add(difficultiesInputText);
  page->add(hiddenUntilUnlockCheckbox);
  page->add(lockedCheckbox);
  UI_box->addGroup(page);
}

void WeekEditorState::onHideStoryMode() { weekFile->set("hideStoryMode", hideCheckbox->checked); }

// The checkbox asks for "locked" while the record stores the opposite, `startUnlocked`, hence the
// negation. The lock image of the preview and the strength of the second checkbox follow the same
// value.
void WeekEditorState::onLocked() {
  const bool locked = lockedCheckbox->checked;
  weekFile->set("startUnlocked", !locked);
  lock->set_visible(locked);
  hiddenUntilUnlockCheckbox->set_alpha(0.4 + 0.6 * (locked ? 1 : 0));
}

void WeekEditorState::onHiddenUntilUnlocked() {
  weekFile->set("hiddenUntilUnlocked", hiddenUntilUnlockCheckbox->checked);
}

void WeekEditorState::onLoadWeekClick() { loadWeek(); }

void WeekEditorState::onFreeplayClick() {
  MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(weekFile));
}

void WeekEditorState::onSaveWeekClick() { saveWeek(weekFile); }

// Other events, and senders that are not text inputs, are ignored. The sender is compared by
// identity with the page's inputs to find the member to write. The record gets the trimmed text,
// while the input itself keeps what was typed.
void WeekEditorState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  if (name != VxUIInputText::CHANGE_EVENT) return;
  auto input = sender.as<VxUIInputText>();
  if (!input) return;
  const rt::String text = rt::trim(input->text);
  // The file name is no member of the week record; it lives in the static `weekFileName`, from
  // which saveWeek builds the name it offers.
  if (input == weekFileInputText) {
    weekFileName = text;
    reloadWeekThing();
  } else if (input == opponentInputText || input == radorurivInputText || input == girlfriendInputText) {
    // Whichever of the three inputs changed, all three places are written, so a list made here is
    // complete at once. Place 0 is the opponent and 2 the girlfriend.
    auto characters = weekFile->get("weekCharacters").as<rt::DynArray>();
    if (!characters) {
      characters = rt::make<rt::DynArray>();
      weekFile->set("weekCharacters", characters);
    }
    characters->set(0, rt::trim(opponentInputText->text));
    characters->set(1, rt::trim(radorurivInputText->text));
    characters->set(2, rt::trim(girlfriendInputText->text));
    updateText();
  } else if (input == backgroundInputText) {
    weekFile->set("weekBackground", text);
    reloadBG();
  } else if (input == displayNameInputText) {
    weekFile->set("storyName", text);
    updateText();
  } else if (input == weekNameInputText) {
    weekFile->set("weekName", text);
  } else if (input == songsInputText) {
    songsFromInput();
    updateText();
  } else if (input == weekBeforeInputText) {
    weekFile->set("weekBefore", text);
  } else if (input == difficultiesInputText) {
    // Stored as the one string typed, commas included; unlike the songs it is not split into a
    // list.
    weekFile->set("difficulties", text);
  }
}

// Icons and colours belong to positions in the list, not to song names. A week without
// a `songs` list (or with another value there) gets one, after its other members.
void WeekEditorState::songsFromInput() {
  // "Fresh, Dad Battle" gives two names without the space after the comma. A blank piece is kept:
  // "a,,b" gives three names, the middle one empty, so the names after it keep their positions.
  std::vector<rt::String> names;
  for (const rt::String& part : rt::trim(songsInputText->text).split(",")) names.push_back(rt::trim(part));
  auto songs = songsOf(weekFile);
  if (!songs) {
    songs = rt::make<rt::DynArray>();
    weekFile->set("songs", songs);
  }
  while (songs->length() > static_cast<int32_t>(names.size())) songs->pop();
  // With entries A, B, C and the text "A, C", the third entry has just been dropped and the second
  // is renamed to C, keeping the icon and colour it had as B.
  for (int32_t i = 0; i < static_cast<int32_t>(names.size()); i++) {
    auto entry = i < songs->length() ? songs->get(i).as<rt::DynArray>() : nullptr;
    if (!entry) {
      // Past the end, or an entry that is no list: a fresh one at that place.
      if (i < songs->length()) songs->set(i, newSong(names[i]));
      else songs->push(newSong(names[i]));
      // The fresh entry already has its name, icon and colour, so the steps below are only for
      // entries that are kept.
      continue;
    }
    entry->set(0, names[i]);
    // Icon and colour are reset together, so a replaced icon does not keep the colour chosen for
    // the old one.
    if (iconNeedsReset(elementAt(entry, 1))) {
      entry->set(1, "dad");
      entry->set(2, rt::make<rt::DynArray>(std::initializer_list<rt::Value>{146, 113, 253}));
    }
  }
}

}  // namespace states::editors
