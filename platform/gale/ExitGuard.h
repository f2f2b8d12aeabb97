#pragma once
// Ways out that never wait. A lost window or display connection (the X server's errors:
// a window destroyed from outside, the server gone) ends the process at once with code 1,
// from whichever thread the error reached: the ordinary exit would run the exit handlers,
// and the one that lets the render thread's queue run out waits for a thread blocked on
// the display lock that the erring thread holds. A termination request (SIGTERM) asks the
// event loop to quit; if the loop has not taken the quit some seconds later,
// or a second request comes, the process ends at once with code 143. Once the loop has
// taken a quit, the ordinary exit has no deadline: its saves and teardown take what a
// loaded machine makes them take.
namespace gale {

class ExitGuard {
 public:
  // Seconds a termination request leaves the event loop to take its quit: long enough for
  // a frame that loads a song on a loaded machine, short of a session's forced kill.
  static constexpr unsigned kTerminationGraceSeconds = 10;
  static constexpr int kTerminatedCode = 128 + 15;

  // Installs the display error handlers (when the X11 video driver is in use) and the
  // termination watch, over the video system's own signal handlers. Once per process;
  // the application calls it after starting the video system.
  static void install();
  // The termination watch alone: a request goes to the handler in place now, and the
  // process ends graceSeconds later unless the quit was taken first. Again over itself,
  // nothing.
  static void watchTermination(unsigned graceSeconds = kTerminationGraceSeconds);
  // The event loop took a quit (a request's or any other): the ordinary exit is under way,
  // so a running grace ends and a request from now on starts none; a further request
  // still ends the process at once.
  static void quitTaken();

  // The end for a lost display: the reason on standard error, then the process ends with
  // code 1 without exit handlers, destructors or buffered output of streams.
  [[noreturn]] static void displayLost(const char* reason);

  // The handlers as the display library calls them (its error event and display pointer
  // taken untyped here); tests call them directly.
  static int onDisplayError(void* display, void* errorEvent);
  static int onDisplayConnectionLost(void* display);
};

}  // namespace gale
