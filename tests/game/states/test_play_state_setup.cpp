// A song switched to builds its play: chart, stage values, characters, layers, the
// interface, its scripts in their order, and the services set-up offers later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "platform/prism/KeyboardEvent.h"
#include "runtime/Json.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace {

using gametest::PlayStateTest;
using states::PlayState;

// SetUp doesn't start a song, so a test first prepares files, chart and preferences and then calls
// play(). Calling play() again switches to a new play state, which lets one test go through
// several set-ups.
class PlayStateSetup : public PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    // Gives scripts a function that appends its argument to marks, so the vector holds the order
    // in which they started. A call without an argument adds an empty string.
    offer("mark", [this](rt::Args a) {
      marks.push_back(a.empty() ? "" : a[0].toText().text());
      return rt::Value();
    });
  }
  // A stage file in the mods folder and a chart that plays on it.
  void stageFile(const std::string& name, const std::string& json) {
    writeFile("mods/stages/" + name + ".json", json);
    chart()->set("stage", rt::String(name));
  }
  // A script that marks its name when it starts.
  void marker(const std::string& path, const std::string& name) {
    writeFile(path, path.ends_with(".hx") || path.ends_with(".HX") ? "" : "mark('" + name + "')");
  }
  std::vector<std::string> marks;
};

TEST_F(PlayStateSetup, ASongWithoutAChartPlaysThePreludeOnItsStage) {
  play();
  ASSERT_TRUE(PlayState::SONG);
  // The chart keeps the title as written, while songName holds the lower-case form.
  EXPECT_EQ(PlayState::SONG->get("song"), rt::Value("Prelude"));
  EXPECT_EQ(game->songName, rt::String("prelude"));
  EXPECT_EQ(PlayState::curStage, rt::String("stage"));
  EXPECT_EQ(PlayState::instance, game);
  EXPECT_DOUBLE_EQ(game->defaultCamZoom, 0.9);
  ASSERT_TRUE(game->gf && game->dad && game->radoruriv);
  EXPECT_EQ(game->dad->curCharacter, rt::String("dad"));
  EXPECT_TRUE(game->radoruriv->isPlayer);
  // Layers in drawing order: girlfriend, opponent, player, messages, notes, pop-ups, interface.
  auto at = [&](const rt::Ref<vexel::VxBasic>& b) { return game->members->indexOf(b); };
  // Members are drawn in list order, so a smaller index lies further back. Each check compares two
  // neighbours, and together they fix the whole order from girlfriend to interface.
  EXPECT_LT(at(game->gfGroup), at(game->dadGroup));
  EXPECT_LT(at(game->dadGroup), at(game->radorurivGroup));
  EXPECT_LT(at(game->radorurivGroup), at(game->luaDebugGroup));
  EXPECT_LT(at(game->luaDebugGroup), at(game->noteGroup));
  EXPECT_LT(at(game->noteGroup), at(game->comboGroup));
  EXPECT_LT(at(game->comboGroup), at(game->uiGroup));
  EXPECT_EQ(game->uiGroup->get_cameras()->get(0), game->camHUD);
  EXPECT_EQ(game->luaDebugGroup->get_cameras()->get(0), game->camOther);
  // The stage's camera is the only default one; the interface's draws over it, the third over both.
  const auto& cameras = vexel::VxG::cameras;
  EXPECT_EQ(cameras->list->length(), 3);
  EXPECT_EQ(cameras->list->indexOf(game->camGame), 0);
  EXPECT_EQ(cameras->list->indexOf(game->camHUD), 1);
  EXPECT_EQ(cameras->list->indexOf(game->camOther), 2);
  EXPECT_EQ(cameras->defaults->length(), 1);
  EXPECT_EQ(vexel::VxG::camera, game->camGame);
  // The colour is a signed number, so it is cast to unsigned before the shift to bring down its
  // top byte alone. That byte is the alpha: 0 lets the cameras underneath show through.
  EXPECT_EQ(static_cast<uint32_t>(game->camHUD->bgColor) >> 24, 0u);
  EXPECT_EQ(static_cast<uint32_t>(game->camOther->bgColor) >> 24, 0u);
  EXPECT_EQ(game->noteGroup->members->indexOf(game->strumLineNotes), 0);
  // The receptors come first and the splashes after the notes, so a splash is drawn over the note
  // it belongs to.
  EXPECT_GT(game->noteGroup->members->indexOf(game->grpNoteSplashes),
            game->noteGroup->members->indexOf(game->notes));
  EXPECT_TRUE(game->startingSong);
  EXPECT_TRUE(game->generatedMusic);
  // These two lists serve set-up alone and are null once it is over, so later code can't rely on
  // them.
  EXPECT_FALSE(game->noteTypes);
  EXPECT_FALSE(game->eventsPushed);
  EXPECT_EQ(game->keysArray->get(2), rt::String("note_up"));
  EXPECT_TRUE(PlayState::time && PlayState::punch && PlayState::hits);
  EXPECT_EQ(game->scoreTxt->text, rt::String(" 0  \n"));
  EXPECT_EQ(game->botplayTxt->text, rt::String("hehehe"));
  EXPECT_FALSE(game->botplayTxt->visible);
  EXPECT_TRUE(game->camFollow);
  EXPECT_EQ(vexel::VxG::camera->target, game->camFollow);
  // The start callback is the countdown, bound to this play state.
  EXPECT_TRUE(game->startCallback.isObject());
}

