#pragma once
// A native window with its OpenGL 3.3 core context. Made by Application::createWindow;
// the application's event loop feeds it native events and asks it for frames.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gale/Signal.h"
#include "platform/gale/WindowAttributes.h"
#include "runtime/Object.h"
#include "runtime/String.h"

struct SDL_Window;
union SDL_Event;

namespace gale {

// What the driver actually gave, which may be more than was asked for.
struct ContextInfo {
  int32_t majorVersion = 0;
  int32_t minorVersion = 0;
  bool coreProfile = false;
  int32_t redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
  int32_t depthBits = 0;
  int32_t stencilBits = 0;
  int32_t samples = 0;
  bool doubleBuffered = false;
  int32_t swapInterval = 0;  // 0: vsync off
  std::string renderer;
  std::string version;
  // The kind of rendering context: "opengl" for every context this kit makes.
  std::string type = "opengl";
};

class Window : public rt::Object {
 public:
  // Opens the window and hands its context to a render thread; throws the SDL error text when
  // the window or a context cannot be had.
  explicit Window(const WindowAttributes& attributes);
  ~Window() override;

  const WindowAttributes& attributes() const { return attributes_; }
  const ContextInfo& context() const { return context_; }

  rt::String title() const;
  void setTitle(const rt::String& title);
  // Size in screen units, and of the GL drawable in pixels (larger on high-DPI screens).
  int32_t width() const;
  int32_t height() const;
  int32_t drawableWidth() const;
  int32_t drawableHeight() const;
  void resize(int32_t width, int32_t height);
  bool resizable() const;
  bool borderless() const;
  bool isFullscreen() const;
  void setFullscreen(bool fullscreen);

  // The refresh rate (Hz) of the display mode of the window's screen; 0 when the driver
  // does not say.
  int32_t displayRefreshRate() const;
  // While positive, displayRefreshRate answers this instead (tests of displays of
  // other rates); 0 goes back to the driver's figure.
  static void setDisplayRefreshRateForTesting(int32_t hertz);

  // Frames per second the event loop raises onRender at.
  double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);

  // A message box over this window (standard error when headless); never blocks
  // a run without a display.
  void alert(const rt::String& message, const rt::String& title);

  SDL_Window* nativeHandle() const { return window_; }
  uint32_t nativeId() const;

  Signal<> onActivate;
  Signal<> onDeactivate;
  Signal<int32_t, int32_t> onResize;  // new window size
  Signal<> onRender;                  // draw one frame; presented when it returns
  Signal<> onClose;                   // the user asked to close the window

  // The event loop's side: one native window event, and one frame.
  void handleEvent(const SDL_Event& event);
  void renderFrame();

 private:
  void readContextInfo();

  WindowAttributes attributes_;
  ContextInfo context_;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  std::unique_ptr<class RenderThread> renderThread_;
  double frameRate_ = kDefaultFrameRate;
};

}  // namespace gale
