#pragma once
// The headless application every platform and engine test runs in: one application
// and window per test program (offscreen, 1280 x 720, resizable), a controlled clock
// that frames are run under, pixel reads from the GL framebuffer (or a software window's
// surface), and a storage folder of the test run's own.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/prism/Application.h"

namespace vxtest {

inline constexpr const char* kWindowTitle = "VQZ: Solvanne";
inline constexpr int32_t kWindowWidth = 1280;
inline constexpr int32_t kWindowHeight = 720;

// The size the window is made at (kWindowWidth x kWindowHeight unless set before the
// first app() call). The offscreen video driver keeps the GL surface at the window's first
// size, so a program that needs another size sets it here rather than resizing: pixels
// outside the first size would never be drawn.
void setInitialWindowSize(int32_t width, int32_t height);

// Made on first use, with the meta data company "Quillhart" and file "Solvenna".
prism::Application& app();
gale::Window& window();
prism::Stage& stage();

// The controlled clock (milliseconds) the kit's timer and the event loop read while
// the application exists; it only moves when a test moves it.
class Clock {
 public:
  double now() const { return now_; }
  void set(double ms) { now_ = ms; }
  void advance(double ms) { now_ += ms; }
 private:
  double now_ = 0;
};
Clock& clock();

// Real time while in scope, for tests that run exec().
class RealTime {
 public:
  RealTime();
  ~RealTime();
  RealTime(const RealTime&) = delete;
  RealTime& operator=(const RealTime&) = delete;
};

// Polls the loop, moving the controlled clock on a millisecond at a time, until n
// frames have been raised.
void runFrames(int n);
// One poll per controlled millisecond for ms milliseconds (the clock moves first);
// returns the number of frames raised.
int runFor(int ms);

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& c);
inline Rgba rgb(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

// The pixel at (x, y) of the window's framebuffer (a software window's surface), origin
// top-left.
Rgba readPixel(int32_t x, int32_t y);
// The pixels of a w x h region from (x, y), row by row from the top, in one read.
std::vector<Rgba> readPixels(int32_t x, int32_t y, int32_t w, int32_t h);
// The same of another window (a GL window's must be the one the render thread draws).
std::vector<Rgba> readPixels(const gale::Window& window, int32_t x, int32_t y, int32_t w, int32_t h);
// How many pixels of the w x h region from (x, y) differ from colour by more than
// tolerance (the sum of the red, green and blue differences), in one read.
int32_t countPixelsUnlike(int32_t x, int32_t y, int32_t w, int32_t h, Rgba colour, int tolerance);
// Expects each colour channel of got within tolerance of want (alpha is not compared);
// where names the place in a failure.
void expectNear(Rgba got, Rgba want, int tolerance, const char* where);

// This test run's storage root: a fresh temporary folder, removed when the program ends.
const std::string& storageRoot();

}  // namespace vxtest
