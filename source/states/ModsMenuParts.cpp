// The mods menu's rows and buttons.
#include <algorithm>
#include <cmath>
#include <exception>

#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/TolerantJson.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/ModsMenuState.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxSpriteUtil.h"

namespace states {

// Builds the two widgets of the mods menu. A ModItem reads its folder's pack data, settings and
// picture once in construct, and afterwards just holds them for the menu to lay out and display. A
// MenuButton lives longer in its logic: update turns pointer movement into focus, set_onFocus and
// set_enabled store the state, and both end in setButtonVisibility, which paints the look and then
// calls focusChangeCallback. A click runs onClick on the strength of onFocus, so whoever sets the
// focus also decides what a click does.
RT_REGISTER(ModItem)
void ModItem::bind(rt::ClassBuilder<ModItem>& c) {
  c.field("selectBg", &ModItem::selectBg);
  c.field("icon", &ModItem::icon);
  c.field("text", &ModItem::text);
  c.field("totalFrames", &ModItem::totalFrames);
  c.field("name", &ModItem::name);
  c.field("desc", &ModItem::desc);
  c.field("iconFps", &ModItem::iconFps);
  c.field("bgColor", &ModItem::bgColor);
  c.field("pack", &ModItem::pack);
  c.field("folder", &ModItem::folder);
  c.field("mustRestart", &ModItem::mustRestart);
  c.field("settings", &ModItem::settings);
  c.constructor<rt::String>({"folder"});
}

RT_REGISTER(MenuButton)
void MenuButton::bind(rt::ClassBuilder<MenuButton>& c) {
  c.field("bg", &MenuButton::bg);
  c.field("textOn", &MenuButton::textOn);
  c.field("textOff", &MenuButton::textOff);
  c.field("icon", &MenuButton::icon);
  c.field("onClick", &MenuButton::onClick);
  // Writes by name go through the setters here and for onFocus, so a script that changes them also
  // repaints the button.
  c.field("enabled", &MenuButton::enabled).property(nullptr, &MenuButton::set_enabled);
  c.field("focusChangeCallback", &MenuButton::focusChangeCallback);
  c.field("onFocus", &MenuButton::onFocus).property(nullptr, &MenuButton::set_onFocus);
  c.field("ignoreCheck", &MenuButton::ignoreCheck);
  c.field("_needACheck", &MenuButton::_needACheck);
  c.method("centerOnBg", &MenuButton::centerOnBg, {"spr"});
  c.method("setButtonVisibility", &MenuButton::setButtonVisibility, {"show"});
  c.method("set_enabled", &MenuButton::set_enabled, {"value"});
  c.method("set_onFocus", &MenuButton::set_onFocus, {"value"});
  c.method("setShown", &MenuButton::setShown, {"value"});
  c.method("update", &MenuButton::update, {"elapsed"});
  c.constructor<double, double, int32_t, int32_t, rt::String, rt::Ref<vexel::graphics::VxGraphic>, rt::Value, int32_t,
                int32_t>({"x", "y", "width", "height", {"text", rt::Value()}, {"img", rt::Value()},
                          {"onClick", rt::Value()}, {"animWidth", 0}, {"animHeight", 0}});
}

namespace {

using backend::Paths;
using vexel::VxG;

constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000);
constexpr int32_t kIconFrame = 150;

// A pack value read as an integer: fractions cut toward zero, a Bool as 0 or 1, text as 0.
int32_t packInteger(const rt::Value& v) {
  // A Bool is tested before the number check so that true gives 1. 12.9 gives 12 and -3.7 gives
  // -3; infinity and NaN give 0 instead of reaching the conversion.
  if (v.isBool()) return v.asBool() ? 1 : 0;
  if (!v.isNumber()) return 0;
  const double n = v.toFloat();
  return std::isfinite(n) ? rt::clampToInt(std::trunc(n)) : 0;
}

// "color": up to three components, each held to 0..255; a missing one takes 170, 0, 255.
int32_t packColour(const rt::Value& colour) {
  constexpr int32_t fallback[3] = {170, 0, 255};
  int32_t rgb[3];
  // A value that is not an array leaves list null, so all three fallbacks apply and the result is
  // 0xFFAA00FF. [300, -5] becomes 255, 0 and the fallback 255, that is 0xFFFF00FF. Entries past
  // the third are ignored.
  const auto list = colour.as<rt::ArrayBase>();
  for (int32_t i = 0; i < 3; ++i) {
    const rt::Value part = list && i < list->length() ? list->getValue(i) : rt::Value();
    rgb[i] = part.isNull() ? fallback[i] : std::clamp(packInteger(part), 0, 255);
  }
  return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
}

}  // namespace

