/*
 * Shows the bind rows of the current device, moves a selector over them and sends the chosen slot
 * into a key capture. createTexts turns the row table into four groups and two index lists, which
 * the selection methods then use to find a row, its boxes and its texts by position. Each frame,
 * update either reads menu input or, while binding is set, passes control to bindingUpdate, which
 * edits the bind's list in the ClientPrefs map and redraws the names. Because lookups go by index,
 * rows, boxes and bind texts must be added in the same order, two slots to a bind row.
 */
#include "source/options/ControlsSubState.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/InputFormatter.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "source/options/KeyCapture.h"
#include "source/substates/RowRules.h"
#include "vexel/VxG.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/addons/display/VxGridOverlay.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace options {

RT_REGISTER(ControlsSubState)
void ControlsSubState::bind(rt::ClassBuilder<ControlsSubState>& c) {
  c.staticField("defaultKey", &ControlsSubState::defaultKey);
  c.field("curSelected", &ControlsSubState::curSelected);
  c.field("curAlt", &ControlsSubState::curAlt);
  c.field("options", &ControlsSubState::options);
  c.field("curOptions", &ControlsSubState::curOptions);
  c.field("curOptionsValid", &ControlsSubState::curOptionsValid);
  c.field("bg", &ControlsSubState::bg);
  c.field("grpDisplay", &ControlsSubState::grpDisplay);
  c.field("grpBlacks", &ControlsSubState::grpBlacks);
  c.field("grpOptions", &ControlsSubState::grpOptions);
  c.field("grpBinds", &ControlsSubState::grpBinds);
  c.field("selectSpr", &ControlsSubState::selectSpr);
  c.field("gamepadColor", &ControlsSubState::gamepadColor);
  c.field("keyboardColor", &ControlsSubState::keyboardColor);
  c.field("onKeyboardMode", &ControlsSubState::onKeyboardMode);
  c.field("controllerSpr", &ControlsSubState::controllerSpr);
  c.field("lastID", &ControlsSubState::lastID);
  c.field("binding", &ControlsSubState::binding);
  c.field("holdingEsc", &ControlsSubState::holdingEsc);
  c.field("bindingBlack", &ControlsSubState::bindingBlack);
  c.field("bindingText", &ControlsSubState::bindingText);
  c.field("bindingText2", &ControlsSubState::bindingText2);
  c.field("timeForMoving", &ControlsSubState::timeForMoving);
  c.field("colorTween", &ControlsSubState::colorTween);
  c.method("update", &ControlsSubState::update, {"elapsed"});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("createTexts", &ControlsSubState::createTexts);
  c.method("addCenteredText", &ControlsSubState::addCenteredText, {"text", "option", "id"});
  c.method("addKeyText", &ControlsSubState::addKeyText, {"text", "option", "id"});
  // The defaults given here and on the next line match those in the class declaration: no move, no
  // swap.
  c.method("updateText", &ControlsSubState::updateText, {{"move", 0}});
  c.method("updateAlt", &ControlsSubState::updateAlt, {{"doSwap", false}});
  c.method("swapMode", &ControlsSubState::swapMode);
  c.method("closeBinding", &ControlsSubState::closeBinding);
  c.method("updateBind", &ControlsSubState::updateBind, {"num", "text"});
  c.method("playstationCheck", &ControlsSubState::playstationCheck, {"alpha"});
  c.constructor<>();
}

// The reset row is recognised by comparing its label with this text, so the two must stay equal
// while the page is open.
rt::String ControlsSubState::defaultKey = "Reset to Default Keys";

