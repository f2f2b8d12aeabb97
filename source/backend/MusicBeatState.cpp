#include "source/backend/MusicBeatState.h"

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "source/backend/BaseStage.h"
#include "source/backend/BeatCounting.h"
#include "source/backend/Controls.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/backend/Mods.h"
#include "source/backend/VornCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace backend {

using vexel::VxG;
using vexel::addons::transition::VxTransitionableState;

RT_REGISTER(MusicBeatState)
void MusicBeatState::bind(rt::ClassBuilder<MusicBeatState>& c) {
  c.field("curSection", &MusicBeatState::curSection);
  c.field("stepsToDo", &MusicBeatState::stepsToDo);
  c.field("curStep", &MusicBeatState::curStep);
  c.field("curBeat", &MusicBeatState::curBeat);
  c.field("curDecStep", &MusicBeatState::curDecStep);
  c.field("curDecBeat", &MusicBeatState::curDecBeat);
  c.readOnly("controls", &MusicBeatState::get_controls);
  c.field("_vornCameraInitialized", &MusicBeatState::_vornCameraInitialized);
  c.field("stages", &MusicBeatState::stages);
  c.method("create", &MusicBeatState::create);
  c.method("update", &MusicBeatState::update, {"elapsed"});
  c.method("initVornCamera", &MusicBeatState::initVornCamera);
  c.method("stepHit", &MusicBeatState::stepHit);
  c.method("beatHit", &MusicBeatState::beatHit);
  c.method("sectionHit", &MusicBeatState::sectionHit);
  c.method("updateBeat", &MusicBeatState::updateBeat);
  c.method("updateCurStep", &MusicBeatState::updateCurStep);
  c.method("updateSection", &MusicBeatState::updateSection);
  c.method("rollbackSection", &MusicBeatState::rollbackSection);
  c.method("getBeatsOnSection", &MusicBeatState::getBeatsOnSection);
  c.method("stagesFunc", &MusicBeatState::stagesFuncByName, {"func"});
  c.method("get_controls", &MusicBeatState::get_controls);
  c.staticField("timePassedOnState", &MusicBeatState::timePassedOnState);
  c.staticMethod("getState", &MusicBeatState::getState);
  c.staticMethod("switchState", &MusicBeatState::switchState, {{"nextState", rt::Value()}});
  c.staticMethod("resetState", &MusicBeatState::resetState);
  c.staticMethod("startTransition", &MusicBeatState::startTransition, {{"nextState", rt::Value()}});
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>,
                rt::Ref<vexel::addons::transition::TransitionData>>({{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

double MusicBeatState::timePassedOnState = 0;

namespace {
constexpr double kFadeSeconds = 0.6;
}  // namespace

void MusicBeatState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                               rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  curSection = stepsToDo = curStep = curBeat = 0;
  curDecStep = curDecBeat = 0;
  _vornCameraInitialized = false;
  stages = rt::make<rt::Array<rt::Ref<BaseStage>>>();
  VxUIState::construct(std::move(transIn), std::move(transOut));
}

void MusicBeatState::create() {
  const bool skipFade = VxTransitionableState::skipNextTransOut;
  Mods::updatedOnState = false;
  if (!_vornCameraInitialized) initVornCamera();
  VxUIState::create();
  if (!skipFade) openSubState(rt::make<CustomFadeTransition>(kFadeSeconds, true));
  VxTransitionableState::skipNextTransOut = false;
  timePassedOnState = 0;
}

rt::Ref<VornCamera> MusicBeatState::initVornCamera() {
  auto camera = rt::make<VornCamera>();
  VxG::cameras->reset(camera);
  VxG::cameras->setDefaultDrawTarget(camera, true);
  _vornCameraInitialized = true;
  return camera;
}

void MusicBeatState::update(double elapsed) {
  timePassedOnState += elapsed;
  beats::count(*this);
  if (VxG::save && !VxG::save->data.isNull()) rt::Reflect::setField(VxG::save->data, "fullscreen", VxG::get_fullscreen());
  stagesFunc([elapsed](BaseStage& stage) { stage.update(elapsed); });
  VxUIState::update(elapsed);
}

void MusicBeatState::updateCurStep() { beats::updateCurStep(*this); }
void MusicBeatState::updateBeat() { beats::updateBeat(*this); }
void MusicBeatState::updateSection() { beats::updateSection(*this); }
void MusicBeatState::rollbackSection() { beats::rollbackSection(*this); }
double MusicBeatState::getBeatsOnSection() { return beats::beatsOfSection(curSection); }

void MusicBeatState::stepHit() {
  stagesFunc([this](BaseStage& stage) {
    stage.curStep = curStep;
    stage.curDecStep = curDecStep;
    stage.stepHit();
  });
  if (rt::imod(curStep, 4) == 0) beatHit();
}

void MusicBeatState::beatHit() {
  stagesFunc([this](BaseStage& stage) {
    stage.curBeat = curBeat;
    stage.curDecBeat = curDecBeat;
    stage.beatHit();
  });
}

void MusicBeatState::sectionHit() {
  stagesFunc([this](BaseStage& stage) {
    stage.curSection = curSection;
    stage.sectionHit();
  });
}

void MusicBeatState::stagesFunc(const std::function<void(BaseStage&)>& f) {
  if (!stages) return;
  // A stage may attach another while the walk runs: the walk sees the list as it was.
  const auto snapshot = stages->copy();
  for (const rt::Ref<BaseStage>& stage : *snapshot)
    if (stage && stage->exists && stage->active) f(*stage);
}

void MusicBeatState::stagesFuncByName(rt::Value f) {
  stagesFunc([&f](BaseStage& stage) { rt::callWith(f, rt::Ref<BaseStage>(&stage)); });
}

rt::Ref<Controls> MusicBeatState::get_controls() { return Controls::instance; }

rt::Ref<MusicBeatState> MusicBeatState::getState() {
  rt::Ref<vexel::VxState> state = VxG::get_state();
  if (!state) return nullptr;
  auto screen = rt::dynamicCast<MusicBeatState>(state);
  if (!screen) rt::throwInvalidCast();
  return screen;
}

void MusicBeatState::switchState(rt::Ref<vexel::VxState> nextState) {
  if (!nextState) nextState = VxG::get_state();
  if (nextState == VxG::get_state()) {
    resetState();
    return;
  }
  if (VxTransitionableState::skipNextTransIn) VxG::switchState(vexel::NextState::fromState(nextState));
  else startTransition(nextState);
  VxTransitionableState::skipNextTransIn = false;
}

void MusicBeatState::resetState() {
  if (VxTransitionableState::skipNextTransIn) VxG::resetState();
  else startTransition(nullptr);
  VxTransitionableState::skipNextTransIn = false;
}

void MusicBeatState::startTransition(rt::Ref<vexel::VxState> nextState) {
  rt::Ref<vexel::VxState> current = VxG::get_state();
  if (!nextState) nextState = current;
  if (current) current->openSubState(rt::make<CustomFadeTransition>(kFadeSeconds, false));
  CustomFadeTransition::finishCallback = rt::closure([nextState](rt::Args) {
    if (nextState == VxG::get_state()) VxG::resetState();
    else VxG::switchState(vexel::NextState::fromState(nextState));
    return rt::Value();
  });
}

}  // namespace backend
