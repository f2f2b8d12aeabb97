// The mods menu's layout and its panels for the selected mod.
#include "source/states/ModsMenuState.h"

#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/util/VxSpriteUtil.h"

namespace states {

// Lays out the mods menu and keeps its panels in step with the selected mod. create parses the mod
// list, builds one row per folder and the buttons, then either finishes with the empty-list layout
// or adds the title, description and icon-button panels. Rows follow the order of modsList->all,
// so curSelectedMod indexes both. updateModDisplayData is the refresh for a new selection: it
// fades the background, scrolls the rows through updateItemPositions and refills the panels.
// Button actions hold weak references to the menu and act on the selection at the time of the
// click.
RT_REGISTER(ModsMenuState)
void ModsMenuState::bind(rt::ClassBuilder<ModsMenuState>& c) {
  c.field("bg", &ModsMenuState::bg);
  c.field("icon", &ModsMenuState::icon);
  c.field("modName", &ModsMenuState::modName);
  c.field("modDesc", &ModsMenuState::modDesc);
  c.field("modRestartText", &ModsMenuState::modRestartText);
  c.field("modsList", &ModsMenuState::modsList);
  c.field("bgList", &ModsMenuState::bgList);
  c.field("buttonReload", &ModsMenuState::buttonReload);
  c.field("buttonEnableAll", &ModsMenuState::buttonEnableAll);
  c.field("buttonDisableAll", &ModsMenuState::buttonDisableAll);
  c.field("buttons", &ModsMenuState::buttons);
  c.field("settingsButton", &ModsMenuState::settingsButton);
  c.field("bgTitle", &ModsMenuState::bgTitle);
  c.field("bgDescription", &ModsMenuState::bgDescription);
  c.field("bgButtons", &ModsMenuState::bgButtons);
  c.field("modsGroup", &ModsMenuState::modsGroup);
  c.field("curSelectedMod", &ModsMenuState::curSelectedMod);
  c.field("hoveringOnMods", &ModsMenuState::hoveringOnMods);
  c.field("curSelectedButton", &ModsMenuState::curSelectedButton);
  c.field("modNameInitialY", &ModsMenuState::modNameInitialY);
  c.field("noModsSine", &ModsMenuState::noModsSine);
  c.field("noModsTxt", &ModsMenuState::noModsTxt);
  c.field("_lastControllerMode", &ModsMenuState::_lastControllerMode);
  c.field("startMod", &ModsMenuState::startMod);
  c.field("nextAttempt", &ModsMenuState::nextAttempt);
  c.field("holdingMod", &ModsMenuState::holdingMod);
  c.field("mouseOffsets", &ModsMenuState::mouseOffsets);
  c.field("holdingElapsed", &ModsMenuState::holdingElapsed);
  c.field("gottaClickAgain", &ModsMenuState::gottaClickAgain);
  c.field("holdTime", &ModsMenuState::holdTime);
  c.field("colorTween", &ModsMenuState::colorTween);
  c.field("centerMod", &ModsMenuState::centerMod);
  c.field("waitingToRestart", &ModsMenuState::waitingToRestart);
  c.method("create", &ModsMenuState::create);
  c.method("update", &ModsMenuState::update, {"elapsed"});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("updateModDisplayData", &ModsMenuState::updateModDisplayData);
  c.method("updateItemPositions", &ModsMenuState::updateItemPositions);
  c.method("checkToggleButtons", &ModsMenuState::checkToggleButtons);
  c.method("changeSelectedMod", &ModsMenuState::changeSelectedMod, {{"add", 0}, {"isMouseWheel", false}});
  c.method("changeSelectedButton", &ModsMenuState::changeSelectedButton, {{"add", 0}});
  c.method("getButton", &ModsMenuState::getButton);
  c.method("moveModToPosition", &ModsMenuState::moveModToPosition, {{"mod", rt::Value()}, {"position", 0}});
  c.method("saveTxt", &ModsMenuState::saveTxt);
  c.method("reload", &ModsMenuState::reload);
  c.constructor<rt::String>({{"startMod", rt::Value()}});
}

namespace {

using backend::Paths;
using vexel::VxG;
using vexel::util::VxSpriteUtil;

constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000);
constexpr int32_t kGreen = static_cast<int32_t>(0xFF008000);
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF6666);
constexpr const char* kFont = "osdmono.ttf";

