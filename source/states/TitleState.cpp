/*
 * Runs a visit from create, which loads mods, save, preferences and layout, to confirm, which
 * switches state a second later. startIntro builds the picture from the constant sprite rows
 * below, at once on a return visit and after a one-second timer on the first. skipIntro is called
 * by beatHit, by a key press in update or by startIntro itself, and skippedIntro keeps it to one
 * run per visit. The static flags initialized and closedState outlive the instance, so a later
 * visit knows what an earlier one did. While transitioning is set, update accepts no confirm.
 */
#include "source/states/TitleState.h"

#include <algorithm>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/TolerantJson.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Highscore.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/states/MainMenuState.h"
#include "source/states/OutdatedState.h"
#include "source/states/StoryMenuState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRandom.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace states {

using backend::Paths;
using vexel::VxG;
using vexel::VxSprite;

// The strings are the names under which reflection finds the members, so renaming a C++ member
// must leave its string alone. The private helpers confirm, endIntro, restartTitleMusic and
// introLine are not in the table.
RT_REGISTER(TitleState)
void TitleState::bind(rt::ClassBuilder<TitleState>& c) {
  c.field("blackScreen", &TitleState::blackScreen);
  c.field("credGroup", &TitleState::credGroup);
  c.field("credTextShit", &TitleState::credTextShit);
  c.field("textGroup", &TitleState::textGroup);
  c.field("ngSpr", &TitleState::ngSpr);
  c.field("curWacky", &TitleState::curWacky);
  c.field("wackyImage", &TitleState::wackyImage);
  c.field("mustUpdate", &TitleState::mustUpdate);
  c.field("titleJSON", &TitleState::titleJSON);
  c.field("logoBl", &TitleState::logoBl);
  c.field("blackfade", &TitleState::blackfade);
  c.field("clouds", &TitleState::clouds);
  c.field("gorvick", &TitleState::gorvick);
  c.field("pimbrel", &TitleState::pimbrel);
  c.field("torvel", &TitleState::torvel);
  c.field("gfDance", &TitleState::gfDance);
  c.field("danceLeft", &TitleState::danceLeft);
  c.field("titleText", &TitleState::titleText);
  c.field("swagShader", &TitleState::swagShader);
  c.field("transitioning", &TitleState::transitioning);
  c.field("newTitle", &TitleState::newTitle);
  c.field("titleTimer", &TitleState::titleTimer);
  c.field("sickBeats", &TitleState::sickBeats);
  c.field("skippedIntro", &TitleState::skippedIntro);
  c.field("increaseVolume", &TitleState::increaseVolume);
  c.staticField("muteKeys", &TitleState::muteKeys);
  c.staticField("volumeDownKeys", &TitleState::volumeDownKeys);
  c.staticField("volumeUpKeys", &TitleState::volumeUpKeys);
  c.staticField("initialized", &TitleState::initialized);
  c.staticField("updateVersion", &TitleState::updateVersion);
  c.staticField("playJingle", &TitleState::playJingle);
  c.staticField("closedState", &TitleState::closedState);
  c.method("update", &TitleState::update, {"elapsed"});
  c.method("create", &TitleState::create);
  c.method("beatHit", &TitleState::beatHit);
  c.method("startIntro", &TitleState::startIntro);
  c.method("skipIntro", &TitleState::skipIntro);
  c.method("getIntroTextShit", &TitleState::getIntroTextShit);
  // The default offset is repeated here because a C++ default argument is not part of the method
  // pointer.
  c.method("createCoolText", &TitleState::createCoolText, {"textArray", {"offset", 0}});
  c.method("addMoreText", &TitleState::addMoreText, {"text", {"offset", 0}});
  c.method("deleteCoolText", &TitleState::deleteCoolText);
  c.constructor<>();
}

// The default binds' keys until the preferences reload them.
rt::Ref<rt::DynArray>& TitleState::muteKeys = backend::ClientPrefs::muteKeys;
// Like muteKeys, these are references to the lists in ClientPrefs, so assigning a new list there
// changes what is read here, and the reverse.
rt::Ref<rt::DynArray>& TitleState::volumeDownKeys = backend::ClientPrefs::volumeDownKeys;
rt::Ref<rt::DynArray>& TitleState::volumeUpKeys = backend::ClientPrefs::volumeUpKeys;
// Set at the end of the first startIntro. Until then update ignores a confirm, because the sprites
// and groups do not exist yet.
bool TitleState::initialized = false;
rt::String TitleState::updateVersion = "";
bool TitleState::playJingle = false;
bool TitleState::closedState = false;
// The order must match kJingles in skipIntro, which uses the index found here; index 2 also
// selects the timed ending there.
const char* const TitleState::kJingleKeywords[3] = {"DOVREL", "KEMSA", "ORVANE"};

