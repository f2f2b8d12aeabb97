#pragma once
// The play state. For now the least of it: the statics and fields that describe the
// song being played, which the song model and the gameplay objects read.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "vexel/group/VxSpriteGroup.h"
#include "source/veradid/JambleLua.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace states {

class PlayState : public backend::MusicBeatState {
  RT_CLASS(PlayState, backend::MusicBeatState, "states.PlayState")
 public:
  // Left edge of the receptor rows without and with middle scroll.
  static int32_t STRUM_X;
  static int32_t STRUM_X_MIDDLESCROLL;
  static double daPixelZoom;
  // The chart record of the current song; null before one is loaded.
  static rt::Ref<rt::Record> SONG;
  static rt::Ref<PlayState> instance;
  // The current stage's interface style.
  static rt::String stageUI;
  static bool isStoryMode;
  static int32_t storyDifficulty;
  static int32_t storyWeek;

  double playbackRate = 1;
  double songSpeed = 1;

  // The interface style is "pixel" or a name ending in "-pixel".
  static bool get_isPixelStage();

  // ---- the screen ----
  static rt::String curStage;
  rt::String songName;
  bool paused = false;
  bool inCutscene = false;
  bool canPause = true;
  double defaultCamZoom = 1.05;
  rt::Ref<vexel::VxObject> camFollow;
  rt::Ref<objects::Character> radoruriv, dad, gf;
  rt::Ref<vexel::group::VxSpriteGroup> radorurivGroup, dadGroup, gfGroup;
  rt::Ref<objects::Bar> healthBar, timeBar;
  rt::Ref<vexel::sound::VxSound> vocals;
  // What starts and ends the song; stages may replace them.
  rt::Value startCallback, endCallback;

  // Cameras, the message lines, the character groups and the built-in stage for "stage";
  // the stages' createPost once the groups are in place.
  void create() override;
  // "onDestroy" to the scripts, which are then stopped; no play state is current after.
  void destroy() override;

  // ---- scripts ----
  template <class T> using TagMap = rt::Ref<rt::StringMap<rt::Ref<T>>>;
  static bool seenCutscene;
  // Lua scripts in creation order: the order every event reaches them.
  rt::Ref<rt::Array<rt::Ref<veradid::JambleLua>>> luaArray = rt::make<rt::Array<rt::Ref<veradid::JambleLua>>>();
  // Values scripts keep and share by name; a key may hold null.
  rt::Ref<rt::StringMap<rt::Value>> variables = rt::make<rt::StringMap<rt::Value>>();
  TagMap<vexel::VxSprite> modchartSprites = rt::make<rt::StringMap<rt::Ref<vexel::VxSprite>>>();
  TagMap<vexel::text::VxText> modchartTexts = rt::make<rt::StringMap<rt::Ref<vexel::text::VxText>>>();
  TagMap<vexel::sound::VxSound> modchartSounds = rt::make<rt::StringMap<rt::Ref<vexel::sound::VxSound>>>();
  TagMap<vexel::tweens::VxTween> modchartTweens = rt::make<rt::StringMap<rt::Ref<vexel::tweens::VxTween>>>();
  TagMap<vexel::util::VxTimer> modchartTimers = rt::make<rt::StringMap<rt::Ref<vexel::util::VxTimer>>>();
  TagMap<vexel::util::VxSave> modchartSaves = rt::make<rt::StringMap<rt::Ref<vexel::util::VxSave>>>();
  rt::Ref<vexel::group::VxTypedGroup> luaDebugGroup;
  rt::Ref<vexel::VxCamera> camGame, camHUD, camOther;
  // The receptors: the opponent's four lanes, then the player's; empty until the countdown.
  rt::Ref<vexel::group::VxTypedGroup> strumLineNotes = rt::make<vexel::group::VxTypedGroup>();
  bool isDead = false;
  double healthGain = 0.4;
  int32_t healthLoss = 6;
  bool unifiedSustains = false;
  bool instakillOnMiss = false;
  bool cpuControlled = false;
  bool practiceMode = false;
  double BF_X = 770, BF_Y = 100, DAD_X = 100, DAD_Y = 100, GF_X = 400, GF_Y = 130;
  static bool changedDifficulty;
  static bool chartingMode;
  int32_t songScore = 0, songHits = 0, songMisses = 0, combo = 0;
  double health = 1;
  int32_t totalPlayed = 0;
  double totalNotesHit = 0;
  double ratingPercent = 0;
  rt::String ratingName = "?";
  rt::String ratingFC;
  bool transitioning = false;

  // Stores the health as given.
  double set_health(double value);
  // Publishes the counters, asks the scripts, then recomputes the rating percent and
  // name from the hit counts (unless a script answers Function_Stop) and publishes them.
  void RecalculateRating(bool badHit = false);

  // Shows a line of the scripts' messages at the top left, whatever the debug mode.
  void addTextToDebug(const rt::String& text, int32_t color);
  rt::Value callOnLuas(const rt::String& funcToCall, rt::Args args = {}, bool ignoreStops = false,
                       const rt::Ref<backend::TextList>& exclusions = nullptr,
                       const rt::Ref<rt::DynArray>& excludeValues = nullptr);
  void setOnLuas(const rt::String& variable, const rt::Value& arg,
                 const rt::Ref<backend::TextList>& exclusions = nullptr);
  // Starts the script at the path (mods first, then the shared assets) unless it runs.
  bool startLuasNamed(const rt::String& luaFile);
  // A script sprite, else (with texts) a script text, else a sprite kept in variables.
  rt::Ref<vexel::VxSprite> getLuaObject(const rt::String& tag, bool text = true);
  // Runs a chart event at once: the stages' eventCalled, then the scripts' "onEvent".
  void triggerEvent(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                    double strumTime);
  // "onDestroy" to every script, then each is stopped and the list emptied.
  void stopScripts();
};

}  // namespace states
