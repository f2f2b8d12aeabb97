// The camera's drawing. Tile rendering: draws join the newest batch when it matches, else
// start one taken from the shared free lists; the camera list renders and clears the stack
// every frame. Only the newest batch is ever joined: a draw costs a few comparisons and
// the stack keeps the draws' order exactly. Blit rendering: every draw is laid into the
// camera's buffer at once, on the processor.
#include <algorithm>
#include <type_traits>
#include <typeinfo>

#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/Graphics.h"
#include "runtime/Error.h"
#include "runtime/ExactCast.h"
#include "runtime/NativeStack.h"
#include "runtime/WalkGuard.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxDrawTrianglesItem.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel {

using graphics::tile::VxDrawBaseItem;
using graphics::tile::VxDrawItemType;
using graphics::tile::VxDrawQuadsItem;
using graphics::tile::VxDrawTrianglesItem;

namespace {
// A draw without a colour transform carries no colour.
bool hasRGBMultipliers(const prism::ColorTransform* t) { return t && t->hasRGBMultipliers(); }
bool hasRGBAOffsets(const prism::ColorTransform* t) { return t && t->hasRGBAOffsets(); }

// The item as a batch of the kind, or null. Inline: every batch of every frame is passed
// over twice.
template <class Item>
[[gnu::always_inline]] inline Item* ofKind(VxDrawBaseItem* item) {
  if (item && typeid(*item) == typeid(Item)) return static_cast<Item*>(item);
  return rt::castExactFirst<Item>(item);
}

// The next older batch of the kind; a link to another kind ends the chain.
template <class Item>
[[gnu::always_inline]] inline Item* olderOfKind(const VxDrawBaseItem& item) {
  return ofKind<Item>(item.nextTyped.get());
}

// The free lists of batches are chained through nextTyped, like a camera's own stacks.
template <class Item>
rt::Ref<Item> takeFree(rt::Ref<Item>& freeHead) {
  if (!freeHead) return rt::make<Item>();
  rt::Ref<Item> item = std::move(freeHead);
  Item& taken = *item.get();
  // The older free batch takes the link itself along: nothing is counted up and down.
  if (Item* older = olderOfKind<Item>(taken)) {
    taken.nextTyped.detach();
    freeHead = rt::Ref<Item>::adopt(older);
  }
  // The release reset it: a second reset is skipped only where it would change nothing (a
  // script may have written to a free item by name since).
  if constexpr (std::is_same_v<Item, VxDrawQuadsItem>) {
    if (typeid(taken) == typeid(VxDrawQuadsItem) && taken.resetChangesNothing()) {
      taken.nextTyped = nullptr;
      return item;
    }
  }
  taken.reset();
  return item;
}

// Puts a batch in front of a chain: a free list or a camera's stack of its kind.
template <class Item>
[[gnu::always_inline]] inline void linkFirst(const rt::Ref<Item>& item, rt::Ref<Item>& head) {
  item->nextTyped = std::move(head);
  head = item;
}

// Whether a chain of links ends without coming back to a link it passed (Brent's search: it
// only reads the links). A walk over a chain that ends needs no path to stop it, and the
// frame's walks over the draw stack see every item of it.
template <class Node, class Step>
bool chainEnds(const Node* head, Step step) {
  if (!head) return true;
  const Node* mark = head;
  size_t power = 1, length = 1;
  for (const Node* at = step(head); at; at = step(at), ++length) {
    if (at == mark) return false;
    if (length == power) {
      mark = at;
      power *= 2;
      length = 0;
    }
  }
  return true;
}

// Resets every batch of a camera's stack of one kind and hands it to the free list.
template <class Item>
void releaseAll(rt::Ref<Item>& head, rt::Ref<Item>& freeHead) {
  // Resets change no item's link to an older one before it is read, so a chain that ends
  // now is released whole, as the guarded walk below would. The links are checked whatever
  // their kind: the chain of this kind ends at its first item of another.
  if (chainEnds(static_cast<const VxDrawBaseItem*>(head.get()),
                [](const VxDrawBaseItem* item) { return item->nextTyped.get(); }) &&
      !rt::nativeStackNearEnd()) {
    // Each batch goes in front of the free list in turn, so the list takes the chain in
    // reverse. The links themselves are moved along it: only its two ends are counted.
    rt::Ref<VxDrawBaseItem> front(std::move(freeHead));
    rt::Ref<VxDrawBaseItem> at(std::move(head));
    for (Item* item = static_cast<Item*>(at.get()); item;) {
      rt::Ref<VxDrawBaseItem> older(std::move(item->nextTyped));
      Item* olderItem = ofKind<Item>(older.get());
      if (!olderItem) older = nullptr;  // another kind: the reset would have let it go
      item->next.releaseUnshared();     // as the reset would, counted as pushDrawItem counts it
      item->reset();
      item->nextTyped = std::move(front);
      front = std::move(at);
      at = std::move(older);
      item = olderItem;
    }
    freeHead = rt::Ref<Item>(static_cast<Item*>(front.get()));
    return;
  }
  // A chain a script linked into a loop by name ends where it comes back.
  rt::WalkPath path("VxCamera's release of its batches", rt::WalkPath::kAnyLength);
  for (rt::Ref<Item> item = head; item && path.enter(item.get()) == rt::WalkStop::None;) {
    rt::Ref<Item> older = rt::castExactFirst<Item>(item->nextTyped);
    item->reset();
    linkFirst(item, freeHead);
    item = older;
  }
  head = nullptr;
}
}  // namespace

