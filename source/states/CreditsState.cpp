/*
 * Turns the credits text files into rows of fields and keeps one text per row, then lets the
 * player step through the rows that have more than one field. create fills creditsStuff first and
 * builds the texts and icons from it, so grpOptions shares its indices, while iconArray holds
 * icons for selectable rows only and does not. changeSelection moves curSelected and refreshes
 * what depends on it: background colour, row offsets, dimming and description. update reads the
 * controls, calls changeSelection, and eases the rows sideways each frame. Fields are read by
 * position: 0 text, 1 icon, 2 description, 3 link, 4 colour, 5 mod folder.
 */
#include "source/states/CreditsState.h"

#include <cmath>
#include <set>

#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Files.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/Alphabet.h"
#include "source/states/MainMenuState.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

RT_REGISTER(CreditsState)
void CreditsState::bind(rt::ClassBuilder<CreditsState>& c) {
  c.field("curSelected", &CreditsState::curSelected);
  c.field("grpOptions", &CreditsState::grpOptions);
  c.field("iconArray", &CreditsState::iconArray);
  c.field("creditsStuff", &CreditsState::creditsStuff);
  c.field("bg", &CreditsState::bg);
  c.field("descText", &CreditsState::descText);
  c.field("intendedColor", &CreditsState::intendedColor);
  c.field("colorTween", &CreditsState::colorTween);
  c.field("offsetThing", &CreditsState::offsetThing);
  c.field("quitting", &CreditsState::quitting);
  c.field("holdTime", &CreditsState::holdTime);
  c.field("moveTween", &CreditsState::moveTween);
  c.method("create", &CreditsState::create);
  c.method("update", &CreditsState::update, {"elapsed"});
  c.method("pushModCreditsToList", &CreditsState::pushModCreditsToList, {"folder"});
  c.method("unselectableCheck", &CreditsState::unselectableCheck, {"num"});
  // A member pointer carries no default arguments, so the 0 is repeated here and has to match the
  // header's.
  c.method("changeSelection", &CreditsState::changeSelection, {{"change", 0}});
  c.constructor<>();
}

namespace {

using backend::Paths;
using vexel::VxG;

// Ceiling of the fade-in in update: at 0.5 per second, silent music needs 1.4 seconds to get
// there.
constexpr double kMusicVolume = 0.7;
constexpr double kHoldDelay = 0.5;

rt::Ref<CreditsState::Row> makeRow(std::initializer_list<rt::String> fields) {
  return rt::make<CreditsState::Row>(fields);
}

// "credits/" + the name when its picture exists, else its pixel-art one, else the
// missing icon. The lookups go through the asset search's path checks.
rt::String iconKey(const rt::String& name) {
  // The result depends on the mod directory current at the time of the call, so create sets that
  // first. A key ending in "-pixel" also tells create to turn smoothing off.
  if (name.isNull() || name.empty()) return "credits/missing_icon";
  const rt::String key = "credits/" + name;
  if (Paths::fileExists("images/" + key + ".png", "IMAGE")) return key;
  if (Paths::fileExists("images/" + key + "-pixel.png", "IMAGE")) return key + "-pixel";
  return "credits/missing_icon";
}

// Null when the member is not an Alphabet; callers skip it then.
rt::Ref<objects::Alphabet> rowText(const rt::Ref<vexel::group::VxTypedGroup>& group, int32_t i) {
  return rt::dynamicCast<objects::Alphabet>(group->members->get(i));
}

}  // namespace

void CreditsState::construct() {
  iconArray = rt::make<rt::Array<rt::Ref<objects::AttachedSprite>>>();
  creditsStuff = rt::make<rt::Array<rt::Ref<Row>>>();
  MusicBeatState::construct();
}

// A row outside the list, a field past the row's end and a null field all read as empty text, so
// callers need no checks of their own, even while curSelected is still -1. The field index itself
// is not tested for being negative.
rt::String CreditsState::field(int32_t num, int32_t i) const {
  if (num < 0 || num >= creditsStuff->length()) return "";
  const auto& row = creditsStuff->get(num);
  return row && i < row->length() && !row->get(i).isNull() ? row->get(i) : rt::String("");
}

// An index outside the list counts as unselectable too. Blank spacer rows have one field and are
// passed over just like headings.
bool CreditsState::unselectableCheck(int32_t num) {
  return num < 0 || num >= creditsStuff->length() || creditsStuff->get(num)->length() <= 1;
}

