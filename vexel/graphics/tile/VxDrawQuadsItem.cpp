/*
 * Collects sprite quads for one shader fill and draws them with a single quads call. appendQuad,
 * reached through addQuad or straight from a camera, grows rects, transforms and the corner lists
 * together and keeps quads_ and cover_ beside them. renderHeld then hands the lists over in one of
 * two ways, depending on whether a reader ever had them. reset empties the item for its next use,
 * while dispose drops the lists themselves.
 */
#include "vexel/graphics/tile/VxDrawQuadsItem.h"

#include <utility>

#include "runtime/Error.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel::graphics::tile {

namespace {
const prism::QuadsCover kEverywhere = prism::QuadsCover::everywhere();
}  // namespace

RT_REGISTER(VxDrawQuadsItem)
void VxDrawQuadsItem::bind(rt::ClassBuilder<VxDrawQuadsItem>& c) {
  using I = VxDrawQuadsItem;
  // quads_ and cover_ have no name here, so lists changed by name leave them behind; renderHeld
  // checks for that.
  c.field("shader", &I::shader);
  c.field("rects", &I::rects);
  c.field("transforms", &I::transforms);
  c.field("alphas", &I::alphas);
  c.field("colorMultipliers", &I::colorMultipliers);
  c.field("colorOffsets", &I::colorOffsets);
  c.staticMethod("setParameterValue", &I::setParameterValue, {"parameter", "value"});
  c.staticProperty("VERTICES_PER_QUAD", +[] { return VERTICES_PER_QUAD; }).staticPlainReadUsesGetter("VERTICES_PER_QUAD");
  c.constructor<>();
}

VxDrawQuadsItem::VxDrawQuadsItem() = default;
VxDrawQuadsItem::~VxDrawQuadsItem() = default;

void VxDrawQuadsItem::construct() {
  VxDrawBaseItem::construct();
  type = VxDrawItemType::TILES;
  rects.makeList();
  transforms.makeList();
  alphas.makeList();
}

void VxDrawQuadsItem::reset() {
  VxDrawBaseItem::reset();
  rects.clear();
  transforms.clear();
  // Has to go back to zero with the lists: renderHeld reads this count instead of rects while no
  // reader had them.
  quads_ = 0;
  cover_.clear();
  alphas.clear();
  colorMultipliers.clear();
  colorOffsets.clear();
}

void VxDrawQuadsItem::dispose() {
  VxDrawBaseItem::dispose();
  rects = nullptr;
  transforms = nullptr;
  alphas = nullptr;
  colorMultipliers = nullptr;
  colorOffsets = nullptr;
}

void VxDrawQuadsItem::addQuad(const rt::Ref<frames::VxFrame>& frame, const rt::Ref<prism::Matrix>& matrix,
                              const rt::Ref<prism::ColorTransform>& transform) {
  appendQuad(*frame->frame, prism::Affine::of(*matrix), transform.get());
}

void VxDrawQuadsItem::render(rt::Ref<VxCamera> camera) { renderHeld(camera); }

void VxDrawQuadsItem::renderHeld(const rt::Ref<VxCamera>& camera) {
  // A list a reader had may have been changed: it is drawn as it reads.
  const bool direct = !rects.everRead() && !transforms.everRead();
  if (direct ? quads_ == 0 : rects->empty()) return;
  // Checked before the fill starts, because beginShaderFill needs one of the two shaders.
  if (!shader && !graphics->shader)
    rt::throwError("Attempted to render an invalid VxDrawItem, did you destroy a cached sprite?");
  const VxGraphicsShader& filled = beginShaderFill(camera, shader, alphas, colorMultipliers, colorOffsets, false);
  const auto& g = camera->canvas->graphics();
  if (direct) {
    // The quads land where their matrices say only through the batch's own vertex program.
    const prism::QuadsCover& cover = filled.placesVerticesPlainly() ? cover_ : kEverywhere;
    g->drawQuads(rects.shareHeldRuns(), transforms.shareHeldRuns(), cover);
  } else {
    // No cover goes along: cover_ knows only the quads appendQuad took in, not what a reader may
    // have written since.
    g->drawQuads(rects, nullptr, transforms);
  }
  ++drawCalls;  // as the base's render counts
}

}  // namespace vexel::graphics::tile
