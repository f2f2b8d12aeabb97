#include "source/backend/BaseStage.h"

#include "runtime/Trace.h"
#include "source/backend/MusicBeatState.h"

namespace backend {

RT_REGISTER(BaseStage)
void BaseStage::bind(rt::ClassBuilder<BaseStage>& c) {
  c.field("curStep", &BaseStage::curStep);
  c.field("curDecStep", &BaseStage::curDecStep);
  c.field("curBeat", &BaseStage::curBeat);
  c.field("curDecBeat", &BaseStage::curDecBeat);
  c.field("curSection", &BaseStage::curSection);
  c.method("stepHit", &BaseStage::stepHit);
  c.method("beatHit", &BaseStage::beatHit);
  c.method("sectionHit", &BaseStage::sectionHit);
  c.constructor<>();
}

void BaseStage::construct() {
  VxBasic::construct();
  if (auto state = MusicBeatState::getState()) {
    state->stages->push(rt::Ref<BaseStage>(this));
  } else {
    RT_TRACE("Invalid state for the stage added!");
    destroy();
  }
}

}  // namespace backend
