/*
 * Joins a box, a mark and a text button into one group that toggles on a click. The button's skin
 * is blank and its label is drawn to the right of the box, so one button takes the clicks for both
 * box and text. A click reaches _clickCheck, which flips the state through set_checked, then runs
 * the callback and then sends the event. Changing the text only sets checkbox_dirty; the next
 * update redraws the label, anchors it again and fits the button's width.
 */
#include "vexel/addons/ui/VxUICheckBox.h"

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUICheckBox)
void VxUICheckBox::bind(rt::ClassBuilder<VxUICheckBox>& c) {
  using C = VxUICheckBox;
  // The registry keeps a pointer, so the string is static to outlive bind. It is a separate copy:
  // _clickCheck sends CLICK_EVENT itself.
  static rt::String clickEvent = CLICK_EVENT;
  c.staticField("CLICK_EVENT", &clickEvent);
  c.field("box", &C::box);
  c.field("mark", &C::mark);
  c.field("button", &C::button);
  c.field("max_width", &C::max_width);
  c.field("checked", &C::checked).property(nullptr, &C::set_checked);
  c.field("params", &C::params).property(nullptr, &C::set_params);
  c.field("textIsClickable", &C::textIsClickable);
  c.field("checkbox_dirty", &C::checkbox_dirty);
  c.field("textX", &C::textX).property(nullptr, &C::set_textX);
  c.field("textY", &C::textY).property(nullptr, &C::set_textY);
  c.field("box_space", &C::box_space);
  c.field("skipButtonUpdate", &C::skipButtonUpdate).property(nullptr, &C::set_skipButtonUpdate);
  c.field("callback", &C::callback);
  c.property("text", &C::get_text, &C::set_text);
  c.method("destroy", &C::destroy);
  c.method("update", &C::update, {"elapsed"});
  c.method("set_visible", &C::set_visible, {"Value"});
  c.method("set_color", &C::set_color, {"Value"});
  c.method("set_checked", &C::set_checked, {"b"});
  c.method("get_text", &C::get_text);
  c.method("set_text", &C::set_text, {"value"});
  c.method("set_textX", &C::set_textX, {"n"});
  c.method("set_textY", &C::set_textY, {"n"});
  c.method("anchorLabelX", &C::anchorLabelX);
  c.method("anchorLabelY", &C::anchorLabelY);
  c.method("anchorTime", &C::anchorTime, {"t"});
  c.method("getLabel", &C::getLabel);
  c.method("setLabel", &C::setLabel, {"t"});
  c.method("set_params", &C::set_params, {"p"});
  c.method("set_skipButtonUpdate", &C::set_skipButtonUpdate, {"b"});
  c.method("_clickCheck", &C::_clickCheck);
  c.constructor<double, double, rt::Value, rt::Value, rt::String, int32_t, interfaces::ParamList, rt::Value>(
      {{"X", 0}, {"Y", 0}, {"Box", rt::Value()}, {"Check", rt::Value()}, "Label", {"LabelW", 100},
       {"Params", rt::Value()}, {"Callback", rt::Value()}});
}

namespace {
// A sprite given as is, else a sprite showing the image (the toolkit's own for null).
VxSprite::Ref spriteFor(const rt::Value& given, const char* defaultImage, bool animated) {
  // The caller's sprite is used itself, not a copy, and the check box destroys it along with its
  // own parts.
  if (auto sprite = given.as<VxSprite>()) return sprite;
  auto sprite = rt::make<VxSprite>();
  sprite->loadGraphic(given.isNull() ? rt::Value(defaultImage) : given, animated);
  return sprite;
}
}  // namespace

void VxUICheckBox::construct(double x, double y, rt::Value boxImage, rt::Value checkImage, rt::String labelText,
                             int32_t labelWidth, interfaces::ParamList p, rt::Value onClick) {
  // The group is built at 0, 0 and moved to x, y near the end, once its members have been added.
  VxTypedUIGroup::construct(0, 0);
  callback = std::move(onClick);
  set_params(std::move(p));
  box = spriteFor(boxImage, VxUIAssets::IMG_CHECK_BOX, true);
  // Held weakly: the check box owns its button, which holds this click.
  rt::WeakRef<VxUICheckBox> weak(this);
  button = rt::make<VxUIButton>(0, 0, labelText, rt::closure([weak](rt::Args) {
                                  if (auto self = weak.lock()) self->_clickCheck();
                                  return rt::Value();
                                }));
  if (!button->label) rt::throwNullObject();  // a check box needs its label text
  button->label->setFormat(nullptr, 8, 0xFFFFFF, "left", text::VxTextBorderStyle::OUTLINE, 0, true);
  button->label->set_fieldWidth(labelWidth);
  // Counts through the looks from UP to DOWN_TOGGLED, which relies on their values being
  // consecutive.
  for (int32_t look = interfaces::IVxUIButton::UP; look <= interfaces::IVxUIButton::DOWN_TOGGLED; ++look)
    button->set_lookColor(look, 0xFFFFFF);
  // With a box 16 wide, a gap of 2 and a label of 100 this makes 118.
  const int32_t width = rt::toInt(box->get_width() + box_space + labelWidth);
  // Three empty images: a blank, transparent skin, so only the label shows.
  button->loadGraphicSlice9(rt::newArray<rt::Value>({rt::Value(""), rt::Value(""), rt::Value("")}), width,
                            rt::toInt(box->get_height()));
  max_width = width;
  mark = spriteFor(checkImage, VxUIAssets::IMG_CHECK_MARK, false);
  add(box);
  add(mark);
  add(button);
  anchorLabelX();
  anchorLabelY();
  // Hides the mark, so it has to come after the mark is made.
  set_checked(false);
  button->setAllLabelOffsets(0, 0);
  set_x(x);
  set_y(y);
  set_textX(0);
  set_textY(0);
}

