// Building one song's play: modifiers, cameras, chart, stage, characters, scripts, the
// interface and the notes, then the countdown; and the services set-up offers later
// (characters preloaded for a change, shaders by name, objects behind a character).
#include <algorithm>

#include "platform/prism/KeyboardEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/FileSystem.h"
#include "runtime/Reflect.h"
#include "runtime/Function.h"
#include "runtime/StringTools.h"
#include "source/backend/BaseStage.h"
#include "source/backend/ChartData.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Files.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/StageData.h"
#include "source/backend/VornCamera.h"
#include "source/states/PlayState.h"
#include "source/veradid/HScript.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states {

using backend::ClientPrefs;
using backend::Conductor;
using vexel::VxG;

namespace {

// Every setting read this way is taken as a yes or no, whatever type it was stored with.
bool settingFlag(const char* name) { return ClientPrefs::getGameplaySetting(name).toBool(); }

// A stage coordinate; a missing array or element reads 0.
double element(const rt::Value& list, int32_t i) {
  // A value that is no array counts as an empty one, and only the upper bound is tested, so the
  // index must not be negative. With a list of [770], index 0 gives 770 and index 1 gives 0.
  auto array = list.as<rt::DynArray>();
  return array && i < array->length() ? array->get(i).toFloat() : 0;
}

// The result is a new array that always holds two numbers, so setUpCharacters can read index 0 and
// 1 of a camera offset without a test, even when the stage file leaves that offset out.
rt::Ref<rt::Array<double>> pairOf(const rt::Value& list) {
  auto pair = rt::make<rt::Array<double>>();
  pair->push(element(list, 0));
  pair->push(element(list, 1));
  return pair;
}

rt::Ref<vexel::VxSprite> imageSprite(double x, double y, const char* image, bool smooth) {
  auto sprite = rt::make<vexel::VxSprite>(x, y);
  sprite->loadGraphic(rt::Value(backend::Paths::image(image)));
  sprite->set_antialiasing(smooth);
  return sprite;
}

// The size given to the constructor is only the starting one: setFormat then applies fontSize. The
// score text, for one, is made with 8 and formatted at 34.
rt::Ref<vexel::text::VxText> outlinedText(double x, double y, double fieldWidth, const rt::String& text, int32_t size,
                                          const char* font, int32_t fontSize, uint32_t colour,
                                          const rt::String& align, double border) {
  auto txt = rt::make<vexel::text::VxText>(x, y, fieldWidth, text, size);
  txt->setFormat(backend::Paths::font(font), fontSize, static_cast<int32_t>(colour), align,
                 vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000));
  txt->set_borderSize(border);
  return txt;
}

// Replaces the object's whole camera list with one camera. A new list is made on each call, so no
// two objects share one that a later change to either could alter.
void onlyOn(const rt::Ref<vexel::VxBasic>& object, const rt::Ref<vexel::VxCamera>& camera) {
  auto list = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  list->push(camera);
  object->set_cameras(list);
}

}  // namespace

// The given path must end in a slash, as entry names are joined straight onto each folder. Unlike
// startLuasNamed and startHScriptsNamed, this walk does not look for a path among the scripts
// already listed.
void PlayState::startScriptsIn(const rt::String& subPath) {
  auto folders = backend::Mods::directoriesWithFile("assets/shared/", subPath);
  for (const rt::String& folder : *folders) {
    if (!backend::files::isDirectory(folder)) continue;
    for (const rt::String& entry : rt::FileSystem::readDirectory(folder)) {
      // Only the test of the ending uses the lower-case name; the path keeps the spelling on disk,
      // so "Intro.LUA" is recognised and still opens on a file system that tells cases apart.
      const rt::String lower = entry.toLowerCase();
      const rt::String path = folder + entry;
      const bool lua = rt::endsWith(lower, ".lua"), hscript = rt::endsWith(lower, ".hx");
      if ((!lua && !hscript) || !backend::files::isFile(path)) continue;
      if (lua) rt::make<veradid::JambleLua>(path);
      else initHScript(path);
    }
  }
}

