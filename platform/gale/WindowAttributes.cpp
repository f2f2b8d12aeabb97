/*
 * Builds typed window settings by starting from the defaults and overwriting a setting only where
 * the record holds a usable value. fromRecord walks the fields by name and leaves the test of each
 * value to three small readers, or does it inline for the frame rate, titles and colour. The
 * nested "context" record is read the same way into the ContextAttributes inside the result.
 */
#include "platform/gale/WindowAttributes.h"

namespace gale {

namespace {

// Takes whatever toBool makes of a non-null value, so a number or text here is converted rather
// than skipped as in readInt.
void readBool(const rt::Record& r, const char* name, bool& out) {
  rt::Value v = r.get(name);
  if (!v.isNull()) out = v.toBool();
}
// A value of another kind, such as text, counts as absent and leaves the default in place.
void readInt(const rt::Record& r, const char* name, int32_t& out) {
  rt::Value v = r.get(name);
  if (v.isNumber()) out = v.toInt();
}
// An unset optional stays unset, which keeps a window at x = 0 distinct from one with no x given.
void readOptionalInt(const rt::Record& r, const char* name, std::optional<int32_t>& out) {
  rt::Value v = r.get(name);
  if (v.isNumber()) out = v.toInt();
}

}  // namespace

WindowAttributes WindowAttributes::fromRecord(const rt::Ref<rt::Record>& record) {
  WindowAttributes a;
  if (!record) return a;
  const rt::Record& r = *record;
  readBool(r, "allowHighDPI", a.allowHighDPI);
  readBool(r, "alwaysOnTop", a.alwaysOnTop);
  readBool(r, "borderless", a.borderless);
  if (rt::Value fps = r.get("frameRate"); fps.isNumber()) a.frameRate = fps.toFloat();
  readBool(r, "fullscreen", a.fullscreen);
  readInt(r, "height", a.height);
  readBool(r, "hidden", a.hidden);
  readBool(r, "maximized", a.maximized);
  readBool(r, "minimized", a.minimized);
  readBool(r, "resizable", a.resizable);
  if (rt::Value t = r.get("title"); !t.isNull()) a.title = t.toText();
  readInt(r, "width", a.width);
  readOptionalInt(r, "x", a.x);
  readOptionalInt(r, "y", a.y);

  if (auto ctx = r.get("context").as<rt::Record>()) {
    ContextAttributes& c = a.context;
    readInt(*ctx, "antialiasing", c.antialiasing);
    if (rt::Value bg = ctx->get("background"); bg.isNumber()) {
      // The mask keeps the low 24 bits, dropping any alpha byte: -1 becomes 0xFFFFFFFF and then
      // 0xFFFFFF.
      c.background = static_cast<uint32_t>(bg.toInt()) & 0xFFFFFFu;
    }
    readInt(*ctx, "colorDepth", c.colorDepth);
    readBool(*ctx, "depth", c.depth);
    readBool(*ctx, "hardware", c.hardware);
    readBool(*ctx, "stencil", c.stencil);
    if (rt::Value t = ctx->get("type"); !t.isNull()) c.type = t.toText();
    readBool(*ctx, "vsync", c.vsync);
  }
  return a;
}

}  // namespace gale
