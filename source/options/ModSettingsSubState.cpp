/*
 * Turns a list of declared entries into settings rows and keeps the chosen values in one map per
 * mod folder. construct takes the folder's map from the save, or stays with the page's own empty
 * one, and addSetting makes each entry an Option whose reader and writer are replaced so that they
 * use that map. close puts the map under the folder and flushes the save. An exception while
 * building sets _crashed and leaves a bare sub-state, which update closes and draw skips.
 */
#include "source/options/ModSettingsSubState.h"

#include <cmath>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "source/backend/Controls.h"
#include "source/backend/Mods.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace options {

RT_REGISTER(ModSettingsSubState)
void ModSettingsSubState::bind(rt::ClassBuilder<ModSettingsSubState>& c) {
  c.field("save", &ModSettingsSubState::save);
  c.field("folder", &ModSettingsSubState::folder);
  c.field("_crashed", &ModSettingsSubState::_crashed);
  c.method("close", &ModSettingsSubState::close);
  c.constructor<rt::Ref<rt::DynArray>, rt::String, rt::String>({"options", "folder", "name"});
}

namespace {

bool controllerMode() { return backend::Controls::instance && backend::Controls::instance->controllerMode; }

// Worked out at each call, so a key-bind row follows a change of controllerMode; with no Controls
// instance it is the keyboard half.
const char* deviceField() { return controllerMode() ? "gamepad" : "keyboard"; }

// A key of an entry: null when absent or null.
rt::Value entryField(const rt::Value& entry, const char* key) { return rt::Reflect::field(entry, key); }

// Only null takes the fallback: an empty text is kept, and a number becomes its text.
rt::String textOr(const rt::Value& v, const rt::String& fallback) { return v.isNull() ? fallback : v.toText(); }

}  // namespace

void ModSettingsSubState::construct(const rt::Ref<rt::DynArray>& entries, const rt::String& modFolder,
                                    const rt::String& name) {
  _crashed = false;
  folder = modFolder;
  title = "";
  rpcTitle = rt::String("Mod Settings (") + name + ")";

  try {
    // The mod's saved map itself, so changes reach the save data at once; without one the
    // page's own map joins the save on closing.
    const auto modSettings = backend::Mods::savedModSettings();
    if (!modSettings) rt::throwError(backend::Mods::kModSettingsNotAMap);
    if (modSettings->exists(folder)) {
      const rt::Value held = modSettings->get(folder);
      save = held.as<ValueMap>();
      if (!save) {
        // Kept before the throw, because the catch block below calls close, which would otherwise
        // store an empty map over this value.
        unreadSaved_ = held;
        keepUnread_ = true;
        rt::throwNullObject();
      }
    }
    if (!entries) rt::throwNullObject();
    for (int32_t i = 0; i < entries->length(); ++i) addSetting(entries->get(i));
  } catch (const std::exception& e) {
    // The failed cast above leaves save null, so it gets an empty map again; close still writes
    // unreadSaved_ in that case.
    if (!save) save = rt::make<ValueMap>();
    backend::Mods::reportFileError(rt::String("Mod name: ") + folder,
                                   rt::String("An error occurred: ") + rt::caughtValue(e).toText());
    _crashed = true;
    // A bare sub-state, so the menu can open it and its first update closes it.
    MusicBeatSubstate::construct();
    close();
    return;
  }

  // The rows were added through addOption before the base page is constructed, and bg is touched
  // only after it.
  BaseOptionsMenu::construct();
  bg->set_alpha(0.75);
  bg->set_color(static_cast<int32_t>(0xFFFFFFFFu));
  reloadCheckboxes();
}

