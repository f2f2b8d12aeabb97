/*
 * Checks how a note splash finds its skin and configuration, sets itself up for a lane, takes on a
 * palette and ends its life. Several tests write small sheets and text files under mods/images and
 * pass them to a splash through a note's noteSplashData or the chart's splashSkin. The shader
 * tests read uniforms directly or draw sprites to a play field and compare pixels. NoteSplash
 * keeps its configuration cache and its alive time in statics shared by all splashes, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/GameplayTest.h"
#include "game/support/PlayField.h"
#include "platform/prism/BitmapData.h"
#include "runtime/Json.h"
#include "source/backend/ClientPrefs.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/PixelSplashShader.h"
#include "source/shaders/RGBPalette.h"
#include "source/states/PlayState.h"

using backend::ClientPrefs;
using objects::Note;
using objects::NoteSplash;
using objects::PixelSplashShaderRef;
using shaders::RGBPalette;
using states::PlayState;

namespace {

// Colour literals with a full alpha byte don't fit a signed 32-bit integer, while the setters here
// are given signed colours. The cast keeps the bits, so 0xFFFFFFFF becomes -1.
constexpr int32_t argb(uint32_t c) { return static_cast<int32_t>(c); }

// Returns the numbers by value, so a result taken earlier is unaffected by later writes to the
// parameter's list.
std::vector<double> uniform(const rt::Ref<prism::ShaderParameterFloat>& p) { return p->value->items(); }

class SplashTest : public gametest::GameplayTest {
 protected:
  // The base sets up first. The statics are cleared after it, so a test that expects a skin to be
  // absent from the cache doesn't depend on which test ran before.
  void SetUp() override {
    GameplayTest::SetUp();
    NoteSplash::configs->clear();
    NoteSplash::aliveTime = 0;
  }
  // Statics outlive the fixture object, so they are put back by hand before the base is torn down.
  // The 0.5 second limit matters to the test that lets a splash with no animation time out.
  void TearDown() override {
    NoteSplash::configs->clear();
    NoteSplash::defaultNoteSplash = "noteSplashes/noteSplashes";
    NoteSplash::aliveTime = 0;
    NoteSplash::buggedKillTime = 0.5;
    GameplayTest::TearDown();
  }
  // A mod splash sheet of 16 x 16 frames, two frames per listed prefix.
  static void sheet(const std::string& skin, const std::vector<std::string>& prefixes) {
    // The frames listed below all share this one image area, so only their names tell them apart.
    // A prefix goes into the XML unescaped and must not contain quotes or markup characters.
    writeSolidPng("mods/images/" + skin + ".png", 16, 16);
    std::string xml = "<TextureAtlas>";
    for (const auto& p : prefixes)
      for (const char* n : {"0000", "0001"})
        xml += R"(<SubTexture name=")" + p + n + R"(" x="0" y="0" width="16" height="16"/>)";
    gametest::writeText("mods/images/" + skin + ".xml", xml + "</TextureAtlas>");
  }
  // Ordered by set and then by lane colour, so the last entry is always "red" of the highest set.
  // For one set of "note splash" the list is "note splash purple 1", then blue, green and red;
  // sheet() adds the frame digits, giving "note splash purple 10000".
  static std::vector<std::string> sets(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int n = 1; n <= count; ++n)
      for (const char* c : {"purple", "blue", "green", "red"}) out.push_back(prefix + " " + c + " " + std::to_string(n));
    return out;
  }
  // Empty when nothing is playing. drawnSet() can't take that: with no hyphen to find it passes an
  // empty string to std::stoi, which throws, so it is for splashes known to be playing.
  static std::string anim(const rt::Ref<NoteSplash>& s) {
    return s->animation->_curAnim ? s->animation->_curAnim->name.text() : "";
  }
  // The set number the splash drew, from its animation's name.
  static int drawnSet(const rt::Ref<NoteSplash>& s) { return std::stoi(anim(s).substr(anim(s).find('-') + 1)); }
};

}  // namespace

TEST_F(SplashTest, AReferenceStartsBlackAtFullStrengthAndCopiesPaletteValues) {
  auto ref = rt::make<PixelSplashShaderRef>();
  EXPECT_EQ(uniform(ref->shader->r), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(uniform(ref->shader->mult), (std::vector<double>{1}));
  EXPECT_EQ(uniform(ref->shader->uBlocksize), (std::vector<double>{1, 1}));
  PlayState::stageUI = "pixel";
  // The block size is fixed when the reference is made: the one created before the stage changed
  // has 1, and this one has 6.
  EXPECT_EQ(uniform(rt::make<PixelSplashShaderRef>()->shader->uBlocksize), (std::vector<double>{6, 6}));
  PlayState::stageUI = "normal";

  auto palette = rt::make<RGBPalette>();
  palette->set_g(argb(0xFF336699));
  palette->set_mult(0.5);
  // Held: a list replaced and freed could be made again at the address of the old.
  const rt::Ref<rt::Array<double>> list = ref->shader->g->value.list();
  ref->copyValues(palette);
  EXPECT_EQ(ref->shader->g->value.list(), list);  // written in place
  EXPECT_EQ(uniform(ref->shader->g), (std::vector<double>{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}));
  // Red was not set on this palette, so its default of pure red replaces the starting black.
  EXPECT_EQ(uniform(ref->shader->r), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(uniform(ref->shader->mult), (std::vector<double>{0.5}));
  palette->set_g(argb(0xFFFFFFFF));  // a later change stays with the palette
  EXPECT_EQ(uniform(ref->shader->g)[0], 0x33 / 255.0);
  // Without a palette only the strength drops to 0. The colours copied earlier stay, as the next
  // checks show.
  ref->copyValues(nullptr);
  EXPECT_EQ(uniform(ref->shader->mult), (std::vector<double>{0}));
  EXPECT_EQ(uniform(ref->shader->g)[0], 0x33 / 255.0);
  // By name, only its own kinds are kept.
  rt::Reflect::callNamed(rt::Value(ref), "copyValues", std::vector<rt::Value>{"not a palette"});
  EXPECT_EQ(uniform(ref->shader->mult), (std::vector<double>{0}));
  // A value of the wrong kind assigned by name leaves the field null rather than keeping the old
  // shader.
  rt::Reflect::setField(rt::Value(ref), "shader", 5);
  EXPECT_FALSE(ref->shader);
}

TEST_F(SplashTest, TheShaderRecolours) {
  gametest::PlayField field;
  struct Case {
    uint32_t texel;
    double alpha;
    int palette;  // 0 none copied yet, 1 identity, 2 all red, 3 copied none
    uint32_t want;
  };
  const Case cases[] = {
      {0xFFFF0000, 1, 0, 0x000000},    // black until it has a palette
      {0xFF00FF00, 1, 1, 0x00FF00},    // the identity keeps the texture's colours
      {0xFFFFFFFF, 1, 2, 0xFF0000},    // (3, 0, 0) capped to red
      {0xFFFFFFFF, 0.5, 3, 0x404040},  // no strength: alpha applied once more
      {0x00FFFFFF, 1, 1, 0x000000},    // clear stays clear
  };
  std::vector<rt::Ref<PixelSplashShaderRef>> refs;
  double x = 10;
  for (const Case& c : cases) {
    auto sprite = field.add(rt::make<vexel::VxSprite>(x, 40));
    sprite->makeGraphic(40, 40, argb(c.texel), true);
    sprite->set_alpha(c.alpha);
    auto ref = rt::make<PixelSplashShaderRef>();
    auto palette = rt::make<RGBPalette>();
    // Red is left at its default, which is already pure red. A white texel then adds the three
    // reds up to (3, 0, 0), and the result is capped.
    if (c.palette == 2) {
      palette->set_g(argb(0xFFFF0000));
      palette->set_b(argb(0xFFFF0000));
    }
    if (c.palette == 1 || c.palette == 2) ref->copyValues(palette);
    if (c.palette == 3) ref->copyValues(nullptr);
    sprite->shader = ref->shader;
    refs.push_back(ref);
    x += 60;
  }
  field.show();
  // Positions must restart at 10 and advance by 60 as in the loop above. Each 40 pixel sprite is
  // read at its centre, 20 in from its left and top edges. For the half transparent case, 0.5 *
  // 0.5 * 255 is about 64, or 0x40.
  x = 10;
  for (const Case& c : cases) {
    vxtest::expectNear(field.pixel(x + 20, 60), vxtest::rgb(c.want), 4, ("texel " + std::to_string(c.texel)).c_str());
    x += 60;
  }
}

// Two marked texels show where a block takes its colour. With blocks of 6, texel (3, 3) takes the
// red at (0, 0) and texel (9, 9) takes the blue at (6, 6), though both are green themselves.
TEST_F(SplashTest, PixelStagesSampleOnePointPerBlock) {
  gametest::PlayField field;
  auto draw = [&](double x) {
    auto sprite = field.add(rt::make<vexel::VxSprite>(x, 40));
    sprite->makeGraphic(12, 12, argb(0xFF00FF00), true);
    sprite->get_pixels()->setPixel32(0, 0, argb(0xFFFF0000));
    sprite->get_pixels()->setPixel32(6, 6, argb(0xFF0000FF));
    sprite->scale->set(8, 8);
    sprite->updateHitbox();
    auto ref = rt::make<PixelSplashShaderRef>();
    ref->copyValues(rt::make<RGBPalette>());
    sprite->shader = ref->shader;
    return ref;
  };
  auto smooth = draw(10);
  PlayState::stageUI = "pixel";
  auto blocky = draw(200);
  // The stage is back to normal before anything is drawn, so the second sprite is blocky only
  // because its reference was made while the stage was "pixel".
  PlayState::stageUI = "normal";
  field.show();
  // Texel (3, 3) and (9, 9), drawn 8 times their size.
  vxtest::expectNear(field.pixel(10 + 3 * 8 + 4, 40 + 3 * 8 + 4), vxtest::rgb(0x00FF00), 4, "own texel");
  vxtest::expectNear(field.pixel(200 + 3 * 8 + 4, 40 + 3 * 8 + 4), vxtest::rgb(0xFF0000), 4, "first block");
  vxtest::expectNear(field.pixel(200 + 9 * 8 + 4, 40 + 9 * 8 + 4), vxtest::rgb(0x0000FF), 4, "last block");
}

TEST_F(SplashTest, SkinSuffixAndTheDefaultSkin) {
  EXPECT_EQ(NoteSplash::getSplashSkinPostfix(), "");
  // The name is trimmed, lower-cased, joined with underscores and given a leading hyphen. The
  // default skin yields no suffix at all.
  ClientPrefs::data->splashSkin = " Two Words ";
  EXPECT_EQ(NoteSplash::getSplashSkinPostfix(), "-two_words");
  ClientPrefs::data->splashSkin = ClientPrefs::defaultData->splashSkin;

  auto splash = rt::make<NoteSplash>();
  EXPECT_EQ(splash->_configLoaded, "noteSplashes/noteSplashes");
  EXPECT_TRUE(NoteSplash::configs->exists("noteSplashes/noteSplashes"));
  EXPECT_EQ(splash->shader.get(), splash->rgbShader->shader.get());
  EXPECT_EQ(splash->scrollFactor->x, 0);
  EXPECT_FALSE(splash->frames);  // loaded at the first set-up
  auto config = NoteSplash::configs->get("noteSplashes/noteSplashes");
  EXPECT_EQ(config->get("anim"), rt::Value("note splash"));
  EXPECT_EQ(config->get("minFps"), rt::Value(22));
  EXPECT_EQ(config->get("maxFps"), rt::Value(26));
  // Index 7 is the eighth offset line: set 2, lane 3, from (2 - 1) * 4 + 3.
  EXPECT_EQ(rt::Reflect::getIndex(config->get("offsets"), 7).toText(), "[26,20]");

  // A chart's skin wins.
  sheet("chartSplash", sets("note splash", 1));
  PlayState::SONG = rt::record({{"splashSkin", "chartSplash"}});
  auto charted = rt::make<NoteSplash>();
  charted->setupNoteSplash(0, 0, 1);
  EXPECT_EQ(charted->_textureLoaded, "chartSplash");
  // The default sheet has two sets, so a count of one confirms that the chart's sheet was read.
  EXPECT_EQ(charted->maxAnims, 1);
}

TEST_F(SplashTest, ASetUpPlacesPicksASetItsRateAndItsOffset) {
  ClientPrefs::data->splashAlpha = 0.7;
  Note::initializeGlobalRGBShader(2);
  auto splash = rt::make<NoteSplash>();
  // Set and rate may differ from one set-up to the next, so the checks accept each allowed outcome
  // and are repeated to meet more of them.
  for (int round = 0; round < 12; ++round) {
    splash->setupNoteSplash(500, 300, 2);
    EXPECT_EQ(splash->_textureLoaded, "noteSplashes/noteSplashes");
    EXPECT_EQ(splash->maxAnims, 2);
    EXPECT_NEAR(splash->x, 500 - 106.4, 1e-9);
    EXPECT_NEAR(splash->y, 300 - 112, 1e-9);
    EXPECT_DOUBLE_EQ(splash->alpha, 0.7);
    const int set = drawnSet(splash);
    ASSERT_TRUE(set == 1 || set == 2) << anim(splash);
    EXPECT_EQ(anim(splash).substr(0, 6), "note2-");
    // Offset lines are ordered by set, then lane: set 2, lane 2 is line 6.
    const double dx = set == 1 ? 14 : 24, dy = set == 1 ? 10 : 20;
    EXPECT_EQ(splash->offset->x, 10 + dx);
    EXPECT_EQ(splash->offset->y, 10 + dy);
    const double rate = splash->animation->_curAnim->frameRate;
    EXPECT_TRUE(rate >= 22 && rate <= 26 && rate == std::floor(rate)) << rate;
  }
  // The lane's shared palette is copied.
  EXPECT_EQ(uniform(splash->rgbShader->shader->r), uniform(Note::globalRgbShaders->get(2)->shader->r));
  // With four offset lines the index wraps.
  sheet("four", sets("note splash", 2));
  // First the prefix, then the lowest and highest rate, then the offsets. Lane 2 is index 2 in set
  // 1 and index 6 in set 2, and 6 % 4 is 2 again. Either set therefore lands on "3 3", and the
  // offset is 13 whichever is drawn.
  gametest::writeText("mods/images/four.txt", "note splash\n24 24\n1 1\n2 2\n3 3\n4 4\n");
  auto note = rt::make<Note>(0, 2);
  note->noteSplashData->set("texture", "four");
  note->noteSplashData->set("a", 0.25);
  for (int round = 0; round < 6; ++round) {
    splash->setupNoteSplash(0, 0, 2, note);
    EXPECT_EQ(splash->offset->x, 13);
    EXPECT_EQ(splash->animation->_curAnim->frameRate, 24);
  }
  // The note's own alpha replaces the 0.7 from the preferences; it isn't multiplied by it.
  EXPECT_DOUBLE_EQ(splash->alpha, 0.25);
}

TEST_F(SplashTest, OnlyCompleteSetsCountAndASkinChangeReloads) {
  auto three = sets("note splash", 3);
  three.pop_back();  // set 3 lacks "red"
  sheet("partial", three);
  auto splash = rt::make<NoteSplash>();
  auto note = rt::make<Note>(0, 0);
  note->noteSplashData->set("texture", "partial");
  splash->setupNoteSplash(0, 0, 0, note);
  EXPECT_EQ(splash->maxAnims, 2);
  // Animations are added for the colours that set 3 does have, yet the set isn't counted because
  // one lane would have nothing to play.
  EXPECT_TRUE(splash->animation->exists("note2-3"));
  EXPECT_FALSE(splash->animation->exists("note3-3"));
  // Held through the reload, so new frames can't be created at the old address and pass for the
  // same ones.
  auto frames = splash->frames;
  splash->setupNoteSplash(0, 0, 0, note);
  EXPECT_EQ(splash->frames.get(), frames.get());  // same texture: not reloaded
  splash->setupNoteSplash(0, 0, 0);                // the default skin again
  EXPECT_NE(splash->frames.get(), frames.get());
  // Both skins count two sets, so it is the frames comparison above that shows the switch.
  EXPECT_EQ(splash->maxAnims, 2);
  // No configuration: the built-in prefix, rates and offset, and nothing cached.
  sheet("plain", sets("note splash", 1));
  note->noteSplashData->set("texture", "plain");
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_EQ(splash->maxAnims, 1);
  // Against the base of 10 seen with configured skins, this is a shift of -58 across and -55 down.
  EXPECT_EQ(splash->offset->x, -48);
  EXPECT_EQ(splash->offset->y, -45);
  EXPECT_FALSE(NoteSplash::configs->exists("plain"));
  // A configuration without offset lines adds none.
  sheet("bare", sets("burst", 1));
  gametest::writeText("mods/images/bare.txt", "burst\nx y");
  note->noteSplashData->set("texture", "bare");
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_EQ(splash->maxAnims, 1);
  EXPECT_EQ(splash->offset->x, 10);
  // An unreadable rate is stored as null, unlike an unreadable offset piece, which is
  // not-a-number. The animation then ends up with a rate of 0.
  EXPECT_TRUE(NoteSplash::configs->get("bare")->get("minFps").isNull());
  EXPECT_EQ(splash->animation->_curAnim->frameRate, 0);
  // A missing atlas falls back to the default skin.
  note->noteSplashData->set("texture", "nowhere");
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_EQ(splash->_configLoaded, "noteSplashes/noteSplashes");
  EXPECT_EQ(splash->maxAnims, 2);
}

TEST_F(SplashTest, AConfigurationIsReadLineByLineWhateverItsLineEnds) {
  // Written on another system: carriage returns, padding and blank lines around.
  gametest::writeText("mods/images/crlf.txt", "\r\n\r\n  my prefix \r\n20 25\r\n1 2\r\n  3 4  \r\n\r\n");
  // One space is the separator: a second one makes an empty piece.
  gametest::writeText("mods/images/spaced.txt", "burst\n20  25\n5  6\nx 7\n8\n");
  struct Case {
    const char* skin;
    const char* want;  // the cached record as JSON (a number that is none shows as null)
  } cases[] = {
      {"crlf", R"({"anim":"my prefix","minFps":20,"maxFps":25,"offsets":[[1,2],[3,4]]})"},
      {"spaced", R"({"anim":"burst","minFps":20,"maxFps":null,"offsets":[[5,null],[null,7],[8,null]]})"},
  };
  // In the second file "20  25" splits into "20", an empty piece and "25". The second piece is
  // taken as the highest rate, so 25 is never used. A lone "8" likewise has no second number.
  for (const auto& c : cases) {
    auto config = NoteSplash::precacheConfig(c.skin);
    ASSERT_TRUE(config) << c.skin;
    EXPECT_EQ(rt::Json::stringify(config).text(), c.want) << c.skin;
    EXPECT_EQ(NoteSplash::configs->get(c.skin).get(), config.get()) << c.skin;
  }
  // The pieces that are not numbers are not-a-number, not 0.
  auto spaced = NoteSplash::configs->get("spaced")->get("offsets");
  // JSON text shows null both for a real null and for not-a-number, so the value itself has to be
  // checked.
  EXPECT_TRUE(std::isnan(rt::Reflect::getIndex(rt::Reflect::getIndex(spaced, 0), 1).toFloat()));
}

TEST_F(SplashTest, ASplashKillsItselfWhenDoneOrWhenItHasNothingToPlay) {
  auto splash = rt::make<NoteSplash>();
  splash->setupNoteSplash(0, 0, 0);
  // The bound of 30 steps, half a second in all, makes a splash that never finishes fail the check
  // below instead of hanging the test.
  for (int i = 0; i < 30 && splash->alive; ++i) splash->update(1.0 / 60);
  EXPECT_FALSE(splash->alive);

  sheet("wrong", sets("other prefix", 1));
  // The configuration names a prefix that the sheet lacks, so no animation is added and no
  // animation end can kill this splash. Only the time limit can.
  gametest::writeText("mods/images/wrong.txt", "note splash\n24 24\n0 0");
  auto note = rt::make<Note>(0, 0);
  note->noteSplashData->set("texture", "wrong");
  auto lost = rt::make<NoteSplash>();
  lost->setupNoteSplash(0, 0, 0, note);
  EXPECT_EQ(lost->maxAnims, 0);
  EXPECT_FALSE(lost->animation->_curAnim);
  lost->update(0.3);
  splash->revive();
  // Without this reset the two updates of 0.3 would add up to 0.6 and pass the 0.5 limit. With it
  // the count is 0.3 after the next update and 0.55 after the last one, which kills the splash.
  splash->setupNoteSplash(0, 0, 0);  // resets the shared time
  lost->update(0.3);
  EXPECT_TRUE(lost->alive);
  lost->update(0.25);
  EXPECT_FALSE(lost->alive);

  // Destroying any splash empties the configuration cache.
  EXPECT_GT(NoteSplash::configs->size(), 0);
  // The cache belongs to all splashes, so the configuration of the other, still existing splash
  // goes too.
  lost->destroy();
  EXPECT_EQ(NoteSplash::configs->size(), 0);
}

TEST_F(SplashTest, ANotesSplashSettingsColourAndSmoothIt) {
  auto note = rt::make<Note>(0, 1);
  note->noteSplashData->set("r", argb(0xFF123456));
  note->noteSplashData->set("antialiasing", true);
  auto splash = rt::make<NoteSplash>();
  splash->setupNoteSplash(0, 0, 1, note);
  // The note's own palette changes too, and the splash copies it.
  EXPECT_NE(note->rgbShader->parent.get(), Note::globalRgbShaders->get(1).get());
  EXPECT_EQ(note->rgbShader->parent->r, argb(0xFF123456));
  EXPECT_EQ(uniform(splash->rgbShader->shader->r), (std::vector<double>{0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0}));
  EXPECT_TRUE(splash->antialiasing);
  // No palette when the note asks for none.
  note->noteSplashData->set("useRGBShader", false);
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_EQ(uniform(splash->rgbShader->shader->mult), (std::vector<double>{0}));
  // The lane palette when it asks for the shared one.
  note->noteSplashData->set("useRGBShader", true);
  note->noteSplashData->set("useGlobalShader", true);
  // The note's "r" is still set here, but the shared palette takes precedence over it.
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_EQ(uniform(splash->rgbShader->shader->r), uniform(Note::globalRgbShaders->get(1)->shader->r));
  EXPECT_EQ(uniform(splash->rgbShader->shader->mult), (std::vector<double>{1}));
  // A chart that turns note colours off leaves the splash uncoloured, note or none.
  PlayState::SONG = rt::record({{"disableNoteRGB", true}});
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_EQ(uniform(splash->rgbShader->shader->mult), (std::vector<double>{0}));
  // Strength is put back to 1 by hand. Otherwise the 0 left by the previous set-up would let the
  // next check pass even if the set-up without a note changed nothing.
  splash->rgbShader->shader->mult->value = rt::make<rt::Array<double>>(std::initializer_list<double>{1});
  splash->setupNoteSplash(0, 0, 1);
  EXPECT_EQ(uniform(splash->rgbShader->shader->mult), (std::vector<double>{0}));
  // Pixel stages are never smoothed.
  PlayState::stageUI = "pixel";
  // The note still asks for antialiasing, and the pixel stage overrides it.
  splash->setupNoteSplash(0, 0, 1, note);
  EXPECT_FALSE(splash->antialiasing);
}
