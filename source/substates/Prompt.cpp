/*
 * Asks a yes-or-no question in two stages. The constructor code stores the callbacks and texts and
 * makes the two buttons; create later draws the panels, adds everything in draw order and places
 * it, so it relies on the buttons being there already. Each panel is a plain rectangle whose
 * corners are cleared and then refilled row by row to look round. A button press runs its stored
 * callback and then closes the prompt, and the immediate-accept path does the same without
 * building any panel.
 */
#include "source/substates/Prompt.h"

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/text/VxText.h"

namespace substates {

RT_REGISTER(Prompt)
void Prompt::bind(rt::ClassBuilder<Prompt>& c) {
  c.field("selected", &Prompt::selected);
  c.field("okc", &Prompt::okc);
  c.field("cancelc", &Prompt::cancelc);
  c.field("theText", &Prompt::theText);
  c.field("goAnyway", &Prompt::goAnyway);
  c.field("panel", &Prompt::panel);
  c.field("panelbg", &Prompt::panelbg);
  c.field("buttonAccept", &Prompt::buttonAccept);
  c.field("buttonNo", &Prompt::buttonNo);
  c.field("cornerSize", &Prompt::cornerSize);
  c.method("create", &Prompt::create);
  c.method("makeSelectorGraphic", &Prompt::makeSelectorGraphic, {"panel", "w", "h", "color"});
  c.method("drawCircleCornerOnSelector", &Prompt::drawCircleCornerOnSelector, {"panel", "flipX", "flipY", "color"});
  const rt::Value none;
  c.constructor<rt::String, int32_t, rt::Value, rt::Value, bool, rt::String, rt::String>(
      {{"promptText", ""}, {"defaultSelected", 0}, {"okCallback", none}, {"cancelCallback", none},
       {"acceptOnDefault", false}, {"option1", none}, {"option2", none}});
}

void Prompt::construct(const rt::String& promptText, int32_t defaultSelected, rt::Value okCallback,
                       rt::Value cancelCallback, bool acceptOnDefault, const rt::String& option1,
                       const rt::String& option2) {
  cornerSize = 10;
  goAnyway = false;
  theText = "";
  selected = defaultSelected;
  okc = std::move(okCallback);
  cancelc = std::move(cancelCallback);
  theText = promptText;
  goAnyway = acceptOnDefault;
  // Only a null label falls back to its default. The button positions given below are provisional,
  // since create centres both buttons and then moves them.
  const rt::String acceptLabel = option1.isNull() ? rt::String("OK") : option1;
  const rt::String cancelLabel = option2.isNull() ? rt::String("CANCEL") : option2;
  // Weak: the prompt owns its buttons, whose callbacks must not keep it alive.
  buttonAccept = rt::make<vexel::ui::VxButton>(473.3, 450, acceptLabel, rt::bindWeak(this, &Prompt::accept));
  buttonNo = rt::make<vexel::ui::VxButton>(633.3, 450, cancelLabel, rt::bindWeak(this, &Prompt::cancel));
  MusicBeatSubstate::construct();
}

void Prompt::accept() {
  // The callback runs before the close, so it sees the prompt still open, and an exception from it
  // would skip the close.
  if (!okc.isNull()) rt::call(okc, {});
  close();
}

void Prompt::cancel() {
  if (!cancelc.isNull()) rt::call(cancelc, {});
  close();
}

void Prompt::create() {
  MusicBeatSubstate::create();
  // Returns before anything is added, so panel and panelbg stay null on this path and the buttons
  // are never shown.
  if (goAnyway) {
    if (!okc.isNull()) rt::call(okc, {});
    close();
    return;
  }
  panel = rt::make<vexel::VxSprite>(0, 0);
  panelbg = rt::make<vexel::VxSprite>(0, 0);
  makeSelectorGraphic(panel, 300, 150, static_cast<int32_t>(0xFF999999));
  // Four pixels larger each way than the grey panel and centred like it, so 2 black pixels show on
  // every side. It is added first to lie underneath.
  makeSelectorGraphic(panelbg, 304, 154, static_cast<int32_t>(0xFF000000));
  for (const auto& p : {panel, panelbg}) {
    p->scrollFactor.set(0, 0);
    p->screenCenter();
  }
  add(panelbg);
  add(panel);
  add(buttonAccept);
  add(buttonNo);
  auto text = rt::make<vexel::text::VxText>(buttonNo->get_width() * 2, panel->y, 300, theText, 16);
  text->set_alignment("center");
  add(text);
  text->screenCenter();
  buttonAccept->screenCenter();
  buttonNo->screenCenter();
  // Both buttons start at the centre and move apart by the same distance, taken from buttonNo: a
  // width of 90 gives 60 pixels each way. Their tops end up 120 pixels below the panel's top (150
  // - 30).
  buttonAccept->set_x(buttonAccept->x - buttonNo->get_width() / 1.5);
  buttonAccept->set_y(panel->y + panel->get_height() - 30);
  buttonNo->set_x(buttonNo->x + buttonNo->get_width() / 1.5);
  buttonNo->set_y(panel->y + panel->get_height() - 30);
  text->scrollFactor.set(0, 0);
}

void Prompt::makeSelectorGraphic(rt::Ref<vexel::VxSprite> target, int32_t w, int32_t h, int32_t color) {
  target->makeGraphic(w, h, color);
  auto pixels = target->get_pixels();
  const int32_t width = rt::clampToInt(target->get_width());
  const int32_t height = rt::clampToInt(target->get_height());
  pixels->fillRect(0, 190, width, 5, 0);
  // Colour 0 is fully transparent. Each corner square has to be emptied before its rows are drawn,
  // or the square corner would remain behind the curve.
  pixels->fillRect(0, 0, cornerSize, cornerSize, 0);
  drawCircleCornerOnSelector(target, false, false, color);
  pixels->fillRect(width - cornerSize, 0, cornerSize, cornerSize, 0);
  drawCircleCornerOnSelector(target, true, false, color);
  pixels->fillRect(0, height - cornerSize, cornerSize, cornerSize, 0);
  drawCircleCornerOnSelector(target, false, true, color);
  pixels->fillRect(width - cornerSize, height - cornerSize, cornerSize, cornerSize, 0);
  drawCircleCornerOnSelector(target, true, true, color);
}

void Prompt::drawCircleCornerOnSelector(rt::Ref<vexel::VxSprite> target, bool flipX, bool flipY, int32_t color) {
  // Right-hand rows all start at the corner's inner edge and differ only in width, while left-hand
  // rows take their start from the table. For a width of 300 the right-hand start is 290.
  const double antiX = target->get_width() - cornerSize;
  double antiY = flipY ? target->get_height() - 3 : 0;
  struct Row {
    int32_t x, d, w, h;
  };
  // Rows run from the corner's inner side towards the outer edge, getting shorter; d is the
  // distance from antiY.
  static const Row rows[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1},
                             {5, 3, 6, 1},  {6, 2, 5, 1}, {8, 1, 3, 1}};
  auto pixels = target->get_pixels();
  for (int i = 0; i < 7; ++i) {
    const Row& r = rows[i];
    const int32_t x = flipX ? rt::clampToInt(antiX) : r.x;
    // At the top antiY is 0, so the absolute value turns -8 into row 8. At the bottom of a 150
    // high panel the first row is 147 - 8 = 139.
    const int32_t y = rt::clampToInt(std::trunc(std::fabs(antiY - r.d)));
    pixels->fillRect(x, y, r.w, r.h, color);
    // Makes up for the first two rows being taller than one pixel. At height 150 they cover 139 to
    // 141 and 142 to 143, and the next starts at 149 - 5 = 144, leaving no gap.
    if (i < 2 && flipY) antiY += 1;
  }
}

}  // namespace substates
