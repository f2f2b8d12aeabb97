/*
 * Shows achievements as a scrolling grid of icons above a fixed panel with name, description and
 * progress, and lets the player reset one. create() turns the registry into records, sorts them
 * and makes one icon per record in the same order, so curSelected indexes both the records and the
 * icons. Input in update() moves that index, and _changeSelection() then refreshes the panel, the
 * camera target and the highlight. The reset prompt finds the list again through the current state
 * and edits the selected record, its icon and the panel in place.
 */
#include "source/states/AchievementsMenuState.h"

#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/MainMenuState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxSave.h"

namespace states {

RT_REGISTER(AchievementsMenuState)
void AchievementsMenuState::bind(rt::ClassBuilder<AchievementsMenuState>& c) {
  c.field("curSelected", &AchievementsMenuState::curSelected);
  c.field("options", &AchievementsMenuState::options);
  c.field("grpOptions", &AchievementsMenuState::grpOptions);
  c.field("nameText", &AchievementsMenuState::nameText);
  c.field("descText", &AchievementsMenuState::descText);
  c.field("progressTxt", &AchievementsMenuState::progressTxt);
  c.field("progressBar", &AchievementsMenuState::progressBar);
  c.field("camFollow", &AchievementsMenuState::camFollow);
  c.field("MAX_PER_ROW", &AchievementsMenuState::MAX_PER_ROW);
  c.field("goingBack", &AchievementsMenuState::goingBack);
  c.field("barTween", &AchievementsMenuState::barTween);
  c.method("create", &AchievementsMenuState::create);
  c.method("update", &AchievementsMenuState::update, {"elapsed"});
  c.method("makeAchievement", &AchievementsMenuState::makeAchievement,
           {"achievement", "data", "unlocked", {"mod", rt::Value()}});
  c.staticMethod("sortByID", &AchievementsMenuState::sortByID, {"Obj1", "Obj2"});
  c.method("_changeSelection", &AchievementsMenuState::_changeSelection);
  c.constructor<>();
}

RT_REGISTER(ResetAchievementSubstate)
void ResetAchievementSubstate::bind(rt::ClassBuilder<ResetAchievementSubstate>& c) {
  c.field("onYes", &ResetAchievementSubstate::onYes);
  c.field("yesText", &ResetAchievementSubstate::yesText);
  c.field("noText", &ResetAchievementSubstate::noText);
  c.method("update", &ResetAchievementSubstate::update, {"elapsed"});
  c.method("updateOptions", &ResetAchievementSubstate::updateOptions);
  c.constructor<>();
}

namespace {

using backend::Achievements;
using backend::Paths;
using vexel::VxG;

// Colours are 0xAARRGGBB in a signed 32-bit integer; with full alpha the literal does not fit,
// hence the cast.
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000);
constexpr double kPanelY = 570;
// The vertical step between icon rows, equal to the 180 between columns in addIcon().
constexpr double kRowHeight = 180;
constexpr const char* kLocked = "achievements/lockedachievement";
constexpr const char* kNoneName = "No achievements";
constexpr const char* kNoneDescription = "A mod can add achievements of its own.";

// Accepts a null record and answers with a null value, which lets the panel and the prompt ask
// about a selection that does not exist.
rt::Value get(const rt::Ref<rt::Record>& record, const char* name) {
  return record ? rt::Reflect::field(rt::Value(record), name) : rt::Value();
}
rt::String textOf(const rt::Value& v) { return v.isNull() ? rt::String("") : v.toText(); }

// The number's shortest form (whole numbers without a point).
rt::String figure(double value) { return rt::Value(value).toText(); }

// Rounded down to the decimals as CoolUtil does, but CoolUtil holds the floored value in
// 32 bits: a target of a million to four places, or a third to twenty, would show wrapped
// digits ("0 / 0"). Those are floored in full precision; a factor too big to be finite
// leaves no digit to cut.
double floorToDecimals(double value, int32_t decimals) {
  // For 1.239 and two places the scaled value is 123, which fits 32 bits and goes to CoolUtil. For
  // 1000000 and four places it is 10000000000, which does not fit and is divided back here to
  // 1000000.
  const double factor = decimals < 1 ? 1 : std::pow(10.0, decimals);
  const double scaled = std::floor(value * factor);
  // This test also fails for NaN and infinity, so neither of them reaches CoolUtil.
  if (scaled >= -2147483648.0 && scaled <= 2147483647.0) return backend::CoolUtil::floorDecimal(value, decimals);
  if (!std::isfinite(scaled) || !std::isfinite(factor)) return value;
  return scaled / factor;
}

// Leaves 50 pixels free on both sides and does not scroll, so the text stays put while the grid
// moves behind it. The outlined form is for text drawn over something else, such as the progress
// bar.
rt::Ref<vexel::text::VxText> panelText(double y, const rt::String& text, int32_t size, bool outline) {
  auto label = rt::make<vexel::text::VxText>(50, y, VxG::width - 100, text, size);
  if (outline) {
    label->setFormat(Paths::font("osdmono.ttf"), size, kWhite, "center", vexel::text::VxTextBorderStyle::OUTLINE,
                     kBlack);
    label->set_borderSize(2);
  } else {
    label->setFormat(Paths::font("osdmono.ttf"), size, kWhite, "center");
  }
  label->scrollFactor->set(0, 0);
  return label;
}

// Stretches a single black pixel to the size asked for, so no large image is made. The hitbox is
// updated after the scale so that it matches the stretched size when a caller centres the box.
rt::Ref<vexel::VxSprite> blackBox(double x, double y, double width, double height, double alpha) {
  auto box = rt::make<vexel::VxSprite>(x, y);
  box->makeGraphic(1, 1, kBlack);
  box->scale->set(width, height);
  box->updateHitbox();
  box->set_alpha(alpha);
  return box;
}

// makeAchievement() stores a maxProgress of 0 for entries that count nothing, so this one number
// decides whether the bar and its text show.
bool hasProgress(const rt::Ref<rt::Record>& option) { return get(option, "maxProgress").toFloat() > 0; }

// The screen under the prompt, which only the achievements list opens.
rt::Ref<AchievementsMenuState> menuUnder() { return rt::dynamicCast<AchievementsMenuState>(VxG::get_state()); }

}  // namespace

