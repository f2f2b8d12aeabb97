#pragma once
// An overlay a script opens on the play state under a name of its choosing: no content
// of its own, filled with the script's objects and driven by script events carrying the
// name, until a script closes it.
#include "source/backend/MusicBeatSubstate.h"
#include "source/veradid/JambleLua.h"

namespace veradid {

class CustomSubstate : public backend::MusicBeatSubstate {
  RT_CLASS(CustomSubstate, backend::MusicBeatSubstate, "veradid.CustomSubstate")
 public:
  // The name it was opened under; "unnamed" at start and after every destroy.
  static rt::String name;
  // The one created last; only closeCustomSubstate clears it.
  static rt::Ref<CustomSubstate> instance;

  // Draws on the camera on top when it is made.
  void construct(const rt::String& name);
  void create() override;
  void update(double elapsed) override;
  void destroy() override;

  static void implement(const rt::Ref<JambleLua>& lua);
  static void openCustomSubstate(const rt::String& name, bool pauseGame = false);
  static bool closeCustomSubstate();
  // The object a tag names (a variable, else a script sprite) added (pos below 0) or
  // inserted at pos; a variable that is no engine object is a failed cast.
  static bool insertToCustomSubstate(const rt::String& tag, int32_t pos = -1);
};

}  // namespace veradid
