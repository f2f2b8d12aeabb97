#pragma once
// The render method a test draws in, chosen apart from the window's context; what is made
// afterwards (cameras, sprites, bars) is made for it.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "vexel/VxG.h"

namespace vxtest {

// The window's own method again with none.
inline void useRenderMethod(std::optional<vexel::VxRenderMethod> method) {
  if (!method) return vexel::VxG::setContextTypeForTesting(std::nullopt);
  vexel::VxG::setContextTypeForTesting(*method == vexel::VxRenderMethod::BLITTING ? "software" : "opengl");
}

inline std::string renderMethodName(const ::testing::TestParamInfo<vexel::VxRenderMethod>& info) {
  return info.param == vexel::VxRenderMethod::BLITTING ? "Blit" : "Tiles";
}

// A fixture whose tests draw in blit mode alone.
template <class Fixture>
class Blitting : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    useRenderMethod(vexel::VxRenderMethod::BLITTING);
  }
  void TearDown() override {
    useRenderMethod(std::nullopt);
    Fixture::TearDown();
  }
};

// A fixture whose TEST_P tests run once in each render method (use VX_DRAWN_BOTH_WAYS).
// The window's method comes back before the fixture's teardown, whose state switch makes
// the cameras anew: made for the test's method, they would stay for the next test.
template <class Fixture>
class InEachRenderMethod : public Fixture, public ::testing::WithParamInterface<vexel::VxRenderMethod> {
 protected:
  void SetUp() override {
    useRenderMethod(GetParam());
    Fixture::SetUp();
  }
  void TearDown() override {
    useRenderMethod(std::nullopt);
    Fixture::TearDown();
  }
  static bool blit() { return GetParam() == vexel::VxRenderMethod::BLITTING; }
};

}  // namespace vxtest

// Runs the TEST_P tests of a fixture parameterised by the render method in both methods.
#define VX_DRAWN_BOTH_WAYS(Fixture)                                                                   \
  INSTANTIATE_TEST_SUITE_P(, Fixture,                                                                 \
                           ::testing::Values(vexel::VxRenderMethod::DRAW_TILES,                       \
                                             vexel::VxRenderMethod::BLITTING),                        \
                           vxtest::renderMethodName)
