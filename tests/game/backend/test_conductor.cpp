/*
 * Checks the song clock's tempo arithmetic and the grading of hits. Charts written as JSON go
 * through Conductor::mapBPMChanges, which fills the static bpmChangeMap; the lookups by time, step
 * or beat then read that map and fall back on the current tempo when no change applies. Grading
 * starts with Rating::loadDefault, whose timing windows come from ClientPrefs::data; judgeNote
 * picks a rating for a time difference, and bookHit writes it to the note and counts it. Tempo,
 * map and preferences are static state, so a fixture or the test itself has to put them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/support/GameplayTest.h"
#include "game/support/SongModelState.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Json.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Rating.h"
#include "source/objects/Note.h"

using backend::Conductor;
using backend::Rating;

namespace {

class ConductorTest : public ::testing::Test {
 protected:
  gametest::SongModelState state;

  // A chart of sections given as JSON text.
  static rt::Ref<rt::Record> chart(const std::string& json) { return rt::Json::parse(json).as<rt::Record>(); }

  // The ASSERT leaves only this helper, not the calling test, so callers check the map's length
  // themselves before relying on it.
  static void expectChange(int index, int step, double time, double bpm, double stepCrochet) {
    ASSERT_LT(index, Conductor::bpmChangeMap->length());
    auto change = (*Conductor::bpmChangeMap)[index];
    EXPECT_EQ(change->get("stepTime"), rt::Value(step)) << index;
    // The type is checked apart from the value: the step must remain an Int even when the section
    // lengths were fractions.
    EXPECT_TRUE(change->get("stepTime").isInt());
    EXPECT_DOUBLE_EQ(change->get("songTime").toFloat(), time) << index;
    EXPECT_DOUBLE_EQ(change->get("bpm").toFloat(), bpm) << index;
    EXPECT_DOUBLE_EQ(change->get("stepCrochet").toFloat(), stepCrochet) << index;
  }
};

}  // namespace

TEST_F(ConductorTest, TempoSetsBeatAndStepLengthsAlsoByNameButAPlainWriteStoresOnlyTheTempo) {
  // A beat lasts 60000 / bpm milliseconds and a step a quarter of that: 100 gives 600 and 150, 120
  // gives 500 and 125.
  EXPECT_DOUBLE_EQ(Conductor::bpm, 100);
  EXPECT_DOUBLE_EQ(Conductor::crochet, 600);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 150);
  Conductor::set_bpm(120);
  EXPECT_DOUBLE_EQ(Conductor::crochet, 500);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 125);
  EXPECT_DOUBLE_EQ(Conductor::calculateCrochet(200), 300);
  EXPECT_DOUBLE_EQ(Conductor::crochet, 500);  // calculating changes nothing

  const rt::ClassInfo& cls = Conductor::staticClass();
  // Property access runs the setter, so 150 yields a step of 60000 / 150 / 4 = 100.
  rt::Reflect::setStatic(cls, "bpm", 150, rt::Access::Property);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
  // Without property access the setter is passed by: the tempo reads 60, but the step length stays
  // at 100 where set_bpm would have made it 250.
  rt::Reflect::setStatic(cls, "bpm", 60);
  EXPECT_DOUBLE_EQ(Conductor::bpm, 60);
  EXPECT_DOUBLE_EQ(Conductor::stepCrochet, 100);
  rt::Reflect::setStatic(cls, "songPosition", 250);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 250);
  EXPECT_TRUE(cls.canCreate());
}

TEST_F(ConductorTest, TempoMapHoldsOnlyRealChangesTimedAtTheirNewTempo) {
  rt::TraceCapture trace;
  Conductor::mapBPMChanges(chart(R"({"bpm": 100, "notes": [
      {"sectionBeats": 4},
      {"sectionBeats": 4, "changeBPM": true, "bpm": 200},
      {"sectionBeats": 4, "changeBPM": true, "bpm": 200},
      {"sectionBeats": 4, "bpm": 90},
      {"changeBPM": true, "bpm": 300}]})"));
  // Five sections leave two entries. The third repeats the tempo already in force, and the fourth
  // has a bpm of 90 but no changeBPM flag, so neither counts.
  ASSERT_EQ(Conductor::bpmChangeMap->length(), 2);
  // The first section has 4 beats, or 16 steps, of 150 ms each, which puts the change at 2400. Its
  // own step length is 60000 / 200 / 4 = 75.
  expectChange(0, 16, 2400, 200, 75);
  // 2400 + 1200 for the changing section + 1200 for the repeat of the same tempo + 1200
  // for the section without a change flag.
  expectChange(1, 64, 6000, 300, 50);
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("new BPM map VAVEZ ["), std::string::npos);
  EXPECT_DOUBLE_EQ(Conductor::bpm, 100);  // the clock's own tempo is left alone
}

TEST_F(ConductorTest, SectionLengthsRoundHalfUpToWholeSteps) {
  struct Case { const char* beats; int steps; };
  // As the song's counters count them: a negative length is none, one past an Int's steps
  // the most an Int holds.
  const Case cases[] = {{"2.5", 10}, {"2.625", 11}, {"2.375", 10},       {"null", 16},
                        {"0", 0},    {"-7", 0},     {"1e300", INT32_MAX}};
  // The change sits in the second section, so its step equals the first section's length: 2.625
  // beats are 10.5 steps and round to 11, 2.375 are 9.5 and round to 10. A null length counts as 4
  // beats, hence 16.
  for (const Case& c : cases) {
    rt::TraceCapture quiet;
    Conductor::mapBPMChanges(chart(std::string(R"({"bpm": 100, "notes": [{"sectionBeats": )") + c.beats +
                                   R"(}, {"changeBPM": true, "bpm": 150}]})"));
    ASSERT_EQ(Conductor::bpmChangeMap->length(), 1) << c.beats;
    // The factor 150.0 keeps the product in floating point; with INT32_MAX steps an integer
    // product would overflow.
    expectChange(0, c.steps, 150.0 * c.steps, 150, 100);
  }
  auto song = chart(R"({"notes": [{"sectionBeats": 2.5}, null]})");
  EXPECT_EQ(Conductor::getSectionBeats(song, 0), rt::Value(2.5));
  // A null section and an index past the end both answer with the usual 4 beats instead of
  // failing.
  EXPECT_EQ(Conductor::getSectionBeats(song, 1), rt::Value(4));
  EXPECT_EQ(Conductor::getSectionBeats(song, 7), rt::Value(4));
}

TEST_F(ConductorTest, LookupsTakeTheLastChangeAtOrBeforeThePointElseTheCurrentTempo) {
  // No changes: the current tempo, whatever the chart said.
  Conductor::set_bpm(120);
  // 500 ms at 125 ms a step make 4 steps. The result of beatToSeconds below is in milliseconds
  // despite its name: 3 beats give 1500.
  EXPECT_DOUBLE_EQ(Conductor::getStep(500), 4);
  EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(3), 3 * 4 * 125);
  EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(0), 500);

  Conductor::set_bpm(100);
  EXPECT_NEAR(Conductor::getStep(1234.7), 8.2313, 1e-4);
  // The time is cut to whole milliseconds before the division, so the result is still a fraction,
  // about 8.2267, and not a whole step.
  EXPECT_DOUBLE_EQ(Conductor::getStepRounded(1234.7), 1234.0 / 150);
  EXPECT_DOUBLE_EQ(Conductor::getBeat(1234.7), Conductor::getStep(1234.7) * 0.25);
  EXPECT_EQ(Conductor::getBeatRounded(1234.7), 2);

  rt::TraceCapture quiet;
  Conductor::mapBPMChanges(chart(R"({"bpm": 100, "notes": [{}, {"changeBPM": true, "bpm": 200}]})"));
  auto change = Conductor::getBPMFromSeconds(2400);
  EXPECT_EQ(change.get(), (*Conductor::bpmChangeMap)[0].get());  // the entry itself, exactly at its time
  EXPECT_DOUBLE_EQ(Conductor::getBPMFromSeconds(2399.9)->get("bpm").toFloat(), 100);
  // Time after a change is measured at the new tempo and added to the change's own step: 150 ms at
  // 75 ms a step are 2 steps past step 16.
  EXPECT_DOUBLE_EQ(Conductor::getStep(2400 + 150), 16 + 2);
  // Beat 5 is step 20, four steps past the change: 2400 + 4 * 75 = 2700.
  EXPECT_DOUBLE_EQ(Conductor::beatToSeconds(5), 2400 + 300);
  EXPECT_DOUBLE_EQ(Conductor::getCrotchetAtTime(3000), 300);
  // Before the first change the lookup answers with an entry for the current tempo that starts at
  // step 0.
  EXPECT_EQ(Conductor::getBPMFromStep(15.9)->get("stepTime"), rt::Value(0));
  EXPECT_EQ(Conductor::getBPMFromStep(16)->get("stepTime"), rt::Value(16));

  // Two changes at one time: the later one in the list.
  auto later = rt::record({{"stepTime", 16}, {"songTime", 2400.5}, {"bpm", 50.5}, {"stepCrochet", 297.0}});
  Conductor::bpmChangeMap->push(rt::record({{"stepTime", 16}, {"songTime", 2400.5}, {"bpm", 60.5}, {"stepCrochet", 250.0}}));
  Conductor::bpmChangeMap->push(later);
  EXPECT_EQ(Conductor::getBPMFromSeconds(3000).get(), later.get());
}

TEST_F(ConductorTest, NullChartsAndSectionsAreNullObjectErrorsAndAnEmptyEntryIsPassedOver) {
  rt::TraceCapture quiet;
  // Written out by hand because EXPECT_THROW checks only the type, and here the message matters as
  // well. Without ADD_FAILURE a call that returns normally would pass unnoticed.
  auto expectNullObject = [](auto fn, const char* what) {
    try {
      fn();
      ADD_FAILURE() << what << " did not throw";
    } catch (const rt::Thrown& e) {
      EXPECT_STREQ(e.what(), "Null Object Reference") << what;
    }
  };
  expectNullObject([] { Conductor::mapBPMChanges(rt::Value()); }, "no chart");
  expectNullObject([&] { Conductor::mapBPMChanges(chart(R"({"bpm": 100})")); }, "no sections");
  expectNullObject([&] { Conductor::getSectionBeats(chart("{}"), 0); }, "section beats without sections");
  // A null section fails after the changes before it are in the map.
  expectNullObject([&] { Conductor::mapBPMChanges(chart(R"({"bpm": 100, "notes": [{"changeBPM": true, "bpm": 120}, null]})")); },
                   "null section");
  EXPECT_EQ(Conductor::bpmChangeMap->length(), 1);
  // An empty slot (a script's) is passed over; the change before it stays in force.
  Conductor::bpmChangeMap->push(nullptr);
  EXPECT_EQ(Conductor::getBPMFromSeconds(1e9)->get("bpm").toFloat(), 120);
}

TEST_F(ConductorTest, JudgementTakesTheFirstWideEnoughWindowElseTheLastRating) {
  auto ratings = Rating::loadDefault();
  struct Case { double diff; const char* name; };
  // Windows include their upper edge: 45 is still "sick" and 45.01 is "good". Past 135 nothing
  // matches, so the last rating is given.
  const Case cases[] = {{0, "sick"}, {45, "sick"}, {45.01, "good"}, {90, "good"}, {135, "bad"}, {135.5, "poor"}, {1e9, "poor"}};
  for (const Case& c : cases) EXPECT_EQ(Conductor::judgeNote(ratings, c.diff)->name.text(), c.name) << c.diff;
  EXPECT_EQ(Conductor::judgeNote(ratings)->name.text(), "sick");  // no difference given

  // One rating is always given; none gives nothing.
  auto one = rt::make<backend::RatingList>();
  one->push(rt::make<Rating>("bad"));
  EXPECT_EQ(Conductor::judgeNote(one, 9999)->name.text(), "bad");
  EXPECT_FALSE(Conductor::judgeNote(rt::make<backend::RatingList>(), 0));

  // A window below the first one's is never reached; a null window never matches.
  (*ratings)[1]->hitWindow = 10;
  (*ratings)[2]->hitWindow = rt::Value();
  // 5 fits the first window of 45 and the narrowed one of 10; list order decides, not the tightest
  // fit. 100 then misses 45 and 10, skips the null window and falls to the last rating.
  EXPECT_EQ(Conductor::judgeNote(ratings, 5)->name.text(), "sick");
  EXPECT_EQ(Conductor::judgeNote(ratings, 100)->name.text(), "poor");

  // Empty slots (a script's) rate nothing: the last rating there takes what the others miss.
  ratings->set(0, nullptr);
  // With the first slot empty the search goes on to "good", whose window of 10 takes a difference
  // of 1.
  EXPECT_EQ(Conductor::judgeNote(ratings, 1)->name.text(), "good");
  ratings->push(nullptr);
  // The list now ends in an empty slot, so the fallback has to be the last rating actually
  // present, not the last element.
  EXPECT_EQ(Conductor::judgeNote(ratings, 1e9)->name.text(), "poor");
  auto empty = rt::make<backend::RatingList>();
  empty->push(nullptr);
  EXPECT_FALSE(Conductor::judgeNote(empty, 0));
  // By name, as the script bridges reach it.
  auto judge = rt::Reflect::getStatic(Conductor::staticClass(), "judgeNote");
  ASSERT_TRUE(judge);
  // A fresh list is needed, since the windows of the one above were changed. 100 lies between 90
  // and 135, so the answer is "bad".
  rt::Value args[] = {Rating::loadDefault(), 100};
  EXPECT_EQ(rt::Reflect::field(judge->as<rt::Function>()->call(args), "name"), rt::Value("bad"));
}

TEST(RatingTest, GradesTakeTheirWindowFromThePreferenceOfTheirNameWhenMade) {
  // This is a plain TEST with no fixture, so the live preferences are kept here and put back on
  // the last line. The fresh record in between guarantees default windows.
  auto saved = backend::ClientPrefs::data;
  backend::ClientPrefs::data = rt::make<backend::SaveVariables>();
  auto ratings = Rating::loadDefault();
  struct Row { const char* name; int window; double mod; int score; bool splash; };
  const Row rows[] = {{"sick", 45, 1, 350, true}, {"good", 90, 0.67, 200, false}, {"bad", 135, 0.34, 100, false},
                      {"poor", -1, 0, 50, false}};
  ASSERT_EQ(ratings->length(), 4);
  for (int i = 0; i < 4; ++i) {
    const Rating& r = *(*ratings)[i];
    EXPECT_EQ(r.name.text(), rows[i].name);
    EXPECT_EQ(r.image.text(), rows[i].name);
    // A row's window of -1 is this table's mark for "none": the rating then holds null, not a
    // number.
    if (rows[i].window < 0) EXPECT_TRUE(r.hitWindow.isNull()) << rows[i].name;
    else EXPECT_EQ(r.hitWindow, rt::Value(rows[i].window)) << rows[i].name;
    EXPECT_DOUBLE_EQ(r.ratingMod, rows[i].mod);
    EXPECT_EQ(r.score, rows[i].score);
    EXPECT_EQ(r.noteSplash, rows[i].splash);
    EXPECT_EQ(r.hits, 0);
  }
  EXPECT_NE(Rating::loadDefault()->get(0).get(), (*ratings)[0].get());  // new objects each time

  // The preference is read while a rating is being constructed, so a change reaches only ratings
  // made afterwards.
  backend::ClientPrefs::data->sickWindow = 30;
  EXPECT_EQ(rt::make<Rating>("sick")->hitWindow, rt::Value(30));
  EXPECT_EQ((*ratings)[0]->hitWindow, rt::Value(45));  // made earlier: keeps its window
  auto made = rt::Type::createInstance(rt::Type::resolveClass("backend.Rating"), std::vector<rt::Value>{"good"});
  EXPECT_EQ(rt::Reflect::field(made, "hitWindow"), rt::Value(90));
  backend::ClientPrefs::data = saved;
}

namespace {

class RatingBooking : public gametest::GameplayTest {};

}  // namespace

TEST_F(RatingBooking, AHitTakesTheGradesNameAndWeightCountsUnlessUnratedAndSplashesUnlessTurnedOff) {
  struct Case {
    const char* grade;
    bool unrated, splashesOff;
    int hits;
    bool splash;
  };
  // An unrated hit loses only its count: "sick" still asks for a splash. "good" gives none even
  // with splashes allowed, because the grade itself has none.
  const Case cases[] = {
      {"sick", false, false, 1, true},  {"sick", true, false, 0, true},   {"sick", false, true, 1, false},
      {"good", false, false, 1, false}, {"poor", true, true, 0, false},
  };
  for (const Case& c : cases) {
    const std::string which = std::string(c.grade) + (c.unrated ? " unrated" : "") + (c.splashesOff ? " off" : "");
    // Loaded anew for each case so that hits starts at 0 and the expected count is that of a
    // single booking.
    const auto grades = Rating::loadDefault();
    rt::Ref<Rating> rating;
    for (const auto& r : *grades)
      if (r->name == rt::String(c.grade)) rating = r;
    ASSERT_TRUE(rating) << which;
    auto note = rt::make<objects::Note>(1000, 0);
    note->ratingDisabled = c.unrated;
    if (c.splashesOff) note->noteSplashData.get()->set("disabled", rt::Value(true));
    EXPECT_EQ(rating->bookHit(note), c.splash) << which;
    EXPECT_EQ(rating->hits, c.hits) << which;
    EXPECT_EQ(note->rating, rating->name) << which;
    // Name and weight are expected on the note in the unrated cases too; only the counter depends
    // on ratingDisabled.
    EXPECT_DOUBLE_EQ(note->ratingMod, rating->ratingMod) << which;
  }
}

TEST_F(RatingBooking, ScriptsBookByNameAndANullNoteThrows) {
  auto rating = Rating::loadDefault()->get(1);
  auto note = rt::make<objects::Note>(1000, 0);
  // The function read from the object is already bound to it: the call passes only the note, yet
  // this rating's hits go up. Index 1 is "good", which has no splash, hence false.
  auto book = rt::Reflect::field(rt::Value(rating), "bookHit");
  ASSERT_TRUE(book.as<rt::Function>());
  rt::Value args[] = {rt::Value(note)};
  EXPECT_EQ(book.as<rt::Function>()->call(args), rt::Value(false));
  EXPECT_EQ(note->rating, rt::String("good"));
  EXPECT_EQ(rating->hits, 1);
  EXPECT_THROW(rating->bookHit(nullptr), rt::Thrown);
  // The throw for a null note has to come before the count is raised, so the one booked hit stays
  // the only one.
  EXPECT_EQ(rating->hits, 1);
}