namespace {

constexpr double kTitleMusicVolume = 0.7;
constexpr double kFadeInSeconds = 4;
constexpr double kAnimationFps = 24;

// One title sprite: its atlas, its entrance and what it loops once that has played.
struct TitleSprite {
  const char* key;
  // Start position. When centred is set, screenCenter replaces x and only y counts.
  double x, y;
  bool smoothByPreference;
  bool centred;
  // The name the animation is registered and played under; firstPrefix is what its frames are
  // called in the atlas. The loop and extra pairs work the same way.
  const char* first;
  const char* firstPrefix;
  const char* loop;  // null: the entrance's last frame stays
  const char* loopPrefix;
  const char* extra = nullptr;  // a second looping animation, played by the confirm
  const char* extraPrefix = nullptr;
};

constexpr TitleSprite kTorvel{"Menu_ball", 710.4, -103.9, true, false,
                              "PASK_enterence", "Kelvaro enterence", "PASK_float", "kelvaro float"};
constexpr TitleSprite kGorvick{"Menu_gorvick", -100, -475.8, true, false,
                               "GORVICK_enterence", "gorvick enterence", "GORVICK_float", "gorvick float"};
constexpr TitleSprite kPimbrel{"Menu_pimbrel", 486.6, -483.6, true, false,
                               "VATREL_enterence", "pimbrel enterence", "VATREL_float", "pimbrel float"};
constexpr TitleSprite kLogo{"logoBumpin", 0, -205, true, false, "enter", "logoenter", "bump", "logobumpin"};
constexpr TitleSprite kBlackfade{"blackfade", 0, 0, false, true, "blackfade", "BLACKFADE", nullptr, nullptr};
constexpr TitleSprite kClouds{"Menu_clouds", 0, 200, false, true, "cloudIn", "menuBG enterence", nullptr, nullptr};
// confirm plays the extra animation by its name "press", so the two strings must stay equal.
constexpr TitleSprite kBanner{"titleEnter", 0, 450, true, true, "intro", "ENTER INTRO", "idle",
                              "Press Enter to Begin", "press", "ENTER PRESSED"};

// Builds the sprite; its entrance plays at once and hands over to its loop (and to
// `afterEntrance`, when given) when it ends.
rt::Ref<VxSprite> makeTitleSprite(const TitleSprite& row, std::function<void()> afterEntrance = nullptr) {
  auto sprite = rt::make<VxSprite>(row.x, row.y);
  sprite->set_frames(Paths::getSparrowAtlas(row.key));
  if (row.smoothByPreference) sprite->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  sprite->animation->addByPrefix(row.first, row.firstPrefix, kAnimationFps, false);
  if (row.loop) sprite->animation->addByPrefix(row.loop, row.loopPrefix, kAnimationFps, true);
  if (row.extra) sprite->animation->addByPrefix(row.extra, row.extraPrefix, kAnimationFps, true);
  sprite->animation->play(row.first);
  // The callback is stored in the sprite's own animation; a strong reference here would make the
  // sprite keep itself alive.
  rt::WeakRef<VxSprite> self(sprite);
  const rt::String first = row.first, loop = row.loop ? rt::String(row.loop) : rt::String();
  sprite->animation->finishCallback = rt::closure([self, first, loop, afterEntrance](rt::Args args) {
    // The callback runs for whichever animation ends, with its name as the argument. Comparing it
    // with the entrance's name keeps the end of "press", for instance, from restarting the loop or
    // running afterEntrance again.
    if (args.size() == 0 || args[0].toText() != first) return rt::Value();
    auto target = self.lock();
    if (target && !loop.isNull()) target->animation->play(loop);
    if (afterEntrance) afterEntrance();
    return rt::Value();
  });
  if (row.centred) sprite->screenCenter(vexel::util::VxAxes::X.value);
  sprite->updateHitbox();
  return sprite;
}

// "bpm" as the title music's tempo: a Bool counts as 1 or 0, anything but a number as 0.
double layoutBpm(const rt::Ref<rt::Record>& layout) {
  // A missing layout or a missing "bpm" gives a null value and so 0. Text is not converted: 102
  // gives 102, true gives 1, and "102" in quotes gives 0.
  const rt::Value bpm = layout ? layout->get("bpm") : rt::Value();
  if (bpm.isBool()) return bpm.asBool() ? 1 : 0;
  return bpm.isNumber() ? bpm.toFloat() : 0;
}

// The layout record; a missing or unreadable file gives an empty one (warned), so the
// picture still builds with its defaults.
rt::Ref<rt::Record> readTitleLayout() {
  const rt::String text = Paths::getTextFromFile("images/gfDanceTitle.json");
  if (!text.isNull()) {
    try {
      // Valid JSON that is not an object makes the cast null, so it falls through to the warning
      // just as a parse error does.
      if (auto layout = rt::TolerantJson::parse(text).as<rt::Record>()) return layout;
    } catch (const rt::Thrown&) {
    }
  }
  RT_TRACE(rt::String("images/gfDanceTitle.json is missing or unreadable: the title uses its defaults"));
  return rt::record();
}

// True only in the frame of the press, so holding the key does not first end the intro and then
// confirm. The gamepad manager and the last active pad may both be null.
bool confirmPressed() {
  if (VxG::keys->justPressed->check(vexel::input::keyboard::VxKey::ENTER)) return true;
  if (backend::Controls::instance->get_ACCEPT()) return true;
  auto pad = VxG::gamepads ? VxG::gamepads->lastActive : nullptr;
  return pad && pad->checkStatus(vexel::input::gamepad::VxGamepadInputID::START, vexel::input::InputStatus::JUST_PRESSED);
}

}  // namespace

