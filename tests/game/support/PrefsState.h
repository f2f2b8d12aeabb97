/*
 * An object of this class brackets a test: its constructor sets aside process-wide state in
 * members and installs a new storage folder, save and preferences, and its destructor writes the
 * members back and deletes the folder. The storage root goes back to the headless set-up's own,
 * not to that of another PrefsState, so two lifetimes must not overlap. The save stays unbound
 * until bindSave() is called.
 */
#pragma once
// Start-up has run. A test of the preferences gets a save folder of its own (no slot of another test is
// open or on disk), a fresh default save, fresh preferences and binds, and puts back the
// engine settings that loading applies (the title screen's start-up included).
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/TitleStartUp.h"
#include "platform/gale/System.h"
#include "source/Main.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/states/TitleState.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace gametest {

class PrefsState {
 public:
  // Start-up runs first, so the values set aside below are the ones it leaves behind.
  PrefsState() {
    startUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "gametest-saves-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder's name. With no
    // folder of its own the run stops here.
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    gale::System::setStorageRootForTesting(rt::String(root_));
    vexel::util::VxSharedObject::forgetAllForTesting();
    save_ = vexel::VxG::save;
    vexel::VxG::save = rt::make<vexel::util::VxSave>();
    data_ = backend::ClientPrefs::data;
    backend::ClientPrefs::data = rt::make<backend::SaveVariables>();
    // Entry 0 of binds_ is the key map and entry 1 the gamepad map, the order the destructor walks
    // them in. Lists are copied because a test may edit one in place, which would change a shared
    // snapshot too; a null list stays null.
    for (auto* map : {&backend::ClientPrefs::keyBinds, &backend::ClientPrefs::gamepadBinds}) {
      std::vector<std::pair<rt::String, rt::Ref<backend::BindList>>> lists;
      for (const auto& [action, list] : **map) lists.emplace_back(action, list ? list->copy() : nullptr);
      binds_.push_back(std::move(lists));
    }
    defaultKeys_ = backend::ClientPrefs::defaultKeys;
    defaultButtons_ = backend::ClientPrefs::defaultButtons;
    updateRate_ = vexel::VxG::updateFramerate;
    drawRate_ = vexel::VxG::drawFramerate;
    autoPause_ = vexel::VxG::autoPause;
    if (auto& sound = vexel::VxG::sound) {
      volume_ = sound->volume;
      muted_ = sound->muted;
      keys_ = {sound->muteKeys, sound->volumeDownKeys, sound->volumeUpKeys};
    }
    titleKeys_ = {states::TitleState::muteKeys, states::TitleState::volumeDownKeys, states::TitleState::volumeUpKeys};
    counterVisible_ = Main::fpsVar ? Main::fpsVar->visible : true;
    presence_ = backend::DiscordClient::isInitialized;
  }
  ~PrefsState() {
    using vexel::VxG;
    VxG::save = save_;
    backend::ClientPrefs::data = data_;
    size_t i = 0;
    for (auto* map : {&backend::ClientPrefs::keyBinds, &backend::ClientPrefs::gamepadBinds}) {
      // The same map object, its actions in their first order again (a test may have
      // taken one out or added one).
      (*map)->clear();
      for (const auto& [action, list] : binds_[i]) (*map)->set(action, list);
      ++i;
    }
    backend::ClientPrefs::defaultKeys = defaultKeys_;
    backend::ClientPrefs::defaultButtons = defaultButtons_;
    // The draw rate is lowered first and raised last, so it is not above its saved value when the
    // update rate changes. With 60 saved and 120 current it drops to 60 at once; with 120 saved
    // and 60 current it stays at 60 until the update rate is back.
    VxG::set_drawFramerate(std::min(drawRate_, VxG::drawFramerate));
    VxG::set_updateFramerate(updateRate_);
    VxG::set_drawFramerate(drawRate_);
    VxG::autoPause = autoPause_;
    if (auto& sound = VxG::sound) {
      sound->volume = volume_;
      sound->muted = muted_;
      sound->muteKeys = keys_[0];
      sound->volumeDownKeys = keys_[1];
      sound->volumeUpKeys = keys_[2];
    }
    states::TitleState::muteKeys = titleKeys_[0];
    states::TitleState::volumeDownKeys = titleKeys_[1];
    states::TitleState::volumeUpKeys = titleKeys_[2];
    if (Main::fpsVar) Main::fpsVar->visible = counterVisible_;
    // Presence is started or shut down only when the test left it in the other state.
    if (backend::DiscordClient::isInitialized != presence_) {
      if (presence_) backend::DiscordClient::initialize();
      else rt::callWith(backend::DiscordClient::shutdown);
    }
    gale::Window::setDisplayRefreshRateForTesting(0);
    vexel::util::VxSharedObject::forgetAllForTesting();
    gale::System::setStorageRootForTesting(rt::String(vxtest::storageRoot()));
    // With an error code a failed removal is ignored instead of throwing out of the destructor,
    // which would end the process.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would put everything back a second time and delete the same folder.
  PrefsState(const PrefsState&) = delete;
  PrefsState& operator=(const PrefsState&) = delete;

  // Binds the fresh default save to a slot of this folder.
  void bindSave() { vexel::VxG::save->bind("prefs", "Quillhart/Solvenna"); }

 private:
  // Declared first, so it is built before the constructor's body calls startUp() and destroyed
  // after the destructor's body and the other members.
  TitleStartUpState titleStartUp_;
  std::string root_;
  rt::Ref<vexel::util::VxSave> save_;
  rt::Ref<backend::SaveVariables> data_;
  std::vector<std::vector<std::pair<rt::String, rt::Ref<backend::BindList>>>> binds_;
  rt::Ref<backend::BindMap> defaultKeys_, defaultButtons_;
  int32_t updateRate_ = 60, drawRate_ = 60;
  bool autoPause_ = true;
  double volume_ = 1;
  bool muted_ = false;
  // Three nulls, so the destructor can index them even if there was no sound front end at
  // construction.
  std::vector<rt::Ref<rt::DynArray>> keys_ = {nullptr, nullptr, nullptr};
  std::vector<rt::Ref<rt::DynArray>> titleKeys_;
  bool counterVisible_ = true;
  bool presence_ = false;
};

}  // namespace gametest
