#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/support/DialogueTest.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Json.h"
#include "source/backend/Paths.h"
#include "source/cutscenes/DialogueBoxVorn.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using cutscenes::DialogueBoxVorn;
using cutscenes::DialogueCharacter;
using gametest::writeText;

namespace {

class DialogueBoxTest : public gametest::DialogueTest {
 protected:
  static rt::Ref<DialogueBoxVorn> open(const std::string& lines, const rt::String& song = nullptr) {
    return rt::make<DialogueBoxVorn>(dialogueOf(lines), song);
  }
  static std::string bubble(const rt::Ref<DialogueBoxVorn>& box) { return box->box->animation->get_name().text(); }
  static rt::Value lineField(const rt::Ref<DialogueBoxVorn>& box, int index, const char* name) {
    return rt::Reflect::field(rt::Reflect::getIndex(rt::Reflect::field(box->dialogueList, "dialogue"), index), name);
  }
  static rt::Value counter(int& count) {
    return rt::closure([&count](rt::Args) {
      ++count;
      return rt::Value();
    });
  }
  // Close sounds alive: the mixer is on its manual clock, so none has ended.
  static int closeSounds() {
    const auto close = backend::Paths::sound("dialogueClose");
    int n = 0;
    for (const auto& member : vexel::VxG::sound->list->members->items()) {
      auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
      n += s && s->exists && s->_sound == close;
    }
    return n;
  }
  // Updates of dt until the typed text is complete (at most n).
  static void typeOut(const rt::Ref<DialogueBoxVorn>& box, double dt = 0.05, int n = 400) {
    for (int i = 0; i < n && box->daText && !box->daText->finishedText; ++i) box->update(dt);
  }
};

}  // namespace

TEST_F(DialogueBoxTest, TheBoxIsBuiltInDrawingOrderAndShowsItsFirstLineAtOnce) {
  int nexts = 0;
  auto box = open(R"({"portrait": "bf", "expression": "talk", "text": "hello"}, {"portrait": "bf", "text": "again"})");
  box->nextDialogueThing = counter(nexts);
  ASSERT_EQ(box->group->members->length(), 4);
  EXPECT_EQ(box->group->members->get(0).get(), box->bgFade.get());
  EXPECT_EQ(box->group->members->get(1).get(), box->arrayCharacters->get(0).get());
  EXPECT_EQ(box->group->members->get(2).get(), box->box.get());
  EXPECT_EQ(box->group->members->get(3).get(), box->daText.get());
  // The backdrop: twice the game's size from (-500, -500), transparent at first.
  EXPECT_DOUBLE_EQ(box->bgFade->x, -500);
  EXPECT_DOUBLE_EQ(box->bgFade->width, vexel::VxG::width * 2.0);
  EXPECT_DOUBLE_EQ(box->bgFade->alpha, 0);
  // The bubble at (70, 370), 0.9 of its frame wide, opening for the first speaker.
  EXPECT_DOUBLE_EQ(box->box->x, 70);
  EXPECT_DOUBLE_EQ(box->box->width, std::trunc(box->box->frameWidth * 0.9));
  EXPECT_TRUE(box->box->visible);
  EXPECT_EQ(bubble(box), "normalOpen");
  EXPECT_TRUE(box->box->flipX);  // bf stands left
  EXPECT_EQ(box->daText->text.text(), "hello");
  EXPECT_EQ(box->currentText, 1);
  EXPECT_EQ(box->lastCharacter, 0);
  // The first line was shown before the callback could be set.
  EXPECT_EQ(nexts, 0);
  box->startNextDialog();
  EXPECT_EQ(nexts, 1);

  // By name: the fields it never changes, its methods and statics.
  const rt::ClassInfo& cls = DialogueBoxVorn::staticClass();
  EXPECT_EQ(rt::Reflect::field(rt::Value(box), "curCharacter"), rt::Value(""));
  EXPECT_EQ(rt::Reflect::field(rt::Value(box), "dialogueStarted"), rt::Value(false));
  EXPECT_TRUE(rt::Reflect::field(rt::Value(box), "dialogue").isNull());
  EXPECT_FALSE(rt::Reflect::field(rt::Value(box), "startNextDialog").isNull());
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"DEFAULT_TEXT_X", 175}, {"DEFAULT_TEXT_Y", 460}, {"LONG_TEXT_ADD", 24},
           {"LEFT_CHAR_X", -60}, {"RIGHT_CHAR_X", -100}, {"DEFAULT_CHAR_Y", 60}})
    EXPECT_EQ(rt::Reflect::getStatic(cls, name, rt::Access::Property).value_or(rt::Value()).toFloat(), value) << name;
  EXPECT_TRUE(rt::Reflect::getStatic(cls, "parseDialogue", rt::Access::Property).has_value());
}

