// The atlas animation controller as data: loading an atlas into a symbol dictionary,
// frame stepping with loop modes, reversal and callbacks, playing by name, named
// animations by symbol, by frame indices and by timeline, labels and their callbacks.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <cmath>

#include "runtime/EnumClass.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "vxanimate/VxAnimate.h"
#include "vxanimate/support/AtlasTest.h"

using namespace vxanimate;
using animate::NamedAnimation;
using animate::SymbolParameters;
using animate::VxAnim;
using animate::VxElement;
using animate::VxKeyFrame;
using animate::VxSymbol;
using animate::VxTimeline;
using data::Loop;
using data::SymbolT;

namespace {

// A timeline of n one-frame key frames named "f0" ... on one layer; with a child, each
// key frame holds an instance of it (graphic, first frame 0) named after the child.
std::string timeline(int n, const std::string& child = "") {
  std::string frames;
  for (int i = 0; i < n; ++i) {
    if (i) frames += ",";
    // The instance name is "the" plus the child's name, so an instance of P is found as "theP".
    std::string elements =
        child.empty() ? "" : "{'SI': {'SN': '" + child + "', 'IN': 'the" + child + "', 'ST': 'G', 'LP': 'LP'}}";
    // Index and label share one number and the duration is 1, so label "f7" sits on frame 7. Tests
    // rely on this when they check a jump by its frame number.
    frames += "{'I': " + std::to_string(i) + ", 'DU': 1, 'N': 'f" + std::to_string(i) + "', 'E': [" + elements + "]}";
  }
  return "{'L': [{'LN': 'Layer 1', 'FR': [" + frames + "]}]}";
}

// Gives each test a freshly loaded controller, stopped on frame 0 of a ten-frame main symbol. Most
// expected numbers below follow from that length and from the delay of 1/24 second, about 0.0417.
class ControllerTest : public vxtest::AtlasTest {
 protected:
  // The main animation "main" (10 frames, each holding an instance of "P") and the
  // symbols P (4 frames), Plonger (6), folder/deep (2), mc (3), at 24 frames per second.
  void SetUp() override {
    AtlasTest::SetUp();
    atlas = json("{'AN': {'N': 'hero', 'SN': 'main', 'TL': " + timeline(10, "P") +
                 ", 'STI': {'SI': {'SN': 'main', 'IN': '', 'ST': 'G', 'LP': '" + stageLoop +
                 "', 'FF': 0, 'TRP': {'x': 3, 'y': 4}}}},"
                 " 'SD': {'S': [{'SN': 'P', 'TL': " + timeline(4) + "}, {'SN': 'Plonger', 'TL': " + timeline(6) +
                 "}, {'SN': 'folder/deep', 'TL': " + timeline(2) + "}, {'SN': 'mc', 'TL': " + timeline(3) +
                 "}]}, 'MD': {'FRT': 24}}");
    anim = rt::make<VxAnim>(nullptr, atlas);
  }
  // The closure holds n by reference, so the counter has to outlive any call of the callback.
  static rt::Value counter(int& n) {
    return rt::closure([&n](rt::Args) {
      ++n;
      return rt::Value();
    });
  }
  static rt::Ref<rt::Array<int32_t>> ints(std::initializer_list<int32_t> v) { return rt::make<rt::Array<int32_t>>(v); }

