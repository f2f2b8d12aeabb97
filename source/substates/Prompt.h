#pragma once
// A small modal question over the current screen: a grey rounded panel with a thin black
// border, a centred message and two buttons; a click runs that button's callback, if any,
// and closes it. With goAnyway it accepts as soon as it opens, showing nothing.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatSubstate.h"
#include "vexel/VxSprite.h"
#include "vexel/ui/VxButton.h"

namespace substates {

class Prompt : public backend::MusicBeatSubstate {
  RT_CLASS(Prompt, backend::MusicBeatSubstate, "substates.Prompt")
 public:
  int32_t selected = 0;
  rt::Value okc;
  rt::Value cancelc;
  rt::String theText;
  bool goAnyway = false;
  rt::Ref<vexel::VxSprite> panel;
  rt::Ref<vexel::VxSprite> panelbg;
  rt::Ref<vexel::ui::VxButton> buttonAccept;
  rt::Ref<vexel::ui::VxButton> buttonNo;
  int32_t cornerSize = 10;

  void construct(const rt::String& promptText = "", int32_t defaultSelected = 0, rt::Value okCallback = rt::Value(),
                 rt::Value cancelCallback = rt::Value(), bool acceptOnDefault = false,
                 const rt::String& option1 = nullptr, const rt::String& option2 = nullptr);

  void create() override;
  // A w x h graphic of the colour with its four corners rounded; the graphic is the
  // shared cached one of that size and colour.
  void makeSelectorGraphic(rt::Ref<vexel::VxSprite> panel, int32_t w, int32_t h, int32_t color);
  void drawCircleCornerOnSelector(rt::Ref<vexel::VxSprite> panel, bool flipX, bool flipY, int32_t color);

 private:
  void accept();
  void cancel();
};

}  // namespace substates