rt::Ref<VxDrawQuadsItem> VxCamera::_storageTilesHead;
rt::Ref<VxDrawTrianglesItem> VxCamera::_storageTrianglesHead;

// Inline: every batch started comes through here. The stack's links are counted unshared:
// items are the main thread's alone.
[[gnu::always_inline]] inline void VxCamera::pushDrawItem(VxDrawBaseItem* item) {
  using Link = rt::Ref<VxDrawBaseItem>;
  if (!_headOfDrawStack) _headOfDrawStack = Link::unshared(item);
  if (VxDrawBaseItem* newest = _currentDrawItem.get()) newest->next = Link::unshared(item);
  _currentDrawItem.releaseUnshared();
  _currentDrawItem = Link::unshared(item);
}

[[gnu::always_inline]] inline bool VxCamera::QuadBatchKey::matches(const VxDrawQuadsItem& item) const {
  return item.type == VxDrawItemType::TILES && item.graphics.get() == graphic && item.colored == colored &&
         item.hasColorOffsets == hasColorOffsets && item.blending == VxDrawBaseItem::blendToInt(blend) &&
         item.blend == blend && item.antialiasing == smooth && item.shader.get() == shader;
}

[[gnu::always_inline]] inline bool VxCamera::newestBatchMatches(const QuadBatchKey& key) const {
  // Neighbouring draws differ most often in their shader (notes colour each lane with its
  // own): a newest batch of another shader matches no key, so the rest is not compared.
  if (_headTiles && _headTiles->shader.get() != key.shader) return false;
  return _currentDrawItem && _currentDrawItem->type == VxDrawItemType::TILES && key.matches(*_headTiles);
}

const rt::Ref<VxDrawQuadsItem>& VxCamera::startQuadBatch(const GraphicRef& graphic, bool colored,
                                                         bool hasColorOffsets, Blend blend, bool smooth,
                                                         const ShaderRef& shader) {
  const QuadBatchKey key{graphic.get(), colored, hasColorOffsets, blend, smooth, shader.get()};
  if (!newestBatchMatches(key)) newQuadBatch(graphic, key, shader);
  return _headTiles;
}

void VxCamera::newQuadBatch(const GraphicRef& graphic, const QuadBatchKey& key, const ShaderRef& shader) {
  rt::Ref<VxDrawQuadsItem> taken = takeFree(_storageTilesHead);
  if (!graphic->shader) {
    // Back on the free list: the stack stays as it was.
    linkFirst(taken, _storageTilesHead);
    rt::throwError("Attempted to queue an invalid VxDrawItem, did you destroy a cached sprite?");
  }
  VxDrawQuadsItem& item = *taken.get();
  item.graphics = graphic;
  item.antialiasing = key.smooth;
  item.colored = key.colored;
  item.hasColorOffsets = key.hasColorOffsets;
  item.blending = VxDrawBaseItem::blendToInt(key.blend);
  item.blend = key.blend;
  // A reset keeps the shader, and a recycled batch mostly had this one already.
  if (item.shader.get() != shader.get()) item.shader = shader;
  // In front of the camera's quad batches: the taken reference moves there.
  item.nextTyped = std::move(_headTiles);
  _headTiles = std::move(taken);
  pushDrawItem(&item);
}

rt::Ref<VxDrawTrianglesItem> VxCamera::startTrianglesBatch(GraphicRef graphic, bool smoothing, bool isColored,
                                                           Blend blend, rt::Value hasColorOffsets, ShaderRef shader) {
  const int32_t blending = VxDrawBaseItem::blendToInt(blend);
  if (_currentDrawItem && _currentDrawItem->type == VxDrawItemType::TRIANGLES && _headTriangles->graphics == graphic &&
      _headTriangles->antialiasing == smoothing && _headTriangles->colored == isColored &&
      _headTriangles->blending == blending && _headTriangles->blend == blend && !hasColorOffsets.isNull() &&
      _headTriangles->hasColorOffsets == hasColorOffsets.toBool() && _headTriangles->shader == shader)
    return _headTriangles;
  return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend, hasColorOffsets, shader);
}

