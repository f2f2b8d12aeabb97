/*
 * Runs the Discord presence client against a fake chat client and checks what passes between them.
 * A test makes the fake, starts the client, waits for frames and reads them back by opcode: 0 for
 * a handshake, 1 for a presence, 2 for a close, 4 for the answer to a ping. The client is static
 * state shared by the whole process, so the fixture returns its id, shutdown function, preference
 * and running state after each test. Other tests leave the fake out and read the stored presence,
 * the id or the traced lines directly.
 */
#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/support/FakeChatClient.h"
#include "game/support/FoundationState.h"
#include "game/support/GameHarness.h"
#include "game/support/TestAssets.h"
#include "game/support/WorkingFolder.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/DiscordClient.h"
#include "support/Headless.h"

using backend::DiscordClient;
using Fake = gametest::FakeChatClient;

namespace {

constexpr const char* kOtherId = "998877665544332211";

// The client as start-up left it is put back afterwards; the test's own chat client is
// gone before the client is started again.
class PresenceTest : public ::testing::Test {
 protected:
  // Whether the client was running is noted before the test touches it, because the tear-down
  // starts it again only in that case.
  void SetUp() override {
    gametest::startUp();
    wasInitialized_ = DiscordClient::isInitialized;
    // An earlier screen (a song, say) left its presence: start from the default.
    DiscordClient::changePresence();
  }
  // The order matters: the client is stopped while the fake still exists, then the static fields
  // go back to their defaults, and only then is it started again, so that it comes up with the
  // default id and the preference on.
  void TearDown() override {
    rt::callWith(DiscordClient::shutdown);
    fake_.reset();
    // A test may have put its own closure in this variable. The call above still ran that closure;
    // from here on the real shutdown is back for later tests.
    DiscordClient::shutdown = rt::function(&DiscordClient::defaultShutdown);
    DiscordClient::clientID = DiscordClient::_defaultID;
    backend::ClientPrefs::data->discordRPC = true;
    if (wasInitialized_) DiscordClient::initialize();
  }
  // The fixture owns the fake, and the reference holds until the tear-down or the next call. Tests
  // call this before initialize(), so that the first connection already finds the fake.
  Fake& fake(std::string name = "tester", std::string discriminator = "0") {
    fake_ = std::make_unique<Fake>(std::move(name), std::move(discriminator));
    return *fake_;
  }
  // Takes the presence out of a command frame, which is shaped as {"cmd": ..., "args": {"pid":
  // ..., "activity": {...}}}.
  static rt::Value activityOf(const Fake::Frame& f) {
    return rt::Reflect::field(rt::Reflect::field(f.json(), "args"), "activity");
  }
  // Waits for the n-th presence the chat client receives.
  static rt::Value presenceNumber(Fake& f, size_t n) {
    // n counts from 1 and runs over the life of the fake, reconnections included: the default
    // presence is 1, the first change after it 2. A wait that runs out marks the test failed but
    // does not stop it.
    EXPECT_TRUE(f.waitFor([n](const auto& frames) { return Fake::of(frames, 1).size() >= n; }));
    auto sent = Fake::of(f.frames(), 1);
    // After a wait that ran out there may be fewer than n frames; a null value is returned then
    // instead of indexing past the end.
    return sent.size() >= n ? activityOf(sent[n - 1]) : rt::Value();
  }
  // The path may be dotted, as in "assets.large_image". The value is compared as text, so checks
  // that care about its kind read it through rt::Reflect instead.
  static std::string field(const rt::Value& v, const char* path) { return rt::Reflect::getPath(v, path).toText().text(); }

  std::unique_ptr<Fake> fake_;
  bool wasInitialized_ = false;
};

}  // namespace

