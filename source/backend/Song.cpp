#include "source/backend/Song.h"

#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/Dyn.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/StageData.h"

namespace backend {

RT_REGISTER(Section)
void Section::bind(rt::ClassBuilder<Section>& c) {
  c.field("sectionNotes", &Section::sectionNotes);
  c.field("sectionBeats", &Section::sectionBeats);
  c.field("gfSection", &Section::gfSection);
  c.field("mustHitSection", &Section::mustHitSection);
  c.constructor<double>({{"sectionBeats", 4}});
}

void Section::construct(double beats) {
  sectionBeats = beats;
  sectionNotes = rt::make<rt::DynArray>();
  gfSection = false;
  mustHitSection = true;
  RT_TRACE(rt::String("test created section: ") + rt::Value::exactFloat(beats).toText());
}

RT_REGISTER(Song)
void Song::bind(rt::ClassBuilder<Song>& c) {
  c.field("song", &Song::song);
  c.field("notes", &Song::notes);
  c.field("events", &Song::events);
  c.field("bpm", &Song::bpm);
  c.field("needsVoices", &Song::needsVoices);
  c.field("arrowSkin", &Song::arrowSkin);
  c.field("splashSkin", &Song::splashSkin);
  c.field("gameOverChar", &Song::gameOverChar);
  c.field("gameOverSound", &Song::gameOverSound);
  c.field("gameOverLoop", &Song::gameOverLoop);
  c.field("gameOverEnd", &Song::gameOverEnd);
  c.field("disableNoteRGB", &Song::disableNoteRGB);
  c.field("speed", &Song::speed);
  c.field("stage", &Song::stage);
  c.field("player1", &Song::player1);
  c.field("player2", &Song::player2);
  c.field("gfVersion", &Song::gfVersion);
  c.staticMethod("loadFromJson", &Song::loadFromJson, {"jsonInput", "folder"});
  c.staticMethod("parseJSONshit", &Song::parseJSONshit, {"rawJson"});
  c.staticMethod("onLoadJson", &Song::onLoadJson, {"songJson"});
  c.constructor<rt::String, rt::Ref<rt::DynArray>, double>({"song", "notes", "bpm"});
}

void Song::construct(const rt::String& name, rt::Ref<rt::DynArray> sections, double tempo) {
  song = name;
  notes = std::move(sections);
  bpm = tempo;
  needsVoices = true;
  disableNoteRGB = false;
  speed = 1;
  player1 = "bf";
  player2 = "dad";
  gfVersion = "gf";
}

rt::Ref<rt::Record> Song::loadFromJson(const rt::String& jsonInput, const rt::String& folder) {
  const rt::String key =
      "data/" + Paths::formatToSongPath(folder) + "/" + Paths::formatToSongPath(jsonInput) + ".json";
  rt::String rawJson;
  const rt::String modded = Paths::modFolders(key);
  if (files::isFile(modded)) {
    rawJson = rt::trim(rt::FileSystem::readText(modded));
  } else {
    const rt::String path = Paths::getPath(key, "TEXT", nullptr, false);
    rt::String text = files::isFile(path) ? rt::FileSystem::readText(path) : prism::Assets::getText(path);
    if (text.isNull()) rt::throwError("There is no TEXT asset with an ID of \"" + path + "\"");
    rawJson = rt::trim(text);
  }
  // Whatever follows the last closing brace (a comment, stray bytes) is cut off.
  const std::string_view view = rawJson.view();
  const size_t brace = view.rfind('}');
  if (brace == std::string_view::npos) rawJson = "";
  else if (brace + 1 != view.size()) rawJson = rt::String(view.substr(0, brace + 1));

  rt::Ref<rt::Record> songJson = parseJSONshit(rawJson).as<rt::Record>();
  if (!songJson) rt::throwNullObject();
  if (jsonInput != "events") StageData::loadDirectory(songJson);
  onLoadJson(songJson);
  return songJson;
}

rt::Value Song::parseJSONshit(const rt::String& rawJson) { return rt::Reflect::field(rt::Json::parse(rawJson), "song"); }

void Song::onLoadJson(const rt::Value& songJson) {
  if (dyn::get(songJson, "gfVersion").isNull()) {
    rt::Reflect::setField(songJson, "gfVersion", dyn::get(songJson, "player3"));
    rt::Reflect::setField(songJson, "player3", rt::Value());
  }
  if (!dyn::get(songJson, "events").isNull()) return;

  auto events = rt::make<rt::DynArray>();
  rt::Reflect::setField(songJson, "events", events);
  const rt::Value sections = dyn::get(songJson, "notes");
  const int32_t count = dyn::length(sections);
  for (int32_t s = 0; s < count; ++s) {
    const rt::Value notes = dyn::get(dyn::at(sections, s), "sectionNotes");
    auto list = notes.as<rt::ArrayBase>();
    if (!list) {
      if (notes.isNull()) rt::throwNullObject();
      continue;
    }
    int32_t i = 0;
    while (i < list->length()) {
      const rt::Value note = list->getValue(i);
      const rt::Value lane = dyn::at(note, 1);
      if (lane.isNumber() && lane.toFloat() < 0) {
        auto inner = rt::make<rt::DynArray>();
        inner->push(dyn::at(note, 2));
        inner->push(dyn::at(note, 3));
        inner->push(dyn::at(note, 4));
        auto group = rt::make<rt::DynArray>();
        group->push(inner);
        auto event = rt::make<rt::DynArray>();
        event->push(dyn::at(note, 0));
        event->push(group);
        events->push(event);
        list->removeAt(i);
      } else {
        ++i;
      }
    }
  }
}

}  // namespace backend
