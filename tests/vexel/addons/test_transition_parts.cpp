/*
 * Checks the pieces that the concrete transitions are built on: the TransitionData description,
 * the TransitionEffect base and the Transition sub-state that owns an effect. A description is
 * filled in and clamped when it is made, and its type later decides which effect a Transition
 * creates. The effect's start picks an end status and a camera, and the finish passes through a
 * timer before finishCallback runs. Destroy may come at different points along that path, so
 * several tests check that nothing is reported afterwards and that a second destroy does no harm.
 */
#include <gtest/gtest.h>

#include "vexel/addons/TransitionFixture.h"
#include "runtime/Reflect.h"
#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionFade.h"

using namespace vexel;
using namespace vexel::addons::transition;
using vexel::math::VxPoint;

namespace {

class TransitionParts : public vxtest::TransitionTest {};

}  // namespace

// ---- description ----

TEST_F(TransitionParts, ADescriptionMadeWithoutArgumentsHasTheDefaults) {
  // The onComplete key is present from the start, with a null value. The region takes the game's
  // size at this moment, not a fixed one.
  auto d = rt::make<TransitionData>();
  EXPECT_EQ(d->type, "fade");
  EXPECT_EQ(static_cast<uint32_t>(d->color), 0xFFFFFFFFu);
  EXPECT_EQ(d->duration, 1.0);
  EXPECT_EQ(d->direction.get_x(), 0);
  EXPECT_EQ(d->direction.get_y(), 0);
  EXPECT_TRUE(d->tileData.isNull());
  auto options = d->tweenOptions.as<rt::Record>();
  ASSERT_TRUE(options);
  EXPECT_EQ(options->fieldNames(), (std::vector<rt::String>{"onComplete"}));
  EXPECT_TRUE(options->get("onComplete").isNull());
  ASSERT_TRUE(d->region);
  EXPECT_EQ(d->region->x, 0);
  EXPECT_EQ(d->region->y, 0);
  EXPECT_EQ(d->region->width, VxG::width);
  EXPECT_EQ(d->region->height, VxG::height);
  EXPECT_EQ(d->cameraMode, TransitionCameraMode::TOP);
}

TEST_F(TransitionParts, ADirectionIsClampedInTheCallersOwnPoint) {
  struct Case { double x, y, wantX, wantY; } cases[] = {{3, -0.5, 1, -0.5}, {-7, 9, -1, 1}, {0.25, -1, 0.25, -1}};
  for (const auto& c : cases) {
    // Passing the point shares it instead of copying it, so clamping to -1..1 is visible to the
    // caller: (3, -0.5) becomes (1, -0.5) in p as well. A caller that reuses a point must expect
    // this.
    VxPoint p = VxPoint::get(c.x, c.y);
    auto d = rt::make<TransitionData>("fade", 0, 1.0, p);
    EXPECT_EQ(d->direction, p);
    EXPECT_EQ(p.get_x(), c.wantX);
    EXPECT_EQ(p.get_y(), c.wantY);
  }
}

TEST_F(TransitionParts, ArgumentsKeepExplicitZerosAndTheRegionIsFixedWhenMade) {
  // A null type falls back to "fade", but a zero colour or duration is a real value and must not
  // be mistaken for a missing argument.
  auto d = rt::make<TransitionData>(rt::String(), 0, 0.0);
  EXPECT_EQ(d->type, "fade");
  EXPECT_EQ(d->color, 0);
  EXPECT_EQ(d->duration, 0);
  EXPECT_EQ(rt::make<TransitionData>("none")->type, "none");
  const int32_t width = VxG::width;
  // The width is changed only while the second description is made and put back at once, so that
  // later tests see the normal size. The first description keeps the width it read earlier.
  VxG::width = 640;
  auto later = rt::make<TransitionData>();
  VxG::width = width;
  EXPECT_EQ(d->region->width, width);
  EXPECT_EQ(later->region->width, 640);
}

TEST_F(TransitionParts, DestroyClearsTheReferencesAndKeepsTheSettings) {
  auto d = rt::make<TransitionData>("tiles", 7, 2.0, nullptr, rt::Value(rt::record()), nullptr, TransitionCameraMode::NEW);
  // The second round proves that destroy can be repeated: it finds the references already cleared
  // and leaves the plain settings as they were.
  for (int i = 0; i < 2; ++i) {
    d->destroy();
    EXPECT_TRUE(d->tileData.isNull());
    EXPECT_FALSE(d->direction);
    EXPECT_TRUE(d->tweenOptions.isNull());
    EXPECT_FALSE(d->region);
    EXPECT_EQ(d->type, "tiles");
    EXPECT_EQ(d->color, 7);
    EXPECT_EQ(d->duration, 2.0);
    EXPECT_EQ(d->cameraMode, TransitionCameraMode::NEW);
  }
}

