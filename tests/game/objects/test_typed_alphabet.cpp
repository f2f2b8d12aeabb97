/*
 * Drives the typewriter text by calling update with chosen times and watching which letters are
 * visible, which sounds start and how often onFinish runs. Letters exist from the start and are
 * only hidden, so progress is read from their visibility. Typing ends by itself after the last
 * letter or early through finishText, and setting a new text starts it over. Sounds are detected
 * by comparing the number of living ones before and after a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/GameTextTest.h"
#include "runtime/Function.h"
#include "source/objects/TypedAlphabet.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using objects::TypedAlphabet;

namespace {

class TypedAlphabetTest : public gametest::GameTextTest {
 protected:
  // Sounds the front end has playing; nothing updates them here, so none ends.
  static int32_t sounding() { return vexel::VxG::sound->list->countLiving(); }
  // One character per letter, # for visible and a dot for hidden, so "#.." means the first of
  // three shows.
  static std::string shown(const rt::Ref<TypedAlphabet>& t) {
    std::string out;
    for (int32_t i = 0; i < t->letters->length(); ++i) out += t->letters->get(i)->visible ? "#" : ".";
    return out;
  }
  rt::Value counter(int& count) {
    // The counter is captured by reference, so the caller's variable must outlive the text that
    // holds this callback.
    return rt::closure([&count](rt::Args) {
      ++count;
      return rt::Value();
    });
  }
  // Runs updates of 1/60 s: per update, how many letters show and whether it sounded.
  static std::vector<std::pair<int, bool>> type(const rt::Ref<TypedAlphabet>& t, int updates) {
    std::vector<std::pair<int, bool>> out;
    for (int i = 0; i < updates; ++i) {
      const int before = sounding();
      t->update(1.0 / 60);
      int visible = 0;
      for (int32_t k = 0; k < t->letters->length(); ++k) visible += t->letters->get(k)->visible;
      out.emplace_back(visible, sounding() > before);
    }
    return out;
  }
};

}  // namespace

TEST_F(TypedAlphabetTest, StartsWithEveryLetterHidden) {
  auto t = rt::make<TypedAlphabet>(0, 0, "abc");
  EXPECT_EQ(shown(t), "...");
  EXPECT_FALSE(t->bold);
  EXPECT_DOUBLE_EQ(t->delay, 0.05);
  EXPECT_EQ(t->sound.text(), "dialogue");
  EXPECT_EQ(t->_curLetter, -1);
  EXPECT_FALSE(t->finishedText);
  // The letters are the normal style's.
  EXPECT_EQ(animName(t->letters->get(0)), "a lowercase");
}

TEST_F(TypedAlphabetTest, TypesOneLetterPerDelayWithItsSound) {
  int finishes = 0;
  auto t = rt::make<TypedAlphabet>(0, 0, "abcdefghij", 0.05);
  t->onFinish = counter(finishes);
  const auto steps = type(t, 30);
  for (int i = 0; i < 30; ++i) {
    // Three updates of 1/60 s make up the 0.05 s delay, so letters appear on updates 3, 6, 9 and
    // so on, and the tenth on update 30.
    const bool reveal = i % 3 == 2;
    EXPECT_EQ(steps[static_cast<size_t>(i)].first, (i + 1) / 3) << "update " << i + 1;
    EXPECT_EQ(steps[static_cast<size_t>(i)].second, reveal) << "update " << i + 1;
  }
  EXPECT_TRUE(t->finishedText);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(shown(t), "##########");
  // Updates after the end must not report the finish again.
  type(t, 6);
  EXPECT_EQ(finishes, 1);

  // Time beyond the delay is dropped: one letter per update at most.
  auto slow = rt::make<TypedAlphabet>(0, 0, "abc", 0.05);
  slow->update(1.0);
  EXPECT_EQ(shown(slow), "#..");
  // Had the 0.95 s left over from the long update been kept, this short one would reveal the
  // second letter.
  slow->update(0.01);
  EXPECT_EQ(shown(slow), "#..");
}

TEST_F(TypedAlphabetTest, ShortDelaysSoundEverySecondLetter) {
  auto t = rt::make<TypedAlphabet>(0, 0, "abcdefg", 0.02);
  const auto steps = type(t, 14);
  std::vector<int> sounded;
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(steps[static_cast<size_t>(i)].first, (i + 1) / 2) << "update " << i + 1;
    // The newest letter's index is the visible count less one. One update (0.0167 s) falls short
    // of 0.02 s and two reach it. Letters 0, 2, 4 and 6 stay silent, so 1, 3 and 5 are heard.
    if (steps[static_cast<size_t>(i)].second) sounded.push_back(steps[static_cast<size_t>(i)].first - 1);
  }
  EXPECT_EQ(sounded, (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(t->finishedText);
}

TEST_F(TypedAlphabetTest, NoDelayShowsEverythingAtOnceAndSilently) {
  int finishes = 0;
  auto t = rt::make<TypedAlphabet>(0, 0, "abcde", 0.0);
  t->onFinish = counter(finishes);
  const auto steps = type(t, 1);
  EXPECT_EQ(steps[0], std::make_pair(5, false));
  EXPECT_TRUE(t->finishedText);
  EXPECT_EQ(finishes, 1);
}

TEST_F(TypedAlphabetTest, AnEmptyTextFinishesOnceTheDelayIsReached) {
  const struct {
    double delay;
    bool sound;
  } cases[] = {{0.05, true}, {0.02, false}};
  for (const auto& c : cases) {
    int finishes = 0;
    auto t = rt::make<TypedAlphabet>(0, 0, "", c.delay);
    t->onFinish = counter(finishes);
    const int before = sounding();
    // 0.01 s is below both delays; the next update brings the total to 0.06 s, past both. The
    // short delay ends silently, just as the first letter does at that speed.
    t->update(0.01);
    EXPECT_FALSE(t->finishedText);
    t->update(0.05);
    EXPECT_TRUE(t->finishedText) << c.delay;
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(sounding() > before, c.sound) << c.delay;
  }
}

TEST_F(TypedAlphabetTest, FinishTextShowsAllOnceWithOneSound) {
  int finishes = 0;
  auto t = rt::make<TypedAlphabet>(0, 0, "abcd");
  t->onFinish = counter(finishes);
  type(t, 3);
  EXPECT_EQ(shown(t), "#...");
  int before = sounding();
  t->finishText();
  EXPECT_EQ(shown(t), "####");
  EXPECT_EQ(sounding(), before + 1);
  EXPECT_EQ(finishes, 1);
  // finishText shows the remaining letters without moving the typing position, which stays at the
  // one letter typed so far.
  EXPECT_EQ(t->_curLetter, 0);
  before = sounding();
  t->finishText();
  EXPECT_EQ(sounding(), before);
  EXPECT_EQ(finishes, 1);
}

TEST_F(TypedAlphabetTest, ANewTextRestartsTheTyping) {
  auto t = rt::make<TypedAlphabet>(0, 0, "abcd", 0.0);
  t->update(0.01);
  ASSERT_TRUE(t->finishedText);
  // Must go through the property setter, since that is what rebuilds the letters and resets the
  // position and timer.
  rt::Reflect::setProperty(t, "text", "ab");
  EXPECT_EQ(shown(t), "..");
  EXPECT_FALSE(t->finishedText);
  EXPECT_EQ(t->_curLetter, -1);
  EXPECT_EQ(t->_timeToUpdate, 0);
}

TEST_F(TypedAlphabetTest, AnEmptyOrNullSoundTypesSilently) {
  for (const rt::String& name : {rt::String(""), rt::String()}) {
    auto t = rt::make<TypedAlphabet>(0, 0, "abc", 0.05);
    t->sound = name;
    const int before = sounding();
    type(t, 9);
    // Nine updates have already typed all three letters, and finishText does nothing on a finished
    // text. The new text reopens the typing so that the call really takes its sound path.
    t->set_text("ab");
    t->finishText();
    EXPECT_TRUE(t->finishedText);
    EXPECT_EQ(sounding(), before) << name.text();
  }
}

TEST_F(TypedAlphabetTest, IsMadeByName) {
  auto cls = rt::Type::resolveClass("objects.TypedAlphabet");
  ASSERT_TRUE(cls);
  // The null in the delay's place selects the default of 0.05, which lets a script pass bold
  // without choosing a delay.
  auto t = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(1), rt::Value(2), rt::Value("ab"), rt::Value(), rt::Value(true)})
               .as<TypedAlphabet>();
  ASSERT_TRUE(t);
  EXPECT_DOUBLE_EQ(t->delay, 0.05);
  EXPECT_TRUE(t->bold);
  EXPECT_EQ(shown(t), "..");
  EXPECT_EQ(animName(t->letters->get(0)), "a bold");
}
