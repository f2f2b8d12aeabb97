#pragma once
// What the UI state and the UI sub-state do alike.
#include "runtime/Xml.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUICursor.h"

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

}  // namespace vexel::addons::ui::states
