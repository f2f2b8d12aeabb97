#pragma once
// The screen on which one song is played: its characters, note and event queues,
// cameras, interface, counters, scripts and the objects scripts made, with the statics
// (chart, story run, rating table) that outlive it. Every field and method is reachable
// by name, for scripts and the reflection callbacks.
//
// Method bodies live by concern: PlayState.cpp (record, setters, small services),
// PlayStateSetup.cpp (create and its services), PlayStateSong.cpp (song generation),
// PlayStateScripts.cpp (script dispatch), PlayStateRating.cpp (rating, score text,
// icons), PlayStateJudge.cpp (judged hits and their pop-up, misses),
// PlayStateNotes.cpp (countdown, beats, notes, the event queue),
// PlayStateEvents.cpp (the built-in chart events), PlayStateCamera.cpp (camera
// targeting), PlayStateInput.cpp (note keys and lanes), PlayStateHits.cpp (hits of the
// player's and the opponent's notes), PlayStateClock.cpp (the frame update, song start,
// song clock and audio alignment, steps, sections, focus), PlayStateDialogue.cpp (the
// dialogue box and what follows it), PlayStateEnding.cpp (end of song, death,
// sub-states, tear-down).
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/BaseStage.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/PlayRun.h"
#include "source/backend/Rating.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/StrumNote.h"
#include "source/veradid/HScript.h"
#include "source/veradid/JambleLua.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/display/VxRuntimeShader.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace backend::chart {
struct EventEntry;
}

namespace states {

class PlayState : public backend::MusicBeatState {
  RT_CLASS(PlayState, backend::MusicBeatState, "states.PlayState")
 public:
  template <class T> using TagMap = rt::StringMap<rt::Ref<T>>;
  using CharacterMap = TagMap<objects::Character>;
  using Group = vexel::group::VxTypedGroup;
  using SpriteGroup = vexel::group::VxTypedSpriteGroup;
  using EventNote = rt::Record;  // strumTime, event, value1, value2; read by field name
  using EventList = rt::Array<rt::Ref<EventNote>>;
  using NoteList = rt::Array<rt::Ref<objects::Note>>;
  using LuaList = rt::Array<rt::Ref<veradid::JambleLua>>;
  using HScriptList = rt::Array<rt::Ref<veradid::HScript>>;
  using ShaderSources = rt::Array<rt::String>;  // fragment, vertex; either may be null

  // ---- statics ----
  // The play run's shared statics live in backend::PlayRun; these are its names here.
  static int32_t& STRUM_X;
  static int32_t& STRUM_X_MIDDLESCROLL;
  // Rows [name, upper bound of the rating percent], worst first.
  static rt::Ref<rt::DynArray> ratingStuff;
  static rt::Ref<vexel::VxSprite> punch;
  static rt::Ref<vexel::VxSprite> time;
  static rt::Ref<vexel::VxSprite> hits;
  static rt::String curStage;
  static rt::String& stageUI;
  static rt::Ref<rt::Record>& SONG;
  // SONG written by name: a chart record, or a Song as the record of its fields.
  static rt::Ref<rt::Record> setSongByName(rt::Value song);
  static bool& isStoryMode;
  static int32_t& storyWeek;
  static rt::Ref<backend::TextList> storyPlaylist;
  static int32_t& storyDifficulty;
  static rt::Ref<vexel::VxObject> prevCamFollow;
  static bool changedDifficulty;
  static bool chartingMode;
  static int32_t campaignScore;
  static int32_t campaignMisses;
  static bool& seenCutscene;
  static int32_t deathCounter;
  static double& daPixelZoom;
  static rt::Ref<PlayState> instance;
  static double startOnTime;

  static int32_t sortByTime(const rt::Value& a, const rt::Value& b);
  static int32_t sortHitNotes(const rt::Ref<objects::Note>& a, const rt::Ref<objects::Note>& b);
  static int32_t getKeyFromEvent(const rt::Ref<backend::TextList>& arr, int32_t key);
  // The interface style is "pixel" or a name ending in "-pixel".
  static bool get_isPixelStage();

