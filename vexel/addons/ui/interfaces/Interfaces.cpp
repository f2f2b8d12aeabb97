// The widget interfaces by dotted name, for instance tests.
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"
#include "vexel/addons/ui/interfaces/ILocaleHub.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"

namespace vexel::addons::ui::interfaces {

// Hands every interface declared in the included headers to the runtime's registration macro, one
// entry each. The dotted names come from the RT_INTERFACE line inside the classes, so a new widget
// interface needs both that line and an entry here. The entries carry no logic and share no state.
RT_REGISTER_INTERFACE(IVxUIWidget)
RT_REGISTER_INTERFACE(IResizable)
RT_REGISTER_INTERFACE(IHasParams)
RT_REGISTER_INTERFACE(IEventGetter)
RT_REGISTER_INTERFACE(IVxUIState)
RT_REGISTER_INTERFACE(ILocaleHub)
RT_REGISTER_INTERFACE(IVxUIClickable)
RT_REGISTER_INTERFACE(IVxUIButton)
RT_REGISTER_INTERFACE(ILabeled)
RT_REGISTER_INTERFACE(ICursorPointable)

}  // namespace vexel::addons::ui::interfaces
