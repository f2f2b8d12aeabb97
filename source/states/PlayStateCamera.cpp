// Where the game camera looks: the follow point turns to whoever sings in a section,
// moved by the character's and the stage's camera offsets; the prelude song also zooms
// in on the opponent and back out on the player.
#include "runtime/Function.h"
#include "source/backend/Conductor.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

using vexel::VxG;

namespace {

// An offset pair's entry; a short or missing list counts as 0.
template <class List>
double entry(const List& pair, int32_t i) {
  return pair && i < pair->length() ? pair->get(i) : 0;
}

// The prelude's one-beat zoom of the game camera, unless one runs or the zoom is there.
void tweenPreludeZoom(PlayState& game, double zoom) {
  if (game.songName != "prelude" || game.cameraTwn || !VxG::camera || VxG::camera->zoom == zoom) return;
  rt::WeakRef<PlayState> self(&game);
  auto options = rt::record({{"ease", rt::function(&vexel::tweens::VxEase::elasticInOut)},
                             {"onComplete", rt::closure([self](rt::Args) {
                                if (auto g = self.lock()) g->cameraTwn = nullptr;
                                return rt::Value();
                              })}});
  game.cameraTwn = vexel::tweens::VxTween::tween(rt::Value(VxG::camera), rt::Value(rt::record({{"zoom", zoom}})),
                                                 backend::Conductor::stepCrochet * 4 / 1000, options);
}

// Puts the follow point at the character's midpoint moved by (dx, dy).
void followMidpoint(const rt::Ref<vexel::VxObject>& follow, const rt::Ref<objects::Character>& who, double dx,
                    double dy) {
  if (!follow || !who) rt::throwNullObject();
  vexel::math::VxPoint mid = who->getMidpoint();
  follow->setPosition(mid.get_x() + dx, mid.get_y() + dy);
  mid.put();
}

}  // namespace

void PlayState::moveCameraSection(const rt::Value& sec) {
  int32_t index = sec.isNull() ? curSection : sec.toInt();
  if (index < 0) index = 0;
  const auto sections = SONG ? SONG->get("notes").as<rt::DynArray>() : nullptr;
  if (!sections || index >= sections->length()) return;
  const rt::Value section = sections->get(index);
  if (section.isNull()) return;
  if (gf && camFollow && rt::Reflect::field(section, "gfSection").toBool()) {
    followMidpoint(camFollow, gf, entry(gf->cameraPosition, 0) + entry(girlfriendCameraOffset, 0),
                   entry(gf->cameraPosition, 1) + entry(girlfriendCameraOffset, 1));
    tweenCamIn();
    const rt::Value args[] = {rt::Value("gf")};
    callOnScripts("onMoveCamera", args);
    return;
  }
  const bool isDad = !rt::Reflect::field(section, "mustHitSection").toBool();
  moveCamera(isDad);
  const rt::Value args[] = {rt::Value(isDad ? "dad" : "radoruriv")};
  callOnScripts("onMoveCamera", args);
}

// Before the follow point and the characters exist (a script's "onCreate") this is the
// null-object error, which a script's call turns into its own error.
void PlayState::moveCamera(bool isDad) {
  if (isDad) {
    followMidpoint(camFollow, dad, 150 + entry(dad->cameraPosition, 0) + entry(opponentCameraOffset, 0),
                   -100 + entry(dad->cameraPosition, 1) + entry(opponentCameraOffset, 1));
    tweenCamIn();
    return;
  }
  // The character's own x offset is mirrored for the player; the stage's is not.
  followMidpoint(camFollow, radoruriv, -100 - (entry(radoruriv->cameraPosition, 0) - entry(radorurivCameraOffset, 0)),
                 -100 + entry(radoruriv->cameraPosition, 1) + entry(radorurivCameraOffset, 1));
  tweenPreludeZoom(*this, 1);
}

void PlayState::tweenCamIn() { tweenPreludeZoom(*this, 1.3); }

}  // namespace states
