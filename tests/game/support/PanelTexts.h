#pragma once
// The words a panel shows its user, in the order the panel holds its widgets: each
// caption, check box label and button label. Fields, steppers and lists are left out:
// what they show is the edited value, not the panel's own wording.
#include <string>
#include <vector>

#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"

namespace gametest {

template <class Members>
std::vector<std::string> panelTexts(const Members& members) {
  std::vector<std::string> out;
  if (!members) return out;
  for (const auto& member : *members) {
    if (rt::dynamicCast<vexel::addons::ui::VxInputText>(member)) continue;
    if (auto box = rt::dynamicCast<vexel::addons::ui::VxUICheckBox>(member)) {
      out.push_back(box->get_text().text());
    } else if (auto button = rt::dynamicCast<vexel::ui::VxButton>(member)) {
      out.push_back(button->get_text().text());
    } else if (auto button = rt::dynamicCast<vexel::addons::ui::VxUIButton>(member)) {
      out.push_back(button->getLabel()->text.text());
    } else if (auto text = rt::dynamicCast<vexel::text::VxText>(member)) {
      out.push_back(text->text.text());
    }
  }
  return out;
}

}  // namespace gametest
