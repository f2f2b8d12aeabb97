#pragma once
// A state opened over another (its parent), with a background colour drawn under its
// members over the whole view, and open and close callbacks.
#include "vexel/VxState.h"

namespace vexel {

class VxSubState : public VxState {
  RT_CLASS(VxSubState, VxState, "vexel.VxSubState")
 public:
  rt::Value openCallback;
  rt::Value closeCallback;
  rt::Ref<VxBasic> _bgSprite;  // tile rendering: the background sprite (a VxBGSprite)
  rt::WeakRef<VxState> _parentState;  // back-link: the parent owns its open sub-state
  int32_t _bgColor = 0;
  bool _created = false;

  void construct(int32_t bgColor = 0);

  // Closes this when it is its parent's open sub-state; a page may act first, then call this.
  virtual void close();
  void draw() override;
  void destroy() override;
  int32_t get_bgColor() override { return _bgColor; }
  int32_t set_bgColor(int32_t value) override;
};

}  // namespace vexel
