/*
 * Builds a settings page from its option rows and routes key presses to the selected one.
 * changeSelection keeps curSelected, curOption, the description and the dimming in step, and
 * update acts on curOption according to its kind. Values are written through the row, its change
 * call follows, and the text or check box is then refreshed from the row's value. While bindingKey
 * is set, the capture steps take over and the list ignores its keys. Labels, value texts and check
 * boxes carry their row's index as ID, which ties the groups to optionsArray.
 */
#include "source/options/BaseOptionsMenu.h"

#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "source/objects/AttachedText.h"
#include "source/objects/CheckboxThingie.h"
#include "source/options/OptionsArt.h"
#include "source/substates/RowRules.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"

namespace options {

RT_REGISTER(BaseOptionsMenu)
void BaseOptionsMenu::bind(rt::ClassBuilder<BaseOptionsMenu>& c) {
  c.field("curOption", &BaseOptionsMenu::curOption);
  c.field("curSelected", &BaseOptionsMenu::curSelected);
  c.field("optionsArray", &BaseOptionsMenu::optionsArray);
  c.field("grpOptions", &BaseOptionsMenu::grpOptions);
  c.field("checkboxGroup", &BaseOptionsMenu::checkboxGroup);
  c.field("grpTexts", &BaseOptionsMenu::grpTexts);
  c.field("descBox", &BaseOptionsMenu::descBox);
  c.field("descText", &BaseOptionsMenu::descText);
  c.field("title", &BaseOptionsMenu::title);
  c.field("rpcTitle", &BaseOptionsMenu::rpcTitle);
  c.field("bg", &BaseOptionsMenu::bg);
  c.field("box", &BaseOptionsMenu::box);
  c.field("optxt", &BaseOptionsMenu::optxt);
  c.field("nextAccept", &BaseOptionsMenu::nextAccept);
  c.field("holdTime", &BaseOptionsMenu::holdTime);
  c.field("holdValue", &BaseOptionsMenu::holdValue);
  c.field("bindingKey", &BaseOptionsMenu::bindingKey);
  c.field("holdingEsc", &BaseOptionsMenu::holdingEsc);
  c.field("bindingBlack", &BaseOptionsMenu::bindingBlack);
  c.field("bindingText", &BaseOptionsMenu::bindingText);
  c.field("bindingText2", &BaseOptionsMenu::bindingText2);
  c.field("MAX_KEYBIND_WIDTH", &BaseOptionsMenu::MAX_KEYBIND_WIDTH);
  c.method("addOption", &BaseOptionsMenu::addOption, {"option"});
  c.method("changeSelection", &BaseOptionsMenu::changeSelection, {{"change", 0}});
  c.method("update", &BaseOptionsMenu::update, {"elapsed"});
  // The pointer names the base's method, but the call is virtual, so this page's own destroy runs.
  c.method("destroy", &vexel::VxState::destroy);
  c.method("updateTextFrom", &BaseOptionsMenu::updateTextFrom, {"option"});
  c.method("reloadCheckboxes", &BaseOptionsMenu::reloadCheckboxes);
  c.method("bindingKeyUpdate", &BaseOptionsMenu::bindingKeyUpdate, {"elapsed"});
  c.method("closeBinding", &BaseOptionsMenu::closeBinding);
  c.method("updateBind", &BaseOptionsMenu::updateBind, {{"text", rt::Value()}, {"option", rt::Value()}});
  c.method("playstationCheck", &BaseOptionsMenu::playstationCheck, {"alpha"});
  c.constructor<>();
}

namespace {

using backend::playMenuSound;
using vexel::VxG;
using Group = vexel::group::VxTypedGroup;

// The description stands at y 600 whichever row is selected (standing above a low row
// it would cover the rows above that one); only a text too tall to end on the screen
// stands higher. Its box starts 10 above the text.
constexpr double kDescriptionTop = 600;
constexpr double kBoxAbove = 10;

// Without a Controls instance the keyboard is assumed.
bool controllerMode() { return backend::Controls::instance && backend::Controls::instance->controllerMode; }

bool isNumberKind(const rt::String& kind) { return kind == "int" || kind == "float" || kind == "percent"; }

// A number row's value as the row holds it: whole for "int", rounded for the others.
rt::Value numberValue(const rt::String& kind, double value, int32_t decimals) {
  // Halves round upward: 2.5 becomes 3 and -2.5 becomes -2.
  if (kind == "int") return rt::Value(rt::clampToInt(std::floor(value + 0.5)));
  return rt::Value(vexel::math::VxMath::roundDecimal(value, decimals));
}

}  // namespace

void BaseOptionsMenu::construct() {
  MAX_KEYBIND_WIDTH = 320;
  holdingEsc = 0;
  bindingKey = false;
  holdValue = 0;
  holdTime = 0;
  // Row keys are ignored until this has counted down to 0 in update; moving the selection and
  // going back work at once.
  nextAccept = substates::rowrules::kIgnoredUpdates;
  curSelected = 0;
  curOption = nullptr;
  MusicBeatSubstate::construct();

  // What the page set before this ran is kept.
  if (title.isNull()) title = "Options";
  if (rpcTitle.isNull()) rpcTitle = "Options Menu";
  backend::DiscordClient::changePresence(rpcTitle, nullptr);

  bg = art::background();
  add(bg);
  box = art::picture("options box2");
  add(box);

  grpOptions = rt::make<Group>();
  add(grpOptions);
  grpTexts = rt::make<Group>();
  add(grpTexts);
  checkboxGroup = rt::make<Group>();
  add(checkboxGroup);

  descBox = rt::make<vexel::VxSprite>();
  // A single black pixel is enough, since placeDescription stretches it to fit each text.
  descBox->makeGraphic(1, 1, static_cast<int32_t>(0xFF000000u));
  descBox->set_alpha(kDimmed);
  add(descBox);

  descText = rt::make<vexel::text::VxText>(50, kDescriptionTop, 1180, "", 32);
  descText->setFormat(backend::Paths::font("osdmono.ttf"), 32, static_cast<int32_t>(0xFFFFFFFFu), "center",
                      vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
  descText->scrollFactor->set(0, 0);
  descText->set_borderSize(2.4);
  add(descText);

  optxt = art::banner();
  add(optxt);

  // No rows is the null-object error: every page needs at least one.
  for (int32_t i = 0; i < optionsArray->length(); i++) addRow(i, optionsArray->get(i));

  // A change of 0 selects the first row, which sets curOption, the description and the dimming. It
  // needs the rows in place and also plays the scroll sound.
  changeSelection();
  reloadCheckboxes();
}

void BaseOptionsMenu::addRow(int32_t index, const rt::Ref<Option>& option) {
  auto label = rt::make<objects::Alphabet>(290, 60, option->name, false);
  label->isMenuItem = true;
  label->targetY = index;
  label->ID = index;
  grpOptions->add(label);

  if (option->get_type() == "bool") {
    auto check = rt::make<objects::CheckboxThingie>(label->x + 105, label->y, option->readValue().toText() == "true");
    check->sprTracker = label;
    check->ID = index;
    checkboxGroup->add(check);
  } else {
    // Rows without a check box start further left, leaving room for the value, which trails the
    // label's own width by 60.
    label->set_x(100);
    label->startPosition->x -= 100;
    auto valueText = rt::make<objects::AttachedText>(option->readValue().toText(), rt::Value(label->get_width() + 60));
    valueText->sprTracker = label;
    valueText->copyAlpha = true;
    valueText->ID = index;
    grpTexts->add(valueText);
    // updateBind finds the drawn text again through child when it has to replace it.
    option->child = valueText;
  }
  updateTextFrom(option);
}

rt::Ref<Option> BaseOptionsMenu::addOption(rt::Ref<Option> option) {
  // Makes the list on first use, so a page can add rows before this class's construct runs; that
  // construct does not clear them.
  if (!optionsArray || optionsArray->length() == 0) optionsArray = rt::make<rt::Array<rt::Ref<Option>>>();
  optionsArray->push(option);
  return option;
}

void BaseOptionsMenu::changeSelection(int32_t change) {
  const int32_t count = optionsArray->length();
  // The sum can leave the list, as with -1 from row 0, and has to be wrapped before it is used as
  // an index below.
  curSelected = substates::rowrules::wrapped(curSelected + change, count);

  descText->set_text(optionsArray->get(curSelected)->description);
  placeDescription();

  int32_t n = 0;
  for (const rt::Ref<vexel::VxBasic>& member : *grpOptions->members) {
    if (auto label = rt::dynamicCast<objects::Alphabet>(member)) {
      // The target is the row's own index, not its distance from the selection, so the list stays
      // in place while the selection moves.
      label->targetY = n;
      label->set_alpha(label->ID == curSelected ? 1 : kDimmed);
    }
    n++;
  }
  // Check-box rows have no value text, so a text's position in this group is not its row number.
  // With an on/off row first and a number row second, the number's text is at position 0 with ID
  // 1.
  for (const rt::Ref<vexel::VxBasic>& member : *grpTexts->members)
    if (auto text = rt::dynamicCast<objects::Alphabet>(member)) text->set_alpha(text->ID == curSelected ? 1 : kDimmed);

  curOption = optionsArray->get(curSelected);
  playMenuSound("scrollMenu");
}

void BaseOptionsMenu::placeDescription() {
  // On a screen 720 high, a text 100 high stays at 600, while one 150 high moves up to 570.
  descText->set_y(std::min(kDescriptionTop, VxG::height - descText->get_height()));
  descBox->setPosition(descText->x - kBoxAbove, descText->y - kBoxAbove);
  // The extra 20 in width leaves 10 on each side; the extra 25 in height leaves 10 above and 15
  // below.
  descBox->setGraphicSize(rt::clampToInt(descText->get_width() + 20),
                          rt::clampToInt(descText->get_height() + 25));
  descBox->updateHitbox();
}

void BaseOptionsMenu::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  // Stands before the capture branch, so it also runs on updates that return early.
  volumeKeys_.update();
  // Returning here keeps a key pressed for the binding from also moving the selection or leaving
  // the page.
  if (bindingKey) {
    bindingKeyUpdate(elapsed);
    return;
  }

  const rt::Ref<backend::Controls> controls = get_controls();
  if (controls->get_UI_UP_P()) changeSelection(-1);
  if (controls->get_UI_DOWN_P()) changeSelection(1);

  if (controls->get_BACK()) {
    close();
    playMenuSound("cancelMenu");
  }

  if (nextAccept <= 0 && curOption) {
    // Held locally so that the write and the change call reach the same row even if a callback
    // moves the selection.
    const rt::Ref<Option> row = curOption;
    const rt::String kind = row->get_type();
    if (kind == "bool") {
      if (controls->get_ACCEPT()) {
        playMenuSound("scrollMenu");
        // Anything other than true counts as off, so the first accept on such a value turns it on.
        row->writeValue(rt::Value(!(row->readValue() == rt::Value(true))));
        row->change();
        reloadCheckboxes();
      }
    } else if (kind == "keybind") {
      if (controls->get_ACCEPT()) openBinding();
    } else {
      changeValue(row, elapsed);
    }
    if (controls->get_RESET()) resetRow(optionsArray->get(curSelected));
  }

  // Counted after the check, so a start of 5 ignores five updates and the sixth is the first to
  // accept.
  if (nextAccept > 0) nextAccept--;
}

void BaseOptionsMenu::destroy() {
  // Finished here because update, which otherwise drives the helper, no longer runs once the page
  // is gone.
  volumeKeys_.finish();
  MusicBeatSubstate::destroy();
}

// A fresh press changes the value by one step or one choice. Holding past kHoldDelay scrolls
// numbers continuously instead, starting from the value that the press left in holdValue.
void BaseOptionsMenu::changeValue(const rt::Ref<Option>& option, double elapsed) {
  Option& row = *option;
  const rt::Ref<backend::Controls> controls = get_controls();
  const rt::String kind = row.get_type();
  if (controls->get_UI_LEFT() || controls->get_UI_RIGHT()) {
    const bool pressed = controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P();
    // With both directions held, left wins for numbers.
    const bool left = controls->get_UI_LEFT();
    if (holdTime > substates::rowrules::kHoldDelay || pressed) {
      if (pressed) {
        if (isNumberKind(kind)) {
          const double step = row.changeValue.toFloat();
          // Steps from the row's stored value, not from the previous holdValue, which may belong
          // to another row.
          holdValue = substates::rowrules::stepped(kind, row.readValue().toFloat(), left ? -step : step, row.minValue,
                                                   row.maxValue, row.decimals);
          row.writeValue(kind == "int" ? rt::Value(rt::clampToInt(holdValue)) : rt::Value(holdValue));
        } else if (kind == "string" && row.options && row.options->length() > 0) {
          const int32_t n =
              substates::rowrules::nextChoice(row.curOption, row.options->length(), controls->get_UI_LEFT_P());
          row.curOption = n;
          row.writeValue(rt::Value(row.options->get(n)));
        }
        // A kind this page does not know changes no value, but still answers the press.
        updateTextFrom(option);
        row.change();
        playMenuSound("scrollMenu");
      } else if (kind != "string") {
        // Keeping the sum unrounded lets slow scrolling advance. For an "int" row at 3 with
        // scrollSpeed 20 and updates of 0.02, each adds 0.4: the sum runs 3.4, 3.8, 4.2 and the
        // row gets 3, 4, 4. Summing the rounded values would stay at 3.
        holdValue += row.scrollSpeed * elapsed * (left ? -1 : 1);
        holdValue = substates::rowrules::bounded(holdValue, row.minValue, row.maxValue);
        // The written value is rounded; the running one keeps the exact sum.
        if (isNumberKind(kind)) row.writeValue(numberValue(kind, holdValue, row.decimals));
        updateTextFrom(option);
        row.change();
      }
    }
    if (kind != "string") holdTime += elapsed;
  } else if (controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R()) {
    // Scrolling is silent while it lasts; one sound marks its end, and a short press gets no
    // second one.
    if (holdTime > substates::rowrules::kHoldDelay) playMenuSound("scrollMenu");
    holdTime = 0;
  }
}

void BaseOptionsMenu::resetRow(const rt::Ref<Option>& row) {
  const rt::String kind = row->get_type();
  if (kind != "keybind") {
    row->writeValue(row->defaultValue);
    if (kind != "bool") {
      // The choice index has to follow the restored value, or the next press would step from the
      // old choice. It becomes -1 when there are no options.
      if (kind == "string") row->curOption = row->options ? row->options->indexOf(row->readValue().toText()) : -1;
      updateTextFrom(row);
    }
  } else {
    // Only the default of the device in use is written to the row.
    row->writeValue(rt::Reflect::field(rt::Value(row->defaultKeys), controllerMode() ? "gamepad" : "keyboard"));
    updateBind(nullptr, row);
  }
  row->change();
  playMenuSound("cancelMenu");
  // An on/off row has no text to refresh, so its reset becomes visible through this call.
  reloadCheckboxes();
}

void BaseOptionsMenu::updateTextFrom(rt::Ref<Option> option) {
  // Key names need their own display form and width limit, so these rows get a new text instead of
  // a formatted value.
  if (option->get_type() == "keybind") {
    updateBind(nullptr, option);
    return;
  }
  option->set_text(substates::rowrules::valueText(option->displayFormat, option->readValue(), option->defaultValue,
                                                  option->get_type() == "percent"));
}

// Redraws every box from its row's current value. The lookup uses the ID because the group holds
// only the on/off rows.
void BaseOptionsMenu::reloadCheckboxes() {
  for (const rt::Ref<vexel::VxBasic>& member : *checkboxGroup->members)
    if (auto check = rt::dynamicCast<objects::CheckboxThingie>(member))
      check->set_daValue(optionsArray->get(check->ID)->readValue().toText() == "true");
}

// ---- key capture ----

void BaseOptionsMenu::openBinding() {
  // Calls off the request made by an earlier closeBinding, in case a new capture starts while it
  // is still pending.
  volumeKeys_.cancel();
  const capture::Overlay overlay = capture::open(*this, "Rebinding " + curOption->name);
  // The overlay's parts are kept because closeBinding has to hand them back to capture::close.
  bindingBlack = overlay.black;
  bindingText = overlay.heading;
  bindingText2 = overlay.help;
  bindingKey = true;
  // Each capture starts its hold count afresh, so time from an earlier one does not carry over.
  holdingEsc = 0;
}

void BaseOptionsMenu::bindingKeyUpdate(double elapsed) {
  const bool gamepad = controllerMode();
  const capture::Step step = capture::step(holdingEsc, elapsed, gamepad);
  // Until the capture reaches a result, nothing is stored and the overlay stays.
  if (step.kind == capture::Step::Waiting) return;
  // Deleted stores "NONE" and Bound stores the captured name. Any other result leaves the bind
  // alone and just closes, with the cancel sound.
  if (step.kind == capture::Step::Deleted) {
    storeBind(*curOption, "NONE");
    updateBind(capture::displayName("NONE", gamepad));
  } else if (step.kind == capture::Step::Bound) {
    // The row stores one form of the name and the page draws another, so the two are worked out
    // separately.
    const rt::String name = capture::storedName(step.code, gamepad);
    storeBind(*curOption, name);
    updateBind(capture::displayName(name, gamepad));
  }
  playMenuSound(step.kind == capture::Step::Bound ? "confirmMenu" : "cancelMenu");
  closeBinding();
}

void BaseOptionsMenu::storeBind(Option& row, const rt::String& name) {
  const char* device = controllerMode() ? "gamepad" : "keyboard";
  // Sets only the field of the device in use; the other device's bind in the pair stays.
  rt::Reflect::setField(rt::Value(row.keys), device, name);
  row.writeValue(name);
}

void BaseOptionsMenu::closeBinding() {
  // Cleared so that the next update handles the list again.
  bindingKey = false;
  capture::close(*this, {bindingBlack, bindingText, bindingText2});
  bindingBlack = nullptr;
  bindingText = nullptr;
  bindingText2 = nullptr;
  volumeKeys_.request();
}

// Replaces a key row's drawn text with a new one. Without a text it shows the row's stored value,
// and without an option it works on the selected row.
void BaseOptionsMenu::updateBind(rt::String text, rt::Ref<Option> option) {
  if (!option) option = curOption;
  const bool gamepad = controllerMode();
  if (text.isNull()) {
    const rt::Value value = option->readValue();
    // A row with no stored bind is shown like one that was cleared.
    text = capture::displayName(value.isNull() ? rt::String("NONE") : value.toText(), gamepad);
  }
  const rt::Ref<objects::AttachedText> old = rt::dynamicCast<objects::AttachedText>(option->child);
  // The old text's offset, tracked label, ID and position carry over, so the new one sits in the
  // same place and changeSelection still finds it by row.
  auto shown = rt::make<objects::AttachedText>(text, rt::Value(old ? old->offsetX : 0));
  shown->copyAlpha = true;
  if (old) {
    shown->sprTracker = old->sprTracker;
    shown->ID = old->ID;
  }
  // Done before the width is measured for the squeeze below: with a limit of 320, a name 400 wide
  // gets scale 0.8 and one 200 wide keeps 1.
  playstationCheck(shown);
  // A long name is squeezed to the widest a key name is drawn.
  shown->set_scaleX(std::min(1.0, MAX_KEYBIND_WIDTH / shown->get_width()));
  if (old) shown->setPosition(old->x, old->y);
  option->child = shown;
  // Stays -1 when there was no earlier text or the group does not hold it; the new text is then
  // simply added.
  const int32_t at = old ? grpTexts->members->indexOf(rt::Ref<vexel::VxBasic>(old)) : -1;
  if (at < 0) {
    grpTexts->add(shown);
    return;
  }
  // The new text takes the old one's slot, which keeps the group's order. The old one is then
  // removed by reference, and discarded only after both the row and the group have let go of it.
  grpTexts->insert(at, shown);
  grpTexts->remove(old, true);
  vexel::util::VxDestroyUtil::discard(old);
}

void BaseOptionsMenu::playstationCheck(rt::Ref<objects::Alphabet> alpha) {
  if (alpha) capture::playstationCheck(*alpha, controllerMode());
}

}  // namespace options