// "save" is the one key an entry must have. An entry with only "save": "speed" becomes a bool row
// labelled "speed". The row is made first, then its reader and writer are replaced, and only then
// is its value settled, since that step already goes through them.
void ModSettingsSubState::addSetting(const rt::Value& entry) {
  if (entry.isNull()) rt::throwNullObject();
  const rt::Value saveName = entryField(entry, "save");
  if (saveName.isNull()) rt::throwError("Missing valid \"save\" value.");
  const rt::String variable = saveName.toText();
  const rt::String label = textOr(entryField(entry, "name"), variable);
  const rt::String description = textOr(entryField(entry, "description"), "No description provided.");
  // No type is a Bool row, with the row's own default of false.
  const rt::String kind = textOr(entryField(entry, "type"), "bool");
  const auto choices = rt::Array<rt::String>::convertFrom(entryField(entry, "options"));
  auto row = rt::make<Option>(label, description, variable, kind, choices);

  // The page holds the row and the row holds these closures, so a strong reference would be a
  // cycle that keeps the page alive.
  const rt::WeakRef<ModSettingsSubState> page(rt::Ref<ModSettingsSubState>(this));
  // get_type folds spelling variants, while kind stays as the entry wrote it; the two tests below
  // differ for an alias.
  const bool keyBind = row->get_type() == "keybind";
  if (keyBind) {
    const rt::String keyboard = textOr(entryField(entry, "keyboard"), "NONE");
    const rt::String gamepad = textOr(entryField(entry, "gamepad"), "NONE");
    // A kind that only folds to a key bind ("key") gets no pairs from the row itself.
    if (!row->defaultKeys) row->defaultKeys = Option::keyPair();
    if (!row->keys) row->keys = Option::keyPair();
    row->defaultKeys->set("keyboard", keyboard);
    row->defaultKeys->set("gamepad", gamepad);
    // The first time a setting is seen its declared pair goes into the map; a pair already saved
    // is left alone.
    if (!save->exists(variable)) {
      row->keys->set("keyboard", keyboard);
      row->keys->set("gamepad", gamepad);
      save->set(variable, rt::Value(row->keys));
    }
    // Shows one half of the pair: {keyboard: "SPACE", gamepad: "A"} reads "SPACE" on the keyboard
    // and "A" in controller mode.
    row->getValue = rt::closure([page, variable](rt::Args) -> rt::Value {
      auto self = page.lock();
      const rt::Value pair = self ? self->save->get(variable) : rt::Value();
      if (pair.isNull()) return rt::Value("NONE");
      return rt::Reflect::field(pair, deviceField()).toText();
    });
    // Changes only the half in use. A missing pair starts as "NONE" for both, so the other half
    // stays "NONE", and the set at the end is what puts that new pair into the map.
    row->setValue = rt::closure([page, variable](rt::Args args) -> rt::Value {
      auto self = page.lock();
      if (!self) return rt::Value();
      rt::Value pair = self->save->get(variable);
      if (pair.isNull()) pair = rt::Value(Option::keyPair());
      rt::Reflect::setField(pair, deviceField(), args.empty() ? rt::Value() : args[0]);
      self->save->set(variable, pair);
      return rt::Value();
    });
  } else {
    // Comes after the row's constructor, so for a string row it overrides the first choice taken
    // as default there.
    if (const rt::Value given = entryField(entry, "value"); !given.isNull()) row->defaultValue = given;
    row->getValue = rt::closure([page, variable](rt::Args) -> rt::Value {
      auto self = page.lock();
      return self ? self->save->get(variable) : rt::Value();
    });
    row->setValue = rt::closure([page, variable](rt::Args args) -> rt::Value {
      if (auto self = page.lock()) self->save->set(variable, args.empty() ? rt::Value() : args[0]);
      return rt::Value();
    });
  }

  // Tests the raw kind, so an alias such as "key" has been through the key-bind branch and comes
  // here too. Its pair is in the map by now: the half in use is written back, and the whole pair
  // is stored at the end.
  if (kind != "keybind") {
    if (const rt::Value v = entryField(entry, "format"); !v.isNull()) row->displayFormat = v.toText();
    if (const rt::Value v = entryField(entry, "min"); !v.isNull()) row->minValue = v;
    if (const rt::Value v = entryField(entry, "max"); !v.isNull()) row->maxValue = v;
    if (const rt::Value v = entryField(entry, "step"); !v.isNull()) row->changeValue = v;
    // Anything but a number or a Bool keeps the row's own speed and decimals.
    if (const rt::Value v = entryField(entry, "scroll"); v.isNumber() || v.isBool()) row->scrollSpeed = v.toFloat();
    if (const rt::Value v = entryField(entry, "decimals"); v.isNumber() || v.isBool()) {
      const double d = v.toFloat();
      // The fraction is dropped, so 2.9 gives 2; infinity and NaN leave the row's decimals alone.
      if (std::isfinite(d)) row->decimals = rt::clampToInt(std::trunc(d));
    }

    rt::Value value;
    if (save->exists(variable)) {
      value = save->get(variable);
      row->writeValue(keyBind ? rt::Reflect::field(value, deviceField()) : value);
    } else {
      // With nothing saved the reader gives null, the row's default is taken, and the set below
      // records it, so the map has an entry for the setting even if the player never changes it.
      value = row->readValue();
      if (value.isNull()) value = row->defaultValue;
    }
    if (row->get_type() == "string" && row->options) {
      const int32_t at = row->options->indexOf(value.toText());
      // With choices "a" and "b", a saved "b" gives 1; a saved text that is no longer a choice
      // leaves curOption as it was.
      if (at > -1) row->curOption = at;
    }
    save->set(variable, value);
  }
  addOption(row);
}

void ModSettingsSubState::close() {
  // With no settings map nothing is stored, but the flush and the base close still run.
  if (const auto modSettings = backend::Mods::savedModSettings())
    modSettings->set(folder, keepUnread_ ? unreadSaved_ : rt::Value(save));
  if (vexel::VxG::save) vexel::VxG::save->flush();
  BaseOptionsMenu::close();
}

void ModSettingsSubState::update(double elapsed) {
  // construct returned before BaseOptionsMenu::construct on this path, so the base update and draw
  // must not run.
  if (_crashed) {
    close();
    return;
  }
  BaseOptionsMenu::update(elapsed);
}

void ModSettingsSubState::draw() {
  if (!_crashed) BaseOptionsMenu::draw();
}

}  // namespace options
