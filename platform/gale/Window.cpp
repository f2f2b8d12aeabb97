/*
 * Opens a window drawn by OpenGL or, failing that, on the processor, then turns SDL's window
 * events into signals and presents frames. The constructor tries openGL first and calls
 * openSoftware when window_ is still null; since openSoftware throws on failure, a constructed
 * Window has a window. From then on software_ picks the path for sizes, presenting and pixel
 * access: presentPixels and readSurface work on the software surface only, while a GL window swaps
 * through RenderThread.
 */
#include "platform/gale/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gale/GL.h"
#include "platform/gale/Log.h"
#include "platform/gale/MessageBox.h"
#include "platform/gale/ModulePins.h"
#include "platform/gale/RenderThread.h"
#include "platform/gale/System.h"
#include "runtime/Error.h"

namespace gale {

namespace {

// SDL keeps these attributes globally and reads them when a window and its context are created, so
// they must be set before both. The reset clears what an earlier attempt left, multisampling above
// all. A colorDepth of 16 asks for 5, 6 and 5 bits without alpha; 24 asks for 8 each without
// alpha, and 32 adds 8 bits of alpha.
void setContextAttributes(const ContextAttributes& c, bool multisample) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (c.colorDepth == 16) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.colorDepth >= 32 ? 8 : 0);
  }
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, c.depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil ? 8 : 0);
  // Set only on request: left alone, SDL accepts an accelerated or a software visual.
  if (c.hardware) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
  if (multisample) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.antialiasing);
  }
}

uint32_t windowFlags(const WindowAttributes& a) {
  uint32_t flags = 0;
  if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
  // The desktop kind covers the screen at its present resolution and does not switch the display
  // mode.
  if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (a.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
  if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
  return flags;
}

// An attribute that cannot be read counts as 0.
int32_t glAttribute(SDL_GLattr attr) {
  int value = 0;
  return SDL_GL_GetAttribute(attr, &value) == 0 ? value : 0;
}

bool& glContextFails() {
  static bool fails = false;
  return fails;
}

}  // namespace

void Window::failGLContextForTesting(bool fail) { glContextFails() = fail; }

Window::Window(const WindowAttributes& attributes) : attributes_(attributes) {
  // Goes through the setter so that a configured rate gets the same finite check and clamp as a
  // later one.
  if (attributes_.frameRate) setFrameRate(*attributes_.frameRate);

  const int x = attributes_.x ? *attributes_.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = attributes_.y ? *attributes_.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  // A zero or negative size is raised to 1, the same floor resize uses.
  const int w = std::max(1, attributes_.width);
  const int h = std::max(1, attributes_.height);
  const std::string title = attributes_.title.isNull() ? std::string() : attributes_.title.bytes();

  if (!attributes_.context.software()) {
    std::string why;
    openGL(title.c_str(), x, y, w, h, why);
    // A null window_ is how openGL reports failure; why then holds the reason.
    if (!window_) {
      Log::warn(rt::String("No OpenGL 3.3 core context (" + why + "): drawing on the processor in a software window"));
    }
  }
  if (!window_) openSoftware(title.c_str(), x, y, w, h);
}

// Leaves either a window with its context and render thread, or window_ and glContext_ both null
// with the reason in why. At most two attempts are made: antialiasing 4 is tried with
// multisampling, then without, while 0 or 1 gets a single attempt.
void Window::openGL(const char* title, int x, int y, int w, int h, std::string& why) {
  const ContextAttributes& c = attributes_.context;
  // A driver without multisampled visuals still gets a window, just without it.
  bool multisample = c.antialiasing > 1;
  for (;;) {
    setContextAttributes(c, multisample);
    window_ = SDL_CreateWindow(title, x, y, w, h, windowFlags(attributes_) | SDL_WINDOW_OPENGL);
    // The test switch leaves glContext_ null, so the failure takes the same path as a real one.
    if (window_ && glContextFails()) SDL_SetError("turned off for testing");
    else if (window_) glContext_ = SDL_GL_CreateContext(window_);
    if (window_ && glContext_) break;
    // Read before the window is destroyed, since further SDL calls may replace the message.
    why = SDL_GetError();
    // The window goes too, not just the attempt at a context: its pixel format was chosen at
    // creation, so new attributes need a new window.
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (!multisample) return;
    multisample = false;
  }
  const bool current = SDL_GL_MakeCurrent(window_, glContext_) == 0;
  // The queries inside need a current context, so they run only when making it current worked.
  if (current) readContextInfo();
  // The driver may hand out an older context than was asked for.
  if (!current || context_.majorVersion * 10 + context_.minorVersion < 33 || !context_.coreProfile) {
    // The version is compared as one number: 3.2 makes 32 and is turned down, 4.1 makes 41 and
    // passes if it is a core profile.
    why = current ? "the driver gave " + context_.version : std::string(SDL_GetError());
    // Detached first, so that the context is not current on this thread when it is deleted.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(glContext_);
    SDL_DestroyWindow(window_);
    glContext_ = nullptr;
    window_ = nullptr;
    // Drops what was read from the refused context, so none of it describes the software window
    // that follows.
    context_ = ContextInfo{};
    return;
  }
  SDL_GL_SetSwapInterval(c.vsync ? 1 : 0);
  // Read back because the driver may not grant the interval asked for.
  context_.swapInterval = SDL_GL_GetSwapInterval();
  // The driver is loaded now, and goes again with the last window.
  pinLoadedModules();
  renderThread_ = std::make_unique<RenderThread>(window_, static_cast<SDL_GLContext>(glContext_), c.vsync);
}

