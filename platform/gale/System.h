#pragma once
// Process-wide services of the window kit: the millisecond timer, the command line,
// the per-user storage folder, alerts and process exit.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Record.h"
#include "runtime/String.h"

namespace gale {

class System {
 public:
  // Whole milliseconds since the kit started.
  static int32_t getTimer();
  // The same clock with its fraction; the event loop paces frames by it.
  static double clockMs();
  // Replaces the clock (milliseconds) for tests that drive frames themselves; an
  // empty function restores the real clock.
  static void setClockForTesting(std::function<double()> clock);

  // The process arguments, recorded once by the program entry (argv[0] excluded).
  static void setArguments(int argc, const char* const* argv);
  static const std::vector<std::string>& arguments();

  // The program's entry points by the file name they start (the function takes a
  // configuration record of overrides, or null). A second registration of a name
  // replaces the first; an unknown name gives an empty function.
  using EntryPoint = std::function<void(const rt::Ref<rt::Record>& config)>;
  static void registerEntryPoint(const rt::String& fileName, EntryPoint entry);
  static EntryPoint entryPoint(const rt::String& fileName);

  // The per-user storage folder root/company/file/, with its closing separator,
  // created when missing. An empty company leaves its level out.
  static rt::String storageDirectory(const rt::String& company, const rt::String& file);
  // storageDirectory for the "company" and "file" meta data of the current application.
  static rt::String applicationStorageDirectory();
  // Moves the storage root (tests give every run its own); a null path restores
  // the platform's per-user root.
  static void setStorageRootForTesting(const rt::String& root);

  // The folder of the executable, with its closing separator.
  static rt::String applicationDirectory();

  // True when the video driver has no display to show anything on (offscreen or
  // dummy): alerts then go to standard error instead of a message box.
  static bool isHeadless();
  // A message box without a parent window (or standard error when headless or without
  // any display).
  static void alert(const rt::String& message, const rt::String& title);
  // Tests read alerts: while set, every alert (the window's too) goes only to this.
  // An empty function restores the message box.
  using AlertHook = std::function<void(const rt::String& message, const rt::String& title)>;
  static void setAlertHookForTesting(AlertHook hook);
  static const AlertHook& alertHook();

  // Hands a web link (an "http:" or "https:" URL, in any letter case) to the desktop's
  // opener as one argument (never through a shell). Any other scheme is refused and
  // logged: it could start a local handler or open a file a mod wrote. False when
  // nothing was opened.
  static bool openURL(const rt::String& url);
  // Hands an existing folder to the desktop's opener, which shows it in the file
  // manager; anything that is not a folder is refused and logged, so no file is opened.
  static bool openFolder(const rt::String& path);
  // Tests see what would be handed to the opener: while set, openURL and openFolder call
  // this (for what passes their checks) and answer what it answers. An empty function
  // restores the opener.
  static void setOpenerForTesting(std::function<bool(const rt::String&)> opener);

  // Raises the current application's exit event (once) and ends the process.
  [[noreturn]] static void exit(int32_t code);
};

}  // namespace gale