namespace {

using backend::ClientPrefs;
using backend::playMenuSound;
using Group = vexel::group::VxTypedGroup;
using Pad = vexel::input::gamepad::VxGamepadInputID;
using Key = vexel::input::keyboard::VxKey;
using vexel::VxG;
using Row = ControlsSubState::Row;

constexpr int32_t kJustPressed = 2;
constexpr double kDimmed = 0.6;
constexpr double kRowSpacing = 140;
// The two slot columns: boxes at this plus the column's offset, texts 10 further right.
constexpr double kColumnLeft = 350, kColumnStep = 300, kTextInBox = 210;
constexpr int32_t kBoxWidth = 250, kBoxHeight = 78;
// A name may fill 230 of the box's 250 pixels, which leaves 10 free on either side.
constexpr double kBindTextY = 248, kMaxBindWidth = 230;

rt::Ref<Row> row(std::initializer_list<rt::Value> values) { return rt::make<Row>(values); }

// A key just pressed on the keyboard, or an input just pressed on any gamepad.
bool keyDown(std::initializer_list<int32_t> keys, std::initializer_list<int32_t> buttons) {
  // A device that is not there counts as having nothing pressed, so a missing keyboard still lets
  // the gamepad answer, and the other way round.
  for (int32_t key : keys)
    if (VxG::keys && VxG::keys->checkStatus(rt::Value(key), kJustPressed)) return true;
  for (int32_t button : buttons)
    if (VxG::gamepads && VxG::gamepads->anyJustPressed(button)) return true;
  return false;
}

rt::Ref<Group> newGroup() { return rt::make<Group>(); }

// Entry n of the list, NONE past its end.
int32_t slotOf(const rt::Ref<rt::Array<int32_t>>& list, int32_t n) {
  return list && n < list->length() ? list->get(n) : -1;
}

// A list written past its end is lengthened with NONE entries, which clearInvalidKeys
// drops: a key bound to the second slot of an empty list becomes its first.
void writeSlot(rt::Array<int32_t>& list, int32_t n, int32_t code) {
  while (list.length() < n) list.push(-1);
  // The loop stops at length n, so this either replaces entry n or becomes the new last one. With
  // n = 1 and an empty list the result is [-1, code].
  list.set(n, code);
}

}  // namespace

// Starts in keyboard mode, which is why the background takes keyboardColor. The groups and
// selectSpr have to exist before createTexts runs at the end, since it fills the groups and,
// through updateText and updateAlt, places the selector.
void ControlsSubState::construct() {
  curSelected = 0;
  curAlt = false;
  gamepadColor = static_cast<int32_t>(0xFFFD7194u);
  keyboardColor = static_cast<int32_t>(0xFF7192FDu);
  onKeyboardMode = true;
  binding = false;
  holdingEsc = 0;
  timeForMoving = 0.1;
  curOptions = rt::make<rt::Array<int32_t>>();
  curOptionsValid = rt::make<rt::Array<int32_t>>();
  // Table order is display order. Every bind row must come before the reset row pushed below,
  // because the index of a bind row among the selectable rows also gives its boxes and texts.
  options = rt::Array<rt::Ref<Row>>::of({
      row({true, "NOTES"}),
      row({true, "Left", "note_left", "Note Left"}),
      row({true, "Down", "note_down", "Note Down"}),
      row({true, "Up", "note_up", "Note Up"}),
      row({true, "Right", "note_right", "Note Right"}),
      row({true}),
      row({true, "UI"}),
      row({true, "Left", "ui_left", "UI Left"}),
      row({true, "Down", "ui_down", "UI Down"}),
      row({true, "Up", "ui_up", "UI Up"}),
      row({true, "Right", "ui_right", "UI Right"}),
      row({true}),
      row({true, "Reset", "reset", "Reset"}),
      row({true, "Accept", "accept", "Accept"}),
      row({true, "Back", "back", "Back"}),
      row({true, "Pause", "pause", "Pause"}),
      row({false}),
      row({false, "VOLUME"}),
      row({false, "Mute", "volume_mute", "Volume Mute"}),
      row({false, "Up", "volume_up", "Volume Up"}),
      row({false, "Down", "volume_down", "Volume Down"}),
      row({false}),
      row({false, "DEBUG"}),
      row({false, "Key 1", "debug_1", "Debug Key #1"}),
      row({false, "Key 2", "debug_2", "Debug Key #2"}),
  });
  MusicBeatSubstate::construct();
  backend::DiscordClient::changePresence("Controls Menu", nullptr);

  options->push(row({true}));
  options->push(row({true}));
  options->push(row({true, defaultKey}));

  const bool smooth = ClientPrefs::data->antialiasing;
  bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(backend::Paths::image("colorgrade")));
  bg->set_color(keyboardColor);
  bg->set_antialiasing(smooth);
  bg->screenCenter();
  add(bg);

  // An even, faint white square tile drifting down and right.
  const int32_t faint = static_cast<int32_t>(0x33FFFFFFu);
  auto grid = rt::make<vexel::addons::display::VxBackdrop>(
      rt::Value(vexel::addons::display::VxGridOverlay::createGrid(80, 80, 160, 160, false, faint, faint)));
  grid->velocity->set(40, 40);
  grid->set_alpha(0.5);
  vexel::tweens::VxTween::tween(rt::Value(grid), rt::Value(rt::record({{"alpha", 1}})), 0.5,
                                rt::record({{"ease", vexel::tweens::VxEase::fn(vexel::tweens::VxEase::quadOut)}}));
  add(grid);

  grpDisplay = newGroup();
  add(grpDisplay);
  grpOptions = newGroup();
  add(grpOptions);
  grpBlacks = newGroup();
  add(grpBlacks);

  // Added between the boxes and the bind texts, so the highlight lies over the box but under the
  // key's name.
  selectSpr = rt::make<objects::AttachedSprite>();
  selectSpr->makeGraphic(kBoxWidth, kBoxHeight, static_cast<int32_t>(0xFFFFFFFFu));
  selectSpr->copyAlpha = false;
  selectSpr->set_alpha(0.75);
  add(selectSpr);

  grpBinds = newGroup();
  add(grpBinds);

  controllerSpr = rt::make<vexel::VxSprite>(50, 40);
  controllerSpr->loadGraphic(rt::Value(backend::Paths::image("controllertype")), true, 82, 60);
  controllerSpr->set_antialiasing(smooth);
  controllerSpr->animation->add("keyboard", rt::Array<int32_t>::of({0}), 1, false);
  controllerSpr->animation->add("gamepad", rt::Array<int32_t>::of({1}), 1, false);
  add(controllerSpr);

  auto caption = rt::make<objects::Alphabet>(60, 90, "CTRL", false);
  caption->set_alignment(objects::Alignment::CENTERED);
  caption->setScale(0.4);
  add(caption);

  createTexts();
}