  // Read while SetUp builds the JSON, so assigning it in a test body does not change the atlas
  // already loaded.
  std::string stageLoop = "LP";
  rt::Value atlas;
  VxAnim::Ref anim;
};

TEST_F(ControllerTest, LoadBuildsTheDictionaryAndTheStageInstance) {
  // Asserted rather than expected, because the next lines dereference the dictionary.
  ASSERT_TRUE(anim->symbolDictionary);
  // The main symbol comes first and the others follow in the atlas's order, which prefix matching
  // later depends on.
  EXPECT_EQ(anim->symbolDictionary->keys(),
            (std::vector<rt::String>{"main", "P", "Plonger", "folder/deep", "mc"}));
  // The table is keyed by the full path, while the symbol's own name drops the folder. Look up
  // with the key, not with the name.
  EXPECT_EQ(anim->symbolDictionary->get("folder/deep")->name, "deep");
  EXPECT_EQ(anim->curInstance.get(), anim->stageInstance.get());
  EXPECT_EQ(anim->get_curSymbol()->name, "main");
  EXPECT_EQ(anim->get_length(), 10);
  EXPECT_EQ(anim->metadata->name, "hero");
  EXPECT_DOUBLE_EQ(anim->framerate, 24);
  EXPECT_DOUBLE_EQ(anim->frameDelay, 1.0 / 24);
  EXPECT_FALSE(anim->isPlaying);
  EXPECT_TRUE(anim->lastPlayedAnim.isNull());

  // Without a stage instance, one is made for the main symbol.
  auto bare = rt::make<VxAnim>(nullptr, json("{'AN': {'N': 'x', 'SN': 'main', 'TL': " + timeline(3) +
                                             "}, 'MD': {'FRT': 12}}"));
  EXPECT_EQ(bare->curInstance->symbol->name, "main");
  EXPECT_EQ(bare->get_symbolType(), SymbolT::Graphic);
  EXPECT_EQ(bare->get_length(), 3);
  // Without a dictionary the main symbol is the only one; its own name drops a folder
  // written with either slash, while the table keeps the full key.
  auto foldered = rt::make<VxAnim>(nullptr, json("{'AN': {'N': 'x', 'SN': 'lib/parts\\\\main', 'TL': " + timeline(3) +
                                                 "}, 'MD': {'FRT': 12}}"));
  // Four backslashes in the source are two in the JSON and one in the key. Cutting at the forward
  // slash alone would leave "parts\main" as the name.
  EXPECT_EQ(foldered->symbolDictionary->keys(), (std::vector<rt::String>{"lib/parts\\main"}));
  EXPECT_EQ(foldered->get_curSymbol()->name, "main");
}

TEST_F(ControllerTest, FramesStepWhenTheTimeAddsUpPastADelay) {
  anim->play();
  std::vector<int> stepped;
  for (int update = 1; update <= 12; ++update) {
    // Comparing before and after is enough here: 0.03 is less than one delay, so an update can
    // step by one frame at most.
    int before = anim->get_curFrame();
    anim->update(0.03);
    if (anim->get_curFrame() != before) stepped.push_back(update);
  }
  // The frame reached is the whole part of 0.72 times the update count: 0.72 gives 0, 1.44 gives
  // 1, 2.16 gives 2, 2.88 still 2, 3.6 gives 3. The left-over time must carry over between
  // updates, or no update of 0.03 would ever step.
  EXPECT_EQ(stepped, (std::vector<int>{2, 3, 5, 6, 7, 9, 10, 12}));
}

TEST_F(ControllerTest, OneLongUpdateStepsSeveralFramesFiringEach) {
  std::vector<int> fired;
  // f5 has a callback too, although it is not reached, so one step too many would show up in the
  // list.
  for (int f = 1; f <= 5; ++f)
    anim->addCallbackTo(rt::String("f" + std::to_string(f)), rt::closure([&fired, f](rt::Args) {
                          // f is captured by value, since the loop variable changes and is gone
                          // when the callback runs.
                          fired.push_back(f);
                          return rt::Value();
                        }));
  int symbolCalls = 0;
  anim->get_curSymbol()->onCallback = counter(symbolCalls);
  anim->play();
  // 0.2 seconds holds 4.8 delays, so four frames are stepped and the rest waits for the next
  // update.
  anim->update(0.2);
  EXPECT_EQ(anim->get_curFrame(), 4);
  EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4}));
  // The symbol's own callback runs beside those added to labels, once for each of the four steps.
  EXPECT_EQ(symbolCalls, 4);
}

TEST_F(ControllerTest, LoopComesRoundAndReportsTheEndOnEveryUpdateThere) {
  int completed = 0;
  anim->onComplete = counter(completed);
  anim->play();
  anim->set_curFrame(9);
  // 0.01 and then 0.02 stay below the delay, so both updates end on the last frame and both
  // report. A looping animation therefore can report completion several times per round.
  anim->update(0.01);  // still on 9
  anim->update(0.01);
  EXPECT_EQ(completed, 2);
  // The time adds up to 0.07, one delay and a remainder, so one step wraps to 0. The count stays
  // at 2, so the end is checked after stepping.
  anim->update(0.05);
  EXPECT_EQ(anim->get_curFrame(), 0);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(anim->get_finished());
  EXPECT_TRUE(anim->isPlaying);
}

