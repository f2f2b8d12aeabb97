#pragma once
// The game's root display object. Added to the display root once preloading is done,
// it sets the whole game up when it reaches the stage: game size, script callback
// entry, controls, achievements, the engine's game object, the frame-rate counter, the
// stage settings, the crash handler and the presence client.
//
// The game's root-package classes (Main, Cache) live in the global namespace; the
// other packages are namespaces of their own (backend, debug, veradid, ...).
#include <cstdint>
#include <vector>

#include "platform/prism/DisplayObject.h"
#include "runtime/CallStack.h"
#include "runtime/Date.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/debug/FPSCounter.h"

class Main : public prism::Sprite {
  RT_CLASS(Main, prism::Sprite, "Main")
 public:
  // width, height (Int), initialState (a state class), zoom (Float; -1 fits the game
  // to the stage), framerate (Int), skipSplash, startFullscreen (Bool).
  rt::Ref<rt::Record> game;
  static rt::Ref<debug::FPSCounter>& fpsVar;  // debug::FPSCounter::shown

  // Makes a Main and adds it to the display root, which sets the game up.
  static void main();

  void construct();
  // The "addedToStage" listener; the event is not read.
  void init(rt::Value event = {});
  void setupGame();
  // The "uncaughtError" listener: writes the crash file, reports, and ends the process
  // with exit code 1.
  [[noreturn]] void onCrash(rt::Value event);
  // Drops the display kit's render cache of the sprite.
  static void resetSpriteCache(rt::Ref<prism::Sprite> sprite);

  // The game-size step of the set-up: with zoom -1, the largest zoom at which the game
  // record's size fits the stage, and the stage size at that zoom rounded up.
  void fitToStage(int32_t stageWidth, int32_t stageHeight);

  // Crash files: "./crash/VornEngine_" + the local date as 2024-08-03_14'05'09 + ".txt";
  // when that file exists, the first free of the same name with "_2", "_3"... added.
  static rt::String crashFileName(const rt::Date& date);
  static rt::String crashFilePath(const rt::Date& date);
  // The report for an error value and its call stack: "file (line N)" for each entry of
  // the stack that is a source position, then "\nUncaught Error: " + the error's text +
  // the closing text.
  static rt::String crashReport(const rt::Value& error, const std::vector<rt::StackEntry>& stack = {});
  // Native faults (segmentation fault, bus error, arithmetic error, illegal instruction,
  // abort) write a crash file too: "\nUncaught Signal: " + the signal and its address,
  // the native stack, the closing text; "Crash dump saved in" goes to standard error and
  // the process ends by the signal. The program entry installs it before anything else.
  static void watchNativeFaults();
};