  // ---- instance fields, in the order scripts list them ----
  bool isCameraOnForcedPos = false;
  rt::Ref<CharacterMap> radorurivMap;
  rt::Ref<CharacterMap> dadMap;
  rt::Ref<CharacterMap> gfMap;
  // Values scripts keep and share by name; a key may hold null.
  rt::Ref<rt::StringMap<rt::Value>> variables;
  rt::Ref<HScriptList> hscriptArray;
  rt::Ref<backend::TextList> instancesExclude;
  rt::Ref<TagMap<vexel::tweens::VxTween>> modchartTweens;
  rt::Ref<TagMap<vexel::VxSprite>> modchartSprites;
  rt::Ref<TagMap<vexel::util::VxTimer>> modchartTimers;
  rt::Ref<TagMap<vexel::sound::VxSound>> modchartSounds;
  rt::Ref<TagMap<vexel::text::VxText>> modchartTexts;
  rt::Ref<TagMap<vexel::util::VxSave>> modchartSaves;
  double BF_X = 0, BF_Y = 0, DAD_X = 0, DAD_Y = 0, GF_X = 0, GF_Y = 0;
  rt::Ref<vexel::tweens::VxTween> songSpeedTween;
  double songSpeed = 0;
  rt::String songSpeedType;
  double noteKillOffset = 0;
  double playbackRate = 0;
  rt::Ref<SpriteGroup> radorurivGroup, dadGroup, gfGroup;
  double spawnTime = 0;
  rt::Ref<vexel::sound::VxSound> inst, vocals, opponentVocals;
  rt::Ref<objects::Character> dad, gf, radoruriv;
  rt::Ref<Group> notes;
  rt::Ref<NoteList> unspawnNotes;
  rt::Ref<EventList> eventNotes;
  rt::Ref<vexel::VxObject> camFollow;
  // The receptors: the opponent's four lanes, then the player's.
  rt::Ref<Group> strumLineNotes, opponentStrums, playerStrums;
  rt::Ref<Group> grpNoteSplashes;
  bool camZooming = false;
  double camZoomingMult = 0;
  double camZoomingDecay = 0;
  rt::String curSong;
  int32_t gfSpeed = 0;
  double health = 0;
  int32_t combo = 0;
  rt::Ref<objects::Bar> healthBar, timeBar;
  double songPercent = 0;
  rt::Ref<rt::Array<rt::Ref<backend::Rating>>> ratingsData;
  bool generatedMusic = false;
  bool endingSong = false;
  bool startingSong = false;
  bool updateTime = false;
  double healthGain = 0;
  int32_t healthLoss = 0;
  bool unifiedSustains = false;
  bool instakillOnMiss = false;
  bool cpuControlled = false;
  bool practiceMode = false;
  double botplaySine = 0;
  rt::Ref<vexel::text::VxText> botplayTxt;
  rt::Ref<objects::HealthIcon> iconP1, iconP2;
  rt::Ref<vexel::VxCamera> camHUD, camGame, camOther;
  double cameraSpeed = 0;
  int32_t songScore = 0, songHits = 0, songMisses = 0;
  rt::Ref<vexel::text::VxText> scoreTxt, timeTxt;
  rt::Ref<vexel::tweens::VxTween> scoreTxtTween;
  double defaultCamZoom = 0;
  rt::Ref<backend::TextList> singAnimations;
  bool inCutscene = false;
  bool skipCountdown = false;
  double songLength = 0;
  rt::Ref<rt::Array<double>> radorurivCameraOffset, opponentCameraOffset, girlfriendCameraOffset;
  rt::String storyDifficultyText, detailsText, detailsPausedText;
  rt::Ref<rt::Array<int32_t>> keysPressed;
  double radorurivIdleTime = 0;
  bool radorurivIdled = false;
  // Lua scripts in start order: the order every event reaches them.
  rt::Ref<LuaList> luaArray;
  rt::Ref<Group> luaDebugGroup;
  rt::String introSoundsSuffix;
  rt::Ref<backend::TextList> keysArray;
  rt::String songName;
  // Replaceable functions: bound to the built-ins when the object is made, always called
  // through the field (see callReplaceable).
  rt::Value startCallback, endCallback;
  int32_t dialogueCount = 0;
  // The open dialogue box.
  rt::Ref<cutscenes::DialogueBoxVorn> vornDialogue;
  rt::Ref<vexel::util::VxTimer> startTimer, finishTimer;
  rt::Ref<vexel::VxSprite> countdownReady, countdownSet, countdownGo;
  rt::Value updateScore, fullComboFunction;
  int32_t debugNum = 0;
  rt::Ref<backend::TextList> noteTypes, eventsPushed;
  bool skipArrowStartTween = false;
  bool autoUpdateRPC = false;
  bool paused = false;
  bool canReset = false;
  bool startedCountdown = false;
  bool canPause = false;
  bool freezeCamera = false;
  bool allowDebugKeys = false;
  rt::Value updateIconsScale, updateIconsPosition;
  bool iconsAnimations = false;
  bool isDead = false;
  rt::Ref<vexel::tweens::VxTween> cameraTwn;
  bool transitioning = false;
  int32_t totalPlayed = 0;
  double totalNotesHit = 0;
  bool showCombo = false, showComboNum = false, showRating = false;
  rt::Ref<SpriteGroup> comboGroup, uiGroup;
  rt::Ref<Group> noteGroup;
  rt::Ref<rt::Array<bool>> strumsBlocked;
  int32_t lastStepHit = 0, lastBeatHit = 0;
  rt::String ratingName;
  double ratingPercent = 0;
  rt::String ratingFC;
  rt::Ref<TagMap<ShaderSources>> runtimeShaders;

