/*
 * Reads stage files and settles which asset folder the next switch to play uses. loadDirectory
 * takes the stage name from the chart, or from the built-in table by the song's title, and passes
 * it to getStageFile. The "directory" of the file found there ends up in the static
 * forceNextDirectory, which each call overwrites.
 */
#include "source/backend/StageData.h"

#include "runtime/Array.h"
#include "runtime/FileSystem.h"
#include "runtime/StringTools.h"
#include "runtime/TolerantJson.h"
#include "runtime/Trace.h"
#include "source/backend/Dyn.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"

namespace backend {

RT_REGISTER(StageData)
void StageData::bind(rt::ClassBuilder<StageData>& c) {
  c.staticField("forceNextDirectory", &StageData::forceNextDirectory);
  c.staticMethod("dummy", &StageData::dummy);
  c.staticMethod("getStageFile", &StageData::getStageFile, {"stage"});
  c.staticMethod("vanillaSongStage", &StageData::vanillaSongStage, {"songName"});
  c.staticMethod("loadDirectory", &StageData::loadDirectory, {"SONG"});
}

rt::String StageData::forceNextDirectory;

namespace {

rt::Ref<rt::DynArray> pair(const rt::Value& a, const rt::Value& b) {
  auto list = rt::make<rt::DynArray>();
  list->push(a);
  list->push(b);
  return list;
}

// Each call makes a new array, so the three camera offsets of one record can be changed apart from
// each other.
rt::Ref<rt::DynArray> floatPair() { return pair(rt::Value::exactFloat(0), rt::Value::exactFloat(0)); }

}  // namespace

rt::Ref<rt::Record> StageData::dummy() {
  return rt::record({{"directory", ""},
                     {"defaultZoom", 0.9},
                     {"isPixelStage", false},
                     {"stageUI", "normal"},
                     {"radoruriv", pair(770, 100)},
                     {"girlfriend", pair(400, 130)},
                     {"opponent", pair(100, 100)},
                     {"hide_girlfriend", false},
                     {"camera_radoruriv", floatPair()},
                     {"camera_opponent", floatPair()},
                     {"camera_girlfriend", floatPair()},
                     {"camera_speed", 1}});
}

rt::Ref<rt::Record> StageData::getStageFile(const rt::String& stage) {
  const rt::String key = "stages/" + stage + ".json";
  // The path is chosen by the file's presence alone. A mod's stage file that cannot be parsed
  // gives null; the shared file of the same name is not tried after it.
  rt::String path = Paths::modFolders(key);
  if (!files::isFile(path)) {
    path = Paths::getSharedPath(key);
    if (!files::isFile(path)) return nullptr;
  }
  try {
    rt::Value parsed = rt::TolerantJson::parse(rt::FileSystem::readText(path));
    if (auto record = parsed.as<rt::Record>()) return record;
    RT_TRACE(rt::String("Stage file \"") + path + "\" holds no record");
  } catch (const std::exception& e) {
    RT_TRACE(rt::String("Error reading stage file \"") + path + "\": " + rt::caughtValue(e).toText());
  }
  return nullptr;
}

rt::String StageData::vanillaSongStage(const rt::String& songName) {
  struct Row { const char* song; const char* stage; };
  static const Row table[] = {
      {"garland", "plaza"},         {"hollyhock", "plaza"},     {"gloam", "haunt"},
      {"nocturne", "haunt"},        {"wraithwalk", "haunt"},    {"overdrive", "skyline"},
      {"skyline", "skyline"},       {"skyline-nice", "skyline"}, {"volta", "skyline"},
      {"fastlane", "highway"},      {"rava", "highway"},        {"velvet-ride", "highway"},
      {"petals", "academy"},        {"tutor", "academy"},       {"brambles", "academyEvil"},
      {"salvo", "outpost"},         {"strain", "outpost"},      {"grumble", "outpost"},
      {"frost-dread", "plazaEvil"},
  };
  // The comparison is exact, so the caller has to pass the name in lower case with dashes for
  // spaces. A null or unlisted name falls through to "stage".
  if (!songName.isNull())
    for (const Row& row : table)
      if (songName == row.song) return row.stage;
  return "stage";
}

void StageData::loadDirectory(const rt::Value& song) {
  rt::String stage;
  const rt::Value named = dyn::get(song, "stage");
  const rt::Value title = dyn::get(song, "song");
  // A stage named in the chart wins over the table. Without one, a title such as "Frost Dread"
  // turns into "frost-dread" and gives "plazaEvil"; with neither field the stage is "stage".
  if (!named.isNull()) stage = named.toText();
  else if (!title.isNull()) stage = vanillaSongStage(rt::replace(title.toText().toLowerCase(), " ", "-"));
  else stage = "stage";
  if (auto file = getStageFile(stage)) {
    const rt::Value directory = file->get("directory");
    // A file without a "directory" leaves a null string here, while a stage without a file leaves
    // an empty one.
    forceNextDirectory = directory.isNull() ? rt::String() : directory.toText();
  } else {
    forceNextDirectory = "";
  }
}

}  // namespace backend
