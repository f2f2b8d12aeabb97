#pragma once
// A window onto a run of widgets: from the member at scrollIndex on, members are stacked
// down (or to the right) with a gap for as long as they fit the list's own width or
// height, and every other member is hidden. A previous and a next button just outside the
// window move it by one member and say how many lie beyond ("<X> more..."); each is a
// member only while there is something in its direction.
#include "vexel/addons/ui/VxUIGroup.h"

namespace vexel::addons::ui {

class VxUIList : public VxTypedUIGroup {
  RT_CLASS(VxUIList, VxTypedUIGroup, "vexel.addons.ui.VxUIList")
 public:
  using Ref = rt::Ref<VxUIList>;

  static constexpr int32_t STACK_HORIZONTAL = 0;
  static constexpr int32_t STACK_VERTICAL = 1;  // any value but STACK_HORIZONTAL stacks down
  static constexpr const char* DEFAULT_MORE = "<X> more...";

  int32_t scrollIndex = 0;
  int32_t stacking = STACK_VERTICAL;
  double spacing = 0;
  math::VxPoint prevButtonOffset;  // owned, pooled
  math::VxPoint nextButtonOffset;  // owned, pooled
  VxSprite::Ref prevButton;        // a widget; owned whether a member or not
  VxSprite::Ref nextButton;
  rt::String moreString;
  int32_t amountPrevious = 0;
  int32_t amountNext = 0;
  bool _skipRefresh = false;

  // A width or height of 0 or less leaves the window open that way. Buttons left null are
  // made here; a given text or sprite button is rewired to scroll the list.
  void construct(double x = 0, double y = 0, rt::Ref<rt::DynArray> widgets = nullptr, double width = 0,
                 double height = 0, rt::String moreString = DEFAULT_MORE, int32_t stacking = STACK_VERTICAL,
                 double spacing = 0, math::VxPoint prevButtonOffset = nullptr,
                 math::VxPoint nextButtonOffset = nullptr, VxSprite::Ref prevButton = nullptr,
                 VxSprite::Ref nextButton = nullptr);

  void destroy() override;
  bool set_visible(bool value) override;
  // The size of the window, not of the members.
  void setSize(double width, double height) override;
  double set_width(double value) override;
  double set_height(double value) override;
  double get_width() override { return width; }
  double get_height() override { return height; }
  SpriteRef add(SpriteRef sprite) override;
  // Joins without laying the window out.
  SpriteRef safeAdd(SpriteRef sprite);

  void refreshList();
  rt::String getMoreString(int32_t count);
  void onClick(int32_t step);
  int32_t set_scrollIndex(int32_t value);
  int32_t set_stacking(int32_t value);
  double set_spacing(double value);
  rt::String set_moreString(rt::String value);

 private:
  bool vertical() const { return stacking != STACK_HORIZONTAL; }
  VxSprite::Ref scrollButton(VxSprite::Ref given, int32_t step);
  void dressArrow(const VxSprite::Ref& button, int32_t step);
  void takeOut(const VxSprite::Ref& button);
  void putBack(const VxSprite::Ref& button, int32_t count);
};

}  // namespace vexel::addons::ui