  // Every field null, 0 or false, the replaceable functions bound to the built-ins: what
  // making the class by name without its constructor gives.
  PlayState();
  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);

  // ---- overrides ----
  void destroy() override;
  void update(double elapsed) override;
  void create() override;
  void openSubState(rt::Ref<vexel::VxSubState> subState) override;
  void closeSubState() override;
  void onFocusLost() override;
  void onFocus() override;
  void stepHit() override;
  void beatHit() override;
  void sectionHit() override;

  // ---- set-up ----
  void addCharacterToList(const rt::String& newCharacter, int32_t type);
  rt::Ref<vexel::addons::display::VxRuntimeShader> createRuntimeShader(const rt::String& name);
  rt::Ref<vexel::VxBasic> addBehindGF(const rt::Ref<vexel::VxBasic>& obj);
  rt::Ref<vexel::VxBasic> addBehindBF(const rt::Ref<vexel::VxBasic>& obj);
  rt::Ref<vexel::VxBasic> addBehindDad(const rt::Ref<vexel::VxBasic>& obj);

  // ---- song generation ----
  void generateSong(const rt::String& dataPath);
  void generateStaticArrows(int32_t player);
  void eventPushed(const rt::Ref<EventNote>& event);
  void eventPushedUnique(const rt::Ref<EventNote>& event);
  double eventEarlyTrigger(const rt::Ref<EventNote>& event);

  // ---- script dispatch ----
  // Lua scripts first, then (unless a Lua answer decided) HScript scripts.
  rt::Value callOnScripts(const rt::String& funcToCall, rt::Args args = {}, bool ignoreStops = false,
                          const rt::Ref<backend::TextList>& exclusions = nullptr,
                          const rt::Ref<rt::DynArray>& excludeValues = nullptr);
  rt::Value callOnLuas(const rt::String& funcToCall, rt::Args args = {}, bool ignoreStops = false,
                       const rt::Ref<backend::TextList>& exclusions = nullptr,
                       const rt::Ref<rt::DynArray>& excludeValues = nullptr);
  rt::Value callOnHScript(const rt::String& funcToCall, rt::Args args = {}, bool ignoreStops = false,
                          const rt::Ref<backend::TextList>& exclusions = nullptr,
                          const rt::Ref<rt::DynArray>& excludeValues = nullptr);
  // Shows a line of the scripts' messages at the top left, whatever the debug mode.
  void addTextToDebug(const rt::String& text, int32_t color);
  void setOnScripts(const rt::String& variable, const rt::Value& arg,
                    const rt::Ref<backend::TextList>& exclusions = nullptr);
  void setOnLuas(const rt::String& variable, const rt::Value& arg,
                 const rt::Ref<backend::TextList>& exclusions = nullptr);
  void setOnHScript(const rt::String& variable, const rt::Value& arg,
                    const rt::Ref<backend::TextList>& exclusions = nullptr);
  // Starts the script at the path (mods first, then the shared assets) unless it runs.
  bool startLuasNamed(const rt::String& luaFile);
  bool startHScriptsNamed(const rt::String& scriptFile);
  void initHScript(const rt::String& file);
  // Lists a Lua script that has just started.
  void addLua(const rt::Ref<veradid::JambleLua>& script);
  void startCharacterScripts(const rt::String& name);
  bool initLuaShader(const rt::String& name);
  // "onDestroy" to every script, then each is stopped and the lists emptied; a script that
  // a script took out of the lists is stopped too.
  void stopScripts();
  // Calls one of the replaceable function fields. A script may have stored null or a
  // non-function there: then the call is skipped (it gives null) and the song plays on. The
  // first skip says "ERROR (field) - Null Function Pointer" in red; the next say nothing
  // until the field has held a function again.
  rt::Value callReplaceable(const char* field, const rt::Value& function, rt::Args args = {});

