/*
 * Paints two-colour grids cell by cell into a new bitmap, which is then returned, shown by a new
 * sprite or blended over an existing one. The two sprite methods first settle the size through
 * fits and give up when not even one cell would fit; createGrid makes no such check itself.
 */
#include "vexel/addons/display/VxGridOverlay.h"

#include <algorithm>

#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "vexel/VxG.h"
#include "vexel/util/VxDrawBound.h"

namespace vexel::addons::display {

RT_REGISTER(VxGridOverlay)
void VxGridOverlay::bind(rt::ClassBuilder<VxGridOverlay>& c) {
  c.staticMethod("create", &VxGridOverlay::create,
                 {"CellWidth", "CellHeight", {"Width", -1}, {"Height", -1}, {"Alternate", true},
                  {"Color1", static_cast<int32_t>(0xFFE7E6E6u)}, {"Color2", static_cast<int32_t>(0xFFD9D5D5u)}});
  // Called from a script with no arguments, this asks for a 0 by 0 grid; the cell sizes of 0 are
  // raised to 1 before anything is divided by them.
  c.staticMethod("createGrid", &VxGridOverlay::createGrid,
                 {{"CellWidth", 0}, {"CellHeight", 0}, {"Width", 0}, {"Height", 0}, {"Alternate", false},
                  {"Color1", 0}, {"Color2", 0}});
  c.staticMethod("overlay", &VxGridOverlay::overlay,
                 {"Sprite", "CellWidth", "CellHeight", {"Width", -1}, {"Height", -1}, {"Alternate", true},
                  {"Color1", static_cast<int32_t>(0x88E7E6E6u)}, {"Color2", static_cast<int32_t>(0x88D9D5D5u)}});
}

namespace {
// The cells must step forward; callers always pass at least one pixel.
int32_t cell(int32_t size) { return std::max(size, 1); }

// The game's size for -1, and whether a grid of that size holds a whole cell.
bool fits(int32_t& width, int32_t& height, int32_t cellWidth, int32_t cellHeight) {
  // The size is changed in the caller's own variables, so create and overlay go on with the game's
  // size. Other negative sizes stay as they are and fail the test below, as a cell is at least 1.
  if (width == -1) width = VxG::width;
  if (height == -1) height = VxG::height;
  return width >= cell(cellWidth) && height >= cell(cellHeight);
}
}  // namespace

rt::Ref<prism::BitmapData> VxGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                     int32_t height, bool alternate, int32_t color1,
                                                     int32_t color2) {
  cellWidth = cell(cellWidth);
  cellHeight = cell(cellHeight);
  auto grid = rt::make<prism::BitmapData>(width, height, true);
  bool rowStartsWithFirst = true;
  // Cells over the picture as made (a size past what a bitmap holds gives fewer rows). Both
  // ends are inclusive: a size that is a multiple of the cell gets one more cell, wholly
  // outside and clipped away.
  int32_t across = grid->get_width() / cellWidth + 1, down = grid->get_height() / cellHeight + 1;
  // Holds the counts to the draw bound before the loops; one-pixel cells on a large bitmap would
  // otherwise mean one fill for every pixel.
  util::VxDrawBound("VxGridOverlay cells").grid(across, down);
  for (int32_t row = 0; row < down; ++row) {
    bool first = rowStartsWithFirst;
    for (int32_t column = 0; column < across; ++column) {
      // The last cell may reach past the edge. A width of 100 with cells of 30 gives 100 / 30 + 1
      // = 4 columns, and the fourth, from 90 to 120, is cut at 100.
      grid->fillRect(column * cellWidth, row * cellHeight, cellWidth, cellHeight, first ? color1 : color2);
      first = !first;
    }
    // Each row takes its first colour from this flag and not from where the row before ended, so
    // an even or odd number of columns makes no difference. Left alone, the flag gives vertical
    // stripes.
    if (alternate) rowStartsWithFirst = !rowStartsWithFirst;
  }
  return grid;
}

rt::Ref<VxSprite> VxGridOverlay::create(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                        bool alternate, int32_t color1, int32_t color2) {
  if (!fits(width, height, cellWidth, cellHeight)) return nullptr;
  auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
  auto sprite = rt::make<VxSprite>(0, 0);
  sprite->set_pixels(grid);
  sprite->dirty = true;
  return sprite;
}

// Returns the sprite it was given, not a new one. The sprite must not be null when the size fits.
rt::Ref<VxSprite> VxGridOverlay::overlay(rt::Ref<VxSprite> sprite, int32_t cellWidth, int32_t cellHeight,
                                         int32_t width, int32_t height, bool alternate, int32_t color1,
                                         int32_t color2) {
  if (!fits(width, height, cellWidth, cellHeight)) return nullptr;
  auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
  // The final argument asks for blending by alpha. With the default colours, whose alpha is 0x88
  // or 136 of 255, the sprite's picture shows through the cells.
  sprite->get_pixels()->copyPixels(grid, rt::make<prism::Rectangle>(0, 0, width, height),
                                   rt::make<prism::Point>(0, 0), nullptr, nullptr, true);
  return sprite;
}

}  // namespace vexel::addons::display
