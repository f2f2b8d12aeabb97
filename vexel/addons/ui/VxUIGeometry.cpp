// VxUI: layout values (numbers, screen percentages, points, references to other widgets
// with one operation, stretches), rounding, size limits, resize settings, and placing
// widgets by offsets, anchors, centring and alignment.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/prism/Error.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::addons::ui {

using rt::String;
using system::debug::log::LogStyle;

namespace {

// Stands for a side without a maximum. calcMaxMinSize starts from it so that std::min keeps
// whatever finite limit comes first.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Other targets, such as "scale_x" or an empty text, are neither horizontal nor vertical, and the
// readers below then take their own fallback.
bool isHorizontal(const String& target) { return target == "w" || target == "width"; }
bool isVertical(const String& target) { return target == "h" || target == "height"; }

// "[\w]+\.[\w]+" anywhere in the text: a name, a dot and a name.
bool holdsReference(const String& text) {
  if (text.isNull()) return false;
  // Built once and kept between calls. The pattern also fits a decimal such as "1.5", which is why
  // _getDataSize tests for a plain number before it asks here.
  static rt::Regex reference("[\\w]+\\.[\\w]+");
  return reference.match(text);
}

// The text ends in its first "pt" and what stands before it is a number.
bool pointText(const String& text, String& number) {
  // "12pt" has its first "pt" at 2 and a length of 4, so it passes and leaves "12". Only the
  // position is tested: _getDataSize checks the digits itself, and _getOperation looks for NaN
  // after parsing.
  const int32_t at = text.indexOf("pt");
  if (at < 0 || at != text.length() - 2) return false;
  number = text.substr(0, at);
  return true;
}

// A missing record, a missing field and a field holding null all give the fallback.
double fieldOr(const rt::Ref<rt::Record>& record, const char* name, double fallback) {
  const rt::Value* v = record ? record->find(name) : nullptr;
  return v && !v->isNull() ? v->toFloat() : fallback;
}

// Tells a limit of 0 from one that was not given, which fieldOr alone cannot do.
bool hasField(const rt::Ref<rt::Record>& record, const char* name) {
  const rt::Value* v = record ? record->find(name) : nullptr;
  return v && !v->isNull();
}

}  // namespace

// ---- reading values ----

double VxUI::getAssetProperty(int32_t index, String dimension, String reference) {
  if (reference.isNull()) reference = "";
  String name = reference, property = "";
  if (reference.indexOf(".") >= 0) {
    // "panel.right" becomes the name "panel" and the property "right"; parts after the second are
    // ignored.
    std::vector<String> parts = reference.split(".");
    name = parts[0];
    property = parts.size() > 1 ? parts[1] : String("");
  }
  WidgetRef thing = getAsset(name, true);
  // A widget wins over the built-in words, so these apply only when no widget has the name. They
  // let a stretch run to the screen's edges or to a plain number.
  if (!thing) {
    if (name == "left" || name == "top" || name == "up") return 0;
    if (name == "right") return screenWidth();
    if (name == "bottom" || name == "down") return screenHeight();
    if (U::isStrNum(name)) return parse::number(name);
    // Marks a reference that could not be resolved. _getStretch leaves it unchanged and a stretch
    // then falls back to its default, so a real coordinate of -1 reads the same way.
    return -1;
  }
  const double x = thing->x, y = thing->y, w = thing->get_width(), h = thing->get_height();
  const bool horizontal = isHorizontal(dimension), vertical = isVertical(dimension);
  // A bare widget name means one of its edges: index 0, the start of a stretch, takes the far
  // edge, and index 1, its end, the near edge. With a at x 10 and 30 wide and b at x 100,
  // "stretch:a,b" runs from 40 to 100 and measures 60.
  if (property.empty() && (horizontal || vertical)) {
    if (index == 0) return horizontal ? x + w : y + h;
    if (index == 1) return horizontal ? x : y;
    return 0;
  }
  if (property == "left" || property == "x") return x;
  if (property == "right") return x + w;
  if (property == "top" || property == "up" || property == "y") return y;
  if (property == "bottom" || property == "down") return y + h;
  // Needs the dimension to know which middle is meant: a widget at x 20 and 100 wide gives 70 for
  // "w". Without a dimension the answer is 0.
  if (property == "center") return horizontal ? x + w * 0.5 : vertical ? y + h * 0.5 : 0;
  if (property == "centerx") return horizontal || vertical ? 0 : x + w * 0.5;
  if (property == "centery") return horizontal || vertical ? 0 : y + h * 0.5;
  if (property == "width") return w;
  if (property == "height") return h;
  if (property == "halfwidth") return w * 0.5;
  if (property == "halfheight") return h * 0.5;
  // An unknown property of a widget that exists measures 0, which callers use as a value; only an
  // unknown name gives -1.
  return 0;
}

