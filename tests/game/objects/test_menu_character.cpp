/*
 * Covers how a menu character turns a name into a JSON file, a sheet and its animations, and what
 * it does when one of these is absent or malformed. Each test writes its own character files and
 * sheets below the working folder, then makes a character or calls changeCharacter on an existing
 * one. Generated figures differ from the shipped ones in frame width and frame count, so these
 * numbers reveal which file was really used. Since a name already shown is not loaded again, tests
 * that need a fresh load switch to a different name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/support/GameTextTest.h"
#include "platform/gale/System.h"
#include "runtime/Trace.h"
#include "source/objects/MenuCharacter.h"

using objects::MenuCharacter;

namespace {

// The week menu reads its character files from the disk: the shipped ones are copied
// into the working folder.
class MenuCharacterTest : public gametest::GameTextTest {
 protected:
  void SetUp() override {
    GameTextTest::SetUp();
    for (const char* name : {"bf", "dad", "gf"}) {
      const std::string file = std::string("assets/shared/images/menucharacters/") + name + ".json";
      // Opened in binary so that the bytes reach the copy unchanged.
      std::ifstream in(std::string(gale::System::applicationDirectory().text()) + file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // A file that cannot be opened reads as empty text and does not throw. Failing here stops
      // the set-up, and the test body is then not run.
      ASSERT_FALSE(text.empty()) << file;
      gametest::writeText(file, text);
    }
  }
  // The first argument is a root folder with its closing slash, such as "mods/"; it is joined to
  // the rest as it is.
  static void writeCharacter(const std::string& where, const std::string& name, const std::string& json) {
    gametest::writeText(where + "images/menucharacters/" + name + ".json", json);
  }
  // A sheet "menucharacters/<image>" with idle and confirm frames.
  static void writeFigure(const std::string& image) {
    // "stand" has two frames of 40 x 80 and "cheer" one of 50 x 90. Tests recognise this sheet by
    // the width of 40.
    writeSheet("menucharacters/" + image, {{"stand0000", 40, 80, 0xFFFF0000}, {"stand0001", 40, 80, 0xFFFF0000},
                                           {"cheer0000", 50, 90, 0xFF00FF00}});
  }
};

}  // namespace

TEST_F(MenuCharacterTest, ShipsItsThreeCharacters) {
  // With only a position given, the character is "bf".
  auto bf = rt::make<MenuCharacter>(100);
  EXPECT_EQ(bf->character.text(), "bf");
  EXPECT_DOUBLE_EQ(bf->x, 100);
  EXPECT_TRUE(bf->visible);
  EXPECT_EQ(animName(bf), "idle");
  EXPECT_EQ(bf->animation->_curAnim->frames->length(), 8);
  EXPECT_TRUE(bf->animation->_curAnim->looped);
  EXPECT_TRUE(bf->hasConfirmAnimation);
  EXPECT_EQ(bf->animation->getByName("confirm")->frames->length(), 4);
  EXPECT_FALSE(bf->animation->getByName("confirm")->looped);
  for (const char* name : {"dad", "gf"}) {
    // The first switch comes from "bf", which has a confirm animation, so this also proves that
    // the old animation and its flag are dropped.
    bf->changeCharacter(name);
    EXPECT_EQ(bf->character.text(), name);
    EXPECT_EQ(animName(bf), "idle");
    EXPECT_FALSE(bf->hasConfirmAnimation) << name;
    EXPECT_FALSE(bf->animation->getByName("confirm"));
    EXPECT_DOUBLE_EQ(bf->scale->x, 1);
  }
}

TEST_F(MenuCharacterTest, AnEmptyNameHidesAndTheSameNameChangesNothing) {
  writeFigure("mine");
  writeCharacter("mods/", "mine", R"({"image": "mine", "scale": 1, "position": [5, 6], "idle_anim": "stand"})");
  auto c = rt::make<MenuCharacter>(0, "mine");
  EXPECT_EQ(c->frameWidth, 40);
  EXPECT_EQ(c->offset->x, 5);
  EXPECT_EQ(c->offset->y, 6);
  // Holding a reference keeps the old frames alive, so an equal pointer afterwards can only mean
  // the same object.
  const auto frames = c->frames;
  c->changeCharacter("");
  // The empty name hides the sprite but leaves its frames loaded.
  EXPECT_FALSE(c->visible);
  EXPECT_EQ(c->frames.get(), frames.get());
  // The name shown is now the empty one, so "mine" counts as a change and makes the sprite visible
  // again.
  c->changeCharacter("mine");
  EXPECT_TRUE(c->visible);
  // The file changed on disk, but the name is the one shown: nothing happens.
  writeCharacter("mods/", "mine", R"({"image": "mine", "scale": 2, "position": [0, 0], "idle_anim": "stand"})");
  c->changeCharacter("mine");
  // A reload would have set the scale to 2.
  EXPECT_DOUBLE_EQ(c->scale->x, 1);
  rt::Reflect::callNamed(rt::Value(c), "changeCharacter", std::vector<rt::Value>{rt::Value()});  // null is "bf"
  EXPECT_EQ(c->character.text(), "bf");
}

TEST_F(MenuCharacterTest, TheFileSetsConfirmFlipScaleAndOffset) {
  writeFigure("fig");
  // Confirm needs a name that differs from the idle one and has frames in the sheet: "stand", the
  // empty name, "nothing" and an absent field all give none. An absent or null scale becomes 0, a
  // null coordinate becomes 0, and a flipX of 1 is not taken for true.
  const struct {
    const char* json;
    bool confirm;
    bool flip;
    double scale;
  } cases[] = {
      {R"({"image": "fig", "scale": 1, "position": [0, 0], "idle_anim": "stand", "confirm_anim": "cheer", "flipX": true})",
       true, true, 1},
      {R"({"image": "fig", "scale": 1, "position": [0, 0], "idle_anim": "stand", "confirm_anim": "stand"})", false,
       false, 1},
      {R"({"image": "fig", "scale": 0.5, "position": [0, 0], "idle_anim": "stand", "confirm_anim": ""})", false, false,
       0.5},
      {R"({"image": "fig", "position": [0, null], "idle_anim": "stand", "confirm_anim": "nothing", "flipX": false})",
       false, false, 0},
      {R"({"image": "fig", "scale": null, "position": [0, 0], "idle_anim": "stand", "flipX": 1})", false, false, 0},
  };
  // One character goes through all the cases, so those after the first also show that its flip and
  // confirm animation do not linger.
  auto c = rt::make<MenuCharacter>(0, "");
  int n = 0;
  rt::TraceCapture quiet;
  for (const auto& k : cases) {
    // Each case needs its own name ("fig0", "fig1" and so on), since repeating a name would skip
    // the load.
    const std::string name = "fig" + std::to_string(n++);
    writeCharacter("mods/", name, k.json);
    c->changeCharacter(name.c_str());
    EXPECT_EQ(c->hasConfirmAnimation, k.confirm) << k.json;
    EXPECT_EQ(static_cast<bool>(c->animation->getByName("confirm")), k.confirm) << k.json;
    EXPECT_EQ(c->flipX, k.flip) << k.json;
    EXPECT_DOUBLE_EQ(c->scale->x, k.scale) << k.json;
    EXPECT_DOUBLE_EQ(c->scale->y, k.scale) << k.json;
    EXPECT_DOUBLE_EQ(c->offset->y, 0) << k.json;
    EXPECT_TRUE(c->visible);
  }
}

TEST_F(MenuCharacterTest, ModsComeFirstAndUnknownNamesShowTheSharedDefault) {
  writeFigure("modded");
  // A mod's file for a shipped name wins.
  writeCharacter("mods/", "dad", R"({"image": "modded", "scale": 1, "position": [1, 2], "idle_anim": "stand"})");
  auto c = rt::make<MenuCharacter>(0, "dad");
  // 40 is the width of the generated figure, so the mod's file was used and not the shipped one.
  EXPECT_EQ(c->frameWidth, 40);
  // No file anywhere: the shared assets' default, though a mod has one for it.
  writeCharacter("mods/", "bf", R"({"image": "modded", "scale": 1, "position": [7, 7], "idle_anim": "stand"})");
  c->changeCharacter("nobody");
  // The requested name is kept even though the default's picture is shown.
  EXPECT_EQ(c->character.text(), "nobody");
  EXPECT_EQ(animName(c), "idle");
  // The shipped idle has 8 frames and the modded one has 2. The offset tells them apart as well: 0
  // here, 7 in the mod's file.
  EXPECT_EQ(c->animation->_curAnim->frames->length(), 8);
  EXPECT_EQ(c->offset->x, 0);
  // Another default by name.
  rt::Reflect::setStatic(MenuCharacter::staticClass(), "DEFAULT_CHARACTER", rt::Value("gf"));
  c->changeCharacter("nobody else");
  // "gf" has no confirm animation while "bf" has one, so this tells which default was loaded.
  EXPECT_FALSE(c->hasConfirmAnimation);
  EXPECT_TRUE(c->visible);
}

TEST_F(MenuCharacterTest, NamesCannotReachFilesOutsideTheGameFolder) {
  // The sheet itself lies within reach, so if the outside file were read, the figure would load
  // and its width of 40 would give it away.
  writeFigure("outside");
  // Placed beside the working folder and named after it, so that tests running in other folders do
  // not share the file.
  const std::filesystem::path outside = folder.path().parent_path() / (folder.path().filename().string() + "-x.json");
  std::ofstream(outside) << R"({"image": "outside", "scale": 1, "position": [0, 0], "idle_anim": "stand"})";
  // "assets/shared/images/menucharacters/" and "mods/images/menucharacters/" are four
  // folders deep: five steps up leave the working folder.
  const std::string name = "../../../../../" + outside.stem().string();
  auto c = rt::make<MenuCharacter>(0, name.c_str());
  // The load has already happened in the constructor. Removing the file before the checks means a
  // failed one leaves nothing behind.
  std::filesystem::remove(outside);
  EXPECT_EQ(c->animation->_curAnim->frames->length(), 8);  // the default, not the outside file
  EXPECT_NE(c->frameWidth, 40);
}

TEST_F(MenuCharacterTest, BrokenFilesHideTheSpriteOrLeaveWithTheReadersError) {
  // The first three cases each leave out one needed field: image, idle_anim, position. The last
  // has a position that is a number instead of a list.
  const struct {
    const char* json;
  } unusable[] = {{R"({"scale": 1, "position": [0, 0], "idle_anim": "stand"})"},
                  {R"({"image": "fig", "scale": 1, "position": [0, 0]})"},
                  {R"({"image": "fig", "scale": 1, "idle_anim": "stand"})"},
                  {R"({"image": "fig", "scale": 1, "position": 3, "idle_anim": "stand"})"}};
  auto c = rt::make<MenuCharacter>(0);
  int n = 0;
  for (const auto& u : unusable) {
    const std::string name = "broken" + std::to_string(n++);
    writeCharacter("mods/", name, u.json);
    rt::TraceCapture lines;
    c->changeCharacter(name.c_str());
    EXPECT_FALSE(c->visible) << u.json;
    // The capture is made anew for each case, so the count covers this one load: one line per
    // unusable file.
    EXPECT_EQ(lines.lines().size(), 1u) << u.json;
    // Shows that the character recovers, and makes it visible again so that the next case has
    // something to hide.
    c->changeCharacter("bf");
    EXPECT_TRUE(c->visible);
  }
  // Not JSON: the reader's error leaves.
  writeCharacter("mods/", "garbled", R"({"image": "fig",})");
  // The trailing comma makes this invalid JSON. Unlike a file with missing fields, it is not
  // absorbed by hiding the sprite.
  EXPECT_THROW(c->changeCharacter("garbled"), rt::Thrown);
  // Without the default's file the sprite hides.
  std::filesystem::remove("assets/shared/images/menucharacters/bf.json");
  rt::TraceCapture lines;
  // Both lookups fail now: "nobody" has no file, and the default it falls back to was just
  // removed.
  c->changeCharacter("nobody");
  EXPECT_FALSE(c->visible);
  EXPECT_EQ(lines.lines().size(), 1u);
}

TEST_F(MenuCharacterTest, IsMadeByName) {
  auto cls = rt::Type::resolveClass("objects.MenuCharacter");
  ASSERT_TRUE(cls);
  auto c = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(12)}).as<MenuCharacter>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->character.text(), "bf");
  EXPECT_EQ(*rt::Reflect::getStatic(*cls, "DEFAULT_CHARACTER"), rt::Value("bf"));
}
