#pragma once
// A mod's own settings page: the rows its "data/settings.json" declares, whose values live
// in the mod's value map inside the save ("modSettings", keyed by the mod's folder)
// rather than in the preferences. Key-bind rows keep a pair per setting and show and
// change the half of the input in use. A file the page cannot build closes it on its
// first update, after an alert.
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "source/options/BaseOptionsMenu.h"

namespace options {

class ModSettingsSubState : public BaseOptionsMenu {
  RT_CLASS(ModSettingsSubState, BaseOptionsMenu, "options.ModSettingsSubState")
 public:
  using ValueMap = rt::StringMap<rt::Value>;

  rt::Ref<ValueMap> save = rt::make<ValueMap>();
  rt::String folder;
  bool _crashed = false;

  void construct(const rt::Ref<rt::DynArray>& options, const rt::String& folder, const rt::String& name);

  void close() override;
  void update(double elapsed) override;
  void draw() override;

 private:
  // What the save held under the folder when it was no map: closing puts it back as it
  // was, so a failed page loses nothing of it.
  rt::Value unreadSaved_;
  bool keepUnread_ = false;
  // One entry of the file as a row of this page; throws what a bad entry raises.
  void addSetting(const rt::Value& entry);
};

}  // namespace options
