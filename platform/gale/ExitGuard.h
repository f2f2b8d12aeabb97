#pragma once
// Ways out that never wait. A lost window or display connection (the X server's errors:
// a window destroyed from outside, the server gone) ends the process at once with code 1,
// from whichever thread the error reached: the ordinary exit would run the exit handlers,
// and the one that lets the render thread's queue run out waits for a thread blocked on
// the display lock that the erring thread holds. A termination request (SIGTERM) asks the
// event loop to quit, as before; if the process has not ended a few seconds later, or a
// second request comes, it ends at once with code 143.
namespace gale {

class ExitGuard {
 public:
  // Seconds a termination request leaves the event loop to end the process.
  static constexpr unsigned kTerminationGraceSeconds = 3;
  static constexpr int kTerminatedCode = 128 + 15;

  // Installs the display error handlers (when the X11 video driver is in use) and the
  // termination watch, over the video system's own signal handlers. Once per process;
  // the application calls it after starting the video system.
  static void install();
  // The termination watch alone: a request goes to the handler in place now, and the
  // process ends graceSeconds later unless it ended first. Again over itself, nothing.
  static void watchTermination(unsigned graceSeconds = kTerminationGraceSeconds);

  // The end for a lost display: the reason on standard error, then the process ends with
  // code 1 without exit handlers, destructors or buffered output of streams.
  [[noreturn]] static void displayLost(const char* reason);

  // The handlers as the display library calls them (its error event and display pointer
  // taken untyped here); tests call them directly.
  static int onDisplayError(void* display, void* errorEvent);
  static int onDisplayConnectionLost(void* display);
};

}  // namespace gale
