#pragma once
// What the UI state and the UI sub-state do alike. The templates take either screen: they
// read and write the members the two share by name.
#include <utility>

#include "runtime/Xml.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

namespace vexel::addons::ui::states {

// The layout under "assets/xml/" + id + ".xml", else under the id itself as a path
// without extension. With dropTextErrors, a look-up that throws a text counts as none.
rt::Ref<rt::Xml> findLayout(const rt::String& id, bool dropTextErrors);
// The provider's text, else the fallback's result as text, else the flag.
rt::String text(const rt::Ref<rt::Object>& tongue, const rt::Value& fallback, const rt::String& flag,
                const rt::String& context, bool safe);
// A focus cursor whose events go to the state's onCursorEvent; the state owns the
// cursor, so the callback holds the state weakly.
VxUICursor::Ref cursorFor(const rt::Ref<VxState>& state);
// One step of a scheduled rebuild: true when it is due now.
bool rebuildDue(bool reload, int32_t& countdown);
// Adds the cursor to the state and puts it on the first visible widget of the container.
void placeCursor(VxState& state, const VxUICursor::Ref& cursor, const rt::Ref<VxUI>& ui);

// A root container for the screen, the layout variables handed over and forgotten.
VxUI::Ref makeUI(VxUI::XmlRef data, rt::Ref<rt::Object> owner, VxUI::Ref superIndex, rt::Ref<rt::Object> tongue,
                 const rt::String& liveFilePath, const rt::Ref<rt::StringMap<rt::String>>& vars);
// The layout the screen's id names, or null.
rt::Ref<rt::Xml> layoutOf(const rt::String& id);

// The first half of create: the provider shared by every screen if set, the cursor asked
// for, the tooltip manager, and an empty root container added to the screen.
template <class Screen, class MakeTooltips>
void openUI(Screen& s, const rt::Ref<rt::Object>& sharedTongue, MakeTooltips&& makeTooltips) {
  if (sharedTongue) s._tongue = sharedTongue;
  if (s._makeCursor) s.cursor = s.createCursor();
  s.tooltips = makeTooltips();
  s._ui = s.createUI(nullptr, rt::Ref<rt::Object>(&s), nullptr, s._tongue, "");
  s.add(s._ui);
  s._ui->getTextFallback = s.getTextFallback;
}

// The last half of create, once the layout is in: the tooltips start, then the screen's
// own creation, then the container's clean-up.
template <class Screen>
void readyUI(Screen& s) {
  s.tooltips->init();
  s.Screen::Super::create();
  s.cleanup();
}

template <class Screen>
void updateUI(Screen& s, double elapsed) {
  if (s.tooltips) s.tooltips->update(elapsed);
  if (rebuildDue(s._reload, s._reload_countdown)) s.reloadUI();
}

template <class Screen>
void dropUI(Screen& s) {
  if (!s._ui) return;
  util::VxDestroyUtil::discard(s._ui);
  s.remove(s._ui, true);
  s._ui = nullptr;
}

template <class Screen>
void dropTooltips(Screen& s) {
  if (!s.tooltips) return;
  util::VxDestroyUtil::discard(s.tooltips);
  s.tooltips = nullptr;
}

// A new container in place of the old one; the caller loads the layout returned (null
// when the id names none), then the rebuild counts as done.
template <class Screen>
rt::Ref<rt::Xml> remakeUI(Screen& s) {
  if (s._ui) {
    s.remove(s._ui, true);
    util::VxDestroyUtil::discard(s._ui);
    s._ui = nullptr;
  }
  s._ui = s.createUI(nullptr, rt::Ref<rt::Object>(&s), nullptr, s._tongue, "");
  s.add(s._ui);
  return layoutOf(s._xml_id);
}
template <class Screen>
void rebuilt(Screen& s) {
  s._reload = false;
  s._reload_countdown = 0;
}

// A resize rebuilds the screen that asks for it, the given number of updates later.
template <class Screen>
void rebuildOnResize(Screen& s, int32_t width, int32_t height, int32_t updates) {
  if (!s.reload_ui_on_resize) return;
  if (VxG::scaleMode) VxG::scaleMode->onMeasure(width, height);
  s._reload_countdown = updates;
  s._reload = true;
}

template <class Screen>
void focus(Screen& s, bool give, rt::Ref<VxSprite> widget) {
  if (s._ui) s._ui->set_focus(give ? std::move(widget) : nullptr);
}

// The screen's text for the flag; a null context reads as "ui".
template <class Screen>
rt::String text(Screen& s, const rt::String& flag, const rt::String& context, bool safe) {
  return text(s._tongue, s.getTextFallback, flag, context.isNull() ? rt::String("ui") : context, safe);
}

}  // namespace vexel::addons::ui::states
