#pragma once
// What the two ways of rebinding a key share (a key-bind row of a settings page and the
// key remapping page): the veil and captions over the page, the held keys that cancel
// or delete, which key or gamepad input a frame captures, and the PlayStation glyphs.
#include <cstdint>

#include "runtime/Reflect.h"
#include "source/objects/Alphabet.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"

namespace options::capture {

// Seconds the cancel or delete control is held before it acts; a shorter tap binds it.
constexpr double kHoldToAct = 0.5;

struct Overlay {
  rt::Ref<vexel::VxSprite> black;
  rt::Ref<objects::Alphabet> heading;
  rt::Ref<objects::Alphabet> help;
};

// The veil fading in over the whole game, the heading and the two help lines, added to
// the page; the engine's volume keys go off and "scrollMenu" plays.
Overlay open(vexel::group::VxTypedGroup& page, const rt::String& heading);
// Destroys the three and takes their slots out of the page.
void close(vexel::group::VxTypedGroup& page, const Overlay& overlay);

// The engine's volume keys back on when a capture ends, once no key is held: the sound
// front end acts on a volume key's release, so the key just bound (or held to cancel)
// is let go while they are still off, and binding a volume key changes no volume.
class VolumeKeysBack {
 public:
  // reload: take the volume binds over first (the key remapping page).
  explicit VolumeKeysBack(bool reload) : reload_(reload) {}
  void request();
  // A new capture opened: the keys stay off.
  void cancel() { pending_ = false; }
  // Each update of the page, after the engine's input and sound steps.
  void update();
  // At once (the page ends).
  void finish();

 private:
  void restore() const;
  bool reload_;
  bool pending_ = false;
};

// ESCAPE or a gamepad's B held; BACKSPACE or a gamepad's BACK held.
bool cancelHeld();
bool deleteHeld();

// What one update of a capture comes to. Holding the cancel or the delete control adds
// to the held time (one count for both, reset only when neither is held) until it acts;
// otherwise the key or input this update binds, if any, on the device being edited.
struct Step {
  enum Kind { Waiting, Cancelled, Deleted, Bound };
  Kind kind = Waiting;
  int32_t code = -1;
};
Step step(double& holdingEsc, double elapsed, bool gamepad);

// The key code this frame binds, or -1: a key going down other than ESCAPE and
// BACKSPACE, else ESCAPE or BACKSPACE coming up (a tap).
int32_t capturedKey();
// The gamepad input this frame binds, or -1: a trigger going down first, else the first
// gamepad with an input going down or up; an input going down other than B and BACK,
// else B or BACK coming up.
int32_t capturedButton();

// The display name of a key (keyboard) or input (gamepad) name; "---" for a name of none.
rt::String displayName(const rt::String& name, bool gamepad);
// The name a key code or input id is stored under; "NONE" for one without a name.
rt::String storedName(int32_t code, bool gamepad);

// On a PS4 pad in gamepad mode, "[" and "]" are drawn with the pad's glyphs.
void playstationCheck(objects::Alphabet& text, bool gamepadMode);

}  // namespace options::capture
