// Program entry: builds the application and its window from the project record,
// registers the fonts and asset libraries, shows the engine's preloader while the
// libraries load, hands over to the game's Main and runs the native event loop.
#include <cstdint>
#include <exception>

#include "ManifestResources.h"
#include "platform/gale/CommandLine.h"
#include "platform/gale/Preloader.h"
#include "platform/gale/System.h"
#include "platform/prism/Application.h"
#include "platform/prism/Preloader.h"
#include "platform/prism/ProgressEvent.h"
#include "runtime/Error.h"
#include "runtime/Record.h"
#include "source/Main.h"
#include "vexel/VxBoot.h"
#include "vexel/system/VxPreloader.h"

class ApplicationMain {
 public:
  static void main() {
    gale::System::registerEntryPoint("Solvenna", [](const rt::Ref<rt::Record>& config) { create(config); });
    create(nullptr);
  }

  // config: overrides of window or context attributes by name, and "rootPath" (none
  // from main). Ends with the process.
  [[noreturn]] static void create(const rt::Ref<rt::Record>& config) {
    auto app = rt::make<prism::Application>();
    ManifestResources::init(config);

    auto& meta = *app->meta();
    meta.set("build", "1336");
    meta.set("company", "Quillhart");
    meta.set("file", "Solvenna");
    meta.set("name", "VQZ: Solvanne");
    meta.set("packageName", "com.quillhart.vornengine");
    meta.set("version", "0.2.8");

    auto attributes = windowAttributes();
    if (!app->window()) {
      applyConfig(*attributes, config);
      gale::CommandLine::applyWindowOptions(attributes, gale::System::arguments());
    }
    app->createWindow(attributes);

    // The wrapper puts the screen on the display root at once; it outlives the loop.
    auto screen = rt::make<vexel::system::VxPreloader>();
    auto wrapper = rt::make<prism::Preloader>(screen, app->stage());
    auto libraries = rt::make<gale::Preloader>();
    prism::Preloader* wrapperPtr = wrapper.get();
    prism::Application* appPtr = app.get();
    libraries->onProgress.add([wrapperPtr](int32_t loaded, int32_t total) { wrapperPtr->update(loaded, total); });
    libraries->onComplete.add([wrapperPtr] { wrapperPtr->start(); });
    wrapper->onComplete.add([appPtr] { start(appPtr->stage()); });
    for (const auto& library : *ManifestResources::preloadLibraries) libraries->addLibrary(library);
    for (const auto& name : *ManifestResources::preloadLibraryNames) libraries->addLibraryName(name);
    libraries->load();

    gale::System::exit(app->exec());
  }

  // Runs once, when the preloader reports completion.
  static void start(const rt::Ref<prism::Stage>& stage) {
    if (!stage) rt::throwNullObject();
    stage->guard([&] {
      Main::main();
      stage->dispatchEvent(rt::make<prism::Event>(prism::Event::RESIZE));
      if (stage->window()->isFullscreen()) {
        stage->dispatchEvent(rt::make<prism::FullScreenEvent>(prism::FullScreenEvent::FULL_SCREEN, false, false, true, true));
      }
    });
  }

 private:
  static rt::Ref<rt::Record> windowAttributes() {
    auto attributes = rt::record({
        {"allowHighDPI", false},
        {"alwaysOnTop", false},
        {"borderless", false},
        {"element", rt::Value()},
        {"frameRate", rt::Value()},
        {"fullscreen", false},
        {"height", 720},
        {"hidden", false},
        {"maximized", false},
        {"minimized", false},
        {"parameters", rt::record()},
        {"resizable", true},
        {"title", "VQZ: Solvanne"},
        {"width", 1280},
        {"x", rt::Value()},
        {"y", rt::Value()},
    });
    attributes->set("context", rt::record({
                                   {"antialiasing", 0},
                                   {"background", 0},
                                   {"colorDepth", 32},
                                   {"depth", true},
                                   {"hardware", true},
                                   {"stencil", true},
                                   {"type", rt::Value()},
                                   {"vsync", false},
                               }));
    return attributes;
  }

  // A name of the window record wins over the same name in the context record;
  // "context" itself replaces the whole context record; other names are ignored.
  static void applyConfig(rt::Record& attributes, const rt::Ref<rt::Record>& config) {
    if (!config) return;
    for (const auto& [name, value] : config->fields()) {
      if (attributes.has(name)) {
        attributes.set(name, value);
      } else if (auto context = attributes.get("context").as<rt::Record>(); context && context->has(name)) {
        context->set(name, value);
      }
    }
  }
};

// Main under the name the program record gives it; registered so reflection can make
// it, though nothing does.
class DocumentClass : public Main {
  RT_CLASS(DocumentClass, Main, "DocumentClass")
 public:
  void construct(rt::Ref<prism::DisplayObjectContainer> current) {
    if (!current) rt::throwNullObject();
    current->addChild(rt::Ref<prism::DisplayObject>(this));
    Main::construct();
    dispatchEvent(rt::make<prism::Event>(prism::Event::ADDED_TO_STAGE));
  }
};
RT_REGISTER(DocumentClass)
void DocumentClass::bind(rt::ClassBuilder<DocumentClass>& c) {
  c.constructor<rt::Ref<prism::DisplayObjectContainer>>({"current"});
}

int main(int argc, char** argv) {
  Main::watchNativeFaults();  // first: a fault anywhere after it leaves its report
  gale::System::setArguments(argc, argv);
  try {
    vexel::boot();
    ApplicationMain::main();
  } catch (const std::exception& e) {
    gale::System::alert(rt::caughtValue(e).toText(), "Error");
    return -1;
  }
  return 0;
}