  // ---- countdown ----
  bool startCountdown();
  void cacheCountdown();
  // Starts decoding what cacheCountdown loads, on workers, as the set-up begins.
  void decodeCountdownAhead();
  rt::Ref<vexel::VxSprite> createCountdownSprite(const rt::String& image, bool antialias);

  // ---- rating, score text, icons ----
  void RecalculateRating(bool badHit = false);
  void doScoreBop();
  void cachePopUpScore();
  // Starts decoding what cachePopUpScore loads, on workers, as the set-up begins.
  void decodePopUpScoreAhead();
  std::vector<rt::String> popUpScoreImages();

  // ---- beats, notes, events ----
  void characterBopper(int32_t beat);
  void checkEventNote();
  void clearNotesBefore(double time);
  void invalidateNote(const rt::Ref<objects::Note>& note);
  void makeEvent(const rt::Value& event, int32_t i);
  // Runs a chart event at once: the built-in handling, the stages' eventCalled, then the
  // scripts' "onEvent".
  void triggerEvent(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                    double strumTime);

  // ---- end of song, death ----
  void finishSong(bool ignoreNoteOffset = false);
  bool endSong();
  void KillNotes();
  void checkForAchievement(const rt::Ref<backend::TextList>& achievesToCheck = nullptr);
  bool doDeathCheck(bool skipHealthCheck = false);

  // ---- setters and the rest of the play ----
  double set_songSpeed(double value);
  double set_playbackRate(double value);
  double set_health(double value);
  void reloadHealthBarColors();
  // A script sprite, else (with texts) a script text, else a sprite kept in variables.
  rt::Ref<vexel::VxSprite> getLuaObject(const rt::String& tag, bool text = true);
  void startCharacterPos(const rt::Ref<objects::Character>& character, bool gfCheck = false);
  void startVideo(const rt::String& name);
  void startAndEnd();
  void startDialogue(const rt::Value& dialogueFile, const rt::String& song = nullptr);
  void setSongTime(double time);
  void startNextDialogue();
  void skipDialogue();
  void startSong();
  void resetRPC(bool showTime = false);
  void resyncVocals();
  void openPauseMenu();
  void openChartEditor();
  void openCharacterEditor();
  void moveCameraSection(const rt::Value& sec = {});
  void moveCamera(bool isDad);
  void tweenCamIn();
  void popUpScore(const rt::Ref<objects::Note>& note = nullptr);
  void onKeyPress(const rt::Value& event);
  void keyPressed(int32_t key);
  void onKeyRelease(const rt::Value& event);
  void keyReleased(int32_t key);
  void keysCheck();
  void noteMiss(const rt::Ref<objects::Note>& daNote);
  void noteMissPress(int32_t direction = 1);
  void noteMissCommon(int32_t direction, const rt::Ref<objects::Note>& note = nullptr);
  void opponentNoteHit(const rt::Ref<objects::Note>& note);
  void goodNoteHit(const rt::Ref<objects::Note>& note);
  void spawnNoteSplashOnNote(const rt::Ref<objects::Note>& note);
  void spawnNoteSplash(double x, double y, int32_t data, const rt::Ref<objects::Note>& note = nullptr);
  void playerDance();
  void strumPlayAnim(bool isDad, int32_t id, double time);