TEST_F(ControllerTest, PlayOnceStopsAtTheEndAndPlayStartsItAgain) {
  anim->addBySymbol("once", "Plonger", 0, false);
  int completed = 0;
  anim->onComplete = counter(completed);
  anim->play("once");
  // 0.6 seconds is worth 14 frames, well past the six that Plonger has.
  for (int i = 0; i < 12; ++i) anim->update(0.05);
  EXPECT_EQ(anim->get_curFrame(), 5);
  EXPECT_TRUE(anim->get_finished());
  EXPECT_FALSE(anim->isPlaying);
  // One report, not one per update as with a loop, because reaching the end also stops the
  // playing.
  EXPECT_EQ(completed, 1);
  anim->update(1);
  EXPECT_EQ(anim->get_curFrame(), 5);
  EXPECT_EQ(completed, 1);
  // Finished forces the start frame even without force.
  anim->play("once", false, false, 2);
  EXPECT_EQ(anim->get_curFrame(), 2);
  EXPECT_TRUE(anim->isPlaying);
}

TEST_F(ControllerTest, TheFrameSetterBoundsFramesByLoopMode) {
  struct Case {
    Loop loop;
    int32_t value, stored;
  };
  // Loop wraps into the symbol, negative frames included; PlayOnce clamps; SingleFrame
  // keeps anything.
  const Case cases[] = {{Loop::PlayOnce, 25, 9}, {Loop::PlayOnce, -3, 0},  {Loop::SingleFrame, 25, 25},
                        {Loop::SingleFrame, -3, -3}, {Loop::Loop, 25, 5},   {Loop::Loop, -3, 7},
                        {Loop::Loop, -10, 0}};
  for (const auto& c : cases) {
    // Set on the symbol directly, without a setter, so the stored frame is not bounded again until
    // the next write.
    anim->curInstance->symbol->loop = c.loop;
    // The setter returns the frame it stored, not the one asked for: with ten frames, 25 loops to
    // 5 and -3 to 7.
    EXPECT_EQ(anim->set_curFrame(c.value), c.stored) << static_cast<int>(c.loop) << " " << c.value;
    EXPECT_EQ(anim->get_curSymbol()->get_curFrame(), c.stored);
  }
}

TEST_F(ControllerTest, AMovieClipStaysOnItsFirstFrameUnlessRenderedAsAClip) {
  anim->set_symbolType(SymbolT::MovieClip);
  EXPECT_EQ(anim->get_loopType(), Loop::Loop);
  // The loop mode would allow frame 6; it is the movie clip type that holds it at 0 until
  // swfRender is set.
  EXPECT_EQ(anim->set_curFrame(6), 0);
  anim->swfRender = true;
  EXPECT_EQ(anim->set_curFrame(6), 6);
}

TEST_F(ControllerTest, ASymbolWithoutFramesStaysAtZero) {
  anim->addByCustomTimeline("empty", rt::make<VxTimeline>());
  anim->play("empty");
  EXPECT_EQ(anim->get_length(), 0);
  // There is no range to wrap into with a length of 0, so the setter has to answer 0 before any
  // remainder is taken.
  EXPECT_EQ(anim->set_curFrame(5), 0);
  anim->update(1);
  EXPECT_EQ(anim->get_curFrame(), 0);
}

TEST_F(ControllerTest, ANonPositiveFrameRateStepsNothing) {
  for (double rate : {0.0, -24.0}) {
    anim->set_framerate(rate);
    // Forced, so that the second pass also starts from frame 0.
    anim->play("", true);
    int completed = 0;
    anim->onComplete = counter(completed);
    // Five seconds would be 120 frames at the atlas's rate.
    anim->update(5);
    EXPECT_EQ(anim->get_curFrame(), 0) << rate;
  }
}

// A frame rate or a time no update can count out a frame at a time (a script's number):
// the update steps at most the most an update takes and ends, the time past them dropped.
TEST_F(ControllerTest, AnUpdateStepsAtMostTheMostFramesWhateverTheRate) {
  // Taking one delay at a time off the elapsed time would not end in either case. At 1e300 frames
  // per second the delay is 1e-300, too small to change 0.016 as a double; at 24, the delay is
  // just as lost against 1e300.
  for (const auto& [rate, elapsed] : {std::pair{1e300, 0.016}, {24.0, 1e300}}) {
    anim->set_framerate(rate);
    anim->play("", true);
    anim->update(elapsed);
    // Less than one delay remains, so the excess was dropped rather than left for the next update
    // to work through.
    EXPECT_LT(anim->_tick, anim->frameDelay) << rate << ", " << elapsed;
  }
}

