/*
 * Runs the death screen: a first death animation, then a loop with music, until the player retries
 * or leaves for the main menu. create() puts the dead character where the living one stood, and
 * update() polls the controls and lets the animation's progress start the camera move and the
 * music. The names of character and sounds are statics, so resetVariables() has to run before
 * create() for a chart's own choices to count. Without a running PlayState the script calls are
 * skipped.
 */
#include "source/substates/GameOverSubstate.h"

#include <string>

#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Mods.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxTimer.h"

namespace substates {

using backend::Paths;
using states::PlayState;
using vexel::VxG;

namespace {
// Element i of an offset pair; a missing one counts 0.
double offsetOf(const rt::Ref<objects::Character::Pair>& pair, int32_t i) {
  return pair && i < pair->length() ? pair->get(i) : 0;
}

// The chart's value for key when it is there and not blank.
rt::String chartOverride(const rt::String& key) {
  // Null tells resetVariables to keep its default. The trimming only tests for blankness; the text
  // is returned with its spaces.
  if (!PlayState::SONG) return nullptr;
  const rt::Value v = PlayState::SONG->get(key);
  if (v.isNull()) return nullptr;
  const rt::String text = v.toText();
  return rt::trim(text).empty() ? rt::String() : text;
}

void playMenuMusic() { VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 1, true); }
}  // namespace

RT_REGISTER(GameOverSubstate)
void GameOverSubstate::bind(rt::ClassBuilder<GameOverSubstate>& c) {
  c.field("radoruriv", &GameOverSubstate::radoruriv);
  c.field("camFollow", &GameOverSubstate::camFollow);
  c.field("moveCamera", &GameOverSubstate::moveCamera);
  c.field("playingDeathSound", &GameOverSubstate::playingDeathSound);
  c.field("stageSuffix", &GameOverSubstate::stageSuffix);
  c.field("charX", &GameOverSubstate::charX);
  c.field("charY", &GameOverSubstate::charY);
  c.field("startedDeath", &GameOverSubstate::startedDeath);
  c.field("isEnding", &GameOverSubstate::isEnding);
  c.staticField("characterName", &GameOverSubstate::characterName);
  c.staticField("deathSoundName", &GameOverSubstate::deathSoundName);
  c.staticField("loopSoundName", &GameOverSubstate::loopSoundName);
  c.staticField("endSoundName", &GameOverSubstate::endSoundName);
  c.staticField("instance", &GameOverSubstate::instance);
  c.staticMethod("resetVariables", &GameOverSubstate::resetVariables);
  c.method("create", &GameOverSubstate::create);
  c.method("update", &GameOverSubstate::update, {"elapsed"});
  c.method("destroy", &vexel::VxState::destroy);
  c.method("endBullshit", &GameOverSubstate::endBullshit);
  c.method("coolStartDeath", &GameOverSubstate::coolStartDeath, {{"volume", 1}});
  c.constructor<>();
}

rt::String GameOverSubstate::characterName = "bf-dead";
rt::String GameOverSubstate::deathSoundName = "vqz_loss_sfx";
rt::String GameOverSubstate::loopSoundName = "gameOver";
rt::String GameOverSubstate::endSoundName = "gameOverEnd";
rt::Ref<GameOverSubstate> GameOverSubstate::instance;

// The defaults are restored first, because the statics outlive a song and would otherwise carry
// one chart's choices into the next.
void GameOverSubstate::resetVariables() {
  characterName = "bf-dead";
  deathSoundName = "vqz_loss_sfx";
  loopSoundName = "gameOver";
  endSoundName = "gameOverEnd";
  struct Key { const char* key; rt::String* target; };
  const Key keys[] = {{"gameOverChar", &characterName}, {"gameOverSound", &deathSoundName},
                      {"gameOverLoop", &loopSoundName}, {"gameOverEnd", &endSoundName}};
  for (const Key& k : keys)
    if (rt::String v = chartOverride(k.key); !v.isNull()) *k.target = v;
}

