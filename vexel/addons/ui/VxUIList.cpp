/*
 * Shows a scrollable window onto a row or column of widgets. Adding an entry, setting a property
 * or clicking a scroll button ends in refreshList, which takes the buttons out, lays out the
 * entries that fit from scrollIndex on, hides the others, and puts back a button for each side
 * with entries left over. _skipRefresh holds these passes back while several values change. Here
 * width and height are the size of the window, not the extent of the entries, so the first pass
 * switches autoBounds off.
 */
#include "vexel/addons/ui/VxUIList.h"

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUISpriteButton.h"

namespace vexel::addons::ui {

using rt::String;

RT_REGISTER(VxUIList)
void VxUIList::bind(rt::ClassBuilder<VxUIList>& c) {
  using L = VxUIList;
  static int32_t horizontal = STACK_HORIZONTAL, vertical = STACK_VERTICAL;
  c.staticField("STACK_HORIZONTAL", &horizontal);
  c.staticField("STACK_VERTICAL", &vertical);
  c.field("scrollIndex", &L::scrollIndex).property(nullptr, &L::set_scrollIndex);
  c.field("stacking", &L::stacking).property(nullptr, &L::set_stacking);
  c.field("spacing", &L::spacing).property(nullptr, &L::set_spacing);
  c.field("prevButtonOffset", &L::prevButtonOffset);
  c.field("nextButtonOffset", &L::nextButtonOffset);
  c.field("prevButton", &L::prevButton);
  c.field("nextButton", &L::nextButton);
  c.field("moreString", &L::moreString).property(nullptr, &L::set_moreString);
  c.field("amountPrevious", &L::amountPrevious);
  c.field("amountNext", &L::amountNext);
  c.field("_skipRefresh", &L::_skipRefresh);
  c.method("destroy", &L::destroy);
  c.method("set_visible", &L::set_visible, {"Value"});
  c.method("setSize", &L::setSize, {"Width", "Height"});
  c.method("set_width", &L::set_width, {"Value"});
  c.method("set_height", &L::set_height, {"Value"});
  c.method("get_width", &L::get_width);
  c.method("get_height", &L::get_height);
  c.method("add", &L::add, {"Object"});
  c.method("safeAdd", &L::safeAdd, {"Object"});
  c.method("refreshList", &L::refreshList);
  c.method("getMoreString", &L::getMoreString, {"i"});
  c.method("onClick", &L::onClick, {"i"});
  c.method("set_scrollIndex", &L::set_scrollIndex, {"i"});
  c.method("set_stacking", &L::set_stacking, {"i"});
  c.method("set_spacing", &L::set_spacing, {"i"});
  c.method("set_moreString", &L::set_moreString, {"s"});
  c.constructor<double, double, rt::Ref<rt::DynArray>, double, double, String, int32_t, double, math::VxPoint,
                math::VxPoint, VxSprite::Ref, VxSprite::Ref>(
      {{"X", 0}, {"Y", 0}, {"Widgets", rt::Value()}, {"W", 0}, {"H", 0}, {"MoreString", DEFAULT_MORE},
       {"Stacking", STACK_VERTICAL}, {"Spacing", 0}, {"PrevButtonOffset", rt::Value()},
       {"NextButtonOffset", rt::Value()}, {"PrevButton", rt::Value()}, {"NextButton", rt::Value()}});
}

void VxUIList::construct(double lx, double ly, rt::Ref<rt::DynArray> widgets, double w, double h, String more,
                         int32_t stackMode, double gap, math::VxPoint prevOffset, math::VxPoint nextOffset,
                         VxSprite::Ref prev, VxSprite::Ref next) {
  scrollIndex = 0;
  // Set before the base construct, since the setters and adds below end in refreshList, which
  // would otherwise lay out a half-built list.
  _skipRefresh = true;
  VxTypedUIGroup::construct(lx, ly);
  set_stacking(stackMode);
  set_spacing(gap);
  for (int32_t i = 0; widgets && i < widgets->length(); ++i) add(widgets->get(i).as<VxSprite>());
  prevButtonOffset = prevOffset;
  nextButtonOffset = nextOffset;
  // Stacking and moreString are set before the buttons are made, because dressArrow needs them for
  // the arrow images and the label.
  set_moreString(more);
  prevButton = scrollButton(prev, -1);
  nextButton = scrollButton(next, +1);
  // refreshList dereferences both offsets once both buttons exist, so null ones are replaced
  // before refreshing is allowed.
  if (!prevButtonOffset) prevButtonOffset = math::VxPoint::get(0, 0);
  if (!nextButtonOffset) nextButtonOffset = math::VxPoint::get(0, 0);
  _skipRefresh = false;
  // Comes after the adds, because autoBounds is still on during them and calcBounds then writes
  // the entries' extent into the size.
  setSize(w, h);
}

VxSprite::Ref VxUIList::scrollButton(VxSprite::Ref given, int32_t step) {
  // The list holds the button and the button holds this callback; a strong reference back would
  // keep both alive for good.
  rt::WeakRef<VxUIList> weak(this);
  rt::Value scroll = rt::closure([weak, step](rt::Args) {
    if (auto self = weak.lock()) self->onClick(step);
    return rt::Value();
  });
  if (!given) {
    auto made = rt::make<VxUIButton>(0, 0, String(" "), scroll);
    dressArrow(made, step);
    return made;
  }
  // Only the toolkit's text and sprite buttons are rewired; any other keeps its own click.
  if (rt::dynamicCast<VxUIButton>(given) || rt::dynamicCast<VxUISpriteButton>(given)) clickEventOf(given)->callback = scroll;
  return given;
}

void VxUIList::dressArrow(const VxSprite::Ref& made, int32_t step) {
  auto button = rt::dynamicCast<VxUIButton>(made);
  const bool previous = step < 0;
  const char* arrow = !vertical() ? (previous ? VxUIAssets::IMG_BUTTON_ARROW_LEFT : VxUIAssets::IMG_BUTTON_ARROW_RIGHT)
                                  : (previous ? VxUIAssets::IMG_BUTTON_ARROW_UP : VxUIAssets::IMG_BUTTON_ARROW_DOWN);
  button->loadGraphicsUpOverDown(rt::Value(arrow));
  const text::VxText::Ref& label = button->label;
  label->set_fieldWidth(100);
  label->set_width(100);
  label->set_text(getMoreString(0));
  const double w = button->get_width(), h = button->get_height();
  if (!vertical()) {
    // With a button 20 wide and a label 100 wide, the previous label's offset is -80, so its
    // right-aligned text ends at the button's right edge. The next label starts at the left edge.
    // Both sit 2 pixels below the button.
    button->setAllLabelOffsets(previous ? w - label->get_width() : 0, h + 2);
    label->set_alignment(previous ? "right" : "left");
  } else {
    button->setAllLabelOffsets(0, 0);
    button->setCenterLabelOffset(w + 2, previous ? h - label->get_height() : 0);
    label->set_alignment("left");
  }
}

// ---- the window ----

void VxUIList::takeOut(const VxSprite::Ref& button) {
  if (button && contains(button)) remove(button, true);
}

void VxUIList::putBack(const VxSprite::Ref& button, int32_t count) {
  if (!button) return;
  // Uses safeAdd because add calls refreshList, which would put the button back again and never
  // end.
  safeAdd(button);
  if (auto text = rt::dynamicCast<VxUIButton>(button); text && text->label) text->label->set_text(getMoreString(count));
}

void VxUIList::refreshList() {
  if (_skipRefresh) return;
  // Must come before the buttons leave and rejoin: with autoBounds on, each of those steps would
  // run calcBounds, overwrite the window size and start another refresh through the size setters.
  autoBounds = false;
  takeOut(prevButton);
  takeOut(nextButton);
  if (prevButton && nextButton) {
    double px, py, nx, ny;
    if (!vertical()) {
      px = prevButtonOffset->x - prevButton->get_width() - 2;
      py = prevButtonOffset->y;
      nx = nextButtonOffset->x + width + 2;
      ny = nextButtonOffset->y;
    } else {
      px = prevButtonOffset->x;
      py = prevButtonOffset->y - prevButton->get_height() - 2;
      nx = nextButtonOffset->x;
      ny = nextButtonOffset->y + height + 2;
    }
    // These positions leave out the list's x and y, unlike the entries' below, as the buttons are
    // not members at this point. For a column of height 100 with zero offsets, a previous button
    // 20 high goes to y -22 and the next button to 102.
    prevButton->set_x(std::trunc(px));
    prevButton->set_y(std::trunc(py));
    nextButton->set_x(std::trunc(nx));
    nextButton->set_y(std::trunc(ny));
  }
  // The member list is read afresh at each step; empty slots are no members.
  const bool down = vertical();
  double xx = 0, yy = 0;
  int32_t index = 0, highest = 0;
  for (int32_t slot = 0; group && group->members && slot < group->members->length(); ++slot) {
    auto member = rt::dynamicCast<VxSprite>(group->members->get(slot));
    if (!member) continue;
    // Counts present sprites, not slots, so an empty slot does not shift the entries against
    // scrollIndex.
    const int32_t i = index++;
    bool fits = false;
    if (i >= scrollIndex) {
      // A size of 0 or less means no limit. With height 50, spacing 5, scrollIndex 1 and five
      // entries 20 high, entries 1 and 2 land at offsets 0 and 25, and entry 3 would reach 70 and
      // is hidden. amountPrevious is then 1 and amountNext 5 - 2 - 1 = 2.
      fits = down ? (member->get_height() + yy <= height || height <= 0)
                  : (member->get_width() + xx <= width || width <= 0);
    }
    if (fits) {
      highest = i;
      member->set_active(true);
      member->set_visible(true);
      member->set_x(x + xx);
      member->set_y(y + yy);
      if (down) yy += member->get_height() + spacing;
      else xx += member->get_width() + spacing;
    } else {
      member->set_y(0);
      member->set_x(0);
      member->set_active(false);
      member->set_visible(false);
    }
  }
  amountPrevious = scrollIndex;
  amountNext = index - highest - 1;
  if (amountPrevious > 0) putBack(prevButton, amountPrevious);
  if (amountNext > 0) putBack(nextButton, amountNext);
}

// Replaces every mark, resuming after the inserted number: "<X> more" with 3 gives "3 more". A
// null moreString gives an empty text.
String VxUIList::getMoreString(int32_t count) {
  std::string text = moreString.isNull() ? std::string() : moreString.text();
  const std::string mark = "<X>", shown = rt::intToText(count);
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + shown.size()))
    text.replace(at, mark.size(), shown);
  return String(text);
}

