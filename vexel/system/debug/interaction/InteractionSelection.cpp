// The interaction window's selection: its outline after every draw, the shared debug
// drawing surface, and the queries that find the objects of the running state inside an
// area (world coordinates; hit boxes that only touch it are outside).
#include "platform/prism/Graphics.h"
#include "runtime/Error.h"
#include "runtime/WalkGuard.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel::system::debug::interaction {

namespace {
// Whether the walk looks at the member at all: a hidden or dead member is skipped with
// everything inside it.
bool looked(const rt::Ref<VxBasic>& member) { return member && member->visible && member->exists; }

// The nested groups a query is inside of: one met again inside itself is not entered.
rt::WalkPath& lookPath() { return rt::threadWalk<"the interaction window's search">(); }

bool inside(VxObject& object, const math::VxRect& area, const rt::Ref<math::VxRect>& scratch) {
  auto box = object.getHitbox(scratch);
  return box->x + box->width > area.x && area.x + area.width > box->x && box->y + box->height > area.y &&
         area.y + area.height > box->y;
}
}  // namespace

void Interaction::clearSelection() { selectedItems->clear(); }

rt::Ref<prism::Graphics> Interaction::getDebugGraphics() {
  if (!VxG::renderBlit) return nullptr;
  const rt::Ref<prism::Graphics>& gfx = util::VxSpriteUtil::flashGfx();
  gfx->clear();
  return gfx;
}

void Interaction::drawItemsSelection() {
  rt::Ref<prism::Graphics> gfx = getDebugGraphics();
  if (!gfx) return;
  auto members = selectedItems->members;
  for (int32_t i = 0; i < members->length(); ++i) {
    auto object = rt::dynamicCast<VxObject>(members->get(i));
    if (!object || !object->scrollFactor || !object->isOnScreen(VxG::camera)) continue;
    const math::VxPoint& scroll = VxG::camera->scroll;
    gfx->lineStyle(1, 0xFFFFFF, 0.75);
    gfx->drawRect(object->x - scroll->x - 0.5, object->y - scroll->y - 0.5, object->get_width() + 1,
                  object->get_height() + 1);
  }
  if (VxG::renderBlit) VxG::camera->buffer->draw(util::VxSpriteUtil::flashGfxSprite());
}

void Interaction::addItemsWithinArea(rt::Ref<ObjectList> items, rt::Ref<MemberArray> members,
                                     rt::Ref<math::VxRect> area) {
  if (!items || !members) rt::throwNullObject();
  auto scratch = rt::make<math::VxRect>();
  for (int32_t i = members->length() - 1; i >= 0; --i) {
    rt::Ref<VxBasic> member = members->get(i);
    if (!looked(member)) continue;
    if (rt::Ref<group::VxTypedGroup> group = group::VxTypedGroup::resolveGroup(member)) {
      const rt::WalkStep step(lookPath(), group.get());
      if (step.entered()) addItemsWithinArea(items, group->members, area);
    } else if (auto object = rt::dynamicCast<VxObject>(member)) {
      if (!area) rt::throwNullObject();
      if (inside(*object, *area, scratch)) items->push(object);
    }
  }
}

void Interaction::addItemsWithinState(rt::Ref<ObjectList> items, rt::Ref<VxState> state,
                                      rt::Ref<math::VxRect> area) {
  if (!state) rt::throwNullObject();
  VxState::eachOpen(state, [&](const rt::Ref<VxState>& s) { addItemsWithinArea(items, s->members, area); });
}

rt::Ref<ObjectList> Interaction::getItemsWithinState(rt::Ref<VxState> state, rt::Ref<math::VxRect> area) {
  auto items = rt::make<ObjectList>();
  addItemsWithinState(items, state, area);
  return items;
}

rt::Ref<VxObject> Interaction::getTopItemWithinArea(rt::Ref<MemberArray> members, rt::Ref<math::VxRect> area) {
  if (!members) rt::throwNullObject();
  auto scratch = rt::make<math::VxRect>();
  for (int32_t i = members->length() - 1; i >= 0; --i) {
    rt::Ref<VxBasic> member = members->get(i);
    if (!looked(member)) continue;
    // The first group met answers for everything below it.
    if (rt::Ref<group::VxTypedGroup> group = group::VxTypedGroup::resolveGroup(member)) {
      const rt::WalkStep step(lookPath(), group.get());
      return step.entered() ? getTopItemWithinArea(group->members, area) : nullptr;
    }
    if (auto object = rt::dynamicCast<VxObject>(member)) {
      if (!area) rt::throwNullObject();
      if (inside(*object, *area, scratch)) return object;
    }
  }
  return nullptr;
}

rt::Ref<VxObject> Interaction::getTopItemWithinState(rt::Ref<VxState> state, rt::Ref<math::VxRect> area) {
  if (!state) rt::throwNullObject();
  rt::Ref<VxState> top;
  VxState::eachOpen(state, [&](const rt::Ref<VxState>& s) { top = s; });
  return getTopItemWithinArea(top->members, area);
}

}  // namespace vexel::system::debug::interaction
