#include "platform/gale/ExitGuard.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace gale {

namespace {

using ErrorTextFn = int (*)(Display*, int, char*, int);
ErrorTextFn errorText = nullptr;
struct sigaction videoSystemTermination {};
unsigned terminationGrace = ExitGuard::kTerminationGraceSeconds;
// A request's grace was started; the event loop took a quit. Each side sets its own and
// reads the other's (lock-free atomics, safe in a signal handler on any thread), so a
// grace never outlives a quit taken, whichever came first.
std::atomic<bool> graceStarted{false};
std::atomic<bool> quitWasTaken{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void writeError(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void endTerminated(int) { _exit(ExitGuard::kTerminatedCode); }

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Only async-signal-safe calls: the request goes to the video system's own handler (the
// event loop then quits), and a second request or the end of the grace ends the process.
void onTermination(int signal, siginfo_t* info, void* context) {
  graceStarted = true;
  const struct sigaction& before = videoSystemTermination;
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction) before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler == SIG_DFL) {
    _exit(ExitGuard::kTerminatedCode);
  } else if (before.sa_handler != SIG_IGN && before.sa_handler) {
    before.sa_handler(signal);  // it may put itself back: set ours after it
  }
  setHandler(SIGTERM, endTerminated);
  setHandler(SIGALRM, endTerminated);
  if (quitWasTaken) return;  // the ordinary exit is under way: no deadline on it
  alarm(terminationGrace);
  if (quitWasTaken) alarm(0);  // taken on another thread meanwhile
}

// The display library is loaded by the video system only for the X11 driver.
void watchDisplay() {
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using ErrorHandler = int (*)(Display*, XErrorEvent*);
  using ConnectionHandler = int (*)(Display*);
  auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(library, "XSetErrorHandler"));
  auto setConnectionHandler =
      reinterpret_cast<ConnectionHandler (*)(ConnectionHandler)>(dlsym(library, "XSetIOErrorHandler"));
  errorText = reinterpret_cast<ErrorTextFn>(dlsym(library, "XGetErrorText"));
  if (setErrorHandler) {
    setErrorHandler([](Display* display, XErrorEvent* event) { return ExitGuard::onDisplayError(display, event); });
  }
  if (setConnectionHandler) {
    setConnectionHandler([](Display* display) { return ExitGuard::onDisplayConnectionLost(display); });
  }
  dlclose(library);  // still held by the video system
}

}  // namespace

void ExitGuard::install() {
  static const bool installed = [] {
    watchDisplay();
    watchTermination();
    return true;
  }();
  (void)installed;
}

void ExitGuard::watchTermination(unsigned graceSeconds) {
  struct sigaction current {};
  if (sigaction(SIGTERM, nullptr, &current) != 0 || (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN))
    return;  // whoever started the process asked for termination requests to be ignored
  if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onTermination) return;
  videoSystemTermination = current;
  terminationGrace = graceSeconds;
  graceStarted = false;
  quitWasTaken = false;
  struct sigaction action {};
  action.sa_sigaction = onTermination;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
}

void ExitGuard::quitTaken() {
  quitWasTaken = true;
  if (graceStarted) alarm(0);
}

void ExitGuard::displayLost(const char* reason) {
  writeError(reason);
  writeError("\n");
  _exit(1);
}

int ExitGuard::onDisplayError(void* display, void* errorEvent) {
  const auto* event = static_cast<const XErrorEvent*>(errorEvent);
  char name[160] = "unknown error";
  if (display && event && errorText) errorText(static_cast<Display*>(display), event->error_code, name, sizeof name);
  char reason[320];
  std::snprintf(reason, sizeof reason,
                "The display refused a request (%s, request %d.%d): the window or the display is gone; the game "
                "ends.",
                name, event ? event->request_code : 0, event ? event->minor_code : 0);
  displayLost(reason);
}

int ExitGuard::onDisplayConnectionLost(void*) {
  displayLost("The connection to the display was lost; the game ends.");
}

}  // namespace gale
