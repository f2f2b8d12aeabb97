#include "source/backend/Mods.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/gale/Application.h"
#include "platform/gale/System.h"
#include "platform/gale/Window.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/StringTools.h"
#include "runtime/TolerantJson.h"
#include "runtime/Trace.h"
#include "source/backend/Files.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace backend {

RT_REGISTER(ModsList)
void ModsList::bind(rt::ClassBuilder<ModsList>& c) {
  c.field("enabled", &ModsList::enabled);
  c.field("disabled", &ModsList::disabled);
  c.field("all", &ModsList::all);
  c.constructor<>();
}

RT_REGISTER(Mods)
void Mods::bind(rt::ClassBuilder<Mods>& c) {
  c.staticField("currentModDirectory", &Mods::currentModDirectory);
  // Every asset lookup walks both lists: scripts may give other lists, never null or
  // another kind.
  c.staticField("globalMods", &Mods::globalMods);
  c.requiredStatic("globalMods");
  c.staticField("ignoreModFolders", &Mods::ignoreModFolders);
  c.requiredStatic("ignoreModFolders");
  c.staticField("updatedOnState", &Mods::updatedOnState);
  c.staticMethod("getModDirectories", &Mods::getModDirectories);
  c.staticMethod("updateModList", &Mods::updateModList);
  c.staticMethod("parseList", &Mods::parseList);
  c.staticMethod("writeList", &Mods::writeList, {"text"});
  c.staticMethod("loadTopMod", &Mods::loadTopMod);
  c.staticMethod("pushGlobalMods", &Mods::pushGlobalMods);
  c.staticMethod("getGlobalMods", &Mods::getGlobalMods);
  c.staticMethod("getPack", &Mods::getPack, {{"folder", rt::Value()}});
  c.staticMethod("directoriesWithFile", &Mods::directoriesWithFile, {"path", "fileToFind", {"mods", true}});
  c.staticMethod("mergeAllTextsNamed", &Mods::mergeAllTextsNamed,
                 {"path", {"defaultDirectory", rt::Value()}, {"allowDuplicates", false}});
}

rt::String Mods::currentModDirectory = "";
rt::Ref<TextList> Mods::globalMods = rt::make<TextList>();
rt::Ref<TextList> Mods::ignoreModFolders = rt::make<TextList>(std::initializer_list<rt::String>{
    "characters", "custom_events", "custom_notetypes", "data", "songs", "music", "sounds", "shaders", "videos",
    "images", "stages", "weeks", "fonts", "scripts", "achievements"});
bool Mods::updatedOnState = false;

namespace {

constexpr const char* kModsList = "modsList.txt";

void reportCaught(const std::exception& e) { RT_TRACE(rt::caughtValue(e)); }

// The contents of each pack file whose fault was said, by its absolute path (empty for
// one that could not be read): the mod list is read again and again, and a broken file is
// said once until it changes.
std::unordered_map<std::string, std::string>& reportedPacks() {
  static std::unordered_map<std::string, std::string> reported;
  return reported;
}

void reportPack(const rt::String& path, const rt::String& text, const std::exception& e) {
  std::string contents = text.isNull() ? std::string() : text.text();
  auto [entry, added] = reportedPacks().try_emplace(rt::FileSystem::absolutePath(path).text(), contents);
  if (!added) {
    if (entry->second == contents) return;
    entry->second = std::move(contents);
  }
  RT_TRACE(path + ": " + rt::caughtValue(e).toText());
}

bool isModFolder(const rt::String& folder) {
  return !rt::trim(folder).empty() && Mods::isPlainFolderName(folder) && files::isDirectory("mods/" + folder);
}

rt::String listLine(const rt::String& folder, bool enabled) { return folder + "|" + (enabled ? "1" : "0"); }

// The folder's line, read back as the list is read, names it again: a line break, a "|"
// or white space in front would make it name another folder, or none.
bool readsBack(const rt::String& folder) {
  const auto lines = CoolUtil::listFromString(listLine(folder, true));
  return lines->length() == 1 && lines->get(0).split("|")[0] == folder;
}

}  // namespace

bool Mods::isPlainFolderName(const rt::String& name) {
  if (name.isNull() || name.empty() || name == "." || name == "..") return false;
  return name.indexOf("/") < 0 && name.indexOf("\\") < 0;
}

rt::Ref<rt::StringMap<rt::Value>> Mods::savedModSettings() {
  using ValueMap = rt::StringMap<rt::Value>;
  const rt::Value save = vexel::VxG::save ? vexel::VxG::save->data : rt::Value();
  const rt::Value stored = rt::Reflect::field(save, "modSettings");
  if (!stored.isNull()) return stored.as<ValueMap>();
  auto made = rt::make<ValueMap>();
  rt::Reflect::setField(save, "modSettings", rt::Value(made));
  return made;
}

void Mods::reportFileError(const rt::String& title, const rt::String& message) {
  if (gale::Application* app = gale::Application::current(); app && app->window())
    app->window()->alert(message, title);
  else
    gale::System::alert(message, title);
  RT_TRACE(title + " - " + message);
}

rt::Ref<TextList> Mods::getModDirectories() {
  auto list = rt::make<TextList>();
  if (!files::exists("mods/")) return list;
  for (const rt::String& entry : rt::FileSystem::readDirectory("mods/")) {
    if (rt::FileSystem::isDirectory("mods/" + entry) && !ignoreModFolders->contains(entry.toLowerCase()) &&
        !list->contains(entry))
      list->push(entry);
  }
  return list;
}

