// What the panels' check boxes, steppers and text fields report: each change goes into
// the chart, the selection or the sounds, and what shows it is redrawn.
#include <cmath>

#include "runtime/Num.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states::editors {

using backend::Conductor;
using vexel::VxG;
using namespace vexel::addons::ui;

namespace {

// The stepper's value is applied first and a checked mute box then overrides it with 0, so moving
// the stepper of a muted track keeps it silent. A null box counts as not muted.
void setVolume(const rt::Ref<vexel::sound::VxSound>& track, double value, const ChartingState::CheckBox& mute) {
  if (!track) return;
  track->set_volume(value);
  if (mute && mute->checked) track->set_volume(0);
}

}  // namespace

// Dispatches on the event name, then on the check box's label text, the stepper's name or the
// identity of the text field. The strings must match what the panels give their controls: a
// control renamed there falls through here without effect.
void ChartingState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  const auto& n = chart::names();
  const rt::Value sec = currentSection();
  if (name == VxUICheckBox::CLICK_EVENT) {
    auto box = sender.as<VxUICheckBox>();
    auto label = box ? box->getLabel() : nullptr;
    if (!label) return;
    const rt::String& text = label->text;
    if (text == "Alt Animation") {
      rt::Reflect::setField(sec, n.altAnim, box->checked);
    } else if (text == "Change BPM") {
      rt::Reflect::setField(sec, n.changeBPM, box->checked);
      VxG::log->add("changed bpm shit");
    } else if (text == "GF section") {
      rt::Reflect::setField(sec, n.gfSection, box->checked);
      updateGrid();
      updateHeads();
    } else if (text == "Must hit section") {
      rt::Reflect::setField(sec, n.mustHitSection, box->checked);
      updateGrid();
      updateHeads();
    }
  } else if (name == VxUINumericStepper::CHANGE_EVENT) {
    auto stepper = sender.as<VxUINumericStepper>();
    if (!stepper) return;
    const rt::String& which = stepper->name;
    const double value = stepper->value;
    if (which == "inst_volume") {
      setVolume(VxG::sound->music, value, check_mute_inst);
    } else if (which == "note_susLength") {
      // Slot 2 is null for an event and a sustain length for a note, which is how setupNoteData
      // tells them apart; a number written into an event would get it drawn as a note.
      if (curSelectedNote && chart::has(curSelectedNote, 2)) {
        curSelectedNote->set(2, value);
        updateGrid();
      }
    } else if (which == "section_beats") {
      rt::Reflect::setField(sec, n.sectionBeats, value);
      // The beat count decides the number of rows, so the backgrounds are rebuilt too;
      // reloadGridLayer ends by calling updateGrid.
      reloadGridLayer();
    } else if (which == "section_bpm") {
      rt::Reflect::setField(sec, n.bpm, value);
      updateGrid();
    } else if (which == "song_bpm") {
      _song->set(n.bpm, value);
      Conductor::mapBPMChanges(_song);
      Conductor::set_bpm(value);
      // Taken while the Conductor holds the song's tempo: updateGrid below sets the tempo in force
      // at the shown section, which a BPM change can make different.
      if (stepperSusLength) stepperSusLength->stepSize = std::ceil(Conductor::stepCrochet / 2);
      updateGrid();
    } else if (which == "song_speed") {
      _song->set(n.speed, value);
    } else if (which == "voices_opp_volume") {
      setVolume(opponentVocals, value, check_mute_vocals_opponent);
    } else if (which == "voices_volume") {
      setVolume(vocals, value, check_mute_vocals);
    }
  } else if (name == VxUIInputText::CHANGE_EVENT) {
    auto field = sender.as<VxUIInputText>();
    if (!field) return;
    const rt::String text = field->text;
    const struct {
      const InputText& field;
      const char* key;
    } chartTexts[] = {{noteSplashesInputText, "splashSkin"},      {noteSkinInputText, "arrowSkin"},
                      {gameOverCharacterInputText, "gameOverChar"}, {gameOverSoundInputText, "gameOverSound"},
                      {gameOverLoopInputText, "gameOverLoop"},    {gameOverEndInputText, "gameOverEnd"}};
    // These texts belong to the chart and not to a note, so they are matched before a selected
    // note is required.
    for (const auto& row : chartTexts) {
      if (row.field == field) {
        _song->set(row.key, text);
        return;
      }
    }
    if (!curSelectedNote) return;
    if (field == value1InputText || field == value2InputText) {
      // An event's slot 1 is a list of sub-events laid out as name, value 1, value 2, hence the
      // indexes 1 and 2 below. A note has its lane number there.
      const rt::Ref<rt::DynArray> shown = chart::list(chart::at(curSelectedNote->get(1), curEventSelected));
      if (!shown) return;
      shown->set(field == value1InputText ? 1 : 2, text);
      updateGrid();
    } else if (field == strumTimeInputText) {
      const double time = rt::parseFloat(text.text());
      // Text that is no number is stored as time 0. A NaN time would fail the comparisons of
      // updateGrid's event filter, and the event would no longer be drawn.
      curSelectedNote->set(0, std::isnan(time) ? 0.0 : time);
      updateGrid();
    }
  }
}

}  // namespace states::editors
