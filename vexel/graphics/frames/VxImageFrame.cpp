/*
 * Finds or makes collections that hold a single frame: a whole graphic, a region of it, or an
 * empty area of a given size. The factories first search the image collections already filed with
 * the graphic; a new one files itself through the base constructor, which is how a later search
 * can find it. Bordered images take a longer path: a spaced copy of the bitmap is fetched or made,
 * a frame is cut from all of it, and addBorder derives the final collection from that.
 */
#include "vexel/graphics/frames/VxImageFrame.h"

#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::graphics::frames {

using math::VxPoint;
using math::VxRect;

RT_REGISTER(VxImageFrame)
void VxImageFrame::bind(rt::ClassBuilder<VxImageFrame>& c) {
  c.readOnly("frame", &VxImageFrame::get_frame);
  c.method("equals", &VxImageFrame::equals, {"rect", "border"});
  c.method("addBorder", &VxImageFrame::addBorder, {"border"});
  c.method("get_frame", &VxImageFrame::get_frame);
  c.staticMethod("fromFrame", &VxImageFrame::fromFrame, {"source"});
  c.staticMethod("fromImage", &VxImageFrame::fromImage, {"source"});
  c.staticMethod("findFrame", &VxImageFrame::findFrame, {"graphic", "frameRect", "frameBorder"});
  c.staticMethod("fromGraphic", &VxImageFrame::fromGraphic, {"graphic", "region"});
  c.staticMethod("fromRectangle", &VxImageFrame::fromRectangle, {"source", "region"});
  c.staticMethod("fromEmptyFrame", &VxImageFrame::fromEmptyFrame, {"graphic", "frameRect"});
  c.staticMethod("findEmptyFrame", &VxImageFrame::findEmptyFrame, {"graphic", "frameRect"});
  c.staticMethod("fromFrameAddSpacesAndBorders", &VxImageFrame::fromFrameAddSpacesAndBorders, {"source", "border"});
  c.staticMethod("fromBitmapAddSpacesAndBorders", &VxImageFrame::fromBitmapAddSpacesAndBorders,
                 {"source", "border", "region"});
  c.constructor<rt::Ref<VxGraphic>, VxPoint>({"parent", "border"});
}

void VxImageFrame::construct(rt::Ref<VxGraphic> graphic, VxPoint frameBorder) {
  VxFramesCollection::construct(std::move(graphic), VxFrameCollectionType::IMAGE(), frameBorder);
}

namespace {
using math::VxMath;
bool sameRect(const VxRect& a, const VxRect& b) {
  return VxMath::equal(a.x, b.x) && VxMath::equal(a.y, b.y) && VxMath::equal(a.width, b.width) &&
         VxMath::equal(a.height, b.height);
}
bool samePoint(const math::VxBasePoint& a, double x, double y) {
  return VxMath::equal(a.x, x) && VxMath::equal(a.y, y);
}

// The graphic's single-image collections; none for a destroyed graphic.
rt::Ref<VxGraphic::CollectionList> imageCollections(const rt::Ref<VxGraphic>& graphic) {
  return graphic->getFramesCollections(VxFrameCollectionType::IMAGE());
}
}  // namespace

// Both arguments must be non-null here, whereas hasBorder reads a null border as none.
bool VxImageFrame::equals(VxFrame::RectRef rect, VxPoint frameBorder) {
  VxFrame::Ref f = get_frame();
  return f && f->frame && sameRect(*f->frame, *rect) && border && samePoint(*border, frameBorder->x, frameBorder->y);
}

// On a miss, a weak region and border are given back to the pool here; on a hit they are left to
// the caller. A caller that needs them after a miss must therefore pass values that are not weak,
// as fromGraphic does with its lookup copy.
VxImageFrame::Ref VxImageFrame::findFrame(rt::Ref<VxGraphic> graphic, VxFrame::RectRef region, VxPoint frameBorder) {
  if (auto list = imageCollections(graphic)) {
    for (const auto& c : *list) {
      auto image = rt::dynamicCast<VxImageFrame>(c);
      if (!image || !image->hasBorder(frameBorder)) continue;
      VxFrame::Ref f = image->get_frame();
      // An empty frame's rectangle is (0, 0, 0, 0), so without the type check a search for a
      // region of no size at the origin would return it.
      if (f && f->frame && f->type != VxFrameKind::EMPTY && sameRect(*f->frame, *region)) return image;
    }
  }
  region->putWeak();
  if (frameBorder) frameBorder.putWeak();
  return nullptr;
}

