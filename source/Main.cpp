#include "source/Main.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/gale/Application.h"
#include "platform/gale/FaultGuard.h"
#include "platform/gale/MessageBox.h"
#include "platform/gale/System.h"
#include "platform/prism/Application.h"
#include "platform/prism/Event.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/Cache.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/veradid/CallbackHandler.h"
#include "source/veradid/Lua_helper.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/ui/VxSoundTray.h"  // completes the game object for making it
#include "vexel/util/VxSignal.h"

RT_REGISTER(Main)
void Main::bind(rt::ClassBuilder<Main>& c) {
  c.field("game", &Main::game);
  c.staticField("fpsVar", &Main::fpsVar);
  c.staticMethod("main", &Main::main);
  c.method("init", &Main::init, {"e"});
  c.method("setupGame", &Main::setupGame);
  c.method("onCrash", &Main::onCrash, {"e"});
  c.staticMethod("resetSpriteCache", &Main::resetSpriteCache, {"sprite"});
  c.constructor<>();
}

rt::Ref<debug::FPSCounter>& Main::fpsVar = debug::FPSCounter::shown;

namespace {

constexpr const char* kCrashFolder = "./crash/";
// What follows the error's text in every crash report.
constexpr const char* kReportClosing =
    "\nPlease report this error to the issue page: https://github.com/quillhart/vorn-engine/issues"
    "\n\n> Crash Handler written by: the Vorn Engine team";
constexpr const char* kSavedIn = "Crash dump saved in ";
constexpr const char* kNotSaved = "Crash dump could not be saved: ";

// The one naming of crash files; it allocates nothing, since the native fault handler
// uses it too.
void crashPathInto(gale::FixedText& out, const gale::CalendarTime& t, int attempt) {
  out.add(kCrashFolder).add("VornEngine_").number(t.year, 4).add("-").number(t.month, 2).add("-").number(t.day, 2);
  out.add("_").number(t.hour, 2).add("'").number(t.minute, 2).add("'").number(t.second, 2);
  if (attempt > 1) out.add("_").number(attempt);
  out.add(".txt");
}

rt::String crashPath(const rt::Date& date, int attempt) {
  const gale::CalendarTime t{date.getFullYear(), date.getMonth() + 1, date.getDate(),
                             date.getHours(),    date.getMinutes(),   date.getSeconds()};
  char storage[256];
  gale::FixedText out(storage, sizeof storage);
  crashPathInto(out, t, attempt);
  return rt::String(out.text());
}

// The display kit's alignment names; any other text (such as the short "tl") is no
// alignment at all.
prism::StageAlign alignFromText(const rt::String& text) {
  struct Name { const char* text; prism::StageAlign align; };
  static const Name names[] = {
      {"bottom", prism::StageAlign::Bottom},     {"bottomLeft", prism::StageAlign::BottomLeft},
      {"bottomRight", prism::StageAlign::BottomRight}, {"left", prism::StageAlign::Left},
      {"right", prism::StageAlign::Right},       {"top", prism::StageAlign::Top},
      {"topLeft", prism::StageAlign::TopLeft},   {"topRight", prism::StageAlign::TopRight},
  };
  for (const Name& n : names)
    if (text == n.text) return n.align;
  return prism::StageAlign::None;
}

void printLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

void Main::main() {
  prism::Application* app = prism::Application::current();
  rt::Ref<prism::Stage> root = app ? app->stage() : nullptr;
  root->addChild(rt::make<Main>());
}

void Main::construct() {
  game = rt::record({
      {"width", 1280},
      {"height", 720},
      {"initialState", Cache::staticClass().asValue()},
      {"zoom", rt::Value::exactFloat(-1.0)},
      {"framerate", 60},
      {"skipSplash", true},
      {"startFullscreen", false},
  });
  if (stage()) init();
  else addEventListener(prism::Event::ADDED_TO_STAGE, rt::bindWeak(this, &Main::init));  // not kept alive by itself
}

void Main::init(rt::Value) {
  if (hasEventListener(prism::Event::ADDED_TO_STAGE))
    removeEventListener(prism::Event::ADDED_TO_STAGE, rt::bind(this, &Main::init));
  setupGame();
}

void Main::fitToStage(int32_t stageWidth, int32_t stageHeight) {
  if (game->get("zoom").toFloat() != -1.0) return;
  const int32_t baseWidth = game->get("width").toInt();
  const int32_t baseHeight = game->get("height").toInt();
  const double zoom = std::min(static_cast<double>(stageWidth) / baseWidth,
                               static_cast<double>(stageHeight) / baseHeight);
  // A stage without area would give zoom 0 and divide by it: keep the base size.
  if (!(zoom > 0)) {
    game->set("zoom", rt::Value::exactFloat(1.0));
    return;
  }
  game->set("zoom", rt::Value::exactFloat(zoom));
  game->set("width", rt::clampToInt(std::ceil(stageWidth / zoom)));
  game->set("height", rt::clampToInt(std::ceil(stageHeight / zoom)));
}

void Main::setupGame() {
  rt::Ref<prism::Stage> st = stage();
  fitToStage(st->stageWidth(), st->stageHeight());

  veradid::Lua_helper::setDispatcher(&veradid::CallbackHandler::call);
  backend::Controls::instance = rt::make<backend::Controls>();
  // No saved binds are loaded yet, so the defaults are the built-in binds.
  backend::ClientPrefs::loadDefaultKeys();
  backend::Achievements::load();

  const int32_t framerate = game->get("framerate").toInt();
  addChild(rt::make<vexel::VxGame>(game->get("width").toInt(), game->get("height").toInt(),
                                   game->get("initialState"), framerate, framerate,
                                   game->get("skipSplash").toBool(), game->get("startFullscreen").toBool()));

  fpsVar = rt::make<debug::FPSCounter>(10, 3, 0xFFFFFF);
  addChild(fpsVar);

  st->align = alignFromText("tl");
  st->scaleMode = prism::StageScaleMode::NoScale;
  if (fpsVar) fpsVar->visible = backend::ClientPrefs::data->showFPS;

  st->uncaughtErrorEvents()->addEventListener(prism::UncaughtErrorEvent::UNCAUGHT_ERROR,
                                              rt::bind(this, &Main::onCrash));
  backend::DiscordClient::prepare();

  // Filtered cameras and the game object keep a render cache sized for the old window.
  vexel::VxG::signals->gameResized->add(rt::closure([](rt::Args) {
    if (vexel::VxG::cameras && vexel::VxG::cameras->list) {
      for (int32_t i = 0; i < vexel::VxG::cameras->list->length(); ++i) {
        rt::Ref<vexel::VxCamera> camera = vexel::VxG::cameras->list->get(i);
        if (camera && !camera->filters.isNull()) resetSpriteCache(camera->flashSprite);
      }
    }
    if (vexel::VxG::game) resetSpriteCache(vexel::VxG::game);
    return rt::Value();
  }));
}

void Main::resetSpriteCache(rt::Ref<prism::Sprite> sprite) {
  if (!sprite) return;
  sprite->__cacheBitmap = nullptr;
  sprite->__cacheBitmapData = nullptr;
}

rt::String Main::crashFileName(const rt::Date& date) { return crashPath(date, 1); }

rt::String Main::crashFilePath(const rt::Date& date) {
  // A second crash within the same second keeps the first file.
  for (int attempt = 1;; ++attempt) {
    rt::String path = crashPath(date, attempt);
    if (!rt::FileSystem::exists(path)) return path;
  }
}

rt::String Main::crashReport(const rt::Value& error, const std::vector<rt::StackEntry>& stack) {
  std::string positions;
  for (const rt::StackEntry& entry : stack)
    if (entry.isPosition()) positions += entry.file + " (line " + std::to_string(entry.line) + ")\n";
  return rt::String(positions) + "\nUncaught Error: " + error.toText() + kReportClosing;
}

void Main::watchNativeFaults() {
  gale::FaultGuard::install({&crashPathInto, kCrashFolder, "\nUncaught Signal: ", kReportClosing, kSavedIn, kNotSaved});
}

void Main::onCrash(rt::Value event) {
  rt::Value error;
  std::vector<rt::StackEntry> stack;
  if (auto uncaught = event.as<prism::UncaughtErrorEvent>()) {
    error = uncaught->error();
    stack = uncaught->stack();
  }
  const rt::String path = crashFilePath(*rt::Date::now());

  // Entries without a source position (a library's functions) go to standard output.
  for (const rt::StackEntry& entry : stack)
    if (!entry.isPosition()) printLine(entry.text);
  const rt::String report = crashReport(error, stack);

  // Unlike a bare handler, a folder or file that cannot be written must not keep the
  // player from the report, the alert and the exit.
  std::string failure;
  try {
    if (!rt::FileSystem::exists(kCrashFolder)) rt::FileSystem::createDirectory(kCrashFolder);
    rt::FileSystem::writeText(path, report + "\n");
  } catch (const std::exception& e) {
    failure = rt::caughtValue(e).toText().text();
  }

  printLine(report.text());
  if (failure.empty()) printLine(kSavedIn + rt::Path::normalize(path).text());
  else printLine(kNotSaved + failure);
  std::fflush(stdout);

  gale::Application* app = gale::Application::current();
  const gale::MessageBox::QuitExitCode failed(1);  // a quit at the box still ends in failure
  if (app && app->window()) app->window()->alert(report, "Error!");
  else gale::System::alert(report, "Error!");

  // A replaced shutdown that throws must not turn the crash into another exit code.
  try {
    rt::callWith(backend::DiscordClient::shutdown);
  } catch (const std::exception& e) {
    printLine("Presence client shutdown failed: " + rt::caughtValue(e).toText().text());
  }
  gale::System::exit(1);
}
