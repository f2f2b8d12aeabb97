#include "source/backend/Achievements.h"

#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace backend {

RT_REGISTER(Achievements)
void Achievements::bind(rt::ClassBuilder<Achievements>& c) {
  c.staticField("achievements", &Achievements::achievements);
  c.staticField("variables", &Achievements::variables);
  c.staticField("achievementsUnlocked", &Achievements::achievementsUnlocked);
  c.staticField("_firstLoad", &Achievements::_firstLoad);
  c.staticField("_sortID", &Achievements::_sortID);
  c.staticField("_originalLength", &Achievements::_originalLength);
  c.staticMethod("init", &Achievements::init);
  c.staticMethod("load", &Achievements::load);
  c.staticMethod("save", &Achievements::save);
  c.staticMethod("exists", &Achievements::exists, {"name"});
  c.staticMethod("unlock", &Achievements::unlock, {"name"});
}

rt::Ref<rt::StringMap<rt::Ref<rt::Record>>> Achievements::achievements = rt::make<rt::StringMap<rt::Ref<rt::Record>>>();
rt::Ref<rt::StringMap<double>> Achievements::variables = rt::make<rt::StringMap<double>>();
rt::Ref<rt::Array<rt::String>> Achievements::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
bool Achievements::_firstLoad = true;
int32_t Achievements::_sortID = 0;
int32_t Achievements::_originalLength = -1;

void Achievements::init() { _originalLength = _sortID + 1; }

namespace {
// The default save's data object; null while the save is not bound.
rt::Value saveData() { return vexel::VxG::save ? vexel::VxG::save->data : rt::Value(); }
}  // namespace

void Achievements::load() {
  if (!_firstLoad) return;
  if (_originalLength < 0) init();
  rt::Value data = saveData();
  if (data.isNull()) return;

  rt::Value unlocked = rt::Reflect::field(data, "achievementsUnlocked");
  if (!unlocked.isNull()) {
    auto list = rt::Array<rt::String>::convertFrom(unlocked);
    achievementsUnlocked = list ? list : rt::make<rt::Array<rt::String>>();
  }
  rt::Value saved = rt::Reflect::field(data, "achievementsVariables");
  if (saved.objectKind() == rt::ObjectKind::StringMap) {
    for (const auto& [key, value] : saved.as<rt::MapBase>()->entries()) variables->set(key.toText(), value.toFloat());
  }
  _firstLoad = false;
}

void Achievements::save() {
  rt::Value data = saveData();
  rt::Reflect::setField(data, "achievementsUnlocked", achievementsUnlocked);
  rt::Reflect::setField(data, "achievementsVariables", variables);
}

bool Achievements::exists(const rt::String& name) { return achievements && achievements->exists(name); }

void Achievements::unlock(const rt::String& name) {
  if (!exists(name)) return;
  if (!achievementsUnlocked->contains(name)) achievementsUnlocked->push(name);
  save();
}

}  // namespace backend