// A transparent canvas of its own at (x, y), for a panel drawn onto it.
rt::Ref<vexel::VxSprite> canvas(double x, double y, int32_t width, int32_t height) {
  // Each call makes a separate graphic, so drawing on one panel leaves the others alone.
  auto panel = rt::make<vexel::VxSprite>(x, y);
  panel->makeGraphic(width, height, 0, true);
  return panel;
}

rt::Ref<vexel::VxSprite> roundedPanel(double x, double y, int32_t width, int32_t height, double topLeft,
                                      double topRight, double bottomLeft, double bottomRight, int32_t fill) {
  // The fill is painted into the pixels and a later set_color tints it, so a panel that is to be
  // recoloured should be filled with white. A radius of 0 gives a square corner, used where a
  // panel meets its neighbour.
  auto panel = canvas(x, y, width, height);
  VxSpriteUtil::drawRoundRectComplex(panel, 0, 0, width, height, topLeft, topRight, bottomLeft, bottomRight, fill);
  return panel;
}

rt::Ref<vexel::text::VxText> menuText(double x, double y, double fieldWidth, const rt::String& text, int32_t size,
                                      const char* align) {
  auto label = rt::make<vexel::text::VxText>(x, y, fieldWidth, text, size);
  label->setFormat(Paths::font(kFont), size, kWhite, align);
  return label;
}

// A focus callback that puts the button's own colour back whenever it loses the look.
rt::Value keepColour(rt::WeakRef<MenuButton> button, int32_t colour) {
  // The closure is stored in the button it refers to, so a strong reference would form a cycle and
  // keep the button alive. It acts on false, replacing the black that setButtonVisibility has just
  // set; on true the white focused look stays.
  return rt::closure([button, colour](rt::Args args) {
    if (auto b = button.lock(); b && !args.empty() && !args[0].toBool()) b->bg->set_color(colour);
    return rt::Value();
  });
}

}  // namespace

void ModsMenuState::construct(const rt::String& start) {
  startMod = start;
  // Made here rather than with the icon buttons, so the array exists, empty, even when the list
  // has no mods.
  buttons = rt::make<rt::Array<rt::Ref<MenuButton>>>();
  mouseOffsets = vexel::math::VxPoint::get();
  MusicBeatState::construct();
}

rt::Ref<ModItem> ModsMenuState::row(int32_t i) const {
  // Also covers calls made before create has built the group. A member that is not a ModItem comes
  // back as null, so callers test the result.
  if (!modsGroup || i < 0 || i >= modsGroup->members->length()) return nullptr;
  return rt::dynamicCast<ModItem>(modsGroup->members->get(i));
}

// Enabled means absent from the disabled list, so a folder unknown to both lists counts as
// enabled.
bool ModsMenuState::isEnabled(const rt::String& folder) const { return !modsList->disabled->contains(folder); }

void ModsMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  persistentUpdate = false;
  modsList = backend::Mods::parseList();
  const auto& all = *modsList->all;
  // An empty list gives an empty directory name instead of reading element 0.
  backend::Mods::currentModDirectory = all.length() > 0 ? all.get(0) : rt::String("");
  backend::DiscordClient::changePresence("In the Menus", nullptr);

  const bool smooth = backend::ClientPrefs::data->antialiasing;
  bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_color(ModItem::kDefaultColor);
  bg->set_antialiasing(smooth);
  add(bg);
  bg->screenCenter();

  // Built early because the buttons and panels take their positions from it, and added near the
  // end of create.
  bgList = canvas(40, 40, 340, 440);
  VxSpriteUtil::drawRoundRect(bgList, 0, 0, 340, 440, 15, 15, kBlack);
  bgList->set_alpha(0.6);

  modsGroup = rt::make<vexel::group::VxTypedGroup>();
  for (int32_t i = 0; i < all.length(); ++i) {
    const rt::String& folder = all.get(i);
    // A startMod that matches no folder leaves the selection at row 0.
    if (folder == startMod) curSelectedMod = i;
    auto item = rt::make<ModItem>(folder);
    // Only disabled rows are painted; a new row already has the enabled colours.
    if (modsList->disabled->contains(folder)) paintRow(item, false);
    modsGroup->add(item);
  }
  // Sets the selected mod's colour at once, so the menu opens without fading from the default. An
  // empty list has no row and keeps the default.
  if (auto selected = row(curSelectedMod)) bg->set_color(selected->bgColor);

  // The menu owns the buttons that store these closures, so a strong reference would keep it alive
  // after it is left. A closure that outlives the menu fails to lock and does nothing.
  const rt::WeakRef<ModsMenuState> self(rt::Ref<ModsMenuState>(this));
  const auto action = [self](void (ModsMenuState::*body)()) {
    return rt::closure([self, body](rt::Args) {
      if (auto menu = self.lock()) ((*menu).*body)();
      return rt::Value();
    });
  };
  const auto listWidth = rt::clampToInt(bgList->get_width());
  buttonReload = rt::make<MenuButton>(bgList->x, bgList->y + bgList->get_height() + 20, listWidth, 80, "RELOAD",
                                      nullptr, action(&ModsMenuState::reload));
  add(buttonReload);

  // 40 + 440 + 20 puts RELOAD at 500, and 500 + 80 + 20 puts this pair at 600. Both buttons share
  // the place; checkToggleButtons shows one of them.
  const double pairY = buttonReload->y + buttonReload->bg->get_height() + 20;
  buttonEnableAll = rt::make<MenuButton>(bgList->x, pairY, listWidth, 80, "ENABLE ALL", nullptr,
                                         rt::closure([self](rt::Args) {
                                           if (auto menu = self.lock()) menu->switchAll(true);
                                           return rt::Value();
                                         }));
  // The constructor painted the button black before the callback was attached, so the first colour
  // is set by hand.
  buttonEnableAll->bg->set_color(kGreen);
  buttonEnableAll->focusChangeCallback = keepColour(rt::WeakRef<MenuButton>(buttonEnableAll), kGreen);
  add(buttonEnableAll);

  buttonDisableAll = rt::make<MenuButton>(bgList->x, pairY, listWidth, 80, "DISABLE ALL", nullptr,
                                          rt::closure([self](rt::Args) {
                                            if (auto menu = self.lock()) menu->switchAll(false);
                                            return rt::Value();
                                          }));
  buttonDisableAll->bg->set_color(kRed);
  buttonDisableAll->focusChangeCallback = keepColour(rt::WeakRef<MenuButton>(buttonDisableAll), kRed);
  add(buttonDisableAll);
  checkToggleButtons();

  // Returning here leaves the title, description and icon-button members null, so code that uses
  // them must first make sure a row is selected.
  if (all.length() == 0) {
    buildNoModsLayout();
    return;
  }

  // Starts at x 40 + 340 + 20 = 400. It ends at y 220, leaving 20 pixels before the description
  // panel at 240; the outer corners of the two are rounded and the facing ones square.
  bgTitle = roundedPanel(bgList->x + bgList->get_width() + 20, 40, 840, 180, 15, 15, 0, 0, kBlack);
  bgTitle->set_alpha(0.6);
  add(bgTitle);

  icon = rt::make<vexel::VxSprite>(bgTitle->x + 15, bgTitle->y + 15);
  add(icon);

  // The middle line of the name, not its top: updateModDisplayData subtracts half the name's
  // height whenever the text changes.
  modNameInitialY = icon->y + 80;
  modName = rt::make<objects::Alphabet>(icon->x + 165, modNameInitialY, "", true);
  modName->set_scaleY(0.8);
  add(modName);

  bgDescription = roundedPanel(bgTitle->x, bgTitle->y + 200, 840, 450, 0, 0, 15, 15, kBlack);
  bgDescription->set_alpha(0.6);
  add(bgDescription);

  const double descX = bgDescription->x + 15, descWidth = bgDescription->get_width() - 30;
  modDesc = menuText(descX, bgDescription->y + 15, descWidth, "", 24, "left");
  add(modDesc);

  // Stands 25 pixels above the button strip, which covers the lowest 100 pixels of the description
  // panel: y 565 against 590.
  modRestartText = menuText(descX, bgDescription->y + bgDescription->get_height() - 100 - 25, descWidth,
                            "* Moving or Toggling On/Off this Mod will restart the game.", 16, "right");
  add(modRestartText);

  bgButtons = roundedPanel(bgDescription->x, bgDescription->y + bgDescription->get_height() - 100, 840, 100, 0, 0,
                           15, 15, kWhite);
  // The fill is white so that this tint can be changed later; black pixels would stay black under
  // any tint.
  bgButtons->set_color(kBlack);
  bgButtons->set_alpha(0.2);
  add(bgButtons);

  addIconButtons();

  // The panel goes in before the rows so that the rows are drawn over it.
  add(bgList);
  add(modsGroup);
  _lastControllerMode = backend::Controls::instance->controllerMode;
  changeSelectedMod();
  MusicBeatState::create();
}

