#pragma once
// How many copies of a picture one object lays in one draw: a backdrop's tiles, a
// transition's tiles, the cells of a tile block or grid, the frames and border
// columns of a sheet, the tiles a sheet is cut into or a tile set is scaled by. A scale or a size a script writes multiplies them (a backdrop of a
// 10 px picture at a scale of 0.001 covers the view with billions of copies), and laying
// them all would take the frame and the memory without end. At most kMostCopies are laid:
// past it the object lays the first of them in its own order, and the engine's log says so
// once for the object.
#include <cstdint>

namespace vexel::util {

class VxDrawBound {
 public:
  // More than a picture of 4 px covering a 1280 x 720 view.
  static constexpr int32_t kMostCopies = 1 << 16;

  // `what` names what is copied on the log ("VxBackdrop tiles").
  explicit VxDrawBound(const char* what) : what_(what) {}

  // Of `wanted` copies, the number laid: at most the bound, none for NaN or below 1.
  int32_t copies(double wanted);
  // Of a grid of `across` by `down` copies, the rows and columns laid: all of them within
  // the bound; past it, rows of at most the bound's copies, as many as it allows.
  void grid(int32_t& across, int32_t& down);
  // The same for a grid of pictures of `each` pixels (at least 1) of which at most `most`
  // pixels are laid; the line counts pixels.
  void pixelGrid(int32_t& across, int32_t& down, int64_t each, int64_t most);

 private:
  void cut(double wanted, int64_t laid = kMostCopies, const char* unit = "copies");

  const char* what_;
  bool told_ = false;
};

}  // namespace vexel::util
