#pragma once
// The base of the week editor tests: the song menu test's fresh state with the menu
// characters copied in, the editor's statics and the file dialogs' test answers put back
// on the way out, and typing and clicking as real SDL events on the editor's widgets.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/support/MouseEvent.h"
#include "game/support/SongMenuTest.h"
#include "platform/gale/System.h"
#include "platform/prism/FileReference.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "source/backend/ClientPrefs.h"
#include "source/states/editors/WeekEditorState.h"
#include "vexel/VxObject.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/ui/VxButton.h"

namespace gametest {

class WeekEditorTest : public SongMenuTest {
 protected:
  using Editor = states::editors::WeekEditorState;

  void SetUp() override {
    SongMenuTest::SetUp();
    resetStatics();
    for (const char* name : {"bf", "dad", "gf"}) {
      const std::string file = std::string("assets/shared/images/menucharacters/") + name + ".json";
      writeText(file, rt::FileSystem::readText(gale::System::applicationDirectory() + file).text());
    }
  }
  void TearDown() override {
    SongMenuTest::TearDown();
    resetStatics();
  }
  static void resetStatics() {
    Editor::weekFileName = "week1";
    Editor::loadedWeek = nullptr;
    Editor::loadError = false;
  }

  // Every dialog from now on answered so, with the file of the working folder (a save
  // writes it); the requests are kept in `asked`.
  void answer(prism::FileDialogAnswer::Outcome outcome, const std::string& file = "") {
    const std::string path = file.empty() ? "" : (folder.path() / file).string();
    prism::FileReference::setProviderForTesting(
        [=, this](const prism::FileDialogRequest& r) -> std::optional<prism::FileDialogAnswer> {
          asked.push_back(r);
          return prism::FileDialogAnswer{outcome, path, outcome == prism::FileDialogAnswer::Outcome::Error ? "no" : ""};
        });
  }
  std::vector<prism::FileDialogRequest> asked;

  // A week record from JSON text.
  static rt::Ref<rt::Record> parse(const std::string& json) {
    return rt::Json::parse(rt::String(json)).as<rt::Record>();
  }

  // A click at the middle of an object, in game coordinates, with a frame for each event.
  static void click(const rt::Ref<vexel::VxObject>& target) {
    clickAt(target->x + target->get_width() / 2, target->y + target->get_height() / 2, [] { frame(); });
  }
  // One key as the keyboard types it: down (with its text, when it types one), then up.
  static void typeKey(SDL_Keycode sym, const char* text = nullptr, uint16_t mod = KMOD_NONE) {
    vxtest::typeKey(sym, text, mod, [] { frame(); });
  }
  // Plain ASCII text typed into the focused field, key by key.
  static void type(const std::string& text) { vxtest::typeText(text, [] { frame(); }); }
  // Focuses the field by a click, puts the caret at its end and types.
  static void typeInto(const rt::Ref<vexel::addons::ui::VxInputText>& field, const std::string& text) {
    if (!field->hasFocus) click(field);
    typeKey(SDLK_END);
    type(text);
  }
  // Clicks the button with that label, among the screen's members or inside its groups.
  static void clickButton(const char* text) {
    if (auto button = findButton(vexel::VxG::get_state()->members, text)) return click(button);
    ADD_FAILURE() << "no button " << text;
  }
  static rt::Ref<vexel::ui::VxButton> findButton(const vexel::group::MemberList& members,
                                                 const char* text) {
    if (!members) return nullptr;
    for (const auto& member : *members) {
      if (auto button = rt::dynamicCast<vexel::ui::VxButton>(member)) {
        if (button->get_text() == text) return button;
      } else if (auto group = rt::dynamicCast<vexel::group::VxTypedGroup>(member)) {
        if (auto found = findButton(group->members, text)) return found;
      } else if (auto sprites = rt::dynamicCast<vexel::group::VxTypedSpriteGroup>(member)) {
        if (auto found = findButton(sprites->get_members(), text)) return found;
      }
    }
    return nullptr;
  }
  // The next switch is carried out at once, and the next screen opens without its fade.
  static void switchAtOnce() {
    Transitions::skipNextTransIn = true;
    Transitions::skipNextTransOut = true;
  }
  static void pressToLeave(SDL_Keycode sym) {
    switchAtOnce();
    press(sym);
  }
  static bool volumeKeysOn() {
    const auto& keys = vexel::VxG::sound->volumeUpKeys;
    return keys && keys->length() > 0;
  }
  // Focuses the field and empties it with backspaces.
  static void clear(const rt::Ref<vexel::addons::ui::VxInputText>& field) {
    if (!field->hasFocus) click(field);
    typeKey(SDLK_END);
    for (int32_t n = field->text.length(); n > 0; --n) typeKey(SDLK_BACKSPACE);
  }
};

}  // namespace gametest
