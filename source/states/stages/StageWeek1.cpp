/*
 * Builds the stage scenery from back to front and runs the spotlight event. The event's overlay,
 * light and fog are made hidden when it is pushed, and eventCalled() then shows, aims or hides
 * them by the event's first number. The three are made together, so `dorurodedBlack` alone tells
 * whether they exist.
 */
#include "source/states/stages/StageWeek1.h"

#include <cmath>

#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxTimer.h"

namespace states::stages {

RT_REGISTER(StageWeek1)
void StageWeek1::bind(rt::ClassBuilder<StageWeek1>& c) {
  c.field("dorurodedBlack", &StageWeek1::dorurodedBlack);
  c.field("dorurodedLight", &StageWeek1::dorurodedLight);
  c.field("dorurodedFog", &StageWeek1::dorurodedFog);
  c.constructor<>();
}

namespace {
constexpr const char* kSpotlight = "Dor Uroded Spotlight";
}  // namespace

void StageWeek1::create() {
  using ::objects::BGSprite;
  // The hitbox is updated after scaling so that it fits the new size. The width is cut to whole
  // pixels: 1286 * 1.1 = 1414.6 becomes 1414.
  auto widen = [](const rt::Ref<BGSprite>& sprite, double factor) {
    sprite->setGraphicSize(std::trunc(sprite->width * factor));
    sprite->updateHitbox();
  };
  // The two lists must match what is added below: low quality returns after the floor, so lights
  // and curtains are not decoded for it.
  if (backend::ClientPrefs::data->lowQuality) backend::Paths::decodeAhead({"stageback", "stagefront"});
  else backend::Paths::decodeAhead({"stageback", "stagefront", "stage_light", "stagecurtains"});
  add(rt::make<BGSprite>("stageback", -600, -200, 0.9, 0.9));
  auto front = rt::make<BGSprite>("stagefront", -650, 600, 0.9, 0.9);
  widen(front, 1.1);
  add(front);
  if (backend::ClientPrefs::data->lowQuality) return;
  auto left = rt::make<BGSprite>("stage_light", -125, -100, 0.9, 0.9);
  widen(left, 1.1);
  add(left);
  auto right = rt::make<BGSprite>("stage_light", 1225, -100, 0.9, 0.9);
  widen(right, 1.1);
  right->flipX = true;
  add(right);
  auto curtains = rt::make<BGSprite>("stagecurtains", -500, -300, 1.3, 1.3);
  widen(curtains, 0.9);
  add(curtains);
}

void StageWeek1::makeSpotlight() {
  using ::objects::BGSprite;
  dorurodedBlack = rt::make<BGSprite>(nullptr, -800, -400, 0, 0);
  // On a 1280 by 720 screen the overlay spans -800 to 1760 across and -400 to 1040 down, beyond
  // every edge.
  dorurodedBlack->makeGraphic(vexel::VxG::width * 2, vexel::VxG::height * 2, static_cast<int32_t>(0xFF000000));
  dorurodedBlack->set_alpha(0.25);
  dorurodedBlack->visible = false;
  add(dorurodedBlack);
  dorurodedLight = rt::make<BGSprite>("spotlight", 400, -400);
  dorurodedLight->set_alpha(0.375);
  dorurodedLight->blend = prism::BlendMode::ADD;
  dorurodedLight->visible = false;
  add(dorurodedLight);
  dorurodedFog = rt::make<objects::DorUrodedFog>();
  dorurodedFog->set_visible(false);
  add(dorurodedFog);
}

void StageWeek1::eventPushed(const rt::Value& event) {
  if (rt::Reflect::field(event, "event").toText() == kSpotlight) makeSpotlight();
}

void StageWeek1::eventCalled(const rt::String& eventName, const rt::String&, const rt::String&,
                             const rt::Value& flValue1, const rt::Value&, double) {
  if (eventName != kSpotlight) return;
  // Fired without being pushed (a script's trigger): the objects are made first.
  if (!dorurodedBlack) makeSpotlight();
  // A value that is no number counts as 0 and so switches the spotlight off, as does any number
  // that rounds outside 1 to 3.
  const double number = flValue1.isNumber() ? flValue1.toFloat() : 0;
  // Halves round up: 0.5 becomes 1 and 2.5 becomes 3.
  const double rounded = std::floor(number + 0.5);
  const int32_t v = std::isfinite(rounded) ? rt::clampToInt(rounded) : 0;
  if (v >= 1 && v <= 3) {
    // Only 1 shows the objects and zooms in; 2 and 3 just move the light. The off branch lowers
    // the zoom by the same 0.12.
    if (v == 1) {
      dorurodedBlack->visible = true;
      dorurodedLight->visible = true;
      dorurodedFog->set_visible(true);
      set_defaultCamZoom(get_defaultCamZoom() + 0.12);
    }
    auto target = (v >= 3 ? get_radoruriv() : get_dad()).as<vexel::VxSprite>();
    // The light goes dark for 0.12 seconds while it jumps to its target. The timer holds it
    // weakly, since the stage may be gone by then.
    dorurodedLight->set_alpha(0);
    rt::WeakRef<::objects::BGSprite> light(dorurodedLight);
    rt::make<vexel::util::VxTimer>()->start(0.12, rt::closure([light](rt::Args) {
      if (auto l = light.lock()) l->set_alpha(0.375);
      return rt::Value();
    }));
    if (target) {
      // Centres the light on the target, its lower edge 50 pixels below the target's. A midpoint
      // of 500 and a light 300 wide give x 350.
      dorurodedLight->set_x(target->getGraphicMidpoint()->x - dorurodedLight->width / 2);
      dorurodedLight->set_y(target->y + target->height - dorurodedLight->height + 50);
    }
    vexel::tweens::VxTween::tween(rt::Value(dorurodedFog), rt::Value(rt::record({{"alpha", 0.7}})), 1.5,
                                  rt::record({{"ease", rt::function(&vexel::tweens::VxEase::quadInOut)}}));
  } else {
    dorurodedBlack->visible = false;
    dorurodedLight->visible = false;
    set_defaultCamZoom(get_defaultCamZoom() - 0.12);
    rt::WeakRef<objects::DorUrodedFog> fog(dorurodedFog);
    // The fog is hidden only when the fade has ended; hiding it at once would cut the fade off.
    vexel::tweens::VxTween::tween(rt::Value(dorurodedFog), rt::Value(rt::record({{"alpha", 0}})), 0.7,
                                  rt::record({{"onComplete", rt::closure([fog](rt::Args) {
                                                 if (auto f = fog.lock()) f->set_visible(false);
                                                 return rt::Value();
                                               })}}));
  }
}

}  // namespace states::stages
