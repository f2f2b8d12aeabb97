#pragma once
// The one stage built in code: back wall, floor, lights and curtains behind the
// characters, and the spotlight event with its darkening overlay and fog.
#include "source/backend/BaseStage.h"
#include "source/objects/BGSprite.h"
#include "source/states/stages/objects/DorUrodedFog.h"

namespace states::stages {

class StageWeek1 : public backend::BaseStage {
  RT_CLASS(StageWeek1, backend::BaseStage, "states.stages.StageWeek1")
 public:
  rt::Ref<::objects::BGSprite> dorurodedBlack;
  rt::Ref<::objects::BGSprite> dorurodedLight;
  rt::Ref<objects::DorUrodedFog> dorurodedFog;

  void create() override;
  void eventPushed(const rt::Value& event) override;
  void eventCalled(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                   const rt::Value& flValue1, const rt::Value& flValue2, double strumTime) override;

 private:
  void makeSpotlight();
};

}  // namespace states::stages