void Mods::updateModList() {
  std::vector<std::pair<rt::String, bool>> pairs;
  std::unordered_set<rt::String> added;
  try {
    const auto lines = CoolUtil::coolTextFile(kModsList);
    for (const rt::String& line : *lines) {
      std::vector<rt::String> pieces = line.split("|");
      const rt::String& folder = pieces[0];
      if (isModFolder(folder) && !added.count(folder)) {
        added.insert(folder);
        pairs.emplace_back(folder, pieces.size() > 1 && pieces[1] == "1");
      }
    }
  } catch (const std::exception& e) {
    reportCaught(e);
  }
  const auto found = getModDirectories();
  for (const rt::String& folder : *found) {
    if (isModFolder(folder) && !ignoreModFolders->contains(folder.toLowerCase()) && !added.count(folder)) {
      if (!readsBack(folder)) {
        RT_TRACE("The mod folder " + rt::Json::stringify(folder) + " is skipped: " + kModsList +
                 " cannot hold its name (a line break, a \"|\" or white space in front)");
        continue;
      }
      added.insert(folder);
      pairs.emplace_back(folder, true);
    }
  }
  std::vector<rt::String> lines;
  for (const auto& [folder, enabled] : pairs) lines.push_back(listLine(folder, enabled));
  writeList(rt::join(lines, "\n"));
  updatedOnState = true;
}

bool Mods::writeList(const rt::String& text) {
  // Written beside the list and moved over it, so a failed write leaves the old list.
  const rt::String temporary = rt::String(kModsList) + ".tmp";
  try {
    rt::FileSystem::writeText(temporary, text);
    rt::FileSystem::rename(temporary, kModsList);
    return true;
  } catch (const std::exception& e) {
    RT_TRACE(rt::String("Could not write ") + kModsList + ": " + rt::caughtValue(e).toText());
    if (files::isFile(temporary)) {
      try {
        rt::FileSystem::deleteFile(temporary);
      } catch (const std::exception&) {
      }
    }
    return false;
  }
}

rt::Ref<ModsList> Mods::parseList() {
  if (!updatedOnState) updateModList();
  auto list = rt::make<ModsList>();
  try {
    const auto lines = CoolUtil::coolTextFile(kModsList);
    for (const rt::String& line : *lines) {
      if (rt::trim(line).empty()) continue;
      std::vector<rt::String> pieces = line.split("|");
      if (!isPlainFolderName(pieces[0])) continue;
      list->all->push(pieces[0]);
      (pieces.size() > 1 && pieces[1] == "1" ? list->enabled : list->disabled)->push(pieces[0]);
    }
  } catch (const std::exception& e) {
    reportCaught(e);
  }
  return list;
}

void Mods::loadTopMod() {
  currentModDirectory = "";
  auto enabled = parseList()->enabled;
  if (enabled->length() > 0) currentModDirectory = enabled->get(0);
}

rt::Ref<TextList> Mods::pushGlobalMods() {
  globalMods = rt::make<TextList>();
  const auto enabled = parseList()->enabled;
  for (const rt::String& folder : *enabled) {
    rt::Value pack = getPack(folder);
    rt::Value global = rt::Reflect::field(pack, "runsGlobally");
    if (!pack.isNull() && (global.isBool() || global.isNumber()) && global.toBool()) globalMods->push(folder);
  }
  return globalMods;
}

rt::Value Mods::getPack(const rt::String& folder) {
  const rt::String name = folder.isNull() ? currentModDirectory : folder;
  const rt::String path = "mods/" + name + "/pack.json";
  rt::String text;
  try {
    rt::Value pack;
    if (files::isFile(path)) {
      text = rt::FileSystem::readText(path);
      if (!text.empty()) pack = rt::TolerantJson::parse(text);
    }
    if (!reportedPacks().empty()) reportedPacks().erase(rt::FileSystem::absolutePath(path).text());
    return pack;
  } catch (const std::exception& e) {
    reportPack(path, text, e);
  }
  return rt::Value();
}

rt::Ref<TextList> Mods::directoriesWithFile(const rt::String& path, const rt::String& fileToFind, bool mods) {
  auto found = rt::make<TextList>();
  auto add = [&](const rt::String& candidate) {
    if (files::exists(candidate) && !found->contains(candidate)) found->push(candidate);
  };
  add(path + fileToFind);
  if (mods) {
    for (const rt::String& folder : *globalMods) add("mods/" + folder + "/" + fileToFind);
    add("mods/" + fileToFind);
    if (!currentModDirectory.isNull() && !currentModDirectory.empty())
      add("mods/" + currentModDirectory + "/" + fileToFind);
  }
  return found;
}

rt::Ref<TextList> Mods::mergeAllTextsNamed(const rt::String& path, const rt::String& defaultDirectory,
                                           bool allowDuplicates) {
  rt::String folder = rt::trim(defaultDirectory.isNull() ? rt::String("assets/shared/") : defaultDirectory);
  if (!folder.view().ends_with("/")) folder = folder + "/";
  if (!folder.view().starts_with("assets/")) folder = "assets/" + folder;

  auto candidates = directoriesWithFile(folder, path);
  const rt::String own = folder + path;
  if (int32_t at = candidates->indexOf(own); at > 0) {
    candidates->splice(at, 1);
    candidates->unshift(own);
  }
  auto merged = rt::make<TextList>();
  for (const rt::String& file : *candidates) {
    const auto lines = CoolUtil::coolTextFile(file);
    for (const rt::String& line : *lines) {
      if (!line.empty() && (allowDuplicates || !merged->contains(line))) merged->push(line);
    }
  }
  return merged;
}

}  // namespace backend