void AchievementsMenuState::construct() {
  options = rt::make<rt::Array<rt::Ref<rt::Record>>>();
  MusicBeatState::construct();
}

rt::Ref<rt::Record> AchievementsMenuState::makeAchievement(const rt::String& achievement,
                                                           const rt::Ref<rt::Record>& data, bool, const rt::String& mod) {
  const bool unlocked = Achievements::achievementsUnlocked->contains(achievement);
  const rt::Value max = get(data, "maxScore");
  // A target below 1 is one the registry refuses to count: such an entry shows no progress.
  const bool counts = !max.isNull() && max.toFloat() >= 1;
  return rt::record({
      {"maxProgress", counts ? max.toFloat() : 0.0},
      {"ID", get(data, "ID")},
      {"mod", rt::Value(mod)},
      {"curProgress", counts ? Achievements::getScore(achievement) : 0.0},
      {"decProgress", counts ? get(data, "maxDecimals").toInt() : 0},
      {"displayName", unlocked ? textOf(get(data, "name")) : rt::String("???")},
      {"name", achievement},
      {"unlocked", unlocked},
      {"description", textOf(get(data, "description"))},
  });
}

// Compares as floating-point numbers, so an ID of 1.5 sorts between 1 and 2, where a comparison of
// whole numbers would tie it with one of them.
int32_t AchievementsMenuState::sortByID(const rt::Value& a, const rt::Value& b) {
  const double left = rt::Reflect::field(a, "ID").toFloat(), right = rt::Reflect::field(b, "ID").toFloat();
  return left < right ? -1 : left > right ? 1 : 0;
}

void AchievementsMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  backend::DiscordClient::changePresence("Achievements Menu", nullptr);

  for (const auto& [key, definition] : *Achievements::achievements) {
    const bool unlocked = Achievements::achievementsUnlocked->contains(key);
    // A hidden achievement gets no entry until it is unlocked, so its presence is not given away.
    if (get(definition, "hidden").toBool() && !unlocked) continue;
    const rt::Value mod = get(definition, "mod");
    options->push(makeAchievement(key, definition, unlocked, mod.isNull() ? rt::String() : mod.toText()));
  }
  // Sorting has to be finished before the icons are made, because an icon's ID is its position in
  // this list.
  options->sort([](const rt::Ref<rt::Record>& a, const rt::Ref<rt::Record>& b) {
    return sortByID(rt::Value(a), rt::Value(b));
  });

  const bool smooth = backend::ClientPrefs::data->antialiasing;
  camFollow = rt::make<vexel::VxObject>(0, 0, 1, 1);
  add(camFollow);

  auto bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuBGBlue")));
  bg->set_antialiasing(smooth);
  bg->setGraphicSize(std::floor(bg->get_width() * 1.1));
  bg->updateHitbox();
  bg->screenCenter();
  bg->scrollFactor->set(0, 0);
  add(bg);

  grpOptions = rt::make<vexel::group::VxTypedSpriteGroup>();
  // The grid follows the camera vertically only; its horizontal place on screen is fixed.
  grpOptions->scrollFactor->set_x(0);
  for (const auto& option : *options) addIcon(option);
  // addIcon() leaves currentModDirectory at the mod of the last unlocked entry, so the mod choice
  // is loaded again once the icons are done.
  backend::Mods::loadTopMod();

  // An empty grid has no backdrop: it would be a dark square with nothing on it.
  if (options->length() > 0) {
    // Takes its size from the finished grid, with 30 pixels to spare on each side, and is added
    // before the grid so that it lies underneath.
    auto backdrop = blackBox(0, -30, grpOptions->get_width() + 60, grpOptions->get_height() + 60, 0.6);
    backdrop->scrollFactor->set_x(0);
    backdrop->screenCenter(0x01);
    add(backdrop);
  }
  add(grpOptions);

  auto panel = blackBox(0, kPanelY, VxG::width, VxG::height - kPanelY, 0.6);
  panel->scrollFactor->set(0, 0);
  add(panel);

  nameText = panelText(kPanelY + 10, "", 32, false);
  descText = panelText(nameText->y + 38, "", 24, false);
  progressBar = rt::make<objects::Bar>(0, descText->y + 52);
  progressBar->screenCenter(0x01);
  progressBar->scrollFactor->set(0, 0);
  // The bar is not left to refresh itself: tweenBar() changes percent and calls updateBar() at
  // each step.
  progressBar->enabled = false;
  add(progressBar);
  progressTxt = panelText(progressBar->y - 6, "", 32, true);
  add(progressTxt);
  add(descText);
  add(nameText);

  // Needs the panel, the bar and the icons to exist, and places camFollow before the camera starts
  // to follow it.
  _changeSelection();
  MusicBeatState::create();
  VxG::camera->follow(camFollow, rt::Value(), rt::Value(9));
  // Starts the view one screen height above the top, so the page glides into place as the camera
  // catches up with camFollow.
  VxG::camera->scroll.set_y(-VxG::height);
}

// Appends one icon; the number already in the group is its index. Calls must come in the order of
// options.
void AchievementsMenuState::addIcon(const rt::Ref<rt::Record>& option) {
  const int32_t n = grpOptions->group ? grpOptions->group->length : 0;
  bool smooth = backend::ClientPrefs::data->antialiasing;
  rt::Ref<vexel::graphics::VxGraphic> graphic;
  if (get(option, "unlocked").toBool()) {
    // Set before the file lookups below, so that they search the mod that defined this
    // achievement.
    backend::Mods::currentModDirectory = textOf(get(option, "mod"));
    const rt::String key = "achievements/" + textOf(get(option, "name"));
    // A "-pixel" image is preferred when present and is drawn without smoothing, whatever the
    // preference says, to keep its edges hard.
    if (Paths::fileExists("images/" + key + "-pixel.png", "IMAGE")) {
      graphic = Paths::image(key + "-pixel");
      smooth = false;
    } else {
      graphic = Paths::image(key);
    }
    // An unlocked achievement whose image cannot be loaded still gets a visible icon.
    if (!graphic) graphic = Paths::image("unknownMod");
  } else {
    graphic = Paths::image(kLocked);
  }
  auto icon = rt::make<vexel::VxSprite>(0, std::floor(n / MAX_PER_ROW) * kRowHeight);
  icon->loadGraphic(rt::Value(graphic));
  icon->scrollFactor->set_x(0);
  icon->screenCenter(0x01);
  // The icon is centred first, then moved to its column. With four per row and icons 150 wide, the
  // shifts are -270, -90, 90 and 270, so the row is balanced around the middle of the screen.
  icon->x += 180 * ((n % MAX_PER_ROW) - MAX_PER_ROW / 2.0) + icon->get_width() / 2 + 15;
  icon->ID = n;
  icon->set_antialiasing(smooth);
  grpOptions->add(icon);
}

