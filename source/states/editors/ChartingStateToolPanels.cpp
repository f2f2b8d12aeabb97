// Three of the side panels: events (the catalogue with the mods' custom events, the
// shown event of the selected group, adding and removing events), charting (the
// editor's working switches, remembered in the default save) and data (the chart's
// game-over texts, note and splash skins and note colouring).
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <unordered_set>
#include <vector>

#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ChartData.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/TextAssets.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace states::editors {

using vexel::VxG;
using namespace vexel::addons::ui;

namespace {

// Builds the Events, Charting and Data pages of the editor's side box and the actions behind their
// widgets. Each page is filled with widgets and then handed to the box. Callbacks reach the editor
// through a weak reference and change the chart record, the save data or the playing tracks
// directly, mostly followed by a redraw of the grid or waveform. Events are picked by their index
// in one catalogue, to which the mods' event files are appended before the drop-down is made.
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

// A callback that runs the action on the editor while it lives (widgets outlive no
// editor, but their callbacks must not keep it alive).
rt::Value onEditor(ChartingState* editor, std::function<void(ChartingState&, rt::Args)> action) {
  // Once the editor is gone, lock() yields nothing and the callback returns without running the
  // action.
  rt::WeakRef<ChartingState> weak(editor);
  return rt::closure([weak, action = std::move(action)](rt::Args args) {
    if (auto self = weak.lock()) action(*self, args);
    return rt::Value();
  });
}

rt::Ref<VxUI> makePage(const rt::Ref<VxUITabMenu>& box, const char* name) {
  auto page = rt::make<VxUI>(nullptr, box);
  page->name = name;
  return page;
}

rt::Ref<vexel::text::VxText> caption(double x, double y, const rt::String& text) {
  return rt::make<vexel::text::VxText>(x, y, 0, text);
}

// A caption 15 px above the widget, at its x.
rt::Ref<vexel::text::VxText> captionAbove(const rt::Ref<vexel::VxSprite>& widget, const rt::String& text) {
  return caption(widget->x, widget->y - 15, text);
}

// ---- the editor's switches in the default save ----

rt::Ref<rt::Record> saveData() { return VxG::save ? VxG::save->data.as<rt::Record>() : nullptr; }

// An absent switch is written as false first.
bool savedSwitch(const char* key) {
  // With no save record the switch reads as false and no default is written.
  auto data = saveData();
  if (!data) return false;
  if (data->get(key).isNull()) data->set(key, false);
  return data->get(key).toBool();
}

void storeSwitch(const char* key, bool value) {
  // With no save record the change is dropped: the box still shows it, but it is not remembered.
  if (auto data = saveData()) data->set(key, value);
}

// ---- the mods' custom events ----

// The folders whose ".txt" files name custom events, in the order they join the
// catalogue. A mod name that is no single folder below "mods/" would reach elsewhere and
// is left out; an empty current mod stands for the mods root, listed first already.
std::vector<rt::String> customEventFolders() {
  // Each path ends in a slash because appendCustomEvents joins the file name straight onto it.
  std::vector<rt::String> folders{"mods/custom_events/"};
  auto modFolder = [&](const rt::String& mod) {
    if (backend::Mods::isPlainFolderName(mod)) folders.push_back("mods/" + mod + "/custom_events/");
  };
  // The order decides who wins a duplicate name: the mods root first, then the current mod, then
  // the global mods. A current mod that is also global is listed twice, which adds nothing new, as
  // its names are already taken by then.
  modFolder(backend::Mods::currentModDirectory);
  if (backend::Mods::globalMods)
    for (const rt::String& mod : *backend::Mods::globalMods) modFolder(mod);
  return folders;
}

// The file's whole text; null (with a diagnostic line) when it cannot be read.
rt::String readEventFile(const rt::String& path) {
  // A failed read becomes null, which the caller can tell apart from the empty text of an empty
  // file.
  try {
    return backend::textassets::read(path);
  } catch (const std::exception& e) {
    RT_TRACE("Could not read the event file " + path + ": " + rt::caughtValue(e).toText());
    return rt::String();
  }
}

// Appends [name, description] per custom event file; the first file of a name wins
// (built-in names do not count), an unreadable one is skipped.
void appendCustomEvents(rt::DynArray& catalogue) {
  // Holds just the names added in this call, so a custom file named like a built-in event gives a
  // second entry. Calling this twice on one catalogue would append the custom events twice.
  std::unordered_set<rt::String> added;
  for (const rt::String& folder : customEventFolders()) {
    if (!backend::files::isDirectory(folder)) continue;
    std::vector<rt::String> entries;
    // If the listing throws, entries stays empty, the loop below does nothing and the next folder
    // is still tried.
    try {
      entries = rt::FileSystem::readDirectory(folder);
    } catch (const std::exception& e) {
      RT_TRACE("Could not list " + folder + ": " + rt::caughtValue(e).toText());
    }
    for (const rt::String& entry : entries) {
      const rt::String path = folder + entry;
      // The directory test also drops a folder whose name ends in ".txt".
      if (backend::files::isDirectory(path) || entry == "readme.txt" || !rt::endsWith(entry, ".txt")) continue;
      // Cuts the four characters of ".txt": "Shake.txt" has 9, so the first 5 remain, "Shake".
      const rt::String name = entry.substr(0, entry.length() - 4);
      if (added.count(name)) continue;
      const rt::String description = readEventFile(path);
      // Skipped before the name is recorded, so a readable file of the same name in a later folder
      // can still supply the event. An empty file is not null and joins with an empty description.
      if (description.isNull()) continue;
      added.insert(name);
      catalogue.push(chart::listOf({name, description}));
    }
  }
}

// A small square button with the label offset the panel's buttons share.
rt::Ref<vexel::ui::VxButton> squareButton(double x, double y, const char* label, rt::Value onClick,
                                          const rt::Ref<vexel::ui::VxButton>& sizeOf = nullptr) {
  auto button = rt::make<vexel::ui::VxButton>(x, y, label, std::move(onClick));
  // The default button's height serves as both sides. With sizeOf given, that button's current
  // size is copied instead, which keeps a row of buttons equal.
  const double side = rt::clampToInt(button->get_height());
  if (sizeOf)
    button->setGraphicSize(rt::clampToInt(sizeOf->get_width()), rt::clampToInt(sizeOf->get_height()));
  else
    button->setGraphicSize(side, side);
  // Refreshed after the resize because addEventsUI places the next button by this one's width.
  button->updateHitbox();
  button->label->set_size(12);
  ChartingState::setAllLabelsOffset(button, -30, 0);
  return button;
}

}  // namespace