void CreditsState::create() {
  backend::DiscordClient::changePresence("In the Menus", nullptr);
  persistentUpdate = true;
  const bool smooth = backend::ClientPrefs::data->antialiasing;

  bg = rt::make<vexel::VxSprite>(-80);
  bg->loadGraphic(rt::Value(Paths::image("menuBG full")));
  bg->set_antialiasing(smooth);
  // The size is changed before updateHitbox, and both come before screenCenter, because the
  // centring goes by the updated hitbox.
  bg->setGraphicSize(std::trunc(bg->get_width() * 1.175));
  bg->updateHitbox();
  bg->screenCenter();
  add(bg);

  // The row texts are shown: the screen places them every frame, and they are what
  // the player reads.
  grpOptions = rt::make<vexel::group::VxTypedGroup>();
  add(grpOptions);

  const auto enabled = backend::Mods::parseList()->enabled;
  for (const rt::String& folder : *enabled) pushModCreditsToList(folder);
  // A spacer and then a five-field row close the list whatever the mods supply. The last one is
  // selectable, which guarantees that the search loop in changeSelection ends.
  creditsStuff->push(makeRow({" "}));
  creditsStuff->push(makeRow({" ", " ", " ", kOwnLink, "FFFFFF"}));

  for (int32_t i = 0; i < creditsStuff->length(); ++i) {
    const bool title = unselectableCheck(i);
    auto text = rt::make<objects::Alphabet>(VxG::width * 0.5, 300, field(i, 0), title);
    text->isMenuItem = true;
    text->targetY = i;
    // update eases the x of these rows itself, so the text's own horizontal placement is switched
    // off.
    text->changeX = false;
    text->snapToPosition();
    grpOptions->add(text);
    if (title) {
      text->set_alignment(objects::Alignment::CENTERED);
      continue;
    }
    const auto& row = creditsStuff->get(i);
    // The row's mod folder has to be current before iconKey and the sprite look for the picture;
    // it is cleared again after the icon is made, so the next row does not search in this one's
    // folder.
    if (row->length() > 5 && !row->get(5).isNull()) backend::Mods::currentModDirectory = row->get(5);
    const rt::String key = iconKey(field(i, 1));
    auto icon = rt::make<objects::AttachedSprite>(key);
    if (key.view().ends_with("-pixel")) icon->set_antialiasing(false);
    icon->xAdd = text->get_width() + 10;
    icon->sprTracker = text;
    iconArray->push(icon);
    add(icon);
    backend::Mods::currentModDirectory = "";
    // The first selectable row becomes the starting selection; later rows find curSelected already
    // set.
    if (curSelected == -1) curSelected = i;
  }

  descText = rt::make<vexel::text::VxText>(50, VxG::height + offsetThing - 25, 1180, "", 32);
  descText->setFormat(Paths::font("osdmono.ttf"), 32, static_cast<int32_t>(0xFFFFFFFF), "center");
  descText->scrollFactor->set(0, 0);
  add(descText);

  auto picture = rt::make<vexel::VxSprite>(0, 10);
  picture->loadGraphic(rt::Value(Paths::image("Creds_Image")));
  picture->set_antialiasing(smooth);
  picture->updateHitbox();
  add(picture);

  auto heading = rt::make<vexel::VxSprite>(5, 6);
  heading->set_frames(Paths::getSparrowAtlas("menu_creditstxt"));
  heading->set_antialiasing(smooth);
  heading->animation->addByPrefix("loop", "Credits_Text", 24, true);
  heading->animation->play("loop");
  heading->updateHitbox();
  add(heading);

  // Colour and intendedColor are set directly before changeSelection runs. It then finds no
  // difference and starts no tween, so the screen opens in the right colour.
  intendedColor = backend::CoolUtil::colorFromString(field(curSelected, 4));
  bg->set_color(intendedColor);
  changeSelection();
  MusicBeatState::create();
}

// Appends the rows of one credits file, or nothing when the file is absent. An empty folder name
// reads the file directly under the mods root.
void CreditsState::pushModCreditsToList(const rt::String& folder) {
  const bool named = !folder.isNull() && !rt::trim(folder).empty();
  const rt::String path = Paths::mods(named ? folder + "/data/credits.txt" : rt::String("data/credits.txt"));
  if (!backend::files::isFile(path)) return;
  for (const rt::String& line : rt::FileSystem::readText(path).split("\n")) {
    auto row = rt::make<Row>();
    // A written backslash-n in the file becomes a real line break, after the split into lines, so
    // a description can span several lines without starting a new row.
    for (const rt::String& piece : rt::replace(line, "\\n", "\n").split("::")) row->push(piece);
    // A row of exactly five fields gets its folder at index 5, where create looks for it. Shorter
    // rows get none, and their icon is searched for with no mod directory set.
    if (row->length() >= 5) row->push(folder);
    creditsStuff->push(row);
  }
  creditsStuff->push(makeRow({""}));
}