  // ---- input and hits (PlayStateInput.cpp, PlayStateHits.cpp) ----
  // Scripts fill strumsBlocked; a lane past its end is not blocked.
  bool laneBlocked(int32_t lane) const;
  // The receptor of a lane of one side, or null past the side's line.
  static rt::Ref<objects::StrumNote> laneStrum(const rt::Ref<Group>& side, int32_t lane);

  // Pieces know their head only weakly, yet a head hit or missed leaves play before its
  // trail does, which still asks whether it was hit: the heads out of play are kept here
  // until the last piece of their trail has left too.
  rt::Ref<NoteList> spentHeads;
  void keepHeadForItsTrail(const rt::Ref<objects::Note>& removed, const rt::Ref<objects::Note>& head);

 private:
  // Every script the state started, as the lists above may no longer hold it: a script can
  // empty a slot by name. Weak, so a dropped script nothing holds is gone as before; one
  // that still lives (an interpreter holds its own functions) is stopped with the rest.
  std::vector<rt::WeakRef<veradid::JambleLua>> startedLuas_;
  std::vector<rt::WeakRef<veradid::HScript>> startedHScripts_;

  // ---- note keys held through a pause (PlayStateInput.cpp) ----
  // Opening the pause menu lets every key go (the engine resets its input for the menu),
  // while the player may keep a note key down through it. The keyboard's note keys down
  // when the game pauses are remembered, and key-ups while paused mark them let go.
  struct KeyDownAtPause {
    int32_t lane, code;
    bool letGo;
  };
  std::vector<KeyDownAtPause> keysDownAtPause_;
  // A gamepad is polled, so its lanes held at the pause are remembered as lanes; one no
  // longer held at the resume is released then (its let-go fell in the pause).
  std::vector<int32_t> padLanesHeldAtPause_;
  void rememberKeysDownAtPause();
  void noteKeyWhilePaused(int32_t code, bool down);
  // At the resume a remembered key still down is held again (not pressed anew), and a
  // remembered lane with no key down any more is released then.
  void resumeKeysDownAtPause();
  bool laneKeyDown(int32_t lane) const;

  // ---- judging (PlayStateJudge.cpp) ----
  // The image names and smoothing of the pop-ups for the stage's interface style.
  struct PopUpStyle {
    rt::String prefix, suffix;
    bool antialias = true;
    rt::String image(const rt::String& name) const;
  };
  static PopUpStyle popUpStyle();
  // Destroys and removes what the last pop-up put into the combo group.
  void clearPopUp();
  void showPopUp(const rt::Ref<backend::Rating>& rating, int32_t shownCombo);
  // The last pop-up's fades by the sprite they fade: a clear ends those of the sprites it
  // destroys; a combo image that never joined the group fades on to its own end.
  struct PopUpFade {
    rt::WeakRef<vexel::VxSprite> sprite;
    rt::WeakRef<vexel::tweens::VxTween> tween;
  };
  std::vector<PopUpFade> popUpFades_;
  void playMissAnimation(int32_t direction, const rt::Ref<objects::Note>& note, int32_t lastCombo);
  // A note event: to the Lua scripts with the note's index, lane, type and sustain flag,
  // then, unless a Lua script stopped it, to the HScript scripts with the note. The lane
  // is the note's noteData unless the event gives it in a form of its own.
  void callNoteEvent(const rt::String& event, const rt::Ref<objects::Note>& note, const rt::Value& lane = {});
  // The same with the type and sustain flag given: a hit tells both of its events what
  // the note was when the hit began, whatever a script changed in between.
  void callNoteEvent(const rt::String& event, const rt::Ref<objects::Note>& note, const rt::Value& lane,
                     const rt::Value& type, bool sustain);