// ---- events ----

void ChartingState::addEventsUI() {
  auto page = makePage(UI_box, "Events");
  // Must run before the names are collected: the drop-down's ids are positions in eventStuff, so
  // the list may not be reordered or shortened while the drop-down is in use.
  appendCustomEvents(*eventStuff);

  descText = caption(20, 200, chart::at(eventStuff->get(0), 0).toText());
  auto eventCaption = caption(20, 30, "Event:");

  auto names = rt::make<rt::Array<rt::String>>();
  for (const rt::Value& entry : *eventStuff) names->push(chart::at(entry, 0).toText());
  eventDropDown = rt::make<VxUIDropDownMenu>(20, 50, VxUIDropDownMenu::makeStrIdLabelArray(names, true),
                                             onEditor(this, [](ChartingState& self, rt::Args args) {
                                               // A callback without arguments passes a null string,
                                               // which chooseEvent treats as entry 0.
                                               self.chooseEvent(args.size() > 0 ? args[0].toText() : rt::String());
                                             }));
  blockPressWhileScrolling->push(eventDropDown);

  auto value1Caption = caption(20, 90, "Value 1:");
  value1InputText = rt::make<VxUIInputText>(20, 110, 100, "");
  blockPressWhileTypingOn->push(value1InputText);
  auto value2Caption = caption(20, 130, "Value 2:");
  value2InputText = rt::make<VxUIInputText>(20, 150, 100, "");
  blockPressWhileTypingOn->push(value2InputText);

  // The buttons form a chain in which each starts at the right edge of the one before, with gaps
  // of 10, 10, 20 and 10 px counted from the drop-down. They therefore have to be created from
  // left to right.
  auto removeButton =
      squareButton(eventDropDown->x + eventDropDown->get_width() + 10, eventDropDown->y, "-",
                   onEditor(this, [](ChartingState& self, rt::Args) { self.removeShownEvent(); }));
  removeButton->set_color(static_cast<int32_t>(0xFFFF0000u));
  removeButton->label->set_color(kWhite);
  // Takes the size of the remove button, and the two arrows after it pass that same size along.
  auto addButton = squareButton(removeButton->x + removeButton->get_width() + 10, removeButton->y, "+",
                                onEditor(this, [](ChartingState& self, rt::Args) { self.addEventToGroup(); }),
                                removeButton);
  addButton->set_color(static_cast<int32_t>(0xFF008000u));
  addButton->label->set_color(kWhite);
  auto previousButton =
      squareButton(addButton->x + addButton->get_width() + 20, addButton->y, "<",
                   onEditor(this, [](ChartingState& self, rt::Args) { self.changeEventSelected(-1); }), addButton);
  auto nextButton =
      squareButton(previousButton->x + previousButton->get_width() + 10, previousButton->y, ">",
                   onEditor(this, [](ChartingState& self, rt::Args) { self.changeEventSelected(1); }),
                   previousButton);

  // Starts 100 px left of the add button and ends 86 px past the next button's x. With those
  // buttons at 200 and 270 the text spans 100 to 356.
  selectedEventText = rt::make<vexel::text::VxText>(addButton->x - 100, addButton->y + addButton->get_height() + 6,
                                                    nextButton->x - addButton->x + 186, "Selected Event: None");
  selectedEventText->set_alignment("center");

  // The drop-down goes in last so that its opened list is drawn over the captions and fields
  // beneath it.
  for (const rt::Ref<vexel::VxSprite>& member :
       std::initializer_list<rt::Ref<vexel::VxSprite>>{eventCaption, value1Caption, value2Caption, removeButton,
                                                       addButton, previousButton, nextButton, selectedEventText,
                                                       descText, value1InputText, value2InputText, eventDropDown})
    page->add(member);
  UI_box->addGroup(page);
}