TEST_F(PlayStateSetup, StageFilesSetTheStyleThePlacesAndTheGirlfriend) {
  struct Case {
    const char* json;
    const char* ui;
    const char* suffix;
    bool girlfriend;
  };
  for (const Case& c : {
           // A style of spaces counts as blank, and then isPixelStage supplies "pixel". A real
           // name wins over that flag: "school" stays as it is and gets no sound suffix. The
           // suffix follows the resulting name, which is why "tank-pixel" has one without any
           // flag.
           Case{R"({"stageUI": "  ", "isPixelStage": true})", "pixel", "-pixel", true},
           Case{R"({"stageUI": "school", "isPixelStage": true})", "school", "", true},
           Case{R"({"stageUI": "tank-pixel"})", "tank-pixel", "-pixel", true},
           Case{R"({"hide_girlfriend": true})", "normal", "", false},
       }) {
    stageFile("custom", c.json);
    play();
    EXPECT_EQ(PlayState::stageUI, rt::String(c.ui)) << c.json;
    EXPECT_EQ(game->introSoundsSuffix, rt::String(c.suffix)) << c.json;
    // A stage that hides her leaves the reference null, so code run on such a stage must check gf
    // before using it.
    EXPECT_EQ(static_cast<bool>(game->gf), c.girlfriend) << c.json;
  }
  // Positions and offsets: missing coordinates read 0, offsets default to [0, 0].
  stageFile("placed", R"({"radoruriv": [900, 50], "opponent": [10], "camera_opponent": [5, 6], "camera_speed": 2})");
  play();
  EXPECT_DOUBLE_EQ(game->BF_X, 900);
  EXPECT_DOUBLE_EQ(game->DAD_X, 10);
  EXPECT_DOUBLE_EQ(game->DAD_Y, 0);
  EXPECT_DOUBLE_EQ(game->radorurivGroup->x, 900);
  EXPECT_DOUBLE_EQ(game->opponentCameraOffset->get(1), 6);
  EXPECT_DOUBLE_EQ(game->radorurivCameraOffset->get(0), 0);
  EXPECT_DOUBLE_EQ(game->cameraSpeed, 2);
  // The file gives no zoom, and it reads as 0: neither the 1.05 of a fresh play state nor the 0.9
  // of the built-in stage is kept.
  EXPECT_DOUBLE_EQ(game->defaultCamZoom, 0);
}