TEST_F(PresenceTest, ConnectsWithItsIdAndSetsTheDefaultPresenceWhenReady) {
  Fake& chat = fake();
  DiscordClient::initialize();
  // An assertion and not an expectation, because the next line takes element 0 and needs it to be
  // there.
  ASSERT_TRUE(chat.waitFor([](const auto& frames) { return !Fake::of(frames, 0).empty(); }));
  const auto handshake = Fake::of(chat.frames(), 0)[0].json();
  EXPECT_EQ(rt::Reflect::field(handshake, "v"), rt::Value(1));
  EXPECT_EQ(field(handshake, "client_id"), DiscordClient::_defaultID.text());
  // The body asks for no presence itself: this first one is sent because the connection became
  // ready.
  const rt::Value activity = presenceNumber(chat, 1);
  EXPECT_EQ(field(activity, "details"), "In the Menus");
  EXPECT_TRUE(rt::Reflect::field(activity, "state").isNull());
  EXPECT_EQ(field(activity, "assets.large_image"), "icon");
  EXPECT_EQ(field(activity, "assets.large_text"), "Engine Version: 0.7.3");
  EXPECT_TRUE(rt::Reflect::field(activity, "timestamps").isNull());
  const auto frame = Fake::of(chat.frames(), 1)[0].json();
  EXPECT_EQ(field(frame, "cmd"), "SET_ACTIVITY");
  // The client runs inside the test's process, so the pid it reports is the test's own.
  EXPECT_EQ(rt::Reflect::getPath(frame, "args.pid"), rt::Value(static_cast<int32_t>(::getpid())));
  EXPECT_TRUE(rt::Reflect::field(frame, "nonce").isString());
  EXPECT_TRUE(DiscordClient::isInitialized);
}

TEST_F(PresenceTest, AnyTextReachesTheChatClientIntactAndTimesAreWholeSeconds) {
  Fake& chat = fake();
  DiscordClient::initialize();
  // Waiting for the default presence fixes the numbering: the change made below is then number 2.
  presenceNumber(chat, 1);
  // Holds what a JSON string has to escape (quote, backslash, newline), a brace, and a letter of
  // two UTF-8 bytes.
  const std::string tricky = "Quote \" back \\ brace } line\nnull \xC3\xA9";
  const auto before = std::chrono::system_clock::now();
  // Put into the JSON unescaped, the second text would close its own string and add another
  // "details" key. The last argument is a length in milliseconds.
  DiscordClient::changePresence(tricky, "\",\"details\":\"forged", "small", true, 90000);
  const rt::Value activity = presenceNumber(chat, 2);
  EXPECT_EQ(field(activity, "details"), tricky);
  EXPECT_EQ(field(activity, "state"), "\",\"details\":\"forged");
  EXPECT_EQ(field(activity, "assets.small_image"), "small");
  const auto after = std::chrono::system_clock::now();
  // The whole second the presence was changed in, however long a loaded machine took.
  const double start = rt::Reflect::getPath(activity, "timestamps.start").toFloat();
  // The cast drops the fraction, so 12.9 s reads as 12. Both bounds are cut the same way as the
  // timestamp, which is why a start equal to either one passes.
  const auto seconds = [](std::chrono::system_clock::time_point t) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
  };
  EXPECT_GE(start, seconds(before));
  EXPECT_LE(start, seconds(after));
  // 90000 ms make exactly 90 s, so cutting to whole seconds loses nothing and the two ends can be
  // compared for equality.
  EXPECT_EQ(rt::Reflect::getPath(activity, "timestamps.end").toFloat(), start + 90);
}

