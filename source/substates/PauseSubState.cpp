/*
 * Covers the paused song with a menu and carries out the chosen entry. construct starts the music,
 * lays out the pictures and texts, and puts the whole menu on the top camera; draw then freezes
 * the cameras the menu does not use. update fades the music in, moves the selection through
 * changeItem and passes the accepted id to choose, which closes the menu, restarts the song or
 * leaves it. The ids in optionShit drive both the pictures loaded and the branch taken.
 */
#include "source/substates/PauseSubState.h"

#include <string>

#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/MenuSound.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/states/FreeplayState.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxColor.h"

namespace substates {

using backend::Paths;
using states::PlayState;
using vexel::VxG;
using vexel::VxSprite;
using vexel::text::VxText;

namespace {
const rt::String kFont = "Solvanne Sans Bold.ttf";
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000);

// Makes the options for a tween; the start delay is left out unless it is above zero.
rt::Ref<rt::Record> quartInOut(double delay = 0) {
  auto options = rt::record({{"ease", vexel::tweens::VxEase::fn(vexel::tweens::VxEase::quartInOut)}});
  if (delay > 0) options->set("startDelay", delay);
  return options;
}

// The difficulty's name; null for an index outside the list.
rt::String difficultyNameOf(int32_t index) {
  const auto& list = backend::Difficulty::list;
  return list && index >= 0 && index < list->length() ? list->get(index) : rt::String();
}

// x = the game width less the object's width and a 20 pixel margin.
void alignRight(VxText& text) { text.set_x(VxG::width - (text.get_width() + 20)); }
}  // namespace

RT_REGISTER(PauseSubState)
void PauseSubState::bind(rt::ClassBuilder<PauseSubState>& c) {
  c.field("optionShit", &PauseSubState::optionShit);
  c.field("menuItemz", &PauseSubState::menuItemz);
  c.field("curSelected", &PauseSubState::curSelected);
  c.field("selectedSomethin", &PauseSubState::selectedSomethin);
  c.field("pauseMusic", &PauseSubState::pauseMusic);
  c.field("practiceText", &PauseSubState::practiceText);
  c.staticField("songName", &PauseSubState::songName);
  c.method("update", &PauseSubState::update, {"elapsed"});
  c.method("changeItem", &PauseSubState::changeItem, {{"change", 0}});
  c.method("destroy", &vexel::VxState::destroy);
  c.staticMethod("restartSong", &PauseSubState::restartSong, {{"noTrans", false}});
  c.constructor<>();
}

rt::String PauseSubState::songName = "";

// Makes a text that stays put when the camera scrolls. The hitbox is updated after the format is
// set, because the font and size decide the width that alignRight relies on.
rt::Ref<VxText> PauseSubState::menuText(double x, double y, const rt::String& text, int32_t formatSize, bool border) {
  auto t = rt::make<VxText>(x, y, 0, text, 32);
  t->scrollFactor->set(0, 0);
  t->setFormat(Paths::font(kFont), formatSize, kWhite, "left",
               border ? vexel::text::VxTextBorderStyle::OUTLINE : vexel::text::VxTextBorderStyle::NONE, kBlack);
  t->updateHitbox();
  return t;
}

