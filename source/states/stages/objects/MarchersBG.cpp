/*
 * Moves a running figure by the song clock and ends it with a shot. resetShit() sets side,
 * distance and speed but leaves `strumTime` alone, so whoever places the runner sets that too;
 * update() derives everything else from these values.
 */
#include "source/states/stages/objects/MarchersBG.h"

#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/objects/Character.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"

namespace states::stages::objects {

RT_REGISTER(MarchersBG)
void MarchersBG::bind(rt::ClassBuilder<MarchersBG>& c) {
  c.field("tankSpeed", &MarchersBG::tankSpeed);
  c.field("endingOffset", &MarchersBG::endingOffset);
  c.field("goingRight", &MarchersBG::goingRight);
  c.field("strumTime", &MarchersBG::strumTime);
  c.staticField("animationNotes", &MarchersBG::animationNotes);
  c.method("resetShit", &MarchersBG::resetShit, {"x", "y", "goingRight"});
  c.constructor<double, double, bool>({{"x", 0}, {"y", 0}, {"facingRight", false}});
}

// A reference, not a copy: a change made through either name shows in both.
rt::Ref<rt::DynArray>& MarchersBG::animationNotes = ::objects::Character::mappedNotes;

void MarchersBG::construct(double px, double py, bool facingRight) {
  tankSpeed = 0.7;
  strumTime = 0;
  goingRight = facingRight;
  VxSprite::construct(px, py);
  set_frames(backend::Paths::getSparrowAtlas("marcherKilled1"));
  auto& random = *vexel::VxG::random;
  animation->addByPrefix("run", "marcher running", 24, true);
  animation->addByPrefix("shot", "Marcher Shot " + rt::Value(random.int_(1, 2)).toText(), 24, false);
  animation->play("run");
  const auto& run = animation->get_curAnim();
  if (!run) rt::throwNullObject();  // the atlas has no running frames
  // A random first frame keeps several runners from stepping in unison.
  run->set_curFrame(random.int_(0, run->get_numFrames() - 1));
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
  scale.set(0.8, 0.8);
  updateHitbox();
}

void MarchersBG::resetShit(double px, double py, bool right) {
  set_x(px);
  set_y(py);
  goingRight = right;
  auto& random = *vexel::VxG::random;
  endingOffset = random.float_(50, 200);
  tankSpeed = random.float_(0.6, 1);
  set_flipX(right);
}

void MarchersBG::update(double elapsed) {
  VxSprite::update(elapsed);
  const double width = vexel::VxG::width;
  const double songTime = backend::Conductor::songPosition;
  set_visible(x > -0.5 * width && x < 1.2 * width);
  if (animation->get_name() == "run") {
    const double speed = (songTime - strumTime) * tankSpeed;
    // At the shot time the speed term is 0. With width 1280 and an end offset of 100, a runner
    // going right is then at 25.6 - 100 = -74.4; 1000 ms earlier, at 0.7, it was 700 pixels
    // further left.
    set_x(goingRight ? 0.02 * width - endingOffset + speed : 0.74 * width + endingOffset - speed);
  } else if (animation->get_finished()) {
    kill();
  }
  // Once "shot" plays, the branch above no longer moves the runner and instead waits for the
  // animation to end.
  if (songTime > strumTime) {
    animation->play("shot");
    if (goingRight) offset.set(300, 200);
  }
}

}  // namespace states::stages::objects
