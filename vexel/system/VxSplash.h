#pragma once
// The engine's intro screen: the logo drawn part by part in five colours, the name
// below it, the engine's jingle, a fade, then the switch to the state it was given. It
// draws straight onto the stage above the game, not through the cameras.
#include "platform/prism/DisplayObject.h"
#include "platform/prism/TextField.h"
#include "vexel/VxState.h"

namespace vexel::util {
class VxTimer;
}

namespace vexel::system {

class VxSplash : public VxState {
  RT_CLASS(VxSplash, VxState, "vexel.system.VxSplash")
 public:
  rt::Ref<prism::Sprite> _sprite;
  rt::Ref<prism::Graphics> _gfx;
  rt::Ref<prism::TextField> _text;
  rt::Ref<rt::Array<double>> _times;
  rt::Ref<rt::Array<int32_t>> _colors;
  rt::Ref<rt::DynArray> _functions;
  int32_t _curPart = 0;
  int32_t _cachedBgColor = 0;
  bool _cachedTimestep = false;
  bool _cachedAutoPause = false;
  NextState nextState;

  // No jingle when set; the logo and the name behave the same.
  static bool muted;

  void construct(NextState next);

  void destroy() override;
  void create() override;
  void startOutro(rt::Value onOutroComplete) override;
  void onResize(int32_t width, int32_t height) override;

  void timerCallback(rt::Ref<util::VxTimer> timer);
  void drawGreen();
  void drawYellow();
  void drawRed();
  void drawBlue();
  void drawLightBlue();
  void complete();
  rt::Value get_nextState() const { return nextState.value; }
  rt::Value set_nextState(rt::Value value) {
    nextState = NextState(value);
    return value;
  }

 private:
  // One closed, filled polygon of the logo in the part's colour.
  void drawPart(int32_t color, std::initializer_list<std::pair<double, double>> outline);
};

}  // namespace vexel::system