// Tries the notations in a fixed order: plain number, percentage, stretch, "asset:" reference,
// dotted reference, then points. The order matters because the later tests are looser and would
// also accept texts meant for the earlier ones. Text that fits none gives defaultValue.
double VxUI::_getDataSize(String target, String text, double defaultValue) {
  if (text.isNull()) return defaultValue;
  if (U::isStrNum(text)) return parse::number(text);
  // NaN means the text is no percentage. "50%" is 0.5, which for "h" on a screen 600 high gives
  // 300, while the scale targets keep the bare 0.5.
  const double fraction = U::perc_to_float(text);
  if (!std::isnan(fraction)) {
    if (isVertical(target)) return fraction * screenHeight();
    if (target == "scale" || target == "scale_x" || target == "scale_y") return fraction;
    if (isHorizontal(target)) return fraction * screenWidth();
    return defaultValue;
  }
  if (text.indexOf("stretch:") == 0) {
    std::vector<String> parts = rt::replace(text, "stretch:", "").split(",");
    // A stretch names two ends; one alone measures nothing.
    if (parts.size() < 2) return defaultValue;
    // The first name is read as the start (its far edge) and the second as the end (its near
    // edge). "stretch:left,right" on a screen 800 wide is 800 - 0 = 800.
    const double a = _getStretch(0, target, parts[0]);
    const double b = _getStretch(1, target, parts[1]);
    // One unresolved end spoils the whole measure, so the default is used rather than a length
    // computed from -1.
    return a == -1 || b == -1 ? defaultValue : b - a;
  }
  // Read with index 1, so a bare name gives the widget's near edge, while "asset:panel.width"
  // gives its width.
  if (text.indexOf("asset:") == 0) return _getStretch(1, target, rt::replace(text, "asset:", ""));
  if (holdsReference(text)) return _getStretch(1, target, text);
  String number;
  // Points are scaled by the factor of their own direction: with _pointX at 2, "12pt" as a width
  // is 24. A target of neither direction drops through to the default.
  if (pointText(text, number) && U::isStrNum(number)) {
    if (isVertical(target)) return parse::number(number) * _pointY;
    if (isHorizontal(target)) return parse::number(number) * _pointX;
  }
  return defaultValue;
}

// Splits an optional operation off the text, resolves what stands left of it and applies the
// operand. With the right edge of "panel" at 200 and _pointX at 2, "panel.right+10pt" gives 200 +
// 20 = 220 for a width.
double VxUI::_getStretch(int32_t index, String target, String text) {
  String reference = text;
  rt::Ref<rt::DynArray> operation = _getOperation(text);
  double operand = 0;
  if (operation) {
    reference = operation->get(0).asString();
    operand = operation->get(2).toFloat();
    // The operand is still in points here because _getOperation does not know the target. Targets
    // other than a width use the vertical factor.
    if (operation->get(3).toBool()) operand *= isHorizontal(target) ? _pointX : _pointY;
  }
  double value = getAssetProperty(index, target, reference);
  // Arithmetic on the -1 marker would turn it into a believable number that callers could no
  // longer recognise.
  if (value != -1 && operation) value = _doOperation(value, operation->get(1).asString(), operand);
  return value;
}

