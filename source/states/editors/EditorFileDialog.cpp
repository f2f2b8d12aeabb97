/*
 * Opens a system dialog to load or save a record as JSON and handles its outcome through file
 * events. Each request makes a new FileReference in `_file` with listeners for select, cancel and
 * error, and each outcome handler calls forget, so a set `_file` means a dialog is still open and
 * further requests are dropped. For a load, the caller's functions wait in `loading_`: the first
 * judges the parsed record, the second takes it. A save turns the record into text before its
 * dialog opens.
 */
#include "source/states/editors/EditorFileDialog.h"

#include <utility>

#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace states::editors {

using vexel::VxG;

RT_REGISTER(EditorFileDialog)
void EditorFileDialog::bind(rt::ClassBuilder<EditorFileDialog>& c) {
  const rt::Value none;
  c.field("_file", &EditorFileDialog::_file);
  c.method("save", &EditorFileDialog::save, {"record", "defaultFileName"});
  c.staticMethod("toText", &EditorFileDialog::toText, {"record"});
  c.method("onLoadComplete", &EditorFileDialog::onLoadComplete, {{"_", none}});
  c.method("onLoadCancel", &EditorFileDialog::onLoadCancel, {{"_", none}});
  c.method("onLoadError", &EditorFileDialog::onLoadError, {{"_", none}});
  c.method("onSaveComplete", &EditorFileDialog::onSaveComplete, {{"_", none}});
  c.method("onSaveCancel", &EditorFileDialog::onSaveCancel, {{"_", none}});
  c.method("onSaveError", &EditorFileDialog::onSaveError, {{"_", none}});
  c.constructor<>();
}

void EditorFileDialog::listen(Listening kind) {
  // Has to run before listening_ changes, since forget uses the old kind to find the handlers to
  // remove.
  forget();
  listening_ = kind;
  _file = rt::make<prism::FileReference>();
  const bool load = kind == Listening::Load;
  _file->addEventListener(prism::FileReference::SELECT,
                          load ? rt::bindWeak(this, &EditorFileDialog::onLoadComplete)
                               : rt::bindWeak(this, &EditorFileDialog::onSaveComplete));
  _file->addEventListener(prism::FileReference::CANCEL,
                          load ? rt::bindWeak(this, &EditorFileDialog::onLoadCancel)
                               : rt::bindWeak(this, &EditorFileDialog::onSaveCancel));
  _file->addEventListener(prism::FileReference::IO_ERROR,
                          load ? rt::bindWeak(this, &EditorFileDialog::onLoadError)
                               : rt::bindWeak(this, &EditorFileDialog::onSaveError));
}

void EditorFileDialog::forget() {
  if (!_file) return;
  // The same three handlers that listen added must be named again, and listening_ tells which. A
  // null `_file` afterwards marks that no dialog is open, which load and save test.
  const bool load = listening_ == Listening::Load;
  _file->removeEventListener(prism::FileReference::SELECT,
                             load ? rt::bindWeak(this, &EditorFileDialog::onLoadComplete)
                                  : rt::bindWeak(this, &EditorFileDialog::onSaveComplete));
  _file->removeEventListener(prism::FileReference::CANCEL,
                             load ? rt::bindWeak(this, &EditorFileDialog::onLoadCancel)
                                  : rt::bindWeak(this, &EditorFileDialog::onSaveCancel));
  _file->removeEventListener(prism::FileReference::IO_ERROR,
                             load ? rt::bindWeak(this, &EditorFileDialog::onLoadError)
                                  : rt::bindWeak(this, &EditorFileDialog::onSaveError));
  _file = nullptr;
}

void EditorFileDialog::load(Adopt adopt) {
  // Here one function both judges and takes the record, so it is passed as the check with no take;
  // an unreadable file reaches it as a null record.
  load([adopt = std::move(adopt)](const Loaded& file) { return adopt(file.record); }, nullptr);
}

// One dialog at a time: the system refuses a second one, and starting it would drop the
// open one's outcome.
void EditorFileDialog::load(Check accepts, Take take) {
  if (_file) return;
  // Stored before browse, since onLoadComplete fetches both functions from here.
  loading_ = {std::move(accepts), std::move(take)};
  listen(Listening::Load);
  auto filters = rt::make<rt::Array<rt::Ref<prism::FileFilter>>>();
  filters->push(rt::make<prism::FileFilter>("JSON", "json"));
  _file->browse(filters);
}

rt::String EditorFileDialog::toText(const rt::Value& record) { return rt::Json::stringify(record, "\t"); }

void EditorFileDialog::save(const rt::Value& record, const rt::String& defaultFileName) {
  const rt::String text = toText(record);
  // Tested before listen, whose forget would cut off the dialog already open.
  if (_file || text.isNull() || text.length() == 0) return;
  listen(Listening::Save);
  _file->save(text, defaultFileName);
}

void EditorFileDialog::onLoadComplete(rt::Value) {
  // Read before forget, which drops the reference that holds them.
  const rt::String path = _file ? _file->get_path() : rt::String();
  const rt::String name = _file ? _file->get_name() : rt::String();
  forget();
  // A file that cannot be read or parsed reaches the editor as no record, so its own
  // check decides; the editor keeps what it had.
  Loaded file;
  // Stays null without a path or when reading fails; parsing is then skipped, and the check sees a
  // null record and notJson is not set.
  rt::String text;
  if (!path.isNull()) {
    try {
      text = rt::FileSystem::readText(path);
    } catch (const std::exception& error) {
      // A pipe, a device or a file too large for a text is there but refused: why is worth
      // a line. A missing file or a folder says nothing, as any choice without text does.
      if (rt::FileSystem::exists(path) && !rt::FileSystem::isDirectory(path))
        RT_TRACE("Problem loading file: " + rt::caughtValue(error).toText());
      text = rt::String();
    }
  }
  if (!text.isNull()) {
    try {
      file.record = rt::Json::parse(text);
    } catch (...) {
      file.notJson = true;
    }
  }
  // Emptied before either function runs, so one that starts another load does not have its new
  // entry wiped.
  const Loading loading = std::exchange(loading_, {});
  if (!loading.accepts || !loading.accepts(file)) return;
  // Cuts the five characters of `.json`: `intro.json` shows as `intro`. The max keeps a name
  // shorter than five from giving a negative length.
  const rt::String shown = name.isNull() ? rt::String("") : name.substr(0, std::max<int32_t>(0, name.length() - 5));
  RT_TRACE(rt::String("Successfully loaded file: ") + shown);
  if (loading.take) loading.take(file.record);
}

void EditorFileDialog::onLoadCancel(rt::Value) {
  forget();
  // Lets go of the waiting functions and whatever they captured.
  loading_ = {};
  RT_TRACE(rt::String("Cancelled file loading."));
}

void EditorFileDialog::onLoadError(rt::Value) {
  forget();
  loading_ = {};
  RT_TRACE(rt::String("Problem loading file"));
}

void EditorFileDialog::onSaveComplete(rt::Value) {
  forget();
  VxG::log->notice("Successfully saved file.");
}

void EditorFileDialog::onSaveCancel(rt::Value) { forget(); }

void EditorFileDialog::onSaveError(rt::Value) {
  forget();
  VxG::log->error("Problem saving file");
}

}  // namespace states::editors
