#include "vexel/addons/ui/VxUICursor.h"

#include "platform/prism/Assets.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUICursor)
void VxUICursor::bind(rt::ClassBuilder<VxUICursor>& c) {
  c.field("callback", &VxUICursor::callback);
  c.field("lists", &VxUICursor::lists);
  c.field("listIndex", &VxUICursor::listIndex);
  c.field("location", &VxUICursor::location);
  c.method("addWidgetsFromUI", &VxUICursor::addWidgetsFromUI, {"ui"});
  c.method("findVisibleLocation", &VxUICursor::findVisibleLocation,
           {"location", {"forwardIfInvisible", true}, {"wrap", true}});
  c.constructor<rt::Value, int32_t, rt::Value, rt::Value>({"callback", {"input", -1}, "defaultKeys", "asset"});
}

void VxUICursor::construct(rt::Value cb, int32_t, rt::Value, rt::Value asset) {
  if (asset.isNull() && prism::Assets::exists(VxUIAssets::IMG_FINGER_SMALL, "IMAGE")) asset = VxUIAssets::IMG_FINGER_SMALL;
  VxUISprite::construct(0, 0, asset);
  callback = std::move(cb);
  lists = rt::make<rt::Array<WidgetList>>();
}

VxUICursor::Ref VxUICursor::allocate(rt::Value cb, int32_t input, rt::Value defaultKeys, rt::Value asset) {
  return rt::make<VxUICursor>(std::move(cb), input, std::move(defaultKeys), std::move(asset));
}

void VxUICursor::addWidgetsFromUI(rt::Ref<VxUI> ui) {
  if (!ui) return;
  if (!lists) lists = rt::make<rt::Array<WidgetList>>();
  if (ui->cursorLists) {
    for (const auto& list : *ui->cursorLists) lists->push(list);
  } else {
    lists->push(ui->getAllAssets());
  }
  listIndex = 0;
  location = -1;
}

void VxUICursor::findVisibleLocation(int32_t from, bool forward, bool wrap) {
  WidgetList list = lists ? lists->get(listIndex) : nullptr;
  if (!list || list->empty()) return;
  const int32_t n = list->length();
  int32_t at = from;
  for (int32_t tried = 0; tried < n; ++tried) {
    if (at < 0 || at >= n) {
      if (!wrap) return;
      at = ((at % n) + n) % n;
    }
    auto widget = list->get(at);
    if (widget && widget->visible) {
      location = at;
      return;
    }
    at += forward ? 1 : -1;
  }
}

void VxUICursor::destroy() {
  callback = rt::Value();
  lists = nullptr;
  VxUISprite::destroy();
}

}  // namespace vexel::addons::ui
