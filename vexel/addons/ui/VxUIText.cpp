/*
 * Provides a text widget that fits its font size to a requested height. resize steps the size by
 * one, redraws, and compares the drawn bitmap with the target until it fits, would wrap onto
 * another line, or runs out of steps. minimumHeight sets a floor for that target.
 */
#include "vexel/addons/ui/VxUIText.h"

#include "vexel/VxG.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUIText)
void VxUIText::bind(rt::ClassBuilder<VxUIText>& c) {
  c.field("broadcastToVxUI", &VxUIText::broadcastToVxUI);
  c.field("name", &VxUIText::name);
  c.field("params", &VxUIText::params).property(nullptr, &VxUIText::set_params);
  c.field("minimumHeight", &VxUIText::minimumHeight).property(nullptr, &VxUIText::set_minimumHeight);
  c.method("resize", &VxUIText::resize, {"w", "h"});
  c.method("set_params", &VxUIText::set_params, {"p"});
  c.method("set_minimumHeight", &VxUIText::set_minimumHeight, {"v"});
  c.method("clone", &VxUIText::clone);
  c.constructor<double, double, double, rt::String, int32_t, bool>(
      {{"x", 0}, {"y", 0}, {"fieldWidth", 0}, "text", {"size", 8}, {"embeddedFont", true}});
}

void VxUIText::construct(double x, double y, double fieldWidth, rt::String initialText, int32_t size,
                         bool embeddedFont) {
  minimumHeight = 1;
  broadcastToVxUI = true;
  text::VxText::construct(x, y, fieldWidth, initialText, size, embeddedFont);
}

// Height of the bitmap as drawn, which can differ from the box height given by get_height. It is 0
// while there is no bitmap.
double VxUIText::renderedHeight() const {
  return graphic && graphic->bitmap ? graphic->bitmap->get_height() : 0;
}

void VxUIText::resize(double w, double h) {
  if (minimumHeight > h) h = minimumHeight;
  // Decided before set_height, since afterwards the height would no longer show whether the box is
  // growing or shrinking.
  const int32_t dir = get_height() > h ? -1 : 1;
  set_width(w);
  set_height(h);
  textField->width = get_width();
  const int32_t oldSize = get_size();
  const int32_t oldLines = textField->numLines();
  double diff = get_height() - renderedHeight();
  int32_t steps = 0;
  // Multiplying by dir lets one test serve both directions. Shrinking to 40 from a drawn 60 gives
  // -20 * -1 = 20, so the loop runs until the text is 40 or less.
  while (diff * dir > 0) {
    if (steps == RESIZE_FAILSAFE) break;
    ++steps;
    set_size(get_size() + dir);
    if (dir == 1 && textField->numLines() > oldLines) {
      // Growing added a line: the size before it is the one that fits.
      set_size(get_size() - dir);
      break;
    }
    // Forces a redraw at the new size, so that the height measured next belongs to it.
    _regen = true;
    calcFrame(true);
    diff = h - renderedHeight();
  }
  if (steps >= RESIZE_FAILSAFE) {
    VxG::log->warn(rt::Value(rt::String("Loop failsafe tripped while resizing VxUIText to height(") +
                             rt::Value(h).toText() + ")"));
    // Running out of steps restores the size the text had before the call.
    set_size(oldSize);
  }
  set_width(w);
  set_height(h);
  _regen = true;
  calcFrame(true);
}

interfaces::ParamList VxUIText::set_params(interfaces::ParamList p) { return params = p; }

// Values below 1 are stored as 1, so 0 becomes 1.
double VxUIText::set_minimumHeight(double value) { return minimumHeight = value < 1 ? 1 : value; }

VxSprite::Ref VxUIText::clone() {
  auto copy = rt::make<VxUIText>();
  copy->set_width(get_width());
  copy->set_height(get_height());
  copy->setFormat(FontFixer::fix(_font), get_size(), color);
  // Alignment is copied only when the source format has one, otherwise the copy keeps its default.
  if (!_defaultFormat->align.isNull()) copy->set_alignment(text::VxTextAlign::fromPrism(_defaultFormat->align));
  copy->set_borderStyle(borderStyle);
  copy->set_borderColor(borderColor);
  copy->set_borderSize(borderSize);
  copy->set_borderQuality(borderQuality);
  copy->set_text(text);
  return copy;
}

}  // namespace vexel::addons::ui
