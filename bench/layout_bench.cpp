// Loading layout documents, headless: a generated document of about 1,000 elements
// (defaults, "use_def" definitions, references to other elements, an "align" and a
// nested layout; its 9-slice panels repeat a few sizes) and the embedded popup
// document. Prints milliseconds per load; for the generated document the first load
// with an empty graphic cache (every panel and skin painted) stands apart from the
// loads that find their paintings cached, and the difference is the painting time. Text
// layout is never cached and counts in every load.
//
//   layout_bench [loads=20]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchGame.h"
#include "bench/BenchSkins.h"
#include "platform/gale/Resources.h"
#include "runtime/Xml.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

// Rows of a panel, a button, a text, a box and a region placed against each other, with
// the defaults and definitions they use; a nested layout of its own rows; an align over
// the first buttons. About 1,000 elements in all.
std::string generatedDocument() {
  std::string doc = "<data>\n";
  doc += R"(<default name="button" width="80" height="20"><text size="10" color="0x202020"/></default>)" "\n";
  doc += R"(<default name="text" size="9" color="0xffffff" width="120"/>)" "\n";
  doc += R"(<definition name="wide" width="160"/><definition name="tall" height="40"/>)" "\n";
  auto rows = [](std::string& out, const std::string& prefix, int count) {
    static const char* kPanelSizes[] = {R"(width="100" height="40")", R"(width="120" height="30")",
                                        R"(width="60" height="60")", R"(width="200" height="24")"};
    for (int i = 0; i < count; ++i) {
      const std::string n = prefix + std::to_string(i);
      const std::string above = i == 0 ? "screen" : prefix + std::to_string(i - 1);
      out += "<chrome name=\"p" + n + "\" x=\"" + std::to_string(10 + (i % 8) * 150) + "\" y=\"" +
             std::to_string(10 + (i / 8) * 12) + "\" " + kPanelSizes[i % 4] + "/>\n";
      out += "<button name=\"b" + n + "\" label=\"Item " + n + "\"" + (i % 3 == 0 ? " use_def=\"wide\"" : "") +
             "><anchor x=\"p" + n + ".left\" y=\"p" + n + ".bottom\"/><param type=\"int\" value=\"" + std::to_string(i) +
             "\"/></button>\n";
      out += "<text name=\"t" + n + "\" text=\"Caption " + n + "\" x=\"b" + n + ".right+4\" y=\"b" + n + ".top\"" +
             (i % 2 ? " use_def=\"tall\"" : "") + "/>\n";
      out += "<box name=\"x" + n + "\" width=\"" + std::to_string(20 + (i % 3) * 10) + "\" height=\"12\" x=\"t" + n +
             ".right\" y=\"5%\"/>\n";
      out += "<region name=\"r" + n + "\" width=\"b" + n + ".width*2\" height=\"10\" x=\"" + above + ".left+2\"/>\n";
    }
  };
  rows(doc, "", 180);
  doc += R"(<align axis="horizontal" spacing="4" resize="true"><bounds left="0" right="1280"/><objects value=")";
  for (int i = 0; i < 10; ++i) doc += (i ? ",b" : "b") + std::to_string(i);
  doc += "\"/></align>\n";
  doc += R"(<layout name="nested" x="10%" y="50%">)" "\n";
  rows(doc, "n", 20);
  doc += "</layout>\n</data>\n";
  return doc;
}

int countElements(const rt::Ref<rt::Xml>& x) {
  int n = 0;
  for (const auto& child : x->elements()) n += 1 + countElements(child);
  return n;
}

// Milliseconds of one load of a fresh copy of the document into a new root container.
double loadMillis(const rt::Ref<rt::Xml>& document) {
  auto copy = document->deepCopy();
  auto start = std::chrono::steady_clock::now();
  auto ui = VxUI::allocate(copy);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ui->destroy();
  return ms;
}

}  // namespace

class LayoutBenchState : public VxState {
  RT_CLASS(LayoutBenchState, VxState, "bench.LayoutBenchState")
};
RT_REGISTER(LayoutBenchState)
void LayoutBenchState::bind(rt::ClassBuilder<LayoutBenchState>& c) { c.constructor<>(); }

int main(int argc, char** argv) {
  const int loads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  auto app = benchgame::openWindow("layout bench");
  benchgame::ServedImages skins(
      "layout_bench", {VxUIAssets::IMG_BUTTON, VxUIAssets::IMG_BUTTON_TOGGLE, VxUIAssets::IMG_CHROME,
                       VxUIAssets::IMG_CHECK_BOX, VxUIAssets::IMG_CHECK_MARK});
  if (!skins.ok()) {
    std::fprintf(stderr, "layout_bench: the skin images are missing\n");
    return 1;
  }
  benchgame::startGame(*app, LayoutBenchState::staticClass());
  for (int i = 0; i < 3; ++i) benchgame::frame(*app);
  VxG::width = 1280;
  VxG::height = 720;

  auto generated = rt::Xml::parse(rt::String(generatedDocument()))->firstElement();
  auto popupBytes = gale::Resources::get("__ASSET__:file___ASSET__vexel_vexel_ui_xml_default_popup_xml");
  if (!popupBytes) {
    std::fprintf(stderr, "layout_bench: the popup document is missing\n");
    return 1;
  }
  auto popup = rt::Xml::parse(popupBytes->toString())->firstElement();

  VxG::bitmap->reset();
  const double cold = loadMillis(generated);
  double warm = 0;
  for (int i = 0; i < loads; ++i) warm += loadMillis(generated);
  warm /= loads;
  double popupMs = 0;
  loadMillis(popup);
  for (int i = 0; i < loads; ++i) popupMs += loadMillis(popup);
  popupMs /= loads;

  const int widgets = static_cast<int>(generated->elements().size()) +
                      static_cast<int>(generated->firstElementNamed("layout")->elements().size());
  std::printf("generated document, %d elements (%d at the top level or in the nested layout, the rest anchors and parameters):\n",
              countElements(generated), widgets);
  std::printf("  first load, graphic cache empty: %.2f ms\n", cold);
  std::printf("  later loads, paintings cached:   %.2f ms per load (%d loads)\n", warm, loads);
  std::printf("  painting in the first load:      %.2f ms\n", cold - warm);
  std::printf("embedded popup document: %.3f ms per load (%d loads)\n", popupMs, loads);
  return 0;
}