// The order of the steps is binding. The chart comes first because the stage is read from it, the
// stage gives the positions the character groups are made with, the characters supply the health
// bar's colours and icons, and the time bar must exist before the botplay text is placed against
// it.
void PlayState::create() {
  // Built once, as it opens. A script's call of it by name would load every script and
  // build every layer again over what is there, the state growing with each call.
  if (rt::Reflect::ScriptCall::running() && instance.get() == this)
    rt::throwError("Cannot create the play state again: it was made when it opened");
  // Taken before the stage's look is read: the look of the song before decides it.
  const bool smooth = ClientPrefs::data->antialiasing && !get_isPixelStage();
  setUpRun();
  setUpCameras();
  setUpChart();
  const rt::Ref<rt::Record> stageData = setUpStage();
  decodeSheetsAhead(stageData);
  setUpStageLayers();
  vexel::math::VxPoint camPos = setUpCharacters(stageData);
  setUpInterfaceLayers(smooth);
  generateSong(SONG->get("song").toText());
  // Added only after the song is generated, so the splashes lie above what noteGroup received
  // earlier, such as strumLineNotes.
  noteGroup->add(grpNoteSplashes);
  followCamera(camPos);
  setUpHealthAndScore(smooth);
  startSongScripts();
  finishCreate();
}

void PlayState::setUpRun() {
  backend::Paths::clearStoredMemory();
  // Kept for the pause menu, asked for last: decoded meanwhile.
  backend::Paths::decodeAhead({"alphabet"});
  // Weak: the play state holds them.
  startCallback = rt::bindWeak(this, &PlayState::startCountdown);
  endCallback = rt::bindWeak(this, &PlayState::endSong);
  // From here on the guard at the top of create recognises this state and refuses a script that
  // calls create again.
  instance = rt::Ref<PlayState>(this);
  // Faults of HScript functions the engine calls show on the debug text until destroy.
  veradid::HScript::routeErrorsToDebugText(true);
  // Clearing the name lets finishCreate tell whether something chose a pause song during this
  // set-up. The class is looked up by name, and the step is skipped when it is not found.
  if (const rt::ClassInfo* pause = rt::Type::resolveClass("substates.PauseSubState"))
    rt::Reflect::setStatic(*pause, "songName", rt::Value());
  set_playbackRate(ClientPrefs::getGameplaySetting("songspeed").toFloat());
  keysArray = rt::make<backend::TextList>();
  for (const char* bind : {"note_left", "note_down", "note_up", "note_right"}) keysArray->push(bind);
  if (VxG::sound && VxG::sound->music) VxG::sound->music->stop();
  instakillOnMiss = settingFlag("instakill");
  practiceMode = settingFlag("practice");
  cpuControlled = settingFlag("botplay");
  unifiedSustains = ClientPrefs::data->unifiedSustains;
}

void PlayState::setUpCameras() {
  camGame = initVornCamera();
  camHUD = rt::make<vexel::VxCamera>();
  camOther = rt::make<vexel::VxCamera>();
  // The mask clears the alpha byte and keeps the colour, so an opaque black of 0xFF000000 becomes
  // 0x00000000 and the cameras beneath stay visible.
  camHUD->bgColor = camHUD->bgColor & 0x00FFFFFF;
  camOther->bgColor = camOther->bgColor & 0x00FFFFFF;
  // camOther goes in last, which makes it the top camera, the one the debug lines use. The
  // interface groups are moved to camHUD later, through onlyOn.
  VxG::cameras->add(camHUD, false);
  VxG::cameras->add(camOther, false);
  // Made early because setUpInterfaceLayers puts a first splash in it; create adds it to noteGroup
  // later.
  grpNoteSplashes = rt::make<Group>();
  persistentUpdate = true;
  persistentDraw = true;
}

void PlayState::setUpChart() {
  // No folder given means the song's own: the chart sits in its song's folder.
  if (!SONG) SONG = backend::Song::loadFromJson("prelude", "prelude");
  // Runs once SONG is certain to be set and before the tempo and the stage are read from it.
  checkChart();
  Conductor::mapBPMChanges(rt::Value(SONG));
  Conductor::set_bpm(chartTempo());
  // An index outside the list, or no list at all, gives a null text instead of a failed read: with
  // three difficulties, 0 to 2 are found and 3 is not.
  const auto& difficulties = backend::Difficulty::list;
  storyDifficultyText = difficulties && storyDifficulty >= 0 && storyDifficulty < difficulties->length()
                            ? difficulties->get(storyDifficulty)
                            : rt::String();
  detailsPausedText = "Paused - " + detailsText;
  if (const rt::ClassInfo* over = rt::Type::resolveClass("substates.GameOverSubstate"))
    rt::Reflect::callNamed(over->asValue(), "resetVariables", {});
}