void ModItem::construct(const rt::String& modFolder) {
  VxTypedSpriteGroup::construct();
  folder = modFolder;
  pack = backend::Mods::getPack(folder);

  const rt::String settingsPath = Paths::mods(folder + "/data/settings.json");
  // A mod without this file keeps settings null, and so does one whose file fails to parse: the
  // error is reported and the row is still built.
  if (backend::files::isFile(settingsPath)) {
    try {
      settings = rt::TolerantJson::parse(rt::FileSystem::readText(settingsPath)).as<rt::DynArray>();
    } catch (const std::exception& e) {
      backend::Mods::reportFileError(rt::String("Mod name: ") + backend::Mods::currentModDirectory,
                                     rt::String("An error occurred: ") + rt::caughtValue(e).toText());
    }
  }

  // Added first so that it lies behind the icon and the text. It starts as one white pixel and is
  // stretched at the end of construct, when the size of the row is known.
  selectBg = rt::make<vexel::VxSprite>();
  selectBg->makeGraphic(1, 1, kWhite);
  selectBg->set_alpha(0.8);
  selectBg->set_visible(false);
  add(selectBg);

  icon = rt::make<vexel::VxSprite>(5, 5);
  icon->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  add(icon);

  text = rt::make<vexel::text::VxText>(95, 38, 230, "", 16);
  text->setFormat(Paths::font("osdmono.ttf"), 16, kWhite, "left", vexel::text::VxTextBorderStyle::OUTLINE, kBlack);
  text->set_borderSize(2);
  // Turns y from the top of the text into its middle line. The height is measured while the text
  // is still empty, before the name is set.
  text->y -= std::trunc(text->get_height() / 2);
  add(text);

  bool pixelArt = false;
  rt::Ref<vexel::graphics::VxGraphic> picture = Paths::cacheBitmap(Paths::mods(folder + "/pack.png"));
  // pack.png wins when both pictures exist. pixelArt also becomes true when neither loads, which
  // has no effect because it is read only when there is a picture.
  if (!picture) {
    picture = Paths::cacheBitmap(Paths::mods(folder + "/pack-pixel.png"));
    pixelArt = true;
  }
  if (picture) {
    icon->loadGraphic(rt::Value(picture), true, kIconFrame, kIconFrame);
    if (pixelArt) icon->set_antialiasing(false);
  } else {
    // picture stays null here, so totalFrames remains 0 and the placeholder gets no animation.
    icon->loadGraphic(rt::Value(Paths::image("unknownMod")), true, kIconFrame, kIconFrame);
  }
  // Shows the 150-pixel frame at 75 pixels. The hitbox is refreshed after scaling so that the row
  // is measured with the small size.
  icon->scale->set(0.5, 0.5);
  icon->updateHitbox();

  // The folder name stands until the pack gives a name. Each absent or null key likewise leaves
  // the field's default, and mustRestart needs a real Bool true, not 1 or a text.
  name = folder;
  if (!pack.isNull()) {
    const auto key = [&](const char* field) { return rt::Reflect::field(pack, field); };
    if (const rt::Value v = key("name"); !v.isNull()) name = v.toText();
    if (const rt::Value v = key("description"); !v.isNull()) desc = v.toText();
    if (const rt::Value v = key("iconFramerate"); !v.isNull()) iconFps = packInteger(v);
    if (const rt::Value v = key("color"); !v.isNull()) bgColor = packColour(v);
    if (const rt::Value v = key("restart"); v.isBool() && v.asBool()) mustRestart = true;
  }
  text->set_text(name);

  if (picture) {
    // Whole frames across times whole frames down: 450 x 150 gives 3, 300 x 300 gives 4, and
    // leftover pixels are dropped by the integer division.
    totalFrames = (picture->width / kIconFrame) * (picture->height / kIconFrame);
    // A picture smaller than one frame has none to play; it shows nothing and fails nothing.
    if (totalFrames > 0) {
      icon->animation->add("icon", backend::CoolUtil::numberArray(totalFrames), iconFps);
      icon->animation->play("icon");
    }
  }

  // Needs the icon's final size and the name in place, since both count in the row's width and
  // height.
  selectBg->scale->set(get_width() + 5, get_height() + 5);
  selectBg->updateHitbox();
}

// ---- buttons ----