TEST_F(ControllerTest, ReversedPlayCountsBackFromTheEnd) {
  anim->play("", true, true, 2);
  // In reverse the start frame counts from the end: the last frame is 9, and 9 less 2 is 7.
  EXPECT_EQ(anim->get_curFrame(), 7);
  EXPECT_TRUE(anim->get_reversed());
  anim->update(0.05);
  EXPECT_EQ(anim->get_curFrame(), 6);
  anim->set_curFrame(0);
  anim->update(0.05);
  // Going back from 0 wraps to the last frame. The small remainder of the update before is not
  // enough for a second step.
  EXPECT_EQ(anim->get_curFrame(), 9);
  // play without arguments clears the reversal.
  anim->play();
  EXPECT_FALSE(anim->get_reversed());
}

TEST_F(ControllerTest, PlayingUnknownNamesAndMainAndSymbolNames) {
  anim->addBySymbol("slow", "Plonger", 6);
  anim->play("slow");
  EXPECT_DOUBLE_EQ(anim->framerate, 6);
  anim->play("nothing");
  EXPECT_TRUE(log.saw("There's no animation called nothing!"));
  // The unknown name is remembered even though nothing was found, and the former symbol goes on
  // playing. lastPlayedAnim is therefore no proof that the animation exists.
  EXPECT_EQ(anim->lastPlayedAnim, "nothing");
  EXPECT_EQ(anim->get_curSymbol()->name, "Plonger");
  EXPECT_TRUE(anim->isPlaying);
  // The main animation and a dictionary symbol keep the rate the named animation set.
  anim->play("hero");
  EXPECT_EQ(anim->curInstance.get(), anim->stageInstance.get());
  EXPECT_DOUBLE_EQ(anim->framerate, 6);
  anim->play("slow");
  // Set to PlayOnce first so that the return to Loop can be seen below.
  anim->getByName("slow")->instance->symbol->loop = Loop::PlayOnce;
  // P is a dictionary symbol and not a named animation, so it has no instance of its own: the
  // current instance, which belongs to "slow", is given the new symbol.
  anim->play("P");
  EXPECT_DOUBLE_EQ(anim->framerate, 6);
  EXPECT_EQ(anim->get_curSymbol()->name, "P");
  // Changed in place: the named animation now shows P and loops.
  EXPECT_EQ(anim->getByName("slow")->instance->symbol->name, "P");
  EXPECT_EQ(anim->getByName("slow")->instance->symbol->loop, Loop::Loop);
}

TEST_F(ControllerTest, NamedAnimationsRestartWhenTheyChangeAndResumeOtherwise) {
  anim->addBySymbol("a", "Plonger");
  anim->addBySymbol("b", "folder/deep");
  anim->play("a");
  EXPECT_DOUBLE_EQ(anim->framerate, 24);  // 0 takes the atlas rate
  anim->set_curFrame(4);
  anim->play("a", false, false, 1);
  // The same animation, unfinished and not forced, goes on from 4 and ignores the start frame 1.
  EXPECT_EQ(anim->get_curFrame(), 4);
  anim->play("b", false, false, 1);
  // A change of animation does use the start frame, even without force.
  EXPECT_EQ(anim->get_curFrame(), 1);
  // The frame belongs to the symbol: Plonger still holds its frame.
  anim->play("a");
  // Coming back to "a" starts it at the default frame 0, so the 4 set earlier does not return.
  EXPECT_EQ(anim->get_curFrame(), 0);
  anim->set_curFrame(3);
  anim->play("b");
  anim->play("a");
  EXPECT_EQ(anim->get_curFrame(), 0);
}

TEST_F(ControllerTest, BeforeALoadEverythingAnswersEmpty) {
  auto empty = rt::make<VxAnim>();
  EXPECT_FALSE(empty->get_curSymbol());
  EXPECT_EQ(empty->get_curFrame(), 0);
  EXPECT_EQ(empty->get_length(), 0);
  EXPECT_FALSE(empty->get_finished());
  EXPECT_FALSE(empty->get_reversed());
  // Loop and symbol type can be empty, so callers must allow for that before a load instead of
  // counting on a default.
  EXPECT_FALSE(empty->get_loopType());
  EXPECT_FALSE(empty->get_symbolType());
  empty->play("x", true);
  EXPECT_FALSE(empty->isPlaying);
  // Before a load, play returns without noting the name, unlike an unknown name on a loaded atlas.
  EXPECT_TRUE(empty->lastPlayedAnim.isNull());
  empty->update(1);
  EXPECT_EQ(empty->set_curFrame(3), 0);
}

