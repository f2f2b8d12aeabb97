#pragma once
// The vector drawing of a sprite: the fill and path commands in the order they were
// given, and the bounds of what they draw. Rendering them is the display kit's drawing
// layer's job; this keeps the record it works from.
#include <cstdint>
#include <vector>

#include "runtime/Object.h"

namespace prism {

struct GraphicsBounds {
  double x = 0, y = 0, width = 0, height = 0;
};

class Graphics : public rt::Object {
 public:
  enum class Kind : uint8_t { BeginFill, EndFill, MoveTo, LineTo };
  struct Command {
    Kind kind;
    uint32_t color = 0;  // 0xRRGGBB (BeginFill)
    double alpha = 1;    // BeginFill
    double x = 0, y = 0; // MoveTo, LineTo
  };

  void beginFill(uint32_t color = 0, double alpha = 1);
  void endFill();
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void clear();

  const std::vector<Command>& commands() const { return commands_; }
  // The box around every point a path reaches (0 x 0 at 0, 0 when nothing is drawn).
  GraphicsBounds bounds() const;

 private:
  std::vector<Command> commands_;
};

}  // namespace prism