void ChartingState::chooseEvent(const rt::String& id) {
  // The id is an index in text form, so "3" picks the fourth catalogue entry. A null or
  // non-numeric id falls back to entry 0.
  const double parsed = id.isNull() ? 0 : rt::parseFloat(id.text());
  const int32_t n = std::isnan(parsed) ? 0 : rt::toInt(parsed);
  const rt::Value entry = chart::at(rt::Value(eventStuff), n);
  // The description follows the choice even when nothing is selected in the chart.
  if (descText) descText->set_text(chart::at(entry, 1).toText());
  if (!curSelectedNote) return;
  // An event holds its group in slot 1, as a list of single events whose slot 0 is the name. Only
  // the shown event's name is replaced; its values stay. With an ordinary note selected nothing is
  // written.
  if (chart::isEvent(curSelectedNote)) {
    if (auto shown = chart::list(chart::at(curSelectedNote->get(1), curEventSelected)))
      shown->set(0, chart::at(entry, 0));
  }
  updateGrid();
}

void ChartingState::removeShownEvent() {
  if (!curSelectedNote || !chart::isEvent(curSelectedNote)) return;
  auto group = chart::list(curSelectedNote->get(1));
  // The last event of a group takes the whole group out of the song, so no empty group stays in
  // the chart. The selection is dropped too, as it would point at a removed entry.
  if (chart::length(group) < 2) {
    if (auto events = chart::list(chart::field(_song, chart::names().events))) {
      const int32_t at = events->indexOf(rt::Value(curSelectedNote));
      if (at >= 0) events->removeAt(at);
    }
    curSelectedNote = nullptr;
  } else {
    group->removeAt(curEventSelected);
  }
  // The event before the removed one is shown next: removing index 2 of three leaves two and shows
  // index 1. Removing index 0 gives -1, which is raised to 0, the event that moved up.
  --curEventSelected;
  if (curEventSelected < 0) curEventSelected = 0;
  else if (curSelectedNote && curEventSelected >= chart::length(group)) curEventSelected = chart::length(group) - 1;
  // Comes after the index is settled, so the panel is refreshed for an event that still exists.
  changeEventSelected();
  updateGrid();
}

void ChartingState::addEventToGroup() {
  if (!curSelectedNote || !chart::isEvent(curSelectedNote)) return;
  // The new event has three empty slots, the first being the name that chooseEvent fills in later.
  // It goes to the end of the group.
  if (auto group = chart::list(curSelectedNote->get(1))) group->push(chart::listOf({"", "", ""}));
  changeEventSelected(1);
  updateGrid();
}