void GameOverSubstate::construct() {
  moveCamera = false;
  playingDeathSound = false;
  stageSuffix = "";
  charX = charY = 0;
  startedDeath = false;
  isEnding = false;
  MusicBeatSubstate::construct();
}

void GameOverSubstate::create() {
  backend::Conductor::songPosition = 0;
  // This static keeps a counted reference to the screen, which destroy() must clear for the screen
  // to be released.
  instance = rt::Ref<GameOverSubstate>(this);
  auto game = PlayState::instance;
  const rt::Ref<objects::Character> living = game ? game->radoruriv : nullptr;
  double x = 0, y = 0;
  if (living) {
    // The position is taken on screen because the scroll is set to 0 below: a character at 700
    // with the camera scrolled by 200 reappears at 500, where the player last saw it.
    auto at = living->getScreenPosition(nullptr, VxG::camera);
    x = at->x;
    y = at->y;
    at.put();
  }
  radoruriv = rt::make<objects::Character>(x, y, characterName, true);
  if (living) {
    // Takes out the living character's own offset and puts in the dead one's. From 500, with
    // offsets of 10 and 30, x becomes 520.
    radoruriv->set_x(radoruriv->x + offsetOf(radoruriv->positionArray, 0) - offsetOf(living->positionArray, 0));
    radoruriv->set_y(radoruriv->y + offsetOf(radoruriv->positionArray, 1) - offsetOf(living->positionArray, 1));
  }
  add(radoruriv);

  VxG::sound->play(rt::Value(Paths::sound(deathSoundName)));
  auto& camera = *VxG::camera;
  camera.scroll.set(0, 0);
  // The camera lets go of its gameplay target here and stays still until update() makes it follow
  // `camFollow`.
  camera.target = nullptr;
  camera.focusOn(vexel::math::VxPoint::get(camera.width * 0.5, camera.height * 0.5));

  radoruriv->playAnim("firstDeath");

  camFollow = rt::make<vexel::VxObject>(0, 0, 1, 1);
  auto mid = radoruriv->getGraphicMidpoint();
  camFollow->set_x(mid->x - 210 + offsetOf(radoruriv->cameraPosition, 0));
  camFollow->set_y(mid->y - 550 + offsetOf(radoruriv->cameraPosition, 1));
  mid.put();
  add(camFollow);

  if (game) {
    // The variable is set before the callback, so scripts already see it as true in
    // onGameOverStart.
    game->setOnScripts("inGameOver", true);
    game->callOnScripts("onGameOverStart");
  }
  MusicBeatSubstate::create();
}

void GameOverSubstate::update(double elapsed) {
  MusicBeatSubstate::update(elapsed);
  auto game = PlayState::instance;
  const rt::Value elapsedArg[] = {rt::Value::exactFloat(elapsed)};
  if (game) game->callOnScripts("onUpdate", elapsedArg);

  auto& controls = *backend::Controls::instance;
  if (controls.get_ACCEPT()) endBullshit();
  if (controls.get_BACK()) leave();

  if (radoruriv && !radoruriv->isAnimationNull()) {
    // `startedDeath` is set further down by startDeathMusic(), so the music starts in the update
    // that finds the first death finished, and the loop animation follows in the next one.
    if (radoruriv->getAnimationName() == "firstDeath" && radoruriv->isAnimationFinished() && startedDeath)
      radoruriv->playAnim("deathLoop");
    // Asked again: the loop just played is not the first death, even when it is already over.
    if (radoruriv->getAnimationName() == "firstDeath") {
      const auto& anim = radoruriv->animation->_curAnim;
      // The camera waits until the animation has passed its first frame, and `moveCamera` lets the
      // follow start only once.
      if (anim && anim->curFrame >= 1 && !moveCamera) {
        VxG::camera->follow(camFollow, rt::Value(static_cast<int32_t>(vexel::VxCameraFollowStyle::LOCKON)),
                            rt::Value(50));
        moveCamera = true;
      }
      if (radoruriv->isAnimationFinished() && !playingDeathSound) startDeathMusic();
    }
  }
  // While music plays, the song clock follows it, starting from the 0 set in create().
  if (VxG::sound->music && VxG::sound->music->get_playing()) backend::Conductor::songPosition = VxG::sound->music->get_time();
  if (game) game->callOnScripts("onUpdatePost", elapsedArg);
}