TEST_F(PlayStateSetup, SmoothingFollowsThePreferenceAndTheStyleThePreviousSongLeft) {
  // The flag is taken before this song's stage is read.
  writeFile("mods/stages/pix.json", R"({"isPixelStage": true})");
  struct Case { const char* styleBefore; const char* stage; bool preference, smooth; };
  // The second and fourth cases show the order. After a pixel song a plain stage is drawn
  // unsmoothed, and a pixel stage after a normal song is still smoothed.
  for (const Case& c : {Case{"normal", "stage", true, true}, Case{"pixel", "stage", true, false},
                        Case{"school-pixel", "stage", true, false}, Case{"normal", "pix", true, true},
                        Case{"normal", "stage", false, false}}) {
    backend::ClientPrefs::data->antialiasing = c.preference;
    // stageUI is static and survives from one play state to the next; setting it here stands for
    // the song before.
    PlayState::stageUI = c.styleBefore;
    chart()->set("stage", rt::String(c.stage));
    play();
    const std::string trace = std::string(c.styleBefore) + " " + c.stage;
    // The two texts are converted to sprite references so that the braced list has a single
    // element type to loop over.
    for (const auto& sprite : {PlayState::time, PlayState::punch, PlayState::hits,
                               rt::Ref<vexel::VxSprite>(game->timeTxt), rt::Ref<vexel::VxSprite>(game->scoreTxt)})
      EXPECT_EQ(sprite->antialiasing, c.smooth) << trace;
  }
  // The last case leaves the preference off, so it is switched on again.
  backend::ClientPrefs::data->antialiasing = true;
}

TEST_F(PlayStateSetup, TheCameraTargetTheSongBeforeHandedOnIsTakenOverOnce) {
  auto handed = rt::make<vexel::VxObject>(5, 6, 1, 1);
  PlayState::prevCamFollow = handed;
  play();
  EXPECT_EQ(game->camFollow, handed);
  // Taking the object over clears the static, so the second song below makes a target of its own.
  // The object also joins the members, and the camera follows it.
  EXPECT_FALSE(PlayState::prevCamFollow);
  EXPECT_GE(game->members->indexOf(handed), 0);
  EXPECT_EQ(vexel::VxG::camera->target, handed);
  play();
  EXPECT_NE(game->camFollow, handed);
}

TEST_F(PlayStateSetup, ThePauseMusicIsLoadedAheadFromTheSongAScriptNamedOrThePreference) {
  struct Case { const char* preference; const char* named; const char* loaded; };
  // The preference becomes a file name in lower case with a hyphen for the space: "Dusk Lull"
  // gives dusk-lull. "None" loads nothing by itself, but a name set by a script still counts.
  for (const Case& c : {Case{"Dusk Lull", nullptr, "music/dusk-lull."}, Case{"None", nullptr, nullptr},
                        Case{"None", "morning-lull", "music/morning-lull."}}) {
    backend::ClientPrefs::data->pauseMusic = c.preference;
    // Without a name the script writes nil, so the pause screen's static is reset in that round
    // too.
    const std::string named = c.named ? std::string("'") + c.named + "'" : "nil";
    writeFile("mods/scripts/pause.lua", "function onCreate() setPropertyFromClass('substates.PauseSubState', "
                                        "'songName', " + named + ") end");
    // Starts the round with no tracked sounds; otherwise the first round's dusk-lull could still
    // be listed when the second expects no music.
    backend::Paths::currentTrackedSounds = rt::make<backend::Paths::SoundMap>();  // the song before's
    play();
    std::vector<std::string> music;
    for (const auto& key : backend::Paths::currentTrackedSounds->keys())
      if (key.indexOf("music/") >= 0) music.push_back(key.text());
    const std::string trace = std::string(c.preference) + " " + named;
    // A null expectation means no music at all, and it has to be handled before find below, which
    // needs a real string.
    if (!c.loaded) {
      EXPECT_TRUE(music.empty()) << trace;
      continue;
    }
    ASSERT_EQ(music.size(), 1u) << trace;
    // The expected text ends in a dot, so any file extension matches but a longer track name does
    // not.
    EXPECT_NE(music[0].find(c.loaded), std::string::npos) << trace << " " << music[0];
  }
  backend::ClientPrefs::data->pauseMusic = "Dusk Lull";
}

