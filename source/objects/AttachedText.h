#pragma once
// A sprite-letter text that follows another sprite at an offset, taking its visibility
// and, when asked, its opacity.
#include "source/objects/Alphabet.h"

namespace objects {

class AttachedText : public Alphabet {
  RT_CLASS(AttachedText, Alphabet, "objects.AttachedText")
 public:
  double offsetX = 0;
  double offsetY = 0;
  rt::Ref<vexel::VxSprite> sprTracker;
  bool copyVisible = true;
  bool copyAlpha = false;

  // The offsets and the scale are any values read as Floats; null takes the default.
  void construct(const rt::String& text = "", const rt::Value& offsetX = rt::Value(0),
                 const rt::Value& offsetY = rt::Value(0), bool bold = false, const rt::Value& scale = rt::Value(1));
  void update(double elapsed) override;
};

}  // namespace objects