void CreditsState::changeSelection(int32_t change) {
  backend::playMenuSound("scrollMenu", 0);
  const int32_t count = creditsStuff->length();
  if (count == 0) return;
  // A step of several rows that comes back to a heading it already met goes on one row
  // at a time, so a short list always reaches a person row.
  std::set<int32_t> tried;
  int32_t step = change;
  do {
    curSelected += step;
    if (curSelected < 0) curSelected = count - 1;
    else if (curSelected >= count) curSelected = 0;
    if (!unselectableCheck(curSelected)) break;
    // Example: six rows where 0, 3 and 4 are headings or spacers. From row 5 a step of 3 overflows
    // to 0, goes on to 3, overflows to 0 again, and as 0 was already tried the step becomes 1 and
    // lands on row 1. A change of 0 on a heading searches downwards.
    if (step == 0 || !tried.insert(curSelected).second) step = step < 0 ? -1 : 1;
  } while (true);

  const int32_t colour = backend::CoolUtil::colorFromString(field(curSelected, 4));
  if (colour != intendedColor) {
    if (colorTween) colorTween->cancel();
    intendedColor = colour;
    // The screen holds the tween and the tween holds this closure, so a strong reference here
    // would form a cycle. The weak one also lets the callback do nothing once the screen is gone.
    const rt::WeakRef<CreditsState> self(rt::Ref<CreditsState>(this));
    colorTween = vexel::tweens::VxTween::color(bg, 1, bg->color, intendedColor,
                                               rt::record({{"onComplete", rt::closure([self](rt::Args) {
                                                              if (auto screen = self.lock()) screen->colorTween = nullptr;
                                                              return rt::Value();
                                                            })}}));
  }

  for (int32_t k = 0; k < grpOptions->members->length(); ++k) {
    const auto text = rowText(grpOptions, k);
    if (!text) continue;
    // targetY is the distance from the selection: 0 for the selected row, -1 for the one above it.
    // update relies on this for the horizontal placement.
    text->targetY = k - curSelected;
    if (!unselectableCheck(k)) text->set_alpha(text->targetY == 0 ? 1 : 0.6);
  }

  descText->set_text(field(curSelected, 2));
  // The height depends on the new text, so the text is set first. On a screen 720 high with a text
  // 40 high and offsetThing at -75, the text starts at 545 and slides to 620.
  descText->y = VxG::height - descText->get_height() + offsetThing - 60;
  // Without the cancel, an unfinished slide from the previous row would go on writing y against
  // the new one.
  if (moveTween) moveTween->cancel();
  moveTween = vexel::tweens::VxTween::tween(
      rt::Value(descText), rt::Value(rt::record({{"y", descText->y + 75}})), 0.25,
      rt::record({{"ease", rt::function(&vexel::tweens::VxEase::sineOut)}}));
}

void CreditsState::update(double elapsed) {
  // Nothing raises music that has never been started.
  if (const auto& music = VxG::sound->music; music && music->get_volume() < kMusicVolume)
    music->set_volume(music->get_volume() + 0.5 * VxG::elapsed);

  if (!quitting) {
    auto& controls = *backend::Controls::instance;
    if (creditsStuff->length() > 1) {
      const bool shift = VxG::keys && VxG::keys->checkStatus(rt::Value(vexel::input::keyboard::VxKey::SHIFT),
                                                              vexel::input::InputStatus::PRESSED);
      const int32_t step = shift ? 3 : 1;
      if (controls.get_UI_UP_P()) {
        changeSelection(-step);
        holdTime = 0;
      }
      if (controls.get_UI_DOWN_P()) {
        changeSelection(step);
        holdTime = 0;
      }
      if (controls.get_UI_DOWN() || controls.get_UI_UP()) {
        // Counts whole tenths of a second past the half-second delay, before and after this frame.
        // Going from 0.58 to 0.62 changes the count from 0 to 1 and moves one step; a long frame
        // can cross several tenths and moves that many steps at once.
        const int32_t last = rt::clampToInt(std::floor((holdTime - kHoldDelay) * 10));
        holdTime += elapsed;
        const int32_t next = rt::clampToInt(std::floor((holdTime - kHoldDelay) * 10));
        if (holdTime > kHoldDelay && next - last > 0)
          changeSelection((next - last) * (controls.get_UI_UP() ? -step : step));
      }
    }
    if (controls.get_ACCEPT()) {
      const rt::String link = field(curSelected, 3);
      // Rows without a real link carry a short filler such as a space; four characters or fewer
      // open nothing.
      if (link.length() > 4) backend::CoolUtil::browserLoad(link);
    }
    if (controls.get_BACK()) {
      if (colorTween) colorTween->cancel();
      backend::playMenuSound("cancelMenu");
      MusicBeatState::switchState(rt::make<MainMenuState>());
      // From the next frame on input is ignored, so the switch is requested once while the rows
      // keep easing.
      quitting = true;
    }
  }

  // The share of the distance that remains after this frame. At 60 frames per second it is about
  // 0.82, and the exponential makes the speed independent of the frame rate.
  const double r = std::exp(-elapsed * 12);
  for (const auto& member : *grpOptions->members) {
    const auto text = rt::dynamicCast<objects::Alphabet>(member);
    // Bold texts keep the x that create gave them.
    if (!text || text->bold) continue;
    if (text->targetY == 0) {
      const double last = text->x;
      const double centred = (VxG::width - text->get_width()) / 2;
      text->set_x((centred - 70) + r * (last - (centred - 70)));
    } else {
      // Rows farther from the selection stand farther left: 160 for a direct neighbour, 80 for one
      // three rows away.
      const double target = 200 - 40 * std::abs(text->targetY);
      text->set_x(target + r * (text->x - target));
    }
  }
  MusicBeatState::update(elapsed);
}

}  // namespace states
