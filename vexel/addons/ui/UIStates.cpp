/*
 * Supplies the plain steps that the screen templates in UIStates.h build on: finding a layout,
 * choosing a text, making the cursor and the root container, and timing a rebuild. It keeps no
 * state of its own; the screen's members, the rebuild countdown among them, come in as arguments.
 * Layout look-ups end in U::xml, and a null result means that no document was found.
 */
#include "vexel/addons/ui/UIStates.h"

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"

namespace vexel::addons::ui::states {

using rt::String;

namespace {

rt::Ref<rt::Xml> lookUp(const String& id, const char* folder, bool dropTextErrors) {
  try {
    return U::xml(id, "xml", false, folder).as<rt::Xml>();
  } catch (const rt::Thrown& thrown) {
    // Only a thrown text may count as "not found", which lets findLayout go on to its second
    // place; any other error still reaches the caller.
    if (dropTextErrors && thrown.value().isString()) return nullptr;
    throw;
  }
}

}  // namespace

rt::Ref<rt::Xml> findLayout(const String& id, bool dropTextErrors) {
  if (auto data = lookUp(id, "assets/xml/", dropTextErrors)) return data;
  return lookUp(id, "", dropTextErrors);
}

String text(const rt::Ref<rt::Object>& tongue, const rt::Value& fallback, const String& flag, const String& context,
            bool safe) {
  if (auto* hub = interfaces::ILocaleHub::of(tongue)) return hub->get(flag, context, safe);
  if (fallback.isFunction()) return rt::callWith(fallback, flag, context, safe).toText();
  return flag;
}

VxUICursor::Ref cursorFor(const rt::Ref<VxState>& state) {
  rt::WeakRef<VxState> weak(state);
  return VxUICursor::allocate(rt::closure([weak](rt::Args args) {
    // An event that comes after the state is gone is ignored.
    if (auto s = weak.lock()) rt::Reflect::callNamed(rt::Value(s), "onCursorEvent", args);
    return rt::Value();
  }));
}

bool rebuildDue(bool reload, int32_t& countdown) {
  // A countdown set to 2 gives false on the first call and true on the second. It then rests at 0,
  // where nothing is due until it is set again.
  if (!reload || countdown < 1) return false;
  return --countdown == 0;
}

void placeCursor(VxState& state, const VxUICursor::Ref& cursor, const rt::Ref<VxUI>& ui) {
  if (!cursor || !ui) return;
  state.add(cursor);
  cursor->addWidgetsFromUI(ui);
  cursor->findVisibleLocation(0);
}

VxUI::Ref makeUI(VxUI::XmlRef data, rt::Ref<rt::Object> owner, VxUI::Ref superIndex, rt::Ref<rt::Object> tongue,
                 const String& liveFilePath, const rt::Ref<rt::StringMap<String>>& vars) {
  return VxUI::allocate(std::move(data), std::move(owner), std::move(superIndex), std::move(tongue),
                        liveFilePath.isNull() ? String("") : liveFilePath, vars);
}

rt::Ref<rt::Xml> layoutOf(const String& id) {
  // A null id reads as the empty one, which names no document.
  return U::xml(id.isNull() ? String("") : id, "xml", false).as<rt::Xml>();
}

}  // namespace vexel::addons::ui::states