void ModsMenuState::addIconButtons() {
  const rt::WeakRef<ModsMenuState> self(rt::Ref<ModsMenuState>(this));
  // The target is worked out on the click, not when the button is made. With row 3 selected, -1
  // asks for position 2 and 1 asks for 4. Nothing is clamped here: moving row 0 up passes -1. by
  // is unused when toTop is set.
  const auto move = [self](int32_t by, bool toTop) {
    return rt::closure([self, by, toTop](rt::Args) {
      if (auto menu = self.lock()) menu->moveModToPosition(nullptr, toTop ? 0 : menu->curSelectedMod + by);
      return rt::Value();
    });
  };
  // The order is a contract: entry i gets frame i of the picture and place i in buttons, and the
  // settings and toggle buttons are fetched below as 3 and 4.
  const rt::Value clicks[] = {
      move(0, true),
      move(-1, false),
      move(1, false),
      rt::closure([self](rt::Args) {
        if (auto menu = self.lock()) menu->openSettings();
        return rt::Value();
      }),
      rt::closure([self](rt::Args) {
        if (auto menu = self.lock()) menu->toggleSelected();
        return rt::Value();
      }),
  };
  const bool several = modsList->all->length() > 1;
  const double x0 = bgButtons->x + 320, y0 = bgButtons->y + 10;
  const auto picture = Paths::image("modsMenuButtons");
  for (int32_t i = 0; i < 5; ++i) {
    // The null label selects the picture branch of the constructor. With the strip at x 400 the
    // buttons start at 720, 820, 920, 1020 and 1120.
    auto button = rt::make<MenuButton>(x0 + 100 * i, y0, 80, 80, nullptr, picture, clicks[i], 54, 54);
    button->icon->animation->add("icon", rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{i}));
    button->icon->animation->play("icon", true);
    add(button);
    buttons->push(button);
    // The first three move the mod, which needs at least two in the list.
    if (i < 3) button->set_enabled(several);
  }
  settingsButton = buttons->get(3);
  const auto selected = row(curSelectedMod);
  settingsButton->set_enabled(selected && selected->hasSettings());

  const rt::Ref<MenuButton> toggle = buttons->get(4);
  // Works out the colour on each call, so one callback serves whichever mod is selected: green
  // when it is on, red when it is off or no row is found. Both references are weak, as the toggle
  // button stores this closure and the menu holds the button.
  toggle->focusChangeCallback = rt::closure([self, weakToggle = rt::WeakRef<MenuButton>(toggle)](rt::Args args) {
    auto menu = self.lock();
    auto button = weakToggle.lock();
    if (!menu || !button || args.empty() || args[0].toBool()) return rt::Value();
    const auto cur = menu->row(menu->curSelectedMod);
    button->bg->set_color(cur && menu->isEnabled(cur->folder) ? kGreen : kRed);
    return rt::Value();
  });
}

