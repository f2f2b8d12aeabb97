/*
 * Builds a tooltip from a box, an arrow, an optional arrow outline and two texts, and lays them
 * out around a target object. Construction completes the style and calls refresh, which creates
 * missing parts and stores the style before the anchor, since the arrow code reads the stored
 * style. Each show lays the parts out from the panel's origin, sizes the box to the texts,
 * attaches the arrow to the box and finally anchors the whole panel to the object. Box and outline
 * bitmaps are painted on a cache miss and then loaded by key.
 */
#include "vexel/addons/ui/VxUITooltip.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::addons::ui {

using rt::String;

RT_REGISTER(VxUITooltip)
void VxUITooltip::bind(rt::ClassBuilder<VxUITooltip>& c) {
  using C = VxUITooltip;
  // These four properties are written through their setters. For anchor this matters: set_anchor
  // also derives the arrow's anchor and reloads its outline.
  c.field("style", &C::style).property(nullptr, &C::set_style);
  c.field("anchor", &C::anchor).property(nullptr, &C::set_anchor);
  c.field("title", &C::title).property(nullptr, &C::set_title);
  c.field("body", &C::body).property(nullptr, &C::set_body);
  c.field("_bkg", &C::_bkg);
  c.field("_titleText", &C::_titleText);
  c.field("_bodyText", &C::_bodyText);
  c.field("_arrow", &C::_arrow);
  c.field("_arrowBkg", &C::_arrowBkg);
  c.field("_anchorArrow", &C::_anchorArrow);
  c.method("show", &C::show,
           {"object", {"title", String("")}, {"body", String("")}, {"autoSizeVertical", true},
            {"autoSizeHorizontal", true}, {"showArrow", true}});
  c.method("hide", &C::hide);
  c.method("refresh", &C::refresh, {"width", "height", "title", "body", "anchor", "style"});
  c.method("refreshBkg", &C::refreshBkg, {"width", "height", "style"});
  c.method("getStyleKey", &C::getStyleKey, {"width", "height", "style"});
  c.method("makeArrowBkg", &C::makeArrowBkg, {"sprite"});
  c.method("getArrowAnchor", &C::getArrowAnchor, {"anchor", "arrowAnchor"});
  c.method("set_style", &C::set_style, {"value"});
  c.method("set_anchor", &C::set_anchor, {"value"});
  c.method("set_title", &C::set_title, {"value"});
  c.method("set_body", &C::set_body, {"value"});
  c.method("get_height", &C::get_height);
  c.staticMethod("styleFix", &C::styleFix, {"style", {"defaultStyle", rt::Value()}});
  c.staticMethod("cloneStyle", &C::cloneStyle, {"style"});
  c.staticMethod("fillFormatNulls", &C::fillFormatNulls, {"target", "source"});
  c.staticMethod("fillFontDefNulls", &C::fillFontDefNulls, {"target", "source"});
  // Width and height arrive as any number and are truncated.
  c.constructor([](rt::Args args) {
    // Arguments left out read as a null Value, so a short argument list does not index past the
    // end.
    auto arg = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
    return rt::Value(rt::make<VxUITooltip>(arg(0).toInt(), arg(1).toInt(), arg(2).as<Anchor>(),
                                           arg(3).as<rt::Record>()));
  });
}

namespace {

// Null and negative numbers both mean unset. Zero is a real value: a borderSize of 0 stays 0 and
// gives a box without a border.
bool isUnsetNumber(const rt::Value& v) { return v.isNull() || v.toFloat() < 0; }
int32_t intOf(const rt::Value& v) { return v.isNumber() ? rt::toInt(v.toFloat()) : v.toInt(); }
// Colours arrive as Int or as Float (0xFF000000 does not fit an Int): the 32 bits either way.
uint32_t argbOf(const rt::Value& v) {
  // The step through int64_t lets both spellings of a colour work: 4278190080.0 and -16777216.0
  // each end as 0xFF000000. A negative double cast straight to uint32_t would be undefined.
  if (v.isFloat()) return static_cast<uint32_t>(static_cast<int64_t>(v.toFloat()));
  return static_cast<uint32_t>(v.toInt());
}
// Eight digits padded with zeros, so 0xFFFFCA becomes 00FFFFCA; the buffer has room for them and
// the terminator.
String hex8(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%08" PRIX32, colour);
  return String(text);
}
String decimal(double d) { return rt::Value(rt::toInt(d)).toText(); }

FontDef::Ref newFont() {
  auto format = rt::make<prism::TextFormat>(String(), rt::Value(8), rt::Value(static_cast<int32_t>(0xFF000000u)));
  return rt::make<FontDef>(String(), String(), String(), format, nullptr);
}

}  // namespace