rt::Ref<VxDrawTrianglesItem> VxCamera::getNewDrawTrianglesItem(GraphicRef graphic, bool smoothing, bool isColored,
                                                               Blend blend, rt::Value hasColorOffsets,
                                                               ShaderRef shader) {
  rt::Ref<VxDrawTrianglesItem> item = takeFree(_storageTrianglesHead);
  item->graphics = graphic;
  item->antialiasing = smoothing;
  item->colored = isColored;
  item->blending = VxDrawBaseItem::blendToInt(blend);
  // Recorded at every configure, so a recycled item never keeps an old caller's mode.
  item->blend = blend;
  item->hasColorOffsets = !hasColorOffsets.isNull() && hasColorOffsets.toBool();
  item->shader = shader;
  linkFirst(item, _headTriangles);
  pushDrawItem(item.get());
  return item;
}

void VxCamera::drawPixels(const FrameRef& frame, const rt::Ref<prism::BitmapData>& pixels,
                          const rt::Ref<prism::Matrix>& matrix, const rt::Ref<prism::ColorTransform>& transform,
                          Blend blend, bool smoothing, const ShaderRef& shader) {
  drawQuad(frame, pixels.get(), prism::Affine::of(*matrix), transform.get(), blend, smoothing, shader);
}

void VxCamera::blitPixels(const prism::BitmapData& pixels, const prism::Affine& matrix, Blend blend, bool smoothing) {
  if (!buffer || _bufferHeld) return;
  prism::Affine placed = matrix;
  if (_useBlitMatrix) {
    // Zoomed out, the draw goes through the blit matrix and takes no blend mode.
    placed = matrix.then(prism::Affine::of(*_blitMatrix));
    blend = std::nullopt;
  } else {
    placed.tx -= viewMarginX;
    placed.ty -= viewMarginY;
  }
  const prism::Matrix m(placed.a, placed.b, placed.c, placed.d, placed.tx, placed.ty);
  prism::cpu::drawBitmap(*buffer, pixels, m, nullptr, blend.value_or(prism::BlendMode::NORMAL),
                         {0, 0, buffer->pixelWidth(), buffer->pixelHeight()}, smoothing || antialiasing);
}

namespace {
// A frame drawn without pixels of its own, painted upright from its graphic first.
const prism::BitmapData& paintedFrame(const graphics::frames::VxFrame& frame) {
  static rt::Ref<prism::BitmapData> scratch;
  scratch = const_cast<graphics::frames::VxFrame&>(frame).paint(scratch, nullptr, false, true);
  return *scratch;
}
}  // namespace

void VxCamera::drawQuad(const FrameRef& frame, const prism::BitmapData* pixels, const prism::Affine& matrix,
                        const prism::ColorTransform* transform, Blend blend, bool smoothing, const ShaderRef& shader) {
  if (VxG::renderBlit) {
    // The colour transform and the shader are the GPU's: blit pixels come coloured.
    if (pixels) blitPixels(*pixels, matrix, blend, smoothing);
    else if (frame && !_bufferHeld) blitPixels(paintedFrame(*frame), matrix, blend, smoothing);
    return;
  }
  // The newest batch holds its graphic: a frame of that graphic joins it without locking
  // its back-link.
  const graphics::frames::VxFrame& f = *frame;
  GraphicRef locked;
  const bool batchGraphic =
      _headTiles && _headTiles->graphics.get() == f.parent.address() && !f.parent.expired();
  const GraphicRef& graphic = batchGraphic ? _headTiles->graphics : (locked = f.parent.lock());
  const QuadBatchKey key{graphic.get(), hasRGBMultipliers(transform), hasRGBAOffsets(transform), blend, smoothing,
                         shader.get()};
  if (!newestBatchMatches(key)) newQuadBatch(graphic, key, shader);
  _headTiles->appendQuad(*f.frame, matrix, transform);
}

void VxCamera::copyPixels(const FrameRef& frame, const rt::Ref<prism::BitmapData>& pixels,
                          const rt::Ref<prism::Rectangle>& sourceRect, const rt::Ref<prism::Point>& destPoint,
                          const rt::Ref<prism::ColorTransform>& transform, Blend blend, bool smoothing,
                          const ShaderRef& shader) {
  if (VxG::renderBlit) {
    if (!buffer || _bufferHeld) return;
    if (pixels) {
      if (_useBlitMatrix) {
        blitPixels(*pixels, {1, 0, 0, 1, destPoint->x, destPoint->y}, std::nullopt, smoothing);
      } else {
        _helperPoint->setTo(rt::toInt(destPoint->x - viewMarginX), rt::toInt(destPoint->y - viewMarginY));
        buffer->copyPixels(pixels, sourceRect, _helperPoint, nullptr, nullptr, true);
      }
    } else if (frame) {
      frame->paint(buffer, destPoint, true);
    }
    return;
  }
  _helperMatrix->identity();
  _helperMatrix->translate(destPoint->x + frame->offset->x, destPoint->y + frame->offset->y);
  drawQuad(frame, nullptr, prism::Affine::of(*_helperMatrix), transform.get(), blend, smoothing, shader);
}