// ---- charting ----

void ChartingState::addChartingUI() {
  auto page = makePage(UI_box, "Charting");
  auto checkBox = [](double x, double y, const char* label, int32_t labelWidth, bool checked) {
    // No callback is attached at this point, so setting the starting state runs no action and
    // stores nothing.
    auto box = rt::make<VxUICheckBox>(x, y, rt::Value(), rt::Value(), label, labelWidth);
    box->set_checked(checked);
    return box;
  };

  // At most one waveform source: a checked box clears the other two.
  struct Waveform {
    const char* label;
    const char* key;
    double x;
  };
  static constexpr Waveform kWaveforms[] = {{"Waveform\n(Instrumental)", "chart_waveformInst", 10},
                                            {"Waveform\n(Main Vocals)", "chart_waveformVoices", 110},
                                            {"Waveform\n(Opp. Vocals)", "chart_waveformOppVoices", 210}};
  auto waveforms = rt::make<rt::Array<CheckBox>>();
  bool previousChecked = false;
  for (const Waveform& w : kWaveforms) {
    const bool checked = savedSwitch(w.key) && !previousChecked;
    waveforms->push(checkBox(w.x, 90, w.label, 85, checked));
    previousChecked = checked;
  }
  // Each callback needs all three boxes, and each box owns its callback. Strong references would
  // make the boxes keep one another alive, so weak ones are captured.
  std::array<rt::WeakRef<VxUICheckBox>, 3> boxes;
  for (int32_t i = 0; i < 3; ++i) boxes[i] = rt::WeakRef<VxUICheckBox>(waveforms->get(i));
  for (int32_t i = 0; i < 3; ++i) {
    waveforms->get(i)->callback = onEditor(this, [boxes, i](ChartingState& self, rt::Args) {
      // Switching the middle box on clears the other two and stores false, true, false; switching
      // it off stores false for all three. A box that no longer exists is passed over and its key
      // left alone.
      for (int32_t j = 0; j < 3; ++j) {
        auto box = boxes[j].lock();
        if (!box) continue;
        if (j != i) box->set_checked(false);
        storeSwitch(kWaveforms[j].key, j == i && box->checked);
      }
      // Redrawn only after the whole loop, when boxes and keys agree.
      self.updateWaveform();
    });
  }

  // A box remembered under a save key: it starts as saved and stores each click.
  auto savedBox = [&](double x, double y, const char* label, int32_t labelWidth, const char* key,
                      std::function<void(ChartingState&, bool)> alsoDo = nullptr) {
    auto box = checkBox(x, y, label, labelWidth, savedSwitch(key));
    rt::WeakRef<VxUICheckBox> weakBox(box);
    // The key is captured as a bare pointer, which holds because the callers pass string literals.
    // A key built at run time would need a copy.
    box->callback = onEditor(this, [weakBox, key, alsoDo](ChartingState& self, rt::Args) {
      auto clicked = weakBox.lock();
      if (!clicked) return;
      // Stored before the extra action runs, so that action finds the save already up to date.
      storeSwitch(key, clicked->checked);
      if (alsoDo) alsoDo(self, clicked->checked);
    });
    return box;
  };
  // A mute box: the track silent while checked, at its stepper's volume otherwise.
  auto muteBox = [&](double x, double y, const char* label, rt::Ref<vexel::sound::VxSound> ChartingState::*track,
                     Stepper ChartingState::*volume) {
    // Muting is not remembered: the box starts unchecked in each new editor.
    auto box = checkBox(x, y, label, 100, false);
    rt::WeakRef<VxUICheckBox> weakBox(box);
    box->callback = onEditor(this, [weakBox, track, volume](ChartingState& self, rt::Args) {
      auto clicked = weakBox.lock();
      // The track is looked up at click time through a member pointer, so a track replaced since
      // the page was built is still the one muted. A null pointer stands for the music, which is
      // no member of the editor.
      const auto& sound = track ? self.*track : VxG::sound->music;
      if (!clicked || !sound) return;
      // Also read at click time, since the instrumental's mute box is made before the volume
      // steppers exist.
      const Stepper& stepper = self.*volume;
      // With the stepper at 0.6, checking gives 0 and unchecking gives 0.6; without a stepper,
      // unchecking gives full volume.
      sound->set_volume(clicked->checked ? 0 : (stepper ? stepper->value : 1));
    });
    return box;
  };

  check_mute_inst = muteBox(10, 280, "Mute Instrumental (in editor)", nullptr, &ChartingState::instVolume);
  mouseScrollingQuant = savedBox(10, 190, "Mouse Scrolling Quantization", 100, "mouseScrollingQuant",
                                 [](ChartingState& self, bool on) { self.mouseQuant = on; });
  // The box's extra action runs on clicks only, so the remembered state has to be copied here
  // once. create() does the same for vortex and ignoreWarnings by reading the save itself.
  mouseQuant = mouseScrollingQuant->checked;
  check_vortex = savedBox(10, 160, "Vortex Editor (BETA)", 100, "chart_vortex", [](ChartingState& self, bool on) {
    // Set without the editor object: the flag is static and shared by all editors, while the grid
    // rebuilt next belongs to this one.
    vortex = on;
    self.reloadGridLayer();
  });
  check_warnings = savedBox(10, 120, "Ignore Progress Warnings", 100, "ignoreWarnings",
                            [](ChartingState& self, bool on) { self.ignoreWarnings = on; });
  check_mute_vocals = muteBox(10, 310, "Mute Main Vocals (in editor)", &ChartingState::vocals,
                              &ChartingState::voicesVolume);
  check_mute_vocals_opponent = muteBox(130, 310, "Mute Opp. Vocals (in editor)", &ChartingState::opponentVocals,
                                       &ChartingState::voicesOppVolume);
  // With no extra action, a click on these boxes changes just the key in the save.
  playSoundBf = savedBox(10, 340, "Play Sound (Radoruriv notes)", 100, "chart_playSoundBf");
  playSoundDad = savedBox(130, 340, "Play Sound (Opponent notes)", 100, "chart_playSoundDad");
  metronome = savedBox(10, 15, "Metronome Enabled", 100, "chart_metronome");

  // Starts from the chart's own bpm, moves in steps of 5 and stays within 1 to 1500.
  metronomeStepper = rt::make<VxUINumericStepper>(15, 55, 5, chart::field(_song, chart::names().bpm).toFloat(), 1,
                                                  1500, 1);
  metronomeOffsetStepper = rt::make<VxUINumericStepper>(115, 55, 25, 0, 0, 1000, 1);
  blockPressWhileTypingOnStepper->push(metronomeStepper);
  blockPressWhileTypingOnStepper->push(metronomeOffsetStepper);
  disableAutoScrolling = savedBox(130, 15, "Disable Autoscroll (Not Recommended)", 120, "chart_noAutoScroll");

  auto volumeStepper = [&](double x, const char* name, const rt::Ref<vexel::sound::VxSound>& sound) {
    // Starts at the track's present volume, or at 1 when there is no such track, so building the
    // page does not change what is heard.
    auto stepper = rt::make<VxUINumericStepper>(x, 250, 0.1, sound ? sound->get_volume() : 1, 0, 1, 1);
    stepper->name = name;
    blockPressWhileTypingOnStepper->push(stepper);
    return stepper;
  };
  instVolume = volumeStepper(15, "inst_volume", VxG::sound->music);
  voicesVolume = volumeStepper(115, "voices_volume", vocals);
  voicesOppVolume = volumeStepper(215, "voices_opp_volume", opponentVocals);

  // The field is handed over by name, so renaming playbackSpeed means changing this text too. The
  // rate runs from 0.5 to 3.
  sliderRate = rt::make<VxUISlider>(rt::Value(rt::Ref<ChartingState>(this)), "playbackSpeed", 120, 120, 0.5, 3, 150,
                                    15, 5, kWhite, kBlack);
  if (sliderRate->nameLabel) sliderRate->nameLabel->set_text("Playback Rate");

  page->add(sliderRate);
  // Captions take their place from the widgets' x and y, so they are made before the widgets
  // themselves are added, which would shift those coordinates.
  for (const auto& [widget, text] : {std::pair<rt::Ref<vexel::VxSprite>, const char*>{metronomeStepper, "BPM:"},
                                     {metronomeOffsetStepper, "Offset (ms):"},
                                     {instVolume, "Inst Volume"},
                                     {voicesVolume, "Main Vocals"},
                                     {voicesOppVolume, "Opp. Vocals"}})
    page->add(captionAbove(widget, text));
  for (const rt::Ref<vexel::VxSprite>& member : std::initializer_list<rt::Ref<vexel::VxSprite>>{
           metronome, disableAutoScrolling, metronomeStepper, metronomeOffsetStepper, waveforms->get(0),
           waveforms->get(1), waveforms->get(2), instVolume, voicesVolume, voicesOppVolume, check_mute_inst,
           check_mute_vocals, check_mute_vocals_opponent, check_vortex, mouseScrollingQuant, check_warnings,
           playSoundBf, playSoundDad})
    page->add(member);
  UI_box->addGroup(page);
}