// Resets the per-visit state only; the static flags are left as the previous visit set them.
void TitleState::construct() {
  curWacky = rt::make<IntroEntry>();
  mustUpdate = transitioning = newTitle = skippedIntro = increaseVolume = danceLeft = false;
  titleTimer = 0;
  sickBeats = 0;
  MusicBeatState::construct();
}

// The order carries dependencies: mods are loaded before the intro lines are merged from them, and
// the save is bound before the preferences, scores, full-screen flag and completed weeks are read
// from it. The layout must be read before startIntro, which takes the tempo and background from
// it.
void TitleState::create() {
  Paths::clearStoredMemory();
  backend::Mods::pushGlobalMods();
  backend::Mods::loadTopMod();
  VxG::fixedTimestep = false;
  VxG::game->focusLostFramerate = 60;
  VxG::keys->preventDefaultKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{9});
  curWacky = VxG::random->getObject(getIntroTextShit());

  MusicBeatState::create();
  VxG::save->bind("jamble", backend::CoolUtil::getSavePath());
  backend::ClientPrefs::loadPrefs();
  backend::Highscore::load();
  titleJSON = readTitleLayout();

  // The stored full-screen choice is applied on the first visit only, so coming back to the title
  // does not override a change made since.
  if (!initialized) {
    if (!VxG::save->data.isNull() && rt::Reflect::field(VxG::save->data, "fullscreen").toBool())
      VxG::set_fullscreen(true);
    persistentUpdate = persistentDraw = true;
  }
  StoryMenuState::loadCompletedWeeks();
  VxG::mouse->set_visible(false);

  if (initialized) {
    startIntro();
  } else {
    // The timer can outlast this state, so it holds a weak reference and does nothing once the
    // title is gone.
    rt::WeakRef<TitleState> self(this);
    rt::make<vexel::util::VxTimer>()->start(1, rt::closure([self](rt::Args) {
      if (auto title = self.lock()) title->startIntro();
      return rt::Value();
    }));
  }
}

void TitleState::update(double elapsed) {
  // Set before the base update at the end, so that the step and beat work there sees this frame's
  // music position.
  if (auto music = VxG::sound->music) backend::Conductor::songPosition = music->get_time();
  const bool pressedConfirm = confirmPressed();
  if (newTitle) {
    // With a frame counted as one second at most, a single subtraction keeps the timer within 2:
    // from 1.9, a three-second stall gives 2.9 and then 0.9.
    titleTimer += std::clamp(elapsed, 0.0, 1.0);
    if (titleTimer > 2) titleTimer -= 2;
  }
  if (initialized) {
    // The confirm test comes before the skip. In the other order one press would end the intro,
    // set skippedIntro and then leave the title in the same frame.
    if (!transitioning && skippedIntro && pressedConfirm) confirm();
    if (pressedConfirm && !skippedIntro) skipIntro();
  }
  if (swagShader) {
    auto& controls = *backend::Controls::instance;
    // The hue moves by 0.1 per second held, whatever the frame rate: two seconds on the right key
    // add 0.2.
    if (controls.get_UI_LEFT()) swagShader->set_hue(swagShader->hue - elapsed * 0.1);
    if (controls.get_UI_RIGHT()) swagShader->set_hue(swagShader->hue + elapsed * 0.1);
  }
  MusicBeatState::update(elapsed);
}

