#pragma once
// The base of the editor screen tests that click their panels and answer their file
// dialogs: the menu screens' base, widgets clicked at their place, buttons found by label
// anywhere in the screen, and every file dialog answered with one outcome (and, for a
// choice, a file of the working folder), the requests kept.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/support/MenuScreenTest.h"
#include "platform/prism/FileReference.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"

namespace gametest {

class EditorScreenTest : public MenuScreenTest {
 protected:
  std::vector<prism::FileDialogRequest> asked;

  static void clickOn(const rt::Ref<vexel::VxObject>& widget) {
    click(widget->x + 4, widget->y + widget->get_height() / 2);
  }
  static void clickBox(const rt::Ref<vexel::addons::ui::VxUICheckBox>& box) {
    click(box->box->x + box->box->get_width() / 2, box->box->y + box->box->get_height() / 2);
  }
  void answerDialogs(prism::FileDialogAnswer::Outcome outcome, const std::string& file = "") {
    const std::string path = file.empty() ? "" : (folder.path() / file).string();
    prism::FileReference::setProviderForTesting(
        [this, outcome, path](const prism::FileDialogRequest& r) -> std::optional<prism::FileDialogAnswer> {
          asked.push_back(r);
          return prism::FileDialogAnswer{outcome, path, outcome == prism::FileDialogAnswer::Outcome::Error ? "no" : ""};
        });
  }
  // The button of that label among the screen's members and their groups, or null.
  static rt::Ref<vexel::addons::ui::VxUIButton> findButton(const rt::Ref<vexel::group::VxTypedGroup>& screen,
                                                           const char* label) {
    rt::Ref<vexel::addons::ui::VxUIButton> found;
    std::function<void(const rt::Ref<vexel::group::VxTypedGroup>&)> visit = [&](const auto& group) {
      for (const auto& member : *group->members) {
        if (auto b = rt::dynamicCast<vexel::addons::ui::VxUIButton>(member)) {
          if (b->label && b->label->text == label) found = b;
        } else if (auto g = rt::dynamicCast<vexel::group::VxTypedGroup>(member)) {
          visit(g);
        } else if (auto sprites = rt::dynamicCast<vexel::group::VxTypedSpriteGroup>(member)) {
          visit(sprites->group);
        }
      }
    };
    visit(screen);
    return found;
  }
  // A click on the screen's button of that label, and two frames for it to act.
  static void pressButtonOf(const rt::Ref<vexel::group::VxTypedGroup>& screen, const char* label) {
    auto b = findButton(screen, label);
    ASSERT_TRUE(b) << label;
    clickOn(b);
    frames(2);
  }
  static bool saw(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace gametest
