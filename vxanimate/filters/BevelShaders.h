#pragma once
// The combine shaders of the bevel filter: the blurred alpha sampled forwards and
// backwards by `offset`, mixed with the unfiltered image as the bevel type asks. Made
// once and shared by every bevel filter, so each use sets every uniform it relies on.
#include "platform/prism/filters/BitmapFilter.h"

namespace vxanimate::filters {

class BevelShader : public prism::BitmapFilterShader {
  RT_CLASS(BevelShader, prism::BitmapFilterShader, "vxanimate.filters.BevelShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> offset, uColorH, uColorS;
  rt::Ref<prism::ShaderParameterInt> knockout;
  rt::Ref<prism::ShaderInput> sourceBitmap;

  void construct();
  static const char* const kVertexSource;
  // The fragment program with its last line chosen per class.
  static std::string fragmentSource(const char* output, const char* knockoutOutput);
};

class InnerCombineShader : public BevelShader {
  RT_CLASS(InnerCombineShader, BevelShader, "vxanimate.filters.InnerCombineShader")
 public:
  void construct();
};

class CombineShader : public BevelShader {
  RT_CLASS(CombineShader, BevelShader, "vxanimate.filters.CombineShader")
 public:
  void construct();
};

class FullCombineShader : public BevelShader {
  RT_CLASS(FullCombineShader, BevelShader, "vxanimate.filters.FullCombineShader")
 public:
  void construct();
};

}  // namespace vxanimate::filters