void GameOverSubstate::startDeathMusic() {
  startedDeath = true;
  const rt::Value stage = PlayState::SONG ? PlayState::SONG->get("stage") : rt::Value();
  // A missing chart, or a stage that is not a string, takes this ordinary path at full volume.
  if (!(stage.isString() && stage.toText() == "outpost")) {
    coolStartDeath();
    return;
  }
  // Marks the spoken line as started, so update() does not begin the music again. The music runs
  // quietly at 0.2 beneath the line.
  playingDeathSound = true;
  coolStartDeath(0.2);
  const int32_t line = VxG::random->int_(1, 25);
  // The line may outlast the screen, so its closure holds the screen weakly. It also leaves the
  // music alone once a retry has begun, since endBullshit() has stopped it.
  rt::WeakRef<GameOverSubstate> self(rt::Ref<GameOverSubstate>(this));
  VxG::sound->play(rt::Value(Paths::sound("quonGameover/quonGameover-" + rt::String(std::to_string(line)))), 1, false,
                   nullptr, true, rt::closure([self](rt::Args) {
                     auto screen = self.lock();
                     if (screen && !screen->isEnding && VxG::sound->music) VxG::sound->music->fadeIn(0.2, 1, 4);
                     return rt::Value();
                   }));
}

void GameOverSubstate::leave() {
  backend::DiscordClient::resetClientID();
  if (VxG::sound->music) VxG::sound->music->stop();
  // These are statics of PlayState and would otherwise carry the death count, the seen cutscene
  // and charting mode into the next song.
  PlayState::deathCounter = 0;
  PlayState::seenCutscene = false;
  PlayState::chartingMode = false;
  backend::Mods::loadTopMod();
  backend::MusicBeatState::switchState(rt::make<states::MainMenuState>());
  playMenuMusic();
  // The same callback serves both ways out: false here for leaving, true from endBullshit() for a
  // retry.
  const rt::Value confirmed[] = {rt::Value(false)};
  if (auto game = PlayState::instance) game->callOnScripts("onGameOverConfirm", confirmed);
}

void GameOverSubstate::coolStartDeath(double volume) {
  VxG::sound->playMusic(rt::Value(Paths::music(loopSoundName)), volume, true);
}

void GameOverSubstate::endBullshit() {
  // ACCEPT can be pressed again while the screen fades; without this guard each press would start
  // another timer and another reset.
  if (isEnding) return;
  isEnding = true;
  radoruriv->playAnim("deathConfirm", true);
  if (VxG::sound->music) VxG::sound->music->stop();
  // The ending is looked up among the music files but played as a sound, apart from the music just
  // stopped.
  VxG::sound->play(rt::Value(Paths::music(endSoundName)));
  // The state resets after about 2.7 seconds: 0.7 of waiting, then a 2 second fade to black. The
  // closures capture nothing, so they do not depend on this screen still existing.
  rt::make<vexel::util::VxTimer>()->start(0.7, rt::closure([](rt::Args) {
    VxG::camera->fade(static_cast<int32_t>(0xFF000000u), 2, false, rt::closure([](rt::Args) {
      backend::MusicBeatState::resetState();
      return rt::Value();
    }));
    return rt::Value();
  }));
  const rt::Value confirmed[] = {rt::Value(true)};
  if (auto game = PlayState::instance) game->callOnScripts("onGameOverConfirm", confirmed);
}

void GameOverSubstate::destroy() {
  instance = nullptr;
  MusicBeatSubstate::destroy();
}

}  // namespace substates
