#pragma once
// The base of the game text and menu widget tests: the gameplay test's fresh folder,
// state and libraries, with the widgets' statics (letter table, row height, default menu
// character, game size) put back on the way out, and sheets of solid frames written as a
// mod's images, so a test knows every frame's size and colour.
#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "source/objects/AlphaCharacter.h"
#include "source/objects/Alphabet.h"
#include "source/objects/MenuCharacter.h"

namespace gametest {

struct SheetFrame {
  std::string name;
  int width;
  int height;
  uint32_t argb;
};

class GameTextTest : public GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    letters_ = objects::AlphaCharacter::allLetters;
    objects::AlphaCharacter::allLetters = objects::AlphaCharacter::defaultLetters();
    rowHeight_ = objects::Alphabet::Y_PER_ROW;
    defaultCharacter_ = objects::MenuCharacter::DEFAULT_CHARACTER;
    width_ = vexel::VxG::width;
    height_ = vexel::VxG::height;
  }
  void TearDown() override {
    objects::AlphaCharacter::allLetters = letters_;
    objects::Alphabet::Y_PER_ROW = rowHeight_;
    objects::MenuCharacter::DEFAULT_CHARACTER = defaultCharacter_;
    vexel::VxG::width = width_;
    vexel::VxG::height = height_;
    GameplayTest::TearDown();
  }

  // "mods/images/<key>.png" and ".xml": the frames side by side, each one solid colour.
  static void writeSheet(const std::string& key, const std::vector<SheetFrame>& frames) {
    int width = 0, height = 1;
    for (const auto& f : frames) {
      width += f.width;
      height = std::max(height, f.height);
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(std::max(width, 1) * height * 4), 0);
    std::string xml = "<TextureAtlas imagePath=\"" + key + ".png\">\n";
    int x = 0;
    for (const auto& f : frames) {
      for (int yy = 0; yy < f.height; ++yy)
        for (int xx = x; xx < x + f.width; ++xx) {
          uint8_t* p = &rgba[static_cast<size_t>((yy * width + xx) * 4)];
          p[0] = static_cast<uint8_t>(f.argb >> 16);
          p[1] = static_cast<uint8_t>(f.argb >> 8);
          p[2] = static_cast<uint8_t>(f.argb);
          p[3] = static_cast<uint8_t>(f.argb >> 24);
        }
      xml += "  <SubTexture name=\"" + f.name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
             std::to_string(f.width) + "\" height=\"" + std::to_string(f.height) + "\"/>\n";
      x += f.width;
    }
    xml += "</TextureAtlas>\n";
    const std::string base = "mods/images/" + key;
    const rt::String dir = rt::Path::directory(base + ".png");
    if (!dir.empty()) rt::FileSystem::createDirectory(dir);
    rt::FileSystem::writeBytes(base + ".png", vxtest::pngImage(std::max(width, 1), height, rgba));
    writeText(base + ".xml", xml);
  }

  static std::string animName(const rt::Ref<vexel::VxSprite>& sprite) {
    return sprite->animation && sprite->animation->_curAnim ? sprite->animation->_curAnim->name.text() : "";
  }

 private:
  rt::Ref<objects::AlphaCharacter::LetterTable> letters_;
  double rowHeight_ = 85;
  rt::String defaultCharacter_;
  int32_t width_ = 0, height_ = 0;
};

}  // namespace gametest
