#pragma once
// The frames one graphic is cut into, by position and by name: the base of every way a
// graphic is cut (whole image, atlas, tile sheet, bitmap font). The constructor files
// the collection with its graphic so a later request for the same cut can reuse it.
//
// A frame may be held by several collections (atlases merged into one share their
// frames); a frame is destroyed by the last collection that lets go of it.
#include <cstdint>
#include <functional>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Map.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFrameCollectionType.h"

namespace vexel::graphics::frames {

class VxFramesCollection : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxFramesCollection, rt::Object, "vexel.graphics.frames.VxFramesCollection")
 public:
  using Ref = rt::Ref<VxFramesCollection>;
  using FrameList = rt::Array<VxFrame::Ref>;
  using FrameMap = rt::StringMap<VxFrame::Ref>;

  rt::Ref<FrameList> frames;
  rt::Ref<FrameMap> framesByName;
  rt::WeakRef<VxGraphic> parent;  // a back-link: the graphic owns its collections
  rt::Ref<rt::EnumValue> type;
  math::VxPoint border;

  void construct(rt::Ref<VxGraphic> parent, rt::Ref<rt::EnumValue> type = nullptr, math::VxPoint border = nullptr);

  VxFrame::Ref getByName(rt::String name) const;
  VxFrame::Ref getByIndex(int32_t index) const;
  int32_t getIndexByName(rt::String name) const;
  int32_t getFrameIndex(VxFrame::Ref frame) const;
  bool exists(rt::String name) const;
  rt::Ref<FrameList> getAllByPrefix(rt::String prefix);

  VxFrame::Ref pushFrame(VxFrame::Ref frameObj, bool overwriteHash = false);
  VxFrame::Ref addAtlasFrame(VxFrame::RectRef frame, math::VxPoint sourceSize, math::VxPoint offset,
                             rt::String name = nullptr, int32_t angle = 0, bool flipX = false, bool flipY = false,
                             double duration = 0);
  VxFrame::Ref addSpriteSheetFrame(VxFrame::RectRef region);
  VxFrame::Ref addEmptyFrame(VxFrame::RectRef size);
  VxFrame::RectRef checkFrame(VxFrame::RectRef frame, rt::String name = nullptr);

  void setFrameOffset(rt::String name, double x, double y);
  void addFrameOffset(rt::String name, double x, double y);
  void setFrameDuration(rt::String name, double duration);

  void forEachByPrefix(rt::String prefix, const std::function<void(const VxFrame::Ref&)>& action, bool warn = true,
                       rt::String message = nullptr);
  // The by-name form: action is a function value of one frame.
  void forEachByPrefixByName(rt::String prefix, rt::Value action, bool warn = true, rt::String message = nullptr);
  void setFramesOffsetByPrefix(rt::String prefix, double x, double y, bool warn = true);
  void addFramesOffsetByPrefix(rt::String prefix, double x, double y, bool warn = true);

  virtual Ref addBorder(math::VxPoint border);
  // Whether this collection was cut with the border (null stands for none), within 1e-7
  // on each axis; a destroyed collection has no border and never matches.
  bool hasBorder(const math::VxPoint& border) const;
  void destroy() override;
  rt::String toString() const override;

  int32_t get_numFrames() const { return frames ? frames->length() : 0; }
  rt::Ref<FrameMap> get_framesHash() const { return framesByName; }
  rt::Ref<FrameMap> set_framesHash(rt::Ref<FrameMap> value) { return framesByName = value; }

 protected:
  // Appends to `frames` and counts this collection as one holder of the frame.
  void appendFrame(const VxFrame::Ref& frame);
  // The cached copy of the source's graphic with the frames spaced apart and bordered,
  // made and cached on first request; null when the source gives no graphic.
  static rt::Ref<VxGraphic> graphicWithSpacesAndBorders(rt::Value source, math::VxPoint frameSize,
                                                        math::VxPoint spacing, math::VxPoint border,
                                                        VxFrame::RectRef region);
  // A plain copy of a point, the point itself put back if weak: making the spaced copy
  // gives weak points back to their pool, which hands them out again before a cut reads
  // them. Null stays null.
  static math::VxPoint plainCopy(math::VxPoint& point);
};

}  // namespace vexel::graphics::frames
