/*
 * Builds the main menu, moves its highlight and carries a confirmed entry through to the next
 * screen. `create` fills `menuItems` from the names in `optionShit`, and `curSelected` indexes
 * both, so the two must keep one order. `update` reads the keys and hands over to `changeItem` or
 * `confirmItem`; the latter sets `selectedSomethin`, which shuts off the entry keys, and the end
 * of the flicker calls `chooseItem`. The story path goes on through `loadingFinished`, which picks
 * the song by `subbed` and must have loaded its chart before `startStorySong` runs.
 */
#include "source/states/MainMenuState.h"

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/options/OptionsState.h"
#include "source/states/CreditsState.h"
#include "source/states/EditorScreens.h"
#include "source/states/FreeplayState.h"
#include "source/states/LoadingState.h"
#include "source/states/PlayState.h"
#include "source/states/TitleState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/math/VxPoint.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxTimer.h"

namespace states {

using backend::Paths;
using vexel::VxG;
using vexel::VxSprite;
using vexel::addons::transition::VxTransitionableState;

RT_REGISTER(MainMenuState)
void MainMenuState::bind(rt::ClassBuilder<MainMenuState>& c) {
  // The strings are the names that by-name access uses, so they stay spelt as they are even if a
  // member is renamed. The private steps after a confirm are not registered.
  c.field("menuItems", &MainMenuState::menuItems);
  c.field("optionShit", &MainMenuState::optionShit);
  c.field("logoBl", &MainMenuState::logoBl);
  c.field("camFollow", &MainMenuState::camFollow);
  c.field("leftArrow", &MainMenuState::leftArrow);
  c.field("rightArrow", &MainMenuState::rightArrow);
  c.field("upArrow", &MainMenuState::upArrow);
  c.field("downArrow", &MainMenuState::downArrow);
  c.field("langauge", &MainMenuState::langauge);
  c.field("voddel", &MainMenuState::voddel);
  c.field("loading", &MainMenuState::loading);
  c.field("selectedSomethin", &MainMenuState::selectedSomethin);
  c.field("subbed", &MainMenuState::subbed);
  c.staticField("vornEngineVersion", &MainMenuState::vornEngineVersion);
  c.staticField("curSelected", &MainMenuState::curSelected);
  c.method("create", &MainMenuState::create);
  c.method("update", &MainMenuState::update, {"elapsed"});
  c.method("changeItem", &MainMenuState::changeItem, {{"step", 0}});
  c.constructor<>();
}

// Bound as a reference, so this name and the one in `CoolUtil` share a single string and a change
// through either is seen through both.
rt::String& MainMenuState::vornEngineVersion = backend::CoolUtil::engineVersion;
// Static, so the highlight survives the screen: a menu made later opens on the entry that was
// selected last.
int32_t MainMenuState::curSelected = 0;

namespace {

// Distance between the left edges of neighbouring entries: the three built-in ones stand at x 0,
// 1400 and 2800.
constexpr double kItemSpacing = 1400;
constexpr double kItemY = 605;
constexpr double kFollowLerp = 20;
constexpr double kMusicVolume = 0.8;

struct Animation {
  const char* name;
  const char* prefix;
  double fps;
  bool looped;
};

// A sprite fixed on the screen with its atlas and animations; `image` loads the picture
// of the same key first, as the menu art does.
rt::Ref<VxSprite> menuSprite(double x, double y, const char* key, std::initializer_list<Animation> animations,
                             const char* playing = nullptr, bool image = false) {
  // The atlas must be set before the prefixes are added, and the animations must exist before one
  // is played. With `playing` left null the sprite has its animations but starts none.
  auto sprite = rt::make<VxSprite>(x, y);
  if (image) sprite->loadGraphic(rt::Value(Paths::image(key)));
  sprite->set_frames(Paths::getSparrowAtlas(key));
  for (const Animation& a : animations) sprite->animation->addByPrefix(a.name, a.prefix, a.fps, a.looped);
  if (playing) sprite->animation->play(playing);
  sprite->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  sprite->scrollFactor->set(0, 0);
  return sprite;
}

rt::Ref<VxSprite> picture(double x, double y, const char* key) {
  auto sprite = rt::make<VxSprite>(x, y, rt::Value(Paths::image(key)));
  sprite->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  sprite->scrollFactor->set(0, 0);
  return sprite;
}

}  // namespace

void MainMenuState::construct() {
  selectedSomethin = false;
  subbed = false;
  // Each name serves twice: it forms the art key "mainmenu/menu_<name>" in `create` and is
  // compared in `chooseItem`. A new entry needs both its atlas and a branch there, or confirming
  // it would lock the menu and open nothing.
  optionShit = rt::make<backend::TextList>(std::initializer_list<rt::String>{"story_mode", "options", "credits"});
  MusicBeatState::construct();
}

rt::Ref<VxSprite> MainMenuState::item(int32_t index) const {
  // Callers use the result unchecked, so `menuItems` may hold nothing but sprites and the index
  // must be in range.
  return rt::dynamicCast<VxSprite>(menuItems->members->get(index));
}

void MainMenuState::create() {
  backend::Mods::pushGlobalMods();
  backend::Mods::loadTopMod();
  backend::DiscordClient::changePresence("In the Menus", nullptr);
  transIn = VxTransitionableState::defaultTransIn;
  transOut = VxTransitionableState::defaultTransOut;
  persistentUpdate = persistentDraw = true;

  auto bg = picture(-80, 0, "menuBG full");
  bg->setGraphicSize(rt::clampToInt(bg->frameWidth * 1.175), 0);
  bg->updateHitbox();
  bg->screenCenter();
  add(bg);
  // An invisible point for the camera to follow. `changeItem` moves it, and the camera glides
  // after it instead of jumping.
  camFollow = rt::make<vexel::VxObject>(0, 0, 0, 0);
  add(camFollow);
  logoBl = menuSprite(0, 0, "logoBumpin", {{"bump", "logo bumpin", 24, false}}, "bump", true);
  logoBl->screenCenter();
  logoBl->updateHitbox();
  add(logoBl);
  auto character = menuSprite(-80, 0, "mogging", {{"mogging", "mogging", 24, true}}, "mogging", true);
  character->updateHitbox();
  character->setPosition(-222, -130);
  add(character);
  auto textBox = picture(-60, 560, "text_box");
  textBox->updateHitbox();
  add(textBox);
  auto title = menuSprite(5, 6, "menu_maintxt", {{"loop", "Main_Menu_Text", 24, true}}, "loop");
  title->updateHitbox();
  add(title);

  // Added while still empty: the group takes its place after the backdrop and before the arrows
  // and the loading picture, and the entries that fill it further down share that place.
  menuItems = rt::make<vexel::group::VxTypedGroup>();
  add(menuItems);
  leftArrow = menuSprite(210, 598, "campaign_menu_UI_assets",
                         {{"idle", "arrow left", 30, true}, {"press", "arrow push left", 24, true}}, "idle");
  add(leftArrow);
  rightArrow = menuSprite(1000, 598, "campaign_menu_UI_assets",
                          {{"idle", "arrow right", 30, true}, {"press", "arrow push right", 24, true}}, "idle");
  add(rightArrow);
  // "dub" is playing here and the down arrow below starts as "press", which matches `subbed` being
  // false. The three sprites and the flag have to agree, in `update` as well.
  langauge = menuSprite(1100, 40, "subddub", {{"sub", "language_box1", 24, false}, {"dub", "language_box2", 24, false}},
                        "dub");
  add(langauge);
  upArrow = menuSprite(1132, 4, "lang_arrows", {{"idle", "arrow up", 30, true}, {"press", "arrow press up", 24, true}},
                       "idle");
  add(upArrow);
  downArrow = menuSprite(1138, 124, "lang_arrows",
                         {{"idle", "arrow down", 30, true}, {"press", "arrow press down", 24, true}}, "press");
  add(downArrow);
  voddel = menuSprite(600, 330, "voddel", {{"talk", "voddel talk", 24, false}}, "talk");
  add(voddel);
  // Nothing is played yet; `chooseItem` starts "in" once the story entry is confirmed.
  loading = menuSprite(-10, 0, "pimbrel loadin", {{"in", "loading_in", 30, false}});
  add(loading);

  for (int32_t i = 0; i < optionShit->length(); ++i) {
    const rt::String name = optionShit->get(i);
    auto entry = rt::make<VxSprite>(i * kItemSpacing, kItemY);
    entry->set_frames(Paths::getSparrowAtlas("mainmenu/menu_" + name));
    entry->animation->addByPrefix("idle", name + " basic", 24, true);
    entry->animation->addByPrefix("selected", name + " white", 24, true);
    entry->animation->play("idle");
    menuItems->add(entry);
    // Entries scroll sideways with the camera but not up and down, unlike the rest of the art,
    // whose factor of 0 pins it to the screen.
    entry->scrollFactor->set(1, 0);
    entry->set_antialiasing(backend::ClientPrefs::data->antialiasing);
    entry->updateHitbox();
  }
  // A step of 0 keeps the remembered entry but highlights it and places `camFollow`. It needs the
  // filled group, and it comes before the camera is told to follow that point.
  changeItem(0);

  MusicBeatState::create();
  VxG::camera->follow(camFollow, rt::Value(), rt::Value(kFollowLerp));
}

void MainMenuState::changeItem(int32_t step) {
  backend::playMenuSound("scrollMenu");
  const int32_t count = menuItems->members->length();
  if (count == 0) return;
  // The old entry goes back to "idle" before the index moves. The range check is there because the
  // static index may come from an earlier menu.
  if (curSelected >= 0 && curSelected < count) item(curSelected)->animation->play("idle");
  curSelected += step;
  // Wraps at both ends: with three entries, 2 + 1 gives 3 and becomes 0, while 0 - 1 gives -1 and
  // becomes 2.
  if (curSelected >= count) curSelected = 0;
  else if (curSelected < 0) curSelected = count - 1;
  auto selected = item(curSelected);
  selected->animation->play("selected");
  vexel::math::VxPoint mid = selected->getGraphicMidpoint();
  // Lifts the camera point only for longer lists: five entries give 40, the built-in three give 0.
  const double offset = count > 4 ? count * 8 : 0;
  camFollow->setPosition(mid->x, mid->y - offset);
  // Hands the point back to its pool, so `mid` must not be read after this.
  mid->putWeak();
}

void MainMenuState::update(double elapsed) {
  // The fade-in runs only while music is playing below the ceiling. Vocals left from the freeplay
  // screen rise by the same amount and stop rising when the music does.
  if (auto music = VxG::sound->music; music && music->get_playing() && music->get_volume() < kMusicVolume) {
    music->set_volume(music->get_volume() + 0.5 * elapsed);
    if (auto& vocals = FreeplayState::vocals) vocals->set_volume(vocals->get_volume() + 0.5 * elapsed);
  }
  auto& controls = *backend::Controls::instance;
  // The language keys sit outside the `selectedSomethin` check, so they still work after a
  // confirm. `subbed` is read in `loadingFinished`, and until then the choice can change.
  if (controls.get_UI_UP_P()) {
    subbed = true;
    backend::playMenuSound("scrollMenu");
    langauge->animation->play("sub");
    upArrow->animation->play("press");
    downArrow->animation->play("idle");
    // The pressed arrow is nudged by a few pixels along with its animation; the other branch puts
    // both arrows back where `create` placed them.
    upArrow->setPosition(1138, 7);
    downArrow->set_x(1132);
  }
  if (controls.get_UI_DOWN_P()) {
    subbed = false;
    backend::playMenuSound("scrollMenu");
    langauge->animation->play("dub");
    downArrow->animation->play("press");
    upArrow->animation->play("idle");
    upArrow->setPosition(1132, 4);
    downArrow->set_x(1138);
  }
  // Once an entry is confirmed or the menu is being left, no further key may move the highlight or
  // pick again.
  if (!selectedSomethin) {
    rightArrow->animation->play(controls.get_UI_RIGHT() ? "press" : "idle");
    leftArrow->animation->play(controls.get_UI_LEFT() ? "press" : "idle");
    if (controls.get_UI_LEFT_P()) changeItem(-1);
    if (controls.get_UI_RIGHT_P()) changeItem(1);
    if (controls.get_BACK()) {
      selectedSomethin = true;
      backend::playMenuSound("cancelMenu");
      MusicBeatState::switchState(rt::make<TitleState>());
    }
    if (controls.get_ACCEPT()) confirmItem();
    if (controls.justPressed("debug_1")) {
      selectedSomethin = true;
      MusicBeatState::switchState(EditorScreens::menu());
    }
  }
  MusicBeatState::update(elapsed);
}

void MainMenuState::confirmItem() {
  backend::playMenuSound("confirmMenu");
  selectedSomethin = true;
  // The flicker ends a second later, when this menu may already be gone. The weak reference turns
  // the callback into a no-op then, and it does not keep the menu alive.
  rt::WeakRef<MainMenuState> self(this);
  vexel::effects::VxFlicker::flicker(item(curSelected), 1, 0.06, false, false, rt::closure([self](rt::Args) {
                                       if (auto menu = self.lock()) menu->chooseItem();
                                       return rt::Value();
                                     }));
  for (int32_t i = 0; i < menuItems->members->length(); ++i) {
    if (i == curSelected) continue;
    rt::WeakRef<VxSprite> other(item(i));
    auto options = rt::record({{"ease", vexel::tweens::VxEase::fn(vexel::tweens::VxEase::linear)},
                               {"onComplete", rt::closure([other](rt::Args) {
                                  if (auto sprite = other.lock()) sprite->kill();
                                  return rt::Value();
                                })}});
    // The other entries fade out in 0.4 s, well inside the one-second flicker, and are then
    // killed, so the chosen one stands alone when its screen opens.
    vexel::tweens::VxTween::tween(rt::Value(item(i)), rt::Value(rt::record({{"alpha", 0}})), 0.4, options);
  }
}

void MainMenuState::chooseItem() {
  const rt::String choice = optionShit->get(curSelected);
  if (choice == "story_mode") {
    rt::WeakRef<MainMenuState> self(this);
    const rt::Value finished = rt::closure([self](rt::Args args) {
      if (auto menu = self.lock()) menu->loadingFinished(args.size() > 0 ? args[0].toText() : rt::String());
      return rt::Value();
    });
    // Without its "in" frames the animation would never end: the story starts at once.
    if (!loading->animation->getByName("in")) {
      loadingFinished("in");
      return;
    }
    loading->animation->play("in");
    loading->animation->finishCallback = finished;
  } else if (choice == "credits") {
    MusicBeatState::switchState(rt::make<CreditsState>());
  } else if (choice == "options") {
    MusicBeatState::switchState(rt::make<options::OptionsState>());
    options::OptionsState::onPlayState = false;
    // A song still loaded from earlier play loses its own arrow and splash skins, and the stage UI
    // goes back to the normal one.
    if (PlayState::SONG) {
      PlayState::SONG->set("arrowSkin", rt::Value());
      PlayState::SONG->set("splashSkin", rt::Value());
      PlayState::stageUI = "normal";
    }
  }
}

void MainMenuState::loadingFinished(const rt::String& name) {
  // The callback gets the name of whichever animation ended; only the end of "in" starts the
  // story.
  if (name != "in") return;
  PlayState::isStoryMode = true;
  // A playlist of one song, chosen by the language box. Its lower-cased name serves as both
  // arguments of the chart load.
  PlayState::storyPlaylist =
      rt::make<backend::TextList>(std::initializer_list<rt::String>{subbed ? "dor-uroded" : "kessolin"});
  // The chart read has no suffix: the default difficulty, the second of the built-in
  // list. The list is put in place too, or the score would be kept under "-null" (no
  // menu may have loaded a list yet) or under a week's own second name.
  backend::Difficulty::resetList();
  PlayState::storyDifficulty = 1;
  const rt::String song = PlayState::storyPlaylist->get(0).toLowerCase();
  try {
    PlayState::SONG = backend::Song::loadPlayable(song, song);
  } catch (const rt::Thrown& e) {
    // No chart, no song: report it and offer the menu again (this one is locked).
    RT_TRACE("ERROR WHILE LOADING CHART: " + e.value().toText());
    MusicBeatState::switchState(rt::make<MainMenuState>());
    return;
  }
  // Reached only with a loaded chart, so a failed load leaves the week number and the campaign
  // score alone.
  PlayState::storyWeek = 0;
  PlayState::campaignScore = 0;
  VxTransitionableState::skipNextTransIn = true;
  // The closure captures nothing and `startStorySong` is static, so the start does not depend on
  // this menu still existing.
  rt::make<vexel::util::VxTimer>()->start(0, rt::closure([](rt::Args) {
    startStorySong();
    return rt::Value();
  }), 1);
}

void MainMenuState::startStorySong() {
  // `getNextState` takes the folder the last chart's stage asked for, so this has to run after
  // `loadPlayable`. The `true` asks for the music to be stopped.
  MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), true));
  FreeplayState::destroyFreeplayVocals();
}

}  // namespace states