// The chart was read from its file and checked then, but scripts may have changed it since
// (and then restarted the song).
void PlayState::checkChart() {
  backend::Song::checkForPlay(SONG, [this](const rt::String& fault) { sayChartFault(fault); });
}

// A fault can be reported before setUpStageLayers has run. addTextToDebug then makes the debug
// group itself, and setUpStageLayers keeps that group and adds it to the state. The cameras must
// already exist for the line to be put on camOther.
void PlayState::sayChartFault(const rt::String& fault) {
  addTextToDebug("PlayState.SONG: " + fault, static_cast<int32_t>(0xFFFF0000));
}

// A tempo that cannot be played gives back the conductor's present one, so the set_bpm call in
// setUpChart then leaves the tempo as it was.
double PlayState::chartTempo() const {
  const rt::Value tempo = SONG ? SONG->get(backend::chart::names().bpm) : rt::Value();
  return backend::Song::playableTempo(tempo) ? tempo.toFloat() : Conductor::bpm;
}

rt::Ref<rt::Record> PlayState::setUpStage() {
  // Needed before the stage is chosen, since the default stage is looked up by this name.
  // startSongScripts also builds the song's script folder from it.
  songName = backend::Paths::formatToSongPath(SONG->get("song").toText());
  const rt::Value chartStage = SONG->get("stage");
  // The default is written back into the chart, so later readers of SONG find the same stage that
  // was used here.
  if (chartStage.isNull() || chartStage.toText().empty())
    SONG->set("stage", backend::StageData::vanillaSongStage(songName));
  curStage = SONG->get("stage").toText();
  rt::Ref<rt::Record> stageData = backend::StageData::getStageFile(curStage);
  if (!stageData) stageData = backend::StageData::dummy();
  defaultCamZoom = stageData->get("defaultZoom").toFloat();
  // Three cases in order: a stageUI that is not blank wins, then the isPixelStage flag gives
  // "pixel", and otherwise "normal" stays. Trimming serves only the blank test, so a text with
  // spaces around it is stored with them.
  stageUI = "normal";
  const rt::Value ui = stageData->get("stageUI");
  if (!ui.isNull() && !rt::trim(ui.toText()).empty()) stageUI = ui.toText();
  else if (stageData->get("isPixelStage").toBool()) stageUI = "pixel";
  // These must be set before setUpStageLayers, which places the three groups by them. An opponent
  // entry of [100] gives DAD_X 100 and DAD_Y 0.
  BF_X = element(stageData->get("radoruriv"), 0);
  BF_Y = element(stageData->get("radoruriv"), 1);
  GF_X = element(stageData->get("girlfriend"), 0);
  GF_Y = element(stageData->get("girlfriend"), 1);
  DAD_X = element(stageData->get("opponent"), 0);
  DAD_Y = element(stageData->get("opponent"), 1);
  // A stage that gives no speed leaves the member's value alone, where reading the missing entry
  // as a number would overwrite it.
  if (!stageData->get("camera_speed").isNull()) cameraSpeed = stageData->get("camera_speed").toFloat();
  radorurivCameraOffset = pairOf(stageData->get("camera_radoruriv"));
  opponentCameraOffset = pairOf(stageData->get("camera_opponent"));
  girlfriendCameraOffset = pairOf(stageData->get("camera_girlfriend"));
  return stageData;
}

// The sheets the characters and the notes will show, decoded meanwhile: a guess the
// set-up does not take only costs a worker.
void PlayState::decodeSheetsAhead(const rt::Ref<rt::Record>& stageData) {
  // The same fallback to "gf" as in setUpCharacters, but the chart is not changed here.
  const rt::Value version = SONG->get("gfVersion");
  const rt::String gfName = version.isNull() || version.toText().empty() ? rt::String("gf") : version.toText();
  // Four slots cover the largest case: the three characters and the note sheet. count tells how
  // many were filled, so a hidden girlfriend or a pixel stage leaves no gap.
  rt::String sheets[4];
  int32_t count = 0;
  if (!stageData->get("hide_girlfriend").toBool()) sheets[count++] = objects::Character::sheetOf(gfName);
  sheets[count++] = objects::Character::sheetOf(SONG->get("player2").toText());
  sheets[count++] = objects::Character::sheetOf(SONG->get("player1").toText());
  // Depends on the look of the new stage, so this method has to run after setUpStage.
  if (!get_isPixelStage()) sheets[count++] = objects::Note::sheetOf(rt::String(""));
  for (int32_t i = 0; i < count; ++i)
    if (!sheets[i].isNull() && !sheets[i].empty()) backend::Paths::decodeAhead({sheets[i]});
  // And the hit and miss sounds the end of the set-up loads.
  if (ClientPrefs::data->hitsoundVolume > 0) backend::Paths::decodeSoundsAhead({"hitsound"});
  backend::Paths::decodeSoundsAhead({"missnote1", "missnote2", "missnote3"});
}

