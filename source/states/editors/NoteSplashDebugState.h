#pragma once
// The note-splash editor: a splash skin's animation sets played over the four receptors,
// set by set, with every direction's offset and the skin's frame-rate range tuned by keys
// and steppers and written back as the skin's configuration text beside its image.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"

namespace states::editors {

class NoteSplashDebugState : public backend::MusicBeatState {
  RT_CLASS(NoteSplashDebugState, backend::MusicBeatState, "states.editors.NoteSplashDebugState")
 public:
  using Pair = rt::Ref<rt::Array<double>>;
  using Stepper = rt::Ref<vexel::addons::ui::VxUINumericStepper>;
  using Text = rt::Ref<vexel::text::VxText>;

  static rt::String defaultTexture;

  rt::Ref<rt::Record> config;
  int32_t forceFrame = -1;
  int32_t curSelected = 0;
  int32_t maxNotes = 4;
  rt::Ref<vexel::VxSprite> selection;
  rt::Ref<vexel::group::VxTypedGroup> notes;
  rt::Ref<vexel::group::VxTypedGroup> splashes;
  rt::Ref<vexel::addons::ui::VxInputText> imageInputText;
  rt::Ref<vexel::addons::ui::VxInputText> nameInputText;
  Stepper stepperMinFps;
  Stepper stepperMaxFps;
  Text offsetsText;
  Text curFrameText;
  Text curAnimText;
  Text savedText;
  Pair selecArr;
  rt::Ref<vexel::VxSprite> missingTextBG;
  Text missingText;
  int32_t curAnim = 1;
  double visibleTime = 0;
  double pressEnterToSave = 0;
  rt::String textureName;
  rt::String texturePath = "";
  Pair copiedArray;
  int32_t maxAnims = 0;
  int32_t maxFrame = 0;

  void construct(rt::Ref<vexel::addons::transition::TransitionData> transIn = nullptr,
                 rt::Ref<vexel::addons::transition::TransitionData> transOut = nullptr);

  void destroy() override;
  void update(double elapsed) override;
  void create() override;
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;

  void loadFrames();
  void reloadAnims();
  bool addAnimAndCheck(const rt::Ref<vexel::VxSprite>& spr, const rt::String& name, const rt::String& anim,
                       int32_t framerate = 24, bool loop = false);
  void changeAnim(int32_t change = 0);
  void changeSelection(int32_t change = 0);
  Pair selectedArray(int32_t sel = -1);
  void updateOffsetText();
  void saveFile();

  // The splash of that direction, or null.
  rt::Ref<vexel::VxSprite> splash(int32_t index) const;
  // Where saveFile writes: the found image's path with its last ".png" made ".txt" and a
  // leading library prefix dropped. The file must sit beside its own image and bear its
  // name: cutting at the first ".png" would send "my.png/x.png" into "my.txt", another
  // sheet's file, and cutting at any ":" would drop the folders of a name that holds one
  // ("images/a:b.png" into "b.txt" in the working folder). So only the last ".png" goes, and
  // only a colon that a "/" follows counts as a library prefix.
  rt::String configPath() const;
  // The configuration as the file holds it.
  static rt::String configText(const rt::Ref<rt::Record>& config);

 private:
  void onImageInput(rt::String text, rt::String action);
  void onNameInput(rt::String text, rt::String action);
  void showLoadError(const rt::String& typed);
  void hideLoadError();
  void moveSelected(double x, double y);
  void forceFrameOnSplashes();
  bool justPressed(int32_t key) const;
  bool pressed(int32_t key) const;
};

}  // namespace states::editors