void VxCamera::drawTriangles(GraphicRef graphic, FloatList vertices, IntList indices, FloatList uvtData, IntList colors,
                             math::VxPoint position, Blend blend, bool repeat, bool smoothing,
                             rt::Ref<prism::ColorTransform> transform, ShaderRef shader) {
  if (VxG::renderBlit) {
    drawTrianglesBlit(graphic, vertices, indices, uvtData, position, repeat, smoothing);
    return;
  }
  _bounds->set(0, 0, width, height);
  const bool colored = (colors && !colors->empty()) || hasRGBMultipliers(transform.get());
  auto item = startTrianglesBatch(graphic, smoothing, colored, blend, hasRGBAOffsets(transform.get()), shader);
  item->addTriangles(vertices, indices, uvtData, colors, position, _bounds, transform);
}

void VxCamera::drawTrianglesBlit(const GraphicRef& graphic, const FloatList& vertices, const IntList& indices,
                                 const FloatList& uvtData, math::VxPoint position, bool repeat, bool smoothing) {
  math::VxPoint at = position;
  if (!at) {
    at = renderPoint();
    at.set(0, 0);
  }
  _bounds->set(0, 0, width, height);
  auto& placed = drawVertices()->mutableItems();
  placed.clear();
  const double px = at->x, py = at->y;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const auto& given = vertices->items();
  for (size_t i = 0; i + 1 < given.size(); i += 2) {
    const double vx = px + given[i], vy = py + given[i + 1];
    placed.push_back(vx);
    placed.push_back(vy);
    if (i == 0) {
      x0 = x1 = vx;
      y0 = y1 = vy;
    } else {
      x0 = std::min(x0, vx), x1 = std::max(x1, vx);
      y0 = std::min(y0, vy), y1 = std::max(y1, vy);
    }
  }
  renderRect()->set(x0, y0, x1 - x0, y1 - y0);
  if (position) position.putWeak();
  const math::VxRect& b = *_bounds;
  const bool overlaps = x1 > b.x && b.x + b.width > x0 && y1 > b.y && b.y + b.height > y0;
  if (!overlaps || !buffer || _bufferHeld || !graphic) {
    placed.clear();
    return;
  }
  const auto& g = trianglesSprite()->graphics();
  g->clear();
  g->beginBitmapFill(graphic->bitmap, nullptr, repeat, smoothing);
  g->drawTriangles(drawVertices(), indices, uvtData);
  g->endFill();
  _helperMatrix->identity();
  if (_useBlitMatrix) _helperMatrix->copyFrom(*_blitMatrix);
  else _helperMatrix->translate(-viewMarginX, -viewMarginY);
  buffer->draw(trianglesSprite(), _helperMatrix);
}

void VxCamera::clearDrawStack() {
  releaseAll(_headTiles, _storageTilesHead);
  releaseAll(_headTriangles, _storageTrianglesHead);
  _currentDrawItem.releaseUnshared();
  _headOfDrawStack.releaseUnshared();
}

void VxCamera::render() {
  const VxDrawBaseItem::StackWalk walk;
  const rt::Ref<VxCamera> self(this);
  // The engine's items change no link as they render, so a stack that ends now is walked whole.
  if (chainEnds(_headOfDrawStack.get(), [](const VxDrawBaseItem* item) { return item->next.get(); }) &&
      !rt::nativeStackNearEnd()) {
    // A quad batch's own render runs no script and changes no link, so the stack holds it
    // throughout and nothing is counted for it; any other item is held across its render,
    // and so is the one after it, as a walk by references would.
    rt::Ref<VxDrawBaseItem> held;
    for (VxDrawBaseItem* item = _headOfDrawStack.get(); item;) {
      if (typeid(*item) == typeid(VxDrawQuadsItem)) {
        static_cast<VxDrawQuadsItem*>(item)->renderHeld(self);
        item = item->next.get();
        continue;
      }
      held = rt::Ref<VxDrawBaseItem>(item);
      item->render(self);
      held = held->next;
      item = held.get();
    }
    return;
  }
  rt::WalkPath path("VxCamera.render", rt::WalkPath::kAnyLength);
  for (rt::Ref<VxDrawBaseItem> item = _headOfDrawStack; item && path.enter(item.get()) == rt::WalkStop::None;
       item = item->next)
    item->render(self);
}

}  // namespace vexel