void PlayState::setUpStageLayers() {
  // The groups exist before the stage object and the first scripts are made, so code run by either
  // finds them in place.
  radorurivGroup = rt::make<SpriteGroup>(BF_X, BF_Y);
  dadGroup = rt::make<SpriteGroup>(DAD_X, DAD_Y);
  gfGroup = rt::make<SpriteGroup>(GF_X, GF_Y);
  // Only this stage name has a class made here; any stage may also bring a Lua or HScript file of
  // its own, started below. The object is made before the character groups are added, so whatever
  // it adds to the state while being built lies behind them.
  if (curStage == "stage") {
    if (const rt::ClassInfo* stage = rt::Type::resolveClass("states.stages.StageWeek1")) rt::Type::createInstance(stage, {});
  }
  if (get_isPixelStage()) introSoundsSuffix = "-pixel";
  decodeCountdownAhead();
  decodePopUpScoreAhead();
  // The order of adding is the order of drawing: gfGroup at the back, then dadGroup, then
  // radorurivGroup. addBehind relies on these groups being direct members of the state.
  add(gfGroup);
  add(dadGroup);
  add(radorurivGroup);
  // The chart's faults may have made it already.
  if (!luaDebugGroup) luaDebugGroup = rt::make<Group>();
  onlyOn(luaDebugGroup, camOther);
  add(luaDebugGroup);

  // These scripts start after the groups are added but before any character is made, so gf, dad
  // and radoruriv are not yet set while their files first run.
  startScriptsIn("scripts/");
  startLuasNamed("stages/" + curStage + ".lua");
  startHScriptsNamed("stages/" + curStage + ".hx");
}

// The returned point comes from a pool and belongs to the caller, which passes it to followCamera
// to be given back. When the stage hides the girlfriend, gf is not made, so code that uses it must
// test it first.
vexel::math::VxPoint PlayState::setUpCharacters(const rt::Ref<rt::Record>& stageData) {
  if (!stageData->get("hide_girlfriend").toBool()) {
    const rt::Value version = SONG->get("gfVersion");
    if (version.isNull() || version.toText().empty()) SONG->set("gfVersion", "gf");
    gf = rt::make<objects::Character>(0, 0, SONG->get("gfVersion").toText());
    startCharacterPos(gf);
    gf->scrollFactor.set(0.95, 0.95);
    gfGroup->add(gf);
    // The map key is the name the character reports, which is also the name its scripts are
    // started by. addCharacterToList looks in this map before it builds anything.
    gfMap->set(gf->curCharacter, gf);
    startCharacterScripts(gf->curCharacter);
  }
  dad = rt::make<objects::Character>(0, 0, SONG->get("player2").toText());
  // Only the opponent asks for the name check, so that one whose name begins with "gf" is given
  // the girlfriend's place.
  startCharacterPos(dad, true);
  dadGroup->add(dad);
  dadMap->set(dad->curCharacter, dad);
  startCharacterScripts(dad->curCharacter);
  radoruriv = rt::make<objects::Character>(0, 0, SONG->get("player1").toText(), true);
  startCharacterPos(radoruriv);
  radorurivGroup->add(radoruriv);
  radorurivMap->set(radoruriv->curCharacter, radoruriv);
  startCharacterScripts(radoruriv->curCharacter);

  // The camera starts from the stage's offset, to which the girlfriend's midpoint and her own
  // camera offset are added. An offset of 0, a midpoint of 400 and a camera offset of -20 give
  // 380. Without her the stage's offset stands alone.
  vexel::math::VxPoint camPos = vexel::math::VxPoint::get(girlfriendCameraOffset->get(0), girlfriendCameraOffset->get(1));
  if (gf) {
    vexel::math::VxPoint mid = gf->getGraphicMidpoint();
    camPos->set_x(camPos.get_x() + mid.get_x() + (gf->cameraPosition ? element(rt::Value(gf->cameraPosition), 0) : 0));
    camPos->set_y(camPos.get_y() + mid.get_y() + (gf->cameraPosition ? element(rt::Value(gf->cameraPosition), 1) : 0));
    mid.put();
  }
  // This absolute position replaces what startCharacterPos worked out, positionArray offsets
  // included. The separate girlfriend is hidden so that two figures do not stand in one place.
  if (rt::startsWith(dad->curCharacter, "gf")) {
    dad->setPosition(GF_X, GF_Y);
    if (gf) gf->set_visible(false);
  }
  // Told only now, so that a stage can reach every character that was made.
  stagesFunc([](backend::BaseStage& stage) { stage.createPost(); });
  return camPos;
}

