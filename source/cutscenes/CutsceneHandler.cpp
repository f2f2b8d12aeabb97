/*
 * Runs a cutscene as a list of timed functions within the play state. timer files pairs of time
 * and function in time order, update advances cutsceneTime and calls those that are due, and
 * finish calls the callbacks, then disposes of the sprites in objects and of the runner itself.
 * The constructor adds the runner to PlayRun::screen(), so that state must exist first. Music,
 * onStart and endTime have to be set before the first update that counts time.
 */
#include "source/cutscenes/CutsceneHandler.h"

#include <algorithm>

#include "runtime/Function.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPassBound.h"

namespace cutscenes {

using backend::PlayRun;

RT_REGISTER(CutsceneHandler)
void CutsceneHandler::bind(rt::ClassBuilder<CutsceneHandler>& c) {
  c.field("timedEvents", &CutsceneHandler::timedEvents);
  c.field("finishCallback", &CutsceneHandler::finishCallback);
  c.field("finishCallback2", &CutsceneHandler::finishCallback2);
  c.field("onStart", &CutsceneHandler::onStart);
  c.field("endTime", &CutsceneHandler::endTime);
  c.field("objects", &CutsceneHandler::objects);
  c.field("music", &CutsceneHandler::music);
  c.field("cutsceneTime", &CutsceneHandler::cutsceneTime);
  c.field("firstFrame", &CutsceneHandler::firstFrame);
  c.method("push", &CutsceneHandler::push, {"spr"});
  c.method("timer", &CutsceneHandler::timer, {{"time", 0}, "func"});
  c.method("sortByTime", &CutsceneHandler::sortByTime, {"Obj1", "Obj2"});
  c.method("update", &CutsceneHandler::update, {"elapsed"});
  c.constructor<>();
}

namespace {

// An entry that is not an array, or is empty, counts as time 0: it sorts to the front and comes up
// at once, where update warns about it.
double timeOf(const rt::Value& pair) {
  auto entry = pair.as<rt::DynArray>();
  return entry && entry->length() > 0 ? entry->get(0).toFloat() : 0;
}

// The runner's misuse is reported, never thrown inside the play state's update.
void warn(const char* what) {
  vexel::VxG::log->advanced(rt::Value(rt::String("CutsceneHandler: ") + what),
                            vexel::system::debug::log::LogStyle::WARNING, false);
}

void callOrWarn(const rt::Value& function, const char* missing) {
  if (!function.isFunction()) warn(missing);
  else rt::call(function, {});
}

}  // namespace

void CutsceneHandler::construct() {
  timedEvents = rt::make<rt::DynArray>();
  objects = rt::make<rt::Array<rt::Ref<vexel::VxSprite>>>();
  VxBasic::construct();
  // Weak: the entry sits in the runner's own list.
  rt::WeakRef<CutsceneHandler> weak(rt::Ref<CutsceneHandler>(this));
  // start is filed as an entry at time 0 instead of being called here, which gives the creator
  // time to set music and onStart. Being filed first, it also runs before other entries at time 0.
  timer(0, rt::closure([weak](rt::Args) {
    if (auto self = weak.lock()) self->start();
    return rt::Value();
  }));
  const rt::Ref<backend::MusicBeatState> game = PlayRun::screen();
  if (!game) rt::throwNullObject();
  game->add(rt::Ref<vexel::VxBasic>(this));
}

void CutsceneHandler::start() {
  auto& sound = vexel::VxG::sound;
  if (!music.isNull()) {
    // The music starts at volume 0 because fadeIn brings it up.
    sound->playMusic(rt::Value(backend::Paths::returnSound("music", music)), 0, false);
    if (sound->music) sound->music->fadeIn();
  }
  if (onStart.isFunction()) rt::call(onStart, {});
}

void CutsceneHandler::timer(double time, const rt::Value& func) {
  timedEvents->push(rt::Value(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{rt::Value::exactFloat(time), func})));
  auto& items = timedEvents->mutableItems();
  // Sorting at each filing lets update look only at the first entry. The sort is stable, so
  // entries with equal times run in the order they were filed.
  std::stable_sort(items.begin(), items.end(),
                   [this](const rt::Value& a, const rt::Value& b) { return sortByTime(a, b) < 0; });
}

void CutsceneHandler::push(const rt::Ref<vexel::VxSprite>& spr) { objects->push(spr); }

int32_t CutsceneHandler::sortByTime(const rt::Value& a, const rt::Value& b) const {
  const double ta = timeOf(a), tb = timeOf(b);
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

void CutsceneHandler::finish() {
  // The callbacks run before any sprite is killed, so they can still use the cutscene's objects.
  callOrWarn(finishCallback, "no finishCallback set");
  if (finishCallback2.isFunction()) rt::call(finishCallback2, {});
  const rt::Ref<backend::MusicBeatState> game = PlayRun::screen();
  for (const auto& sprite : *objects) {
    if (!sprite) {
      warn("an empty entry in objects");
      continue;
    }
    sprite->kill();
    if (game) game->remove(sprite);
    vexel::util::VxDestroyUtil::discard(sprite);
  }
  kill();
  vexel::util::VxDestroyUtil::discard(rt::Ref<CutsceneHandler>(this));
  if (game) game->remove(rt::Ref<vexel::VxBasic>(this));
}

void CutsceneHandler::update(double elapsed) {
  rt::Ref<CutsceneHandler> keep(this);  // the play state drops its hold at the end
  VxBasic::update(elapsed);
  // Despite its name, firstFrame is false until the first call has passed. That call adds no time,
  // and neither does one made while another state is active.
  if (vexel::VxG::get_state() != PlayRun::screen() || !firstFrame) {
    firstFrame = true;
    return;
  }
  cutsceneTime += elapsed;
  if (cutsceneTime >= endTime) finish();
  // An entry due now may file another due now: those run in this step too, up to a bound.
  const vexel::util::VxPassBound bound(timedEvents->length(), "CutsceneHandler.update");
  // The first entry is read anew each round, since a call may change the list. At cutsceneTime
  // 1.2, entries at 0.5 and 1.0 run and one at 2.0 waits.
  for (int32_t ran = 0; timedEvents->length() > 0 && timeOf(timedEvents->get(0)) <= cutsceneTime &&
                        bound.reaches(ran, ran + timedEvents->length());
       ++ran) {
    const rt::Value pair = timedEvents->get(0);
    auto entry = pair.as<rt::DynArray>();
    callOrWarn(entry && entry->length() > 1 ? entry->get(1) : rt::Value(), "a timed entry without a function");
    // An entry may file another before itself, or take itself off: this one goes, wherever
    // it is now, and no other.
    timedEvents->remove(pair);
  }
}

}  // namespace cutscenes
