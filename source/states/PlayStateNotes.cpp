// The play state while the song runs: chart events, beats and the notes' steps.
#include <cmath>

#include "runtime/Num.h"
#include "source/backend/BaseStage.h"
#include "source/states/PlayState.h"

namespace states {

void PlayState::triggerEvent(const rt::String& eventName, const rt::String& value1, const rt::String& value2,
                             double strumTime) {
  auto number = [](const rt::String& text) {
    const double n = text.isNull() ? std::nan("") : rt::parseFloat(text.view());
    return std::isnan(n) ? rt::Value() : rt::Value::exactFloat(n);
  };
  const rt::Value flValue1 = number(value1), flValue2 = number(value2);
  stagesFunc([&](backend::BaseStage& stage) {
    stage.eventCalled(eventName, value1, value2, flValue1, flValue2, strumTime);
  });
  const rt::Value args[] = {rt::Value(eventName), rt::Value(value1), rt::Value(value2),
                            rt::Value::exactFloat(strumTime)};
  callOnScripts("onEvent", args);
}

}  // namespace states