void Window::openSoftware(const char* title, int x, int y, int w, int h) {
  // Without it the video system may show the surface through a GL renderer of its own.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // Keeps a message left by the OpenGL attempt from being reported as the reason for a failure
  // here.
  SDL_ClearError();
  window_ = SDL_CreateWindow(title, x, y, w, h, windowFlags(attributes_));
  // The surface is fetched now to prove that the window can show pixels, while failure can still
  // be reported by throwing. The destructor does not run when the constructor throws, so the
  // window is destroyed by hand.
  if (!window_ || !SDL_GetWindowSurface(window_)) {
    std::string error = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    rt::throwError(rt::String("Could not create the window: " + error));
  }
  software_ = true;
  context_ = ContextInfo{};
  context_.type = ContextAttributes::kSoftwareType;
  context_.renderer = "processor";
}

Window::~Window() {
  if (renderThread_ && renderThread_->orphaned()) {
    // A forked child: the driver's threads stayed in the parent, so neither the render
    // thread nor the context and window can be torn down here; the process's end takes them.
    (void)renderThread_.release();
    return;
  }
  // The render thread was built on the window and context, so it ends before them; the context
  // then goes before its window.
  renderThread_.reset();
  if (glContext_) SDL_GL_DeleteContext(glContext_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::readContextInfo() {
  ContextInfo& info = context_;
  // The zeros matter: a query the driver does not know leaves its variable untouched, and version
  // 0.0 without a profile is then refused by openGL.
  GLint major = 0, minor = 0, profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  info.majorVersion = major;
  info.minorVersion = minor;
  info.coreProfile = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
  info.redBits = glAttribute(SDL_GL_RED_SIZE);
  info.greenBits = glAttribute(SDL_GL_GREEN_SIZE);
  info.blueBits = glAttribute(SDL_GL_BLUE_SIZE);
  info.alphaBits = glAttribute(SDL_GL_ALPHA_SIZE);
  info.depthBits = glAttribute(SDL_GL_DEPTH_SIZE);
  info.stencilBits = glAttribute(SDL_GL_STENCIL_SIZE);
  info.samples = glAttribute(SDL_GL_MULTISAMPLESAMPLES);
  info.doubleBuffered = glAttribute(SDL_GL_DOUBLEBUFFER) != 0;
  info.swapInterval = SDL_GL_GetSwapInterval();
  // glGetString may answer null, which must not reach a std::string.
  if (auto* r = glGetString(GL_RENDERER)) info.renderer = reinterpret_cast<const char*>(r);
  if (auto* v = glGetString(GL_VERSION)) info.version = reinterpret_cast<const char*>(v);
}

rt::String Window::title() const { return rt::String(SDL_GetWindowTitle(window_)); }

void Window::setTitle(const rt::String& title) { SDL_SetWindowTitle(window_, title.text().c_str()); }

int32_t Window::width() const {
  int w = 0;
  SDL_GetWindowSize(window_, &w, nullptr);
  return w;
}

int32_t Window::height() const {
  int h = 0;
  SDL_GetWindowSize(window_, nullptr, &h);
  return h;
}

// Counts pixels, not window units: with high DPI at a scale of 2, a window 800 units wide has 1600
// pixels across.
int32_t Window::drawableWidth() const {
  int w = 0;
  if (software_) SDL_GetWindowSizeInPixels(window_, &w, nullptr);
  else SDL_GL_GetDrawableSize(window_, &w, nullptr);
  return w;
}

int32_t Window::drawableHeight() const {
  int h = 0;
  if (software_) SDL_GetWindowSizeInPixels(window_, nullptr, &h);
  else SDL_GL_GetDrawableSize(window_, nullptr, &h);
  return h;
}

void Window::resize(int32_t width, int32_t height) {
  SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

bool Window::resizable() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE) != 0; }

bool Window::borderless() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) != 0; }

namespace {
int32_t& refreshRateOverride() {
  static int32_t hertz = 0;
  return hertz;
}
}  // namespace