void MenuButton::construct(double x, double y, int32_t width, int32_t height, const rt::String& label,
                           const rt::Ref<vexel::graphics::VxGraphic>& img, const rt::Value& click, int32_t animWidth,
                           int32_t animHeight) {
  VxTypedSpriteGroup::construct(x, y);
  bg = rt::make<vexel::VxSprite>();
  // The shape is drawn in white and coloured by tint, so setButtonVisibility and the callbacks can
  // recolour it without drawing it again.
  bg->makeGraphic(width, height, 0, true);
  vexel::util::VxSpriteUtil::drawRoundRect(bg, 0, 0, width, height, 15, 15, kWhite);
  bg->set_color(kBlack);
  add(bg);

  // A label takes precedence over a picture, and with neither the button is a bare background.
  // textOn and textOff are made together; they are two looks of one label, of which one is visible
  // at a time.
  if (!label.isNull()) {
    textOn = rt::make<objects::Alphabet>(0, 0, "", false);
    textOn->setScale(0.6);
    textOn->set_text(label);
    textOn->set_alpha(0.6);
    textOn->set_visible(false);
    // Centring comes after the scale and the text, which decide the width, and before the 30-pixel
    // lift, which it would overwrite.
    centerOnBg(textOn);
    textOn->set_y(textOn->y - 30);
    add(textOn);

    textOff = rt::make<objects::Alphabet>(0, 0, "", true);
    textOff->setScale(0.52);
    textOff->set_text(label);
    textOff->set_alpha(0.6);
    centerOnBg(textOff);
    add(textOff);
  } else if (img) {
    icon = rt::make<vexel::VxSprite>();
    if (animWidth > 0 || animHeight > 0) icon->loadGraphic(rt::Value(img), true, animWidth, animHeight);
    else icon->loadGraphic(rt::Value(img));
    centerOnBg(icon);
    add(icon);
  }
  onClick = click;
  // Comes last because it paints whichever members exist by now. No focusChangeCallback is
  // attached yet, so a creator wanting its own colour must set it afterwards.
  setButtonVisibility(false);
}

void MenuButton::centerOnBg(const rt::Ref<vexel::VxSprite>& spr) {
  // Measures from 0, 0 and ignores bg's own position, so construct calls it before add. A 54-pixel
  // icon on an 80-pixel button lands at 13.
  spr->set_x(bg->get_width() / 2 - spr->get_width() / 2);
  spr->set_y(bg->get_height() / 2 - spr->get_height() / 2);
}

void MenuButton::setButtonVisibility(bool show) {
  set_alpha(1);
  bg->set_color(show ? kWhite : kBlack);
  bg->set_alpha(show ? 0.8 : 0.6);
  const double a = show ? 1 : 0.6;
  if (textOn && textOff) {
    textOn->set_alpha(a);
    textOff->set_alpha(a);
    textOn->set_visible(show);
    textOff->set_visible(!show);
  } else if (icon) {
    icon->set_alpha(a);
    icon->set_color(show ? kBlack : kWhite);
  }
  // Overrides the full group alpha set at the top, so a disabled button stays faint whichever look
  // was asked for. The callback runs last, which lets it replace the background colour just set.
  if (!enabled) set_alpha(0.4);
  if (!focusChangeCallback.isNull()) rt::callWith(focusChangeCallback, show);
}

bool MenuButton::set_enabled(bool value) {
  enabled = value;
  setButtonVisibility(false);
  set_alpha(value ? 1 : 0.4);
  // Pointer focus is otherwise tested just when the mouse moves, so a button enabled under a
  // resting pointer asks update for one extra test.
  _needACheck = value;
  return value;
}

bool MenuButton::set_onFocus(bool value) {
  const bool before = onFocus;
  onFocus = value;
  // Repaints on a real change only. A disabled button records the flag but keeps its faint look.
  if (before != value && enabled) setButtonVisibility(value);
  return value;
}

void MenuButton::setShown(bool value) {
  set_visible(value);
  if (value) setButtonVisibility(onFocus && enabled);
}

void MenuButton::update(double elapsed) {
  VxTypedSpriteGroup::update(elapsed);
  // Drops any focus set while disabled and returns before the click test, so a disabled button
  // does not run its action.
  if (!enabled) {
    set_onFocus(false);
    return;
  }
  const bool controllerMode = backend::Controls::instance && backend::Controls::instance->controllerMode;
  const auto& mouse = VxG::mouse;
  // Testing on movement alone keeps a resting pointer from taking back focus given by keys.
  // ignoreCheck skips this test but not the click below.
  if (!ignoreCheck && !controllerMode && mouse->get_justMoved() && mouse->visible)
    set_onFocus(mouse->overlaps(rt::Ref<vexel::VxBasic>(this)));
  if (onFocus && !onClick.isNull() && mouse->get_justPressed()) rt::callWith(onClick);
  // Follows the click, so an onClick that enables this button has its request met in the same
  // frame. It updates the look and leaves onFocus as it is.
  if (_needACheck) {
    _needACheck = false;
    if (!controllerMode) setButtonVisibility(mouse->overlaps(rt::Ref<vexel::VxBasic>(this)));
  }
}

}  // namespace states