void PlayState::setUpInterfaceLayers(bool smooth) {
  noteGroup = rt::make<Group>();
  // Notes lie lowest, the combo above them and the rest of the interface on top, following the
  // order of adding.
  add(noteGroup);
  comboGroup = rt::make<SpriteGroup>();
  add(comboGroup);
  uiGroup = rt::make<SpriteGroup>();
  add(uiGroup);

  time = imageSprite(-37, 38, "time", smooth);
  // Centres the image once its width is known, replacing the x given above: on a width of 1280, an
  // image 200 wide goes to 540.
  time->set_x((VxG::width - time->get_width()) * 0.5);
  uiGroup->add(time);
  Conductor::songPosition = -5000 / Conductor::songPosition;
  const rt::String timeBarType = ClientPrefs::data->timeBarType;
  const bool showTime = timeBarType != "Disabled";
  timeTxt = outlinedText(VxG::width * 0.5 + STRUM_X - 248, 40, 400, "", 32, "Zurazadod.otf", 36, 0xFFFFFFFF,
                         vexel::text::VxTextAlign::CENTER, 1.2);
  timeTxt->scrollFactor.set(0, 0);
  timeTxt->set_alpha(0);
  timeTxt->set_antialiasing(smooth);
  // With the time display disabled the bar and text are still made, only hidden, since the botplay
  // text takes its height from the bar.
  updateTime = showTime;
  timeTxt->set_visible(showTime);
  if (timeBarType == "Song Name") timeTxt->set_text(SONG->get("song").toText());
  // Held weakly, because the play state owns the bar and a strong reference in the bar's callback
  // would form a cycle that keeps both alive. Once the state is gone the callback reads 0.
  rt::WeakRef<PlayState> self(this);
  timeBar = rt::make<objects::Bar>(-9999, timeTxt->y + timeTxt->get_height() * 0.25, "timeBar", rt::closure([self](rt::Args) {
                                     auto game = self.lock();
                                     return game ? rt::Value::exactFloat(game->songPercent) : rt::Value(0);
                                   }),
                                   0, 1);
  timeBar->scrollFactor.set(0, 0);
  timeBar->set_alpha(0.9);
  timeBar->set_visible(showTime);
  uiGroup->add(timeBar);
  uiGroup->add(timeTxt);
  strumLineNotes = rt::make<Group>();
  noteGroup->add(strumLineNotes);
  // Done after the bar is placed, so the 3 pixels added here move the text alone.
  if (timeBarType == "Song Name") {
    timeTxt->set_size(24);
    timeTxt->set_y(timeTxt->y + 3);
  }
  // One splash is made during set-up, at an alpha too low to see, so that the first is not built
  // in the middle of play.
  auto splash = rt::make<objects::NoteSplash>(100, 100);
  grpNoteSplashes->add(splash);
  splash->set_alpha(0.000001);
  opponentStrums = rt::make<Group>();
  playerStrums = rt::make<Group>();
}

// Takes over the pooled point and gives it back, so the caller must not use it afterwards.
void PlayState::followCamera(vexel::math::VxPoint camPos) {
  camFollow = rt::make<vexel::VxObject>(0, 0, 1, 1);
  camFollow->setPosition(camPos.get_x(), camPos.get_y());
  camPos.put();
  // A target carried over from before takes the place of the one just made, so the camera goes on
  // from there and the computed position is not used. Clearing the static afterwards keeps it from
  // being taken twice.
  if (prevCamFollow) {
    camFollow = prevCamFollow;
    prevCamFollow = nullptr;
  }
  add(camFollow);
  VxG::camera->follow(camFollow, vexel::followStyleValue(vexel::VxCameraFollowStyle::LOCKON), rt::Value(0));
  VxG::camera->set_zoom(defaultCamZoom);
  // Puts the camera on its target at once, so the song does not open with a slide towards it.
  VxG::camera->snapToTarget();
  VxG::worldBounds->set(0, 0, VxG::width, VxG::height);
  moveCameraSection();
}