  // ---- the stages of create (PlayStateSetup.cpp), in their order ----
  // The run's settings: callbacks, the instance, playback rate, keys and modifiers.
  void setUpRun();
  // The game, interface and top cameras, and the splash group.
  void setUpCameras();
  // The chart (the first song when none is set), its tempo and the difficulty's name.
  void setUpChart();
  // The stage file's settings (a dummy's when there is none): zoom, look, positions and
  // camera offsets. The stage file back.
  rt::Ref<rt::Record> setUpStage();
  void decodeSheetsAhead(const rt::Ref<rt::Record>& stageData);
  // The character layers, the built-in stage and the scripts of the stage and the game.
  void setUpStageLayers();
  // The three characters and their scripts; where the camera starts back.
  vexel::math::VxPoint setUpCharacters(const rt::Ref<rt::Record>& stageData);
  // The note, combo and interface layers, the time bar, the strum line and the first
  // splash (made ahead, invisible).
  void setUpInterfaceLayers(bool smooth);
  void followCamera(vexel::math::VxPoint camPos);
  // The health bar and icons, the score and the bot-play text.
  void setUpHealthAndScore(bool smooth);
  // The note types' and events' scripts, the events' early triggers, the song's scripts.
  void startSongScripts();
  // Start callback, key listeners, sounds and music asked for, scripts' onCreatePost.
  void finishCreate();

  // Starts every ".lua" and ".hx" file of the sub-path's folders (shared assets, global
  // mods, "mods/", the current mod; each folder once).
  void startScriptsIn(const rt::String& subPath);
  rt::Ref<vexel::VxBasic> addBehind(const rt::Ref<SpriteGroup>& layer, const rt::Ref<vexel::VxBasic>& obj);
  // One countdown tick: the timer's loops left and the tick counter (0 to 4).
  void countdownTick(int32_t loopsLeft, int32_t counter);
  // Parts of the frame update: the song clock with the music start and the time bar,
  // the zooms easing back, and notes joining play as they enter the spawn window.
  void advanceSongClock();
  void relaxZoom(double elapsed);
  void spawnNotes();
  // The presence's state line: the song's name and the difficulty.
  rt::String presenceState() const;
  // The per-note step of a frame after the countdown started.
  void noteStep(const rt::Ref<objects::Note>& note, double fakeCrochet);
  // The built-ins the replaceable fields start bound to.
  void builtinUpdateScore(bool miss);
  void builtinFullComboFunction();
  void builtinUpdateIconsScale(double elapsed);
  void builtinUpdateIconsPosition();
  // "Change Character" on one side (0 player, 1 opponent, 2 girlfriend).
  void changeCharacter(int32_t side, const rt::String& name);
  // The by-name forms of the dispatch, which take the arguments as one array.
  rt::Value callOnScriptsByName(const rt::String& funcToCall, const rt::Ref<rt::DynArray>& args, bool ignoreStops,
                                const rt::Ref<backend::TextList>& exclusions, const rt::Ref<rt::DynArray>& excludeValues);
  rt::Value callOnLuasByName(const rt::String& funcToCall, const rt::Ref<rt::DynArray>& args, bool ignoreStops,
                             const rt::Ref<backend::TextList>& exclusions, const rt::Ref<rt::DynArray>& excludeValues);
  rt::Value callOnHScriptByName(const rt::String& funcToCall, const rt::Ref<rt::DynArray>& args, bool ignoreStops,
                                const rt::Ref<backend::TextList>& exclusions, const rt::Ref<rt::DynArray>& excludeValues);
  // The replaceable fields whose last call was skipped, said once (see callReplaceable).
  std::vector<std::string_view> skippedReplaceables_;
  // The setters and the song's moves by name: a rate or speed the clock and the notes
  // cannot run at, or a time that is no number, is refused (vexel/system/ScriptRanges.h).
  double setPlaybackRateByName(double value);
  double setSongSpeedByName(double value);
  void setSongTimeByName(double time);
  void clearNotesBeforeByName(double time);
  // The chart's tempo the clock takes: the chart's own, or the clock's when a chart may
  // not have it (set-up has said so).
  double chartTempo() const;
  // The chart file's checks on the chart play takes, each fault said on the debug text.
  void checkChart();
  // Says a fault of the chart play takes on the debug text.
  void sayChartFault(const rt::String& fault);
  // Queues the chart event and hands it to the stages and scripts.
  void pushEvent(const backend::chart::EventEntry& event);
};

}  // namespace states