TEST_F(PlayStateSetup, EmptyChartNamesAreFilledInAndAGirlfriendOpponentTakesHerPlace) {
  chart()->set("stage", "");
  PlayState::SONG->set("gfVersion", "");
  PlayState::SONG->set("player2", "gf");
  play();
  // An empty stage name is filled in from the song's name and written back to the chart, where
  // later readers find it.
  EXPECT_EQ(PlayState::SONG->get("stage"), rt::Value(backend::StageData::vanillaSongStage("prelude")));
  EXPECT_EQ(PlayState::SONG->get("gfVersion"), rt::Value("gf"));
  // She is created but hidden, unlike on a stage with hide_girlfriend, where there is no object.
  // The opponent stands at her x plus his own offset instead of at DAD_X.
  EXPECT_FALSE(game->gf->visible);
  EXPECT_DOUBLE_EQ(game->dad->x, game->GF_X + game->dad->positionArray->get(0));
}

TEST_F(PlayStateSetup, OnlyANameBeginningWithGfAskedToTakesTheGirlfriendsPlace) {
  play();
  struct Case { const char* name; bool gfCheck, moved; };
  for (const Case& c : {Case{"gf-car", true, true}, Case{"gf", true, true}, Case{"bfgf", true, false},
                        Case{"gf", false, false}}) {
    // Every case starts from the same character and changes just the name, so the offsets in dx
    // and dy are the same for all. The scroll factor and beat count are set to 1 to make a change
    // to 0.95 and 2 visible.
    auto who = rt::make<objects::Character>(0, 0, "bf", false);
    who->curCharacter = c.name;
    who->setPosition(10, 20);
    who->scrollFactor.set(1, 1);
    who->danceEveryNumBeats = 1;
    const double dx = who->positionArray->get(0), dy = who->positionArray->get(1);
    game->startCharacterPos(who, c.gfCheck);
    // The character's own offset is added whether or not the place changes: an unmoved one ends at
    // 10 + dx, a moved one at GF_X + dx.
    EXPECT_DOUBLE_EQ(who->x, (c.moved ? game->GF_X : 10) + dx) << c.name << c.gfCheck;
    EXPECT_DOUBLE_EQ(who->y, (c.moved ? game->GF_Y : 20) + dy) << c.name << c.gfCheck;
    EXPECT_DOUBLE_EQ(who->scrollFactor.get_x(), c.moved ? 0.95 : 1) << c.name << c.gfCheck;
    EXPECT_EQ(who->danceEveryNumBeats, c.moved ? 2 : 1) << c.name << c.gfCheck;
  }
}

TEST_F(PlayStateSetup, TheTimeBarPreferenceAndDownScrollPlaceTheInterface) {
  backend::ClientPrefs::data->timeBarType = "Disabled";
  play();
  EXPECT_FALSE(game->updateTime);
  EXPECT_FALSE(game->timeTxt->visible || game->timeBar->visible);
  EXPECT_NEAR(game->healthBar->y, vexel::VxG::height * 0.89, 1e-9);
  // The bot-play text stands 55 below the time bar here and 78 above it with down scroll, when the
  // bar lies near the bottom edge.
  EXPECT_DOUBLE_EQ(game->botplayTxt->y, game->timeBar->y + 55);
  backend::ClientPrefs::data->timeBarType = "Song Name";
  backend::ClientPrefs::data->downScroll = true;
  play();
  EXPECT_TRUE(game->updateTime && game->timeTxt->visible);
  EXPECT_EQ(game->timeTxt->text, rt::String("Prelude"));
  // The song's title is shown in this mode, at a size of 24 and a little lower than the bar's
  // usual text line would need.
  EXPECT_EQ(game->timeTxt->get_size(), 24);
  EXPECT_DOUBLE_EQ(game->timeTxt->y, 43);
  EXPECT_NEAR(game->healthBar->y, vexel::VxG::height * 0.11, 1e-9);
  EXPECT_DOUBLE_EQ(game->botplayTxt->y, game->timeBar->y - 78);
  // Hiding the HUD hides the health bar and both icons, whose alpha is the bar's preference.
  for (const bool hide : {false, true}) {
    backend::ClientPrefs::data->hideHud = hide;
    // Set in both rounds, because alpha and visibility are independent: a hidden bar still carries
    // 0.5. The score text follows neither and stays visible.
    backend::ClientPrefs::data->healthBarAlpha = 0.5;
    play();
    for (const auto& part : {rt::Ref<vexel::VxSprite>(game->healthBar), rt::Ref<vexel::VxSprite>(game->iconP1),
                             rt::Ref<vexel::VxSprite>(game->iconP2)}) {
      EXPECT_EQ(part->visible, !hide) << hide;
      EXPECT_DOUBLE_EQ(part->alpha, 0.5) << hide;
    }
    EXPECT_TRUE(game->scoreTxt->visible) << hide;
  }
  backend::ClientPrefs::data->hideHud = false;
  backend::ClientPrefs::data->healthBarAlpha = 1;
}