TEST_F(DialogueBoxTest, ALineTakesItsDefaultsAndItsSpeedSetsTypingAndTalking) {
  auto box = open(R"({"portrait": "bf", "expression": "talk"}, {"portrait": "bf", "text": "", "boxState": "shout", "sound": "  "})");
  EXPECT_EQ(lineField(box, 0, "text"), rt::Value(" "));
  EXPECT_EQ(lineField(box, 0, "boxState"), rt::Value("normal"));
  EXPECT_DOUBLE_EQ(lineField(box, 0, "speed").toFloat(), 0.05);
  EXPECT_TRUE(lineField(box, 0, "sound").isNull());  // the typing sound is not written back
  EXPECT_EQ(box->daText->sound.text(), "dialogue");
  box->startNextDialog();
  EXPECT_EQ(lineField(box, 1, "text"), rt::Value(" "));
  EXPECT_EQ(lineField(box, 1, "boxState"), rt::Value("shout"));  // unknown: shown normal, kept
  EXPECT_EQ(box->lastBoxType.text(), "normal");
  EXPECT_EQ(box->daText->sound.text(), "dialogue");

  struct Case {
    const char* speed;
    double frameRate;
  } cases[] = {{"0.05", 24}, {"0.1", 19.2}, {"0.3", 12}, {"0", 28.8}, {"-1", 48}};
  for (const Case& c : cases) {
    auto b = open(std::string(R"({"portrait": "bf", "expression": "talk", "text": "abcd", "speed": )") + c.speed + "}");
    EXPECT_NEAR(b->arrayCharacters->get(0)->animation->get_curAnim()->frameRate, c.frameRate, 1e-9) << c.speed;
    EXPECT_DOUBLE_EQ(b->daText->delay, rt::Value(rt::Json::parse(c.speed)).toFloat()) << c.speed;
  }
  // 0.1 s a letter: the second letter shows only once 0.2 s have run.
  auto slow = open(R"({"portrait": "bf", "text": "abc", "speed": 0.1})");
  slow->update(0.01);  // the first frame
  auto shown = [&] {
    int n = 0;
    for (int32_t i = 0; i < slow->daText->letters->length(); ++i) n += slow->daText->letters->get(i)->visible;
    return n;
  };
  slow->update(0.1);
  EXPECT_EQ(shown(), 1);
  slow->update(0.09);
  EXPECT_EQ(shown(), 1);
  slow->update(0.011);
  EXPECT_EQ(shown(), 2);
}

TEST_F(DialogueBoxTest, LongTextIsRaised) {
  auto box = open(R"({"portrait": "bf", "text": "one\ntwo"}, {"portrait": "bf", "text": "one\ntwo\nthree"})");
  EXPECT_EQ(box->daText->rows, 2);
  EXPECT_DOUBLE_EQ(box->daText->y, 460);
  box->startNextDialog();
  EXPECT_EQ(box->daText->rows, 3);
  EXPECT_DOUBLE_EQ(box->daText->y, 436);
}

