#include "platform/gale/Input.h"

#include <SDL2/SDL.h>

namespace gale {

namespace {
// SDL answers queries only with a video system up; the kit keeps its own record.
bool gCursorVisible = true;
}

Input& Input::current() {
  static Input input;
  return input;
}

void Input::showCursor() {
  gCursorVisible = true;
  SDL_ShowCursor(SDL_ENABLE);
}

void Input::hideCursor() {
  gCursorVisible = false;
  SDL_ShowCursor(SDL_DISABLE);
}

bool Input::cursorVisible() { return gCursorVisible; }

}  // namespace gale