TEST_F(PlayStateSetup, ScriptsStartFolderByFolderEachOnceWithLuaJudgedByTheLowerCasedName) {
  // The mod is both the current one and a global one, so its folder is found by two routes; a
  // script started twice would put "mod" in the marks twice.
  backend::Mods::currentModDirectory = "mine";
  backend::Mods::globalMods->push("mine");
  marker("assets/shared/scripts/a.lua", "shared");
  marker("assets/shared/scripts/SHOUT.LUA", "upper");
  marker("assets/shared/scripts/both.hx.lua", "hx.lua");
  marker("mods/mine/scripts/b.lua", "mod");
  marker("mods/stages/stage.lua", "stage");
  marker("mods/characters/dad.lua", "dad");
  marker("assets/shared/data/prelude/song.lua", "song");
  // Neither .lua nor .hx, so it must not be run although its text is a valid script; the exact
  // lists below would show a "never".
  writeFile("mods/mine/scripts/notes.txt", "mark('never')");
  play();
  backend::Mods::currentModDirectory = "";
  backend::Mods::globalMods->clear();
  // Shared folders in directory order, the mod once though reachable twice, then the
  // stage, the characters as each is made, and the song folder last.
  std::vector<std::string> sharedFirst(marks.begin(), marks.begin() + 3);
  std::sort(sharedFirst.begin(), sharedFirst.end());
  EXPECT_EQ(sharedFirst, (std::vector<std::string>{"hx.lua", "shared", "upper"}));
  EXPECT_EQ(std::vector<std::string>(marks.begin() + 3, marks.end()),
            (std::vector<std::string>{"mod", "stage", "dad", "song"}));
}

TEST_F(PlayStateSetup, NoteTypeAndEventScriptsStartOnceEachLuaFirstThenHScriptBeforeTheSongs) {
  // Each script adds its name to one shared text as it starts.
  const auto lua = [](const std::string& name) {
    return "setVar('order', (getVar('order') or '') .. '" + name + ";')";
  };
  const auto hx = [](const std::string& name) {
    return "setVar('order', (getVar('order') == null ? '' : getVar('order')) + '" + name + ";');";
  };
  // The shared text doesn't exist until the first script writes it. The Lua form covers that with
  // an or, the HScript form with a test for null, so either kind could come first.
  writeFile("mods/stages/stage.lua", lua("stage"));
  for (const char* file : {"custom_notetypes/Spin", "custom_events/Flash"}) {
    writeFile(std::string("mods/") + file + ".lua", lua(std::string(file) + ".lua"));
    writeFile(std::string("mods/") + file + ".hx", hx(std::string(file) + ".hx"));
  }
  writeFile("mods/custom_events/Other.lua", lua("Other"));
  writeFile("mods/custom_notetypes/Unused.lua", lua("Unused"));
  writeFile("mods/data/prelude/song.lua", lua("song"));
  // Spin is used by two notes and Flash by two events, and each must start its scripts once. The
  // third note has no type, and Unused.lua belongs to no note, so neither adds anything.
  chart()->set("notes", rt::Json::parse(
                            R"([{"sectionNotes": [[100, 1, 0, "Spin"], [200, 2, 0, "Spin"], [300, 3, 0]],
                                 "mustHitSection": true}])"));
  PlayState::SONG->set("events",
                       rt::Json::parse(R"([[50, [["Flash", "", ""], ["Other", "", ""]]], [60, [["Flash", "", ""]]]])"));
  play();
  // Lua runs for the note types and then the events, and HScript follows in the same order. Other
  // has no .hx file and so appears once; the song's own script comes last.
  EXPECT_EQ(game->variables->get("order").toText(),
            "stage;custom_notetypes/Spin.lua;custom_events/Flash.lua;Other;custom_notetypes/Spin.hx;"
            "custom_events/Flash.hx;song;");
}

