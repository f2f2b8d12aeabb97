/*
 * Wraps SDL's clipboard and text input calls. Two file-level values carry state between calls: the
 * test switch that makes setText refuse, and the last rectangle passed to SDL, which setRect
 * compares against.
 */
#include "platform/gale/TextInput.h"

#include <SDL2/SDL.h>

namespace gale {

namespace {
bool gRefusing = false;
std::optional<TextInputRect> gRect;
}  // namespace

std::optional<rt::String> Clipboard::text() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* raw = SDL_GetClipboardText();
  if (!raw) return std::nullopt;
  rt::String text(raw);
  // SDL allocates this text for the caller, so it is freed before either return below.
  SDL_free(raw);
  if (text.empty()) return std::nullopt;  // SDL's answer when the clipboard holds none
  return text;
}

bool Clipboard::setText(const rt::String& text) {
  if (gRefusing || text.isNull()) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

void Clipboard::setRefusingForTesting(bool refusing) { gRefusing = refusing; }

void TextInput::start() { SDL_StartTextInput(); }

void TextInput::stop() { SDL_StopTextInput(); }

bool TextInput::active() { return SDL_IsTextInputActive() == SDL_TRUE; }

void TextInput::setRect(const TextInputRect& rect) {
  // gRect starts empty, so the first rectangle reaches SDL even when it is all zeros.
  if (gRect && *gRect == rect) return;
  gRect = rect;
  SDL_Rect r{rect.x, rect.y, rect.width, rect.height};
  SDL_SetTextInputRect(&r);
}

std::optional<TextInputRect> TextInput::rect() { return gRect; }

}  // namespace gale
