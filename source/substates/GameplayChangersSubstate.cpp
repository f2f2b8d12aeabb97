/*
 * Builds a list of modifier rows over a darkened screen and turns key presses into writes to the
 * gameplay settings. construct fills optionsArray through getOptions, then addRow gives each row a
 * label plus either a check box or a value text. update moves the selection and hands the current
 * row to stepOnce on a press, or to holdStep once a key has been held long enough; those two share
 * holdValue. A row's index in optionsArray ties the parts together: labels match it by their order
 * in grpOptions, value texts and check boxes by their ID.
 */
#include "source/substates/GameplayChangersSubstate.h"

#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/MenuSound.h"
#include "source/objects/AttachedText.h"
#include "source/objects/CheckboxThingie.h"
#include "source/substates/RowRules.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxMath.h"

namespace substates {

RT_REGISTER(GameplayChangersSubstate)
void GameplayChangersSubstate::bind(rt::ClassBuilder<GameplayChangersSubstate>& c) {
  c.field("curOption", &GameplayChangersSubstate::curOption);
  c.field("curSelected", &GameplayChangersSubstate::curSelected);
  c.field("optionsArray", &GameplayChangersSubstate::optionsArray);
  c.field("grpOptions", &GameplayChangersSubstate::grpOptions);
  c.field("checkboxGroup", &GameplayChangersSubstate::checkboxGroup);
  c.field("grpTexts", &GameplayChangersSubstate::grpTexts);
  c.field("nextAccept", &GameplayChangersSubstate::nextAccept);
  c.field("holdTime", &GameplayChangersSubstate::holdTime);
  c.field("holdValue", &GameplayChangersSubstate::holdValue);
  c.method("update", &GameplayChangersSubstate::update, {"elapsed"});
  c.method("getOptions", &GameplayChangersSubstate::getOptions);
  c.method("changeSelection", &GameplayChangersSubstate::changeSelection, {{"change", 0}});
  c.method("updateTextFrom", &GameplayChangersSubstate::updateTextFrom, {"option"});
  c.method("reloadCheckboxes", &GameplayChangersSubstate::reloadCheckboxes);
  c.method("clearHold", &GameplayChangersSubstate::clearHold);
  c.method("getOptionByName", &GameplayChangersSubstate::getOptionByName, {"name"});
  c.constructor<>();
}

namespace {

using vexel::VxG;
using Group = vexel::group::VxTypedGroup;

constexpr double kHoldDelay = rowrules::kHoldDelay;
// Serves twice: the opacity of the black backdrop and that of the rows that are not selected.
constexpr double kDimmed = 0.6;

bool isTrue(const rt::Value& v) { return v.asBool(); }

rt::Ref<Group> newGroup() { return rt::make<Group>(); }

// Makes a "float" row with a default of 1. Its decimals stay at the option's own 1, which suits a
// step of 0.1; a row with a step of 0.05 must raise them to 2, or holdStep would round the last
// digit away.
rt::Ref<GameplayOption> numberRow(const char* name, const char* key, double scrollSpeed, double minValue,
                                  double maxValue, double changeValue, const char* displayFormat) {
  auto row = rt::make<GameplayOption>(name, key, "float", rt::Value(1));
  row->scrollSpeed = scrollSpeed;
  row->minValue = rt::Value(minValue);
  row->maxValue = rt::Value(maxValue);
  row->changeValue = rt::Value(changeValue);
  row->displayFormat = displayFormat;
  return row;
}

}  // namespace

// The groups and optionsArray must exist before addRow runs, and the rows before changeSelection,
// which sets curOption and dims the other rows. That first call also plays the scroll sound.
void GameplayChangersSubstate::construct() {
  curOption = nullptr;
  curSelected = 0;
  optionsArray = rt::make<rt::Array<rt::Ref<GameplayOption>>>();
  nextAccept = kIgnoredFrames;
  holdTime = 0;
  holdValue = 0;
  MusicBeatSubstate::construct();

  auto bg = rt::make<vexel::VxSprite>();
  bg->makeGraphic(VxG::width, VxG::height, static_cast<int32_t>(0xFF000000));
  bg->set_alpha(kDimmed);
  add(bg);

  // Check boxes draw over value texts, which draw over the names.
  grpOptions = newGroup();
  add(grpOptions);
  grpTexts = newGroup();
  add(grpTexts);
  checkboxGroup = newGroup();
  add(checkboxGroup);

  getOptions();
  for (int32_t i = 0; i < optionsArray->length(); i++) addRow(i, optionsArray->get(i));

  changeSelection();
  reloadCheckboxes();
}

// `index` must be the row's place in optionsArray: it becomes the ID by which reloadCheckboxes and
// changeSelection find the row again.
void GameplayChangersSubstate::addRow(int32_t index, const rt::Ref<GameplayOption>& option) {
  auto label = rt::make<objects::Alphabet>(200, 360, option->name, true);
  label->isMenuItem = true;
  label->setScale(0.8);
  label->targetY = index;
  grpOptions->add(label);

  if (option->get_type() == "bool") {
    label->set_x(label->x + 90);  // through the setter: the letters move with the row
    // The start position moves by the same 90 as the label, so that the snap below keeps the room
    // made for the check box.
    label->startPosition->x += 90;
    label->snapToPosition();
    auto box = rt::make<objects::CheckboxThingie>(label->x - 105, label->y, isTrue(option->getValue()));
    box->sprTracker = label;
    box->offsetX -= 20;
    box->offsetY = -52;
    box->ID = index;
    checkboxGroup->add(box);
  } else {
    label->snapToPosition();
    auto valueText = rt::make<objects::AttachedText>(option->getValue().toText(), rt::Value(label->get_width() + 40),
                                                     rt::Value(0), true, rt::Value(0.8));
    valueText->sprTracker = label;
    valueText->copyAlpha = true;
    valueText->ID = index;
    grpTexts->add(valueText);
    // From here on the option writes its value into this text; a bool row gets no child.
    option->setChild(valueText);
  }
  // Puts the value through the row's display format, as the text was made from the bare value. For
  // a bool row this changes nothing, since there is no child to write to.
  updateTextFrom(option);
}

// Appends to optionsArray without emptying it, so a second call on the same array would double the
// rows. The order here is the order on screen.
void GameplayChangersSubstate::getOptions() {
  auto scrollType = rt::make<GameplayOption>("Scroll Type", "scrolltype", "string", rt::Value("multiplicative"),
                                             rt::Array<rt::String>::of({"multiplicative", "constant"}));
  optionsArray->push(scrollType);

  auto scrollSpeed = numberRow("Scroll Speed", "scrollspeed", 2, 0.35, 3, 0.05, "%vX");
  scrollSpeed->decimals = 2;
  // The saved scroll type decides the limit, so a stored constant speed of, say, 5 is within range
  // when the menu opens. followScrollType can't do this yet: it looks the speed row up in
  // optionsArray, where it is not pushed until below.
  if (scrollType->getValue().toText() == "constant") {
    scrollSpeed->displayFormat = "%v";
    scrollSpeed->maxValue = rt::Value(6);
  }
  optionsArray->push(scrollSpeed);

  auto rate = numberRow("Playback Rate", "songspeed", 1, 0.5, 3, 0.05, "%vX");
  rate->decimals = 2;
  optionsArray->push(rate);

  optionsArray->push(numberRow("Health Gain Multiplier", "healthgain", 2.5, 0, 5, 0.1, "%vX"));
  optionsArray->push(numberRow("Health Loss Multiplier", "healthloss", 2.5, 0.5, 5, 0.1, "%vX"));

  optionsArray->push(rt::make<GameplayOption>("Instakill on Miss", "instakill", "bool", rt::Value(false)));
  optionsArray->push(rt::make<GameplayOption>("Practice Mode", "practice", "bool", rt::Value(false)));
  optionsArray->push(rt::make<GameplayOption>("Botplay", "botplay", "bool", rt::Value(false)));
}

// Gives the first row with this name, or null if there is none.
rt::Ref<GameplayOption> GameplayChangersSubstate::getOptionByName(const rt::String& name) const {
  for (const rt::Ref<GameplayOption>& option : *optionsArray)
    if (option && option->name == name) return option;
  return nullptr;
}

void GameplayChangersSubstate::changeSelection(int32_t change) {
  const int32_t count = optionsArray->length();
  curSelected = rowrules::wrapped(curSelected + change, count);

  int32_t k = 0;
  for (const auto& member : *grpOptions->members) {
    if (auto label = rt::dynamicCast<objects::Alphabet>(member)) {
      // The distance from the selected row: with row 2 selected, row 0 gets -2, row 2 gets 0 and
      // row 3 gets 1. Zero therefore marks the selected label.
      label->targetY = k - curSelected;
      label->set_alpha(label->targetY == 0 ? 1 : kDimmed);
    }
    k++;
  }
  // Texts are matched by ID and not by position, because bool rows have none and the two would
  // drift apart.
  for (const auto& member : *grpTexts->members)
    if (auto text = rt::dynamicCast<objects::AttachedText>(member)) text->set_alpha(text->ID == curSelected ? 1 : kDimmed);

  curOption = optionsArray->get(curSelected);
  backend::playMenuSound("scrollMenu");
}

void GameplayChangersSubstate::updateTextFrom(rt::Ref<GameplayOption> option) {
  if (!option) return;
  option->set_text(rowrules::valueText(option->displayFormat, option->getValue(), option->defaultValue,
                                       option->get_type() == "percent"));
}

void GameplayChangersSubstate::reloadCheckboxes() {
  for (const auto& member : *checkboxGroup->members)
    if (auto box = rt::dynamicCast<objects::CheckboxThingie>(member)) {
      // The ID leads back to the row: the first box belongs to "Instakill on Miss", which is row
      // 5, not row 0.
      const rt::Ref<GameplayOption> row = optionsArray->get(box->ID);
      box->set_daValue(row && isTrue(row->getValue()));
    }
}

// holdStep is silent, so a long hold gets its sound here, on release. A short press has already
// had one from stepOnce.
void GameplayChangersSubstate::clearHold() {
  if (holdTime > kHoldDelay) backend::playMenuSound("scrollMenu");
  holdTime = 0;
}

// Moving and leaving work from the first frame; changing values waits for nextAccept to run out.
void GameplayChangersSubstate::update(double elapsed) {
  const rt::Ref<backend::Controls> controls = get_controls();
  if (controls->get_UI_UP_P()) changeSelection(-1);
  if (controls->get_UI_DOWN_P()) changeSelection(1);

  if (controls->get_BACK()) {
    // There is no return after closing, so the rest of this update still runs.
    close();
    backend::ClientPrefs::saveSettings();
    backend::playMenuSound("cancelMenu");
  }

  if (nextAccept <= 0 && curOption) {
    // A reference of its own keeps this row in use to the end of the block, even if a change
    // callback sets curOption to another row.
    const rt::Ref<GameplayOption> row = curOption;
    GameplayOption& option = *row;
    const rt::String kind = option.get_type();
    if (kind == "bool") {
      if (controls->get_ACCEPT()) {
        backend::playMenuSound("scrollMenu");
        option.setValue(rt::Value(!isTrue(option.getValue())));
        option.change();
        reloadCheckboxes();
      }
    } else if (controls->get_UI_LEFT() || controls->get_UI_RIGHT()) {
      const bool pressed = controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P();
      // A fresh press always takes one step, even after a long hold; without one, the value only
      // moves once the delay has passed.
      if (holdTime > kHoldDelay || pressed) {
        if (pressed) stepOnce(row, controls->get_UI_LEFT(), controls->get_UI_LEFT_P());
        else if (kind != "string") holdStep(row, elapsed, controls->get_UI_LEFT());
      }
      // Time is not counted for a "string" row, so its choices move once per press and never
      // repeat.
      if (kind != "string") holdTime += elapsed;
    } else if (controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R()) {
      clearHold();
    }
    if (controls->get_RESET()) resetAll();
  }

  // Counted down after the check above, so a start value of 2 would ignore exactly two updates.
  if (nextAccept > 0) nextAccept--;
  MusicBeatSubstate::update(elapsed);
}

void GameplayChangersSubstate::stepOnce(const rt::Ref<GameplayOption>& row, bool left, bool leftPressed) {
  GameplayOption& option = *row;
  const rt::String kind = option.get_type();
  if (kind == "int" || kind == "float" || kind == "percent") {
    const double step = option.changeValue.toFloat();
    // Starts from the stored value and leaves the result in holdValue, which is where holdStep
    // carries on if the key stays down.
    holdValue = rowrules::stepped(kind, option.getValue().toFloat(), left ? -step : step, option.minValue,
                                  option.maxValue, option.decimals);
    option.setValue(kind == "int" ? rt::Value(rt::clampToInt(holdValue)) : rt::Value(holdValue));
  } else if (kind == "string" && option.options && option.options->length() > 0) {
    const int32_t n = rowrules::nextChoice(option.curOption, option.options->length(), leftPressed);
    option.curOption = n;
    option.setValue(rt::Value(option.options->get(n)));
    // The speed row's limit depends on this choice, so it has to be updated along with it.
    if (option.name == "Scroll Type") followScrollType(option.getValue().toText() == "constant");
  }
  updateTextFrom(row);
  option.change();
  backend::playMenuSound("scrollMenu");
}

void GameplayChangersSubstate::holdStep(const rt::Ref<GameplayOption>& row, double elapsed, bool left) {
  GameplayOption& option = *row;
  const double lower = option.minValue.toFloat();  // an unset bound reads as 0 here
  const double upper = option.maxValue.toFloat();
  // With a scrollSpeed of 2 and an elapsed of 0.016 this moves by 0.032, less than a step of 0.05.
  // The fraction has to be kept in holdValue, or slow movement would be lost between frames.
  holdValue += option.scrollSpeed * elapsed * (left ? -1 : 1);
  holdValue = std::max(std::min(holdValue, upper), lower);
  const rt::String kind = option.get_type();
  if (kind == "int") {
    // Rounds halves upward: 2.5 becomes 3 and -2.5 becomes -2.
    option.setValue(rt::Value(rt::clampToInt(std::floor(holdValue + 0.5))));
  } else if (kind == "float" || kind == "percent") {
    // The stored value moves in whole steps while the held one moves smoothly.
    const double step = option.changeValue.toFloat();
    // Takes off the part beyond the last whole step and adds one step: 1.02 with a step of 0.05
    // gives 1.02 + 0.05 - 0.02 = 1.05. The limits apply again because the added step can pass the
    // upper one.
    const double v = std::max(std::min(holdValue + step - std::fmod(holdValue, step), upper), lower);
    option.setValue(rt::Value(vexel::math::VxMath::roundDecimal(v, option.decimals)));
  }
  updateTextFrom(row);
  option.change();
}

void GameplayChangersSubstate::followScrollType(bool constant) {
  const rt::Ref<GameplayOption> speed = getOptionByName("Scroll Speed");
  if (!speed) return;
  if (constant) {
    speed->displayFormat = "%v";
    speed->maxValue = rt::Value(6);
  } else {
    speed->displayFormat = "%vX";
    speed->maxValue = rt::Value(3);
    // A constant speed may be as high as 6, so a value such as 4.5 is cut to 3 when the type
    // changes back. Going the other way needs no cut, as the limit grows.
    if (speed->getValue().toFloat() > 3) speed->setValue(rt::Value(3));
  }
  updateTextFrom(speed);
}

void GameplayChangersSubstate::resetAll() {
  for (const rt::Ref<GameplayOption>& option : *optionsArray) {
    option->setValue(option->defaultValue);
    const rt::String kind = option->get_type();
    if (kind != "bool") {
      // The choice index has to follow the restored text, since stepOnce counts on from it; -1
      // means the text is not among the choices.
      if (kind == "string")
        option->curOption = option->options ? option->options->indexOf(option->getValue().toText()) : -1;
      updateTextFrom(option);
    }
    // The default scroll type is "multiplicative", so the speed row returns to its limit of 3.
    // This also rewrites its text, which the call above may have written in the "%v" format.
    if (option->name == "Scroll Speed") followScrollType(false);
    option->change();
  }
  backend::playMenuSound("cancelMenu");
  // Check boxes are brought up to date once, after the loop has restored the bool rows.
  reloadCheckboxes();
}

}  // namespace substates