void PlayState::setUpHealthAndScore(bool smooth) {
  rt::WeakRef<PlayState> self(this);
  // With a height of 720 the bar lies at 640.8, or at 79.2 when notes scroll down. Its range is 0
  // to 2, so a health of 1 fills half.
  healthBar = rt::make<objects::Bar>(0, VxG::height * (ClientPrefs::data->downScroll ? 0.11 : 0.89), "healthBar",
                                     rt::closure([self](rt::Args) {
                                       auto game = self.lock();
                                       return game ? rt::Value::exactFloat(game->health) : rt::Value(0);
                                     }),
                                     0, 2);
  healthBar->screenCenter(0x01);
  healthBar->set_leftToRight(false);
  healthBar->scrollFactor.set(0, 0);
  healthBar->set_visible(!ClientPrefs::data->hideHud);
  healthBar->set_alpha(ClientPrefs::data->healthBarAlpha);
  // Needs the bar and both characters; it returns without colouring anything when one is missing.
  reloadHealthBarColors();
  uiGroup->add(healthBar);
  iconP1 = rt::make<objects::HealthIcon>(radoruriv->healthIcon, true);
  iconP2 = rt::make<objects::HealthIcon>(dad->healthIcon, false);
  for (const auto& icon : {iconP1, iconP2}) {
    icon->set_y(healthBar->y - 75);
    icon->set_visible(!ClientPrefs::data->hideHud);
    icon->set_alpha(ClientPrefs::data->healthBarAlpha);
    uiGroup->add(icon);
  }
  punch = imageSprite(1048, 322, "punch", smooth);
  uiGroup->add(punch);
  hits = imageSprite(1137, 280, "hits", smooth);
  uiGroup->add(hits);
  scoreTxt = outlinedText(1101, 336, 0, nullptr, 8, "Zurazadod.otf", 34, 0xFFFFA500, nullptr, 1.2);
  scoreTxt->set_antialiasing(smooth);
  const rt::Value noMiss[] = {rt::Value(false)};
  // Goes through callReplaceable so that a script's own updateScore is used if one was set.
  // scoreTxt has to exist by then.
  callReplaceable("updateScore", updateScore, noMiss);
  uiGroup->add(scoreTxt);
  // Starting at 400 and being 800 narrower than the screen leaves equal margins: on 1280 the field
  // is 480 wide.
  botplayTxt = outlinedText(400, timeBar->y + 55, VxG::width - 800, "hehehe", 32, "osdmono.ttf", 32, 0xFFFFFFFF,
                            nullptr, 1.25);
  botplayTxt->scrollFactor.set(0, 0);
  botplayTxt->set_visible(cpuControlled);
  if (ClientPrefs::data->downScroll) botplayTxt->set_y(timeBar->y - 78);
  uiGroup->add(botplayTxt);
  onlyOn(uiGroup, camHUD);
  onlyOn(noteGroup, camHUD);
  onlyOn(comboGroup, camHUD);
  startingSong = true;
}

void PlayState::startSongScripts() {
  // The Lua files of all note types and events start before any of their HScript files. Both name
  // lists are dropped below, so this method can run only once per generated song.
  for (const rt::String& type : *noteTypes) startLuasNamed("custom_notetypes/" + type + ".lua");
  for (const rt::String& event : *eventsPushed) startLuasNamed("custom_events/" + event + ".lua");
  for (const rt::String& type : *noteTypes) startHScriptsNamed("custom_notetypes/" + type + ".hx");
  for (const rt::String& event : *eventsPushed) startHScriptsNamed("custom_events/" + event + ".hx");
  noteTypes = nullptr;
  eventsPushed = nullptr;
  if (eventNotes->length() > 1) {
    for (const auto& event : *eventNotes)
      if (event)
        event->set("strumTime", rt::Value::exactFloat(event->get("strumTime").toFloat() - eventEarlyTrigger(event)));
    // The early triggers have shifted the times, so the order may have changed: an event at 1000
    // that triggers 300 early now stands at 700, ahead of one at 900. The sort is stable, so
    // events of equal time keep their order.
    auto& queue = eventNotes->mutableItems();
    std::stable_sort(queue.begin(), queue.end(),
                     [](const auto& a, const auto& b) { return sortByTime(rt::Value(a), rt::Value(b)) < 0; });
  }
  // The song's own scripts start last, when the characters, the interface and the notes are all
  // built.
  startScriptsIn("data/" + songName + "/");
}