void Window::setDisplayRefreshRateForTesting(int32_t hertz) { refreshRateOverride() = hertz > 0 ? hertz : 0; }

int32_t Window::displayRefreshRate() const {
  // A set override wins even over a real display. Otherwise 0 means unknown, whether the query
  // fails or SDL has no rate to report.
  if (refreshRateOverride() > 0) return refreshRateOverride();
  SDL_DisplayMode mode;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0) return mode.refresh_rate;
  return 0;
}

// The desktop fullscreen flag contains this bit, so both kinds of fullscreen are recognised.
bool Window::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::setFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setFrameRate(double fps) {
  // Below one frame a second the loop would look hung; above a thousand the
  // millisecond pacing cannot tell frames apart.
  if (!std::isfinite(fps)) return;
  // 0.5 becomes 1 and 5000 becomes 1000. NaN has to be gone by now, as clamp cannot order it.
  frameRate_ = std::clamp(fps, 1.0, 1000.0);
}

void Window::alert(const rt::String& message, const rt::String& title) {
  // With a hook set or no display the whole matter is left to System::alert, which knows both
  // cases. It also takes over when the box with this window as parent fails, trying one without a
  // parent before standard error.
  if (!System::isHeadless() && !System::alertHook()) {
    const std::string text = message.text();
    const std::string caption = title.text();
    if (MessageBox::show(caption, text, window_)) return;
  }
  System::alert(message, title);
}

uint32_t Window::nativeId() const { return SDL_GetWindowID(window_); }

// The event's window id is not compared with nativeId, so the caller chooses which window an event
// goes to.
void Window::handleEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      onActivate.dispatch();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      onDeactivate.dispatch();
      break;
    // SDL sends this for size changes made by the program as well as by the user; data1 and data2
    // are the new width and height.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      onResize.dispatch(event.window.data1, event.window.data2);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      onClose.dispatch();
      break;
    default:
      break;
  }
}

void Window::renderFrame() {
  // Handlers draw first and the result is shown afterwards; the other way round each frame would
  // appear one call late.
  onRender.dispatch();
  if (software_) SDL_UpdateWindowSurface(window_);
  else RenderThread::swap(window_);
}

void Window::presentPixels(const uint32_t* argb, int32_t width, int32_t height) {
  if (!software_ || !argb || width <= 0 || height <= 0) return;
  // Made again by the video system after a resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // The picture is cropped, not scaled. An 800x600 picture on a 640x480 surface gives 640 pixels
  // from each of its first 480 rows, while the source still advances 800 pixels a row.
  const int32_t w = std::min(width, surface->w), h = std::min(height, surface->h);
  if (w <= 0 || h <= 0) return;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const Uint32 format = surface->format->format;
  auto* to = static_cast<uint8_t*>(surface->pixels);
  // SDL's RGB888 also takes 32 bits a pixel, with the top byte unused, so the words fit unchanged.
  // Rows are copied one by one because the surface's pitch, in bytes, may be larger than its
  // visible width.
  if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
    // Our own word layout: rows copy as they are.
    for (int32_t row = 0; row < h; ++row)
      std::memcpy(to + static_cast<size_t>(row) * surface->pitch, argb + static_cast<size_t>(row) * width,
                  static_cast<size_t>(w) * sizeof(uint32_t));
  } else {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, argb, width * static_cast<int>(sizeof(uint32_t)), format, to,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Gives an empty vector for a GL window or an empty area, otherwise exactly w * h pixels row by
// row. Places outside the surface stay opaque black: with x = -2 and w = 4, columns 0 and 1 are
// black and columns 2 and 3 hold surface columns 0 and 1.
std::vector<uint32_t> Window::readSurface(int32_t x, int32_t y, int32_t w, int32_t h) const {
  std::vector<uint32_t> out;
  SDL_Surface* surface = software_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!surface || w <= 0 || h <= 0) return out;
  out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const SDL_PixelFormat* format = surface->format;
  for (int32_t row = 0; row < h; ++row) {
    const int32_t sy = y + row;
    if (sy < 0 || sy >= surface->h) continue;
    const auto* line = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(sy) * surface->pitch;
    for (int32_t column = 0; column < w; ++column) {
      const int32_t sx = x + column;
      if (sx < 0 || sx >= surface->w) continue;
      // Cleared first because a format of 2 or 3 bytes a pixel fills only part of the word.
      Uint32 pixel = 0;
      std::memcpy(&pixel, line + static_cast<size_t>(sx) * format->BytesPerPixel, format->BytesPerPixel);
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(pixel, format, &r, &g, &b);
      // Alpha is forced to opaque, as SDL_GetRGB gives none: r 0x12, g 0x34, b 0x56 make
      // 0xFF123456.
      out[static_cast<size_t>(row) * w + column] = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return out;
}

}  // namespace gale
