#pragma once
// The application object: meta data, its window and the native event loop.
//
// exec() runs until quit(): each pass handles the pending native events, raises a
// frame on the window when one is due at the window's frame rate, and sleeps until
// the next frame or event otherwise. One application (with one window) exists at
// a time.
#include <cstdint>

#include "platform/gale/Signal.h"
#include "platform/gale/Window.h"
#include "runtime/Map.h"
#include "runtime/Record.h"

namespace gale {

class Application : public rt::Object {
 public:
  Application();  // starts SDL's video and event subsystems
  ~Application() override;

  static Application* current();

  // Build, company, file, name, version... set by the program entry.
  const rt::Ref<rt::StringMap<rt::String>>& meta() const { return meta_; }

  // Makes the window from an attribute record (see WindowAttributes).
  virtual rt::Ref<Window> createWindow(const rt::Ref<rt::Record>& attributes);
  const rt::Ref<Window>& window() const { return window_; }

  // Runs the event loop until quit() and returns the exit code; the exit event is
  // raised just before it returns. A quit() made before exec() ends it at once.
  int32_t exec();
  // One pass of the loop without sleeping: handles pending native events and raises
  // a frame if one is due. Returns whether a frame was raised.
  bool poll();
  // Ends the running loop after the current pass with the given code.
  void quit(int32_t code = 0);
  bool running() const { return running_; }

  // Raised once when the application ends (the end of exec(), or System::exit).
  Signal<int32_t> onExit;
  // Raises onExit unless this run has already raised it.
  void notifyExit(int32_t code);

 protected:
  void handleEvent(const SDL_Event& event);
  void waitForWork();

 private:
  rt::Ref<rt::StringMap<rt::String>> meta_;
  rt::Ref<Window> window_;
  bool running_ = false;
  bool quitRequested_ = false;
  bool exitNotified_ = false;
  int32_t exitCode_ = 0;
  // The process that started the video system: only it stops it again.
  int64_t videoOwner_ = 0;
  // Frame pacing, in clock milliseconds.
  bool framed_ = false;
  double lastFrame_ = 0;
  double nextFrame_ = 0;
  double pacedRate_ = 0;
};

}  // namespace gale
