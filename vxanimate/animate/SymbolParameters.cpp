/*
 * Keeps the settings of one placed symbol consistent by sending changes through setters that
 * consult the symbol's kind. The kind therefore comes first: set_type resets the loop mode, and
 * the setters for first frame, filters and caching accept or refuse a value by it. Changes to a
 * cached picture raise _renderDirty and a new first frame raises _layerDirty. update adds the
 * changes made inside the filters themselves.
 */
#include "vxanimate/animate/SymbolParameters.h"

#include "vexel/util/VxDestroyUtil.h"
#include "vxanimate/animate/VxElement.h"
#include "vxanimate/animate/VxKeyFrame.h"
#include "vxanimate/data/AnimationData.h"

namespace vxanimate::animate {

using data::Loop;
using data::SymbolT;

RT_REGISTER(SymbolParameters)
void SymbolParameters::bind(rt::ClassBuilder<SymbolParameters>& c) {
  using S = SymbolParameters;
  c.field("_parent", &S::_parent);
  c.field("_filterBitmap", &S::_filterBitmap);
  c.field("instance", &S::instance);
  // The setter is bound with the field, so a write by name obeys the same rules as a call to
  // set_type.
  c.field("type", &S::type).property(nullptr, &S::set_type);
  c.field("loop", &S::loop).property(nullptr, &S::set_loop);
  c.field("reverse", &S::reverse);
  c.field("firstFrame", &S::firstFrame).property(nullptr, &S::set_firstFrame);
  c.field("_curFrame", &S::_curFrame);
  c.field("name", &S::name);
  c.field("colorEffect", &S::colorEffect).property(nullptr, &S::set_colorEffect);
  c.property("cacheAsBitmap", &S::get_cacheAsBitmap, &S::set_cacheAsBitmap);
  c.field("_cacheAsBitmap", &S::_cacheAsBitmap);
  c.field("_renderDirty", &S::_renderDirty);
  c.field("_layerDirty", &S::_layerDirty);
  c.field("_colorEffect", &S::_colorEffect).property(&S::get__colorEffect, nullptr);
  c.field("transformationPoint", &S::transformationPoint);
  c.field("filters", &S::filters).property(nullptr, &S::set_filters);
  c.field("cacheAsBitmapMatrix", &S::cacheAsBitmapMatrix);
  c.field("_cacheBitmapMatrix", &S::_cacheBitmapMatrix);
  c.method("set_type", &S::set_type, {"value"});
  c.method("set_loop", &S::set_loop, {"value"});
  c.method("set_firstFrame", &S::set_firstFrame, {"value"});
  c.method("set_colorEffect", &S::set_colorEffect, {"value"});
  c.method("set_filters", &S::set_filters, {"value"});
  c.method("get_cacheAsBitmap", &S::get_cacheAsBitmap);
  c.method("set_cacheAsBitmap", &S::set_cacheAsBitmap, {"value"});
  c.method("get__colorEffect", &S::get__colorEffect);
  c.method("update", &S::update);
  c.method("reset", &S::reset);
  c.method("destroy", &S::destroy);
  c.constructor<rt::String, rt::String, std::optional<SymbolT>, std::optional<Loop>>(
      {{"name", rt::Value()}, {"instance", ""}, "type", "loop"});
}

const rt::String& SymbolParameters::emptyText() {
  static const rt::String empty("");
  return empty;
}

void SymbolParameters::construct(rt::String name_, rt::String instance_, std::optional<SymbolT> type_,
                                 std::optional<Loop> loop_) {
  _renderDirty = _layerDirty = _cacheAsBitmap = false;
  name = std::move(name_);
  instance = instance_.isNull() ? emptyText() : instance_;
  // The order matters: set_type overwrites loop, so set_loop has to follow it, and set_firstFrame
  // stores nothing unless the kind is already Graphic.
  set_type(type_.value_or(SymbolT::Graphic));
  set_loop(loop_.value_or(Loop::Loop));
  set_firstFrame(0);
  transformationPoint = vexel::math::VxPoint::get(0, 0);
  set_colorEffect(rt::Value(data::ColorEffect::None()));
  _curFrame = -1;
  set_filters(nullptr);
  cacheAsBitmapMatrix.makeOnRead();
  _cacheBitmapMatrix.makeOnRead();
}

void SymbolParameters::construct(Found found) {
  name = std::move(found.name);
  instance = std::move(found.instance);
  // Stored without set_type: the next line sets the loop mode anyway, and a fresh object has no
  // filters or cache to drop. It must still come before set_loop, set_firstFrame and set_filters,
  // which all read it.
  type = found.type;
  set_loop(found.loop);
  reverse = found.reverse;
  set_firstFrame(found.firstFrame);
  colorEffect = std::move(found.colorEffect);
  transformationPoint = vexel::math::VxPoint::weak(found.pointX, found.pointY);
  set_filters(std::move(found.filters));
  cacheAsBitmapMatrix.makeOnRead();
  _cacheBitmapMatrix.makeOnRead();
}

// destroy reviewed: its own picture of the filters
void SymbolParameters::dropFilterBitmap() { _filterBitmap = vexel::util::VxDestroyUtil::destroy(_filterBitmap); }

std::optional<SymbolT> SymbolParameters::set_type(std::optional<SymbolT> value) {
  type = value;
  // Every change of kind resets the loop mode before the caller sets its own.
  set_loop(value ? std::optional<Loop>(Loop::Loop) : std::nullopt);
  if (value == SymbolT::Graphic) {
    // Stored directly: the setters refuse to store these for a graphic symbol.
    filters = nullptr;
    dropFilterBitmap();
    _cacheAsBitmap = false;
  }
  return value;
}

// The kind may override the request, and the result is the request, not what was stored: a button
// given Loop stores SingleFrame but returns Loop. Without a kind there is no loop mode, and null
// is returned.
std::optional<Loop> SymbolParameters::set_loop(std::optional<Loop> value) {
  if (!type) {
    loop = std::nullopt;
    return std::nullopt;
  }
  switch (*type) {
    case SymbolT::MovieClip: loop = Loop::Loop; break;
    case SymbolT::Button: loop = Loop::SingleFrame; break;
    case SymbolT::Graphic: loop = value; break;
  }
  return value;
}

int32_t SymbolParameters::set_firstFrame(int32_t value) {
  // Compared after heldFrame has converted the value, so a request that leads to the frame already
  // stored does not mark the layer.
  if (isGraphic() && VxKeyFrame::heldFrame(value) != firstFrame) {
    firstFrame = VxKeyFrame::heldFrame(value);
    _layerDirty = true;
  }
  return value;
}

rt::Ref<effects::VxColorEffect> SymbolParameters::set_colorEffect(rt::Value value) {
  if (get_cacheAsBitmap()) _renderDirty = true;
  if (value.isNull()) value = rt::Value(data::ColorEffect::None());
  // ColorEffect values are parsed into an effect object; anything else has to be such an object
  // already.
  if (data::ColorEffect::of(value)) colorEffect = data::AnimationData::parseColorEffect(value);
  else colorEffect = value.as<effects::VxColorEffect>();
  return colorEffect;
}

// Filters force caching whatever the flag says: with one filter and _cacheAsBitmap false the
// answer is true, while an empty list leaves it to the flag.
bool SymbolParameters::get_cacheAsBitmap() const {
  if (isGraphic()) return false;
  if (filters && filters->length() > 0) return true;
  return _cacheAsBitmap;
}

bool SymbolParameters::set_cacheAsBitmap(bool value) {
  if (isGraphic()) return false;
  if (value) _renderDirty = true;
  _cacheAsBitmap = value;
  return value;
}

rt::Ref<prism::FilterList> SymbolParameters::set_filters(rt::Ref<prism::FilterList> value) {
  if (isGraphic()) return nullptr;
  // An empty list counts as none. Without the flag the old filter picture is then dropped; with
  // the flag it stays and is marked for redraw.
  if ((value && value->length() > 0) || _cacheAsBitmap) _renderDirty = true;
  else dropFilterBitmap();
  filters = value;
  return value;
}

void SymbolParameters::update() {
  // One changed filter is enough, so an instance that is already marked needs no search.
  if (!filters || filters->length() == 0 || _renderDirty) return;
  for (const auto& f : *filters)
    if (f && f->__renderDirty) {
      _renderDirty = true;
      return;
    }
}

void SymbolParameters::reset() {
  name = nullptr;
  // Becoming Graphic first lets the loop mode and first frame below be stored. It also clears
  // filters and caching, so set_colorEffect marks nothing.
  set_type(SymbolT::Graphic);
  set_loop(Loop::Loop);
  instance = emptyText();
  set_firstFrame(0);
  transformationPoint->set_x(0);
  transformationPoint->set_y(0);
  set_colorEffect(rt::Value(data::ColorEffect::None()));
}

void SymbolParameters::destroy() {
  instance = nullptr;
  // Without a kind set_loop stores null as well, so both read as unset.
  set_type(std::nullopt);
  reverse = false;
  set_firstFrame(0);
  name = nullptr;
  set_colorEffect(rt::Value());
  transformationPoint = nullptr;
}

}  // namespace vxanimate::animate