// Returns the left text, the operator, the operand and whether the operand is in points, or null
// when the text holds no usable operation. A null result makes _getStretch look the whole text up
// as a reference.
rt::Ref<rt::DynArray> VxUI::_getOperation(String text) {
  if (text.isNull()) return nullptr;
  int32_t at = -1;
  String op;
  for (const char* candidate : {"+", "-", "*", "/", "^"}) {
    const int32_t found = text.indexOf(candidate);
    // Keeps the operator that stands first in the text, whatever its place in the candidate list,
    // so only one split is made and there is no precedence.
    if (found >= 0 && (at < 0 || found < at)) {
      at = found;
      op = candidate;
    }
  }
  // No operator, or one as the last character with nothing after it, is no operation.
  if (at < 0 || at == text.length() - 1) return nullptr;
  const String left = text.substr(0, at);
  const String operandText = text.substr(at + 1);
  String number;
  bool inPoints = false;
  double operand;
  if (pointText(operandText, number)) {
    operand = parse::number(rt::replace(operandText, "pt", ""));
    inPoints = true;
  } else {
    operand = parse::number(operandText);
  }
  // An operand that is not a number may name another widget's property, as in "a.right+b.width".
  // No dimension is passed, so a bare widget name gives 0 here and is dropped by the next test.
  if (std::isnan(operand)) operand = getAssetProperty(1, "", operandText);
  // Zero is accepted only when written as "0"; otherwise it is taken to mean that no operand could
  // be read.
  if (operand == 0 && operandText != "0") return nullptr;
  // _getStretch reads these four by position, so their order must stay the same in both places.
  return rt::newArray<rt::Value>(
      {rt::Value(left), rt::Value(op), rt::Value::exactFloat(operand), rt::Value(inPoints)});
}

// An operator outside the five leaves the value as it was. "^" raises to a power: 3 with operand 2
// gives 9.
double VxUI::_doOperation(double value, String op, double operand) {
  if (op == "*") return value * operand;
  if (op == "+") return value + operand;
  if (op == "-") return value - operand;
  if (op == "/") return value / operand;
  if (op == "^") return std::pow(value, operand);
  return value;
}

// Turns the node's "round" text into a rounding mode. "true" means nearest, and a word that is not
// listed means no rounding, so fractions are kept.
Rounding VxUI::getRound(XmlRef data, String defaultRound) {
  const String text = U::xml_str(data, "round", true, defaultRound);
  if (text == "-1" || text == "down" || text == "floor") return Rounding::Floor;
  if (text == "1" || text == "ceil" || text == "ceiling" || text == "up") return Rounding::Ceil;
  if (text == "0" || text == "round" || text == "true") return Rounding::Round;
  return Rounding::None;
}

double VxUI::doRound(double value, Rounding round) {
  // Through a 32-bit Int by the runtime's rule, so NaN and the infinities stay defined.
  switch (round) {
    // 2.7 floors to 2 and 2.1 is raised to 3. Without a mode the value goes back with its fraction
    // untouched.
    case Rounding::Floor: return rt::floorInt(value);
    case Rounding::Ceil: return rt::ceilInt(value);
    case Rounding::Round: return rt::roundInt(value);
    case Rounding::None: break;
  }
  return value;
}

namespace {

// The default is handed to the attribute reader as text, so a missing attribute takes the same
// route as a written one. If that text cannot be read as a size, _getDataSize still returns the
// numeric default.
String defaultText(double value) { return String(rt::floatToText(value)); }

}  // namespace

// Reads the attribute, resolves it against the horizontal measures and rounds by the node's own
// setting. "50%" on a screen 801 wide is 400.5, and with "floor" it becomes 400. The default is
// rounded too.
double VxUI::_loadWidth(XmlRef data, double defaultValue, String attribute, String defaultRound) {
  const String text = U::xml_str(data, attribute, true, defaultText(defaultValue));
  return doRound(_getDataSize("w", text, defaultValue), getRound(data, defaultRound));
}

