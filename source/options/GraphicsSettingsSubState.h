#pragma once
// The options page of rendering cost and smoothness: low-quality backgrounds,
// anti-aliasing (with a dancing character to judge it by), texture caching on the GPU
// and the frame rate, applied at once.
#include <cstdint>

#include "source/objects/Character.h"
#include "source/options/BaseOptionsMenu.h"

namespace options {

class GraphicsSettingsSubState : public BaseOptionsMenu {
  RT_CLASS(GraphicsSettingsSubState, BaseOptionsMenu, "options.GraphicsSettingsSubState")
 public:
  int32_t antialiasingOption = 0;
  rt::Ref<objects::Character> radoruriv;

  void construct();
  void changeSelection(int32_t change = 0) override;
  // The page's own sprites take the new smoothing at once; texts keep theirs.
  void onChangeAntiAliasing();
  void onChangeFramerate();
};

}  // namespace options
