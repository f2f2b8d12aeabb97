#pragma once
// A play state of the generated song with its chart emptied, so each test lays out the
// notes in play itself; keys and the device answering the controls start and end
// released, the mixer moves only by hand, and a probe script can log the note events.
#include <string>

#include "game/support/AcceptKey.h"
#include "game/support/PlayStateTest.h"
#include "platform/gale/AudioDevice.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "vexel/input/keyboard/VxKeyboard.h"

namespace gametest {

class NotePlayTest : public PlayStateTest {
 protected:
  using Note = objects::Note;

  void SetUp() override {
    PlayStateTest::SetUp();
    gale::AudioDevice::setManualForTesting(true);
    vexel::VxG::keys->reset();
    backend::Controls::instance->controllerMode = false;
    auto& prefs = *backend::ClientPrefs::data;
    ghostTapping_ = prefs.ghostTapping;
    hitsoundVolume_ = prefs.hitsoundVolume;
    chart()->set("notes", rt::make<rt::DynArray>());
    PlayState::SONG->set("events", rt::make<rt::DynArray>());
    writeFile("mods/data/prelude/events.json", R"({"song": {"events": []}})");
    play();
    backend::Conductor::songPosition = 0;
  }
  void TearDown() override {
    vexel::VxG::keys->reset();
    backend::Controls::instance->controllerMode = false;
    auto& prefs = *backend::ClientPrefs::data;
    prefs.ghostTapping = ghostTapping_;
    prefs.hitsoundVolume = hitsoundVolume_;
    PlayStateTest::TearDown();
    gale::AudioDevice::setManualForTesting(false);
  }

  // A note in play that can be hit now.
  rt::Ref<Note> spawn(double time, int32_t lane, bool player = true) {
    auto note = rt::make<Note>(time, lane);
    note->mustPress = player;
    note->canBeHit = true;
    game->notes->add(note);
    return note;
  }
  // A sustain piece at the end of a head note's trail.
  rt::Ref<Note> piece(const rt::Ref<Note>& head, double time) {
    auto note = rt::make<Note>(time, head->noteData, head, true);
    note->mustPress = head->mustPress;
    note->parent = head;
    head->tail->push(note);
    note->canBeHit = true;
    game->notes->add(note);
    return note;
  }
  bool inPlay(const rt::Ref<Note>& note) const { return game->notes->members->indexOf(note) >= 0; }
  std::string receptor(int32_t lane, bool player = true) const {
    auto strum = PlayState::laneStrum(player ? game->playerStrums : game->opponentStrums, lane);
    return strum ? strum->animation->get_name().text() : "none";
  }

  // A Lua script that appends "name(arguments);" for each event named (nil as "nil"),
  // read back by log().
  void probe(std::initializer_list<const char*> events, const std::string& extra = "") {
    std::string source = "seen = ''\nfunction log() return seen end\n" + extra;
    for (const char* event : events)
      source += std::string("function ") + event + "(...) local a = {...} for i = 1, select('#', ...) do a[i] = tostring(a[i]) end "
                "seen = seen .. '" + event + "(' .. table.concat(a, ',') .. ');' end\n";
    probe_ = script(source);
  }
  std::string log() const { return probe_ ? probe_->call("log").toText().text() : ""; }

 private:
  rt::Ref<veradid::JambleLua> probe_;
  bool ghostTapping_ = true;
  double hitsoundVolume_ = 0;
};

}  // namespace gametest
