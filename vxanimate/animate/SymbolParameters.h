#pragma once
// How one placed instance of a symbol is shown: which symbol, its instance name and kind,
// loop mode, first frame, reversal, colour effect, filters and bitmap cache. The setters
// keep the format's rules: a graphic symbol has no filters and no bitmap cache, a movie
// clip always loops, a button always shows a single frame, and only a graphic symbol has
// a first frame of its own. _renderDirty and _layerDirty tell the player to redraw.
#include <optional>

#include "platform/prism/filters/BitmapFilter.h"
#include "platform/prism/geom/ColorTransform.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vxanimate/data/AnimationEnums.h"
#include "vxanimate/effects/VxColorEffect.h"

namespace vxanimate::animate {

class VxElement;

class SymbolParameters : public rt::Object {
  RT_CLASS(SymbolParameters, rt::Object, "vxanimate.animate.SymbolParameters")
 public:
  using Ref = rt::Ref<SymbolParameters>;

  rt::WeakRef<VxElement> _parent;
  rt::Ref<vexel::graphics::frames::VxFrame> _filterBitmap;
  rt::String instance = emptyText();
  std::optional<data::SymbolT> type = data::SymbolT::Graphic;  // through set_type
  std::optional<data::Loop> loop = data::Loop::Loop;           // through set_loop
  bool reverse = false;
  int32_t firstFrame = 0;  // through set_firstFrame
  int32_t _curFrame = -1;
  rt::String name;
  rt::Ref<effects::VxColorEffect> colorEffect;  // through set_colorEffect
  bool _cacheAsBitmap = false;
  bool _renderDirty = false;
  bool _layerDirty = false;
  rt::Ref<prism::ColorTransform> _colorEffect;
  vexel::math::VxPoint transformationPoint;
  rt::Ref<prism::FilterList> filters;  // through set_filters
  // Made on first use: only a cached instance needs them.
  rt::LazyRef<vexel::math::VxMatrix> cacheAsBitmapMatrix;
  rt::LazyRef<vexel::math::VxMatrix> _cacheBitmapMatrix;

  // A null instance, type or loop takes its default.
  void construct(rt::String name = nullptr, rt::String instance = nullptr,
                 std::optional<data::SymbolT> type = data::SymbolT::Graphic,
                 std::optional<data::Loop> loop = data::Loop::Loop);

  // What the reader found in one instance object of the document.
  struct Found {
    rt::String name;
    rt::String instance;  // kept as found, null included
    data::SymbolT type = data::SymbolT::Graphic;
    data::Loop loop = data::Loop::Loop;
    bool reverse = false;
    int32_t firstFrame = 0;
    rt::Ref<effects::VxColorEffect> colorEffect;
    double pointX = 0, pointY = 0;
    rt::Ref<prism::FilterList> filters;
  };
  // The state a default construction reaches once the setters stored these values in
  // turn, without the defaults' own work (one load makes many thousands).
  void construct(Found found);

  std::optional<data::SymbolT> set_type(std::optional<data::SymbolT> value);
  std::optional<data::Loop> set_loop(std::optional<data::Loop> value);
  int32_t set_firstFrame(int32_t value);
  // A ColorEffect value or a colour-effect object; None, null and anything else store null.
  rt::Ref<effects::VxColorEffect> set_colorEffect(rt::Value value);
  rt::Ref<prism::FilterList> set_filters(rt::Ref<prism::FilterList> value);
  bool get_cacheAsBitmap() const;
  bool set_cacheAsBitmap(bool value);
  rt::Ref<prism::ColorTransform> get__colorEffect() const { return nullptr; }

  // Marks the cache for redraw when one of the filters changed.
  void update();
  void reset();
  void destroy();

  bool isGraphic() const { return type == data::SymbolT::Graphic; }
  // One empty text shared by every instance name that has none.
  static const rt::String& emptyText();

 private:
  void dropFilterBitmap();
};

}  // namespace vxanimate::animate