void VxUICheckBox::_clickCheck() {
  // set_visible leaves the members visible, so the button may still report a click while the group
  // is hidden; this check drops it.
  if (!visible) return;
  // The state flips before the callback, which therefore sees the new value. The event reads
  // checked afterwards, so a change made by the callback is what it carries.
  set_checked(!checked);
  if (!callback.isNull()) rt::call(callback, {});
  if (broadcastToVxUI) VxUI::event(CLICK_EVENT, rt::Value(Ref(this)), rt::Value(checked), params);
}

bool VxUICheckBox::set_checked(bool value) {
  if (mark) mark->VxBasic::set_visible(value);
  return checked = value;
}

interfaces::ParamList VxUICheckBox::set_params(interfaces::ParamList p) {
  // A list passed in is kept, not copied, so the entry pushed below appears in the caller's list
  // as well.
  params = p ? p : rt::make<rt::DynArray>();
  // Stays false: the state travels as the event's data.
  params->push(rt::Value(rt::record({{"name", rt::Value("checked")}, {"value", rt::Value(false)}})));
  return params;
}

rt::String VxUICheckBox::get_text() {
  if (!button || !button->label) rt::throwNullObject();
  return button->label->text;
}

rt::String VxUICheckBox::set_text(rt::String value) {
  if (!button || !button->label) rt::throwNullObject();
  button->label->set_text(value);
  // Layout waits for the next update, which redraws the text before measuring it; until then the
  // button keeps its old width.
  checkbox_dirty = true;
  return value;
}

void VxUICheckBox::anchorLabelX() {
  if (!button || !button->label) return;
  // Drawn that much right of where the button places it.
  button->label->offset->set_x(-(box->get_width() + box_space + textX));
}

void VxUICheckBox::anchorLabelY() {
  if (!button) return;
  // Centres the button on the box, also when it is the taller one: a box at 10 and 16 high with a
  // button 20 high gives 10 + (16 - 20) * 0.5 = 8, plus textY.
  button->set_y(box->y + (box->get_height() - button->get_height()) * 0.5 + textY);
}

// Has the signature of a timer callback, so the anchoring can be put off to a timer; the timer
// itself is ignored.
void VxUICheckBox::anchorTime(rt::Ref<util::VxTimer>) { anchorLabelY(); }

double VxUICheckBox::set_textX(double value) {
  textX = value;
  anchorLabelX();
  return value;
}

double VxUICheckBox::set_textY(double value) {
  textY = value;
  anchorLabelY();
  return value;
}

void VxUICheckBox::update(double elapsed) {
  VxTypedUIGroup::update(elapsed);
  // The flag survives while there is no label, so the pending layout is done once one exists.
  if (!checkbox_dirty || !button || !button->label) return;
  // Drawn before the measuring below, so that textWidth belongs to the new text.
  if (auto text = rt::dynamicCast<VxUIText>(button->label)) text->drawFrame(true);
  anchorLabelX();
  anchorLabelY();
  // The click area spans the box, the gap and the text itself.
  button->set_width(box->frameWidth + box_space + button->label->textField->textWidth());
  checkbox_dirty = false;
}

rt::Ref<VxUIText> VxUICheckBox::getLabel() { return button ? button->getLabel() : nullptr; }

rt::Ref<VxUIText> VxUICheckBox::setLabel(rt::Ref<VxUIText> label) { return button ? button->setLabel(label) : nullptr; }

bool VxUICheckBox::set_visible(bool value) {
  // The group alone: the members keep theirs, so the mark still follows checked.
  visible = value;
  return value;
}

int32_t VxUICheckBox::set_color(int32_t value) {
  if (button && button->label) button->label->set_color(value);
  VxTypedUIGroup::set_color(value);
  return value;
}

bool VxUICheckBox::set_skipButtonUpdate(bool value) {
  skipButtonUpdate = value;
  if (button) button->set_skipButtonUpdate(value);
  return value;
}

// The base goes first, then each part is destroyed and its pointer cleared. Afterwards
// set_checked, getLabel and the anchor methods find null and skip their work, whereas get_text and
// set_text throw.
void VxUICheckBox::destroy() {
  VxTypedUIGroup::destroy();
  if (mark) mark->destroy();
  mark = nullptr;
  if (box) box->destroy();
  box = nullptr;
  if (button) button->destroy();
  button = nullptr;
}

}  // namespace vexel::addons::ui