// Moves the bar to a percentage in half a second, starting from where it stands. The previous
// tween is cancelled so that quick selection changes do not leave two of them writing percent. The
// redraw closure holds the bar weakly and does nothing once it is gone; it also runs on completion
// so the final value is drawn.
void AchievementsMenuState::tweenBar(double percent) {
  if (barTween) barTween->cancel();
  const rt::WeakRef<objects::Bar> bar(progressBar);
  const rt::Value redraw = rt::closure([bar](rt::Args) {
    if (auto b = bar.lock()) b->updateBar();
    return rt::Value();
  });
  barTween = vexel::tweens::VxTween::tween(
      rt::Value(progressBar), rt::Value(rt::record({{"percent", percent}})), 0.5,
      rt::record({{"ease", rt::function(&vexel::tweens::VxEase::quadOut)}, {"onUpdate", redraw}, {"onComplete", redraw}}));
}

void AchievementsMenuState::_changeSelection() {
  backend::playMenuSound("scrollMenu");
  // An empty list says so in the panel.
  const rt::Ref<rt::Record> o = curSelected < options->length() ? options->get(curSelected) : nullptr;
  nameText->set_text(o ? textOf(get(o, "displayName")) : rt::String(kNoneName));
  descText->set_text(o ? textOf(get(o, "description")) : rt::String(kNoneDescription));
  const bool progress = hasProgress(o);
  progressBar->set_visible(progress);
  progressTxt->set_visible(progress);
  // Cancelled even when the new entry has no progress, or a running tween would overwrite the zero
  // set below.
  if (barTween) barTween->cancel();
  if (progress) {
    const int32_t decimals = get(o, "decProgress").toInt();
    const double current = get(o, "curProgress").toFloat(), max = get(o, "maxProgress").toFloat();
    progressTxt->set_text(figure(floorToDecimals(current, decimals)) + " / " + figure(floorToDecimals(max, decimals)));
    // Uses the exact numbers, not the rounded ones in the text: 25 of 50 gives 50. The maximum is
    // at least 1 here, so the division is defined.
    tweenBar(current / max * 100);
  } else {
    progressBar->set_percent(0);
  }

  const int32_t count = grpOptions->group ? grpOptions->group->length : 0;
  // Counts full rows only. Ten icons at four per row give 2, and the rows 0, 1 and 2 then place
  // the camera at 0, one half and all of the spare height.
  const int32_t rows = count / MAX_PER_ROW;
  const int32_t row = curSelected / MAX_PER_ROW;
  if (rows > 0) {
    // The part of the grid that needs scrolling. It is held at zero for a short grid, so the
    // camera then stays still from row to row.
    const double spare = std::max(0.0, grpOptions->get_height() - VxG::height / 2.0 - 50);
    camFollow->setPosition(0, VxG::height / 2.0 - 100 + (static_cast<double>(row) / rows) * spare);
  } else if (const auto icon = rt::dynamicCast<vexel::VxSprite>(grpOptions->group->members->get(curSelected))) {
    // With less than one full row there is nothing to spread over, so the camera settles on the
    // icon itself.
    camFollow->setPosition(0, icon->getGraphicMidpoint().get_y() - 100);
  } else {
    camFollow->setPosition(0, VxG::height / 2.0 - 100);
  }
  grpOptions->forEach(rt::closure([this](rt::Args args) {
    if (auto icon = args.empty() ? nullptr : args[0].as<vexel::VxSprite>())
      icon->set_alpha(icon->ID == curSelected ? 1 : 0.6);
    return rt::Value();
  }));
}