// With changeX off, the x passed in, or set later by addCenteredText, is the one the text keeps
// while the list scrolls.
rt::Ref<objects::Alphabet> ControlsSubState::menuText(double x, double y, const rt::String& name, bool bold) {
  auto text = rt::make<objects::Alphabet>(x, y, name, bold);
  text->isMenuItem = true;
  text->changeX = false;
  text->distancePerItem->y = kRowSpacing;
  return text;
}

// Rebuilds the whole list for the current mode; onKeyboardMode and curSelected must be right
// before the call. curOptions keeps the table index of each selectable row and curOptionsValid its
// display position, both indexed by curSelected. In keyboard mode the first entry of each is 1, as
// the NOTES header takes position 0. The closing updateText sets positions, brightness and
// selector, and also plays the scroll sound.
void ControlsSubState::createTexts() {
  curOptions = rt::make<rt::Array<int32_t>>();
  curOptionsValid = rt::make<rt::Array<int32_t>>();
  for (const rt::Ref<Group>& group : {grpDisplay, grpBlacks, grpOptions, grpBinds}) {
    // From a copy: a member's destroy takes its slot out of the group.
    const auto members = group->members->copy();
    for (const rt::Ref<vexel::VxBasic>& member : *members)
      if (member && vexel::group::VxTypedGroup::isLiving(*member)) vexel::util::VxDestroyUtil::discard(member);
    group->clear();
  }

  // Counts displayed rows, blank ones included, so a blank row leaves a gap: Right is 4, the blank
  // 5 and the UI header 6.
  int32_t id = 0;
  for (int32_t i = 0; i < options->length(); i++) {
    const rt::Ref<Row> option = options->get(i);
    // Leaves before id is raised, so hidden rows leave no gap. The reset row is at 27 in keyboard
    // mode and at 18 in gamepad mode, where the nine keyboard rows are skipped.
    if (!onKeyboardMode && !option->get(0).asBool()) continue;
    if (option->length() >= 2) {
      // Two entries mean a header or the reset row; both are centred, but only the reset row can
      // be selected.
      const bool centred = option->length() < 3;
      const bool isDefaultKey = option->get(1).toText() == defaultKey;
      const bool isDisplayKey = centred && !isDefaultKey;
      // Headers in the plain letters, the rows to choose in bold.
      auto text = menuText(200, 300, option->get(1).toText(), !isDisplayKey);
      text->targetY = id;
      if (isDisplayKey) {
        grpDisplay->add(text);
      } else {
        grpOptions->add(text);
        curOptions->push(i);
        curOptionsValid->push(id);
      }
      text->ID = id;
      // Ends up as the position of the last row with text, which updateText uses to stop the
      // scrolling at the bottom.
      lastID = id;
      if (centred) addCenteredText(text, option, id);
      else addKeyText(text, option, id);
      text->snapToPosition();
      // Snapped to its place and then pushed two screen heights down, so the row glides in from
      // below.
      text->set_y(text->y + VxG::height * 2);
    }
    id++;
  }
  updateText();
}

