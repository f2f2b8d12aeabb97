#pragma once
// The drop-down list widget: a header showing the selected entry's label and an arrow
// button that opens a panel of one label button per entry, below the header or above it.
// A click on an entry selects it, closes the list, calls the owner back with the entry's
// id and reports "click_dropdown". While the list shows, the drop-down holds its screen's
// focus (the screen's other clickable widgets leave the pointer alone), the wheel and the
// up and down keys scroll it a step per frame, and a left press outside closes it.
#include "runtime/EnumClass.h"
#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel::addons::ui {

// Where the list opens: Automatic above the header only when below it would pass the
// bottom of the game area.
enum class VxUIDropDownMenuDropDirection : int32_t { Automatic, Down, Up };

const rt::EnumInfo& dropDownMenuDropDirectionEnum();

// The closed face of a drop-down: a box, the selected label over it and the arrow button,
// whose click area spans the whole header while its skin and arrow sit at the right end.
class VxUIDropDownHeader : public VxTypedUIGroup {
  RT_CLASS(VxUIDropDownHeader, VxTypedUIGroup, "vexel.addons.ui.VxUIDropDownHeader")
 public:
  using Ref = rt::Ref<VxUIDropDownHeader>;

  VxSprite::Ref background;
  rt::Ref<VxUIText> text;
  VxUISpriteButton::Ref button;

  // Each part left null is the toolkit's own.
  void construct(int32_t width = 120, VxSprite::Ref background = nullptr, rt::Ref<VxUIText> text = nullptr,
                 VxUISpriteButton::Ref button = nullptr);
  void destroy() override;
};

class VxUIDropDownMenu : public VxTypedUIGroup, public interfaces::IVxUIClickable, public interfaces::IHasParams {
  RT_CLASS(VxUIDropDownMenu, VxTypedUIGroup, "vexel.addons.ui.VxUIDropDownMenu")
 public:
  using Ref = rt::Ref<VxUIDropDownMenu>;
  using Entries = rt::Ref<rt::Array<StrNameLabel::Ref>>;
  using ButtonList = rt::Ref<rt::Array<VxUIButton::Ref>>;
  using Direction = VxUIDropDownMenuDropDirection;

  static constexpr const char* CLICK_EVENT = "click_dropdown";

  bool skipButtonUpdate = false;
  rt::String _selectedId;
  rt::String _selectedLabel;
  int32_t currentScroll = 0;
  bool canScroll = true;
  VxUIDropDownHeader::Ref header;
  ButtonList list;
  VxUI9SliceSprite::Ref dropPanel;
  interfaces::ParamList params;
  Direction dropDirection = Direction::Down;
  rt::Value callback;

  // Entry k is list button k: its widget name is the id, its label the text. Prepared
  // buttons are used only without entries, with the handlers their maker gave them. All
  // arguments may be left out: such a drop-down has no entries.
  void construct(double x = 0, double y = 0, Entries dataList = nullptr, rt::Value callback = rt::Value(),
                 VxUIDropDownHeader::Ref header = nullptr, VxUI9SliceSprite::Ref dropPanel = nullptr,
                 ButtonList buttonList = nullptr);

  // Entries labelled by the texts, each id the text itself or, with the flag, its index.
  static Entries makeStrIdLabelArray(rt::Ref<rt::Array<rt::String>> strings, bool useIndexId = false);

  void destroy() override;
  void update(double elapsed) override;
  bool set_visible(bool value) override;

  // Relabels the buttons there are, makes or drops the difference and selects the first
  // entry (none when there is none); a null list keeps the entries.
  void setData(Entries dataList);
  rt::String get_selectedId() const { return _selectedId; }
  rt::String set_selectedId(rt::String id);
  rt::String get_selectedLabel() const { return _selectedLabel; }
  rt::String set_selectedLabel(rt::String label);
  void selectSomething(rt::String id, rt::String label);
  void showList(bool open);
  void onDropdown();
  void onClickItem(int32_t index);
  VxUIButton::Ref makeListButton(int32_t index, rt::String label, rt::String id);
  void updateButtonPositions();
  bool dropsUp();
  bool exceedsHeight();
  double getPanelHeight();
  VxUIButton::Ref getBtnById(rt::String id);
  VxUIButton::Ref getBtnByIndex(int32_t index);
  void changeLabelById(rt::String id, rt::String label);
  void changeLabelByIndex(int32_t index, rt::String label);
  Direction set_dropDirection(Direction direction);

  interfaces::ParamList set_params(interfaces::ParamList p) override { return params = std::move(p); }
  interfaces::ParamList get_params() const override { return params; }
  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool value) override;

 private:
  double rowHeight() const;
  double rowWidth() const;
  bool listShows() const { return dropPanel && dropPanel->visible; }
  static void setLabelText(const VxUIButton::Ref& button, const rt::String& text);
};

}  // namespace vexel::addons::ui

template <>
struct rt::EnumClass<vexel::addons::ui::VxUIDropDownMenuDropDirection> {
  static const EnumInfo& info() { return vexel::addons::ui::dropDownMenuDropDirectionEnum(); }
  static constexpr auto fallback = vexel::addons::ui::VxUIDropDownMenuDropDirection::Down;
};