TEST_F(ControllerTest, WritesByNameRunTheSetters) {
  rt::Value self(anim);
  rt::Reflect::setProperty(self, "framerate", rt::Value(12));
  // The delay follows the rate, which shows that the write by name ran the setter; writing the
  // bare field would leave the delay at 1/24.
  EXPECT_DOUBLE_EQ(anim->frameDelay, 1.0 / 12);
  // PlayOnce makes the bound visible: 40 clamps to 9, while Loop would wrap it to 0.
  anim->curInstance->symbol->loop = Loop::PlayOnce;
  rt::Reflect::setProperty(self, "curFrame", rt::Value(40));
  EXPECT_EQ(anim->get_curFrame(), 9);
  rt::Reflect::setProperty(self, "reversed", rt::Value(true));
  EXPECT_TRUE(anim->curInstance->symbol->reverse);
  rt::Reflect::setProperty(self, "symbolType", rt::enumValue(SymbolT::Button));
  EXPECT_EQ(anim->get_symbolType(), SymbolT::Button);
  // A button answers SingleFrame although its symbol was set to PlayOnce above, so the type
  // decides before the stored loop mode.
  EXPECT_EQ(anim->get_loopType(), Loop::SingleFrame);
  EXPECT_EQ(rt::Reflect::getProperty(self, "length").toInt(), 10);
  EXPECT_NE(anim->toString().text().find("framerate"), std::string::npos);
  EXPECT_EQ(rt::Reflect::callNamed(self, "toString", {}).toText(), anim->toString());
}

TEST_F(ControllerTest, DestroyLeavesItInert) {
  anim->addBySymbol("a", "P");
  anim->play("a");
  anim->destroy();
  EXPECT_FALSE(anim->isPlaying);
  EXPECT_FALSE(anim->curInstance);
  EXPECT_FALSE(anim->stageInstance);
  EXPECT_FALSE(anim->metadata);
  EXPECT_FALSE(anim->symbolDictionary);
  EXPECT_FALSE(anim->animsMap);
  // An infinite delay means that no elapsed time can add up to a step.
  EXPECT_TRUE(std::isinf(anim->frameDelay));
  // Update, play and a second destroy must all be harmless here, since owners may still call them
  // after the teardown.
  anim->update(1);
  anim->play("a");
  anim->destroy();
}

// ---------------------------------------------------------------- named animations

TEST_F(ControllerTest, AddBySymbolMatchesByPrefixOrExactly) {
  struct Case {
    const char* pattern;
    const char* symbol;
  };
  // The atlas's order decides among prefix matches; a trailing backslash asks for the
  // exact name.
  const Case cases[] = {{"P", "P"}, {"P\\", "P"}, {"Plong", "Plonger"}, {"folder/", "folder/deep"}, {"", "main"}};
  for (const auto& c : cases) {
    // "x" is registered again on each pass, and the later registration replaces the one before.
    anim->addBySymbol("x", c.pattern);
    // The instance keeps the full key "folder/deep", while the symbol itself is named "deep". "P"
    // also fits Plonger, but P stands earlier in the atlas; the empty pattern fits everything and
    // so takes main.
    EXPECT_EQ(anim->getByName("x")->instance->symbol->name, c.symbol) << c.pattern;
  }
  anim->addBySymbol("y", "Q");
  EXPECT_TRUE(log.saw("No symbol was found with the name Q!"));
  // A failed match registers nothing, so the name stays free.
  EXPECT_FALSE(anim->getByName("y"));
  EXPECT_TRUE(VxAnim::startsWith("abc", "ab"));
  // The backslash is not part of the text to match: it turns the prefix test into a comparison of
  // "abc" with "ab".
  EXPECT_FALSE(VxAnim::startsWith("abc", "ab\\"));

  // After the symbol come the rate, whether it loops, and the x and y that land in the instance's
  // matrix.
  anim->addBySymbol("moved", "P", 10, false, 5, 6);
  auto inst = anim->getByName("moved")->instance;
  EXPECT_EQ(inst->symbol->loop, Loop::PlayOnce);
  EXPECT_DOUBLE_EQ(inst->matrix->tx, 5);
  EXPECT_DOUBLE_EQ(inst->matrix->ty, 6);
  EXPECT_DOUBLE_EQ(anim->getByName("moved")->frameRate, 10);
}

