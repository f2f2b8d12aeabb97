// What the mods menu does to the mod lists and the game: its buttons' actions, moving a
// mod, the mod list file, reopening, the look for new mods and leaving.
#include <vector>

#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/ModsMenuState.h"
#include "source/states/TitleState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states {

namespace {

using vexel::VxG;

// Takes the folder out of one list (its first place) and puts it at the end of the other.
void moveBetween(const rt::Ref<backend::TextList>& from, const rt::Ref<backend::TextList>& to,
                 const rt::String& folder) {
  // A folder that is missing from `from` is still added to `to`; callers check beforehand which
  // list holds it.
  if (const int32_t at = from->indexOf(folder); at >= 0) from->splice(at, 1);
  to->push(folder);
}

}  // namespace

void ModsMenuState::switchAll(bool on) {
  const auto& button = on ? buttonEnableAll : buttonDisableAll;
  button->ignoreCheck = false;
  const auto& from = on ? modsList->disabled : modsList->enabled;
  const auto& to = on ? modsList->enabled : modsList->disabled;
  // Walks the rows and not `from`, because `moveBetween` shortens `from` during the loop. The
  // display and the buttons are refreshed once, after the last row.
  for (int32_t i = 0; i < modsGroup->members->length(); ++i) {
    const auto item = row(i);
    if (!item || !from->contains(item->folder)) continue;
    moveBetween(from, to, item->folder);
    paintRow(item, on);
  }
  updateModDisplayData();
  checkToggleButtons();
  backend::playMenuSound("scrollMenu", 0.6);
}

void ModsMenuState::toggleSelected() {
  const auto cur = row(curSelectedMod);
  if (!cur) return;
  // Both `isEnabled` calls use this name: the first picks the direction, the second runs after the
  // move and so paints the new state.
  const rt::String folder = cur->folder;
  if (isEnabled(folder)) moveBetween(modsList->enabled, modsList->disabled, folder);
  else moveBetween(modsList->disabled, modsList->enabled, folder);
  paintRow(cur, isEnabled(folder));
  // Stays set even if the mod is toggled back; `leave` reads it to choose between a restart and
  // the main menu.
  if (cur->mustRestart) waitingToRestart = true;
  updateModDisplayData();
  checkToggleButtons();
  backend::playMenuSound("scrollMenu", 0.6);
}

void ModsMenuState::openSettings() {
  const auto cur = row(curSelectedMod);
  if (!cur || !cur->hasSettings()) return;
  // The settings page, by its registered name; without it the button does nothing.
  const rt::ClassInfo* page = rt::Type::resolveClass("options.ModSettingsSubState");
  if (!page) return;
  // The order (settings, folder, name) is what the page's constructor receives. If the object made
  // is not a substate, nothing opens.
  const rt::Value args[] = {rt::Value(cur->settings), rt::Value(cur->folder), rt::Value(cur->name)};
  if (auto subState = rt::Type::createInstance(page, args).as<vexel::VxSubState>()) openSubState(subState);
}

void ModsMenuState::moveModToPosition(const rt::String& mod, int32_t position) {
  const auto& all = modsList->all;
  // A null `mod` means the selected one, which is how dragging calls this.
  const rt::String folder = mod.isNull() ? (curSelectedMod < all->length() ? all->get(curSelectedMod) : rt::String())
                                         : mod;
  // Positions wrap: among five mods, 5 becomes 0 and -1 becomes 4.
  if (position >= all->length()) position = 0;
  else if (position < 0) position = all->length() - 1;
  RT_TRACE(rt::String("Moved mod ") + folder + " to position " + rt::Value(position).toText());

  const int32_t id = all->indexOf(folder);
  if (position == id) return;
  const auto item = row(id);
  if (!item) return;
  // Checked before anything moves, since `row(position)` would give another row afterwards. Either
  // the moved mod or the one whose place it takes can require the restart.
  if (const auto there = row(position); item->mustRestart || (there && there->mustRestart)) waitingToRestart = true;

  // Rows and `all` get the same removal and insertion, so an index keeps meaning the same mod in
  // both. `position` is the final place: moving A to 2 in A B C D first leaves B C D, then gives B
  // C A D.
  modsGroup->remove(item, true);
  all->splice(id, 1);
  modsGroup->insert(position, item);
  all->insert(position, folder);
  curSelectedMod = position;
  updateModDisplayData();
  updateItemPositions();
  // When the focus is on a button, the moved row must not look selected.
  if (!hoveringOnMods) {
    if (const auto selected = row(curSelectedMod)) selected->selectBg->set_visible(false);
  }
  backend::playMenuSound("scrollMenu", 0.6);
}

void ModsMenuState::saveTxt() {
  std::vector<rt::String> lines;
  for (const rt::String& folder : *modsList->all) {
    if (folder.isNull() || rt::trim(folder).empty()) continue;
    // One line per mod in list order, such as "folder|1" for on and "folder|0" for off. Only the
    // disabled list is asked, so a folder in neither list is written as on.
    lines.push_back(folder + "|" + (modsList->disabled->contains(folder) ? "0" : "1"));
  }
  // A list that cannot be written is reported by the writer; the menu goes on regardless.
  backend::Mods::writeList(rt::join(lines, "\n"));
}

void ModsMenuState::reload() {
  // The new menu is handed just the selected folder's name; order and on/off states reach it
  // through the file, so saving comes first.
  saveTxt();
  VxG::autoPause = backend::ClientPrefs::data->autoPause;
  vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
  vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
  const auto cur = row(curSelectedMod);
  MusicBeatState::switchState(rt::make<ModsMenuState>(cur ? cur->folder : rt::String()));
}

void ModsMenuState::lookForNewMods(double elapsed) {
  // Counts down to one look a second: at 0.016 s a frame, the 63rd frame takes 1 below zero and
  // triggers the next.
  nextAttempt -= elapsed;
  if (nextAttempt >= 0) return;
  nextAttempt = 1;
  backend::Mods::updateModList();
  modsList = backend::Mods::parseList();
  if (modsList->all->length() > 0) {
    RT_TRACE("mod(s) found! reloading");
    reload();
  }
}

void ModsMenuState::leave() {
  if (colorTween) colorTween->cancel();
  saveTxt();
  backend::playMenuSound("cancelMenu");
  if (waitingToRestart) {
    // Puts the title screen's flags back to false before the game is reset.
    TitleState::initialized = false;
    TitleState::closedState = false;
    // No music plays before the menus first start one.
    if (const auto& music = VxG::sound->music) music->fadeOut(0.3);
    if (FreeplayState::vocals) {
      FreeplayState::vocals->fadeOut(0.3);
      FreeplayState::vocals = nullptr;
    }
    // The reset waits for the half-second fade to black; the sounds fade in 0.3 s and are silent
    // by then.
    VxG::camera->fade(static_cast<int32_t>(0xFF000000), 0.5, false, rt::closure([](rt::Args) {
                        VxG::resetGame();
                        return rt::Value();
                      }));
  } else {
    MusicBeatState::switchState(rt::make<MainMenuState>());
  }
  // Runs for both ways out: this menu stops updating behind whatever follows, and the pause
  // setting and the cursor are put back.
  persistentUpdate = false;
  VxG::autoPause = backend::ClientPrefs::data->autoPause;
  VxG::mouse->set_visible(false);
}

}  // namespace states