// Matches on source size, because the stored rectangle of an empty frame is all zeros. The
// position in frameRect plays no part: 32 by 32 at (5, 5) finds the same collection as at (0, 0).
VxImageFrame::Ref VxImageFrame::findEmptyFrame(rt::Ref<VxGraphic> graphic, VxFrame::RectRef frameRect) {
  if (auto list = imageCollections(graphic)) {
    for (const auto& c : *list) {
      auto image = rt::dynamicCast<VxImageFrame>(c);
      if (!image) continue;
      VxFrame::Ref f = image->get_frame();
      if (f && f->sourceSize && f->type == VxFrameKind::EMPTY && f->sourceSize->x == frameRect->width &&
          f->sourceSize->y == frameRect->height)
        return image;
    }
  }
  return nullptr;
}

VxImageFrame::Ref VxImageFrame::fromImage(rt::Value source) { return fromRectangle(std::move(source)); }

VxImageFrame::Ref VxImageFrame::fromRectangle(rt::Value source, VxFrame::RectRef region) {
  return fromGraphic(VxG::bitmap->add(std::move(source), false), std::move(region));
}

VxImageFrame::Ref VxImageFrame::fromGraphic(rt::Ref<VxGraphic> graphic, VxFrame::RectRef region) {
  if (!graphic || graphic->get_isDestroyed()) return nullptr;
  VxFrame::RectRef lookup = region ? VxRect::get(region->x, region->y, region->width, region->height)
                                   : VxRect::get(0, 0, graphic->width, graphic->height);
  Ref found = findFrame(graphic, lookup);
  lookup->put();
  if (found) {
    if (region) region->putWeak();
    return found;
  }
  auto collection = rt::make<VxImageFrame>(graphic);
  if (!region) {
    // Weak, because addSpriteSheetFrame copies the region and then gives it back to the pool.
    region = VxRect::weak(0, 0, graphic->width, graphic->height);
  } else {
    // A zero width or height means "up to the edge": x 10 on a graphic 100 wide gives width 90.
    // The result is written into the given rectangle.
    if (region->width == 0) region->width = graphic->width - region->x;
    if (region->height == 0) region->height = graphic->height - region->y;
  }
  collection->addSpriteSheetFrame(region);
  return collection;
}

// Takes over the stored rectangle but not the trimming: a 64 by 64 image stored as 40 by 50 pixels
// becomes an image of 40 by 50 with no offset.
VxImageFrame::Ref VxImageFrame::fromFrame(VxFrame::Ref source) {
  rt::Ref<VxGraphic> graphic = source->parent.lock();
  VxFrame::RectRef rect = source->frame;
  if (Ref found = findFrame(graphic, rect)) return found;
  auto collection = rt::make<VxImageFrame>(graphic);
  collection->addSpriteSheetFrame(VxRect::get(rect->x, rect->y, rect->width, rect->height));
  return collection;
}

VxImageFrame::Ref VxImageFrame::fromEmptyFrame(rt::Ref<VxGraphic> graphic, VxFrame::RectRef frameRect) {
  if (!graphic || !frameRect) return nullptr;
  if (Ref found = findEmptyFrame(graphic, frameRect)) return found;
  auto collection = rt::make<VxImageFrame>(graphic);
  collection->addEmptyFrame(frameRect);
  return collection;
}

VxImageFrame::Ref VxImageFrame::fromBitmapAddSpacesAndBorders(rt::Value source, VxPoint frameBorder,
                                                              VxFrame::RectRef region) {
  VxPoint held = plainCopy(frameBorder);
  rt::Ref<VxGraphic> bordered = graphicWithSpacesAndBorders(std::move(source), nullptr, nullptr, held, region);
  Ref result;
  if (bordered) result = rt::dynamicCast<VxImageFrame>(fromGraphic(bordered)->addBorder(held));
  // The copy is not weak, so the putWeak calls along the way leave it alone and it has to be put
  // back here, also when no graphic was made.
  if (held) held.put();
  return result;
}

VxImageFrame::Ref VxImageFrame::fromFrameAddSpacesAndBorders(VxFrame::Ref source, VxPoint frameBorder) {
  // Painting first gives a bitmap of this frame alone, so the border is not added to the whole
  // graphic it was cut from.
  return fromBitmapAddSpacesAndBorders(rt::Value(source->paint()), frameBorder);
}

// Borders add up: a collection cut with (1, 1) and given (2, 2) yields one with (3, 3). On a hit
// the combined point is put back here; otherwise it goes to the new collection, whose destroy puts
// its border back.
VxFramesCollection::Ref VxImageFrame::addBorder(VxPoint extra) {
  VxPoint combined = VxPoint::get(border->x + extra->x, border->y + extra->y);
  VxFrame::Ref own = get_frame();
  auto graphic = parent.lock();
  if (Ref found = findFrame(graphic, own->frame, combined)) {
    combined.put();
    extra.putWeak();
    return found;
  }
  auto collection = rt::make<VxImageFrame>(graphic, combined);
  // Only the extra border is applied, since this collection's frame already stands for its own
  // border.
  collection->pushFrame(own->setBorderTo(extra));
  extra.putWeak();
  return collection;
}

}  // namespace vexel::graphics::frames