void PauseSubState::construct() {
  // Each id names an atlas, two animation prefixes and a branch in choose. An id without a branch
  // would lock the menu once accepted, as selectedSomethin is set first and nothing here clears
  // it.
  optionShit = rt::make<backend::TextList>(std::initializer_list<rt::String>{"resume", "restart", "exit"});
  menuItemz = rt::make<vexel::group::VxTypedGroup>();
  curSelected = 0;
  selectedSomethin = false;
  pauseMusic = rt::make<vexel::sound::VxSound>();
  MusicBeatSubstate::construct();
  const bool antialiasing = backend::ClientPrefs::data->antialiasing;

  // A null name means no pause music. pauseMusic itself exists either way, so update can read its
  // volume.
  if (!songName.isNull()) {
    pauseMusic->loadEmbedded(rt::Value(Paths::music(songName)), true, true);
    // Silent before it plays, so that the fade in update starts from nothing.
    pauseMusic->set_volume(0);
    // The start point is random within the first half: a length of 60000 gives a position from 0
    // to 30000. The length is only known after loading.
    const int32_t half = rt::clampToInt(pauseMusic->get_length() / 2);
    pauseMusic->play(false, VxG::random->int_(0, half));
    VxG::sound->list->add(pauseMusic);
  }

  // One black pixel stretched over the game area, not smoothed: the same picture as a
  // black bitmap of its size, drawn without reading a screenful of texture every frame.
  auto bg = rt::make<VxSprite>(0, 0);
  bg->makeGraphic(1, 1, vexel::util::VxColor::BLACK);
  bg->scale->set(VxG::width, VxG::height);
  bg->updateHitbox();
  bg->set_antialiasing(false);
  // The starting opacity; the tween further down takes it to 0.6.
  bg->set_alpha(0.4);
  bg->scrollFactor->set(0, 0);
  add(bg);

  auto corner = rt::make<VxSprite>(1000, -180);
  corner->loadGraphic(rt::Value(Paths::image("pause corner")));
  corner->set_antialiasing(antialiasing);
  corner->updateHitbox();
  add(corner);

  auto title = menuText(20, 15, "Embervale", 35, true);
  add(title);
  // A difficulty outside the list has no name: the text stays empty.
  const rt::String named = difficultyNameOf(PlayState::storyDifficulty);
  const rt::String difficultyName = named.isNull() ? rt::String("") : named.toUpperCase();
  auto difficulty = menuText(20, 47, difficultyName, 20, false);
  add(difficulty);
  auto deaths = menuText(20, 79, "Deaths: " + rt::String(std::to_string(PlayState::deathCounter)), 35, true);
  add(deaths);

  practiceText = menuText(20, 116, "PRACTICE MODE", 32, true);
  // Replaces the x of 20 given above: in a game 1280 wide, a text 300 wide lands at 1280 - (300 +
  // 20) = 960.
  alignRight(*practiceText);
  practiceText->updateHitbox();
  // Without a play state the text stays hidden.
  practiceText->set_visible(PlayState::instance && PlayState::instance->practiceMode);
  add(practiceText);

  auto charting = menuText(0, 0, "CHARTING MODE", 32, true);
  alignRight(*charting);
  // The same 20 pixel margin from the bottom edge, which puts this text in the lower right corner.
  charting->set_y(VxG::height - (charting->get_height() + 20));
  charting->updateHitbox();
  charting->set_visible(PlayState::chartingMode);
  add(charting);

  auto box = rt::make<VxSprite>(0, 170);
  box->loadGraphic(rt::Value(Paths::image("pause box")));
  box->set_antialiasing(antialiasing);
  box->updateHitbox();
  box->set_x((VxG::width - box->get_width()) * 0.5);
  add(box);

  // Added after the box, so the entries draw over it.
  add(menuItemz);
  const int32_t count = optionShit->length();
  // Up to five entries stay fixed on the screen. From six on they scroll with the camera, faster
  // the longer the list: six give (6 - 4) * 0.135 = 0.27.
  const double scrollY = count < 6 ? 0 : (count - 4) * 0.135;
  for (int32_t i = 0; i < count; ++i) {
    const rt::String id = optionShit->get(i);
    // Rows are 120 apart: three entries sit at y 200, 320 and 440. The x of 0 is temporary, as
    // update centres each entry.
    auto item = rt::make<VxSprite>(0, 200 + 120 * i);
    // The frames come first, because the prefixes below are looked up in them.
    item->set_frames(Paths::getSparrowAtlas("pause/pause-" + id));
    item->animation->addByPrefix("idle", id + " idle", 1, true);
    item->animation->addByPrefix("selected", id + " selected", 1, true);
    item->animation->play("idle");
    // changeItem finds the selected entry by this number.
    item->ID = i;
    menuItemz->add(item);
    item->scrollFactor->set(0, scrollY);
    item->set_antialiasing(antialiasing);
    item->updateHitbox();
  }

  auto heading = rt::make<VxSprite>(5, 10);
  heading->loadGraphic(rt::Value(Paths::image("menu_pausedtxt")));
  heading->set_antialiasing(antialiasing);
  heading->set_frames(Paths::getSparrowAtlas("menu_pausedtxt"));
  heading->set_antialiasing(antialiasing);
  heading->animation->addByPrefix("loop", "Game_Paused_Text", 12);
  heading->animation->play("loop");
  heading->updateHitbox();
  add(heading);

  auto art = rt::make<VxSprite>(0, 140);
  art->loadGraphic(rt::Value(Paths::image("pause-pimbrel")));
  art->set_frames(Paths::getSparrowAtlas("pause-pimbrel"));
  art->animation->addByPrefix("floating", "pause_pimbrel", 12);
  art->animation->play("floating");
  art->updateHitbox();
  art->set_x((VxG::width - art->get_width()) * 0.5);
  art->set_x(-50);
  add(art);

  for (const auto& t : {deaths, difficulty, title}) t->set_alpha(1);
  // Aligned only now, when the texts have their final font and content; the tweens below move y
  // and leave x alone.
  for (const auto& t : {title, difficulty, deaths}) alignRight(*t);

  using vexel::tweens::VxTween;
  VxTween::tween(rt::Value(bg), rt::Value(rt::record({{"alpha", 0.6}})), 0.4, quartInOut());
  // The two lines slide down by 5 one after the other: the difficulty from 47 to 52 after a delay
  // of 0.5, the deaths from 79 to 84 after 0.7.
  VxTween::tween(rt::Value(difficulty), rt::Value(rt::record({{"alpha", 1}, {"y", difficulty->y + 5}})), 0.4,
                 quartInOut(0.5));
  VxTween::tween(rt::Value(deaths), rt::Value(rt::record({{"alpha", 1}, {"y", deaths->y + 5}})), 0.4, quartInOut(0.7));

  // Moves nothing, but marks the first entry as selected, so it has to come after the entries are
  // in menuItemz.
  changeItem(0);

  // The menu draws on the top camera alone. draw compares against this list to decide which
  // cameras to freeze.
  auto top = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  if (auto camera = VxG::cameras->top()) top->push(camera);
  set_cameras(top);
}

