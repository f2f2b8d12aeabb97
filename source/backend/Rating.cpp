/*
 * Builds the grades a hit can get and passes the booking of a hit on to a function registered from
 * outside. loadDefault makes each grade through construct, which gives it the best grade's values,
 * then lowers weight, points and splash for the others.
 */
#include "source/backend/Rating.h"

#include "source/backend/ClientPrefs.h"

namespace backend {

RT_REGISTER(Rating)
void Rating::bind(rt::ClassBuilder<Rating>& c) {
  c.field("name", &Rating::name);
  c.field("image", &Rating::image);
  c.field("hitWindow", &Rating::hitWindow);
  c.field("ratingMod", &Rating::ratingMod);
  c.field("score", &Rating::score);
  c.field("noteSplash", &Rating::noteSplash);
  c.field("hits", &Rating::hits);
  c.method("bookHit", &Rating::bookHit, {"note"});
  c.staticMethod("loadDefault", &Rating::loadDefault);
  c.constructor<rt::String>({"name"});
}

void Rating::construct(const rt::String& ratingName) {
  name = ratingName;
  image = ratingName;
  ratingMod = 1;
  score = 350;
  noteSplash = true;
  hits = 0;
  hitWindow = 0;
  // Read by name while constructing: "sick" takes "sickWindow". A later change of the preference
  // does not reach a rating already made.
  hitWindow = rt::Reflect::field(rt::Value(ClientPrefs::data), ratingName + "Window");
}

bool Rating::bookHit(const rt::Value& note) { return bookOnNote(*this, note); }
// Until a note class registers its own function, booking any hit throws a null reference.
bool (*Rating::bookOnNote)(Rating&, const rt::Value&) = [](Rating&, const rt::Value&) -> bool { rt::throwNullObject(); };

rt::Ref<rt::Array<rt::Ref<Rating>>> Rating::loadDefault() {
  auto list = rt::make<rt::Array<rt::Ref<Rating>>>();
  list->push(rt::make<Rating>("sick"));
  // The second to fourth grades are named after the windows the preferences keep, so
  // that all of them can be given; the last one needs no window.
  struct Grade { const char* name; double mod; int32_t score; };
  for (const Grade& g : {Grade{"good", 0.67, 200}, Grade{"bad", 0.34, 100}, Grade{"poor", 0, 50}}) {
    auto rating = rt::make<Rating>(g.name);
    rating->ratingMod = g.mod;
    rating->score = g.score;
    rating->noteSplash = false;
    list->push(rating);
  }
  return list;
}

}  // namespace backend