void VxUIList::onClick(int32_t step) {
  set_scrollIndex(scrollIndex + step);
  refreshList();
}

// ---- properties ----

int32_t VxUIList::set_scrollIndex(int32_t value) {
  scrollIndex = value;
  refreshList();
  return value;
}

int32_t VxUIList::set_stacking(int32_t value) {
  stacking = value;
  refreshList();
  return value;
}

double VxUIList::set_spacing(double value) {
  spacing = value;
  refreshList();
  return value;
}

String VxUIList::set_moreString(String value) {
  moreString = value;
  refreshList();
  return value;
}

double VxUIList::set_width(double value) {
  width = value;
  refreshList();
  return value;
}

double VxUIList::set_height(double value) {
  height = value;
  refreshList();
  return value;
}

void VxUIList::setSize(double w, double h) {
  // Both setters run under one hold, so a single refresh sees both new values. A hold already in
  // force is left in place, and the last call then returns at once.
  const bool heldHere = !_skipRefresh;
  _skipRefresh = true;
  set_width(w);
  set_height(h);
  if (heldHere) _skipRefresh = false;
  refreshList();
}

bool VxUIList::set_visible(bool value) {
  VxTypedUIGroup::set_visible(value);
  // Refreshing after the base call gives the window the last word on which entries are visible.
  refreshList();
  return value;
}

VxUIList::SpriteRef VxUIList::add(SpriteRef sprite) {
  VxTypedUIGroup::add(sprite);
  refreshList();
  return sprite;
}

VxUIList::SpriteRef VxUIList::safeAdd(SpriteRef sprite) { return VxTypedUIGroup::add(sprite); }

void VxUIList::destroy() {
  // A button that is a member now goes once, not again with the members.
  for (VxSprite::Ref* button : {&prevButton, &nextButton}) {
    if (*button && group) group->remove(*button, true);
    // Whether a button is a member depends on the last refresh, so each is destroyed here and not
    // left to the group.
    if (*button) (*button)->destroy();
    *button = nullptr;
  }
  for (math::VxPoint* offset : {&prevButtonOffset, &nextButtonOffset}) {
    // The points go back to the pool, including those passed to construct, so a caller must not
    // use them after this.
    if (*offset) offset->put();
    *offset = nullptr;
  }
  VxTypedUIGroup::destroy();
}

}  // namespace vexel::addons::ui