TEST_F(DialogueBoxTest, BubbleOffsetsFollowTheAnimationAndTheFlip) {
  auto box = open(R"({"portrait": "bf", "text": "x"})");
  auto bubbleSprite = box->box;
  // Reached by name, as the editors' previews call it.
  const rt::Value updateBoxOffsets =
      rt::Reflect::getStatic(DialogueBoxVorn::staticClass(), "updateBoxOffsets", rt::Access::Property).value_or(rt::Value());
  struct Case {
    const char* animation;
    bool flipped;
    double x, y;
  } cases[] = {
      {"center-angry", false, 50, 40}, {"center-angry", true, 50, 30}, {"center-angryOpen", true, 50, 30},
      {"angry", false, 50, 75},        {"angryOpen", true, 50, 65},    {"normal", false, 10, 10},
      {"center-normal", true, 10, 0},
  };
  for (const Case& c : cases) {
    bubbleSprite->animation->play(c.animation, true);
    bubbleSprite->set_flipX(c.flipped);
    const rt::Value args[] = {rt::Value(bubbleSprite)};
    rt::call(updateBoxOffsets, args);
    EXPECT_DOUBLE_EQ(bubbleSprite->offset.get_x(), c.x) << c.animation << c.flipped;
    EXPECT_DOUBLE_EQ(bubbleSprite->offset.get_y(), c.y) << c.animation << c.flipped;
  }
}

TEST_F(DialogueBoxTest, TheBubbleReopensOnlyForANewSpeaker) {
  writePortrait("middy", "center");
  writePortrait("righty", "right");
  auto box = open(R"({"portrait": "bf", "text": "a"}, {"portrait": "bf", "text": "b"},
                     {"portrait": "bf", "text": "c", "boxState": "angry"}, {"portrait": "middy", "text": "d"},
                     {"portrait": "righty", "text": "e", "boxState": "angry"}, {"text": "f"})");
  struct Step {
    const char* bubble;
    bool flipped;
    int speaker;
  } steps[] = {
      {"normalOpen", true, 0},       // the first speaker opens, flipped: left
      {"normalOpen", true, 0},       // same speaker, same kind: the bubble goes on
      {"angry", true, 0},            // same speaker, other kind: straight to the looping form
      {"center-normalOpen", false, 1},
      {"angryOpen", false, 2},
      {"normalOpen", true, 0},       // a line without a portrait speaks as the first one
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (i > 0) box->startNextDialog();
    EXPECT_EQ(bubble(box), steps[i].bubble) << "line " << i;
    EXPECT_EQ(box->box->flipX, steps[i].flipped) << "line " << i;
    EXPECT_EQ(box->lastCharacter, steps[i].speaker) << "line " << i;
  }
  // An opening animation that has ended gives way to its looping form.
  box->update(0.01);
  for (int i = 0; i < 30; ++i) box->update(0.05);
  EXPECT_EQ(bubble(box), "normal");
}

