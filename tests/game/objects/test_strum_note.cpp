/*
 * Exercises the receptor arrows: where they are placed, which skin and frames they load, and how
 * the played animation switches the lane's palette on or off. Construction reads shared state (the
 * chart in PlayState::SONG, PlayState::stageUI and the note skin preference), so the tests set it
 * before making an arrow. Position is completed later, by postAddedToGroup. Most checks read
 * fields, and one renders four arrows and samples their pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "game/support/PlayField.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"

using backend::ClientPrefs;
using objects::Note;
using objects::StrumNote;
using states::PlayState;

namespace {

// Colour fields are signed 32-bit, so a literal with full alpha has to be cast: 0xFFFF0000 becomes
// -65536.
constexpr int32_t argb(uint32_t c) { return static_cast<int32_t>(c); }

class StrumNoteTest : public gametest::GameplayTest {
 protected:
  static std::string animName(const rt::Ref<StrumNote>& strum) {
    // With no animation playing this gives an empty name, so a comparison fails instead of
    // following a null pointer.
    return strum->animation->_curAnim ? strum->animation->_curAnim->name.text() : "";
  }
};

}  // namespace

TEST_F(StrumNoteTest, TakesItsPlaceOnItsLaneAndSideOnceInAGroup) {
  const int32_t width = vexel::VxG::width;
  // The expected x depends on half the screen width, so the width is pinned here and put back
  // further down. The checks in between are EXPECTs, which do not leave the test early and so
  // cannot skip the restore.
  vexel::VxG::width = 1280;
  auto strum = rt::make<StrumNote>(42, 50, 2, 1);
  EXPECT_DOUBLE_EQ(strum->direction, 90);
  EXPECT_TRUE(strum->sustainReduce);
  EXPECT_FALSE(strum->downScroll);
  EXPECT_EQ(strum->scrollFactor->x, 0);
  EXPECT_EQ(strum->texture.text(), "noteSkins/NOTE_assets");
  strum->postAddedToGroup();
  // Start 42, two lanes of 112 (160 * 0.7), a margin of 50 and half the width for player 1: 42 +
  // 224 + 50 + 640 = 956. Player 0 below gets no half width.
  EXPECT_DOUBLE_EQ(strum->x, 956);
  EXPECT_EQ(strum->ID, 2);
  EXPECT_EQ(animName(strum), "static");
  auto theirs = rt::make<StrumNote>(42, 50, 3, 0);
  theirs->postAddedToGroup();
  EXPECT_DOUBLE_EQ(theirs->x, 92 + 112 * 3);
  vexel::VxG::width = width;
  // Sized to 0.7 of the sheet's 160-pixel frames and centred on them.
  EXPECT_DOUBLE_EQ(strum->scale->x, 0.7);
  // Half of what scaling takes away: (160 - 112) / 2 = 24. The origin stays in unscaled pixels,
  // 160 / 2 = 80.
  EXPECT_DOUBLE_EQ(strum->offset->x, 24);
  EXPECT_DOUBLE_EQ(strum->origin->x, 80);
}

TEST_F(StrumNoteTest, PaletteIsOnOnlyWhilePressedOrConfirming) {
  auto strum = rt::make<StrumNote>(0, 0, 0, 1);
  auto lane = Note::globalRgbShaders->get(0);
  ASSERT_TRUE(lane);
  EXPECT_FALSE(strum->shader);
  EXPECT_FALSE(strum->rgbShader->enabled);
  EXPECT_EQ(strum->rgbShader->parent.get(), lane.get());  // the preference colours are the lane's
  strum->playAnim("static");
  EXPECT_FALSE(strum->shader);
  strum->playAnim("pressed");
  // The shader is the lane's own object, not a copy, so a change to the lane's palette shows on
  // the pressed arrow too.
  EXPECT_EQ(strum->shader.get(), lane->shader.get());
  strum->playAnim("confirm", true);
  EXPECT_TRUE(strum->rgbShader->enabled);
  strum->playAnim("static");
  EXPECT_FALSE(strum->shader);

  // A chart without note colours never switches it on.
  PlayState::SONG = rt::Json::parse(R"({"disableNoteRGB": true})").as<rt::Record>();
  auto plain = rt::make<StrumNote>(0, 0, 1, 1);
  // Already off when construction ends, which is why the chart is set before the arrow is made.
  EXPECT_FALSE(plain->useRGBShader);
  plain->playAnim("pressed");
  EXPECT_FALSE(plain->shader);

  // Lanes without a preference row keep the palette's colours.
  rt::TraceCapture quiet;
  auto far = rt::make<StrumNote>(0, 0, 6, 1);
  EXPECT_EQ(far->rgbShader->r, argb(0xFFFF0000));
}

TEST_F(StrumNoteTest, TimedConfirmReturnsToStaticByItself) {
  auto strum = rt::make<StrumNote>(0, 0, 1, 0);
  strum->playAnim("confirm", true);
  strum->resetAnim = 0.15;
  strum->update(0.1);
  EXPECT_EQ(animName(strum), "confirm");
  // 0.15 - 0.1 is not exact in floating point, hence the tolerance. The second update would take
  // the timer below zero, and it has to end at exactly 0.
  EXPECT_NEAR(strum->resetAnim, 0.05, 1e-12);
  strum->update(0.1);
  EXPECT_EQ(animName(strum), "static");
  EXPECT_EQ(strum->resetAnim, 0);
  // Without a pending return "pressed" stays.
  strum->playAnim("pressed");
  strum->update(5);
  EXPECT_EQ(animName(strum), "pressed");
}

TEST_F(StrumNoteTest, SkinComesFromTheChartOrTheDefaultWithThePreferenceSuffix) {
  rt::TraceCapture quiet;
  // Small sizes tell this skin from the default one: its static frame is 20 pixels wide against
  // 160. The confirm animation gets two frames so that it can be moved off its first one later in
  // the test.
  gametest::writeText("mods/images/mine.xml", R"(<TextureAtlas>
      <SubTexture name="arrowLEFT0000" x="0" y="0" width="20" height="20"/>
      <SubTexture name="left confirm0000" x="0" y="0" width="10" height="10"/>
      <SubTexture name="left confirm0001" x="10" y="0" width="10" height="10"/>
    </TextureAtlas>)");
  writeSolidPng("mods/images/mine.png", 20, 20);
  // A name of one character, or a value that is no text, is not a skin.
  for (const char* chart : {R"({"arrowSkin": "m"})", R"({"arrowSkin": 55})"}) {
    PlayState::SONG = rt::Json::parse(chart).as<rt::Record>();
    EXPECT_EQ(rt::make<StrumNote>(0, 0, 0, 1)->texture.text(), "noteSkins/NOTE_assets") << chart;
  }
  PlayState::SONG = rt::Json::parse(R"({"arrowSkin": "mine"})").as<rt::Record>();
  auto strum = rt::make<StrumNote>(0, 0, 0, 1);
  EXPECT_EQ(strum->texture.text(), "mine");
  EXPECT_EQ(strum->frameWidth, 20);

  // A preference suffix whose image is missing keeps the plain name; one that exists wins.
  ClientPrefs::data->noteSkin = "Future";
  PlayState::SONG = nullptr;
  EXPECT_EQ(rt::make<StrumNote>(0, 0, 0, 1)->texture.text(), "noteSkins/NOTE_assets");
  // The preference "Future" is looked up in lower case, as the suffix "-future". The same call
  // gave the plain name a moment ago, so the image is looked for each time an arrow is made.
  writeSolidPng("mods/images/noteSkins/NOTE_assets-future.png", 4, 4);
  gametest::writeText("mods/images/noteSkins/NOTE_assets-future.xml", "<TextureAtlas/>");
  EXPECT_EQ(rt::make<StrumNote>(0, 0, 0, 1)->texture.text(), "noteSkins/NOTE_assets-future");

  // A new texture rebuilds the frames and replays the animation from its start.
  strum->playAnim("confirm", true);
  // Moved to the second frame so that a restart can be told from an animation that merely carried
  // on.
  strum->animation->_curAnim->curFrame = 1;
  const auto frames = strum->frames;
  strum->set_texture("mine");
  // Setting the name it already has must not rebuild: the frames are still the same object.
  EXPECT_EQ(strum->frames.get(), frames.get());
  // setProperty goes through the setter and so reloads the frames, unlike the setField further
  // down.
  rt::Reflect::setProperty(strum, "texture", "noteSkins/NOTE_assets");
  EXPECT_NE(strum->frames.get(), frames.get());
  EXPECT_EQ(animName(strum), "confirm");
  EXPECT_EQ(strum->animation->_curAnim->curFrame, 0);
  rt::Reflect::setField(strum, "texture", "mine");
  EXPECT_EQ(strum->frameWidth, 160);  // a plain write only stores the name
}

TEST_F(StrumNoteTest, LaneOfTheAnimationsIsTheLaneModuloFour) {
  auto strum = rt::make<StrumNote>(0, 0, 0, 1);
  // 5 modulo 4 is 1, so after the reload the frames must match those of an arrow made on lane 1.
  // Comparing with a fresh arrow avoids writing the sheet's frame numbers into the test.
  strum->noteData = 5;
  strum->reloadNote();
  auto down = strum->animation->getByName("static");
  ASSERT_TRUE(down);
  auto fresh = rt::make<StrumNote>(0, 0, 1, 1);
  EXPECT_EQ(down->frames->items(), fresh->animation->getByName("static")->frames->items());
}

TEST_F(StrumNoteTest, PixelStagesUseTheGridUnsmoothedAtSixTimesItsCell) {
  PlayState::stageUI = "week6-pixel";
  auto strum = rt::make<StrumNote>(0, 0, 2, 1);
  EXPECT_FALSE(strum->antialiasing);
  EXPECT_EQ(strum->frameWidth, 17);
  EXPECT_DOUBLE_EQ(strum->scale->x, 6);
  auto pressed = strum->animation->getByName("pressed");
  ASSERT_TRUE(pressed);
  // The grid has four columns, one per lane, so each row down adds 4. For lane 2, static is 2,
  // pressed is 2 + 4 and 2 + 8, and confirm is 2 + 12 and 2 + 16.
  EXPECT_EQ(pressed->frames->items(), (std::vector<int32_t>{6, 10}));
  EXPECT_DOUBLE_EQ(pressed->frameRate, 12);
  EXPECT_FALSE(pressed->looped);
  EXPECT_EQ(strum->animation->getByName("confirm")->frames->items(), (std::vector<int32_t>{14, 18}));
  EXPECT_EQ(strum->animation->getByName("static")->frames->items(), (std::vector<int32_t>{2}));
  EXPECT_EQ(strum->animation->getByName("green")->frames->items(), (std::vector<int32_t>{6}));
}

TEST_F(StrumNoteTest, StaticArrowsAreGreyAndPressedOnesTakeTheLaneColours) {
  gametest::PlayField field;
  std::vector<rt::Ref<StrumNote>> strums;
  for (int lane = 0; lane < 4; ++lane) {
    auto strum = field.add(rt::make<StrumNote>(20 + 200 * lane, 100, lane, 0));
    strum->playAnim(lane % 2 ? "pressed" : "static");
    strums.push_back(strum);
  }
  field.show();
  // Each arrow's body at the centre of its frame: grey when static, the lane's first
  // preference colour (which replaces red) when pressed.
  const uint32_t want[] = {0x808080, 0x00FFFF, 0x808080, 0xF9393F};
  for (int lane = 0; lane < 4; ++lane) {
    const auto& s = *strums[lane];
    // Scaling works around the origin, the middle of the frame, so the centre on screen is found
    // from the unscaled frame size whatever the scale is.
    const double cx = s.x - s.offset->x + s.frameWidth / 2.0, cy = s.y - s.offset->y + s.frameHeight / 2.0;
    const double px = lane == 1 ? cx : cx + 20, py = lane == 1 ? cy - 20 : cy;  // off the highlight
    vxtest::expectNear(field.pixel(px, py), vxtest::rgb(want[lane]), 6, ("lane " + std::to_string(lane)).c_str());
  }
}

TEST_F(StrumNoteTest, ReceptorsAreMadeAndReachedByName) {
  // Arguments arrive as script values, so the whole number 10 has to be converted for the
  // floating-point x.
  auto made = rt::Type::createInstance(rt::Type::resolveClass("objects.StrumNote"), std::vector<rt::Value>{10, 20, 3, 1});
  auto strum = made.as<StrumNote>();
  ASSERT_TRUE(strum);
  EXPECT_DOUBLE_EQ(strum->x, 10);
  EXPECT_EQ(strum->player, 1);
  rt::Reflect::callNamed(made, "postAddedToGroup", {});
  EXPECT_EQ(strum->ID, 3);
  // A value of the wrong type leaves the typed field null; the text is not kept.
  rt::Reflect::setField(made, "rgbShader", "x");
  EXPECT_FALSE(strum->rgbShader);
}