TEST_F(TransitionParts, ADescriptionIsMadeAndWrittenByName) {
  const auto* cls = rt::Type::resolveClass("vexel.addons.transition.TransitionData");
  ASSERT_TRUE(cls);
  const auto& modes = transitionCameraModeEnum();
  // The arguments go by position, with null in the places that should take their default, as the
  // colour does here.
  rt::Value args[] = {rt::Value("tiles"), rt::Value(), rt::Value(2.5), rt::Value(), rt::Value(),
                      rt::Value(), modes.create("DEFAULT")};
  rt::Value d = rt::Type::createInstance(cls, args);
  auto data = d.as<TransitionData>();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->type, "tiles");
  EXPECT_EQ(static_cast<uint32_t>(data->color), 0xFFFFFFFFu);  // null takes the default
  EXPECT_EQ(data->duration, 2.5);
  EXPECT_EQ(data->cameraMode, TransitionCameraMode::DEFAULT);

  // Writing by name converts where it can: the number 5 becomes the text "5", and 2.7 is cut to 2
  // for an integer field. A value of the wrong kind for an object or enum field leaves that field
  // empty instead of throwing, so even the text "TOP" is no camera mode.
  rt::Reflect::setField(d, "type", rt::Value(5));
  EXPECT_EQ(data->type, "5");
  rt::Reflect::setField(d, "duration", rt::Value(3));
  EXPECT_EQ(data->duration, 3.0);
  rt::Reflect::setField(d, "color", rt::Value(2.7));
  EXPECT_EQ(data->color, 2);
  rt::Reflect::setField(d, "direction", rt::Value("left"));
  EXPECT_FALSE(data->direction);
  rt::Reflect::setField(d, "cameraMode", rt::Value("TOP"));
  EXPECT_FALSE(data->cameraMode);
  rt::Reflect::setField(d, "tileData", rt::Value(12));
  EXPECT_EQ(data->tileData.toInt(), 12);
  EXPECT_EQ(cls->fieldNames(), (std::vector<rt::String>{"type", "tileData", "color", "duration", "direction",
                                                          "tweenOptions", "region", "cameraMode"}));
  EXPECT_EQ(modes.indexOf("NEW"), 1);
  EXPECT_EQ(modes.create("TOP").toText(), "TransitionCameraMode.TOP");
}

// ---- sub-state and effect base ----

TEST_F(TransitionParts, StartChoosesTheEndStatus) {
  // Only IN leads to FULL. The other statuses listed end in EMPTY, including FULL and EMPTY
  // themselves, which are not directions of play.
  struct Case { int32_t start, end; } cases[] = {{TransitionStatus::IN, TransitionStatus::FULL},
                                                 {TransitionStatus::OUT, TransitionStatus::EMPTY},
                                                 {TransitionStatus::EMPTY, TransitionStatus::EMPTY},
                                                 {TransitionStatus::FULL, TransitionStatus::EMPTY}};
  for (const auto& c : cases) {
    auto effect = rt::make<TransitionEffect>(fade());
    effect->start(c.start);
    EXPECT_TRUE(effect->_started);
    EXPECT_EQ(effect->_endStatus, c.end) << c.start;
  }
}

TEST_F(TransitionParts, CameraModesPickTheCameraTheEffectDrawsOn) {
  auto d = fade();
  while (VxG::cameras->list->length() > 0) VxG::cameras->remove(VxG::cameras->list->get(0));
  auto top = rt::make<TransitionEffect>(d);
  top->start(TransitionStatus::IN);
  EXPECT_FALSE(top->_cameras);  // no camera at all: the default draw targets

  VxG::cameras->reset();
  // The camera is added without becoming a default draw target. It is last in the list, and that
  // alone makes it the one TOP chooses.
  auto second = VxG::cameras->add(rt::make<VxCamera>(), false);
  auto onTop = rt::make<TransitionEffect>(d);
  onTop->start(TransitionStatus::IN);
  ASSERT_TRUE(onTop->_cameras);
  EXPECT_EQ(onTop->_cameras->get(0), second);

  d->cameraMode = TransitionCameraMode::DEFAULT;
  auto plain = rt::make<TransitionEffect>(d);
  plain->start(TransitionStatus::IN);
  // In DEFAULT mode the effect sets no camera list of its own, so the ordinary draw targets apply.
  EXPECT_FALSE(plain->_cameras);
}

TEST_F(TransitionParts, AnOwnCameraIsSizedToTheRegionAndLeavesWithTheEffect) {
  auto d = fade();
  d->cameraMode = TransitionCameraMode::NEW;
  // The fractions show that camera sizes are cut to whole pixels, 800.9 to 800, and the offset
  // (40, 30) shows that the camera stays at (0, 0) wherever the region lies.
  d->region = rt::make<math::VxRect>(40, 30, 800.9, 600.5);
  auto effect = rt::make<TransitionEffect>(d);
  effect->start(TransitionStatus::IN);
  auto cam = effect->_customCamera;
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->width, 800);
  EXPECT_EQ(cam->height, 600);
  EXPECT_EQ(cam->x, 0);
  EXPECT_EQ(cam->y, 0);
  EXPECT_EQ(cam->bgColor, 0);
  EXPECT_TRUE(VxG::cameras->list->contains(cam));
  // The camera is in the list but not among the defaults; otherwise sprites without a camera list
  // would be drawn on it too.
  EXPECT_FALSE(VxG::cameras->defaults->contains(cam));
  EXPECT_EQ(effect->_cameras->get(0), cam);
  effect->destroy();
  EXPECT_FALSE(VxG::cameras->list->contains(cam));
  EXPECT_FALSE(effect->_customCamera);

  // Already taken out by a camera reset: not removed a second time.
  auto again = rt::make<TransitionEffect>(d);
  again->start(TransitionStatus::IN);
  auto own = again->_customCamera;
  VxG::cameras->reset();
  // The count is taken after the reset, which has already dropped the effect's camera. Destroy
  // must notice that and leave the list alone.
  const int32_t cameras = VxG::cameras->list->length();
  again->destroy();
  EXPECT_EQ(VxG::cameras->list->length(), cameras);
}

