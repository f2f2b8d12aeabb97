// Where the game camera looks: the follow point per section and side with the character
// and stage offsets, and the prelude song's zoom tweens.
#include <gtest/gtest.h>

#include "game/support/PlayStateTest.h"
#include "runtime/Json.h"
#include "source/backend/Conductor.h"

namespace {

using backend::Conductor;
using gametest::PlayStateTest;
using objects::Character;
using states::PlayState;

// Plays a four-section chart whose singers are, in order, player, girlfriend, opponent and player,
// with a script that records each camera turn. The chart, events and script must be in place
// before play starts the song.
class CameraTargeting : public PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    chart()->set("notes", rt::Json::parse(R"([{"mustHitSection": true}, {"gfSection": true, "mustHitSection": true},
                                             {}, {"mustHitSection": true, "gfSection": false}])"));
    PlayState::SONG->set("events", rt::make<rt::DynArray>());
    writeFile("mods/data/prelude/events.json", R"({"song": {"events": []}})");
    writeFile("mods/scripts/camera.lua",
              "turns = ''\nfunction onMoveCamera(who) turns = turns .. who .. ';' end\n"
              "function seen() local t = turns; turns = ''; return t end");
    play();
  }
  // Places the character so its midpoint is (x, y) and sets its own camera offset.
  static void at(const rt::Ref<Character>& c, double x, double y, double camX, double camY) {
    // A position is the top left corner, so half the size comes off to land the midpoint on (x,
    // y).
    c->setPosition(x - c->get_width() / 2, y - c->get_height() / 2);
    c->cameraPosition = rt::make<Character::Pair>(std::initializer_list<double>{camX, camY});
  }
  static void offset(const rt::Ref<rt::Array<double>>& pair, double x, double y) {
    pair->set(0, x);
    pair->set(1, y);
  }
  // Reading also empties the script's record, so each call returns just the turns since the last
  // one. It relies on camera.lua being the first script in the list.
  std::string turns() { return game->luaArray->get(0)->call("seen").toText().text(); }
  void expectFollow(double x, double y) {
    EXPECT_DOUBLE_EQ(game->camFollow->x, x);
    EXPECT_DOUBLE_EQ(game->camFollow->y, y);
  }
};

TEST_F(CameraTargeting, TheSongStartsLookingAtTheFirstSectionsSinger) {
  const auto& bf = game->radoruriv;
  // From a point 100 left of the midpoint, the character's x offset is subtracted and the stage's
  // added; y adds both.
  const double x = bf->x + bf->get_width() / 2 - 100 - (bf->cameraPosition->get(0) - game->radorurivCameraOffset->get(0));
  const double y = bf->y + bf->get_height() / 2 - 100 + bf->cameraPosition->get(1) + game->radorurivCameraOffset->get(1);
  expectFollow(x, y);
}

TEST_F(CameraTargeting, ThePlayersOwnXOffsetIsMirroredAndTheStagesIsNot) {
  at(game->radoruriv, 500, 400, 30, 10);
  game->moveCamera(false);
  // 500 - 100 - 30 = 370 and 400 - 100 + 10 = 310; the stage's 20 and 5 below move that to 390 and
  // 315.
  expectFollow(370, 310);
  offset(game->radorurivCameraOffset, 20, 5);
  game->moveCamera(false);
  expectFollow(390, 315);
}

TEST_F(CameraTargeting, TheOpponentAddsBothOffsetsToItsShiftedMidpoint) {
  at(game->dad, 500, 400, 30, 10);
  offset(game->opponentCameraOffset, 5, 5);
  game->moveCamera(true);
  // The opponent is shifted right, by 150, and its x offset is not mirrored: 500 + 150 + 30 + 5 =
  // 685, and 400 - 100 + 10 + 5 = 315.
  expectFollow(685, 315);
  game->dad->cameraPosition = rt::make<Character::Pair>(std::initializer_list<double>{30});  // short: y counts 0
  game->moveCamera(true);
  expectFollow(685, 305);
}

TEST_F(CameraTargeting, EachSectionTurnsToItsSingerAndTellsTheScripts) {
  at(game->radoruriv, 900, 400, 0, 0);
  at(game->dad, 300, 400, 0, 0);
  at(game->gf, 600, 300, 10, 20);
  offset(game->girlfriendCameraOffset, 1, 2);
  // Drops the turns recorded while the song started.
  turns();

  game->curSection = 1;
  game->moveCameraSection();
  // The girlfriend's midpoint gets no shift: 600 + 10 + 1 = 611 and 300 + 20 + 2 = 322.
  expectFollow(611, 322);
  game->moveCameraSection(-5);  // below 0 reads the first section
  expectFollow(800, 300);
  game->moveCameraSection(2);  // no mustHitSection: the opponent
  expectFollow(450, 300);
  EXPECT_EQ(turns(), "gf;radoruriv;dad;");

  game->moveCameraSection(4);  // past the last section: nothing
  game->curSection = 9;
  // Without an argument the section is curSection, here also past the end.
  game->moveCameraSection();
  expectFollow(450, 300);
  EXPECT_EQ(turns(), "");

  game->gf = nullptr;  // a girlfriend section without her goes by mustHitSection
  game->moveCameraSection(1);
  expectFollow(800, 300);
  EXPECT_EQ(turns(), "radoruriv;");
}

TEST_F(CameraTargeting, ThePreludeZoomsInOnTheOpponentOnceAtATimeAndBackOnThePlayer) {
  auto& camera = *vexel::VxG::camera;
  vexel::tweens::VxTween::globalManager->clear();  // whatever the song's start began
  // The field is emptied too, since moveCamera starts no tween while it holds one.
  game->cameraTwn = nullptr;
  camera.set_zoom(1);
  game->moveCamera(false);  // already at 1: no tween
  EXPECT_FALSE(game->cameraTwn);

  game->moveCamera(true);
  const auto zoomIn = game->cameraTwn;
  ASSERT_TRUE(zoomIn);
  game->moveCameraSection(2);
  game->moveCamera(false);
  EXPECT_EQ(game->cameraTwn, zoomIn);  // never replaced or doubled while it runs
  // Four steps of stepCrochet milliseconds, in seconds: how long one zoom tween runs.
  const double beat = Conductor::stepCrochet * 4 / 1000;
  tick(beat / 2);
  EXPECT_NE(camera.zoom, 1);
  // The extra microsecond carries the time past the tween's end whatever the halves round to, so
  // it finishes and the field is emptied.
  tick(beat / 2 + 1e-6);
  EXPECT_DOUBLE_EQ(camera.zoom, 1.3);
  EXPECT_FALSE(game->cameraTwn);

  game->tweenCamIn();  // already at 1.3
  EXPECT_FALSE(game->cameraTwn);
  game->moveCamera(false);
  ASSERT_TRUE(game->cameraTwn);
  tick(beat + 1e-6);
  EXPECT_DOUBLE_EQ(camera.zoom, 1);

  // The zoom is 1 here, so a tween to 1.3 would have a way to go; the changed song name alone
  // holds it back.
  game->songName = "kessolin";
  game->moveCamera(true);
  EXPECT_FALSE(game->cameraTwn);
}

}  // namespace