TEST_F(PresenceTest, ANewIdReconnectsUnderItAndSendsTheLastPresenceAgain) {
  Fake& chat = fake();
  DiscordClient::initialize();
  presenceNumber(chat, 1);
  DiscordClient::changePresence("Playing", "Hard");
  // The second presence has to arrive before the id changes; otherwise the third one awaited below
  // might not be the resent one.
  presenceNumber(chat, 2);
  // A plain write by name runs the setter too.
  rt::Reflect::setStatic(DiscordClient::staticClass(), "clientID", kOtherId);
  // The frames of the first connection still count, so two handshakes mean that one more was made
  // after the change.
  EXPECT_TRUE(chat.waitFor([](const auto& frames) { return Fake::of(frames, 0).size() >= 2; }));
  const auto handshakes = Fake::of(chat.frames(), 0);
  EXPECT_EQ(field(handshakes.back().json(), "client_id"), kOtherId);
  EXPECT_FALSE(Fake::of(chat.frames(), 2).empty());  // the old connection was closed first
  // After the new READY the default presence comes; before it the last one was resent.
  const rt::Value resent = presenceNumber(chat, 3);
  EXPECT_EQ(field(resent, "details"), "Playing");
  // polling() also hands back an id through its pointer; it has to be the new one and not the
  // default that the first connection used.
  rt::String id;
  EXPECT_TRUE(DiscordClient::polling(&id));
  EXPECT_EQ(id.text(), kOtherId);
}

TEST_F(PresenceTest, TheSameIdOrRepeatedChecksStartNoSecondConnection) {
  Fake& chat = fake();
  DiscordClient::initialize();
  presenceNumber(chat, 1);
  DiscordClient::check();
  DiscordClient::check();
  // Setting the id it already has goes through the setter as well, and must not lead to a
  // reconnection.
  DiscordClient::set_clientID(DiscordClient::get_clientID());
  // Nothing arrives that could be waited for when the point is that nothing happens. The fixed
  // pause gives an unwanted second connection time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(chat.connections(), 1);
  EXPECT_EQ(Fake::of(chat.frames(), 0).size(), 1u);
}