// Centres by the current width, so the text must already hold its final label. The 55 pixels are
// taken from startPosition too, as the snap and glide that follow would otherwise undo the shift.
void ControlsSubState::addCenteredText(rt::Ref<objects::Alphabet> text, rt::Ref<Row> option, int32_t id) {
  text->set_x((VxG::width - text->get_width()) / 2);
  text->set_y(text->y - 55);
  text->startPosition->y -= 55;
}

// Adds the two key names and the two boxes of one bind row, primary slot first. The list is looked
// up without creating it, so merely showing a bind leaves the map alone; a missing list or entry
// is shown as the name for -1.
void ControlsSubState::addKeyText(rt::Ref<objects::Alphabet> text, rt::Ref<Row> option, int32_t id) {
  const rt::Ref<rt::Array<int32_t>> list = bindList(option->get(2).toText(), false);
  for (int32_t n = 0; n < 2; n++) {
    const double column = kColumnLeft + kColumnStep * n;
    // The text's x is absolute while the box's is an offset from the label at 200. For the first
    // column the text is at 350 + 210 = 560 and the box at 200 + 350 = 550; the second column is
    // 300 further right for both.
    auto name = menuText(column + kTextInBox, kBindTextY, slotName(slotOf(list, n)));
    name->targetY = text->targetY;
    // Two texts per row make this the row's index in grpOptions: the fifth bind row finds 8 and
    // then 9 members, and both halve to 4. It is not the display position that the labels carry in
    // ID.
    name->ID = grpBinds->members->length() / 2;
    name->snapToPosition();
    name->set_y(name->y + VxG::height * 2);
    grpBinds->add(name);
    playstationCheck(name);
    // Narrows names that are too wide and never stretches short ones: a width of 460 gives 0.5, a
    // width of 100 stays at 1. It follows playstationCheck because that may swap the letter's
    // image and so change the width.
    name->set_scaleX(std::min(1.0, kMaxBindWidth / name->get_width()));

    auto black = rt::make<objects::AttachedSprite>();
    black->makeGraphic(kBoxWidth, kBoxHeight, static_cast<int32_t>(0xFF000000u));
    black->alphaMult = 0.4;
    black->sprTracker = text;
    black->xAdd = column;
    black->yAdd = -6;
    grpBlacks->add(black);
  }
}

// Gives back the map's own list, not a copy, so what a caller writes into it changes the bind
// itself. Without create the result can be null.
rt::Ref<rt::Array<int32_t>> ControlsSubState::bindList(const rt::String& bind, bool create) const {
  const rt::Ref<backend::BindMap>& map = onKeyboardMode ? ClientPrefs::keyBinds : ClientPrefs::gamepadBinds;
  rt::Ref<rt::Array<int32_t>> list = map->get(bind);
  if (!list && create) {
    list = rt::make<rt::Array<int32_t>>();
    map->set(bind, list);
  }
  return list;
}

rt::String ControlsSubState::slotName(int32_t code) const {
  return onKeyboardMode ? backend::InputFormatter::getKeyName(code) : backend::InputFormatter::getGamepadName(code);
}

// Moves the selection and lays the list out around it. The selected row normally has targetY 0;
// near the ends a correction holds the list still and the selection travels instead. createTexts
// calls this with no move, just to lay out the rows.
void ControlsSubState::updateText(int32_t move) {
  if (move != 0) curSelected = substates::rowrules::wrapped(curSelected + move, curOptions->length());
  const int32_t selected = curOptionsValid->get(curSelected);
  int32_t correction = 0;
  // For the top rows the selection cancels out and targetY is ID - 3, whichever of them is chosen.
  // For the bottom ones it becomes ID - lastID + 4: with lastID 27, choosing 25 gives a correction
  // of -2, and row 27 rests at 4.
  if (selected < 3) correction = 3 - selected;
  else if (selected > lastID - 4) correction = lastID - selected - 4;

  grpDisplay->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& member) {
    if (auto text = rt::dynamicCast<objects::Alphabet>(member)) text->targetY = text->ID - selected - correction;
  });
  grpOptions->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& member) {
    if (auto text = rt::dynamicCast<objects::Alphabet>(member)) {
      text->targetY = text->ID - selected - correction;
      text->set_alpha(text->ID == selected ? 1 : kDimmed);
    }
  });
  grpBinds->forEachAliveDo([&](const rt::Ref<vexel::VxBasic>& member) {
    auto text = rt::dynamicCast<objects::Alphabet>(member);
    // A bind text's ID is an index into grpOptions, so it copies the height and brightness of its
    // own label. The label loop must therefore have run first.
    auto owner = text ? rt::dynamicCast<objects::Alphabet>(grpOptions->members->get(text->ID)) : nullptr;
    if (!owner) return;
    text->targetY = owner->targetY;
    text->set_alpha(owner->alpha);
  });
  // The selector still tracks a box of the former row until this picks the new one.
  updateAlt();
  playMenuSound("scrollMenu");
}

