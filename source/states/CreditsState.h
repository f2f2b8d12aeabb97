#pragma once
// The credits screen: the rows of every enabled mod's "data/credits.txt" in mod-list
// order, then the game's own, as sprite-letter texts with their icons; the selected
// row's description at the bottom, its colour on the background and its link opened on
// accept. Title rows (one field) are headings the selection passes over.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/AttachedSprite.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"

namespace states {

class CreditsState : public backend::MusicBeatState {
  RT_CLASS(CreditsState, backend::MusicBeatState, "states.CreditsState")
 public:
  using Row = rt::Array<rt::String>;

  // The game's own link, on its last row.
  static constexpr const char* kOwnLink = "https://quillhart.dev/solvanne";

  int32_t curSelected = -1;
  rt::Ref<vexel::group::VxTypedGroup> grpOptions;
  rt::Ref<rt::Array<rt::Ref<objects::AttachedSprite>>> iconArray;
  rt::Ref<rt::Array<rt::Ref<Row>>> creditsStuff;
  rt::Ref<vexel::VxSprite> bg;
  rt::Ref<vexel::text::VxText> descText;
  int32_t intendedColor = 0;
  rt::Ref<vexel::tweens::VxTween> colorTween;
  double offsetThing = -75;
  bool quitting = false;
  double holdTime = 0;
  rt::Ref<vexel::tweens::VxTween> moveTween;

  void construct();
  void create() override;
  void update(double elapsed) override;
  void pushModCreditsToList(const rt::String& folder);
  bool unselectableCheck(int32_t num);
  void changeSelection(int32_t change = 0);

  // Field i of row num; the empty text for a field the row does not have.
  rt::String field(int32_t num, int32_t i) const;
};

}  // namespace states