// Setting transitioning blocks a second confirm while the timer runs, which would otherwise start
// a second switch.
void TitleState::confirm() {
  if (titleText) titleText->animation->play("press");
  backend::playMenuSound("confirmMenu", 0.7);
  transitioning = true;
  rt::WeakRef<TitleState> self(this);
  rt::make<vexel::util::VxTimer>()->start(1, rt::closure([self](rt::Args) {
    auto title = self.lock();
    // mustUpdate is read when the timer fires, not when the key is pressed. If the title is
    // already gone, the main menu is chosen.
    const bool outdated = title && title->mustUpdate;
    if (outdated) MusicBeatState::switchState(rt::make<OutdatedState>());
    else MusicBeatState::switchState(rt::make<MainMenuState>());
    // From here on beatHit returns early, so a later visit does not restart the music on its first
    // beat.
    closedState = true;
    return rt::Value();
  }));
}

void TitleState::startIntro() {
  // Started silent, and only when nothing is playing yet. Its beats are what call beatHit, which
  // then restarts it with a fade-in.
  if (!initialized && !VxG::sound->music) VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 0);
  backend::Conductor::set_bpm(layoutBpm(titleJSON));
  persistentUpdate = true;

  const bool antialiasing = backend::ClientPrefs::data->antialiasing;
  auto bg = rt::make<VxSprite>(0, 0);
  bg->set_antialiasing(antialiasing);
  const rt::Value background = titleJSON ? titleJSON->get("backgroundSprite") : rt::Value();
  const rt::String backgroundKey = background.isString() ? background.toText() : rt::String();
  // A missing, non-text or "none" entry selects the built-in backdrop, enlarged to 1.175 times its
  // width and fixed against scrolling.
  if (!backgroundKey.isNull() && !backgroundKey.empty() && backgroundKey != "none") {
    bg->loadGraphic(rt::Value(Paths::image(backgroundKey)));
  } else {
    auto backdrop = rt::make<VxSprite>(0, 0, rt::Value(Paths::image("menuBG")));
    backdrop->set_antialiasing(antialiasing);
    backdrop->scrollFactor->set(0, 0);
    backdrop->setGraphicSize(rt::clampToInt(backdrop->get_width() * 1.175));
    backdrop->updateHitbox();
    backdrop->screenCenter();
    add(backdrop);
  }
  add(bg);

  torvel = makeTitleSprite(kTorvel);
  gorvick = makeTitleSprite(kGorvick);
  pimbrel = makeTitleSprite(kPimbrel);
  logoBl = makeTitleSprite(kLogo, [] { backend::playMenuSound("pimbrelIntro"); });
  blackfade = makeTitleSprite(kBlackfade);
  clouds = makeTitleSprite(kClouds);
  // The order of adding is the order of drawing: clouds lie at the back, blackfade covers the
  // figures and the logo, and the banner added afterwards stays visible above it.
  for (const auto& sprite : {clouds, pimbrel, torvel, gorvick, logoBl, blackfade}) add(sprite);
  titleText = makeTitleSprite(kBanner);
  add(titleText);

  credGroup = rt::make<vexel::group::VxTypedGroup>();
  add(credGroup);
  // textGroup is never added to the state here. It only records which members of credGroup are
  // text lines, so that addMoreText can count them and deleteCoolText can remove them.
  textGroup = rt::make<vexel::group::VxTypedGroup>();
  credTextShit = rt::make<objects::Alphabet>(0, 0, "", true);
  credTextShit->screenCenter();
  credTextShit->set_visible(false);

  // This must follow the creation of credGroup, since skipIntro removes it. A return visit shows
  // no intro; the first visit only marks itself ready and waits for a beat or a key.
  if (initialized) skipIntro();
  else initialized = true;
  Paths::clearUnusedMemory();
}

// Static, so the jingle's completion callback can call it even after the title is gone. The music
// starts at volume 0 and reaches 0.7 after four seconds.
void TitleState::restartTitleMusic() {
  VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 0);
  if (auto music = VxG::sound->music) music->fadeIn(kFadeInSeconds, 0, kTitleMusicVolume);
}

