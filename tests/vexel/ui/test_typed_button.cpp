/*
 * Checks the button's state machine with a sprite label, driven by mouse, touch and its own input.
 * A step polls the pointers and moves the status between normal, highlight and pressed, while the
 * stage's mouse-up clicks a pressed button between steps. The fixture counts the up, down, over
 * and out events, so a test can tell a missed event from a repeated one. Later tests cover the
 * label's alpha, place and scroll factor, access by name, the sound event, and moving the frames
 * to an atlas.
 */
#include <gtest/gtest.h>

#include "platform/gale/AudioDevice.h"
#include "platform/prism/Sound.h"
#include "runtime/Reflect.h"
#include "support/TestAudio.h"
#include "vexel/VxCamera.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/input/mouse/VxMouseButton.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/ui/ButtonFixture.h"

using namespace vexel;
using namespace vexel::ui;
using Status = VxButtonStatus;

namespace {

// A sprite button whose events count into a log, at (100, 100): 80 x 20.
class TypedButton : public vxtest::ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    // The up callback goes in through the constructor, the other three are set on their events.
    // The closures refer to the fixture's counters, which outlive the button.
    button = placed<VxSpriteButton>(100, 100, counter(ups));
    button->onDown->callback = counter(downs);
    button->onOver->callback = counter(overs);
    button->onOut->callback = counter(outs);
  }
  void TearDown() override {
    button->destroy();
    ButtonTest::TearDown();
  }
  // Gives a null string when no animation is current, so a comparison fails cleanly instead of
  // dereferencing null.
  rt::String shown() { return button->animation->_curAnim ? button->animation->_curAnim->name : rt::String(); }

  rt::Ref<VxSpriteButton> button;
  int ups = 0, downs = 0, overs = 0, outs = 0;
};

}  // namespace

TEST_F(TypedButton, AClickPressesOnTheStepAndClicksOnTheStagesRelease) {
  EXPECT_EQ(button->get_width(), 80);
  EXPECT_EQ(button->get_numFrames(), 4);
  pointAt(110, 105);
  update();
  EXPECT_EQ(button->status, Status::HIGHLIGHT);
  EXPECT_EQ(overs, 1);
  press();
  // The press alone does nothing until the next update polls the mouse.
  EXPECT_EQ(downs, 0);
  update();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(button->status, Status::PRESSED);
  EXPECT_EQ(shown(), "pressed");  // in the same update
  EXPECT_TRUE(button->get_pressed());
  release();  // the stage's "mouseUp", between two steps
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(button->status, Status::HIGHLIGHT);
  EXPECT_FALSE(button->currentInput);
  // Further updates must not click again for the release that the stage already reported.
  update();
  update();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(button->status, Status::HIGHLIGHT);
  EXPECT_EQ(outs, 0);
}

// As an input of its own the button is just pressed in the step it is pressed, just
// released from the stage's release through the next step, and released when left.
TEST_F(TypedButton, ItsOwnInputIsJustPressedAndJustReleasedForOneStep) {
  struct State { bool justPressed, pressed, justReleased, released; };
  // The four flags are compared together, because pressed and released must stay opposites while
  // the two short-lived ones come and go.
  auto expect = [&](State want, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(button->get_justPressed(), want.justPressed);
    EXPECT_EQ(button->get_pressed(), want.pressed);
    EXPECT_EQ(button->get_justReleased(), want.justReleased);
    EXPECT_EQ(button->get_released(), want.released);
  };
  pointAt(110, 105);
  update();
  expect({false, false, false, true}, "hovered");
  press();
  update();
  expect({true, true, false, false}, "the step it is pressed");
  update();
  expect({false, true, false, false}, "held");
  release();
  expect({false, false, true, true}, "the stage's release");
  // The release came after the previous step, so this first step still reports it. Ageing it here
  // would hide it from code that polls once per step.
  update();
  expect({false, false, true, true}, "the next step");
  update();
  expect({false, false, false, true}, "after it");
}

