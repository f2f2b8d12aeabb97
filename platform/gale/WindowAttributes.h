#pragma once
// The window attribute record read into typed settings. The record is the form the
// program and the command line work on (fields by name, any of them overridable);
// the window is made from what this reads out of it.
#include <cstdint>
#include <optional>

#include "runtime/Record.h"
#include "runtime/String.h"

namespace gale {

struct ContextAttributes {
  int32_t antialiasing = 0;  // samples per pixel; 0 or 1 means none
  uint32_t background = 0;   // 0xRRGGBB
  int32_t colorDepth = 32;   // 32, 24 or 16 bits per pixel
  bool depth = true;         // depth buffer
  bool hardware = true;      // false: no GL context, the processor draws (kSoftwareType)
  bool stencil = true;       // stencil buffer
  rt::String type;           // null: the kit chooses (an OpenGL 3.3 core context)
  bool vsync = false;

  // A window without a GL context, drawn on the processor into its surface.
  bool software() const { return !hardware || type == kSoftwareType; }
  static constexpr const char* kSoftwareType = "software";
};

struct WindowAttributes {
  bool allowHighDPI = false;
  bool alwaysOnTop = false;
  bool borderless = false;
  std::optional<double> frameRate;  // none: the kit's default
  bool fullscreen = false;
  int32_t height = 600;
  bool hidden = false;
  bool maximized = false;
  bool minimized = false;
  bool resizable = false;
  rt::String title;
  int32_t width = 800;
  std::optional<int32_t> x;  // none: the kit places the window
  std::optional<int32_t> y;
  ContextAttributes context;

  // Missing or null fields keep the defaults above; "context" is a record of the
  // context fields.
  static WindowAttributes fromRecord(const rt::Ref<rt::Record>& record);
};

// The frame rate a window runs at when its attributes name none.
inline constexpr double kDefaultFrameRate = 60.0;

}  // namespace gale
