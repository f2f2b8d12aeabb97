#pragma once
// The editors' one way to load and save their JSON files through the system's dialogs.
// An editor keeps one of these; the dialog in progress is `_file` (null when none is
// open). The outcome messages are diagnostic lines and log entries, never on screen.
#include <functional>

#include "platform/prism/FileReference.h"
#include "runtime/Reflect.h"

namespace states::editors {

class EditorFileDialog : public rt::Object {
  RT_CLASS(EditorFileDialog, rt::Object, "states.editors.EditorFileDialog")
 public:
  // The editor's check and adoption of a loaded record. The record is null when the
  // chosen file could not be read or is not valid JSON. True when the record was taken.
  using Adopt = std::function<bool(const rt::Value& record)>;
  // What a chosen file gave: its record, null when it had no path, its text could not be
  // read or is not valid JSON (then `notJson`).
  struct Loaded {
    rt::Value record;
    bool notJson = false;
  };
  using Check = std::function<bool(const Loaded& file)>;
  using Take = std::function<void(const rt::Value& record)>;

  rt::Ref<prism::FileReference> _file;

  void construct() {}

  // The open dialog for "JSON" files; a chosen file is read whole, parsed strictly and
  // handed to `adopt`. Nothing happens while a dialog is open.
  void load(Adopt adopt);
  // The same with the check apart from the taking: a record the check accepts is
  // announced, then taken.
  void load(Check accepts, Take take);
  // The record as tab-indented JSON through the save dialog proposing the name;
  // nothing happens when the text is empty or a dialog is open.
  void save(const rt::Value& record, const rt::String& defaultFileName);

  // One tab per nesting level, a member or element a line, keys in the record's order.
  static rt::String toText(const rt::Value& record);

  void onLoadComplete(rt::Value event = {});
  void onLoadCancel(rt::Value event = {});
  void onLoadError(rt::Value event = {});
  void onSaveComplete(rt::Value event = {});
  void onSaveCancel(rt::Value event = {});
  void onSaveError(rt::Value event = {});

 private:
  enum class Listening { Load, Save };
  void listen(Listening kind);
  // Removes the listeners of the dialog in progress and forgets it.
  void forget();

  Listening listening_ = Listening::Load;
  // The editor's part in the load in progress.
  struct Loading {
    Check accepts;
    Take take;
  } loading_;
};

// Binds an editor's load and save operations and the six listeners it forwards to its
// dialog, in that order: load, its three listeners, save, its three listeners.
template <class Self>
void bindFileOperations(rt::ClassBuilder<Self>& c, const char* load, void (Self::*loadFn)(), const char* save,
                        void (Self::*saveFn)()) {
  const rt::Value none;
  c.method(load, loadFn);
  c.method("onLoadComplete", &Self::onLoadComplete, {{"_", none}});
  c.method("onLoadCancel", &Self::onLoadCancel, {{"_", none}});
  c.method("onLoadError", &Self::onLoadError, {{"_", none}});
  c.method(save, saveFn);
  c.method("onSaveComplete", &Self::onSaveComplete, {{"_", none}});
  c.method("onSaveCancel", &Self::onSaveCancel, {{"_", none}});
  c.method("onSaveError", &Self::onSaveError, {{"_", none}});
}

}  // namespace states::editors