TEST_F(TypedButton, LeavingWhilePressedIsAnOutAndTheReleaseClicksNothing) {
  pointAt(110, 105);
  press();
  update();
  ASSERT_EQ(button->status, Status::PRESSED);
  pointAt(300, 300);
  // The out event ends the press, so the release that follows finds a button that is no longer
  // pressed and fires no click.
  update();
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(button->status, Status::NORMAL);
  EXPECT_TRUE(button->get_released());
  release();
  update();
  EXPECT_EQ(ups, 0);
}

TEST_F(TypedButton, LeavingAndReleasingBetweenStepsStillClicksThenGoesOut) {
  pointAt(110, 105);
  press();
  update();
  pointAt(300, 300);
  release();
  EXPECT_EQ(ups, 1);  // the stage listener still saw the button pressed
  update();
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(button->status, Status::NORMAL);
}

TEST_F(TypedButton, AHeldButtonSwipedOntoTheButtonPressesItUnlessSwipingIsOff) {
  for (bool swiping : {true, false}) {
    SCOPED_TRACE(swiping);
    ups = downs = overs = 0;
    button->allowSwiping = swiping;
    pointAt(300, 300);
    press();
    update();
    // The second update ages the press from just pressed to held, so what reaches the button
    // afterwards can only be a swipe.
    update();
    pointAt(110, 105);
    update();
    EXPECT_EQ(downs, swiping ? 1 : 0);
    EXPECT_EQ(overs, swiping ? 0 : 1);
    EXPECT_EQ(button->status, swiping ? Status::PRESSED : Status::HIGHLIGHT);
    // A press by swiping does not make the mouse button the current input, yet the release still
    // clicks.
    EXPECT_FALSE(button->currentInput);
    release();
    EXPECT_EQ(ups, swiping ? 1 : 0);
    update();
    // Leaving the button returns it to normal, so the second round starts from the same state as
    // the first.
    pointAt(300, 300);
    update();
  }
}

TEST_F(TypedButton, ADisabledButtonIgnoresPointersAndShowsItsFrameFromTheNextUpdate) {
  button->set_status(Status::DISABLED);
  // Writing the status does not change the animation at once. The next update plays the one that
  // matches.
  EXPECT_NE(shown(), "disabled");
  pointAt(110, 105);
  update();
  EXPECT_EQ(shown(), "disabled");
  EXPECT_EQ(button->frame, button->frames->getByIndex(3));
  press();
  update();
  release();
  update();
  EXPECT_EQ(ups + downs + overs + outs, 0);
  EXPECT_EQ(button->status, Status::DISABLED);
}

TEST_F(TypedButton, AnInvisibleButtonTestsNoInputButItsOwnInputStillAges) {
  button->set_visible(false);
  pointAt(110, 105);
  // The input is pressed directly, since pointers are not tested while the button is hidden. Two
  // updates later it is still pressed but no longer just pressed.
  button->input->press();
  update();
  update();
  EXPECT_EQ(overs, 0);
  EXPECT_EQ(button->status, Status::NORMAL);
  EXPECT_TRUE(button->get_pressed());
  EXPECT_FALSE(button->get_justPressed());
}

TEST_F(TypedButton, WithTheMouseOffAHoverDoesNothingButATouchStillPresses) {
  VxG::mouse->enabled = false;
  pointAt(110, 105);
  update();
  update();
  EXPECT_EQ(button->status, Status::NORMAL);
  EXPECT_EQ(overs, 0);
  pointAt(300, 300);  // touches are tested only while no mouse button is over the button
  touch(prism::TouchEvent::TOUCH_BEGIN, 4, 120, 110);
  update();
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(button->status, Status::PRESSED);
  // The touch becomes the current input, as a mouse button would when it presses the button.
  EXPECT_EQ(button->currentInput, rt::Ref<rt::Object>(VxG::touches->getByID(4)));
  // A touch has no stage mouse-up: the click comes in the update the touch is released.
  touch(prism::TouchEvent::TOUCH_END, 4, 120, 110);
  update();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(button->status, Status::HIGHLIGHT);
  update();
  update();  // the released touch has left the list
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(button->status, Status::NORMAL);
}

