/*
 * Answers process-wide questions (time, arguments, storage folders, display) and carries out
 * alerts, exit and desktop links. Shared state sits in function-local statics, built on first use,
 * so other static initialisers can reach them early. The clock, storage root, alert and opener
 * slots are overrides: the public methods look there first and otherwise turn to SDL, the standard
 * library or a spawned process.
 */
#include "platform/gale/System.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/gale/Application.h"
#include "platform/gale/Log.h"
#include "platform/gale/MessageBox.h"

namespace gale {

namespace {

using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point& startTime() {
  static const SteadyClock::time_point start = SteadyClock::now();
  return start;
}
// Taken during static initialisation so that "since start" means since the program began.
[[maybe_unused]] const auto& kStartTimeAtLoad = startTime();

std::function<double()>& clockOverride() {
  static std::function<double()> clock;
  return clock;
}

std::vector<std::string>& argumentList() {
  static std::vector<std::string> args;
  return args;
}

rt::String& storageRootOverride() {
  static rt::String root;
  return root;
}

bool isHeadlessDriver(const char* name) {
  if (!name) return false;
  std::string_view n(name);
  return n == "offscreen" || n == "dummy";
}

// Null and empty strings become the same text here, so both name the same entry point or storage
// level.
std::string textOf(const rt::String& s) { return s.isNull() ? std::string() : s.bytes(); }

// An X or Wayland display a message box could show on, found as their clients find one.
bool anyDisplay() {
  // A variable that is set but empty counts as no display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  // Wayland clients fall back to the socket wayland-0 in this folder when no display is named. The
  // error_code form makes a failed check answer false instead of throwing.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec);
}

}  // namespace

double System::clockMs() {
  if (auto& clock = clockOverride()) return clock();
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - startTime()).count();
}

// The fraction is dropped, then the value is narrowed in two steps, because converting a double
// beyond the int32 range directly is undefined. The result wraps after 2^31 ms, about 24.8 days:
// 2147483648 becomes -2147483648.
int32_t System::getTimer() { return static_cast<int32_t>(static_cast<int64_t>(clockMs())); }

void System::setClockForTesting(std::function<double()> clock) { clockOverride() = std::move(clock); }

void System::setArguments(int argc, const char* const* argv) {
  auto& args = argumentList();
  // A second call replaces the list instead of adding to it.
  args.clear();
  // A null entry becomes an empty string, so later arguments keep their positions.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
}

const std::vector<std::string>& System::arguments() { return argumentList(); }

namespace {
std::vector<std::pair<std::string, System::EntryPoint>>& entryPoints() {
  static std::vector<std::pair<std::string, System::EntryPoint>> entries;
  return entries;
}
}  // namespace

void System::registerEntryPoint(const rt::String& fileName, EntryPoint entry) {
  const std::string name = textOf(fileName);
  for (auto& [known, fn] : entryPoints()) {
    if (known == name) {
      fn = std::move(entry);
      return;
    }
  }
  entryPoints().emplace_back(name, std::move(entry));
}

System::EntryPoint System::entryPoint(const rt::String& fileName) {
  const std::string name = textOf(fileName);
  for (const auto& [known, fn] : entryPoints())
    if (known == name) return fn;
  return {};
}

rt::String System::storageDirectory(const rt::String& company, const rt::String& file) {
  const std::string org = textOf(company);
  const std::string app = textOf(file);
  const rt::String& root = storageRootOverride();
  // Only without an override is SDL asked; a null path from it falls through to the code below.
  if (root.isNull()) {
    // SDL builds root/org/app/ (root from the XDG data home) and creates it.
    if (char* path = SDL_GetPrefPath(org.c_str(), app.c_str())) {
      rt::String out(path);
      SDL_free(path);
      return out;
    }
  }
  // The root is null here only when SDL gave no path, and the working directory then serves. With
  // the override "/tmp/run", company "studio" and file "game", the result is
  // "/tmp/run/studio/game/".
  std::string path = root.isNull() ? std::string(".") : root.bytes();
  if (path.empty() || path.back() != '/') path += '/';
  if (!org.empty()) path += org + '/';
  path += app + '/';
  std::error_code ec;
  // A failure to create the folder does not throw; the path is returned all the same.
  std::filesystem::create_directories(path, ec);
  return rt::String(path);
}