// ---------------------------------------------------------------- style records

VxUITooltip::StyleRef VxUITooltip::styleFix(StyleRef s, StyleRef d) {
  // A new record starts with all 18 fields marked unset, null for objects and flags and -1 for
  // sizes, so the passes below treat it like a partly filled style. A record passed in is changed
  // in place and returned; use cloneStyle first to keep the original as it was.
  if (!s) {
    s = rt::Record::withCapacity(18);
    for (const char* name : {"titleFormat", "bodyFormat", "titleBorder", "bodyBorder", "titleOffset", "bodyOffset"})
      s->set(name, rt::Value());
    for (const char* name : {"titleWidth", "bodyWidth"}) s->set(name, -1);
    s->set("background", rt::Value());
    s->set("borderSize", -1);
    for (const char* name : {"borderColor", "arrow", "autoSizeVertical", "autoSizeHorizontal"})
      s->set(name, rt::Value());
    for (const char* name : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"}) s->set(name, -1);
  }
  auto takeWhenNull = [&](const char* name) {
    if (s->get(name).isNull()) s->set(name, d->get(name));
  };
  auto takeWhenUnset = [&](const char* name) {
    if (isUnsetNumber(s->get(name))) s->set(name, d->get(name));
  };
  if (d) {
    for (const char* name : {"titleFormat", "bodyFormat", "titleBorder", "bodyBorder", "titleOffset", "bodyOffset",
                             "background", "borderColor", "arrow"})
      takeWhenNull(name);
    for (const char* name : {"borderSize", "titleWidth", "bodyWidth"}) takeWhenUnset(name);
    for (const char* name : {"autoSizeHorizontal", "autoSizeVertical"}) takeWhenNull(name);
    for (const char* name : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"}) takeWhenUnset(name);
    // Formats are merged field by field as well, so a style that sets just a font's name still
    // picks up the size and colour of the default style.
    for (const char* name : {"titleFormat", "bodyFormat"}) {
      auto mine = s->get(name).as<FontDef>();
      auto theirs = d->get(name).as<FontDef>();
      // A default without this format has nothing to fill from.
      if (!mine || !theirs) continue;
      fillFontDefNulls(mine, theirs);
      if (mine->format && theirs->format) fillFormatNulls(mine->format, theirs->format);
    }
  }
  // The built-in defaults run last and so have the lowest priority: a borderSize of -1 becomes 2
  // if the default style says 2, and 1 if there is none. The value is built through a callback, so
  // no font, border or pooled point is created for a field that is already set.
  auto defaultWhen = [&](const char* name, bool unset, const auto& make) {
    if (unset) s->set(name, make());
  };
  for (const char* name : {"titleFormat", "bodyFormat"})
    defaultWhen(name, s->get(name).isNull(), [] { return rt::Value(newFont()); });
  for (const char* name : {"titleBorder", "bodyBorder"})
    defaultWhen(name, s->get(name).isNull(),
                [] { return rt::Value(rt::make<BorderDef>(text::VxTextBorderStyle::NONE, 0, 0, 1)); });
  for (const char* name : {"titleOffset", "bodyOffset"})
    defaultWhen(name, s->get(name).isNull(), [] { return rt::Value(math::VxPoint::get(0, 0).ref()); });
  defaultWhen("background", s->get("background").isNull(), [] { return rt::Value(0xFFFFCA); });
  defaultWhen("borderColor", s->get("borderColor").isNull(),
              [] { return rt::Value(static_cast<int32_t>(0xFF000000u)); });
  defaultWhen("arrow", s->get("arrow").isNull(), [] { return rt::Value(String(DEFAULT_ARROW)); });
  defaultWhen("borderSize", isUnsetNumber(s->get("borderSize")), [] { return rt::Value(1); });
  // A width of 0 counts as set and is kept; show then leaves that text's width alone.
  for (const char* name : {"titleWidth", "bodyWidth"})
    defaultWhen(name, isUnsetNumber(s->get(name)), [] { return rt::Value(100); });
  for (const char* name : {"autoSizeHorizontal", "autoSizeVertical"})
    defaultWhen(name, s->get(name).isNull(), [] { return rt::Value(true); });
  for (const char* name : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
    defaultWhen(name, isUnsetNumber(s->get(name)), [] { return rt::Value(0); });
  return s;
}

VxUITooltip::StyleRef VxUITooltip::cloneStyle(StyleRef s) {
  if (!s) return nullptr;
  auto copy = rt::Record::withCapacity(18);
  auto font = [](const rt::Value& v) {
    auto f = v.as<FontDef>();
    return f ? rt::Value(f->clone()) : rt::Value();
  };
  // Reads the base point type but copies into a point from the VxPoint pool.
  auto point = [](const rt::Value& v) {
    auto p = v.as<math::VxBasePoint>();
    return p ? rt::Value(math::VxPoint::get(p->x, p->y).ref()) : rt::Value();
  };
  auto border = [](const rt::Value& v) {
    auto b = v.as<BorderDef>();
    return b ? rt::Value(b->clone()) : rt::Value();
  };
  copy->set("titleFormat", font(s->get("titleFormat")));
  copy->set("bodyFormat", font(s->get("bodyFormat")));
  copy->set("titleBorder", border(s->get("titleBorder")));
  copy->set("bodyBorder", border(s->get("bodyBorder")));
  copy->set("titleOffset", point(s->get("titleOffset")));
  copy->set("bodyOffset", point(s->get("bodyOffset")));
  // These fields hold plain values such as numbers, flags and the arrow's image, so they are
  // carried over without cloning.
  for (const char* name : {"titleWidth", "bodyWidth", "background", "borderSize", "borderColor", "arrow",
                           "autoSizeVertical", "autoSizeHorizontal", "leftPadding", "rightPadding", "topPadding",
                           "bottomPadding"})
    copy->set(name, s->get(name));
  return copy;
}

void VxUITooltip::fillFontDefNulls(FontDef::Ref target, FontDef::Ref source) {
  if (!target || !source) return;
  // A size of 0 is the unset mark here, as an empty or null string is for the name, file and
  // extension.
  if (target->get_size() == 0) target->set_size(source->get_size());
  if (target->name.isNull() || target->name.empty()) target->name = source->name;
  if (target->file.isNull() || target->file.empty()) target->file = source->file;
  if (target->extension.isNull() || target->extension.empty()) target->extension = source->extension;
  // The border is cloned so that later changes to the target's border do not reach the source.
  if (!target->border) target->border = source->border ? source->border->clone() : nullptr;
}

void VxUITooltip::fillFormatNulls(rt::Ref<prism::TextFormat> target, rt::Ref<prism::TextFormat> source) {
  if (!target || !source) return;
  // Null alone counts as missing. A target with bold set to false keeps it even when the source
  // says true.
  auto fill = [](auto& mine, const auto& theirs) {
    if (mine.isNull()) mine = theirs;
  };
  fill(target->align, source->align);
  fill(target->blockIndent, source->blockIndent);
  fill(target->bold, source->bold);
  fill(target->bullet, source->bullet);
  fill(target->color, source->color);
  fill(target->font, source->font);
  fill(target->indent, source->indent);
  fill(target->italic, source->italic);
  fill(target->kerning, source->kerning);
  fill(target->leading, source->leading);
  fill(target->leftMargin, source->leftMargin);
  fill(target->letterSpacing, source->letterSpacing);
  fill(target->rightMargin, source->rightMargin);
  fill(target->size, source->size);
  fill(target->tabStops, source->tabStops);
  fill(target->target, source->target);
  fill(target->underline, source->underline);
  fill(target->url, source->url);
}

// ---------------------------------------------------------------- the panel

void VxUITooltip::construct(int32_t width, int32_t height, Anchor::Ref a, StyleRef s) {
  VxTypedUIGroup::construct(0, 0);
  if (!a) a = Anchor::allocate(0, 0, Anchor::LEFT, Anchor::TOP, Anchor::RIGHT, Anchor::TOP);
  // refresh reads style fields without checking the record for null, so the style has to be
  // completed first.
  s = styleFix(s, nullptr);
  refresh(width, height, "", "", a, s);
  setScrollFactor(0, 0);
}

void VxUITooltip::refresh(int32_t width, int32_t height, String newTitle, String newBody, Anchor::Ref a,
                          StyleRef s) {
  // The made references record which parts this call creates. Just those are added to the group at
  // the end, so a second refresh reuses the parts without adding them twice.
  VxSprite::Ref madeBkg, madeArrow;
  VxUIText::Ref madeTitle, madeBody;
  if (!_bkg) _bkg = madeBkg = rt::make<VxSprite>();
  if (!_arrow) _arrow = madeArrow = rt::make<VxSprite>();
  // Font and border are applied here on creation only; show applies them again from the stored
  // style. They are read from s because the style field is not updated until further down.
  auto makeText = [&](VxUIText::Ref& text, VxUIText::Ref& made, const char* format, const char* border) {
    if (text) return;
    text = made = rt::make<VxUIText>(0, 0, width, String());
    if (auto font = s->get(format).as<FontDef>()) font->apply(nullptr, text);
    if (auto def = s->get(border).as<BorderDef>()) def->apply(text);
  };
  makeText(_titleText, madeTitle, "titleFormat", "titleBorder");
  makeText(_bodyText, madeBody, "bodyFormat", "bodyBorder");
  _titleText->set_text(newTitle);
  _bodyText->set_text(newBody);
  _arrow->set_color(static_cast<int32_t>(argbOf(s->get("background"))));
  auto arrowGraphic = VxG::bitmap->add(s->get("arrow"), false, nullptr);
  // The fallback path is written into the style itself, so the loading below and later readers of
  // the record see the default arrow.
  if (s->get("arrow").isNull()) {
    s->set("arrow", rt::Value(String(DEFAULT_ARROW)));
    arrowGraphic = VxG::bitmap->add(s->get("arrow"), false, nullptr);
  }
  // An arrow image that does not load leaves the arrow without a graphic.
  if (arrowGraphic) _arrow->loadGraphic(s->get("arrow"), true, arrowGraphic->height, arrowGraphic->height);
  else _arrow->set_visible(false);
  // Frames are squares as wide as the image is high, numbered from the left: 0 right, 1 down, 2
  // left, 3 up. getArrowAnchor plays them by these names.
  if (madeArrow) {
    int32_t index = 0;
    for (const char* direction : {"right", "down", "left", "up"})
      _arrow->animation->add(direction, rt::newArray<int32_t>({index++}), 0, false);
  }
  refreshBkg(width, height, s);
  // Must precede set_anchor, which reads the border size and colours from the style field.
  set_style(s);
  // The outline sprite is created together with the arrow and needs a positive border. It can
  // therefore be null for the panel's whole life, which is why its users test it.
  if (madeArrow && s->get("borderSize").toFloat() > 0) {
    _arrowBkg = rt::make<VxSprite>();
    add(_arrowBkg);
  }
  // Runs once the outline sprite exists, so that its bitmap is painted for the direction the
  // anchor selects.
  set_anchor(a);
  // The add calls fix the member order: outline first, then box, arrow, title and body.
  if (madeBkg) add(madeBkg);
  if (madeArrow) add(madeArrow);
  if (madeTitle) add(madeTitle);
  if (madeBody) add(madeBody);
}

// Holds everything refreshBkg paints from, so equal keys mean equal pixels; a new style field that
// affects the box must be added here too. A box of 120 by 40 with background 0xFFFFCA and a black
// border of 1 gives 120,40,0x00FFFFCA,1,0xFF000000.
String VxUITooltip::getStyleKey(int32_t width, int32_t height, StyleRef s) {
  return decimal(width) + "," + decimal(height) + ",0x" + hex8(argbOf(s->get("background"))) + "," +
         s->get("borderSize").toText() + ",0x" + hex8(argbOf(s->get("borderColor")));
}

void VxUITooltip::refreshBkg(int32_t width, int32_t height, StyleRef s) {
  const String key = getStyleKey(width, height, s);
  if (!VxG::bitmap->checkCache(key)) {
    auto pixels = rt::make<prism::BitmapData>(width, height, false);
    const int32_t border = intOf(s->get("borderSize"));
    const auto background = static_cast<int32_t>(argbOf(s->get("background")));
    if (!s->get("borderSize").isNull() && s->get("borderSize").toFloat() > 0) {
      // The border is what remains visible after the inner rectangle is painted over the full
      // fill: for 120 by 40 and a border of 1, the inner part is 118 by 38 at (1, 1).
      pixels->fill(static_cast<int32_t>(argbOf(s->get("borderColor"))));
      pixels->fillRect(border, border, width - 2 * border, height - 2 * border, background);
    } else {
      pixels->fill(background);
    }
    VxG::bitmap->add(rt::Value(pixels), true, key);
  }
  // By now the key is in the cache on either path, so loading by key is enough.
  _bkg->loadGraphic(rt::Value(key));
}

String VxUITooltip::arrowBkgKey() {
  // The current direction belongs in the key because the outline is stamped from the arrow's
  // current frame. An arrow pointing right with background 0xFFFFCA and a black border of 1 gives
  // arrowBkg:16777162,1,-16777216,right. Both the style and the animation must be set before the
  // key is built.
  const String animationName =
      _arrow && _arrow->animation && _arrow->animation->get_curAnim() ? _arrow->animation->get_name() : String("null");
  return "arrowBkg:" + rt::Value(static_cast<int32_t>(argbOf(style->get("background")))).toText() + "," +
         style->get("borderSize").toText() + "," +
         rt::Value(static_cast<int32_t>(argbOf(style->get("borderColor")))).toText() + "," + animationName;
}

VxSprite::Ref VxUITooltip::makeArrowBkg(VxSprite::Ref sprite) {
  if (!sprite) sprite = rt::make<VxSprite>();
  const String key = arrowBkgKey();
  if (!VxG::bitmap->checkCache(key)) {
    const rt::Value size = style->get("borderSize");
    const double clamped = size.isNull() || size.toFloat() < 0 ? 0 : size.toFloat();
    const int32_t w = rt::toInt(_arrow->get_width() + clamped);
    const int32_t h = rt::toInt(_arrow->get_height() + clamped);
    // Keeps the bitmap at least 1 by 1 when the arrow has no size.
    auto pixels = rt::make<prism::BitmapData>(std::max(w, 1), std::max(h, 1), true, 0);
    VxG::bitmap->add(rt::Value(pixels), false, key);
    // The sprite loads the cached bitmap before stamping, so the stamps land in the shared copy
    // and later calls with this key skip the painting.
    sprite->loadGraphic(rt::Value(key));
    // Without an arrow graphic there is nothing to stamp; the outline stays clear.
    if (_arrow->graphic) {
      // The arrow normally carries the background colour. It is tinted with the border colour just
      // for the stamps and then restored.
      const int32_t saved = _arrow->color;
      _arrow->set_color(static_cast<int32_t>(argbOf(style->get("borderColor"))));
      const int32_t b = intOf(size);
      // A 3 by 3 grid without its centre, scaled by the border size: a border of 2 stamps at
      // offsets 0, 2 and 4. show places the outline one border up and left of the arrow, so the
      // arrow itself covers the missing centre.
      const int32_t steps[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
      for (const auto& step : steps) sprite->stamp(_arrow, step[0] * b, step[1] * b);
      _arrow->set_color(saved);
    }
  }
  sprite->loadGraphic(rt::Value(key));
  return sprite;
}

Anchor::Ref VxUITooltip::getArrowAnchor(Anchor::Ref a, Anchor::Ref r) {
  const double bs = style ? intOf(style->get("borderSize")) : 0;
  // An axis is outside when side and flush are opposite edges, so the panel stands beside the
  // object, and inside when they are the same edge. Any other pairing, such as a centred axis, is
  // neither.
  const String xs = a->x->side, xf = a->x->flush, ys = a->y->side, yf = a->y->flush;
  const bool outsideX = (xs == Anchor::LEFT && xf == Anchor::RIGHT) || (xs == Anchor::RIGHT && xf == Anchor::LEFT);
  const bool outsideY = (ys == Anchor::TOP && yf == Anchor::BOTTOM) || (ys == Anchor::BOTTOM && yf == Anchor::TOP);
  const bool insideX = (xs == Anchor::LEFT && xf == Anchor::LEFT) || (xs == Anchor::RIGHT && xf == Anchor::RIGHT);
  const bool insideY = (ys == Anchor::TOP && yf == Anchor::TOP) || (ys == Anchor::BOTTOM && yf == Anchor::BOTTOM);
  auto play = [&](const char* direction) {
    if (_arrow && _arrow->animation) _arrow->animation->play(direction);
  };
  // A panel outside on both axes touches the object at a corner, so no flip is made and no
  // direction is played. Otherwise at most one of the two branches below runs.
  if (!(outsideX && outsideY)) {
    if (outsideX) {
      // The arrow's anchor is the panel's anchor mirrored on the outside axis. Its offset then
      // moves by the border size, down for flush LEFT and up for flush RIGHT, and the matching
      // frame is played.
      r = a->getFlipped(true, false, r);
      if (r->x->flush == Anchor::LEFT) {
        r->x->offset -= bs;
        play("right");
      } else if (r->x->flush == Anchor::RIGHT) {
        r->x->offset += bs;
        play("left");
      }
    }
    if (outsideY) {
      r = a->getFlipped(false, true, r);
      if (r->y->flush == Anchor::TOP) {
        r->y->offset -= bs;
        play("down");
      } else if (r->y->flush == Anchor::BOTTOM) {
        r->y->offset += bs;
        play("up");
      }
    }
  }
  // Runs when exactly one axis is inside. With a border of 1, a TOP and TOP axis gains 1 and a
  // BOTTOM and BOTTOM axis loses 1, which moves the arrow inward by the border.
  if (!(insideX && insideY) && (insideX || insideY)) {
    // With no arrow anchor yet, the step adjusts a copy: the panel's own anchor stays.
    if (!r) r = a->clone();
    if (insideX) r->x->offset += r->x->flush == Anchor::LEFT ? bs : r->x->flush == Anchor::RIGHT ? -bs : 0;
    if (insideY) r->y->offset += r->y->flush == Anchor::TOP ? bs : r->y->flush == Anchor::BOTTOM ? -bs : 0;
  }
  // With no flip and no adjustment the panel's own anchor may be returned, so _anchorArrow and
  // anchor can be the same object.
  return r ? r : a;
}

Anchor::Ref VxUITooltip::set_anchor(Anchor::Ref value) {
  anchor = value;
  // Comes before the outline is made, since it plays the direction that the outline's key and
  // stamps depend on. A null anchor leaves the previous arrow anchor in place.
  if (value) _anchorArrow = getArrowAnchor(value, _anchorArrow);
  if (_arrowBkg) makeArrowBkg(_arrowBkg);
  return value;
}

// The parts and their bitmaps are kept; show turns both flags on again.
void VxUITooltip::hide() {
  set_visible(false);
  set_active(false);
}

void VxUITooltip::show(rt::Ref<VxObject> object, String newTitle, String newBody, bool autoV, bool autoH,
                       bool showArrow) {
  if (newTitle.isNull()) newTitle = "";
  if (newBody.isNull()) newBody = "";
  set_visible(true);
  set_active(true);
  // Layout starts from the origin, so shifts left by an earlier call do not add up. The texts get
  // their positions from the style offsets further down.
  set_x(0);
  set_y(0);
  for (const auto& part : {_bkg, _arrow, _arrowBkg}) {
    if (!part) continue;
    part->set_x(0);
    part->set_y(0);
  }
  // The style can be replaced through set_style between calls, so the outline and the arrow's
  // colour are taken from it again.
  if (_arrowBkg) makeArrowBkg(_arrowBkg);
  _arrow->set_color(static_cast<int32_t>(argbOf(style->get("background"))));
  if (_arrowBkg) _arrowBkg->set_visible(showArrow);
  // An arrow whose image did not load has nothing to draw.
  _arrow->set_visible(showArrow && _arrow->graphic);
  // A width of 0 or less leaves the text as wide as it was.
  auto fitWidth = [&](const VxUIText::Ref& text, const char* field) {
    const double width = style->get(field).toFloat();
    if (width > 0) text->set_width(rt::toInt(text->set_fieldWidth(width)));
  };
  fitWidth(_titleText, "titleWidth");
  fitWidth(_bodyText, "bodyWidth");
  // Fonts, borders and strings all go in before anything is measured, because they can change the
  // text's size.
  if (auto font = style->get("titleFormat").as<FontDef>()) font->apply(nullptr, _titleText);
  if (auto font = style->get("bodyFormat").as<FontDef>()) font->apply(nullptr, _bodyText);
  if (auto def = style->get("titleBorder").as<BorderDef>()) def->apply(_titleText);
  if (auto def = style->get("bodyBorder").as<BorderDef>()) def->apply(_bodyText);
  _titleText->set_text(newTitle);
  _bodyText->set_text(newBody);
  _titleText->update(0);
  _bodyText->update(0);
  const int32_t titleHeight = rt::toInt(_titleText->textField->textHeight() + 4);
  if (auto offset = style->get("titleOffset").as<math::VxBasePoint>()) {
    _titleText->set_x(rt::toInt(offset->x));
    _titleText->set_y(rt::toInt(offset->y));
  }
  // The body hangs below the title. With a measured text height of 12, titleHeight is 16, and with
  // zero offsets the body starts at y 16.
  if (auto offset = style->get("bodyOffset").as<math::VxBasePoint>()) {
    _bodyText->set_x(rt::toInt(offset->x));
    _bodyText->set_y(rt::toInt(_titleText->y + titleHeight + offset->y));
  }
  int32_t w = rt::toInt(_bkg->get_width());
  int32_t h = rt::toInt(_bkg->get_height());
  // An empty text counts as 0, so a missing title or body does not enlarge the box.
  auto right = [](const VxUIText::Ref& t) { return t->text.empty() ? 0.0 : t->x + t->get_width(); };
  auto bottom = [](const VxUIText::Ref& t) { return t->text.empty() ? 0.0 : t->y + t->get_height(); };
  if (autoH) w = rt::toInt(std::max(right(_titleText), right(_bodyText)));
  if (autoV) {
    const int32_t texts = rt::toInt(std::max(bottom(_titleText), bottom(_bodyText)));
    // The box is at least as tall as the arrow's outline, when there is one.
    h = rt::toInt(std::max<double>(texts, _arrowBkg ? _arrowBkg->get_height() : 0));
  }
  // set_style stores a record without completing it, so null paddings are still possible here.
  // They are written back as 0 before being read as numbers.
  for (const char* name : {"leftPadding", "rightPadding", "topPadding", "bottomPadding"})
    if (style->get(name).isNull()) style->set(name, 0);
  const double left = style->get("leftPadding").toFloat(), rightPad = style->get("rightPadding").toFloat();
  const double top = style->get("topPadding").toFloat(), bottomPad = style->get("bottomPadding").toFloat();
  w = rt::toInt(w + left + rightPad);
  h = rt::toInt(h + top + bottomPad);
  // The box needs its final size before the arrow is anchored to it.
  refreshBkg(w, h, style);

  auto arrowAnchor = _anchorArrow ? _anchorArrow : anchor;
  // The offsets are changed for this one placement and put back afterwards. Without that, each
  // call would start from the last one's result, and the panel's own anchor would be altered when
  // both are the same object.
  const int32_t savedX = rt::toInt(arrowAnchor->x->offset), savedY = rt::toInt(arrowAnchor->y->offset);
  arrowAnchor->x->offset = rt::toInt(arrowAnchor->x->offset - anchor->x->offset);
  arrowAnchor->y->offset = rt::toInt(arrowAnchor->y->offset + anchor->y->offset);
  arrowAnchor->anchorThing(_arrow, _bkg);
  arrowAnchor->x->offset = savedX;
  arrowAnchor->y->offset = savedY;

  auto shiftTexts = [&](double dx, double dy) {
    // The box moves along with the texts, so their relative positions hold.
    for (const VxSprite::Ref& part : {_bkg, VxSprite::Ref(_titleText), VxSprite::Ref(_bodyText)}) {
      part->set_x(part->x + dx);
      part->set_y(part->y + dy);
    }
  };
  // An arrow beyond the left or top edge is brought back to 0 and the rest moves by the same
  // distance. At x -8, the box and texts go 8 to the right and the arrow to 0, so nothing starts
  // before the panel's origin.
  if (_arrow->x < 0) {
    shiftTexts(rt::toInt(std::fabs(_arrow->x)), 0);
    _arrow->set_x(0);
  }
  if (_arrow->y < 0) {
    shiftTexts(0, rt::toInt(std::fabs(_arrow->y)));
    _arrow->set_y(0);
  }
  // A title on its own is centred in the space between the paddings: with h 40, paddings of 4 and
  // 4 and a titleHeight of 16 it moves down by 8. The top padding is added next, leaving 12 above
  // and 12 below.
  if (!newTitle.empty() && newBody.empty())
    _titleText->set_y(_titleText->y + rt::toInt((h - rt::toInt(top + bottomPad) - titleHeight) * 0.5));
  for (const VxSprite::Ref& text : {VxSprite::Ref(_titleText), VxSprite::Ref(_bodyText)}) {
    text->set_x(text->x + left);
    text->set_y(text->y + top);
  }
  // Empty texts are laid over the box at its width, so they do not reach past its left or right
  // edge.
  for (const auto& text : {_titleText, _bodyText}) {
    if (!text->text.empty()) continue;
    text->set_x(_bkg->x);
    text->set_y(_bkg->y);
    text->set_width(_bkg->get_width());
  }
  // The panel is placed against the object last, when the box and arrow that make up its height
  // are final.
  anchor->anchorThing(rt::Ref<VxObject>(this), object);
  set_x(rt::toInt(x));
  set_y(rt::toInt(y));
  const double border = style->get("borderSize").toFloat();
  if (_arrowBkg) {
    // One border up and left of the arrow, matching the centre step left out when the outline was
    // stamped.
    _arrowBkg->set_x(rt::toInt(_arrow->x - border));
    _arrowBkg->set_y(rt::toInt(_arrow->y - border));
  }
  for (const auto& text : {_titleText, _bodyText}) text->set_x(rt::toInt(text->x));
  // Truncating the parts to whole pixels after the panel has moved keeps box, outline and arrow
  // from sitting at different fractions.
  for (const auto& part : {_bkg, _arrowBkg, _arrow}) {
    if (!part) continue;
    part->set_x(rt::toInt(part->x));
    part->set_y(rt::toInt(part->y));
  }
}

double VxUITooltip::get_height() {
  // A group without members has no span, so 0 is returned before the infinite start values come
  // into play.
  if (!group || !group->members || group->members->length() == 0) return 0;
  double top = std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < group->members->length(); ++i) {
    auto member = rt::dynamicCast<VxObject>(group->members->get(i));
    // Members are chosen by type, not visibility, so a hidden arrow still counts. A box at y 0 of
    // height 40 and an arrow at y 35 of height 10 give 45.
    if (!member || rt::dynamicCast<text::VxText>(member)) continue;
    top = std::min(top, member->y);
    bottom = std::max(bottom, member->y + member->get_height());
  }
  return bottom - top;
}

}  // namespace vexel::addons::ui
