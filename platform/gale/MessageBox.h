#pragma once
// The native message box behind the alerts. The video system's box holds the thread that
// shows it until it is answered, and with it the window's events and the quit that a
// termination request becomes: the game could be neither closed nor ended. So the box is
// shown from a thread of its own while the caller waits for its answer, taking quit
// requests meanwhile. A quit (a termination request, the window closed) is the
// application's quit taken there: its ordinary exit runs at once (the exit event, so the
// saves are written, then the end of the process with code 0, or the code a
// `QuitExitCode` sets), since the work the caller
// would go back to (a screen loading) could hold it for seconds. The box left open goes
// with the process.
#include <functional>
#include <string>

struct SDL_Window;

namespace gale {

class MessageBox {
 public:
  // Shows the box (over the parent window when one is given) and waits for its answer;
  // false when no box could be shown. Does not return on a quit while an application
  // exists; without one, returns true.
  static bool show(const std::string& caption, const std::string& text, SDL_Window* parent);

  // How often the wait looks for a quit, in milliseconds.
  static constexpr int kQuitPollMs = 20;

  // While one lives, a quit taken at a box ends the process with this code rather than
  // 0: the crash report's box, after which the process ends with a failure either way.
  class QuitExitCode {
   public:
    explicit QuitExitCode(int code);
    ~QuitExitCode();
    QuitExitCode(const QuitExitCode&) = delete;
    QuitExitCode& operator=(const QuitExitCode&) = delete;

   private:
    int previous_;
  };

  // Tests put a box of their own in the native one's place: it runs on the box's thread
  // and answers whether it was shown. An empty function restores the native box.
  using Box = std::function<bool(const std::string& caption, const std::string& text)>;
  static void setBoxForTesting(Box box);
};

}  // namespace gale