TEST_F(ControllerTest, AddBySymbolIndicesMakesASymbolOfThoseFrames) {
  anim->addBySymbolIndices("pick", "Plonger", ints({3, 3, 4}), 12);
  // The picked frames become a new symbol stored under the animation's name, so the name is taken
  // in the dictionary as well.
  auto made = anim->symbolDictionary->get("pick");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->get_length(), 3);
  std::vector<int32_t> shown;
  for (int f = 0; f < 3; ++f) {
    // Each new frame holds an instance of the source symbol, and its first frame picks the
    // picture. The source's drawings are not copied, so removing the source would empty the new
    // symbol.
    auto element = made->timeline->get(rt::Value(0))->getAt(f)->get(0);
    EXPECT_EQ(element->symbol->name, "Plonger");
    shown.push_back(element->symbol->firstFrame);
  }
  // Repeated indices are kept and hold a picture longer: 3, 3, 4 makes three frames.
  EXPECT_EQ(shown, (std::vector<int32_t>{3, 3, 4}));
  anim->play("pick");
  EXPECT_DOUBLE_EQ(anim->framerate, 12);
  EXPECT_EQ(anim->get_length(), 3);

  // Exact names only.
  anim->addBySymbolIndices("bad", "Plong", ints({0}));
  // "Plong" would find Plonger through addBySymbol, but here the dictionary is asked for that
  // exact key.
  EXPECT_TRUE(log.saw("Plong does not exist as a symbol! maybe you misspelled it?"));
  EXPECT_FALSE(anim->getByName("bad"));
}

TEST_F(ControllerTest, IndicesUnderTheSourceSymbolsOwnNameKeepTheSourceReachable) {
  anim->addBySymbolIndices("Plonger", "Plonger", ints({5, 0}));
  auto made = anim->symbolDictionary->get("Plonger");
  EXPECT_EQ(made->get_length(), 2);
  rt::String source = made->timeline->get(rt::Value(0))->getAt(0)->get(0)->symbol->name;
  // The new symbol takes the key "Plonger", so its frames must refer to the source by another
  // name. With the old name the symbol would contain itself.
  EXPECT_NE(source, "Plonger");
  ASSERT_TRUE(anim->symbolDictionary->get(source));
  // Six frames show that the moved entry is the source and not the two-frame symbol made from it.
  EXPECT_EQ(anim->symbolDictionary->get(source)->get_length(), 6);
}

TEST_F(ControllerTest, RegisteringAgainReplacesAndNamedAnimationsShadowSymbols) {
  anim->addBySymbol("P", "Plonger");
  auto first = anim->getByName("P");
  anim->addBySymbol("P", "folder/deep");
  // first still holds the old parameters, so their address cannot be reused and comparing pointers
  // is meaningful.
  EXPECT_NE(anim->getByName("P").get(), first.get());
  anim->play("P");
  // Named animations are looked up before symbols: this is folder/deep, registered as "P", and not
  // the symbol P.
  EXPECT_EQ(anim->get_curSymbol()->name, "deep");
}