TEST_F(PresenceTest, ARefusedIdLeavesTheClientAsItWas) {
  Fake& chat = fake();
  // Set before the client starts, so that its very first handshake is refused.
  chat.refuseIds(true);
  DiscordClient::initialize();
  ASSERT_TRUE(chat.waitFor([](const auto& frames) { return !Fake::of(frames, 0).empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // The flag tells that the client was started, not that the chat client accepted it: it stays
  // true after a refusal.
  EXPECT_TRUE(DiscordClient::isInitialized);
  EXPECT_EQ(DiscordClient::get_clientID(), DiscordClient::_defaultID);
  EXPECT_TRUE(Fake::of(chat.frames(), 1).empty());  // no presence without READY
}

TEST_F(PresenceTest, PingsAreAnsweredAndALostConnectionIsMadeAgain) {
  Fake& chat = fake();
  DiscordClient::initialize();
  presenceNumber(chat, 1);
  chat.ping("{\"n\":7}");
  ASSERT_TRUE(chat.waitFor([](const auto& frames) { return !Fake::of(frames, 4).empty(); }));
  // The answer carries the ping's own payload back, character for character.
  EXPECT_EQ(Fake::of(chat.frames(), 4)[0].payload, "{\"n\":7}");
  // The fake cuts the connection here. The test asks for nothing more, so the second handshake
  // comes from the client reconnecting by itself.
  chat.drop();
  EXPECT_TRUE(chat.waitFor([](const auto& frames) { return Fake::of(frames, 0).size() >= 2; }));
  EXPECT_EQ(chat.connections(), 2);
}

TEST_F(PresenceTest, ShutdownClosesTheConnection) {
  Fake& chat = fake();
  DiscordClient::initialize();
  presenceNumber(chat, 1);
  backend::ClientPrefs::data->discordRPC = false;
  // check() compares the preference with the running state: turned off while the client runs, it
  // shuts the client down. The flag is already false on return, while the close frame is waited
  // for.
  DiscordClient::check();
  EXPECT_FALSE(DiscordClient::isInitialized);
  EXPECT_TRUE(chat.waitFor([](const auto& frames) { return !Fake::of(frames, 2).empty(); }));
  EXPECT_EQ(Fake::of(chat.frames(), 2)[0].payload, "{}");
}

TEST_F(PresenceTest, PresenceTimesFollowTheirRules) {
  // endSeconds is an offset from the start where endFromStart is set, and the stored value itself
  // where it is not.
  struct Case { rt::Value start; rt::Value end; bool startNow; int64_t endSeconds; bool endFromStart; };
  // The start is added only to an end above zero: 90000 gives start + 90, but 0 stays 0 and -5000
  // becomes -5. With no start, 90000 is simply 90. The 1999 shows that milliseconds are cut, not
  // rounded.
  for (const Case& c : {Case{true, 90000, true, 90, true}, Case{false, 90000, false, 90, false},
                        Case{rt::Value(), rt::Value(), false, 0, false}, Case{true, 0, true, 0, false},
                        Case{true, -5000, true, -5, false}, Case{true, 1999, true, 1, true}}) {
    const auto seconds = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
    const int64_t before = seconds();
    // presence() reads back what this call stored, so no fake is needed. Of the three null texts
    // only the details have a default; the other two stay null.
    DiscordClient::changePresence(nullptr, nullptr, nullptr, c.start, c.end);
    const int64_t after = seconds();
    const auto p = DiscordClient::presence();
    EXPECT_EQ(p.details.text(), "In the Menus");
    EXPECT_TRUE(p.state.isNull());
    EXPECT_TRUE(p.smallImageKey.isNull());
    // The whole second of the change, however long a loaded machine took over it.
    if (c.startNow) {
      EXPECT_GE(p.startTimestamp, before);
      EXPECT_LE(p.startTimestamp, after);
    } else {
      EXPECT_EQ(p.startTimestamp, 0);
    }
    // One second of tolerance allows for where the fraction is cut: started at 10.5 s with 1999
    // ms, the sum 12.499 gives 12, while 10 + 1 gives 11.
    if (c.endFromStart) EXPECT_NEAR(static_cast<double>(p.endTimestamp), static_cast<double>(p.startTimestamp + c.endSeconds), 1);
    else EXPECT_EQ(p.endTimestamp, c.endSeconds);
  }
}

TEST_F(PresenceTest, ReadyLinesNameTheUserWithTheDiscriminatorUnlessItReadsAsZero) {
  rt::TraceCapture traces;
  // Only "0" leaves the number sign out. "0007" is another number and "abc" is none at all, and
  // both are shown as they were given.
  for (const char* d : {"0", "1234", "abc", "0007"}) DiscordClient::onReady({"1", "tester", d, ""});
  DiscordClient::onDisconnected(4000, "Invalid Client ID");
  DiscordClient::onError(7, nullptr);
  std::vector<std::string> lines;
  // Drops everything up to the first space, which is the position in front of the message. In a
  // line without a space, npos + 1 wraps to 0 and the whole line is kept.
  for (const std::string& line : traces.lines()) lines.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(lines, (std::vector<std::string>{"(Discord) Connected to User (tester)",
                                             "(Discord) Connected to User (tester#1234)",
                                             "(Discord) Connected to User (tester#abc)",
                                             "(Discord) Connected to User (tester#0007)",
                                             "Discord: Disconnected (4000: Invalid Client ID)",
                                             "Discord: Error (7: null)"}));
}

TEST_F(PresenceTest, WhileNotRunningAnIdIsOnlyStoredAndNothingStopsIt) {
  // The real shutdown runs first, so the counting closure put in below starts with a client that
  // is already stopped.
  rt::callWith(DiscordClient::shutdown);
  // Shared with the closure: the fixture's tear-down still calls it after this body.
  auto stops = std::make_shared<int>(0);
  DiscordClient::shutdown = rt::closure([stops](rt::Args) {
    ++*stops;
    return rt::Value();
  });
  DiscordClient::set_clientID(kOtherId);
  EXPECT_EQ(DiscordClient::get_clientID().text(), kOtherId);
  EXPECT_FALSE(DiscordClient::isInitialized);
  backend::ClientPrefs::data->discordRPC = false;
  // With the preference off and nothing running, neither this check nor the window's close signal
  // may call shutdown.
  DiscordClient::check();
  vxtest::window().onClose.dispatch();
  EXPECT_EQ(*stops, 0);
  DiscordClient::resetClientID();
  EXPECT_EQ(DiscordClient::get_clientID(), DiscordClient::_defaultID);
}

TEST_F(PresenceTest, AModsOwnIdIsTakenOnlyWhenItNamesOne) {
  gametest::WorkingFolder folder;
  gametest::FoundationState state;
  // With the client stopped, the ids taken below are only stored and no connection is attempted.
  rt::callWith(DiscordClient::shutdown);
  gametest::writeText("mods/Own/pack.json", R"({"discordRPC": "556677889900112233"})");
  gametest::writeText("mods/Number/pack.json", R"({"discordRPC": 4455})");
  gametest::writeText("mods/Plain/pack.json", R"({"name": "Plain"})");
  backend::Mods::currentModDirectory = "Plain";
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID(), DiscordClient::_defaultID);
  backend::Mods::currentModDirectory = "Own";
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID().text(), "556677889900112233");
  // No pack file exists under this name. The id taken from the earlier pack stays and is not reset
  // to the default.
  backend::Mods::currentModDirectory = "None";
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID().text(), "556677889900112233");
  backend::Mods::currentModDirectory = "Number";  // not text: its text form
  DiscordClient::loadModRPC();
  EXPECT_EQ(DiscordClient::get_clientID().text(), "4455");
}

