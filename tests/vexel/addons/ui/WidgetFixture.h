#pragma once
// Widget tests: the real mouse (window events, as the button tests drive it) over widgets
// held by the current state, a UI state that records every widget event reaching its
// getEvent; the toolkit's skin images served as the game serves them. A key press is a
// key-down event followed by the text the key types, as the window system delivers them.
#include <SDL.h>

#include <string>
#include <vector>

#include "vexel/VxG.h"
#include "vexel/addons/ui/UIStateFixture.h"
#include "vexel/ui/ButtonFixture.h"
#include "vexel/util/typeLimit/NextState.h"

namespace vxtest {

class WidgetTest : public ButtonTest {
 protected:
  WidgetTest()
      : ButtonTest({"vexel/images/ui/button.png", "vexel/vexel-ui/img/button.png", "vexel/vexel-ui/img/button_toggle.png",
                    "vexel/vexel-ui/img/button_thin.png", "vexel/vexel-ui/img/check_box.png",
                    "vexel/vexel-ui/img/check_mark.png", "vexel/vexel-ui/img/plus_mark.png",
                    "vexel/vexel-ui/img/minus_mark.png", "vexel/vexel-ui/img/chrome.png"}) {}

  void SetUp() override {
    ButtonTest::SetUp();
    state = rt::make<RecordingState>();
    vexel::VxG::switchState(vexel::util::typeLimit::NextState::fromState(state));
    step(17);
    ASSERT_EQ(game()._state, rt::Ref<vexel::VxState>(state));
    state->heard.clear();
  }
  void TearDown() override {
    ButtonTest::TearDown();
    state = nullptr;
  }

  // The names of the events heard, in order, and forgets them.
  std::vector<std::string> heardNames() {
    std::vector<std::string> names;
    for (const Heard& h : state->heard) names.push_back(h.name);
    state->heard.clear();
    return names;
  }

  // Pointer over (x, y), pressed and released there, with an update after each step.
  void click(int32_t x, int32_t y) {
    pointAt(x, y);
    update();
    press();
    update();
    release();
    update();
  }

  // A key-down, then (when it types something) the text it types.
  static void key(SDL_Keycode sym, uint16_t mod = KMOD_NONE, const char* typed = nullptr) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = sym;
    down.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    down.key.keysym.mod = mod;
    down.key.state = SDL_PRESSED;
    SDL_PushEvent(&down);
    if (typed) {
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      SDL_strlcpy(text.text.text, typed, sizeof text.text.text);
      SDL_PushEvent(&text);
    }
    app().poll();
  }
  static void ctrl(char letter) { key(letter, KMOD_LCTRL); }
  // Each character of plain ASCII text as the key that types it.
  static void type(const std::string& text) {
    for (char ch : text) {
      const char typed[2] = {ch, 0};
      const bool upper = ch >= 'A' && ch <= 'Z';
      key(upper ? ch - 'A' + 'a' : ch, upper ? KMOD_LSHIFT : KMOD_NONE, typed);
    }
  }
  // Text an input method commits, without a key.
  static void commit(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
    app().poll();
  }

  rt::Ref<RecordingState> state;
};

}  // namespace vxtest
