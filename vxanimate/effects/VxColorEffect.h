#pragma once
// The colour-effect objects of atlas symbol instances and key frames, made from the data's
// colour effects: a tint, a brightness or alpha change, or a whole colour transform. A
// plain VxColorEffect changes nothing. The player turns them into colour transforms.
#include "platform/prism/geom/ColorTransform.h"
#include "runtime/Reflect.h"
#include "vexel/util/VxColor.h"

namespace vxanimate::effects {

class VxColorEffect : public rt::Object {
  RT_CLASS(VxColorEffect, rt::Object, "vxanimate.effects.VxColorEffect")
 public:
  bool renderDirty = true;
  rt::Ref<prism::ColorTransform> c_Transform;

  void construct();
  // The effect's colour transform: one object, rebuilt in place when a setting changed.
  rt::Ref<prism::ColorTransform> __create();
  // Writes the effect into c_Transform; the plain effect writes nothing.
  virtual void process() {}
};

class VxTint : public VxColorEffect {
  RT_CLASS(VxTint, VxColorEffect, "vxanimate.effects.VxTint")
 public:
  // Red, green and blue are the tint colour; the alpha byte holds the tint multiplier.
  vexel::util::VxColor tint = 0;

  void construct(vexel::util::VxColor tint, double multiplier);
  vexel::util::VxColor set_tint(vexel::util::VxColor value);
  void process() override;
};

class VxBrightness : public VxColorEffect {
  RT_CLASS(VxBrightness, VxColorEffect, "vxanimate.effects.VxBrightness")
 public:
  double brightness = 0;

  void construct(double brightness);
  double set_brightness(double value);
  // A negative brightness darkens through the multipliers alone: its offsets are 0.
  void process() override;
};

class VxAlpha : public VxColorEffect {
  RT_CLASS(VxAlpha, VxColorEffect, "vxanimate.effects.VxAlpha")
 public:
  double alpha = 0;

  void construct(double alpha);
  double set_alpha(double value);
  void process() override;
};

// Holds the transform it was given, shared with whoever passed it.
class VxAdvanced : public VxColorEffect {
  RT_CLASS(VxAdvanced, VxColorEffect, "vxanimate.effects.VxAdvanced")
 public:
  void construct(rt::Ref<prism::ColorTransform> colorTransform);
  rt::Ref<prism::ColorTransform> get_colorTransform() const { return c_Transform; }
  rt::Ref<prism::ColorTransform> set_colorTransform(rt::Ref<prism::ColorTransform> value);
};

}  // namespace vxanimate::effects