TEST_F(PresenceTest, ScriptsChangeThePresenceAndTheIdThroughTheirTwoFunctions) {
  rt::callWith(DiscordClient::shutdown);
  lua_State* lua = luaL_newstate();
  luaL_openlibs(lua);
  DiscordClient::addLuaCallbacks(lua);
  // luaL_dostring gives 0 on success; on failure the error text is on top of the stack and is
  // printed with the assertion.
  ASSERT_EQ(luaL_dostring(lua, "changeDiscordPresence('Charting', 'Song one', 'pencil')"), 0) << lua_tostring(lua, -1);
  auto p = DiscordClient::presence();
  EXPECT_EQ(p.details.text(), "Charting");
  EXPECT_EQ(p.state.text(), "Song one");
  EXPECT_EQ(p.smallImageKey.text(), "pencil");
  EXPECT_EQ(p.startTimestamp, 0);
  // Without arguments the details fall back to their default text, and changeDiscordClientID()
  // below likewise goes back to the default id.
  ASSERT_EQ(luaL_dostring(lua, "changeDiscordPresence()"), 0);
  EXPECT_EQ(DiscordClient::presence().details.text(), "In the Menus");
  ASSERT_EQ(luaL_dostring(lua, "changeDiscordClientID('123123123123123123')"), 0);
  EXPECT_EQ(DiscordClient::get_clientID().text(), "123123123123123123");
  ASSERT_EQ(luaL_dostring(lua, "changeDiscordClientID()"), 0);
  EXPECT_EQ(DiscordClient::get_clientID(), DiscordClient::_defaultID);
  lua_close(lua);
}

using PresenceDeathTest = PresenceTest;

// A forked copy of the process (as a death check makes) has no polling thread of its
// own: leaving must not wait for the parent's.
TEST_F(PresenceDeathTest, AForkedCopyExitsWithoutWaitingForThePollingThread) {
  Fake& chat = fake();
  DiscordClient::initialize();
  presenceNumber(chat, 1);
  // The parent must really be polling when the copy is made, or the exit below would have nothing
  // to wait for and the test would prove nothing.
  ASSERT_TRUE(DiscordClient::polling());
  // Any exit status: a leak checker in the copy misses what the parent's threads hold.
  EXPECT_EXIT(std::exit(4), [](int status) { return WIFEXITED(status); }, "");
}