TEST_F(DialogueBoxTest, PortraitsAreOnePerNameAndRestByTheirSide) {
  writePortrait("middy", "center");
  writePortrait("righty", "right");
  auto box = open(R"({"portrait": "righty", "text": "a"}, null, {"portrait": "middy", "text": "b"},
                     {"portrait": "righty", "text": "c"}, {"text": "no speaker"})");
  ASSERT_EQ(box->arrayCharacters->length(), 2);
  auto right = box->arrayCharacters->get(0), middle = box->arrayCharacters->get(1);
  EXPECT_EQ(right->curCharacter.text(), "righty");
  // 200-pixel frames at 0.7, shifted by the files' (10, 20).
  EXPECT_DOUBLE_EQ(right->width, 140);
  const double gameWidth = vexel::VxG::width;
  const double restRight = gameWidth - 140 - 100 + 10;
  EXPECT_DOUBLE_EQ(right->startingPos, restRight);
  EXPECT_DOUBLE_EQ(right->y, 60 + 20);
  EXPECT_DOUBLE_EQ(middle->startingPos, 60 + 20);
  EXPECT_DOUBLE_EQ(middle->x, gameWidth / 2 - 70 + 10);
  EXPECT_DOUBLE_EQ(middle->alpha, 0.00001);
  // The speaker slides in and fades up; the other slides out and fades down to its floor.
  box->update(0.01);
  for (int i = 0; i < 30; ++i) box->update(0.02);
  EXPECT_DOUBLE_EQ(right->x, restRight);
  EXPECT_DOUBLE_EQ(right->alpha, 1);
  EXPECT_DOUBLE_EQ(middle->y, 80 + vexel::VxG::height);
  EXPECT_DOUBLE_EQ(middle->alpha, 0.00001);
  // The null entry is stepped over; the next line is the centre speaker's.
  box->startNextDialog();
  EXPECT_EQ(box->currentText, 3);
  EXPECT_EQ(box->lastCharacter, 1);
  for (int i = 0; i < 30; ++i) box->update(0.02);
  EXPECT_DOUBLE_EQ(middle->y, 80);
  EXPECT_DOUBLE_EQ(right->x, restRight + 600);
}

TEST_F(DialogueBoxTest, LinesWithoutAnyPortraitShowWithoutASpeaker) {
  auto box = open(R"({"text": "alone"}, {"text": "still alone", "boxState": "angry"})");
  EXPECT_EQ(box->arrayCharacters->length(), 0);
  EXPECT_EQ(bubble(box), "normalOpen");
  EXPECT_FALSE(box->box->flipX);
  box->update(0.01);
  for (int i = 0; i < 10; ++i) box->update(0.05);
  box->startNextDialog();
  EXPECT_EQ(bubble(box), "angry");
  EXPECT_EQ(box->daText->text.text(), "still alone");
}

TEST_F(DialogueBoxTest, AcceptSkipsTypingThenAdvancesThenCloses) {
  int skips = 0, nexts = 0, finishes = 0;
  auto box = open(R"({"portrait": "bf", "text": "first line", "sound": "none"}, {"portrait": "bf", "text": "second", "sound": "none"})",
                  "breezeLoop");
  box->skipDialogueThing = counter(skips);
  box->nextDialogueThing = counter(nexts);
  box->finishThing = counter(finishes);
  auto music = vexel::VxG::sound->music;
  ASSERT_TRUE(music);
  EXPECT_DOUBLE_EQ(music->get_volume(), 0);
  ASSERT_TRUE(music->fadeTween);
  EXPECT_DOUBLE_EQ(music->fadeTween->duration, 2);  // it fades in over two seconds

  // The first frame does nothing but update the members.
  acceptDuring(box, 0.02);
  EXPECT_FALSE(box->daText->finishedText);
  EXPECT_EQ(skips, 0);
  EXPECT_DOUBLE_EQ(box->bgFade->alpha, 0);

  // Typing: accept completes the line, the same line stays; every press sounds.
  int before = closeSounds();
  acceptDuring(box, 0.02);
  EXPECT_TRUE(box->daText->finishedText);
  EXPECT_EQ(skips, 1);
  EXPECT_EQ(box->currentText, 1);
  EXPECT_EQ(closeSounds(), before + 1);
  before = closeSounds();
  acceptDuring(box, 0.02);
  EXPECT_EQ(box->daText->text.text(), "second");
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(closeSounds(), before + 1);
  typeOut(box);

  // After the last line: the bubble runs its opening backwards, the text goes at once,
  // the music fades out over a second.
  vexel::tweens::VxTween::globalManager->update(2);
  EXPECT_DOUBLE_EQ(music->get_volume(), 1);
  before = closeSounds();
  acceptDuring(box, 0.02);
  EXPECT_TRUE(box->dialogueEnded);
  EXPECT_EQ(closeSounds(), before + 1);
  EXPECT_FALSE(box->daText);
  EXPECT_EQ(bubble(box), "normalOpen");
  EXPECT_TRUE(box->box->animation->get_curAnim()->reversed);
  ASSERT_TRUE(music->fadeTween);
  EXPECT_DOUBLE_EQ(music->fadeTween->duration, 1);
  vexel::tweens::VxTween::globalManager->update(1);
  EXPECT_DOUBLE_EQ(music->get_volume(), 0);

  auto portrait = box->arrayCharacters->get(0);
  int frames = 0;
  while (box->exists && frames < 200) {
    box->update(0.05);
    ++frames;
  }
  EXPECT_FALSE(box->exists);
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(box->box);
  EXPECT_FALSE(box->bgFade);
  EXPECT_EQ(box->arrayCharacters->length(), 0);
  EXPECT_FALSE(portrait->exists);
  EXPECT_EQ(box->group->members->length(), 0);
  // The backdrop, at most 0.5, fades out within a second.
  EXPECT_LE(frames, 21);
  box->update(0.05);
  EXPECT_EQ(finishes, 1);

  // Without a music name the music playing goes on as it was.
  music->set_volume(0.7);
  open(R"({"text": "quiet"})");
  EXPECT_EQ(vexel::VxG::sound->music, music);
  EXPECT_DOUBLE_EQ(music->get_volume(), 0.7);
}