TEST_F(ControllerTest, AnimIndicesAndCustomTimelines) {
  anim->addByAnimIndices("intro", ints({0, 9}));
  anim->play("intro");
  EXPECT_EQ(anim->get_length(), 2);
  EXPECT_EQ(anim->get_loopType(), Loop::Loop);
  // Frames of a main animation that does not loop are played once, at the atlas's place.
  for (const char* loop : {"PO", "SF"}) {
    auto once = rt::make<VxAnim>(nullptr, json("{'AN': {'N': 'o', 'SN': 'main', 'TL': " + timeline(4) +
                                               ", 'STI': {'SI': {'SN': 'main', 'IN': '', 'ST': 'G', 'LP': '" + loop +
                                               "'}}}, 'MD': {'FRT': 24}}"));
    once->addByAnimIndices("i", ints({1}), 12);
    ASSERT_TRUE(once->getByName("i")) << loop;
    // SingleFrame turns into PlayOnce too, as it would otherwise hold the picked frames on one
    // picture.
    EXPECT_EQ(once->getByName("i")->instance->symbol->loop, Loop::PlayOnce) << loop;
    EXPECT_DOUBLE_EQ(once->getByName("i")->frameRate, 12) << loop;
    // This atlas's stage instance gives no place, so the offset is 0.
    EXPECT_DOUBLE_EQ(once->getByName("i")->instance->matrix->tx, 0) << loop;
  }

  // From here to the end of the test this variable hides the timeline() helper used above.
  auto timeline = rt::make<VxTimeline>();
  // The key frame starts at 0 and lasts 5, so a single key frame gives the length of 5 checked
  // below.
  timeline->add(rt::Value("only"))->add(rt::make<VxKeyFrame>(0, 5));
  anim->addByCustomTimeline("made/by/code", timeline, 0, false);
  EXPECT_EQ(anim->symbolDictionary->get("made/by/code")->name, "code");
  anim->play("made/by/code");
  EXPECT_EQ(anim->get_length(), 5);
  EXPECT_EQ(anim->get_loopType(), Loop::PlayOnce);
  // Made without an offset, so it sits at 0 and does not take the stage instance's x of 3.
  EXPECT_DOUBLE_EQ(anim->curInstance->matrix->tx, 0);
}

TEST_F(ControllerTest, InstancesByNameAtAFrame) {
  // The instance's name leads to the symbol it shows: the result is the dictionary's own P, so
  // changing it changes every instance of P.
  EXPECT_EQ(anim->getByInstance("theP").get(), anim->symbolDictionary->get("P").get());
  EXPECT_EQ(anim->getByInstance("theP", rt::Value(3), rt::Value("Layer 1")).get(),
            anim->symbolDictionary->get("P").get());
  // Frame 40 lies past the ten frames. It is not wrapped as the frame setter would do, and the
  // search fails with a report.
  EXPECT_FALSE(anim->getByInstance("theP", rt::Value(40)));
  EXPECT_TRUE(log.saw("This instance doesn't exist!"));
  // An instance without a name never matches, not even the empty name.
  anim->play("P");
  EXPECT_FALSE(anim->getByInstance(""));
}

TEST_F(ControllerTest, LabelsJumpsAndCallbacks) {
  anim->set_curFrame(2);
  anim->goToFrameLabel("f7");
  EXPECT_EQ(anim->get_curFrame(), 7);
  // The jump also starts playing; nothing has called play in this test.
  EXPECT_TRUE(anim->isPlaying);
  anim->pause();
  anim->goToFrameLabel("nope");
  EXPECT_EQ(anim->get_curFrame(), 7);
  // An unknown label leaves the frame alone but still ends the pause.
  EXPECT_TRUE(anim->isPlaying);
  EXPECT_TRUE(log.saw("The frame label \"nope\" does not exist!"));

  EXPECT_EQ(anim->getNextToFrameLabel("f3"), "f4");
  // f9 is the last label, and the search does not come round to f0.
  EXPECT_TRUE(anim->getNextToFrameLabel("f9").isNull());
  EXPECT_EQ(anim->getFrameLabels()->length(), 10);
  EXPECT_EQ(anim->getFrameLabel("f2")->index, 2);

  int calls = 0;
  // Kept in one variable because adding and removing recognise a callback by its identity; a
  // second call of counter would make a different one.
  rt::Value callback = counter(calls);
  EXPECT_TRUE(anim->addCallbackTo("f8", callback));
  EXPECT_FALSE(anim->addCallbackTo("f8", callback));
  EXPECT_FALSE(anim->addCallbackTo("zz", callback));
  // One step from 7 lands on 8, and the callback refused as a duplicate above does not add a
  // second call.
  anim->update(0.05);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(anim->removeCallbackFrom("f8", callback));
  // The callback is already gone, yet the answer is true: the result says that the label exists,
  // and the log says that the callback does not.
  EXPECT_TRUE(anim->removeCallbackFrom("f8", callback));
  EXPECT_TRUE(log.saw("this callback doesn't exist!"));
  EXPECT_FALSE(anim->removeCallbackFrom("zz", callback));
  EXPECT_TRUE(anim->removeAllCallbacksFrom("f8"));
  EXPECT_FALSE(anim->removeAllCallbacksFrom("zz"));
}

}  // namespace
