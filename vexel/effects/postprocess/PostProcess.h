#pragma once
// Full-screen post-processing, which this engine does not support: every operation does
// nothing, and making one logs an error that says what to use instead.
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Reflect.h"

namespace vexel::effects::postprocess {

class PostProcess : public rt::Object {
  RT_CLASS(PostProcess, rt::Object, "vexel.effects.postprocess.PostProcess")
 public:
  static constexpr const char* kUnsupported =
      "Post processing is only supported by the legacy edition of the display kit on certain targets; "
      "with newer versions of the kit, use shader filters instead.";

  void construct(rt::String fragmentShader = nullptr);

  void enable(rt::Ref<PostProcess> to = nullptr) {}
  void capture() {}
  void rebuild() {}
  void update(double elapsed) {}
  void render(rt::Ref<prism::Rectangle> rect) {}
  void setUniform(rt::String uniform, double value) {}
  rt::Ref<PostProcess> set_to(rt::Ref<PostProcess> value) { return nullptr; }
};

}  // namespace vexel::effects::postprocess