TEST_F(TypedButton, MiddleAndRightButtonsClickInTheUpdateTheyAreReleasedOver) {
  // -1 answers to the left button and -3 to the right one.
  button->mouseButtons = rt::newArray<int32_t>({-1, -3, 7});  // an unknown id is skipped
  pointAt(110, 105);
  press(SDL_BUTTON_RIGHT);
  update();
  EXPECT_EQ(downs, 1);
  release(SDL_BUTTON_RIGHT);
  EXPECT_EQ(ups, 0);  // the stage's "mouseUp" is the left button's only
  update();
  EXPECT_EQ(ups, 1);
}

TEST_F(TypedButton, OneHoverOverTwoCamerasAndTwoMouseButtonsFiresOneOver) {
  auto second = VxG::cameras->add(rt::make<VxCamera>(), true);
  button->mouseButtons = rt::newArray<int32_t>({-1, -3});
  pointAt(110, 105);
  update();
  // Two cameras and two mouse buttons can report the same hover up to four times, but once the
  // status is highlight there is no second over event.
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(button->status, Status::HIGHLIGHT);
}

TEST_F(TypedButton, AnInputThatMovedTooFarIsDroppedAndThenTestedLikeAnyHeldInput) {
  button->maxInputMovement = 10;
  pointAt(105, 105);
  press();
  update();
  ASSERT_EQ(button->status, Status::PRESSED);
  pointAt(160, 105);  // 55 away, still over the button
  update();
  // The pointer moved from 105 to 160, which is 55 and more than the limit of 10, so the press
  // ends with an out event although the pointer is still inside.
  EXPECT_FALSE(button->currentInput);
  EXPECT_EQ(outs, 1);
  update();
  EXPECT_EQ(downs, 2);  // swiped on again, without becoming the current input
  EXPECT_FALSE(button->currentInput);
  release();
  EXPECT_EQ(ups, 1);
}

TEST_F(TypedButton, LabelAlphaFollowsTheButtonsAlphaPerStatus) {
  auto label = rt::make<VxSprite>();
  label->makeGraphic(8, 8);
  button->set_label(label);
  button->set_alpha(0.5);
  // These are the button's alpha of 0.5 times the factors 0.8, 1, 0.5 and 0.3 for the four
  // statuses.
  const double want[] = {0.4, 0.5, 0.25, 0.15};
  for (int32_t s = 0; s < 4; ++s) {
    button->set_status(s);
    EXPECT_DOUBLE_EQ(label->alpha, want[s]) << s;
  }
  // A status outside the tables keeps the alpha, plays nothing and puts the label on the
  // button itself.
  rt::Reflect::setProperty(rt::Value(button), "status", rt::Value(9));
  EXPECT_DOUBLE_EQ(label->alpha, 0.15);
  // A known animation is started first, so that the check after the update would notice if status
  // 9 played something else.
  button->animation->play("normal");
  update();
  EXPECT_EQ(shown(), "normal");
  button->set_x(40);
  EXPECT_EQ(label->x, 40);
  EXPECT_EQ(label->y, 100);
}

TEST_F(TypedButton, TheLabelFollowsThePressedOffsetOneUpdateLaterWhileMoving) {
  auto label = rt::make<VxSprite>();
  label->makeGraphic(8, 8);
  button->set_label(label);
  // Label and button share one scroll factor object, so a change to either applies to both.
  EXPECT_EQ(label->scrollFactor, button->scrollFactor);
  EXPECT_EQ(label->y, 100);
  pointAt(110, 105);
  press();
  update();
  EXPECT_EQ(label->y, 100);  // the motion step ran before the press
  update();
  EXPECT_EQ(label->y, 101);
  release();
  // With moves off the motion step no longer places the label, which leaves writes to the position
  // as the way to refresh it.
  button->moves = false;
  press();
  update();
  update();
  EXPECT_EQ(label->y, 101);
  button->set_y(100);
  EXPECT_EQ(label->y, 101);  // placed by the status held at that moment: still pressed
  release();
  button->set_y(100);
  EXPECT_EQ(label->y, 100);
}