// The vertical counterpart: percentages are taken of the screen height and points use _pointY.
double VxUI::_loadHeight(XmlRef data, double defaultValue, String attribute, String defaultRound) {
  const String text = U::xml_str(data, attribute, true, defaultText(defaultValue));
  return doRound(_getDataSize("h", text, defaultValue), getRound(data, defaultRound));
}

// A position is resolved as a size of the same direction, so "50%" for x is half the screen width.
// The widget's own size plays no part.
double VxUI::_loadX(XmlRef data, double defaultValue) { return _loadWidth(data, defaultValue, "x"); }
double VxUI::_loadY(XmlRef data, double defaultValue) { return _loadHeight(data, defaultValue, "y"); }
namespace {

// A percentage given to a scale is the bare fraction (50% halves), not a share of the
// screen; the scale reader's own rounding applies to it as to any value.
std::optional<double> scaleFraction(const VxUI::XmlRef& data, const String& attribute) {
  // NaN marks text that is no percentage; the empty result then sends the scale readers to the
  // ordinary size reader.
  const double fraction = U::perc_to_float(U::xml_str(data, attribute, true));
  if (std::isnan(fraction)) return std::nullopt;
  return fraction;
}

}  // namespace

// Scales default to no rounding, since a factor such as 0.5 would be lost as a whole number. A
// value that is not a percentage is read as a height, so points use the vertical factor.
double VxUI::_loadScale(XmlRef data, double defaultValue, String attribute) {
  if (auto fraction = scaleFraction(data, attribute)) return doRound(*fraction, getRound(data, "none"));
  return _loadHeight(data, defaultValue, attribute, "none");
}
// Read as a width when it is not a percentage, so references and points resolve horizontally.
double VxUI::_loadScaleX(XmlRef data, double defaultValue) {
  if (auto fraction = scaleFraction(data, "scale_x")) return doRound(*fraction, getRound(data, "none"));
  return _loadWidth(data, defaultValue, "scale_x", "none");
}
double VxUI::_loadScaleY(XmlRef data, double defaultValue) {
  if (auto fraction = scaleFraction(data, "scale_y")) return doRound(*fraction, getRound(data, "none"));
  return _loadHeight(data, defaultValue, "scale_y", "none");
}

// A widget registered as "screen" replaces the game size for percentages, edges and anchors; its
// width is cut to a whole number.
int32_t VxUI::screenWidth() {
  if (hasAsset("screen"))
    if (auto screen = getAsset("screen")) return rt::toInt(screen->get_width());
  return VxG::width;
}

// Also a whole number, but returned as a double, so halving it keeps the fraction.
double VxUI::screenHeight() {
  if (hasAsset("screen"))
    if (auto screen = getAsset("screen")) return rt::toInt(screen->get_height());
  return VxG::height;
}

// The game's own size, even when a "screen" widget is present.
int32_t VxUI::thisWidth() { return VxG::width; }
int32_t VxUI::thisHeight() { return VxG::height; }

// ---- size limits and resize settings ----