void PauseSubState::update(double elapsed) {
  // Slow on purpose of the numbers: from 0 to 0.5 at 0.01 per unit of elapsed time takes 50 units.
  if (pauseMusic->get_volume() < 0.5) pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);
  MusicBeatSubstate::update(elapsed);
  auto& controls = *backend::Controls::instance;
  const bool up = controls.get_UI_UP_P(), down = controls.get_UI_DOWN_P(), accept = controls.get_ACCEPT();
  // After one entry is accepted, further keys are ignored, so a choice can't run twice. Accept is
  // handled after up and down, so it applies to the entry just moved to.
  if (!selectedSomethin) {
    if (up) changeItem(-1);
    if (down) changeItem(1);
    if (accept) {
      selectedSomethin = true;
      choose(optionShit->get(curSelected));
    }
  }
  // A second pass over the members in the same frame: the menu animates at double speed.
  MusicBeatSubstate::update(elapsed);
  for (const auto& member : *menuItemz->members) {
    // Centred again each frame, since the width changes when changeItem updates an entry's hitbox.
    if (auto item = rt::dynamicCast<VxSprite>(member)) item->set_x((VxG::width - item->get_width()) * 0.5);
  }
}

void PauseSubState::draw() {
  // The song under the menu is still: the cameras the menu does not draw on show their
  // last picture instead of drawing the whole play state again every frame.
  const auto& mine = get_cameras();
  if (const auto& list = VxG::cameras->list) {
    for (int32_t i = 0; i < list->length(); ++i) {
      const auto& camera = list->get(i);
      // A camera counts as not ours if it is missing from the menu's list, or if the menu has no
      // list at all. The hold has to be set before the base class draws.
      if (camera && (!mine || mine->indexOf(camera) < 0)) camera->holdPicture();
    }
  }
  MusicBeatSubstate::draw();
}

void PauseSubState::changeItem(int32_t change) {
  curSelected += change;
  const int32_t count = menuItemz->length;
  // Wraps at both ends: with three entries, down from 2 gives 3 and so 0, and up from 0 gives -1
  // and so 2. A larger jump past an end also lands on the first or last entry instead of counting
  // on.
  if (curSelected >= count) curSelected = 0;
  if (curSelected < 0) curSelected = count - 1;
  backend::playMenuSound("scrollMenu");
  for (const auto& member : *menuItemz->members) {
    auto item = rt::dynamicCast<VxSprite>(member);
    if (!item) continue;
    // Each entry goes back to idle first, which clears the old selection. The hitbox is taken from
    // the idle frame, before the selected entry switches picture and has its offsets centred.
    item->animation->play("idle");
    item->updateHitbox();
    if (item->ID == curSelected) {
      item->animation->play("selected");
      item->centerOffsets();
    }
  }
}

void PauseSubState::choose(const rt::String& id) {
  if (id == "resume") {
    close();
  } else if (id == "restart") {
    restartSong();
  } else if (id == "exit") {
    // These are static and outlive the play state, so they are cleared here to keep them from
    // carrying over into the next song.
    PlayState::deathCounter = 0;
    PlayState::seenCutscene = false;
    // Story mode returns to the main menu, a single song to the song list.
    if (PlayState::isStoryMode)
      backend::MusicBeatState::switchState(rt::make<states::MainMenuState>());
    else
      backend::MusicBeatState::switchState(rt::make<states::FreeplayState>());
    VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 1, true);
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
  } else if (id == "botplay") {
    // Needs a running play state, unlike the other branches.
    auto& game = *PlayState::instance;
    game.cpuControlled = !game.cpuControlled;
    PlayState::changedDifficulty = true;
    if (game.botplayTxt) {
      game.botplayTxt->set_visible(game.cpuControlled);
      game.botplayTxt->set_alpha(1);
    }
    game.botplaySine = 0;
    close();
  }
}

// Static, so it can be called without an open menu. It pauses the game and mutes the vocals and
// the music before asking for the reset, so neither is heard while the state changes.
void PauseSubState::restartSong(bool noTrans) {
  if (auto game = PlayState::instance) {
    game->paused = true;
    if (game->vocals) game->vocals->set_volume(0);
  }
  if (VxG::sound->music) VxG::sound->music->set_volume(0);
  if (noTrans) {
    // Must be set before the reset, which is what starts the transition to be skipped.
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    VxG::resetState();
  } else {
    backend::MusicBeatState::resetState();
  }
}

void PauseSubState::destroy() {
  // The sound was never added as a member of this state, only to the sound list, so it is
  // destroyed here by hand.
  if (pauseMusic) pauseMusic->destroy();
  MusicBeatSubstate::destroy();
}

}  // namespace substates