TEST_F(TypedButton, AReplacedLabelGetsAScrollFactorOfItsOwn) {
  auto first = rt::make<VxSprite>();
  button->set_label(first);
  button->set_label(rt::make<VxSprite>());
  // The old label must let go of the shared object. Otherwise destroying that label would put the
  // button's scroll factor back into the pool while the button still uses it.
  EXPECT_NE(first->scrollFactor, button->scrollFactor);
  EXPECT_EQ(first->scrollFactor.get_x(), 0);
  first->destroy();
  EXPECT_FALSE(button->scrollFactor->_inPool);
}

TEST_F(TypedButton, AGraphicWithFewerFramesShowsItsLastForTheMissingStatuses) {
  // An 80 x 40 sheet holds two frames of 80 x 20, so the last index is 1, and statuses 2 and 3
  // fall back to it.
  auto sheet = rt::make<prism::BitmapData>(80, 40, true, -1);
  button->loadGraphic(rt::Value(sheet), true, 80, 20);
  auto frameOf = [&](const char* name) { return button->animation->getByName(name)->frames->get(0); };
  EXPECT_EQ(frameOf("normal"), 0);
  EXPECT_EQ(frameOf("highlight"), 1);
  EXPECT_EQ(frameOf("pressed"), 1);
  EXPECT_EQ(frameOf("disabled"), 1);
}

TEST_F(TypedButton, AfterDestroyTheStagesReleaseDoesNotReachTheButton) {
  button->set_status(Status::PRESSED);
  auto label = rt::make<VxSprite>();
  button->set_label(label);
  button->destroy();
  EXPECT_FALSE(button->label);
  EXPECT_FALSE(button->onUp);
  EXPECT_FALSE(label->exists);
  // The status is forced back to pressed, the one that would click on release. That no click comes
  // shows that the stage listener is gone.
  button->status = Status::PRESSED;
  pointAt(110, 105);
  press();
  release();
  EXPECT_EQ(ups, 0);
  // TearDown destroys whatever button the fixture holds, so a live one takes the place of the one
  // destroyed here.
  button = placed<VxSpriteButton>(100, 100);  // for the fixture's own destroy
}

TEST_F(TypedButton, ClassesAndEventsAnswerByName) {
  const auto* sprite = rt::Type::resolveClass("vexel.ui.VxTypedButton");
  const auto* text = rt::Type::resolveClass("vexel.ui.VxTypedButton_vexel_text_VxText");
  ASSERT_TRUE(sprite);
  ASSERT_TRUE(text);
  // The two label types give two distinct classes: the short name belongs to the sprite version,
  // and the text version carries its type in the name.
  EXPECT_NE(sprite, text);
  EXPECT_EQ(sprite->base(), &VxSprite::staticClass());
  auto names = sprite->fieldNames();
  ASSERT_GE(names.size(), 20u);
  EXPECT_EQ(std::vector<rt::String>(names.begin(), names.begin() + 20),
            (std::vector<rt::String>{"label", "labelOffsets", "labelAlphas", "statusAnimations", "allowSwiping",
                                     "mouseButtons", "maxInputMovement", "status", "onUp", "onDown", "onOver",
                                     "onOut", "justReleased", "released", "pressed", "justPressed", "_spriteLabel",
                                     "input", "currentInput", "lastStatus"}));
  rt::Value args[] = {rt::Value(5), rt::Value(6)};
  auto made = rt::Type::createInstance(sprite, args).as<VxSpriteButton>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->x, 5);
  EXPECT_EQ(rt::Reflect::field(rt::Value(made), "justPressed").isNull(), true);  // properties only
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(made), "released").toBool(), true);
  // Writing a value of the wrong type by name leaves the typed field null instead of keeping the
  // old event.
  rt::Reflect::setField(rt::Value(made), "onUp", rt::Value(3));
  EXPECT_FALSE(made->onUp);
  made->destroy();

  const auto* event = rt::Type::resolveClass("vexel.ui._VxButton.VxButtonEvent");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->fieldNames(), (std::vector<rt::String>{"sound"}));
  auto e = rt::Type::createInstance(event, {}).as<VxButtonEvent>();
  ASSERT_TRUE(e);
  e->fire();  // neither callback nor sound: nothing
  rt::Reflect::setField(rt::Value(e), "sound", rt::Value("boom"));
  EXPECT_FALSE(e->sound);
}

