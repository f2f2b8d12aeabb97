#pragma once
// The notice of an unlocked achievement: a black rounded box with the icon, name and
// description in the top-left corner. It is a display-kit sprite on the game object,
// outside every state, so it stays through screen switches; it drops in with an elastic
// bounce, rests, and three seconds after it first showed slides out at the top, timed
// by the kit's millisecond timer. Drawn once into its vector graphics.
// Scripts know it in the objects package; it lives beside the achievements that show it.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace vexel::text { class VxText; }

namespace objects {

class AchievementPopup : public prism::Sprite {
  RT_CLASS(AchievementPopup, prism::Sprite, "objects.AchievementPopup")
 public:
  // Called once, with no arguments, when the notice ends.
  rt::Value onFinish;
  double lastScale = 1;
  rt::Ref<rt::Array<rt::Ref<prism::BitmapData>>> bitmaps;
  double lerpTime = 0;
  double countedTime = 0;
  double timePassed = -1;
  // Resting height of the box's top edge in game units.
  double intendedY = 0;

  void construct(const rt::String& achieve, const rt::Value& onFinish = rt::Value());
  void drawTextAt(const rt::Ref<vexel::text::VxText>& text, const rt::String& str, double x, double y);
  void update(const rt::Value& event = rt::Value());
  void onResize(const rt::Value& event = rt::Value());
  void destroy();
  void deleteClonedBitmaps();

 private:
  // The listeners as bound once, so the same values are removed again.
  rt::Value frameListener_, resizeListener_;
};

}  // namespace objects
