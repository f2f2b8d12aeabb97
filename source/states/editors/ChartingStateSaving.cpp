// Writing the chart, and its events alone, as tab-indented JSON through the save dialog.
#include "runtime/Json.h"
#include "runtime/StringTools.h"
#include "source/backend/ChartData.h"
#include "source/backend/Paths.h"
#include "source/states/editors/ChartingState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace states::editors {

using vexel::VxG;

// Puts the song's events in time order, turns the song or its events into JSON text and offers
// that text in a save dialog. Both save methods sort first, serialise second and open the dialog
// only for non-empty text. The dialog object lives in _file until the select, cancel or error
// handler drops it together with its listeners.
int32_t ChartingState::sortByTime(const rt::Value& a, const rt::Value& b) {
  const double ta = chart::at(a, 0).toFloat(), tb = chart::at(b, 0).toFloat();
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

// Stable: events of one time keep the order they were placed in.
void ChartingState::sortEvents() {
  // The list belongs to _song, so the new order stays in the chart being edited even if the dialog
  // is cancelled.
  auto events = chart::list(chart::field(_song, chart::names().events));
  if (events && events->length() >= 2) events->sort(&ChartingState::sortByTime);
}

rt::String ChartingState::chartJson(const rt::Value& record, std::string_view indent) {
  try {
    // A value thrown by the serialiser becomes a null string, which both callers test before they
    // open a dialog.
    return rt::Json::stringify(record, indent);
  } catch (const rt::Thrown&) {
    return rt::String();
  }
}

void ChartingState::saveLevel() {
  sortEvents();
  auto record = rt::make<rt::Record>();
  record->set("song", _song);
  const rt::String json = chartJson(rt::Value(record), "\t");
  if (!json.isNull() && json.length() > 0)
    openSaveDialog(rt::trim(json), backend::Paths::formatToSongPath(_song->get("song").toText()) + ".json");
}

void ChartingState::saveEvents() {
  sortEvents();
  // Gives the same outer shape as a full chart, {"song": {"events": [...]}}, without the other
  // song fields.
  auto events = rt::make<rt::Record>();
  events->set("events", _song->get(chart::names().events));
  auto record = rt::make<rt::Record>();
  record->set("song", events);
  const rt::String json = chartJson(rt::Value(record), "\t");
  if (!json.isNull() && json.length() > 0) openSaveDialog(rt::trim(json), "events.json");
}

void ChartingState::openSaveDialog(const rt::String& data, const rt::String& name) {
  _file = rt::make<prism::FileReference>();
  // Listeners go on before save() so that no outcome can arrive unheard.
  _file->addEventListener(prism::FileReference::SELECT, rt::bindWeak(this, &ChartingState::onSaveComplete));
  _file->addEventListener(prism::FileReference::CANCEL, rt::bindWeak(this, &ChartingState::onSaveCancel));
  _file->addEventListener(prism::FileReference::IO_ERROR, rt::bindWeak(this, &ChartingState::onSaveError));
  _file->save(data, name);
}

void ChartingState::forgetSaveDialog() {
  if (!_file) return;
  // Must name the same event and handler pairs as openSaveDialog.
  _file->removeEventListener(prism::FileReference::SELECT, rt::bindWeak(this, &ChartingState::onSaveComplete));
  _file->removeEventListener(prism::FileReference::CANCEL, rt::bindWeak(this, &ChartingState::onSaveCancel));
  _file->removeEventListener(prism::FileReference::IO_ERROR, rt::bindWeak(this, &ChartingState::onSaveError));
  _file = nullptr;
}

void ChartingState::onSaveComplete(rt::Value) {
  forgetSaveDialog();
  VxG::log->notice("Successfully saved LEVEL DATA.");
}

void ChartingState::onSaveCancel(rt::Value) { forgetSaveDialog(); }

void ChartingState::onSaveError(rt::Value) {
  forgetSaveDialog();
  VxG::log->error("Problem saving Level data");
}

}  // namespace states::editors