TEST_F(TypedButton, AnEventCallsBackThenRestartsItsSound) {
  // The audio device is switched to manual, so sound time moves by the amounts the test gives and
  // not with the real clock.
  gale::AudioDevice::setManualForTesting(true);
  auto sound = VxG::sound->load(rt::Value(prism::Sound::fromAudioBuffer(
      gale::AudioBuffer::fromSamples(44100, 2, vxtest::sineSamples(440, 1000)))));
  std::vector<std::string> order;
  auto event = rt::make<VxButtonEvent>(rt::closure([&](rt::Args) {
    // The log records whether the sound was playing at the time of the call. That shows the order
    // within fire: the callback comes before the sound is restarted.
    order.push_back(sound->get_playing() ? "callback while playing" : "callback");
    return rt::Value();
  }), sound);
  event->fire();
  EXPECT_TRUE(sound->get_playing());
  // The game clock and the audio device are advanced by the same 300 so that they agree before the
  // step reads the position.
  vxtest::clock().advance(300);
  gale::AudioDevice::advanceForTesting(300);
  vxtest::step(17);
  EXPECT_GT(sound->get_time(), 100);
  event->fire();
  EXPECT_LT(sound->get_time(), 50);  // from its beginning again
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "callback while playing"}));
  event->destroy();
  EXPECT_FALSE(event->sound);
  EXPECT_TRUE(event->callback.isNull());
  EXPECT_FALSE(sound->exists);  // the event owned it
  VxG::sound->destroy(true);
  // The manual mode is global to the audio device, so it is turned off again for the tests that
  // follow.
  gale::AudioDevice::setManualForTesting(false);
}

TEST_F(TypedButton, ATouchHoverWithTheMouseOffLeavesTheButtonAlone) {
  VxG::mouse->enabled = false;
  touch(prism::TouchEvent::TOUCH_BEGIN, 6, 20, 20);  // pressed elsewhere
  update();
  update();
  // With swiping off, the held touch moving onto the button could only count as a hover, and that
  // must not highlight it while the mouse is disabled.
  button->allowSwiping = false;
  touch(prism::TouchEvent::TOUCH_MOVE, 6, 120, 110);
  update();
  EXPECT_EQ(button->status, Status::NORMAL);
  EXPECT_EQ(overs + downs, 0);
  touch(prism::TouchEvent::TOUCH_END, 6, 120, 110);
}

TEST_F(TypedButton, StampingOnAnAtlasMovesTheFramesAndTheLabelThere) {
  auto atlas = rt::make<graphics::atlas::VxAtlas>("buttons");
  auto label = rt::make<VxSprite>();
  label->makeGraphic(10, 6, static_cast<int32_t>(0xFF00FF00u), true);
  button->set_label(label);
  ASSERT_TRUE(button->stampOnAtlas(atlas));
  // Button and label end up on the one graphic of the atlas, while the frame count and the frame
  // size stay as they were.
  EXPECT_EQ(button->graphic, atlas->_graphic);
  EXPECT_EQ(button->get_numFrames(), 4);
  EXPECT_EQ(button->frameWidth, 80);
  EXPECT_EQ(label->graphic, atlas->_graphic);
  EXPECT_TRUE(button->animation->getByName("disabled"));  // the status animations came back
}
