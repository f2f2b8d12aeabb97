/*
 * Builds the options page of graphics settings, with a preview character that is visible only
 * while the anti-aliasing row is selected. The character and that row's index are set up before
 * BaseOptionsMenu::construct, because the overridden changeSelection uses both. Changes to
 * smoothing and frame rate are applied through callbacks that read the stored preference.
 */
#include "source/options/GraphicsSettingsSubState.h"

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "vexel/text/VxText.h"

namespace options {

RT_REGISTER(GraphicsSettingsSubState)
void GraphicsSettingsSubState::bind(rt::ClassBuilder<GraphicsSettingsSubState>& c) {
  c.field("antialiasingOption", &GraphicsSettingsSubState::antialiasingOption);
  c.field("radoruriv", &GraphicsSettingsSubState::radoruriv);
  c.method("changeSelection", &GraphicsSettingsSubState::changeSelection, {{"change", 0}});
  c.method("onChangeAntiAliasing", &GraphicsSettingsSubState::onChangeAntiAliasing);
  c.method("onChangeFramerate", &GraphicsSettingsSubState::onChangeFramerate);
  c.constructor<>();
}

using backend::ClientPrefs;

void GraphicsSettingsSubState::construct() {
  title = "Graphics";
  rpcTitle = "Graphics Settings Menu";

  radoruriv = rt::make<objects::Character>(840, 170, "bf", true);
  // Shrinks the character to three quarters of its width, 400 becoming 300 for example; the hitbox
  // is then brought in line with the new size.
  radoruriv->setGraphicSize(rt::toInt(radoruriv->get_width() * 0.75), 0);
  radoruriv->updateHitbox();
  radoruriv->dance();
  // Weak: the character's own controller holds this.
  rt::WeakRef<objects::Character> dancer(radoruriv);
  // Starts the dance again whenever an animation ends, which keeps the preview moving.
  radoruriv->animation->finishCallback = rt::closure([dancer](rt::Args) {
    if (auto character = dancer.lock()) character->dance();
    return rt::Value();
  });
  radoruriv->set_visible(false);

  auto row = [this](const char* name, const char* description, const char* variable, const char* type) {
    return addOption(rt::make<Option>(name, description, variable, type));
  };
  row("Low Quality", "If checked, disables some background details,\ndecreases loading times and improves performance.",
      "lowQuality", "bool");
  row("Anti-Aliasing", "If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals.",
      "antialiasing", "bool")
      ->onChange = rt::bindWeak(this, &GraphicsSettingsSubState::onChangeAntiAliasing);
  // Taken right after the row was added, so it is that row's index, here 1. Rows put in before it
  // are counted without further change.
  antialiasingOption = optionsArray->length() - 1;
  row("GPU Caching",
      "If checked, allows the GPU to be used for caching textures, decreasing RAM usage.\nDon't turn this on if you "
      "have a shitty Graphics Card.",
      "cacheOnGPU", "bool");

  const rt::Ref<Option> framerate = row("Framerate", "Pretty self explanatory, isn't it?", "framerate", "int");
  framerate->minValue = ClientPrefs::kMinFramerate;
  framerate->maxValue = ClientPrefs::kMaxFramerate;
  // The display's own rate, within the row's bounds.
  framerate->defaultValue = ClientPrefs::displayFramerate();
  framerate->displayFormat = "%v FPS";
  framerate->onChange = rt::bindWeak(this, &GraphicsSettingsSubState::onChangeFramerate);

  BaseOptionsMenu::construct();
  // Over the background, under the rest of the page.
  insert(1, radoruriv);
}

// The base call goes first because it settles curSelected, which the comparison then reads.
void GraphicsSettingsSubState::changeSelection(int32_t change) {
  BaseOptionsMenu::changeSelection(change);
  radoruriv->set_visible(curSelected == antialiasingOption);
}

void GraphicsSettingsSubState::onChangeAntiAliasing() {
  const bool smooth = ClientPrefs::data->antialiasing;
  for (const rt::Ref<vexel::VxBasic>& member : *members) {
    const auto sprite = rt::dynamicCast<vexel::VxSprite>(member);
    // Texts are sprites too, so they need a test of their own. Members that are not sprites, or
    // are null, fail the cast and are passed over.
    if (!sprite || rt::dynamicCast<vexel::text::VxText>(member)) continue;
    sprite->set_antialiasing(smooth);
  }
}

// The stored number alone changes nothing on screen; this hands it to the running game.
void GraphicsSettingsSubState::onChangeFramerate() { ClientPrefs::applyFramerate(ClientPrefs::data->framerate); }

}  // namespace options
