#pragma once
// The base of the song list and week menu tests: the menu screen test's fresh state with
// its save bound to a slot of the test's folder (the screens store scores), week files
// written into the working folder, screens entered without their fade, and a switch they
// ask for read before it is carried out. The cursor, the mod folder and a pending switch
// are put back on the way out.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "game/support/MenuScreenTest.h"
#include "runtime/Json.h"
#include "source/backend/Mods.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"

namespace gametest {

class SongMenuTest : public MenuScreenTest {
 protected:
  using Transitions = vexel::addons::transition::VxTransitionableState;

  void SetUp() override {
    MenuScreenTest::SetUp();
    prefs.bindSave();
    cursorShown_ = vexel::VxG::mouse->visible;
    vexel::VxG::mouse->set_visible(false);
    modDirectory_ = backend::Mods::currentModDirectory;
  }
  void TearDown() override {
    vexel::VxG::game->_nextState = vexel::NextState();
    MenuScreenTest::TearDown();
    Transitions::skipNextTransOut = false;
    vexel::VxG::mouse->set_visible(cursorShown_);
    backend::Mods::currentModDirectory = modDirectory_;
  }

  // One song entry of a week file: name, icon character and, when given, colour components.
  struct Song {
    std::string name;
    std::string character = "dad";
    std::vector<int> colour = {};
  };
  struct Week {
    std::string file;
    std::vector<Song> songs;
    rt::Ref<rt::Record> extra = rt::record({{"startUnlocked", true}});
  };
  // The shared week folder: the files and their list, in order.
  static void writeWeeks(const std::vector<Week>& weeks) {
    std::string list;
    for (const Week& week : weeks) {
      auto songs = rt::make<rt::DynArray>();
      for (const Song& song : week.songs) {
        auto entry = rt::make<rt::DynArray>();
        entry->push(rt::Value(rt::String(song.name)));
        entry->push(rt::Value(rt::String(song.character)));
        if (!song.colour.empty()) {
          auto colour = rt::make<rt::DynArray>();
          for (int c : song.colour) colour->push(rt::Value(c));
          entry->push(rt::Value(colour));
        }
        songs->push(rt::Value(entry));
      }
      auto file = week.extra->copy();
      file->set("songs", rt::Value(songs));
      if (!file->has("weekName")) file->set("weekName", rt::Value(rt::String(week.file)));
      writeText("assets/shared/weeks/" + week.file + ".json", rt::Json::stringify(rt::Value(file)).text());
      list += week.file + "\n";
    }
    writeText("assets/shared/weeks/weekList.txt", list);
  }

  // Makes the screen current at once, without its fade.
  template <class Screen>
  rt::Ref<Screen> enter(rt::Ref<Screen> screen) {
    open(screen);
    return screen;
  }
  // The state a switch asked for and not carried out yet, of that class, or null.
  template <class Screen>
  static rt::Ref<Screen> pendingState() {
    const auto& next = vexel::VxG::game->_nextState;
    return next.isInstance() ? next.value.as<Screen>() : nullptr;
  }
  // Holds the key from the frame of the press through n frames in all.
  static void holdFor(SDL_Keycode sym, int n) {
    keyEvent(SDL_KEYDOWN, sym);
    frames(n);
    keyEvent(SDL_KEYUP, sym);
    step(17);
  }

 private:
  bool cursorShown_ = true;
  rt::String modDirectory_;
};

}  // namespace gametest
