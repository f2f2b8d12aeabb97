#pragma once
// The base of code-built stages: attached to the current screen when made, it gets the
// screen's frame, step, beat and section calls and the play state's lifecycle and event
// hooks, and reaches the play state's characters, cameras and flags by name.
#include <cstdint>
#include <optional>

#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxSpriteGroup.h"

namespace vexel { class VxSubState; }

namespace backend {

// The five countdown ticks handed to stages.
enum class Countdown : int32_t { THREE, TWO, ONE, GO, START };
const rt::EnumInfo& countdownEnum();

class BaseStage : public vexel::VxBasic {
  RT_CLASS(BaseStage, vexel::VxBasic, "backend.BaseStage")
 public:
  bool onPlayState = false;
  int32_t curBeat = 0;
  double curDecBeat = 0;
  int32_t curStep = 0;
  double curDecStep = 0;
  int32_t curSection = 0;

  // Attaches itself to the current screen's stages and runs create; with no screen it
  // logs and is destroyed.
  void construct();

  virtual void create() {}
  virtual void eventCalled(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                           const rt::Value& flValue1, const rt::Value& flValue2, double strumTime) {}
  virtual void eventPushed(const rt::Value& event) {}
  virtual void createPost() {}
  virtual void stepHit() {}
  virtual void beatHit() {}
  virtual void sectionHit() {}
  virtual void countdownTick(Countdown count, int32_t num) {}
  virtual void openSubState(const rt::Ref<vexel::VxSubState>& subState) {}
  virtual void closeSubState() {}
  virtual void eventPushedUnique(const rt::Value& event) {}

  // ---- on the screen, by name ----
  void add(const rt::Ref<vexel::VxBasic>& object);
  void insert(int32_t position, const rt::Ref<vexel::VxBasic>& object);
  void remove(const rt::Ref<vexel::VxBasic>& object);
  void addBehindGF(const rt::Ref<vexel::VxBasic>& object);
  void addBehindBF(const rt::Ref<vexel::VxBasic>& object);
  void addBehindDad(const rt::Ref<vexel::VxBasic>& object);
  void setDefaultGF(const rt::String& name);
  // ---- forwarded to the play state ----
  void setStartCallback(const rt::Value& function);
  void setEndCallback(const rt::Value& function);
  bool startCountdown();
  bool endSong();
  void moveCamera(bool isDad);
  void moveCameraSection();
  // The screen the stage belongs to, held weakly: the screen holds its stages.
  rt::Value get_game() const { return rt::Value(game_.lock()); }
  rt::Value set_game(const rt::Value& screen);

  // ---- shortcuts: read on the screen every time ----
  rt::Value screenField(const char* name) const;
  void setScreenField(const char* name, const rt::Value& value) const;
  bool get_paused() const { return screenBool("paused"); }
  rt::String get_songName() const;
  bool get_isStoryMode() const;
  bool get_seenCutscene() const;
  bool get_inCutscene() const { return screenBool("inCutscene"); }
  bool set_inCutscene(bool value);
  bool get_canPause() const { return screenBool("canPause"); }
  bool set_canPause(bool value);
  rt::Value get_members() const;
  rt::Value get_radoruriv() const { return screenCharacter("radoruriv"); }
  rt::Value get_dad() const { return screenCharacter("dad"); }
  rt::Value get_gf() const { return screenCharacter("gf"); }
  rt::Value get_radorurivGroup() const { return screenObject<vexel::group::VxTypedSpriteGroup>("radorurivGroup"); }
  rt::Value get_dadGroup() const { return screenObject<vexel::group::VxTypedSpriteGroup>("dadGroup"); }
  rt::Value get_gfGroup() const { return screenObject<vexel::group::VxTypedSpriteGroup>("gfGroup"); }
  rt::Value get_camGame() const { return screenObject<vexel::VxCamera>("camGame"); }
  rt::Value get_camHUD() const { return screenObject<vexel::VxCamera>("camHUD"); }
  rt::Value get_camOther() const { return screenObject<vexel::VxCamera>("camOther"); }
  rt::Value get_camFollow() const { return screenObject<vexel::VxObject>("camFollow"); }
  double get_defaultCamZoom() const;
  double set_defaultCamZoom(double value);

 private:
  // Typed reads of the screen's names: a value of another type reads as nothing.
  bool screenBool(const char* name) const;
  rt::Value screenCharacter(const char* name) const;
  template <class T>
  rt::Value screenObject(const char* name) const {
    const rt::Value v = screenField(name);
    return v.is<T>() ? v : rt::Value();
  }
  rt::WeakRef<rt::Object> game_;
  void addBehind(const char* group, const rt::Ref<vexel::VxBasic>& object);
  rt::Value call(const char* name, rt::Args args) const;
};

}  // namespace backend

template <>
struct rt::Convert<backend::Countdown> {
  static backend::Countdown from(const Value& v) {
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &backend::countdownEnum() ? static_cast<backend::Countdown>(e->index())
                                                           : backend::Countdown::THREE;
  }
  static Value to(backend::Countdown c) { return backend::countdownEnum().createByIndex(static_cast<int32_t>(c)); }
  static backend::Countdown empty() { return backend::Countdown::THREE; }
};
