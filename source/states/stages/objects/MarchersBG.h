#pragma once
// A figure running across the background along the song clock: its place is a function
// of the song position, so it is where the clock says at once; past its shot time it
// stops, plays a shot animation and is killed when that ends.
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"

namespace states::stages::objects {

class MarchersBG : public vexel::VxSprite {
  RT_CLASS(MarchersBG, vexel::VxSprite, "states.stages.objects.MarchersBG")
 public:
  // The speaker character's note list, kept for scripts (the character keeps it).
  static rt::Ref<rt::DynArray>& animationNotes;

  double tankSpeed = 0.7;  // pixels per millisecond of song time
  double endingOffset = 0;
  bool goingRight = false;
  double strumTime = 0;  // song time of the shot, milliseconds

  void construct(double x = 0, double y = 0, bool facingRight = false);
  // Places the runner and draws its end distance and speed.
  void resetShit(double x, double y, bool goingRight);
  void update(double elapsed) override;
};

}  // namespace states::stages::objects
