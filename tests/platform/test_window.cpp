#include <gtest/gtest.h>

#include "support/Headless.h"
#include "platform/gale/System.h"
#include "platform/gale/WindowAttributes.h"

namespace {

TEST(HeadlessWindow, OpensAsTheRecordAsks) {
  gale::Window& w = vxtest::window();
  EXPECT_TRUE(gale::System::isHeadless());
  EXPECT_EQ(w.title(), rt::String(vxtest::kWindowTitle));
  EXPECT_EQ(w.width(), 1280);
  EXPECT_EQ(w.height(), 720);
  EXPECT_TRUE(w.resizable());
  EXPECT_FALSE(w.borderless());
  EXPECT_FALSE(w.isFullscreen());
  EXPECT_EQ(vxtest::stage().stageWidth(), w.drawableWidth());
  EXPECT_EQ(vxtest::stage().stageHeight(), w.drawableHeight());
  EXPECT_EQ(vxtest::stage().stageWidth(), 1280);
  EXPECT_EQ(vxtest::stage().stageHeight(), 720);
}

TEST(HeadlessWindow, ContextIsCoreWithDepthStencilAndNoVsync) {
  const gale::ContextInfo& c = vxtest::window().context();
  EXPECT_GE(c.majorVersion * 10 + c.minorVersion, 33) << c.version;
  EXPECT_TRUE(c.coreProfile) << c.version;
  EXPECT_GE(c.depthBits, 24);
  EXPECT_EQ(c.stencilBits, 8);
  EXPECT_EQ(c.redBits, 8);
  EXPECT_EQ(c.greenBits, 8);
  EXPECT_EQ(c.blueBits, 8);
  EXPECT_EQ(c.alphaBits, 8);
  EXPECT_EQ(c.swapInterval, 0);
}

TEST(HeadlessWindow, AlertGoesToStandardErrorWithoutBlocking) {
  testing::internal::CaptureStderr();
  vxtest::window().alert("Something broke\nsecond line", "Error!");
  gale::System::alert("Outside any window", "Error");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error!: Something broke\nsecond line"), std::string::npos) << err;
  EXPECT_NE(err.find("Error: Outside any window"), std::string::npos) << err;
}

TEST(WindowAttributes, ReadsFieldsAndKeepsDefaultsForMissingOrNull) {
  auto record = rt::record({
      {"title", "T"},
      {"width", 640},
      {"height", rt::Value()},  // null keeps the default
      {"resizable", true},
      {"frameRate", 144},
      {"x", 10},
      {"y", rt::Value()},
  });
  record->set("context", rt::record({{"vsync", true}, {"stencil", false}, {"background", 0x1234567}}));
  gale::WindowAttributes a = gale::WindowAttributes::fromRecord(record);
  gale::WindowAttributes defaults;
  EXPECT_EQ(a.title, rt::String("T"));
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, defaults.height);
  EXPECT_TRUE(a.resizable);
  EXPECT_EQ(a.frameRate, 144.0);
  EXPECT_EQ(a.x, 10);
  EXPECT_FALSE(a.y.has_value());
  EXPECT_TRUE(a.context.vsync);
  EXPECT_FALSE(a.context.stencil);
  EXPECT_EQ(a.context.depth, defaults.context.depth);
  EXPECT_EQ(a.context.background, 0x234567u);  // RGB only
}

TEST(WindowAttributes, NoFrameRateMeansTheDefault) {
  gale::WindowAttributes a = gale::WindowAttributes::fromRecord(rt::record({{"frameRate", rt::Value()}}));
  EXPECT_FALSE(a.frameRate.has_value());
  EXPECT_EQ(vxtest::window().attributes().frameRate.has_value(), false);
  EXPECT_EQ(vxtest::stage().frameRate(), gale::kDefaultFrameRate);
}

}  // namespace
