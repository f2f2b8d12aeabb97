#pragma once
// The system's file dialogs: a FileReference opens an open dialog (`browse`) or a save
// dialog (`save`, which then writes the text to the chosen file), and tells the outcome
// by exactly one event per dialog: "select" (a file was chosen, and for a save written),
// "cancel" (the dialog was dismissed) or "ioError" (it could not be shown, or the file
// could not be written; one diagnostic line goes to the kit's log). The event arrives on
// the main thread at the start of a later frame of the stage, never inside the call.
//
// The dialog is modal, as a system dialog is: while it is open the game draws and plays
// but takes no input (gale::Input::setModal), so one is open at a time; a dialog asked
// for meanwhile is refused with "ioError". The dialog runs as its own process, `zenity`,
// started without a shell and polled every frame without waiting.
//
// File dialogs.
//
// - A `FileReference`'s `browse` and `save` start `zenity` as a child process (`posix_spawnp`
//   with an argument list, no shell; the game's other files closed in the child) and return at
//   once. The stage polls it at the start of every frame (`FileReference::pollDialogs`, before
//   "enterFrame"), reading its output without waiting: the engine's step does not run while
//   the dialog has the focus and Auto Pause is on, the stage's frames still do. Its exit status
//   gives the one outcome, raised there: "select", "cancel" or "ioError" (with one line in the
//   kit's log); a dialog that cannot start, or is asked for while another is open, gets its
//   "ioError" at the next frame too, never inside the call.
// - While a dialog is open the window's input is held (`gale::Input::setModal`): the event
//   loop hands on no key, text, mouse, wheel or touch event, controllers read at rest, and the
//   keys and buttons held when it opened are released at its first frame, as on a focus loss.
//   So the game's state is as the dialog left it when the outcome arrives.
// - A save writes the text to a hidden temporary file beside the chosen one and renames it
//   over it once written and synced; any failure removes the temporary file, keeps the old
//   one and is an "ioError". A dialog still open at the application's exit is ended with its
//   process. Tests answer dialogs through `FileReference::setProviderForTesting`.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prism/EventDispatcher.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace prism {

class FileFilter : public rt::Object {
  RT_CLASS(FileFilter, rt::Object, "prism.net.FileFilter")
 public:
  rt::String description;
  // "json", "*.json", or several joined by ";" ("*.png;*.jpg").
  rt::String extension;
  void construct(rt::String description = nullptr, rt::String extension = nullptr) {
    this->description = std::move(description);
    this->extension = std::move(extension);
  }
};

// What a dialog asks for, as its back end sees it.
struct FileDialogRequest {
  bool save = false;
  // The proposed file name for a save: the text after its last "/"; empty for none.
  std::string proposedName;
  // The folder an open dialog starts in (the working folder), with its closing "/".
  std::string folder;
  // One per filter of an open dialog, in zenity's form "JSON | *.json".
  std::vector<std::string> filters;
  // The program and its arguments.
  std::vector<std::string> argv() const;
};

struct FileDialogAnswer {
  enum class Outcome : uint8_t { Select, Cancel, Error };
  Outcome outcome = Outcome::Cancel;
  std::string path;   // the chosen file (Select)
  std::string error;  // what went wrong (Error)
};

class FileReference : public EventDispatcher {
  RT_CLASS(FileReference, EventDispatcher, "prism.net.FileReference")
 public:
  static constexpr const char* SELECT = "select";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* IO_ERROR = "ioError";

  // The chosen file's name and its full path; null until a dialog chose one.
  rt::String get_name() const { return name_; }
  rt::String get_path() const { return path_; }

  // An open dialog in the working folder, showing the files the filters let through (all
  // files without any).
  void browse(rt::Ref<rt::Array<rt::Ref<FileFilter>>> typeFilter = nullptr);
  // A save dialog proposing the name; the text is written to the chosen file through a
  // temporary file beside it, renamed over it once whole, so a failed write keeps the
  // old file.
  void save(rt::String data, rt::String defaultFileName = nullptr);

  // Whether a dialog is open (input is held from the game meanwhile).
  static bool dialogOpen();
  // The stage calls this at the start of every frame: a dialog that has ended is closed
  // and its outcome raised.
  static void pollDialogs();

  // Tests answer dialogs in place of zenity: the provider is asked at every poll while
  // the dialog is open, and answers when it returns one (a save still writes the file).
  // An empty function restores zenity.
  using Provider = std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)>;
  static void setProviderForTesting(Provider provider);

 private:
  void open(FileDialogRequest request, std::optional<std::string> data);
  void finish(const FileDialogAnswer& answer, const std::optional<std::string>& data);

  rt::String name_;
  rt::String path_;
};

}  // namespace prism
