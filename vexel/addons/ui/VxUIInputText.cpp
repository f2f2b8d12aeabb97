/*
 * Reports edits of a text field as VxUI events. The base class handles the change and its callback
 * first; onChange then maps the action name to one event name and, for actions that alter the
 * text, adds the general change event. The broadcastToVxUI flag switches the events off without
 * touching the base handling.
 */
#include "vexel/addons/ui/VxUIInputText.h"

#include "vexel/addons/ui/VxUI.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUIInputText)
void VxUIInputText::bind(rt::ClassBuilder<VxUIInputText>& c) {
  using C = VxUIInputText;
  // staticField receives the addresses of these strings, so they are static and outlive bind.
  static rt::String change = CHANGE_EVENT, enter = ENTER_EVENT, del = DELETE_EVENT, input = INPUT_EVENT,
                    copy = COPY_EVENT, cut = CUT_EVENT, paste = PASTE_EVENT;
  c.staticField("CHANGE_EVENT", &change);
  c.staticField("ENTER_EVENT", &enter);
  c.staticField("DELETE_EVENT", &del);
  c.staticField("INPUT_EVENT", &input);
  c.staticField("COPY_EVENT", &copy);
  c.staticField("CUT_EVENT", &cut);
  c.staticField("PASTE_EVENT", &paste);
  c.field("name", &C::name);
  c.field("broadcastToVxUI", &C::broadcastToVxUI);
  c.method("onChange", &C::onChange, {"action"});
  c.method("resize", &C::resize, {"w", "h"});
  c.constructor<double, double, int32_t, rt::String, int32_t, int32_t, int32_t, bool>(
      {{"X", 0}, {"Y", 0}, {"Width", 150}, {"Text", rt::Value()}, {"size", 8},
       {"TextColor", static_cast<int32_t>(0xFF000000u)}, {"BackgroundColor", static_cast<int32_t>(0xFFFFFFFFu)},
       {"EmbeddedFont", true}});
}

void VxUIInputText::construct(double x, double y, int32_t fieldWidth, rt::String initialText, int32_t size,
                              int32_t textColor, int32_t bgColor, bool embeddedFont) {
  broadcastToVxUI = true;
  VxInputText::construct(x, y, fieldWidth, initialText, size, textColor, bgColor, embeddedFont);
}

void VxUIInputText::onChange(rt::String action) {
  VxInputText::onChange(action);
  // Tested after the base call, so a callback that clears the flag also stops the events of the
  // change being handled.
  if (!broadcastToVxUI || action.isNull()) return;
  // The text and the parameters as they are when each event goes, after the callback.
  auto send = [this](const char* event) { VxUI::event(event, rt::Value(Ref(this)), rt::Value(text), params); };
  if (action == ENTER_ACTION) {
    send(ENTER_EVENT);
    return;
  }
  // Backspace and delete share one event; an action outside this list ends as null and sends
  // nothing.
  const char* event = action == BACKSPACE_ACTION || action == DELETE_ACTION ? DELETE_EVENT
                      : action == INPUT_ACTION                                ? INPUT_EVENT
                      : action == COPY_ACTION                                 ? COPY_EVENT
                      : action == CUT_ACTION                                  ? CUT_EVENT
                      : action == PASTE_ACTION                                ? PASTE_EVENT
                                                                              : nullptr;
  if (!event) return;
  send(event);
  // Copying leaves the text as it was, so no change event follows; a cut sends cut_input_text and
  // then change_input_text.
  if (action != COPY_ACTION) send(CHANGE_EVENT);
}

void VxUIInputText::resize(double width, double height) {
  set_width(width);
  set_height(height);
  // Comes last so that the redraw works with both new sizes.
  calcFrame(true);
}

}  // namespace vexel::addons::ui