TEST_F(DialogueBoxTest, ALineListWithNothingLeftCloses) {
  int finishes = 0;
  auto empty = open("null, null");
  EXPECT_TRUE(empty->dialogueEnded);
  EXPECT_FALSE(empty->daText);
  empty->finishThing = counter(finishes);
  for (int i = 0; i < 50 && empty->exists; ++i) empty->update(0.05);
  EXPECT_FALSE(empty->exists);
  EXPECT_EQ(finishes, 1);

  // A trailing null: accept after the last real line closes the box.
  auto box = open(R"({"portrait": "bf", "text": "x"}, null)");
  box->update(0.01);
  typeOut(box);
  acceptDuring(box, 0.01);
  EXPECT_TRUE(box->dialogueEnded);
}

TEST_F(DialogueBoxTest, TheSpeakerTalksWhileTypingAndFallsIdleAfter) {
  auto box = open(R"({"portrait": "bf", "expression": "talk", "text": "a rather long line of text", "speed": 0.05})");
  auto bf = box->arrayCharacters->get(0);
  box->update(0.01);
  EXPECT_EQ(bf->animation->get_name().text(), "talk");
  // Four frames at 24 per second end in a sixth of a second, and restart while typing.
  for (int i = 0; i < 5; ++i) box->update(0.05);
  EXPECT_EQ(bf->animation->get_name().text(), "talk");
  EXPECT_FALSE(bf->animation->get_curAnim()->finished || box->daText->finishedText);
  typeOut(box, 0.05);
  for (int i = 0; i < 10; ++i) box->update(0.05);
  EXPECT_EQ(bf->animation->get_name().text(), "talk-IDLE");
  EXPECT_EQ(bf->offset.get_y(), 2);
}