rt::Ref<rt::Record> VxUI::calcMaxMinSize(XmlRef data, rt::Value width, rt::Value height) {
  // The first kind of node found decides: exact_size, then min_size, then max_size; kinds further
  // down are not read. Limits start fully open, from 0 to infinity.
  double minW = 0, minH = 0, maxW = kInfinity, maxH = kInfinity;
  auto read = [&](const XmlRef& child, double fallback, double& w, double& h) {
    // Rounding comes from each limit node itself, not from the widget's node.
    const Rounding round = getRound(child);
    w = doRound(_getDataSize("w", U::xml_str(child, "width", false, defaultText(fallback)), fallback), round);
    h = doRound(_getDataSize("h", U::xml_str(child, "height", false, defaultText(fallback)), fallback), round);
  };
  double w = 0, h = 0;
  if (auto exact = data->elementsNamed("exact_size"); !exact.empty()) {
    for (const XmlRef& child : exact) {
      // A side left out reads 0 and sets both limits to 0. The test near the end then opens the
      // maximum again, so an exact width alone leaves the height free.
      read(child, 0, w, h);
      minW = maxW = w;
      minH = maxH = h;
    }
  } else if (auto mins = data->elementsNamed("min_size"); !mins.empty()) {
    for (const XmlRef& child : mins) {
      read(child, 0, w, h);
      // Several nodes tighten one another: minimum widths of 100 and 150 give 150, while among
      // maximum widths the smallest counts.
      minW = std::max(minW, w);
      minH = std::max(minH, h);
    }
  } else if (auto maxs = data->elementsNamed("max_size"); !maxs.empty()) {
    for (const XmlRef& child : maxs) {
      read(child, kInfinity, w, h);
      maxW = std::min(maxW, w);
      maxH = std::min(maxH, h);
    }
  } else {
    // Without any limit node the answer is null, even if a width or height was passed in.
    return nullptr;
  }
  // A given width narrows the range from both sides: with a minimum of 100 and no maximum, 200
  // sets both limits to 200.
  if (!width.isNull()) {
    minW = std::max(minW, width.toFloat());
    maxW = std::min(maxW, width.toFloat());
  }
  if (!height.isNull()) {
    minH = std::max(minH, height.toFloat());
    maxH = std::min(maxH, height.toFloat());
  }
  // A maximum of zero or less counts as no maximum.
  if (maxW <= 0) maxW = kInfinity;
  if (maxH <= 0) maxH = kInfinity;
  auto limits = rt::Record::withCapacity(4);
  limits->set("min_width", rt::Value::exactFloat(minW));
  limits->set("min_height", rt::Value::exactFloat(minH));
  limits->set("max_width", rt::Value::exactFloat(maxW));
  limits->set("max_height", rt::Value::exactFloat(maxH));
  return limits;
}

// Brings a widget into its limits. Widgets that cannot be resized, and bounds that are not a
// record, are left alone without an error.
void VxUI::_resizeThing(WidgetRef thing, rt::Value bounds) {
  auto* resizable = dynamic_cast<interfaces::IResizable*>(thing.get());
  auto limits = bounds.as<rt::Record>();
  if (!resizable || !limits) return;
  const double oldW = thing->get_width(), oldH = thing->get_height();
  double w = oldW, h = oldH;
  // The minimum is tested first and the maximum only when the size is not below it. A width of 80
  // with a minimum of 100 becomes 100.
  if (hasField(limits, "min_width") && w < fieldOr(limits, "min_width", 0)) w = fieldOr(limits, "min_width", 0);
  else if (hasField(limits, "max_width") && w > fieldOr(limits, "max_width", 0)) w = fieldOr(limits, "max_width", 0);
  if (hasField(limits, "min_height") && h < fieldOr(limits, "min_height", 0)) h = fieldOr(limits, "min_height", 0);
  else if (hasField(limits, "max_height") && h > fieldOr(limits, "max_height", 0)) h = fieldOr(limits, "max_height", 0);
  // A widget already within its limits is not resized, which saves redrawing work that a resize
  // may bring.
  if (w != oldW || h != oldH) resizable->resize(w, h);
}

math::VxPoint VxUI::getResizeRatio(XmlRef data, int32_t defaultAxis) {
  // The point returned carries the ratio in x and the axis in y. An x ratio wins over a y ratio,
  // and a general one takes the caller's axis; -1 means no ratio. The point comes from the pool,
  // so the caller puts it back after reading it.
  if (String x = U::xml_str(data, "resize_ratio_x", true); !x.empty())
    return math::VxPoint::get(parse::number(x), VxUISprite::RESIZE_RATIO_X);
  if (String y = U::xml_str(data, "resize_ratio_y", true); !y.empty())
    return math::VxPoint::get(parse::number(y), VxUISprite::RESIZE_RATIO_Y);
  return math::VxPoint::get(U::xml_f(data, "resize_ratio", -1), defaultAxis);
}