// ---- data ----

void ChartingState::addDataUI() {
  auto page = makePage(UI_box, "Data");
  // A chart text field: the chart's value, or empty when it has none.
  auto chartField = [&](double x, double y, const char* key) {
    // Shows an absent value as an empty field instead of the text of a null. Reading it does not
    // create the key in the chart.
    const rt::Value value = chart::field(_song, rt::String(key));
    auto field = rt::make<VxUIInputText>(x, y, 150, value.isNull() ? rt::String("") : value.toText(), 8);
    blockPressWhileTypingOn->push(field);
    return field;
  };
  gameOverCharacterInputText = chartField(10, 25, "gameOverChar");
  // Each field is placed 35 px below the previous one, giving y = 25, 60, 95 and 130. Moving the
  // first moves the rest.
  gameOverSoundInputText = chartField(10, gameOverCharacterInputText->y + 35, "gameOverSound");
  gameOverLoopInputText = chartField(10, gameOverSoundInputText->y + 35, "gameOverLoop");
  gameOverEndInputText = chartField(10, gameOverLoopInputText->y + 35, "gameOverEnd");

  auto noteRgb = rt::make<VxUICheckBox>(10, 170, rt::Value(), rt::Value(), "Disable Note RGB", 100);
  noteRgb->set_checked(chart::flag(_song, "disableNoteRGB"));
  // The box owns the callback, so a strong reference back to it would keep the box alive for good.
  rt::WeakRef<VxUICheckBox> weakBox(noteRgb);
  noteRgb->callback = onEditor(this, [weakBox](ChartingState& self, rt::Args) {
    auto box = weakBox.lock();
    if (!box) return;
    // Goes straight into the song record, so the redraw that follows and a later save both see it.
    self._song->set("disableNoteRGB", box->checked);
    self.updateGrid();
  });

  noteSkinInputText = chartField(10, 280, "arrowSkin");
  noteSplashesInputText = chartField(noteSkinInputText->x, noteSkinInputText->y + 35, "splashSkin");
  auto changeNotes = rt::make<vexel::ui::VxButton>(
      noteSplashesInputText->x + 5, noteSplashesInputText->y + 20, "Change Notes",
      onEditor(this, [](ChartingState& self, rt::Args) {
        // The typed texture enters the chart on this click, and the grid is then rebuilt with it.
        // The splash texture is not touched by this button.
        self._song->set("arrowSkin", self.noteSkinInputText->text);
        self.updateGrid();
      }));

  // The labels are placed before their fields join the page (which moves them onto it).
  std::vector<rt::Ref<vexel::text::VxText>> labels;
  for (const auto& [field, text] :
       {std::pair<rt::Ref<vexel::VxSprite>, const char*>{gameOverCharacterInputText, "Game Over Character Name:"},
        {gameOverSoundInputText, "Game Over Death Sound (sounds/):"},
        {gameOverLoopInputText, "Game Over Loop Music (music/):"},
        {gameOverEndInputText, "Game Over Retry Music (music/):"},
        {noteSkinInputText, "Note Texture:"},
        {noteSplashesInputText, "Note Splashes Texture:"}})
    labels.push_back(captionAbove(field, text));
  for (const rt::Ref<vexel::VxSprite>& member : std::initializer_list<rt::Ref<vexel::VxSprite>>{
           gameOverCharacterInputText, gameOverSoundInputText, gameOverLoopInputText, gameOverEndInputText, noteRgb,
           changeNotes, noteSkinInputText, noteSplashesInputText})
    page->add(member);
  // Fields and labels are moved by the same amount as they join, so a label made at y = 265 for a
  // field at 280 stays 15 px above it.
  for (const auto& label : labels) page->add(label);
  UI_box->addGroup(page);
}

}  // namespace states::editors
