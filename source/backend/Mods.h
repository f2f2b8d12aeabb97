#pragma once
// The mod folders: which folders under "mods/" are mods, the player's mod list
// "modsList.txt" (order and enabled flags), each mod's "pack.json", the current mod
// and the mods that run globally. Static state, main thread only.
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"

namespace backend {

// The mod list as read: folder names in file order.
class ModsList : public rt::Object {
  RT_CLASS(ModsList, rt::Object, "backend.ModsList")
 public:
  rt::Ref<TextList> enabled = rt::make<TextList>();
  rt::Ref<TextList> disabled = rt::make<TextList>();
  rt::Ref<TextList> all = rt::make<TextList>();
};

class Mods : public rt::Object {
  RT_CLASS(Mods, rt::Object, "backend.Mods")
 public:
  static rt::String currentModDirectory;  // "" when there is none
  static rt::Ref<TextList> globalMods;
  static rt::Ref<TextList> ignoreModFolders;
  static bool updatedOnState;

  // Folders directly under "mods/" that are mods, in listing order.
  static rt::Ref<TextList> getModDirectories();
  // Rewrites "modsList.txt": listed folders that still exist in their order with their
  // flags, then new folders enabled. A new folder whose name the list cannot hold (its
  // line would not read back as it) is left out, with a diagnostic line naming it.
  static void updateModList();
  // Replaces "modsList.txt" with the text, through a temporary file renamed over it;
  // false (with a diagnostic line, the old list kept) when it cannot be written.
  static bool writeList(const rt::String& text);
  static rt::Ref<ModsList> parseList();
  // The first enabled mod becomes the current one ("" when none is enabled).
  static void loadTopMod();
  // Rebuilds globalMods from the enabled mods whose pack runs globally.
  static rt::Ref<TextList> pushGlobalMods();
  static rt::Ref<TextList> getGlobalMods() { return globalMods; }
  // The pack record of the folder (the current mod for null), or null. A file that cannot
  // be read or parsed gives a diagnostic line naming it, once until its contents change.
  static rt::Value getPack(const rt::String& folder = nullptr);
  // Where the file exists: under the base path, in each global mod, under "mods/",
  // then in the current mod; each path once.
  static rt::Ref<TextList> directoriesWithFile(const rt::String& path, const rt::String& fileToFind,
                                               bool mods = true);
  // The non-empty lines of the file in the shared assets and every relevant mod.
  static rt::Ref<TextList> mergeAllTextsNamed(const rt::String& path, const rt::String& defaultDirectory = nullptr,
                                              bool allowDuplicates = false);

  // An error in a mod's data file: an alert box with the message under the title, and
  // title + " - " + message as a diagnostic line. The caller goes on without the data.
  static void reportFileError(const rt::String& title, const rt::String& message);
  // The mods' saved settings, "modSettings" of the default save: a map from a mod's folder
  // to its value map, made and stored when there is none. A saved value that is no map is
  // not ours to replace: it is kept and null comes back.
  static rt::Ref<rt::StringMap<rt::Value>> savedModSettings();
  static constexpr const char* kModSettingsNotAMap = "the saved \"modSettings\" is not a map";

  // A name that stands for exactly one folder below "mods/" (no separators, not "."
  // or ".."); list lines naming anything else are dropped.
  static bool isPlainFolderName(const rt::String& name);
};

}  // namespace backend