// Points the selector at the chosen box, after swapping the column if asked. With two boxes per
// row, row 5 in the alternative column is box 2 * 5 + 1 = 11.
void ControlsSubState::updateAlt(bool doSwap) {
  if (doSwap) {
    curAlt = !curAlt;
    playMenuSound("scrollMenu");
  }
  const int32_t slot = 2 * curSelected + (curAlt ? 1 : 0);
  const auto target = rt::dynamicCast<vexel::VxSprite>(grpBlacks->members->get(slot));
  selectSpr->sprTracker = target;
  // The reset row has no boxes, so its slot yields no target and the selector is hidden.
  selectSpr->set_visible(target != nullptr);
}

// Switches between the keyboard and the gamepad binds and rebuilds the list. A running colour
// tween is dropped first, so two never drive the background at once.
void ControlsSubState::swapMode() {
  vexel::util::VxDestroyUtil::discard(colorTween);
  colorTween = vexel::tweens::VxTween::color(
      bg, 0.5, bg->color, onKeyboardMode ? gamepadColor : keyboardColor,
      rt::record({{"ease", vexel::tweens::VxEase::fn(vexel::tweens::VxEase::linear)}}));
  onKeyboardMode = !onKeyboardMode;
  // Reset before the rebuild because the lists differ in length: keyboard mode has 18 selectable
  // rows and gamepad mode 13, so index 17 would lie past the end of the shorter one.
  curSelected = 0;
  curAlt = false;
  controllerSpr->animation->play(onKeyboardMode ? "keyboard" : "gamepad");
  createTexts();
}

void ControlsSubState::destroy() {
  // A give-back of the volume keys that is still waiting is carried out now, as no later update of
  // this page would do it.
  volumeKeys_.finish();
  MusicBeatSubstate::destroy();
}

// Runs one of three states: the short opening delay, a capture in progress or normal menu input.
// The base update follows in each of them, except in the frame that closes the page.
void ControlsSubState::update(double elapsed) {
  // Stands before the early returns so that waiting volume keys come back during the delay or a
  // capture check as well.
  volumeKeys_.update();
  if (timeForMoving > 0) {
    // The key that opened the page does nothing here.
    timeForMoving = std::max(0.0, timeForMoving - elapsed);
    MusicBeatSubstate::update(elapsed);
    return;
  }

  if (binding) {
    bindingUpdate(elapsed);
  } else {
    if (keyDown({Key::ESCAPE}, {Pad::B})) {
      close();
      return;
    }
    if (keyDown({Key::CONTROL}, {Pad::LEFT_SHOULDER, Pad::RIGHT_SHOULDER})) swapMode();
    if (keyDown({Key::LEFT, Key::RIGHT},
                {Pad::DPAD_LEFT, Pad::DPAD_RIGHT, Pad::LEFT_STICK_DIGITAL_LEFT, Pad::LEFT_STICK_DIGITAL_RIGHT}))
      updateAlt(true);
    if (keyDown({Key::UP}, {Pad::DPAD_UP, Pad::LEFT_STICK_DIGITAL_UP})) updateText(-1);
    else if (keyDown({Key::DOWN}, {Pad::DPAD_DOWN, Pad::LEFT_STICK_DIGITAL_DOWN})) updateText(1);
    // Tested last, so it acts on the row and column chosen in this same frame. The capture it
    // opens is first stepped in the next frame, when this press of ENTER no longer counts as just
    // pressed and cannot bind itself.
    if (keyDown({Key::ENTER}, {Pad::START, Pad::A})) acceptRow();
  }
  MusicBeatSubstate::update(elapsed);
}

// Goes from selection to table: in keyboard mode curSelected 4 gives curOptions entry 7, the UI
// Left row, since headers and blanks have no entry there.
rt::Ref<Row> ControlsSubState::selectedRow() const { return options->get(curOptions->get(curSelected)); }

