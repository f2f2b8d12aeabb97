#pragma once
// One line of the scripts' on-screen messages: fully visible for five seconds, fading
// during its sixth, then killed (kept in its group for reuse).
#include "vexel/text/VxText.h"

namespace veradid {

class DebugLuaText : public vexel::text::VxText {
  RT_CLASS(DebugLuaText, vexel::text::VxText, "veradid.DebugLuaText")
 public:
  double disableTime = 6;

  void construct();
  void update(double elapsed) override;
};

}  // namespace veradid