TEST_F(PlayStateSetup, EventsAreRetimedAndSortedOnlyWhenThereAreSeveral) {
  writeFile("mods/scripts/early.lua",
            "function eventEarlyTrigger(name) if name == 'Late' then return 100 end return 0 end");
  // An event's own script is asked too; the song's scripts start after the events are timed.
  writeFile("mods/custom_events/Play Animation.lua",
            "function eventEarlyTrigger(name) if name == 'Play Animation' then return 50 end return 0 end");
  // Would move events by 500, but it starts after they have been timed, so none of the expected
  // times shows it.
  writeFile("mods/data/prelude/later.lua", "function eventEarlyTrigger() return 500 end");
  auto one = rt::make<rt::DynArray>();
  one->push(rt::Json::parse(R"([1000, [["Late", "", ""]]])"));
  chart()->set("events", one);
  // Set to zero so that the expected times contain no shift from the player's preference.
  backend::ClientPrefs::data->noteOffset = 0;
  // The prelude's events file has two events of its own; with the chart's there are three.
  play();
  std::vector<std::string> order;
  for (const auto& e : game->eventNotes->items())
    order.push_back(e->get("event").toText().text() + "@" + e->get("strumTime").toText().text());
  // Late is placed at 1000 and asked for 100 ahead, which gives 900. Play Animation ends at 1950
  // after its own script takes off 50; the 0 that early.lua returns for it doesn't settle the
  // answer.
  EXPECT_EQ(order, (std::vector<std::string>{"Hey!@0", "Late@900", "Play Animation@1950"}));
}

TEST_F(PlayStateSetup, OneQueuedEventKeepsItsTime) {
  writeFile("mods/scripts/early.lua", "function eventEarlyTrigger() return 100 end");
  // Replaces the prelude's own events with an empty list, so the chart's event is the sole one in
  // the queue.
  writeFile("mods/data/prelude/events.json", R"({"song": {"events": []}})");
  auto one = rt::make<rt::DynArray>();
  one->push(rt::Json::parse(R"([1000, [["Clear Crowd", "", ""]]])"));
  chart()->set("events", one);
  play();
  ASSERT_EQ(game->eventNotes->length(), 1);
  // The script asks for 100 ahead, but with one event in the queue neither the retiming nor the
  // sort takes place: 1000 stays, not 900.
  EXPECT_EQ(game->eventNotes->get(0)->get("strumTime").toFloat(), 1000);
}

TEST_F(PlayStateSetup, PreloadedCharactersAreMadeOnceAndOnlyForAGirlfriendThatExists) {
  stageFile("empty", R"({"hide_girlfriend": true})");
  play();
  // Type 2 is the girlfriend and type 1 the opponent. With no girlfriend on the stage the request
  // is dropped and her map stays empty.
  game->addCharacterToList("gf", 2);
  EXPECT_EQ(game->gfMap->size(), 0);
  const int32_t before = game->dadGroup->get_length();
  game->addCharacterToList("bf", 1);
  game->addCharacterToList("bf", 1);
  EXPECT_EQ(game->dadMap->size(), 2);  // the starting opponent and the new one
  EXPECT_EQ(game->dadGroup->get_length(), before + 1);
  // The preloaded character is practically invisible, but its alpha isn't zero, so code that looks
  // for hidden characters must not compare with 0.
  EXPECT_DOUBLE_EQ(game->dadMap->get("bf")->alpha, 0.00001);
  // Any other type, such as 7, goes to the player. That map already holds "bf" as the starting
  // player, so its size stays at 1.
  game->addCharacterToList("bf", 7);
  EXPECT_EQ(game->radorurivMap->size(), 1);  // only the starting player
}

