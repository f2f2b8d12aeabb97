#pragma once
// A batch shader built while the game runs from GLSL texts that mods ship: "#pragma
// header" and "#pragma body" expand to the engine's declarations and steps, and every
// uniform and attribute is read and written by name.
#include "platform/prism/BitmapData.h"
#include "runtime/Array.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel::addons::display {

class VxRuntimeShader : public graphics::tile::VxGraphicsShader {
  RT_CLASS(VxRuntimeShader, graphics::tile::VxGraphicsShader, "vexel.addons.display.VxRuntimeShader")
 public:
  // Read at each use, so a change affects the sources set afterwards.
  static rt::String BASE_VERTEX_HEADER;
  static rt::String BASE_VERTEX_BODY;
  static rt::String BASE_VERTEX_SOURCE;
  static rt::String BASE_FRAGMENT_HEADER;
  static rt::String BASE_FRAGMENT_BODY;
  static rt::String BASE_FRAGMENT_SOURCE;

  // A missing or empty source takes the base source.
  void construct(rt::String fragmentSource = rt::String(), rt::String vertexSource = rt::String());

  rt::String set_glFragmentSource(rt::String value) override;
  rt::String set_glVertexSource(rt::String value) override;
  void __processGLData(rt::String source, rt::String storageType) override;

  // Scalar getters give null for a name that is not a parameter of their kind (with a
  // warning) and throw "Null Object Reference" for one that was never set.
  rt::Value getBool(rt::String name);
  rt::Ref<rt::Array<bool>> getBoolArray(rt::String name);
  rt::Value getInt(rt::String name);
  rt::Ref<rt::Array<int32_t>> getIntArray(rt::String name);
  rt::Value getFloat(rt::String name);
  rt::Ref<rt::Array<double>> getFloatArray(rt::String name);
  rt::Ref<prism::BitmapData> getSampler2D(rt::String name);
  void setBool(rt::String name, bool value);
  void setBoolArray(rt::String name, rt::Ref<rt::Array<bool>> value);
  void setInt(rt::String name, int32_t value);
  void setIntArray(rt::String name, rt::Ref<rt::Array<int32_t>> value);
  void setFloat(rt::String name, double value);
  void setFloatArray(rt::String name, rt::Ref<rt::Array<double>> value);
  void setSampler2D(rt::String name, rt::Ref<prism::BitmapData> value);

 private:
  template <class P>
  rt::Ref<P> find(const rt::String& name, const char* kindWord);
};

}  // namespace vexel::addons::display