void PlayState::finishCreate() {
  // A script started during set-up may have replaced the callback; otherwise this is the
  // startCountdown bound in setUpRun.
  callReplaceable("startCallback", startCallback);
  RecalculateRating();
  auto stage = VxG::get_stage();
  if (stage) {
    // Bound weakly, so the window's listener list does not keep the play state alive.
    stage->addEventListener(prism::KeyboardEvent::KEY_DOWN, rt::bindWeak(this, &PlayState::onKeyPress));
    stage->addEventListener(prism::KeyboardEvent::KEY_UP, rt::bindWeak(this, &PlayState::onKeyRelease));
  }
  // The results are dropped on purpose: loading now spares the first hit or miss a wait during
  // play.
  if (ClientPrefs::data->hitsoundVolume > 0) backend::Paths::sound("hitsound");
  for (int32_t i = 1; i <= 3; ++i) backend::Paths::sound("missnote" + rt::Value(i).toText());
  backend::Paths::image("alphabet");
  // A pause song named since setUpRun cleared it comes first; otherwise the player's setting is
  // loaded, unless it is "none".
  rt::Value pauseSong;
  if (const rt::ClassInfo* pause = rt::Type::resolveClass("substates.PauseSubState"))
    pauseSong = rt::Reflect::getStatic(*pause, "songName").value_or(rt::Value());
  if (!pauseSong.isNull()) backend::Paths::music(pauseSong.toText());
  else if (backend::Paths::formatToSongPath(ClientPrefs::data->pauseMusic) != "none")
    backend::Paths::music(backend::Paths::formatToSongPath(ClientPrefs::data->pauseMusic));
  resetRPC();
  callOnScripts("onCreatePost");
  cacheCountdown();
  cachePopUpScore();
  MusicBeatState::create();
  // Comes after all the preloading above, so that what the song needs has been asked for before
  // the unused is cleared.
  backend::Paths::clearUnusedMemory();
  if (eventNotes->length() < 1) checkEventNote();
}

// The offsets are added to the present position, so a second call would move the character again.
// A character at 0 with offsets of [0, 350] ends at y 350; with the name check passed, it starts
// from GF_X and GF_Y instead.
void PlayState::startCharacterPos(const rt::Ref<objects::Character>& character, bool gfCheck) {
  if (!character) rt::throwNullObject();
  if (gfCheck && rt::startsWith(character->curCharacter, "gf")) {
    character->setPosition(GF_X, GF_Y);
    character->scrollFactor.set(0.95, 0.95);
    character->danceEveryNumBeats = 2;
  }
  const rt::Value offsets(character->positionArray);
  character->set_x(character->x + element(offsets, 0));
  character->set_y(character->y + element(offsets, 1));
}

void PlayState::startCharacterScripts(const rt::String& name) {
  startLuasNamed("characters/" + name + ".lua");
  startHScriptsNamed("characters/" + name + ".hx");
}

// Builds a character ahead of a change, so that the change itself need not load it. Type 0 is the
// player's side, 1 the opponent and 2 the girlfriend, which is ignored on a stage that has none.
void PlayState::addCharacterToList(const rt::String& newCharacter, int32_t type) {
  rt::Ref<CharacterMap> map;
  rt::Ref<SpriteGroup> group;
  switch (type) {
    case 0: map = radorurivMap; group = radorurivGroup; break;
    case 1: map = dadMap; group = dadGroup; break;
    case 2:
      if (!gf) return;
      map = gfMap;
      group = gfGroup;
      break;
    default: return;
  }
  if (map->exists(newCharacter)) return;
  auto character = rt::make<objects::Character>(0, 0, newCharacter, type == 0);
  if (type == 2) character->scrollFactor.set(0.95, 0.95);
  // Stored under the name that was asked for, the one the test above looks up, while its scripts
  // start under the name the character reports.
  map->set(newCharacter, character);
  group->add(character);
  startCharacterPos(character, type == 1);
  // Just above zero: the character waits in its group unseen until it is wanted.
  character->set_alpha(0.00001);
  startCharacterScripts(character->curCharacter);
}