void ModsMenuState::buildNoModsLayout() {
  // With nothing disabled, checkToggleButtons has just shown DISABLE ALL and disabled ENABLE ALL.
  // This swaps which one is visible and leaves both disabled, so ENABLE ALL appears faint and does
  // not react to clicks.
  buttonDisableAll->set_enabled(false);
  buttonDisableAll->setShown(false);
  buttonEnableAll->setShown(true);

  const double x0 = bgList->x + bgList->get_width() + 20;
  rt::String message = "NO MODS INSTALLED\nPRESS BACK TO EXIT OR INSTALL A MOD";
  // 0.1 out of a range of 100 adds the extra line about once in a thousand openings.
  if (VxG::random->float_(0, 100) < 0.1) message = message + "\nBITCH.";
  // The field runs from 20 pixels right of the list to 20 pixels before the screen edge, and the
  // text is centred inside it.
  noModsTxt = rt::make<vexel::text::VxText>(x0, 0, VxG::width - x0 - 20, message, 48);
  noModsTxt->setFormat(Paths::font(kFont), 32, kWhite, "center", vexel::text::VxTextBorderStyle::OUTLINE, kBlack);
  noModsTxt->set_borderSize(2);
  add(noModsTxt);
  noModsTxt->screenCenter(0x10);

  auto none = rt::make<vexel::text::VxText>(bgList->x + 15, bgList->y + 15, bgList->get_width() - 30,
                                            "No Mods found.", 16);
  none->setFormat(Paths::font(kFont), 16, kWhite);
  add(none);

  VxG::autoPause = false;
  changeSelectedMod();
  MusicBeatState::create();
}

void ModsMenuState::destroy() {
  // Returns the point taken with get in construct, so it must not be used after this.
  mouseOffsets.put();
  MusicBeatState::destroy();
}

// ---- the panels ----

void ModsMenuState::updateModDisplayData() {
  const auto cur = row(curSelectedMod);
  // With an empty list there is no row, and the panels used below were not built.
  if (!cur) return;

  // Two running tweens would both write the background colour. The old one is stopped first, and
  // the new one starts from the colour reached so far, so quick scrolling does not jump.
  if (colorTween) {
    colorTween->cancel();
    vexel::util::VxDestroyUtil::discard(colorTween);
  }
  const rt::WeakRef<ModsMenuState> self(rt::Ref<ModsMenuState>(this));
  colorTween = vexel::tweens::VxTween::color(bg, 1, bg->color, cur->bgColor,
                                             rt::record({{"onComplete", rt::closure([self](rt::Args) {
                                                            // Clears the finished tween, so that the next
                                                            // selection does not cancel one that has ended.
                                                            if (auto menu = self.lock()) menu->colorTween = nullptr;
                                                            return rt::Value();
                                                          })}}));

  // Scrolls just far enough to keep the selection among the five visible rows. With centre 2 and
  // row 5 selected the centre becomes 3, showing rows 1 to 5; with centre 6 and row 3 it becomes
  // 5, showing 3 to 7.
  if (std::abs(centerMod - curSelectedMod) > 2)
    centerMod = centerMod < curSelectedMod ? curSelectedMod - 2 : curSelectedMod + 2;
  updateItemPositions();

  // Reuses the row's picture at full size, while the row shows it at half. The smoothing is copied
  // too, so pixel art stays sharp.
  icon->loadGraphic(rt::Value(cur->icon->graphic), true, 150, 150);
  icon->set_antialiasing(cur->icon->antialiasing);
  if (cur->totalFrames > 0) {
    icon->animation->add("icon", backend::CoolUtil::numberArray(cur->totalFrames), cur->iconFps);
    icon->animation->play("icon");
    // Starts the large icon on the frame the row's icon is showing, so the two play in step.
    if (cur->icon->animation->get_curAnim() && icon->animation->get_curAnim())
      icon->animation->get_curAnim()->set_curFrame(cur->icon->animation->get_curAnim()->curFrame);
  }

  // The width is divided by 0.8 below, which is right only if it was measured at that scale.
  // Testing scaleX is enough: when it is 0.8, the rule below has made the vertical scale 0.8 as
  // well.
  if (modName->scaleX != 0.8) modName->setScale(0.8);
  modName->set_text(cur->name);
  // Fits the name into 620 pixels without exceeding 0.8. A name 992 wide at 0.8 is 1240 unscaled,
  // so s is 0.5 and the vertical scale 0.675, which keeps squeezed letters taller. One 400 wide
  // would allow 1.24 and stays at 0.8.
  const double s = std::min(620 / (modName->get_width() / 0.8), 0.8);
  modName->setScale(s, rt::Value(std::min(s * 1.35, 0.8)));
  // Uses the height after scaling, so a squeezed name is still centred on its line.
  modName->set_y(modNameInitialY - modName->get_height() / 2);
  modRestartText->set_visible(cur->mustRestart);
  modDesc->set_text(cur->desc);

  // The toggle button's colour depends on the selected mod, so its callback is run even though no
  // focus changed. A focused button passes true and keeps its white look.
  for (const auto& button : *buttons)
    if (!button->focusChangeCallback.isNull()) rt::callWith(button->focusChangeCallback, button->onFocus);
  settingsButton->set_enabled(cur->hasSettings());
}