// Handles the list keys first and the base update last. Once goingBack is set, the selection and
// reset keys are ignored while the state is being left.
void AchievementsMenuState::update(double elapsed) {
  auto& controls = *backend::Controls::instance;
  const int32_t count = options->length();
  if (!goingBack && count > 1) {
    const int32_t step = controls.get_UI_LEFT_P() ? -1 : controls.get_UI_RIGHT_P() ? 1 : 0;
    if (step != 0) {
      // Left and right wrap inside the selection's own row, a shorter last row included.
      const int32_t oldRow = curSelected / MAX_PER_ROW;
      // With ten entries at four per row, the last row has 10 - 8 = 2.
      const int32_t rowSize = std::min(MAX_PER_ROW, count - oldRow * MAX_PER_ROW);
      curSelected += step;
      // Divided as floating point because integer division rounds towards zero: stepping left from
      // 0 gives -1, which must count as row -1 and not as row 0.
      int32_t newRow = rt::clampToInt(std::floor(static_cast<double>(curSelected) / MAX_PER_ROW));
      // Stepping past the last entry may stay in the same row by number. From 9 of ten, index 10
      // is still row 2; raising it to 3 makes the next line subtract the row size and land on 8.
      if (curSelected >= count) newRow++;
      if (newRow != oldRow) curSelected += newRow < oldRow ? rowSize : -rowSize;
      _changeSelection();
    }
    if (count > MAX_PER_ROW) {
      const int32_t vertical = controls.get_UI_UP_P() ? -1 : controls.get_UI_DOWN_P() ? 1 : 0;
      if (vertical != 0) {
        // Up and down keep the column, wrapping between the first and last rows.
        const int32_t column = curSelected - (curSelected / MAX_PER_ROW) * MAX_PER_ROW;
        curSelected += vertical * MAX_PER_ROW;
        if (curSelected < 0) {
          // Adds the row count rounded up. With ten entries at four per row, up from 1 gives -3 +
          // 12 = 9. From 3 it gives 11, which is past the end, so one row is taken off and it
          // lands on 7.
          curSelected += rt::clampToInt(std::ceil(static_cast<double>(count) / MAX_PER_ROW)) * MAX_PER_ROW;
          if (curSelected >= count) curSelected -= MAX_PER_ROW;
        }
        // Down past the end returns to the top of the same column: from 7 of ten the index becomes
        // 11 and then 3.
        if (curSelected >= count) curSelected = column;
        _changeSelection();
      }
    }
    if (controls.get_RESET()) {
      const auto& o = options->get(curSelected);
      // The prompt opens only if there is something to lose, either the unlock or some progress.
      if (get(o, "unlocked").toBool() || get(o, "curProgress").toFloat() > 0)
        openSubState(rt::make<ResetAchievementSubstate>());
    }
  }
  if (controls.get_BACK()) {
    backend::playMenuSound("cancelMenu");
    MusicBeatState::switchState(rt::make<MainMenuState>());
    goingBack = true;
  }
  MusicBeatState::update(elapsed);
}

// ---- the reset prompt ----

