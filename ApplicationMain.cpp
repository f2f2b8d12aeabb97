// Program entry: builds the application and its window from the project record, runs
// the native event loop and ends the process with its result.
#include <cstdint>
#include <exception>

#include "platform/gale/CommandLine.h"
#include "platform/gale/System.h"
#include "platform/prism/Application.h"
#include "runtime/Error.h"
#include "runtime/Record.h"

namespace {

class ApplicationMain {
 public:
  static int32_t main() { return create(nullptr); }

  // config: overrides of window or context attributes by name (none from main).
  static int32_t create(const rt::Ref<rt::Record>& config) {
    auto app = rt::make<prism::Application>();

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
    return app->exec();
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

}  // namespace

int main(int argc, char** argv) {
  gale::System::setArguments(argc, argv);
  try {
    return ApplicationMain::main();
  } catch (const std::exception& e) {
    gale::System::alert(rt::caughtValue(e).toText(), "Error");
    return -1;
  }
}