// On the reset row, restores the defaults of the current device and redraws the names; on a bind
// row, opens a capture for the selected slot.
void ControlsSubState::acceptRow() {
  const rt::Ref<Row> option = selectedRow();
  if (!option) return;
  if (option->get(1).toText() == defaultKey) {
    ClientPrefs::resetKeys(rt::Value(!onKeyboardMode));
    // The volume binds may have been among those reset, so the keys in use are read again.
    ClientPrefs::reloadVolumeKeys();
    const int32_t kept = curSelected;
    createTexts();
    curSelected = kept;
    updateText();
    playMenuSound("cancelMenu");
    return;
  }
  // The capture needs the bind name in entry 2 and the description in entry 3.
  if (option->length() < 4) return;
  // Drops a give-back left from the previous capture; it could otherwise turn the volume keys on
  // again in the middle of this one.
  volumeKeys_.cancel();
  const capture::Overlay overlay = capture::open(*this, "Rebinding " + option->get(3).toText());
  bindingBlack = overlay.black;
  bindingText = overlay.heading;
  bindingText2 = overlay.help;
  binding = true;
  holdingEsc = 0;
}

// Advances the capture by one frame and, once it has an outcome, applies it to the selected slot
// and closes the overlay. A cancelled capture changes no bind and only plays the sound.
void ControlsSubState::bindingUpdate(double elapsed) {
  const capture::Step step = capture::step(holdingEsc, elapsed, !onKeyboardMode);
  if (step.kind == capture::Step::Waiting) return;
  const int32_t column = curAlt ? 1 : 0;
  const rt::String bind = selectedRow()->get(2).toText();
  if (step.kind == capture::Step::Deleted) {
    // Looked up without creating: a bind that has no list has nothing to delete.
    if (const rt::Ref<rt::Array<int32_t>> list = bindList(bind, false)) writeSlot(*list, column, -1);
    ClientPrefs::clearInvalidKeys(bind);
    updateBind(2 * curSelected + column, slotName(-1));
  } else if (step.kind == capture::Step::Bound) {
    const rt::Ref<rt::Array<int32_t>> list = bindList(bind, true);
    writeSlot(*list, column, step.code);
    // One slot of a bind per key; other binds may share it.
    if (slotOf(list, 1 - column) == step.code) list->set(1 - column, -1);
    ClientPrefs::clearInvalidKeys(bind);
    // Both names are read again because dropping empty entries can shift the rest. Putting key B
    // in the first slot of [A, B] gives [B, B], then [B, -1], then [B], shown as B and an empty
    // slot.
    for (int32_t n = 0; n < 2; n++) updateBind(2 * curSelected + n, slotName(slotOf(list, n)));
  }
  playMenuSound(step.kind == capture::Step::Bound ? "confirmMenu" : "cancelMenu");
  closeBinding();
}

// Ends the capture whatever its outcome. The references are cleared because the parts they point
// to have been discarded.
void ControlsSubState::closeBinding() {
  binding = false;
  capture::close(*this, {bindingBlack, bindingText, bindingText2});
  bindingBlack = nullptr;
  bindingText = nullptr;
  bindingText2 = nullptr;
  // A changed volume bind works as soon as the key that bound it is let go.
  volumeKeys_.request();
}

// Replaces one key name, where num is twice the row plus the column. The new text must go back in
// at the same index and with the same ID, since updateText and later calls here find it by them.
// Nothing happens if there is no text at num.
void ControlsSubState::updateBind(int32_t num, const rt::String& text) {
  const auto old = rt::dynamicCast<objects::Alphabet>(grpBinds->members->get(num));
  if (!old) return;
  // The x given here does not last: setPosition below puts the new text exactly where the old one
  // was, even in mid-glide.
  auto shown = menuText(kColumnLeft + kColumnStep * (num % 2), kBindTextY, text);
  shown->targetY = old->targetY;
  shown->ID = old->ID;
  shown->setPosition(old->x, old->y);
  playstationCheck(shown);
  shown->set_scaleX(std::min(1.0, kMaxBindWidth / shown->get_width()));
  old->kill();
  grpBinds->remove(old);
  grpBinds->insert(num, shown);
  vexel::util::VxDestroyUtil::discard(old);
}

void ControlsSubState::playstationCheck(rt::Ref<objects::Alphabet> alpha) {
  if (alpha) capture::playstationCheck(*alpha, !onKeyboardMode);
}

}  // namespace options