void ResetAchievementSubstate::construct() {
  // "No" is the starting answer, so confirming at once resets nothing. updateOptions() reads this
  // at the end of construct().
  onYes = false;
  MusicBeatSubstate::construct();

  auto shade = rt::make<vexel::VxSprite>();
  shade->makeGraphic(VxG::width, VxG::height, kBlack);
  shade->set_alpha(0);
  shade->scrollFactor->set(0, 0);
  add(shade);
  vexel::tweens::VxTween::tween(rt::Value(shade), rt::Value(rt::record({{"alpha", 0.6}})), 0.4,
                                rt::record({{"ease", rt::function(&vexel::tweens::VxEase::quartInOut)}}));

  auto title = rt::make<objects::Alphabet>(0, 180, "Reset Achievement:", true);
  title->screenCenter(0x01);
  title->scrollFactor->set(0, 0);
  add(title);

  // The name comes from the list's current selection; without a list or an entry, the record is
  // null and the line stays empty.
  const auto menu = menuUnder();
  const rt::Ref<rt::Record> o =
      menu && menu->curSelected < menu->options->length() ? menu->options->get(menu->curSelected) : nullptr;
  auto name = panelText(title->y + 90, textOf(get(o, "displayName")), 40, true);
  add(name);

  // Centres the word before shifting it, so shifts of -200 and 200 stand evenly around the middle
  // whatever the lengths of the words.
  const auto answer = [&](const char* text, double shift) {
    auto line = rt::make<objects::Alphabet>(0, name->y + 120, text, true);
    line->screenCenter(0x01);
    line->set_x(line->x + shift);
    line->scrollFactor->set(0, 0);
    return line;
  };
  yesText = answer("Yes", -200);
  for (const auto& letter : *yesText->letters)
    if (letter) letter->set_color(static_cast<int32_t>(0xFFFF0000));
  add(yesText);
  noText = answer("No", 200);
  add(noText);
  updateOptions();
}

// Index 1 is the look of the chosen answer and index 0 that of the other. With onYes true, "Yes"
// takes scale 1 and "No" takes 0.75; 1 - c keeps the two opposite.
void ResetAchievementSubstate::updateOptions() {
  constexpr double scales[] = {0.75, 1};
  constexpr double alphas[] = {0.6, 1.25};
  const int c = onYes ? 1 : 0;
  yesText->set_alpha(alphas[c]);
  yesText->scale->set(scales[c], scales[c]);
  noText->set_alpha(alphas[1 - c]);
  noText->scale->set(scales[1 - c], scales[1 - c]);
  backend::playMenuSound("scrollMenu");
}

void ResetAchievementSubstate::update(double elapsed) {
  auto& controls = *backend::Controls::instance;
  if (controls.get_BACK()) {
    close();
    backend::playMenuSound("cancelMenu");
    // Leaves before the other keys are read, so cancelling wins over a confirm pressed in the same
    // frame.
    return;
  }
  MusicBeatSubstate::update(elapsed);
  // With two answers, left and right both mean the other one.
  if (controls.get_UI_LEFT_P() || controls.get_UI_RIGHT_P()) {
    onYes = !onYes;
    updateOptions();
  }
  // Read after the arrows, so a switch made in the same frame counts. Either answer closes the
  // prompt.
  if (controls.get_ACCEPT()) {
    if (onYes)
      if (const auto menu = menuUnder()) reset(*menu);
    close();
  }
}

// Clears the achievement in the registry and brings the open list into the state makeAchievement()
// gives a locked entry. The entry stays in the list, so curSelected and the icon IDs remain valid;
// a hidden one drops out only when the list is next created.
void ResetAchievementSubstate::reset(AchievementsMenuState& menu) {
  if (menu.curSelected >= menu.options->length()) return;
  const rt::Ref<rt::Record> o = menu.options->get(menu.curSelected);
  const rt::String key = textOf(get(o, "name"));
  // Progress and unlock are stored apart, so both have to go; otherwise the old score would still
  // show.
  Achievements::variables->remove(key);
  Achievements::achievementsUnlocked->remove(key);
  // This is the list's own record, so selecting the entry again later shows the cleared values.
  o->set("unlocked", false);
  o->set("curProgress", 0);
  o->set("displayName", "???");
  // The panel is written directly because _changeSelection() does not run after a reset.
  menu.nameText->set_text("???");
  if (hasProgress(o)) menu.progressTxt->set_text("0 / " + figure(get(o, "maxProgress").toFloat()));
  if (const auto icon = rt::dynamicCast<vexel::VxSprite>(menu.grpOptions->group->members->get(menu.curSelected))) {
    icon->loadGraphic(rt::Value(Paths::image(kLocked)));
    // A pixel icon had its smoothing turned off, so the locked picture takes the preference again.
    icon->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  }
  if (menu.progressBar->visible) menu.tweenBar(0);
  Achievements::save();
  // Flushed after the achievements are saved, so that the removal is part of what gets written.
  if (VxG::save) VxG::save->flush();
  backend::playMenuSound("cancelMenu");
}

}  // namespace states