TEST_F(TransitionParts, TheFinishIsReportedOnceFromTheTimer) {
  auto effect = rt::make<TransitionEffect>(fade());
  std::vector<int> seen;
  effect->finishCallback = rt::closure([&](rt::Args) {
    seen.push_back(1);
    // A callback stored by the callback survives it.
    effect->finishCallback = rt::closure([&](rt::Args) { seen.push_back(2); return rt::Value(); });
    return rt::Value();
  });
  effect->delayThenFinish();
  EXPECT_TRUE(seen.empty());  // never from inside the call
  vxtest::step(17);
  EXPECT_TRUE(effect->finished);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  EXPECT_FALSE(effect->finishCallback.isNull());
  // With the callback removed, a further finish has nobody to tell and must pass quietly.
  effect->finishCallback = rt::Value();
  effect->onFinish(nullptr);
  EXPECT_EQ(seen, (std::vector<int>{1}));
}

TEST_F(TransitionParts, DestroyingAnEffectCancelsItsFinishTimer) {
  auto effect = rt::make<TransitionEffect>(fade());
  int calls = 0;
  effect->finishCallback = counter(calls);
  effect->delayThenFinish();
  // Destroy may drop the effect's reference, so the timer is held here to see that it was
  // cancelled.
  auto timer = effect->_finishTimer;
  effect->destroy();
  EXPECT_FALSE(timer->active);
  vxtest::step(17);
  EXPECT_FALSE(effect->finished);
  EXPECT_EQ(calls, 0);
}

TEST_F(TransitionParts, DestroyingTheSubStateBeforeTheEndSilencesTheEffect) {
  auto trans = rt::make<Transition>(fade(0.05));
  auto effect = trans->_effect;
  int calls = 0;
  // The sub-state forwards the callback to its effect, which is why the effect's own field is
  // checked after the destroy.
  trans->set_finishCallback(counter(calls));
  EXPECT_FALSE(trans->get_finishCallback().isNull());
  trans->start(TransitionStatus::IN);
  trans->destroy();  // the effect's destroy runs twice; the second finds nothing left
  EXPECT_FALSE(trans->_effect);
  EXPECT_TRUE(effect->finishCallback.isNull());
  // Ten steps are well past the 0.05 s fade, so a tween or timer still alive would have shown
  // itself.
  stepsUntil([] { return false; }, 10);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(effect->finished);
}

TEST_F(TransitionParts, TheSubStateMakesItsEffectByTypeAndIsTransparent) {
  auto trans = rt::make<Transition>(fade());
  ASSERT_TRUE(rt::dynamicCast<TransitionFade>(trans->_effect));
  // The effect is the sub-state's one member. Its zero scroll factor keeps it fixed on the screen
  // while the camera scrolls, and the clear background lets the state below show through.
  EXPECT_EQ(trans->members->length(), 1);
  EXPECT_EQ(trans->_effect->scrollFactor.get_x(), 0);
  EXPECT_EQ(trans->_effect->scrollFactor.get_y(), 0);
  EXPECT_EQ(trans->get_bgColor(), 0);

  auto none = fade();
  none->type = "none";
  // The type "none" counts as an error here and the message gives it in capitals, whereas the
  // unknown type below is accepted without an effect.
  EXPECT_EQ(vxtest::thrownText([&] { rt::make<Transition>(none); }), "Unexpected TransitionType: NONE");

  // Any other type, made by name as a script would: no effect, and nothing to forward to.
  auto other = fade();
  other->type = "wipe";
  rt::Value args[] = {rt::Value(other)};
  auto made = rt::Type::createInstance(&Transition::staticClass(), args).as<Transition>();
  ASSERT_TRUE(made);
  EXPECT_FALSE(made->_effect);
  EXPECT_EQ(made->members->length(), 0);
  int calls = 0;
  // With no effect there is nowhere to store the callback, so the setter yields null and the
  // getter stays null. The calls that follow must likewise do nothing instead of reaching through
  // an empty reference.
  EXPECT_TRUE(rt::Reflect::setProperty(rt::Value(made), "finishCallback", counter(calls)).isNull());
  EXPECT_TRUE(made->get_finishCallback().isNull());
  made->setStatus(TransitionStatus::FULL);
  made->start(TransitionStatus::OUT);
  made->destroy();
}
