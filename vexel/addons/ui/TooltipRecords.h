#pragma once
// The two tooltip records, records of named fields without a class: TooltipStyle, the
// look of a tooltip (-1 and null mean "not set", completed by whoever shows it), and
// TooltipData, what one tooltip shows. make gives each with its fields at "not set".
#include "runtime/Record.h"

namespace vexel::addons::ui {

struct TooltipStyle {
  // titleFormat, bodyFormat, titleBorder, bodyBorder, titleOffset, bodyOffset (null),
  // titleWidth, bodyWidth (-1), background (null), borderSize (-1), borderColor, arrow,
  // autoSizeHorizontal, autoSizeVertical (null), and the four paddings (-1).
  static rt::Ref<rt::Record> make();
};

struct TooltipData {
  // title and body "", anchor null, style a new TooltipStyle.
  static rt::Ref<rt::Record> make();
};

}  // namespace vexel::addons::ui