math::VxPoint VxUI::_loadCompass(XmlRef data, String attribute) {
  // Turns a compass word into fractions of width and height: "se" is (1, 1) and "n" is (0.5, 0).
  // An unknown word falls back to the top left corner. The caller owns the pooled point.
  const String text = U::xml_str(data, attribute, true, "nw");
  // Slots beyond the names given are null pointers, so the search must test a name before
  // comparing it.
  struct Point { const char* names[4]; double x, y; };
  static constexpr Point kPoints[] = {
      {{"nw", "ul"}, 0, 0},        {{"n", "u"}, 0.5, 0},    {{"ne", "ur"}, 1, 0},
      {{"w"}, 0, 0.5},             {{"c", "center", "m", "mid"}, 0.5, 0.5},
      {{"e", "r"}, 1, 0.5},        {{"sw", "ll"}, 0, 1},    {{"s"}, 0.5, 1},
      {{"se", "lr"}, 1, 1},
  };
  for (const Point& p : kPoints)
    for (const char* name : p.names)
      if (name && text == name) return math::VxPoint::get(p.x, p.y);
  return math::VxPoint::get(0, 0);
}

// ---- placement ----

double VxUI::_getAnchorPos(WidgetRef, String axis, String text) {
  if (text.isNull() || text.empty()) return 0;
  if (text == "bottom" || text == "down") return screenHeight();
  // Both halves are floating-point divisions, so a screen 601 high has its centre at 300.5.
  if (text == "center") return axis == "x" ? screenWidth() / 2.0 : axis == "y" ? screenHeight() / 2 : 0;
  if (text == "left" || text == "top" || text == "up") return 0;
  if (text == "right") return screenWidth();
  const double fraction = U::perc_to_float(text);
  if (!std::isnan(fraction)) return axis == "x" ? fraction * screenWidth() : axis == "y" ? fraction * screenHeight() : 0;
  // The axis is passed on as a dimension because a bare name or a "center" property has no meaning
  // without one.
  if (holdsReference(text)) return _getStretch(1, axis == "x" ? "w" : axis == "y" ? "h" : "", text);
  return 0;
}

VxUI::WidgetRef VxUI::_center(WidgetRef thing, bool horizontally, bool vertically) {
  if (!thing) return thing;
  // Centres in the game area, not in a "screen" widget: 800 wide with a widget of 200 gives x 300.
  if (horizontally) thing->set_x((VxG::width - thing->get_width()) * 0.5);
  if (vertically) thing->set_y((VxG::height - thing->get_height()) * 0.5);
  return thing;
}

void VxUI::_delta(WidgetRef thing, double dx, double dy) {
  if (!thing) return;
  thing->set_x(thing->x + dx);
  thing->set_y(thing->y + dy);
}

