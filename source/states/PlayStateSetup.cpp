// Building one song's play: cameras, stage, characters and the layers they draw in.
#include "source/backend/BaseStage.h"
#include "source/states/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace states {

void PlayState::create() {
  instance = rt::Ref<PlayState>(this);
  MusicBeatState::create();
  camGame = vexel::VxG::camera;
  camHUD = rt::make<vexel::VxCamera>();
  camOther = rt::make<vexel::VxCamera>();
  camHUD->bgColor = 0;
  camOther->bgColor = 0;
  vexel::VxG::cameras->add(camHUD, false);
  vexel::VxG::cameras->add(camOther, false);
  luaDebugGroup = rt::make<vexel::group::VxTypedGroup>();
  auto top = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
  top->push(camOther);
  luaDebugGroup->set_cameras(top);
  add(luaDebugGroup);
  radorurivGroup = rt::make<vexel::group::VxSpriteGroup>(BF_X, BF_Y);
  dadGroup = rt::make<vexel::group::VxSpriteGroup>(DAD_X, DAD_Y);
  gfGroup = rt::make<vexel::group::VxSpriteGroup>(GF_X, GF_Y);
  if (curStage == "stage") {
    if (const rt::ClassInfo* stage = rt::Type::resolveClass("states.stages.StageWeek1")) rt::Type::createInstance(stage, {});
  }
  add(gfGroup);
  add(dadGroup);
  add(radorurivGroup);
  stagesFunc([](backend::BaseStage& stage) { stage.createPost(); });
}

}  // namespace states
