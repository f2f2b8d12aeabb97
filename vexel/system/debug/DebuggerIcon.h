#pragma once
// The one form of every picture of the debugger (button icons, window parts, tool
// cursors): a blank display-kit bitmap class whose constructor takes the bitmap's four
// arguments (width, height, transparent, fill colour) and passes them on. No picture
// is attached: made 0 x 0, as the debugger makes them, an icon is an empty bitmap.
#include "platform/prism/BitmapData.h"

#define VX_DEBUGGER_ICON(Name, dottedName)         \
  class Name : public prism::BitmapData {          \
    RT_CLASS(Name, prism::BitmapData, dottedName)  \
  };

// In the source file of the icon's namespace.
#define VX_REGISTER_DEBUGGER_ICON(Name)                                                               \
  RT_REGISTER(Name)                                                                                   \
  void Name::bind(rt::ClassBuilder<Name>& c) {                                                        \
    c.constructor<int32_t, int32_t, bool, int32_t>({"width", "height", {"transparent", true}, {"fillColor", -1}}); \
  }