TEST_F(DialogueBoxTest, ParseDialogueReadsAFileOrAnAssetAndNothingOutside) {
  writeText("mods/data/x/dialogue.json", R"({"dialogue": [{"text": "mod"}]})");
  auto fromFile = DialogueBoxVorn::parseDialogue("mods/data/x/dialogue.json");
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::getIndex(rt::Reflect::field(fromFile, "dialogue"), 0), "text"), rt::Value("mod"));
  auto fromAsset = DialogueBoxVorn::parseDialogue("assets/shared/data/kessolin/dialogue.json");
  EXPECT_EQ(rt::Reflect::field(fromAsset, "dialogue").as<rt::ArrayBase>()->length(), 2);
  writeText("mods/data/x/bad.json", "{\"dialogue\": [");
  EXPECT_THROW(DialogueBoxVorn::parseDialogue("mods/data/x/bad.json"), rt::Thrown);
  EXPECT_THROW(DialogueBoxVorn::parseDialogue("mods/data/x/none.json"), rt::Thrown);
  // A file beside the working folder is outside the game's folder: missing.
  const std::filesystem::path outside = folder.path().parent_path() / (folder.path().filename().string() + "-outside.json");
  rt::FileSystem::writeText(outside.string(), R"({"dialogue": []})");
  const std::string climbing = "mods/../../" + outside.filename().string();
  EXPECT_THROW(DialogueBoxVorn::parseDialogue(climbing), rt::Thrown);
  std::filesystem::remove(outside);
}

TEST_F(DialogueBoxTest, OnScreenTheBackdropFadesInTheBubbleShowsAndThePortraitSlidesIn) {
  auto box = field->add(open(R"({"portrait": "bf", "expression": "talk", "text": "hi"})"));
  gametest::PlayField::show(17);
  // Nothing shows yet where the portrait will rest.
  vxtest::expectNear(gametest::PlayField::pixel(70, 130), vxtest::rgb(0x000000), 12, "before the slide");
  for (int i = 0; i < 60; ++i) gametest::step(17);
  gametest::PlayField::show(17);
  // White at about half over black, clear of the portrait, bubble and text.
  EXPECT_DOUBLE_EQ(box->bgFade->alpha, 0.5);
  vxtest::expectNear(gametest::PlayField::pixel(1000, 60), vxtest::rgb(0x808080), 6, "backdrop at 0.5");
  vxtest::expectNear(gametest::PlayField::pixel(70, 130), vxtest::rgb(0x31B0D1), 8, "portrait at rest");
  vxtest::expectNear(gametest::PlayField::pixel(200, 560), vxtest::rgb(0xFAFAD2), 8, "normal bubble, under the text");
}

TEST_F(DialogueBoxTest, EachKindOfBubbleCoversAThreeRowLineWhicheverSideItsSpeakerStands) {
  writePortrait("lefty", "left");
  writePortrait("righty", "right");
  writePortrait("middle", "center");
  const std::string text = "a line long enough to wrap twice over on its way across the bubble, so that "
                           "it takes three rows of letters";
  const struct {
    const char* portrait;
    const char* kind;
    uint32_t colour;  // the test pack's bubble of that kind
  } cases[] = {{"lefty", "normal", 0xFAFAD2}, {"righty", "normal", 0xFAFAD2}, {"lefty", "angry", 0xFA8C8C},
               {"righty", "angry", 0xFA8C8C}, {"middle", "normal", 0xAAE6FA}, {"middle", "angry", 0xC896FA}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.portrait) + " " + c.kind);
    auto box = field->add(open(R"({"portrait": ")" + std::string(c.portrait) + R"(", "boxState": ")" + c.kind +
                               R"(", "speed": 0.001, "text": ")" + text + "\"}"));
    for (int i = 0; i < 30; ++i) box->update(0.05);  // typed out, the bubble opened
    ASSERT_EQ(box->daText->rows, 3);
    gametest::PlayField::show(17);
    // The letters' frames on the screen.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const auto& letter : *box->daText->letters) {
      const double x = letter->x - letter->offset->x, y = letter->y - letter->offset->y;
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x + letter->frameWidth * letter->scale->x);
      bottom = std::max(bottom, y + letter->frameHeight * letter->scale->y);
    }
    for (const auto& [x, y] : {std::pair{left - 10, top}, std::pair{right + 10, top}, std::pair{left - 10, bottom},
                               std::pair{right + 10, bottom}})
      vxtest::expectNear(gametest::PlayField::pixel(x, y), vxtest::rgb(c.colour), 8, "round the letters");
    field->state->remove(box, true);
    box->destroy();
  }
}