void ModsMenuState::updateItemPositions() {
  // The limits 0 and 4 keep a full window of five rows at the top of the list; centre 2 gives 0 to
  // 4 and centre 6 gives 4 to 8.
  const int32_t lowest = std::max(0, centerMod - 2);
  const int32_t highest = std::max(4, centerMod + 2);
  const auto members = modsGroup->members->copy();
  for (int32_t i = 0; i < members->length(); ++i) {
    const auto item = rt::dynamicCast<ModItem>(members->get(i));
    // A member that is not a row is traced and skipped, so one bad entry does not stop the others
    // from being placed. The name lookup is bounded because the group may be longer than the list.
    if (!item) {
      const auto& all = *modsList->all;
      RT_TRACE(rt::String("Mod #") + rt::Value(i).toText() + " is null, maybe it was " +
               (i < all.length() ? all.get(i) : rt::String()));
      continue;
    }
    item->set_visible(lowest <= i && i <= highest);
    item->set_x(bgList->x + 5);
    // The centre row sits in the third slot. With the list at y 40 the slots are 45, 131, 217, 303
    // and 389; rows outside the window are positioned too, but hidden.
    item->set_y(bgList->y + 5 + (i - centerMod + 2) * 86);
    item->set_alpha(i == curSelectedMod ? 1 : 0.6);
    // The highlight shows while the list has the focus; when a button has it, the selected row is
    // marked by its full alpha alone.
    item->selectBg->set_visible(i == curSelectedMod && hoveringOnMods);
  }
}

void ModsMenuState::checkToggleButtons() {
  // A single disabled mod is enough to offer ENABLE ALL; DISABLE ALL appears when every mod is on.
  // The conditions are opposites, so one button of the pair is active and visible.
  const bool anyOff = modsList->disabled->length() > 0;
  // set_enabled comes before setShown because setShown picks the look from the enabled flag.
  buttonEnableAll->set_enabled(anyOff);
  buttonEnableAll->setShown(anyOff);
  buttonDisableAll->set_enabled(!anyOff);
  buttonDisableAll->setShown(!anyOff);
}

void ModsMenuState::paintRow(const rt::Ref<ModItem>& item, bool enabled) {
  // Changes the look alone. The enabled state lives in modsList, so a caller that switches a mod
  // must update both.
  item->icon->set_color(enabled ? kWhite : kRed);
  item->text->set_color(enabled ? kWhite : static_cast<int32_t>(0xFF808080));
}

}  // namespace states
