#include "vexel/addons/ui/VxUITooltipManager.h"

#include "vexel/addons/ui/VxUI.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUITooltipManager)
void VxUITooltipManager::bind(rt::ClassBuilder<VxUITooltipManager>& c) {
  c.field("state", &VxUITooltipManager::state);
  c.field("subState", &VxUITooltipManager::subState);
  c.field("defaultStyle", &VxUITooltipManager::defaultStyle);
  c.method("init", &VxUITooltipManager::init);
  c.method("update", &VxUITooltipManager::update, {"elapsed"});
  c.method("destroy", &VxUITooltipManager::destroy);
  c.method("show", &VxUITooltipManager::show, {"tooltip"});
  c.constructor<rt::Ref<VxState>, rt::Ref<VxState>>({"state", "subState"});
}

void VxUITooltipManager::construct(rt::Ref<VxState> s, rt::Ref<VxState> sub) {
  state = s;
  subState = sub;
}

VxUITooltipManager::Ref VxUITooltipManager::allocate(rt::Ref<VxState> s, rt::Ref<VxState> sub) {
  return rt::make<VxUITooltipManager>(std::move(s), std::move(sub));
}

rt::Ref<VxState> VxUITooltipManager::owner() const {
  auto s = state.lock();
  return s ? s : subState.lock();
}

void VxUITooltipManager::init() {
  auto ui = rt::Reflect::field(rt::Value(owner()), "_ui").as<VxUI>();
  if (ui) defaultStyle = ui->getDefinition("default:tooltip");
}

void VxUITooltipManager::update(double) {}

void VxUITooltipManager::destroy() {
  defaultStyle = nullptr;
  state = nullptr;
  subState = nullptr;
}

void VxUITooltipManager::show(rt::Ref<VxSprite> tooltip) {
  if (auto o = owner()) {
    const rt::Value args[] = {rt::Value(tooltip)};
    rt::Reflect::callNamed(rt::Value(o), "onShowTooltip", args);
  }
}

}  // namespace vexel::addons::ui
