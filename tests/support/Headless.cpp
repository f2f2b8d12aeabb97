/*
 * Keeps one application for the whole program in a function-local static, built with its storage
 * folder, clock and window the first time app(), window() or stage() is called. The frame runners
 * poll that application and move the shared clock, which the application reads through a hook that
 * RealTime takes out and puts back. The pixel helpers all end in the readPixels overload that
 * takes a window, which reads either a software surface or the GL back buffer.
 */
#include "Headless.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/gale/GL.h"
#include "platform/gale/RenderThread.h"
#include "platform/gale/System.h"
#include "platform/prism/gl/Renderer.h"
#include "runtime/Record.h"

namespace vxtest {

namespace {

class TempStorage {
 public:
  TempStorage() {
    // mkdtemp overwrites the X's in place with the name it chose, so the string must be writable
    // and is kept as the path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-storage-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
    gale::System::setStorageRootForTesting(rt::String(path_));
  }
  ~TempStorage() {
    gale::System::setStorageRootForTesting(rt::String());
    // With an error code, a folder that can't be removed doesn't throw out of the destructor,
    // which would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TempStorage& tempStorage() {
  static TempStorage storage;
  return storage;
}

struct WindowSize {
  int32_t width = kWindowWidth, height = kWindowHeight;
};
// A function-local static, so the size can be set even from another file's static initialiser.
WindowSize& initialSize() {
  static WindowSize size;
  return size;
}

void installControlledClock() {
  gale::System::setClockForTesting([] { return clock().now(); });
}

class Harness {
 public:
  Harness() {
    // Called first so that the storage is complete before the harness is. Statics are destroyed in
    // reverse order, so the folder outlives the application.
    tempStorage();
    // Headless unless the caller's environment picked a driver.
    SDL_SetHint("SDL_VIDEODRIVER", "offscreen");
    SDL_SetHint("SDL_AUDIODRIVER", "dummy");
    installControlledClock();

    app_ = rt::make<prism::Application>();
    app_->meta()->set("company", "Quillhart");
    app_->meta()->set("file", "Solvenna");
    auto attributes = rt::record({
        {"title", kWindowTitle},
        {"width", initialSize().width},
        {"height", initialSize().height},
        {"resizable", true},
        {"borderless", false},
        {"fullscreen", false},
    });
    attributes->set("context", rt::record({
                                   {"antialiasing", 0},
                                   {"background", 0},
                                   {"colorDepth", 32},
                                   {"depth", true},
                                   {"hardware", true},
                                   {"stencil", true},
                                   {"vsync", false},
                               }));
    // The window size has been read by now, so a later setInitialWindowSize changes nothing.
    app_->createWindow(attributes);
    // A drawing test fails on a GL error in any frame it runs.
    prism::gl::Renderer::onGLError() = [](const std::string& text) { ADD_FAILURE() << text; };
  }
  ~Harness() {
    // Cleared before the application goes, so a GL error during teardown isn't reported as a
    // failure when no test is running.
    prism::gl::Renderer::onGLError() = nullptr;
    // Dropped by hand so this reference goes while the controlled clock is still installed. Left
    // to the member's own destruction, it would go after the clock was taken out.
    app_ = nullptr;
    gale::System::setClockForTesting(nullptr);
  }
  prism::Application& app() { return *app_; }

