#include <gtest/gtest.h>

#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/EngineImages.h"
#include "vexel/addons/ui/WidgetImages.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

// A container holding two drop-down menus, a button, a button two widget groups down
// and a button inside the first menu (a clickable widget is not looked into).
class Focus : public ::testing::Test {
 protected:
  vxtest::EngineImages skin_{vxtest::widgetImages()};
  void SetUp() override {
    vxtest::game();
    ui = VxUI::allocate();
    first = rt::make<VxUIDropDownMenu>();
    second = rt::make<VxUIDropDownMenu>();
    button = rt::make<VxUIButton>();
    deep = rt::make<VxUIButton>();
    inside = rt::make<VxUIButton>();
    auto outer = rt::make<VxTypedUIGroup>(), inner = rt::make<VxTypedUIGroup>();
    inner->add(deep);
    outer->add(inner);
    first->add(inside);
    for (const VxSprite::Ref& s : {VxSprite::Ref(first), VxSprite::Ref(second), VxSprite::Ref(button), VxSprite::Ref(outer)})
      ui->add(s);
    ui->group->members->push(nullptr);  // an empty slot is passed over
    inside->skipButtonUpdate = true;
  }
  // first, second, button, deep
  std::vector<bool> flags() const {
    return {first->skipButtonUpdate, second->skipButtonUpdate, button->skipButtonUpdate, deep->skipButtonUpdate};
  }

  VxUI::Ref ui;
  rt::Ref<VxUIDropDownMenu> first, second;
  rt::Ref<VxUIButton> button, deep, inside;
};

TEST_F(Focus, AnOpenMenuQuietsEveryOtherClickableWidgetAtAnyDepthOfGroups) {
  EXPECT_EQ(ui->set_focus(first), VxSprite::Ref(first));
  EXPECT_EQ(flags(), (std::vector<bool>{false, true, true, true}));
  EXPECT_TRUE(inside->skipButtonUpdate);

  // Moving to the other menu releases everything, then quiets all but the new one.
  ui->set_focus(second);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, true}));
  ui->set_focus(nullptr);
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(inside->skipButtonUpdate);  // never visited
  EXPECT_FALSE(ui->focus);
}

TEST_F(Focus, FocusOnAnythingButAMenuIsKeptAndQuietsNothing) {
  ui->set_focus(button);
  EXPECT_EQ(ui->focus, VxSprite::Ref(button));
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
  ui->set_focus(first);
  ui->set_focus(button);  // losing the menu's focus releases all
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false}));
  // Giving the held focus again runs both halves on it.
  ui->set_focus(second);
  ui->set_focus(second);
  EXPECT_EQ(flags(), (std::vector<bool>{true, false, true, true}));
}

TEST_F(Focus, ATabMenuIsQuietedAsOneWidgetAndANestedContainerIsLookedInto) {
  // A tab menu is a clickable widget group: being clickable, its pages are not visited.
  auto tabs = rt::make<VxUITabMenu>();
  auto page = VxUI::allocate();
  auto onPage = rt::make<VxUIButton>();
  page->add(onPage);
  tabs->add(page);
  auto nested = ui->createUI();
  auto inNested = rt::make<VxUIButton>();
  nested->add(inNested);
  ui->add(tabs);
  ui->add(nested);
  ui->set_focus(first);
  EXPECT_TRUE(tabs->skipButtonUpdate);
  EXPECT_FALSE(onPage->skipButtonUpdate);
  EXPECT_TRUE(inNested->skipButtonUpdate);
  ui->set_focus(nullptr);
  EXPECT_FALSE(tabs->skipButtonUpdate);
  EXPECT_FALSE(inNested->skipButtonUpdate);
}

TEST_F(Focus, AQuietButtonSkipsItsPointerHandling) {
  // Highlighted with no pointer over it: a button's own update lets it go back to normal.
  for (bool quiet : {true, false}) {
    // Far from wherever the pointer is: an earlier test may have left it anywhere.
    auto b = rt::make<VxUIButton>(VxG::mouse->x + 5000, VxG::mouse->y + 5000);
    b->status = 1;
    b->skipButtonUpdate = quiet;
    b->update(1.0 / 60);
    EXPECT_EQ(b->status, quiet ? 1 : 0) << quiet;
  }
}

}  // namespace
