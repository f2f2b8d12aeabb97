#pragma once
// A native window with its OpenGL 3.3 core context, or, when its attributes ask for one
// or no such context can be made, a software window: no GL context, its frames drawn on
// the processor into the window's surface. Made by Application::createWindow; the
// application's event loop feeds it native events and asks it for frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
  // The kind of rendering context: "opengl" for a GL context, "software" (the context
  // attributes' kSoftwareType) for a window without one.
  std::string type = "opengl";
};

class Window : public rt::Object {
 public:
  // Opens the window and hands its context to a render thread. When a GL 3.3 core context
  // cannot be made it says so in one line on standard error and opens a software window
  // instead; throws the SDL error text when no window can be had.
  explicit Window(const WindowAttributes& attributes);
  ~Window() override;

  const WindowAttributes& attributes() const { return attributes_; }
  const ContextInfo& context() const { return context_; }
  // No GL context: frames are drawn on the processor and shown with presentPixels.
  bool isSoftware() const { return software_; }
  // While set, windows made afterwards find no GL context to make (tests of the fallback).
  static void failGLContextForTesting(bool fail);

  // A software window's frame: 0xAARRGGBB words, row by row from the top, width x height
  // of them (the drawable size), copied into the window's surface; shown when the frame
  // ends. Does nothing in a GL window.
  void presentPixels(const uint32_t* argb, int32_t width, int32_t height);
  // A software window's surface as last presented: w x h pixels from (x, y), row by row
  // from the top, as opaque 0xFFRRGGBB words (empty in a GL window).
  std::vector<uint32_t> readSurface(int32_t x, int32_t y, int32_t w, int32_t h) const;

  rt::String title() const;
  void setTitle(const rt::String& title);
  // Size in screen units, and of the drawable in pixels (larger on high-DPI screens).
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
  // Each leaves window_ null when it fails; the GL one says why.
  void openGL(const char* title, int x, int y, int w, int h, std::string& why);
  void openSoftware(const char* title, int x, int y, int w, int h);
  void readContextInfo();

  WindowAttributes attributes_;
  ContextInfo context_;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  std::unique_ptr<class RenderThread> renderThread_;
  double frameRate_ = kDefaultFrameRate;
  bool software_ = false;
};

}  // namespace gale