rt::String System::applicationStorageDirectory() {
  rt::String company, file;
  if (Application* app = Application::current()) {
    company = app->meta()->get("company");
    file = app->meta()->get("file");
  }
  return storageDirectory(company, file);
}

void System::setStorageRootForTesting(const rt::String& root) { storageRootOverride() = root; }

bool System::isHeadless() {
  // Once video runs, the driver really in use decides. Before that the hint does, which SDL also
  // reads from the environment; no hint at all counts as not headless.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return isHeadlessDriver(SDL_GetCurrentVideoDriver());
  // Not started yet: the driver SDL would pick when asked for one by name.
  return isHeadlessDriver(SDL_GetHint("SDL_VIDEODRIVER"));
}

namespace {
System::AlertHook& alertHookSlot() {
  static System::AlertHook hook;
  return hook;
}
}  // namespace

void System::setAlertHookForTesting(AlertHook hook) { alertHookSlot() = std::move(hook); }
const System::AlertHook& System::alertHook() { return alertHookSlot(); }

void System::alert(const rt::String& message, const rt::String& title) {
  // The hook comes before the display checks, so a test sees the alert whichever video driver
  // runs.
  if (alertHookSlot()) {
    alertHookSlot()(message, title);
    return;
  }
  const std::string text = message.text();
  const std::string caption = title.text();
  // Without a display SDL's last resort, a zenity process, could only fail, and noisily.
  if (!isHeadless() && anyDisplay() &&
      MessageBox::show(caption, text, nullptr)) {
    return;
  }
  // Reached without a display and also when the message box could not be shown, so the text still
  // appears somewhere.
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

void System::exit(int32_t code) {
  // Handlers must run before std::exit, which starts destroying static objects, among them the
  // slots in this file.
  if (Application* app = Application::current()) app->notifyExit(code);
  std::fflush(stdout);
  std::exit(code);
}

extern "C" char** environ;

namespace {

std::function<bool(const rt::String&)>& openerOverride() {
  static std::function<bool(const rt::String&)> opener;
  return opener;
}

bool isWebLink(const std::string& url) {
  auto startsWith = [&](const char* scheme) {
    size_t n = std::strlen(scheme);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http:") || startsWith("https:");
}

// The desktop's opener (or the test's stand-in) with one argument; no shell reads it.
bool launchOpener(const rt::String& target) {
  if (openerOverride()) return openerOverride()(target);
  if (System::isHeadless()) return false;
  std::string text = target.text();
  const char* argv[] = {"xdg-open", text.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  // Reap the opener off the main thread so the game never waits on it.
  std::thread([pid] {
    // The pid is captured by value because launchOpener has usually returned by the time this
    // runs. Without the wait the finished child would stay a zombie.
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means the opener was started; its exit status is not looked at.
  return true;
}

}  // namespace

void System::setOpenerForTesting(std::function<bool(const rt::String&)> opener) {
  openerOverride() = std::move(opener);
}

bool System::openURL(const rt::String& url) {
  if (url.isNull()) return false;
  if (!isWebLink(url.text())) {
    Log::warn(rt::String("Refused to open \"" + url.text() + "\": only http: and https: links are opened"));
    return false;
  }
  return launchOpener(url);
}

bool System::openFolder(const rt::String& path) {
  if (path.isNull()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::path(path.text()), ec)) {
    Log::warn(rt::String("Refused to open \"" + path.text() + "\": it is not a folder"));
    return false;
  }
  return launchOpener(path);
}

rt::String System::applicationDirectory() {
  // Worked out once and kept. When SDL gives no base path the text stays empty, and the check for
  // emptiness keeps it from turning into "/", the root folder.
  static const rt::String dir = [] {
    std::string out;
    if (char* base = SDL_GetBasePath()) {
      out = base;
      SDL_free(base);
    }
    if (!out.empty() && out.back() != '/') out += '/';
    return rt::String(out);
  }();
  return dir;
}

}  // namespace gale