void VxUI::_loadPosition(XmlRef data, WidgetRef thing) {
  if (!data || !thing) return;
  // Offsets are read first but applied last, by _delta. The anchor, the screen centring and the
  // centring on a widget each set an absolute position, so a later one wins on its axis and the
  // offset is added to the result.
  const double dx = _loadWidth(data, 0, "x"), dy = _loadHeight(data, 0, "y");
  const bool centerX = U::xml_bool(data, "center_x"), centerY = U::xml_bool(data, "center_y");
  const String centerOn = U::xml_str(data, "center_on");
  const String centerOnX = U::xml_str(data, "center_on_x"), centerOnY = U::xml_str(data, "center_on_y");
  if (XmlRef anchor = data->firstElementNamed("anchor")) {
    const String xText = U::xml_str(anchor, "x"), yText = U::xml_str(anchor, "y");
    if (!xText.empty() || !yText.empty()) {
      // The anchor's own rounding applies to the anchor point, before the flush is subtracted, so
      // half of an odd size can still leave a fraction.
      const Rounding round = getRound(anchor);
      double px = doRound(_getAnchorPos(thing, "x", xText), round);
      double py = doRound(_getAnchorPos(thing, "y", yText), round);
      const String xFlush = U::xml_str(anchor, "x-flush", true), yFlush = U::xml_str(anchor, "y-flush", true);
      // Flush says which part of the widget sits on the anchor point: at 800 with a width of 100,
      // "right" gives 700 and "center" 750.
      if (xFlush == "center") px -= thing->get_width() / 2;
      else if (xFlush == "right") px -= thing->get_width();
      if (yFlush == "bottom" || yFlush == "down") py -= thing->get_height();
      else if (yFlush == "center") py -= thing->get_height() / 2;
      // An axis without an anchor text keeps its position.
      if (!xText.empty()) thing->set_x(px);
      if (!yText.empty()) thing->set_y(py);
    }
  }
  _center(thing, centerX, centerY);
  auto centreOn = [&](const String& name, bool horizontally, bool vertically) {
    WidgetRef other = getAsset(name, true);
    // Centring on a name that finds no widget leaves the position as it is.
    if (!other) return;
    // With the other widget at x 100 and 200 wide, one of 50 lands at 100 + 75 = 175.
    if (horizontally) thing->set_x(other->x + 0.5 * (other->get_width() - thing->get_width()));
    if (vertically) thing->set_y(other->y + 0.5 * (other->get_height() - thing->get_height()));
  };
  // center_on covers both axes, and the per-axis attributes are then ignored.
  if (!centerOn.empty()) {
    centreOn(centerOn, true, true);
  } else {
    if (!centerOnX.empty()) centreOn(centerOnX, true, false);
    if (!centerOnY.empty()) centreOn(centerOnY, false, true);
  }
  // Relative to where the widget stands now. If no step above set an axis, calling this again
  // moves the widget once more.
  _delta(thing, dx, dy);
}

Anchor::Ref VxUI::_loadAnchor(XmlRef data) {
  const double dx = _loadWidth(data, 0, "x"), dy = _loadHeight(data, 0, "y");
  XmlRef anchor = data->firstElementNamed("anchor");
  if (!anchor) return nullptr;
  // The anchor is kept as texts, not resolved to coordinates here. Parts left out mean the right
  // edge and the top, with the widget's left and top sides on that point.
  return Anchor::allocate(dx, dy, U::xml_str(anchor, "x", true, "right"), U::xml_str(anchor, "y", true, "top"),
                          U::xml_str(anchor, "x-flush", true, "left"), U::xml_str(anchor, "y-flush", true, "top"));
}

