#pragma once
// The title screen. Its first visit finishes the start-up (mods, save, preferences,
// scores, full screen); each visit plays the title picture's entrances and waits for a
// confirm, which opens the main menu (or the outdated-version notice) a second later.
// The intro ends on the title music's first beat, or at once on an early confirm.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Alphabet.h"
#include "source/shaders/ColorSwap.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"

namespace states {

class TitleState : public backend::MusicBeatState {
  RT_CLASS(TitleState, backend::MusicBeatState, "states.TitleState")
 public:
  using IntroEntry = rt::Array<rt::String>;
  using IntroEntries = rt::Array<rt::Ref<IntroEntry>>;

  // Key codes of the three volume actions: the preferences' lists, under these names.
  static rt::Ref<rt::DynArray>& muteKeys;
  static rt::Ref<rt::DynArray>& volumeDownKeys;
  static rt::Ref<rt::DynArray>& volumeUpKeys;
  static bool initialized;
  static rt::String updateVersion;
  static bool playJingle;
  static bool closedState;
  // The three easter-egg keywords, in the order of their jingles.
  static const char* const kJingleKeywords[3];

  rt::Ref<vexel::VxSprite> blackScreen;
  rt::Ref<vexel::group::VxTypedGroup> credGroup;
  rt::Ref<objects::Alphabet> credTextShit;
  rt::Ref<vexel::group::VxTypedGroup> textGroup;
  rt::Ref<vexel::VxSprite> ngSpr;
  rt::Ref<IntroEntry> curWacky;
  rt::Ref<vexel::VxSprite> wackyImage;
  bool mustUpdate = false;
  rt::Ref<rt::Record> titleJSON;
  rt::Ref<vexel::VxSprite> logoBl;
  rt::Ref<vexel::VxSprite> blackfade;
  rt::Ref<vexel::VxSprite> clouds;
  rt::Ref<vexel::VxSprite> gorvick;
  rt::Ref<vexel::VxSprite> pimbrel;
  rt::Ref<vexel::VxSprite> torvel;
  rt::Ref<vexel::VxSprite> gfDance;
  bool danceLeft = false;
  rt::Ref<vexel::VxSprite> titleText;
  rt::Ref<shaders::ColorSwap> swagShader;
  bool transitioning = false;
  bool newTitle = false;
  double titleTimer = 0;
  int32_t sickBeats = 0;
  bool skippedIntro = false;
  bool increaseVolume = false;

  void construct();
  void create() override;
  void update(double elapsed) override;
  void beatHit() override;
  void startIntro();
  void skipIntro();

  rt::Ref<IntroEntries> getIntroTextShit();
  void createCoolText(rt::Ref<IntroEntry> textArray, double offset = 0);
  void addMoreText(const rt::String& text, double offset = 0);
  void deleteCoolText();

 private:
  void confirm();
  void endIntro();
  static void restartTitleMusic();
  rt::Ref<objects::Alphabet> introLine(const rt::String& text, int32_t line, double offset) const;
};

}  // namespace states
