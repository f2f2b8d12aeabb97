/*
 * Kills the selected objects and, on request, also unlinks them from the running state's groups.
 * Both the key, polled in update, and activation lead to doDeletion, which works through the
 * window's shared selection and then empties it. Because the window owns the selection, other
 * tools see it empty afterwards.
 */
#include "vexel/system/debug/interaction/tools/Eraser.h"

#include "runtime/Error.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/system/debug/interaction/Interaction.h"

namespace vexel::system::debug::interaction::tools {

namespace _Eraser {
VX_REGISTER_DEBUGGER_ICON(GraphicEraserTool)
}  // namespace _Eraser

RT_REGISTER(Eraser)
void Eraser::bind(rt::ClassBuilder<Eraser>& c) {
  c.method("init", &Eraser::init, {"Brain"});
  c.method("update", &Eraser::update);
  c.method("activate", &Eraser::activate);
  c.method("doDeletion", &Eraser::doDeletion, {"Remove"});
  c.method("findAndDelete", &Eraser::findAndDelete, {"Items", {"Remove", false}});
  c.method("removeFromMemory", &Eraser::removeFromMemory, {"Item", "ParentGroup"});
  c.constructor<>();
}

rt::Ref<Tool> Eraser::init(rt::Ref<Interaction> b) {
  Tool::init(b);
  _name = "Eraser";
  return rt::Ref<Tool>(this);
}

void Eraser::update() {
  rt::Ref<Interaction> b = brain();
  // The release of the key triggers this, one turn later, and Shift is read at that moment. Shift
  // must therefore still be held then for the objects to leave their groups.
  if (b->keyJustPressed(ToolKeys::DELETE)) doDeletion(b->keyPressed(ToolKeys::SHIFT));
}

void Eraser::activate() {
  rt::Ref<Interaction> b = brain();
  doDeletion(b->keyPressed(ToolKeys::SHIFT));
  // Erasing is a single action, so the tool gives up its place at once; setActiveTool has already
  // stored it as active and can switch it off here.
  b->setActiveTool(nullptr);
}

void Eraser::doDeletion(bool fromGroups) {
  rt::Ref<group::VxTypedGroup> selection = brain()->selectedItems;
  if (!selection) return;
  findAndDelete(selection, fromGroups);
  // Emptied only after the walk, so that no dead object stays selected.
  selection->clear();
}

void Eraser::findAndDelete(rt::Ref<group::VxTypedGroup> items, bool fromGroups) {
  if (!items) rt::throwNullObject();
  // The members the group had when the walk began.
  const auto members = items->members->items();
  for (const rt::Ref<VxBasic>& member : members) {
    if (!member || rt::dynamicCast<group::VxTypedGroup>(member)) continue;
    member->kill();
    // Each member starts its own search through the whole state.
    if (fromGroups) removeFromMemory(member, VxG::get_state());
  }
}

void Eraser::removeFromMemory(rt::Ref<VxBasic> item, rt::Ref<group::VxTypedGroup> parentGroup) {
  if (!parentGroup) rt::throwNullObject();
  auto members = parentGroup->members;
  for (int32_t i = 0; i < members->length(); ++i) {
    rt::Ref<VxBasic> member = members->get(i);
    if (!member) continue;
    // A nested group is searched, not compared, so an item that is itself a group is never taken
    // out. The search goes on after a match, since an item may sit in several groups.
    if (auto nested = rt::dynamicCast<group::VxTypedGroup>(member)) {
      removeFromMemory(item, nested);
    } else if (member == item) {
      parentGroup->remove(member, true);
      // With members a, x, x, b and item x, removal at index 1 moves the second x there; stepping
      // back makes the loop test index 1 again.
      --i;  // the members behind it moved up
    }
  }
}

}  // namespace vexel::system::debug::interaction::tools
