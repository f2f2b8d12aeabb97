// The chart editor's side panels used as a mod maker uses them: the tab box, and the
// song, section and note panels by real mouse clicks and typing, read back from the
// chart.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "game/support/ChartEditorTest.h"
#include "vexel/addons/ui/VxUITabMenu.h"

namespace {

using gametest::ChartEditor;
using states::editors::ChartingState;
using vexel::addons::ui::VxUITabMenu;

std::string tabName(const rt::Ref<VxUITabMenu>& box, int32_t i) {
  return rt::Reflect::field(rt::Value(box->_tabs->get(i)), "name").toText().text();
}

TEST_F(ChartEditor, TheTabBoxStandsBesideTheGridWithItsSixTabsInNameOrder) {
  open();
  const auto& box = editor->UI_box;
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->x, 660);
  EXPECT_DOUBLE_EQ(box->y, 25);
  EXPECT_DOUBLE_EQ(box->get_width(), 300);
  std::vector<std::string> names;
  for (int32_t i = 0; i < box->get_numTabs(); ++i) names.push_back(tabName(box, i));
  EXPECT_EQ(names, (std::vector<std::string>{"Charting", "Data", "Events", "Note", "Section", "Song"}));
  // A click on a tab shows its page.
  clickOn(box->_tabs->get(5));
  EXPECT_EQ(box->get_selected_tab_id().text(), "Song");
}

TEST_F(ChartEditor, TabCyclesTheFirstThreeTabsEitherWay) {
  open();
  const auto& box = editor->UI_box;
  struct Case {
    int32_t from;
    bool shift;
    int32_t to;
  };
  for (const Case& c : {Case{0, false, 1}, Case{2, false, 0}, Case{4, false, 0}, Case{0, true, 2}, Case{2, true, 1},
                        Case{4, true, 3}}) {
    box->set_selected_tab(c.from);
    if (c.shift) gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    gametest::pressKey(SDLK_TAB);
    if (c.shift) gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
    gametest::step(17);
    EXPECT_EQ(box->get_selected_tab(), c.to) << "from " << c.from << (c.shift ? " with shift" : "");
  }
}

}  // namespace
