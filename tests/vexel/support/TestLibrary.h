#pragma once
// A "default" asset library of files a test makes itself: texts, images drawn in code,
// the engine's own pictures and Debian's DejaVu fonts. The library is registered again
// after every addition; the libraries and the kits' caches are reset when it goes.
#include <string>

#include "platform/prism/BitmapData.h"

namespace vxtest {

class TestLibrary {
 public:
  // The files go to a folder of this name in the test run's storage.
  explicit TestLibrary(const std::string& folder);
  ~TestLibrary();
  TestLibrary(const TestLibrary&) = delete;
  TestLibrary& operator=(const TestLibrary&) = delete;

  TestLibrary& text(const std::string& id, const std::string& content);
  // Written as a PNG file of the bitmap's straight ARGB pixels.
  TestLibrary& image(const std::string& id, const rt::Ref<prism::BitmapData>& bitmap);
  // One of the pictures the program carries ("vexel/vexel-ui/img/chrome.png").
  TestLibrary& engineImage(const std::string& id);
  // A font file of /usr/share/fonts/truetype/dejavu ("DejaVuSans.ttf").
  TestLibrary& font(const std::string& id, const std::string& dejavuFile);

 private:
  void add(const std::string& id, const std::string& file, const char* type);

  std::string dir_;
  std::string entries_;
  int files_ = 0;
};

}  // namespace vxtest
