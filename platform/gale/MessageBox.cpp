#include "platform/gale/MessageBox.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/gale/Application.h"
#include "platform/gale/System.h"

namespace gale {

namespace {

int& quitExitCode() {
  static int code = 0;
  return code;
}

MessageBox::Box& boxOverride() {
  static MessageBox::Box box;
  return box;
}

// The video system shows its X11 box from a child process it forks. A box left open for
// a quit must not outlive the game: the child is made to end with the thread that forked
// it, which ends with the process.
thread_local bool tShowingBox = false;
void endChildWithItsBoxThread() {
  if (tShowingBox) prctl(PR_SET_PDEATHSIG, SIGKILL);
}

struct Answer {
  std::mutex lock;
  std::condition_variable given;
  bool done = false;
  bool shown = false;
};

// A quit waits in the queue.
bool quitQueued() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) return true;
  SDL_Event events[64];
  const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; ++i)
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  return false;
}

}  // namespace

void MessageBox::setBoxForTesting(Box box) { boxOverride() = std::move(box); }

MessageBox::QuitExitCode::QuitExitCode(int code) : previous_(quitExitCode()) { quitExitCode() = code; }
MessageBox::QuitExitCode::~QuitExitCode() { quitExitCode() = previous_; }

bool MessageBox::show(const std::string& caption, const std::string& text, SDL_Window* parent) {
  static const bool watched = pthread_atfork(nullptr, nullptr, endChildWithItsBoxThread) == 0;
  (void)watched;
  auto answer = std::make_shared<Answer>();
  // Detached: a box left open for a quit is never joined.
  std::thread([answer, caption, text, parent, box = boxOverride()] {
    tShowingBox = true;
    const bool shown =
        box ? box(caption, text)
            : SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent) == 0;
    std::lock_guard<std::mutex> hold(answer->lock);
    answer->done = true;
    answer->shown = shown;
    answer->given.notify_all();
  }).detach();
  std::unique_lock<std::mutex> hold(answer->lock);
  while (!answer->given.wait_for(hold, std::chrono::milliseconds(kQuitPollMs), [&] { return answer->done; })) {
    hold.unlock();
    const bool quit = quitQueued();
    hold.lock();
    if (quit && !answer->done) {
      hold.unlock();
      if (Application* app = Application::current()) {
        const int code = quitExitCode();
        app->quit(code);
        System::exit(code);
      }
      return true;
    }
  }
  return answer->shown;
}

}  // namespace gale