TEST_F(PlayStateSetup, AShaderByNameTakesItsFilesSourceAndAMissingOneIsWarnedOf) {
  const bool shaders = backend::ClientPrefs::data->shaders;
  backend::ClientPrefs::data->shaders = true;
  writeFile("mods/shaders/tint.frag", "#pragma header\n// the tint's own\nvoid main() {}\n");
  // Collects messages from here on, so it has to exist before the first shader is asked for. Its
  // list is emptied by hand before the last check.
  vxtest::LogCapture log;
  auto tint = game->createRuntimeShader("tint");
  ASSERT_TRUE(tint);
  EXPECT_NE(tint->get_glFragmentSource().indexOf("the tint's own"), -1);
  EXPECT_TRUE(game->runtimeShaders->exists("tint"));
  EXPECT_TRUE(log.texts.empty());
  // Missing: the log's warning, and a shader of the engine's own sources.
  auto missing = game->createRuntimeShader("nowhere");
  // A missing file still gives a usable object, so callers need no null check. What tells the two
  // apart is the comment line in the tint's source.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->get_glFragmentSource().indexOf("the tint's own"), -1);
  EXPECT_TRUE(log.saw("Shader nowhere is missing!"));
  // With shaders off, a plain shader and no warning.
  log.texts.clear();
  backend::ClientPrefs::data->shaders = false;
  auto off = game->createRuntimeShader("tint");
  ASSERT_TRUE(off);
  EXPECT_EQ(off->get_glFragmentSource().indexOf("the tint's own"), -1);
  EXPECT_TRUE(log.texts.empty());
  // Puts back the value read at the start, since the preferences are shared beyond this test.
  backend::ClientPrefs::data->shaders = shaders;
}

TEST_F(PlayStateSetup, ObjectsGoJustBehindACharacterLayer) {
  play();
  // Pairs a member-function pointer with the layer it works on. The layers are copied out of the
  // play state, so play() has to come first.
  for (auto [add, layer] : {std::pair{&PlayState::addBehindGF, game->gfGroup},
                            std::pair{&PlayState::addBehindDad, game->dadGroup},
                            std::pair{&PlayState::addBehindBF, game->radorurivGroup}}) {
    auto sprite = rt::make<vexel::VxSprite>();
    EXPECT_EQ(((*game).*add)(sprite), sprite);
    // The sprite takes the layer's old index and pushes the layer up by one, so it is drawn
    // immediately before it and after whatever lay further back.
    EXPECT_EQ(game->members->indexOf(sprite) + 1, game->members->indexOf(layer));
  }
}

TEST_F(PlayStateSetup, TheHealthBarShowsTheOpponentsColourLeftAndThePlayersRight) {
  play();
  // Makes the interface camera's background opaque black, so the stage can't shine through and
  // change the sampled colours.
  game->camHUD->bgColor = static_cast<int32_t>(0xFF000000);
  show();
  auto colour = [](const rt::Ref<objects::Character>& c) {
    return vxtest::Rgba{static_cast<uint8_t>(c->healthColorArray->get(0)), static_cast<uint8_t>(c->healthColorArray->get(1)),
                        static_cast<uint8_t>(c->healthColorArray->get(2)), 255};
  };
  const auto& bar = game->healthBar;
  const double y = bar->y + bar->get_height() / 2;
  // Samples 40 to either side of the point where the two colours meet, at half the bar's height,
  // and allows a difference of 10 per channel.
  vxtest::expectNear(pixel(bar->barCenter - 40, y), colour(game->dad), 10, "left of the centre: the opponent");
  vxtest::expectNear(pixel(bar->barCenter + 40, y), colour(game->radoruriv), 10, "right of the centre: the player");
}

TEST_F(PlayStateSetup, KeyListenersLeaveWithTheirPlayState) {
  play();
  // A weak reference doesn't keep the play state alive. After the second play() replaces game,
  // lock() gives null only if nothing else still holds the first one.
  rt::WeakRef<PlayState> first(game);
  play();
  EXPECT_FALSE(first.lock());
  // A listener of the first song left on the display stage would reach a freed object.
  auto press = rt::make<prism::KeyboardEvent>(prism::KeyboardEvent::KEY_DOWN, true, false, 0, 65);
  EXPECT_NO_THROW(vexel::VxG::get_stage()->dispatchEvent(press));
}

}  // namespace