 private:
  rt::Ref<prism::Application> app_;
};

// The last test's draws finish before the program's exit tears the driver down.
class FinishesDrawing : public testing::Environment {
 public:
  void TearDown() override { gale::RenderThread::finish(); }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it.
[[maybe_unused]] testing::Environment* const kFinishesDrawing =
    testing::AddGlobalTestEnvironment(new FinishesDrawing);

Harness& harness() {
  static Harness h;
  return h;
}

}  // namespace

void setInitialWindowSize(int32_t width, int32_t height) { initialSize() = {width, height}; }

prism::Application& app() { return harness().app(); }
gale::Window& window() { return *app().window(); }
prism::Stage& stage() { return *app().stage(); }

Clock& clock() {
  static Clock c;
  return c;
}

RealTime::RealTime() {
  // The harness must exist first: its constructor installs the controlled clock, and if it ran
  // later it would undo the next line.
  harness();
  gale::System::setClockForTesting(nullptr);
}

// The controlled clock comes back at the value it had, whatever real time has passed.
RealTime::~RealTime() { installControlledClock(); }

void runFrames(int n) {
  int raised = 0;
  // A frame is due at least once a second (the lowest frame rate), so this ends.
  for (int polls = 0; raised < n; ++polls) {
    // Allows 1000 polls a frame and 1000 spare, so 3000 for n = 2. A failed assertion returns from
    // this function only, and the calling test goes on.
    ASSERT_LT(polls, (n + 1) * 1000) << "no frame was raised";
    if (app().poll()) {
      ++raised;
    } else {
      // Moves only when no frame was raised, so the clock is left at the moment of the last frame.
      clock().advance(1);
    }
  }
}

int runFor(int ms) {
  int raised = 0;
  for (int i = 0; i < ms; ++i) {
    clock().advance(1);
    if (app().poll()) ++raised;
  }
  return raised;
}

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  char text[32];
  // Printed as numbers, since a stream would write uint8_t values as characters. The longest text
  // has 24 characters and fits.
  std::snprintf(text, sizeof text, "rgba(%u, %u, %u, %u)", c.r, c.g, c.b, c.a);
  return out << text;
}

void expectNear(Rgba got, Rgba want, int tolerance, const char* where) {
  EXPECT_LE(std::abs(got.r - want.r), tolerance) << where << ": " << got << " vs " << want;
  EXPECT_LE(std::abs(got.g - want.g), tolerance) << where << ": " << got << " vs " << want;
  EXPECT_LE(std::abs(got.b - want.b), tolerance) << where << ": " << got << " vs " << want;
}

Rgba readPixel(int32_t x, int32_t y) { return readPixels(x, y, 1, 1).front(); }

std::vector<Rgba> readPixels(int32_t x, int32_t y, int32_t w, int32_t h) { return readPixels(window(), x, y, w, h); }

std::vector<Rgba> readPixels(const gale::Window& from, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
  // counts.
  std::vector<Rgba> out(static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)));
  if (out.empty()) return out;
  if (from.isSoftware()) {
    const std::vector<uint32_t> words = from.readSurface(x, y, w, h);
    // Each word is 0xAARRGGBB, so 0xFF102030 is red 0x10, green 0x20, blue 0x30, opaque. If fewer
    // words come back than asked for, the remaining pixels stay all zero.
    for (size_t i = 0; i < out.size() && i < words.size(); ++i)
      out[i] = {static_cast<uint8_t>(words[i] >> 16), static_cast<uint8_t>(words[i] >> 8),
                static_cast<uint8_t>(words[i]), static_cast<uint8_t>(words[i] >> 24)};
    return out;
  }
  const int32_t height = from.drawableHeight();
  std::vector<Rgba> rows(out.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows are packed without padding, which the copy below relies on. An alignment of 8 would pad
  // rows of an odd width.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL wants the region's bottom edge counted from below: with a height of 720, y = 10 and h = 20
  // it starts at 690.
  glReadPixels(x, height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows count from the bottom.
  for (int32_t r = 0; r < h; ++r)
    std::copy_n(rows.begin() + static_cast<ptrdiff_t>(r) * w, w, out.begin() + static_cast<ptrdiff_t>(h - 1 - r) * w);
  return out;
}

// The tolerance applies to the sum, unlike in expectNear: a pixel 3 off in each channel differs by
// 9 here. Alpha is ignored.
int32_t countPixelsUnlike(int32_t x, int32_t y, int32_t w, int32_t h, Rgba colour, int tolerance) {
  if (w <= 0 || h <= 0) return 0;
  int32_t count = 0;
  for (const Rgba& p : readPixels(x, y, w, h))
    if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) > tolerance) ++count;
  return count;
}

// Makes the folder if need be, without starting the application.
const std::string& storageRoot() { return tempStorage().path(); }

}  // namespace vxtest
