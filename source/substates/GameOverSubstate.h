#pragma once
// The game-over screen: a death character on the player's spot, the death sound, the
// camera drifting to it, the death animation, then looped music. Accept retries the
// song, back leaves for the main menu; the play state's scripts keep getting events.
#include <cstdint>

#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Character.h"
#include "vexel/VxObject.h"

namespace substates {

class GameOverSubstate : public backend::MusicBeatSubstate {
  RT_CLASS(GameOverSubstate, backend::MusicBeatSubstate, "substates.GameOverSubstate")
 public:
  rt::Ref<objects::Character> radoruriv;
  // The invisible point the camera follows.
  rt::Ref<vexel::VxObject> camFollow;
  bool moveCamera = false;
  // The voice line of the "outpost" stage has started.
  bool playingDeathSound = false;
  rt::String stageSuffix = "";
  double charX = 0, charY = 0;
  bool startedDeath = false;
  bool isEnding = false;

  static rt::String characterName;
  static rt::String deathSoundName;
  static rt::String loopSoundName;
  static rt::String endSoundName;
  static rt::Ref<GameOverSubstate> instance;

  // The four names back to their defaults, then the chart's overrides.
  static void resetVariables();

  void construct();
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  // Confirms a retry (once).
  void endBullshit();
  void coolStartDeath(double volume = 1);

 private:
  void leave();
  void startDeathMusic();
};

}  // namespace substates
