#include "vexel/addons/ui/VxUITooltipManager.h"

#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/interfaces/IVxUIButton.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUITooltipEntry)
void VxUITooltipEntry::bind(rt::ClassBuilder<VxUITooltipEntry>& c) {
  c.field("obj", &VxUITooltipEntry::obj);
  c.field("btn", &VxUITooltipEntry::btn);
  c.field("count", &VxUITooltipEntry::count);
  c.field("data", &VxUITooltipEntry::data);
  c.field("enabled", &VxUITooltipEntry::enabled);
  c.field("sticky", &VxUITooltipEntry::sticky);
  c.constructor<rt::Ref<VxObject>, rt::Ref<rt::Record>, rt::Ref<VxObject>>({"btn", "data", "obj"});
}

void VxUITooltipEntry::construct(rt::Ref<VxObject> button, rt::Ref<rt::Record> tooltip, rt::Ref<VxObject> object) {
  btn = std::move(button);
  data = std::move(tooltip);
  obj = std::move(object);
  if (data) {
    if (!data->has("delay")) data->set("delay", -1);
    if (!data->has("moving")) data->set("moving", false);
  }
}

RT_REGISTER(VxUITooltipManager)
void VxUITooltipManager::bind(rt::ClassBuilder<VxUITooltipManager>& c) {
  c.field("state", &VxUITooltipManager::state);
  c.field("subState", &VxUITooltipManager::subState);
  c.field("defaultStyle", &VxUITooltipManager::defaultStyle);
  c.field("list", &VxUITooltipManager::list);
  c.method("init", &VxUITooltipManager::init);
  c.method("update", &VxUITooltipManager::update, {"elapsed"});
  c.method("destroy", &VxUITooltipManager::destroy);
  c.method("show", &VxUITooltipManager::show, {"tooltip"});
  c.method("add", &VxUITooltipManager::add, {"thing", "data"});
  c.method("findBtn", &VxUITooltipManager::findBtn, {"btn"});
  c.method("findObj", &VxUITooltipManager::findObj, {"obj"});
  c.constructor<rt::Ref<VxState>, rt::Ref<VxState>>({"state", "subState"});
}

void VxUITooltipManager::construct(rt::Ref<VxState> s, rt::Ref<VxState> sub) {
  if (s) state = s;
  else subState = sub;
  list = rt::make<rt::Array<VxUITooltipEntry::Ref>>();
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
  if (ui && ui->getDefinition("default:tooltip")) {
    defaultStyle = ui->_loadTooltipData(nullptr)->get("style").as<rt::Record>();
  }
}

void VxUITooltipManager::update(double) {}

void VxUITooltipManager::destroy() {
  if (list) list->clear();
  list = nullptr;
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

namespace vexel::addons::ui {

int32_t VxUITooltipManager::findBtn(rt::Ref<VxObject> button) {
  if (!button || !list) return -1;
  for (int32_t i = 0; i < list->length(); ++i)
    if (list->get(i)->btn == button) return i;
  return -1;
}

int32_t VxUITooltipManager::findObj(rt::Ref<VxObject> object) {
  if (!object || !list) return -1;
  for (int32_t i = 0; i < list->length(); ++i)
    if (list->get(i)->obj == object) return i;
  return -1;
}

void VxUITooltipManager::add(rt::Ref<VxObject> thing, rt::Ref<rt::Record> data) {
  if (!thing || !data || !list) return;
  const bool isButton = interfaces::IVxUIButton::of(thing.get()) != nullptr;
  const int32_t found = isButton ? findBtn(thing) : findObj(thing);
  if (found >= 0) {
    auto entry = list->get(found);
    entry->data = data;
    entry->count = 0;
    return;
  }
  list->push(isButton ? rt::make<VxUITooltipEntry>(thing, data, nullptr) : rt::make<VxUITooltipEntry>(nullptr, data, thing));
}

}  // namespace vexel::addons::ui