void TitleState::beatHit() {
  MusicBeatState::beatHit();
  if (closedState) return;
  // Only the first beat of the visit acts. When a key has already ended the intro, that beat still
  // restarts the music, and skipIntro then returns at once.
  if (++sickBeats == 1) {
    restartTitleMusic();
    skipIntro();
  }
}

void TitleState::endIntro() {
  remove(ngSpr);
  remove(credGroup);
}

void TitleState::skipIntro() {
  if (skippedIntro) return;
  // The usual path: without a requested jingle, ending the intro is just removing its sprites.
  if (!playJingle) {
    endIntro();
    skippedIntro = true;
    return;
  }
  const rt::Value stored = VxG::save->data.isNull() ? rt::Value() : rt::Reflect::field(VxG::save->data, "vornDevsEasterEgg");
  // Upper-casing makes the stored word match in any case: "kemsa" becomes "KEMSA", gives index 1
  // and plays JingleKemsa.
  const rt::String keyword = stored.isNull() ? rt::String("") : stored.toText().toUpperCase();
  static const char* const kJingles[3] = {"JingleDovrel", "JingleKemsa", "JingleOrvane"};
  int match = -1;
  for (int i = 0; i < 3 && match < 0; ++i)
    if (keyword == kJingleKeywords[i]) match = i;
  // An unknown word clears the request and falls back to the normal title music.
  if (match < 0) {
    endIntro();
    skippedIntro = true;
    playJingle = false;
    restartTitleMusic();
    return;
  }
  auto jingle = VxG::sound->play(rt::Value(Paths::sound(kJingles[match])));
  // Blocks the confirm while the jingle plays; the timer or the completion callback below lifts
  // it.
  transitioning = true;
  rt::WeakRef<TitleState> self(this);
  // The third jingle keeps the intro on screen for 3.2 seconds and lifts the block then, without
  // waiting for the sound to end. The other two end the intro at once and wait for the sound.
  if (match == 2) {
    rt::make<vexel::util::VxTimer>()->start(3.2, rt::closure([self](rt::Args) {
      if (auto title = self.lock()) {
        title->endIntro();
        title->transitioning = false;
      }
      return rt::Value();
    }));
  } else {
    endIntro();
    jingle->onComplete = rt::closure([self](rt::Args) {
      restartTitleMusic();
      if (auto title = self.lock()) title->transitioning = false;
      return rt::Value();
    });
  }
  // The request is used up, so the next visit takes the plain path.
  playJingle = false;
  skippedIntro = true;
}

// ---- intro text lines ----

rt::Ref<TitleState::IntroEntries> TitleState::getIntroTextShit() {
  auto entries = rt::make<IntroEntries>();
  const auto lines = backend::Mods::mergeAllTextsNamed("data/introText.txt", "assets/shared/");
  // Each line becomes one entry, cut at the double dash: "one--two" gives the two texts "one" and
  // "two".
  for (const rt::String& line : *lines) entries->push(rt::make<IntroEntry>(line.split("--")));
  return entries;
}

rt::Ref<objects::Alphabet> TitleState::introLine(const rt::String& text, int32_t line, double offset) const {
  auto letters = rt::make<objects::Alphabet>(0, 0, text, true);
  letters->screenCenter(vexel::util::VxAxes::X.value);
  // Rows are 60 pixels apart, starting 200 below the text's own y. For a text at y 0, row 2 with
  // no offset lands at 320.
  letters->set_y(letters->y + 200 + 60 * line + offset);
  return letters;
}

void TitleState::createCoolText(rt::Ref<IntroEntry> textArray, double offset) {
  if (!textArray) return;
  // Rows are numbered from 0 whatever is already shown, while addMoreText continues after the
  // present lines.
  for (int32_t i = 0; i < textArray->length(); ++i) {
    auto line = introLine(textArray->get(i), i, offset);
    if (credGroup && textGroup) {
      credGroup->add(line);
      textGroup->add(line);
    }
  }
}

void TitleState::addMoreText(const rt::String& text, double offset) {
  if (!textGroup || !credGroup) return;
  // The number of lines held is the next row's index: with two lines present, the new one becomes
  // row 2.
  auto line = introLine(text, textGroup->members->length(), offset);
  credGroup->add(line);
  textGroup->add(line);
}

void TitleState::deleteCoolText() {
  if (!textGroup) return;
  // The loop ends because each remove shortens members. The line leaves credGroup too, or it would
  // remain on screen.
  while (textGroup->members->length() > 0) {
    auto first = textGroup->members->get(0);
    if (credGroup) credGroup->remove(first, true);
    textGroup->remove(first, true);
  }
}

}  // namespace states
