#pragma once
// What the atlas frame readers' tests share: the graphics fixture (a fresh graphic cache,
// the log captured), the generated test data, the stored archive entries put back, and
// pixels of a frame read from its graphic.
#include <string>

#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "support/Headless.h"
#include "vexel/graphics/GraphicsFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vxanimate/frames/VxAnimateFrames.h"

namespace vxtest {

class FramesTest : public GraphicsTest {
 protected:
  using Frames = vxanimate::frames::VxAnimateFrames;
  void SetUp() override {
    GraphicsTest::SetUp();
    Frames::zip = nullptr;
  }
  void TearDown() override {
    Frames::zip = nullptr;
    GraphicsTest::TearDown();
  }
  // The generated test data beside the test program.
  static std::string testData(const std::string& rel) {
    return gale::System::applicationDirectory().text() + "testdata/" + rel;
  }
  // A fresh folder of this test run.
  static std::string folder(const std::string& name) {
    std::string dir = storageRoot() + "/" + name;
    rt::FileSystem::createDirectory(dir);
    return dir;
  }
  static void copy(const std::string& from, const std::string& to) {
    rt::FileSystem::writeBytes(to, *rt::FileSystem::readBytes(from));
  }
  // The frame's pixel at (dx, dy) from its rectangle's corner, in its graphic's bitmap.
  static uint32_t pixel(const vexel::graphics::frames::VxFrame::Ref& frame, int32_t dx = 0, int32_t dy = 0) {
    return static_cast<uint32_t>(frame->parent.lock()->bitmap->getPixel32(static_cast<int32_t>(frame->frame->x) + dx,
                                                                   static_cast<int32_t>(frame->frame->y) + dy));
  }
  static std::vector<std::string> names(const rt::Ref<vexel::graphics::frames::VxAtlasFrames>& frames) {
    std::vector<std::string> out;
    for (const auto& f : *frames->frames) out.push_back(f->name.isNull() ? "(unnamed)" : f->name.text());
    return out;
  }
};

}  // namespace vxtest