// Always returns a shader object, so callers need no null test: with shaders turned off or the
// files missing it is one made without sources.
rt::Ref<vexel::addons::display::VxRuntimeShader> PlayState::createRuntimeShader(const rt::String& name) {
  using vexel::addons::display::VxRuntimeShader;
  if (!ClientPrefs::data->shaders) return rt::make<VxRuntimeShader>();
  if (!runtimeShaders->exists(name) && !initLuaShader(name)) {
    VxG::log->warn(rt::Value(rt::String("Shader ") + name + " is missing!"));
    return rt::make<VxRuntimeShader>();
  }
  const rt::Ref<ShaderSources> sources = runtimeShaders->get(name);
  // Index 0 is the fragment source and 1 the vertex source, in the order initLuaShader pushes
  // them. A part that was not found is a null text.
  auto part = [&](int32_t i) { return sources && i < sources->length() ? sources->get(i) : rt::String(); };
  return rt::make<VxRuntimeShader>(part(0), part(1));
}

// True means the sources are held under this name, whether read now or earlier.
// createRuntimeShader looks in the map first, so its own calls do not reach the warning below.
bool PlayState::initLuaShader(const rt::String& name) {
  if (!ClientPrefs::data->shaders) return false;
  if (runtimeShaders->exists(name)) {
    VxG::log->warn(rt::Value(rt::String("Shader ") + name + " was already initialized!"));
    return true;
  }
  // Held here: a range over the dereferenced temporary would outlive the list.
  const rt::Ref<backend::TextList> folders = backend::Mods::directoriesWithFile("assets/shared/", "shaders/");
  for (const rt::String& folder : *folders) {
    const rt::String frag = folder + name + ".frag", vert = folder + name + ".vert";
    const bool hasFrag = backend::files::isFile(frag), hasVert = backend::files::isFile(vert);
    // The first folder with either file decides, and sources are not mixed between folders: if it
    // has only the .frag, a .vert in a later folder is not used.
    if (!hasFrag && !hasVert) continue;
    auto sources = rt::make<ShaderSources>();
    sources->push(hasFrag ? rt::FileSystem::readText(frag) : rt::String());
    sources->push(hasVert ? rt::FileSystem::readText(vert) : rt::String());
    runtimeShaders->set(name, sources);
    return true;
  }
  addTextToDebug(rt::String("Missing shader ") + name + " .frag AND .vert files!", static_cast<int32_t>(0xFFFF0000));
  return false;
}

// Inserting at the layer's own index pushes the layer up by one. With members [gf, dad, bf],
// placing an object behind dad gives [gf, object, dad, bf]. The index is looked up on each call
// because earlier insertions shift it.
rt::Ref<vexel::VxBasic> PlayState::addBehind(const rt::Ref<SpriteGroup>& layer, const rt::Ref<vexel::VxBasic>& obj) {
  return insert(members->indexOf(layer), obj);
}
rt::Ref<vexel::VxBasic> PlayState::addBehindGF(const rt::Ref<vexel::VxBasic>& obj) { return addBehind(gfGroup, obj); }
rt::Ref<vexel::VxBasic> PlayState::addBehindBF(const rt::Ref<vexel::VxBasic>& obj) {
  return addBehind(radorurivGroup, obj);
}
rt::Ref<vexel::VxBasic> PlayState::addBehindDad(const rt::Ref<vexel::VxBasic>& obj) { return addBehind(dadGroup, obj); }

void PlayState::reloadHealthBarColors() {
  if (!healthBar || !dad || !radoruriv) return;
  auto colour = [](const rt::Ref<rt::Array<int32_t>>& rgb) {
    // A missing part reads 0, and clamping keeps each part within one byte, so that a value such
    // as 300 cannot spill into the neighbouring colour.
    auto part = [&](int32_t i) { return std::clamp(rgb && i < rgb->length() ? rgb->get(i) : 0, 0, 255); };
    // Packs opaque alpha, red, green and blue from the high byte down: [175, 102, 206] becomes
    // 0xFFAF66CE.
    return rt::Value(static_cast<int32_t>(0xFF000000u | (part(0) << 16) | (part(1) << 8) | part(2)));
  };
  healthBar->setColors(colour(dad->healthColorArray), colour(radoruriv->healthColorArray));
}

}  // namespace states