void VxUI::_alignThing(XmlRef data, bool suppressError) {
  std::vector<XmlRef> lists = data->elementsNamed("objects");
  if (lists.empty()) prism::raise<prism::Error>("VxUI._alignThing(): <objects> node not found!");
  // Any of these three makes the widgets go through _loadPosition after the alignment.
  const bool positions = data->firstElementNamed("anchor") || data->exists("x") || data->exists("y");
  for (const XmlRef& objects : lists) {
    auto names = rt::make<rt::Array<String>>(U::xml_str(objects, "value", true).split(","));
    const String axis = U::xml_str(data, "axis", true);
    if (axis != "horizontal" && axis != "vertical")
      prism::raise<prism::Error>("VxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
    const bool horizontal = axis == "horizontal";
    const double spacing = _getDataSize(horizontal ? "w" : "h", U::xml_str(data, "spacing", true), -1);
    const bool resize = U::xml_bool(data, "resize");
    const bool grow = U::xml_bool(data, "grow", true), shrink = U::xml_bool(data, "shrink", true);
    // -1 in either field stands for a bound not given. The x field holds the lower bound and y the
    // upper one for both axes.
    math::VxPoint bounds = math::VxPoint::get(-1, -1);
    if (XmlRef edges = data->firstElementNamed("bounds")) {
      const char* target = horizontal ? "w" : "h";
      bounds->set(_getDataSize(target, U::xml_str(edges, horizontal ? "left" : "top"), -1),
                  _getDataSize(target, U::xml_str(edges, horizontal ? "right" : "bottom"), -1));
    }
    String error = "";
    if (bounds->x == -1 || bounds->y == -1) {
      error = "missing bound!";
    } else if (bounds->x >= bounds->y) {
      error = String("bounds max must be > bounds min! (max=" + rt::floatToText(bounds->y) +
                     " min=" + rt::floatToText(bounds->x) + ")");
    }
    // Runs only with two bounds in rising order, so _doAlign has a positive length to share out.
    if (error.empty()) _doAlign(names, axis, spacing, resize, bounds, grow, shrink);
    // Back to the pool once the error text and the alignment have used it; it must not be read
    // below.
    bounds->put();
    // _loadPosition adds its offsets to the place that _doAlign just gave, so it has to come
    // second. In this branch a bounds error is not logged.
    if (positions) {
      // Names that find no widget have no place in the line and are not positioned.
      for (const String& name : *names)
        if (WidgetRef thing = getAsset(name, true)) _loadPosition(data, thing);
    } else if (!error.empty() && !suppressError) {
      VxG::log->advanced(rt::Value(error), LogStyle::ERROR, true);
    }
  }
}

void VxUI::_doAlign(StringList names, String axis, double spacing, bool resize, math::VxPoint bounds, bool allowGrow,
                    bool allowShrink) {
  if (!names || !bounds) return;
  const double total = bounds->y - bounds->x;
  const int32_t n = names->length();
  const bool vertical = axis == "vertical";
  // Null entries keep the list in step with the names; the placing loop skips them.
  std::vector<WidgetRef> found;
  double sum = 0;
  for (const String& name : *names) {
    WidgetRef thing = getAsset(name, true);
    found.push_back(thing);
    if (thing) sum += vertical ? thing->get_height() : thing->get_width();
  }
  double objectSize = 0;
  // With resizing, the spacing is fixed and the size follows: a length of 320 with three widgets
  // and spacing 10 gives (320 - 20) / 3 = 100. Otherwise sizes are fixed and the gap follows: 400
  // with three widgets of 100 gives 50, so they start at 0, 150 and 300. Widgets longer than the
  // space give a negative gap and overlap.
  if (resize) objectSize = (total - spacing * (n - 1)) / n;
  else spacing = (total - sum) / (n - 1);
  // Through a 32-bit Int by the runtime's rule: one widget's spacing divides by zero.
  objectSize = rt::toInt(objectSize);
  // Dropping the fraction keeps positions on whole steps; what is lost stays as a small remainder
  // at the end of the line.
  spacing = rt::toInt(spacing);
  double pos = bounds->x;
  for (const WidgetRef& thing : found) {
    if (!thing) continue;
    const double current = vertical ? thing->get_height() : thing->get_width();
    double step = current;
    if (resize) {
      // The line advances by the common size even when a widget refuses it or cannot be resized,
      // so the starts stay evenly spaced.
      step = objectSize;
      auto* resizable = dynamic_cast<interfaces::IResizable*>(thing.get());
      // Growing and shrinking are permitted separately; a widget already at the common size is
      // never refused.
      const bool refused = (objectSize > current && !allowGrow) || (objectSize < current && !allowShrink);
      if (resizable && !refused) {
        if (vertical) resizable->resize(thing->get_width(), objectSize);
        else resizable->resize(objectSize, thing->get_height());
      }
    }
    if (vertical) thing->set_y(pos);
    else thing->set_x(pos);
    pos = pos + step + spacing;
  }
}

}  // namespace vexel::addons::ui
