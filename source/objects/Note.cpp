/*
 * Builds, skins, times, moves and clips the notes of a chart, including the pieces of held notes.
 * construct loads the sheet through set_texture and reloadNote, ties the note to its lane's
 * palette and, for a sustain piece, stretches the piece before it. From then on update derives the
 * hit flags from the song position, while followStrumNote and clipToStrumNote place and cut the
 * note against its receptor. Lane words, starting splash settings and lane palettes are kept once
 * and shared between notes, so a change meant for one note must not be written into a shared copy.
 */
#include "source/objects/Note.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/BuiltInNoteTypes.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/NoteTypesConfig.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"
#include "source/backend/Rating.h"
#include "source/backend/animation/VornAnimationController.h"
#include "source/objects/NoteSkinBatch.h"
#include "source/objects/StrumNote.h"

namespace objects {

// Past 1024 bytes a note takes the allocator's next block size, a quarter larger: a chart
// of ten thousand notes then holds about 4 MB more.
static_assert(sizeof(Note) <= 1024, "a note no longer fits a 1024-byte block");

using backend::ClientPrefs;
using backend::Conductor;
using backend::Paths;
using backend::PlayRun;
using vexel::math::VxRect;

// A grade's booking of a hit on its note; grades sit a layer below notes.
static const bool bookingSet = [] {
  // Throws for a value that is not a note. The hit is counted unless the note has ratings
  // disabled, and the result is true only when the grade makes splashes and the note's own
  // settings do not disable them.
  backend::Rating::bookOnNote = [](backend::Rating& grade, const rt::Value& value) {
    const rt::Ref<Note> note = value.as<Note>();
    if (!note) rt::throwNullObject();
    note->ratingMod = grade.ratingMod;
    if (!note->ratingDisabled) ++grade.hits;
    note->rating = grade.name;
    return grade.noteSplash && !(note->splashSettings() && note->splashSettings()->get("disabled").toBool());
  };
  return true;
}();

RT_REGISTER(Note)
void Note::bind(rt::ClassBuilder<Note>& c) {
  c.field("extraData", &Note::extraData);
  c.field("strumTime", &Note::strumTime);
  c.field("noteData", &Note::noteData);
  c.field("mustPress", &Note::mustPress);
  c.field("canBeHit", &Note::canBeHit);
  c.field("tooLate", &Note::tooLate);
  c.field("wasGoodHit", &Note::wasGoodHit);
  c.field("missed", &Note::missed);
  c.field("ignoreNote", &Note::ignoreNote);
  c.field("hitByOpponent", &Note::hitByOpponent);
  c.field("noteWasHit", &Note::noteWasHit);
  c.field("prevNote", &Note::prevNote);
  c.field("nextNote", &Note::nextNote);
  c.field("spawned", &Note::spawned);
  c.field("tail", &Note::tail);
  c.field("parent", &Note::parent);
  c.field("blockHit", &Note::blockHit);
  c.field("sustainLength", &Note::sustainLength);
  c.field("isSustainNote", &Note::isSustainNote);
  // noteType, multSpeed and texture are registered with their setters, because a plain store would
  // skip the type's effects, the sustain rescaling or the reload of the sheet.
  c.field("noteType", &Note::noteType).property(nullptr, &Note::set_noteType);
  c.field("eventName", &Note::eventName);
  c.field("eventLength", &Note::eventLength);
  c.field("eventVal1", &Note::eventVal1);
  c.field("eventVal2", &Note::eventVal2);
  c.field("rgbShader", &Note::rgbShader);
  c.field("inEditor", &Note::inEditor);
  c.field("animSuffix", &Note::animSuffix);
  c.field("gfNote", &Note::gfNote);
  c.field("earlyHitMult", &Note::earlyHitMult);
  c.field("lateHitMult", &Note::lateHitMult);
  c.field("lowPriority", &Note::lowPriority);
  c.field("noteSplashData", &Note::noteSplashData);
  c.field("offsetX", &Note::offsetX);
  c.field("offsetY", &Note::offsetY);
  c.field("offsetAngle", &Note::offsetAngle);
  c.field("multAlpha", &Note::multAlpha);
  c.field("multSpeed", &Note::multSpeed).property(nullptr, &Note::set_multSpeed);
  c.field("copyX", &Note::copyX);
  c.field("copyY", &Note::copyY);
  c.field("copyAngle", &Note::copyAngle);
  c.field("copyAlpha", &Note::copyAlpha);
  c.field("hitHealth", &Note::hitHealth);
  c.field("missHealth", &Note::missHealth);
  c.field("rating", &Note::rating);
  c.field("ratingMod", &Note::ratingMod);
  c.field("ratingDisabled", &Note::ratingDisabled);
  c.field("texture", &Note::texture).property(nullptr, &Note::set_texture);
  c.field("noAnimation", &Note::noAnimation);
  c.field("noMissAnimation", &Note::noMissAnimation);
  c.field("hitCausesMiss", &Note::hitCausesMiss);
  c.field("distance", &Note::distance);
  c.field("hitsoundDisabled", &Note::hitsoundDisabled);
  c.field("hitsoundChartEditor", &Note::hitsoundChartEditor);
  c.field("hitsound", &Note::hitsound);
  c.field("_lastNoteOffX", &Note::_lastNoteOffX);
  c.field("originalHeight", &Note::originalHeight);
  c.field("correctionOffset", &Note::correctionOffset);

  c.staticField("globalRgbShaders", &Note::globalRgbShaders);
  c.staticField("SUSTAIN_SIZE", &Note::SUSTAIN_SIZE);
  c.staticField("swagWidth", &Note::swagWidth);
  c.staticField("colArray", &Note::colArray);
  c.staticField("defaultNoteSkin", &Note::defaultNoteSkin);
  c.staticField("_lastValidChecked", &Note::_lastValidChecked);
  c.staticMethod("initializeGlobalRGBShader", &Note::initializeGlobalRGBShader, {"noteData"});
  c.staticMethod("getNoteSkinPostfix", &Note::getNoteSkinPostfix);

  c.method("update", &Note::update, {"elapsed"});
  c.method("destroy", &Note::destroy);
  c.method("defaultRGB", &Note::defaultRGB);
  c.method("reloadNote", &Note::reloadNote, {{"texture", ""}, {"postfix", ""}});
  c.method("set_texture", &Note::set_texture, {"value"});
  c.method("set_noteType", &Note::set_noteType, {"value"});
  c.method("set_clipRect", &Note::set_clipRect, {"rect"});
  c.method("set_multSpeed", &Note::set_multSpeed, {"value"});
  c.method("resizeByRatio", &Note::resizeByRatio, {"ratio"});
  c.method("loadNoteAnims", &Note::loadNoteAnims);
  c.method("loadPixelNoteAnims", &Note::loadPixelNoteAnims);
  c.method("followStrumNote", &Note::followStrumNote, {"myStrum", "fakeCrochet", {"songSpeed", 1}});
  c.method("clipToStrumNote", &Note::clipToStrumNote, {"myStrum"});
  c.method("attemptToAddAnimationByPrefix", &Note::attemptToAddAnimationByPrefix,
           {"name", "prefix", {"framerate", 24}, {"doLoop", true}});
  c.constructor<double, int32_t, Ref, bool, bool, rt::Value>(
      {"strumTime", "noteData", {"prevNote", rt::Value()}, {"sustainNote", false}, {"inEditor", false},
       {"createdFrom", rt::Value()}});
}

// One palette per lane, filled on first use by initializeGlobalRGBShader and shared by the notes
// of that lane.
rt::Ref<rt::Array<rt::Ref<shaders::RGBPalette>>> Note::globalRgbShaders =
    rt::make<rt::Array<rt::Ref<shaders::RGBPalette>>>();
int32_t Note::SUSTAIN_SIZE = 44;
// The distance between lanes, 112: lane 2 starts 224 to the right of lane 0. Clipping takes half
// of it, 56, as the way from a receptor's top to its middle.
double Note::swagWidth = 160 * 0.7;
rt::Ref<rt::Array<rt::String>> Note::colArray =
    rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{"purple", "blue", "green", "red"});
rt::String Note::defaultNoteSkin = "noteSkins/NOTE_assets";
// The last skin name with postfix that was found to exist. A run of notes with the same skin then
// needs one file check; destroy clears it, so the next reload checks again.
rt::String Note::_lastValidChecked;

namespace {

// The texts every note uses, made once: strings are immutable, so notes share them.
struct Texts {
  rt::String empty = "";
  rt::String unknown = "unknown";
  rt::String hitsound = "hitsound";
  rt::String pixelFolder = "pixelUI/";
  rt::String noteSplashes = "noteSplashes";
  rt::String oddHoldEnd = "purpleholdend";
  // This is a search key matched against the sheet's frame names, so correcting its spelling would
  // make it look for other frames.
  rt::String oddHoldEndPrefix = "pruple end hold";
  // Names looked up by the program, interned as the readers intern them.
  rt::String songSpeed = rt::String::intern("songSpeed");
  rt::String disableNoteRGB = rt::String::intern("disableNoteRGB");
  rt::String arrowSkin = rt::String::intern("arrowSkin");
  rt::String splashSkin = rt::String::intern("splashSkin");
  rt::String disabled = rt::String::intern("disabled");
  rt::String texture = rt::String::intern("texture");
  rt::String useGlobalShader = rt::String::intern("useGlobalShader");
  rt::String useRGBShader = rt::String::intern("useRGBShader");
  rt::String antialiasing = rt::String::intern("antialiasing");
  rt::String r = rt::String::intern("r");
  rt::String g = rt::String::intern("g");
  rt::String b = rt::String::intern("b");
  rt::String a = rt::String::intern("a");
};

const Texts& texts() {
  static const Texts made;
  return made;
}

// A lane colour's animation names and sheet prefixes.
struct LaneWords {
  rt::String colour;
  rt::String scroll, holdEnd, hold;
  rt::String scrollPrefix, holdEndPrefix, holdPiecePrefix;
};

// Made once per colour word (the list is the script-writable colArray, so the words are
// found by the word itself).
const LaneWords& laneWords(const rt::String& colour) {
  // Initial-exec: found at a fixed offset, not by a call per note.
  __attribute__((tls_model("initial-exec"))) thread_local std::vector<LaneWords> made;
  for (const LaneWords& words : made)
    if (words.colour.isSameString(colour)) return words;
  // Adding a colour can clear the list or move its storage, so a returned reference must not be
  // kept across another call that may add one.
  if (made.size() >= 16) made.clear();
  // For "purple" this gives the names "purpleScroll", "purpleholdend" and "purplehold". The 0 in
  // the prefix "purple0" matches numbered frames such as "purple0000" and keeps "purple hold
  // end0000" out of the scroll animation.
  made.push_back({colour, colour + "Scroll", colour + "holdend", colour + "hold", colour + "0", colour + " hold end",
                  colour + " hold piece"});
  return made.back();
}

bool chartSays(const rt::String& field) {
  return NoteSkinBatch::chartField(field).toBool();
}

// The lane's row of the arrow colours (the pixel-art row on pixel stages); null for a
// lane the preferences hold no row for.
rt::Ref<rt::Array<int32_t>> colorRow(int32_t lane) {
  auto rows = PlayRun::isPixelStage() ? ClientPrefs::data->arrowRGBPixel : ClientPrefs::data->arrowRGB;
  return rows ? rows->get(lane) : nullptr;
}

// Lanes outside the preference rows keep the colours they have.
bool hasRow(int32_t lane, const rt::Ref<rt::Array<int32_t>>& row) { return lane > -1 && row && lane <= row->length(); }

// What a note's splash settings start from; the rest of the record is the same for all.
struct SplashStart {
  bool useRGBShader;
  bool antialiasing;
  double alpha;
  rt::Value texture;
  bool operator==(const SplashStart& o) const {
    // Alpha is compared by its bits, so a NaN still finds its own record, and 0 and -0 stay apart.
    return useRGBShader == o.useRGBShader && antialiasing == o.antialiasing &&
           std::bit_cast<uint64_t>(alpha) == std::bit_cast<uint64_t>(o.alpha) && texture == o.texture;
  }
};

struct SharedSplash {
  SplashStart start;
  rt::Ref<rt::Record> record;  // only ever copied, never changed
};

__attribute__((tls_model("initial-exec"))) thread_local std::vector<SharedSplash> sharedSplashes;

// One record of the settings notes start with, for all the notes that start alike.
rt::Ref<rt::Record> sharedSplash(const SplashStart& start) {
  for (const SharedSplash& shared : sharedSplashes)
    if (shared.start == start) return shared.record;
  // Clearing only empties the list: a note that still holds an earlier record keeps it.
  // sharedSplashWithTexture no longer recognises that record, though, and returns null, which
  // sends setSplashTexture to a copy of the note's own.
  if (sharedSplashes.size() >= 16) sharedSplashes.clear();
  const Texts& text = texts();
  auto record = rt::Record::withCapacity(9);
  record->set(text.disabled, false);
  record->set(text.texture, start.texture);
  record->set(text.useGlobalShader, false);
  record->set(text.useRGBShader, start.useRGBShader);
  record->set(text.antialiasing, start.antialiasing);
  record->set(text.r, -1);
  record->set(text.g, -1);
  record->set(text.b, -1);
  record->set(text.a, rt::Value::exactFloat(start.alpha));
  sharedSplashes.push_back({start, record});
  return record;
}

// The shared record that differs from this one only by its texture; null when this one
// is not a shared record (any more).
rt::Ref<rt::Record> sharedSplashWithTexture(const rt::Ref<rt::Record>& record, const rt::Value& texture) {
  for (const SharedSplash& shared : sharedSplashes) {
    if (shared.record != record) continue;
    // A copy, not a reference: sharedSplash may clear or grow the list being walked here, which
    // would leave "shared" dangling. Returning straight after the call also keeps the loop from
    // going on over a changed list.
    SplashStart start = shared.start;
    start.texture = texture;
    return sharedSplash(start);
  }
  return nullptr;
}

}  // namespace

// Null when colArray itself is null, which matters because scripts can replace the list.
rt::String Note::colorOf(int32_t lane) { return colArray ? colArray->get(lane) : rt::String(); }

rt::Ref<vexel::animation::VxAnimationController> Note::makeAnimationController() {
  return backend::animation::VornAnimationController::forSprite(rt::Ref<rt::Object>(self()));
}

// previous is the note this one is chained to and, between sustain pieces, the one whose length is
// settled here. createdFrom is the object asked for songSpeed; when null, the current play screen
// is asked.
void Note::construct(double time, int32_t lane, Ref previous, bool sustainNote, bool editor,
                     const rt::Value& createdFrom) {
  const Texts& text = texts();
  extraData.makeOnRead();
  eventName = text.empty;
  eventVal1 = text.empty;
  eventVal2 = text.empty;
  animSuffix = text.empty;
  earlyHitMult = 1;
  lateHitMult = 1;
  multAlpha = 1;
  multSpeed = 1;
  copyX = copyY = copyAngle = copyAlpha = true;
  hitHealth = 0.023;
  missHealth = 0.0475;
  rating = text.unknown;
  distance = 2000;
  hitsoundChartEditor = true;
  hitsound = text.hitsound;
  originalHeight = 6;
  tail = rt::make<NoteList>();
  // The note only points at the shared record until its settings are first used through
  // noteSplashData, when it gets a copy of its own. RGB colouring starts on unless the chart's
  // disableNoteRGB is true.
  noteSplashData.copyOnRead(sharedSplash(
      {!(NoteSkinBatch::chartField(text.disableNoteRGB) == rt::Value(true)),
       !PlayRun::isPixelStage(), ClientPrefs::data->splashAlpha, rt::Value()}));

  VxSprite::construct();
  // A chart's notes are most of a play frame's draws; a note keeps every step of a sprite's.
  drawAsPlainSpriteWhenExactly<Note>();
  set_antialiasing(ClientPrefs::data->antialiasing);

  rt::Value creator = createdFrom.isNull() ? rt::Value(PlayRun::screen()) : createdFrom;
  // A note without a predecessor becomes its own, so the uses of previous below need no null test;
  // it then also becomes its own nextNote.
  if (!previous) previous = self();
  prevNote = previous;
  isSustainNote = sustainNote;
  inEditor = editor;
  set_moves(false);

  set_x(x + (ClientPrefs::data->middleScroll ? PlayRun::STRUM_X_MIDDLESCROLL : PlayRun::STRUM_X) + 50);
  set_y(y - 2000);
  strumTime = time;
  // The editor keeps the chart's time. In play an offset of 20 moves a note at 1000 to 1020.
  if (!inEditor) strumTime += ClientPrefs::data->noteOffset;

  noteData = lane;
  const int32_t colours = colArray->length();
  // A negative lane gets no sheet, palette or lane position. defaultRGB and takeNoteType skip such
  // notes too, so rgbShader may be null for them.
  if (noteData > -1) {
    set_texture(text.empty);
    rgbShader = rt::make<shaders::RGBShaderReference>(self(), initializeGlobalRGBShader(noteData));
    if (chartSays(text.disableNoteRGB)) rgbShader->set_enabled(false);
    set_x(x + swagWidth * noteData);
    if (!isSustainNote && noteData < colours) animation->play(laneWords(colorOf(rt::imod(noteData, colours))).scroll);
  }

  previous->nextNote = self();

  if (isSustainNote) {
    const bool pixel = PlayRun::isPixelStage();
    set_alpha(0.6);
    multAlpha = 0.6;
    hitsoundDisabled = true;
    if (ClientPrefs::data->downScroll) set_flipY(true);
    // Together with the subtraction after the animation change, this centres the narrower end
    // piece where a full note would be. With widths of 112 before and 36 after, offsetX grows by
    // 56 - 18 = 38. The hitbox must be updated in between, or both halves would be equal.
    offsetX += get_width() / 2;
    copyAngle = false;
    // Each sustain piece starts as the end of its hold; it turns into a middle piece only when
    // another sustain piece is built after it.
    animation->play(laneWords(colorOf(rt::imod(noteData, colours))).holdEnd);
    updateHitbox();
    offsetX -= get_width() / 2;
    if (pixel) offsetX += 30;
    if (previous->isSustainNote) {
      previous->animation->play(laneWords(colorOf(rt::imod(previous->noteData, colours))).hold);
      // Stretches the previous piece to cover its step at the scroll speed. With a scale of 0.7, a
      // stepCrochet of 150 and a songSpeed of 2 the result is 0.7 * 150 / 100 * 1.05 * 2 = 2.205.
      // A creator without songSpeed leaves that factor out.
      double stretch = previous->scale->y * Conductor::stepCrochet / 100 * 1.05;
      const rt::Value speed = rt::Reflect::getProperty(creator, text.songSpeed);
      if (!speed.isNull()) stretch *= speed.toFloat();
      if (pixel) {
        stretch *= 1.19;
        // The height is that of the new piece, not of the previous one being stretched.
        stretch *= 6 / get_height();
      }
      previous->scale->set_y(stretch);
      previous->updateHitbox();
    }
    if (pixel) {
      // reloadNote puts a sustain's vertical scale back to what it was, so the pixel zoom has to
      // be applied to it here. It comes after the stretch above, whose factor uses this piece's
      // height before the zoom.
      scale->set_y(scale->y * PlayRun::daPixelZoom);
      updateHitbox();
    }
    // Closes the early side of the window in update, so a sustain piece cannot be hit before its
    // time.
    earlyHitMult = 0;
  } else {
    centerOffsets();
    origin.set(frameWidth * 0.5, frameHeight * 0.5);
  }
  // Comes last, once the sheet, lane and sustain steps have finished adjusting offsetX.
  set_x(x + offsetX);
}

void Note::setSplashTexture(const rt::Value& texture) {
  // While the note has no copy of its own, it is pointed at another shared record that differs
  // only by texture, and nothing is copied. Once it has its own settings, or its record is no
  // longer listed, the texture is written into the note's copy.
  if (noteSplashData.pending()) {
    if (auto shared = sharedSplashWithTexture(noteSplashData.peek(), texture)) {
      noteSplashData.copyOnRead(std::move(shared));
      return;
    }
  }
  noteSplashData->set(texts().texture, texture);
}

void Note::destroy() {
  VxSprite::destroy();
  _lastValidChecked = "";
  // Notes of a chart are linked to each other, so a destroyed note must let go of its neighbours
  // and its parent.
  prevNote = nullptr;
  nextNote = nullptr;
  parent = nullptr;
}

rt::Ref<shaders::RGBPalette> Note::initializeGlobalRGBShader(int32_t lane) {
  if (lane < 0) return nullptr;
  // An existing palette is returned as it is; a later change of the preference colours does not
  // reach it through this function. A lane without a preference row still gets a palette, with the
  // colours it was made with.
  if (!globalRgbShaders->get(lane)) {
    auto palette = rt::make<shaders::RGBPalette>();
    globalRgbShaders->set(lane, palette);
    auto row = colorRow(lane);
    if (hasRow(lane, row)) {
      palette->set_r(row->get(0));
      palette->set_g(row->get(1));
      palette->set_b(row->get(2));
    }
  }
  return globalRgbShaders->get(lane);
}

// Gives the note its lane's preference colours again. Without a row or a shader it leaves
// everything as it is.
void Note::defaultRGB() {
  auto row = colorRow(noteData);
  if (!hasRow(noteData, row) || !rgbShader) return;
  rgbShader->set_r(row->get(0));
  rgbShader->set_g(row->get(1));
  rgbShader->set_b(row->get(2));
}

rt::String Note::getNoteSkinPostfix() {
  const rt::String& skin = ClientPrefs::data->noteSkin;
  if (skin == ClientPrefs::defaultData->noteSkin) return texts().empty;
  // A skin named "Future Glow" gives "-future_glow", while the default skin gives no postfix at
  // all.
  return "-" + rt::replace(rt::trim(skin).toLowerCase(), " ", "_");
}

rt::String Note::set_noteType(const rt::String& value) {
  const Texts& text = texts();
  // The splash texture and lane colours are set before the type is taken, so a type that brings
  // its own look overrides them; the other order would wipe that look out.
  setSplashTexture(PlayRun::SONG ? rt::Convert<rt::String>::from(NoteSkinBatch::chartField(text.splashSkin))
                                    : text.noteSplashes);
  defaultRGB();
  takeNoteType(value);
  return value;
}

void Note::setChartType(const rt::Value& type, const rt::String& named) {
  if (type.isString()) {
    set_noteType(type.toText());
    return;
  }
  // A type that is not text, say the number 2, is first taken as "2" without the splash and colour
  // reset, then the given name is set in full. What the first type changed stays unless the second
  // changes it again.
  takeNoteType(type.toText());
  set_noteType(named);
}

namespace {

// A note to avoid: its colours, splash, miss and hit settings.
void takeHurtLook(Note& note) {
  // Only a note the player must press becomes one to ignore, so mustPress has to be set before the
  // type is.
  note.ignoreNote = note.mustPress;
  note.rgbShader->set_r(static_cast<int32_t>(0xFF101010u));
  note.rgbShader->set_g(static_cast<int32_t>(0xFFFF0000u));
  note.rgbShader->set_b(static_cast<int32_t>(0xFF990022u));
  // Writing through noteSplashData gives this note its own copy first, so the shared record stays
  // unchanged for the others.
  note.noteSplashData->set("r", static_cast<int32_t>(0xFFFF0000u));
  note.noteSplashData->set("g", static_cast<int32_t>(0xFF101010u));
  note.noteSplashData->set("texture", "noteSplashes/noteSplashes-electric");
  note.lowPriority = true;
  note.missHealth = note.isSustainNote ? 0.25 : 0.1;
  note.hitCausesMiss = true;
  note.hitsound = "cancelMenu";
  note.hitsoundChartEditor = false;
}

}  // namespace

void Note::takeNoteType(const rt::String& value) {
  // Taking the type the note already has does nothing, so its effects are not applied twice in a
  // row. The lane test also guards takeHurtLook, which uses rgbShader without a null test.
  if (noteData > -1 && value != noteType) {
    if (const backend::BuiltInNoteType* type = backend::findBuiltInNoteType(value)) {
      if (type->animSuffix) animSuffix = type->animSuffix;
      if (type->gfNote) gfNote = true;
      if (type->hurts) takeHurtLook(*this);
      if (type->silent) {
        noAnimation = true;
        noMissAnimation = true;
      }
    }
    // Runs after the built-in settings, so the type's data can override them; names of one
    // character are skipped. noteType is stored further down, so the note still carries its former
    // type during this call.
    if (!value.isNull() && value.length() > 1) backend::NoteTypesConfig::applyNoteTypeData(rt::Value(self()), value);
    if (hitsound != "hitsound" && ClientPrefs::data->hitsoundVolume > 0) Paths::sound(hitsound);
    noteType = value;
  }
}

void Note::update(double elapsed) {
  VxSprite::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  const double position = Conductor::songPosition;
  const double zone = Conductor::safeZoneOffset;
  if (mustPress) {
    // With a position of 1000, a zone of 166 and both multipliers at 1, a note can be hit strictly
    // between 834 and 1166. For a sustain piece, whose earlyHitMult is 0, the range ends at 1000.
    canBeHit = strumTime > position - zone * lateHitMult && strumTime < position + zone * earlyHitMult;
    // Lateness uses the plain zone without lateHitMult, and once set, tooLate is not cleared here.
    if (strumTime < position - zone && !wasGoodHit) tooLate = true;
  } else {
    canBeHit = false;
    // An opponent's note counts as hit once the song reaches it. A sustain piece whose predecessor
    // was hit may count sooner, but only as far as earlyHitMult opens the early window.
    if (strumTime < position + zone * earlyHitMult &&
        ((isSustainNote && previousWasHit()) || strumTime <= position))
      wasGoodHit = true;
  }
  // Fades only downward: a note already at 0.3 or below keeps its alpha.
  if (tooLate && !inEditor && alpha > 0.3) set_alpha(0.3);
}

// ---- skins and animations ----

rt::String Note::skinOf(const rt::String& textureName, const rt::String& postfix) {
  // A texture given by the caller wins, then the chart's arrowSkin, then the default skin. The
  // postfix is added to the first and last, but not to the chart's skin.
  if (!textureName.empty()) return textureName + postfix;
  const rt::String chartSkin = PlayRun::SONG ? rt::Convert<rt::String>::from(NoteSkinBatch::chartField(texts().arrowSkin))
                                               : rt::String();
  return !chartSkin.isNull() && !chartSkin.empty() ? chartSkin : defaultNoteSkin + postfix;
}

rt::String Note::sheetOf(const rt::String& textureName) {
  // Must build the same name that reloadNote tries first when called with an empty postfix.
  return skinOf(textureName, texts().empty) + getNoteSkinPostfix();
}

void Note::reloadNote(const rt::String& textureName, const rt::String& postfixName) {
  const Texts& text = texts();
  const rt::String tex = textureName.isNull() ? text.empty : textureName;
  const rt::String postfix = postfixName.isNull() ? text.empty : postfixName;
  rt::String skin = skinOf(tex, postfix);

  // Loading a sheet replaces frames and animations, so the running animation's name and the
  // vertical scale are saved here and put back at the end.
  const rt::String animName = animation && animation->_curAnim ? animation->_curAnim->name : rt::String();
  const double lastScaleY = scale->y;
  const rt::String skinPixel = skin;
  rt::String skinPostfix = getNoteSkinPostfix();
  const rt::String customSkin = skin + skinPostfix;
  const bool pixel = PlayRun::isPixelStage();
  const rt::String folder = pixel ? text.pixelFolder : text.empty;
  // With the postfix "-future_glow" the sheet "noteSkins/NOTE_assets-future_glow" is tried first;
  // when its image is missing, the plain "noteSkins/NOTE_assets" is used and the postfix dropped.
  if (customSkin == _lastValidChecked || NoteSkinBatch::imageExists("images/" + folder + customSkin + ".png")) {
    skin = customSkin;
    _lastValidChecked = customSkin;
  } else {
    skinPostfix = text.empty;
  }

  if (pixel) {
    // Sustains have a sheet of their own, with "ENDS" put between the skin and its postfix. This
    // is why skinPixel keeps the name from before the postfix was added.
    auto graphic = isSustainNote ? NoteSkinBatch::image("pixelUI/" + skinPixel + "ENDS" + skinPostfix)
                                 : NoteSkinBatch::image("pixelUI/" + skinPixel + skinPostfix);
    // A missing grid leaves the note without frames.
    if (!graphic) {
      set_frames(nullptr);
    } else {
      const int32_t rows = isSustainNote ? 2 : 5;
      // The image is a grid of four columns, one per lane, with five rows for notes or two for
      // sustains. A note image of 68 by 85 gives tiles of 17 by 17.
      loadGraphic(graphic, true, rt::floorInt(graphic->width / 4.0), rt::floorInt(graphic->height / double(rows)));
      if (isSustainNote) originalHeight = graphic->height / 2.0;
      setGraphicSize(rt::toInt(get_width() * PlayRun::daPixelZoom));
      loadPixelNoteAnims();
      set_antialiasing(false);
      if (isSustainNote) {
        // Takes back the shift of the last load before adding the new one, so repeated reloads do
        // not push the piece further sideways. With a width of 42 and a zoom of 6 the shift is (42
        // - 7) * 3 = 105.
        offsetX += _lastNoteOffX;
        _lastNoteOffX = (get_width() - 7) * (PlayRun::daPixelZoom / 2);
        offsetX -= _lastNoteOffX;
      }
    }
  } else {
    set_frames(NoteSkinBatch::sparrowAtlas(skin));
    loadNoteAnims();
    if (!isSustainNote) {
      centerOffsets();
      centerOrigin();
    }
  }
  // A sustain's vertical scale holds its stretch, which sizing the new sheet would lose. It must
  // be restored before the hitbox is updated.
  if (isSustainNote) scale->set_y(lastScaleY);
  updateHitbox();
  if (!animName.isNull()) animation->play(animName, true);
}

rt::String Note::set_texture(const rt::String& value) {
  // The new name is passed along because the field is stored only afterwards; setting the same
  // texture again costs no reload.
  if (texture != value) reloadNote(value, texts().empty);
  texture = value;
  return value;
}

void Note::loadNoteAnims() {
  const LaneWords& words = laneWords(colorOf(noteData));
  if (isSustainNote) {
    // On the purple lane this uses the same animation name as the next call, so a sheet may spell
    // those frames either way. The attempt variant is used because many sheets need not have the
    // odd spelling.
    attemptToAddAnimationByPrefix(texts().oddHoldEnd, texts().oddHoldEndPrefix, 24, true);
    addAnimationByPrefix(words.holdEnd, words.holdEndPrefix, 24, true);
    addAnimationByPrefix(words.hold, words.holdPiecePrefix, 24, true);
  } else {
    addAnimationByPrefix(words.scroll, words.scrollPrefix, 30, true);
  }
  // A frame 160 wide becomes 112, the same as swagWidth, so a note fills its lane.
  setGraphicSize(rt::toInt(get_width() * 0.7));
  updateHitbox();
}

void Note::loadPixelNoteAnims() {
  const rt::String c = colorOf(noteData);
  auto single = [](int32_t frame) { return rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{frame}); };
  if (isSustainNote) {
    // Frames are counted row by row with four to a row, so for lane 2 frame 6 is the hold's end in
    // the second row and frame 2 its body. A normal note also takes the second row.
    animation->add(c + "holdend", single(noteData + 4), 24, true);
    animation->add(c + "hold", single(noteData), 24, true);
  } else {
    animation->add(c + "Scroll", single(noteData + 4), 24, true);
  }
}

void Note::addAnimationByPrefix(const rt::String& name, const rt::String& prefix, double framerate, bool doLoop) {
  auto indices = NoteSkinBatch::prefixFrames(*this, prefix);
  // The found frame list is handed over without a copy, so it must not be changed afterwards.
  // Without a usable list the controller searches for the prefix itself.
  if (indices && !indices->empty()) animation->addShared(name, indices, framerate, doLoop);
  else animation->addByPrefix(name, prefix, framerate, doLoop);
}

void Note::attemptToAddAnimationByPrefix(const rt::String& name, const rt::String& prefix, double framerate,
                                         bool doLoop) {
  // An empty list means the prefix is known to match nothing, so no animation is added. Only a
  // null result, where the batch has no answer, leads to the search below.
  if (auto indices = NoteSkinBatch::prefixFrames(*this, prefix)) {
    if (!indices->empty()) animation->addShared(name, indices, framerate, doLoop);
    return;
  }
  // A missing sheet leaves the note without frames, and so without this animation.
  if (!frames) return;
  auto found = rt::make<vexel::animation::VxAnimationController::FrameList>();
  animation->findByPrefix(found, prefix, false);
  // Checked first so that a prefix without frames is passed over before addByPrefix is reached.
  if (found->empty()) return;
  animation->addByPrefix(name, prefix, framerate, doLoop);
}

// ---- movement and clipping ----

namespace {
// Every note of a lane follows one receptor's direction, nearly always the same angle, so
// its cosine and sine are worked out again only when the angle changes (the game loop's
// thread alone moves notes).
struct DirectionTurn {
  // Angle and results all start as NaN, so even a NaN angle that matches at once gets the right
  // answer.
  uint64_t angleBits = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
  double cos = std::numeric_limits<double>::quiet_NaN(), sin = cos;
  void to(double radians) {
    // Bit for bit: -0 has a sine of its own.
    if (std::bit_cast<uint64_t>(radians) == angleBits) return;
    angleBits = std::bit_cast<uint64_t>(radians);
    cos = std::cos(radians);
    sin = std::sin(radians);
  }
};
DirectionTurn lastTurn;

// Whether the stage's look is pixel art, worked out again only when the look is another
// text: every down-scroll sustain piece asks it every frame. The look kept holds its text,
// so an equal one gives the same answer; a null look still reaches the throwing read.
struct StageLook {
  rt::String seen;
  bool pixel = false;
  bool isPixel() {
    const rt::String& ui = PlayRun::stageUI;
    if (ui.isNull() || !(ui == seen)) {
      pixel = PlayRun::isPixelStage();
      seen = ui;
    }
    return pixel;
  }
};
StageLook stageLook;
}  // namespace

void Note::followStrumNote(const rt::Ref<StrumNote>& myStrum, double fakeCrochet, double songSpeed) {
  const double strumX = myStrum->x;
  const double strumY = myStrum->y;
  const double strumAngle = myStrum->angle;
  const double strumAlpha = myStrum->alpha;
  const double strumDirection = myStrum->direction;

  // With both speeds at 1, a note 1000 ms ahead gives -450, turned to 450 when scrolling up. A
  // direction of 90 has a sine of 1, so the note sits 450 below its receptor and closes in as the
  // song advances. Scrolling down keeps the minus and places it above.
  distance = (Conductor::songPosition - strumTime) * 0.45 * songSpeed * multSpeed;
  if (!myStrum->downScroll) distance = -distance;
  const double angleDir = strumDirection * M_PI / 180;
  lastTurn.to(angleDir);
  // The usual direction of 90 adds no rotation; only the difference from it turns the note.
  if (copyAngle) set_angle(strumDirection - 90 + strumAngle + offsetAngle);
  if (copyAlpha) set_alpha(strumAlpha * multAlpha);
  if (copyX) set_x(strumX + offsetX + lastTurn.cos * distance);
  if (copyY) {
    set_y(strumY + offsetY + correctionOffset + lastTurn.sin * distance);
    if (myStrum->downScroll && isSustainNote) {
      if (stageLook.isPixel()) set_y(y - PlayRun::daPixelZoom * 9.5);
      // y is the top edge, so a down-scroll piece is raised by its height less half a lane. At a
      // scaled height of 100 it moves up by 44, which leaves its lower edge 56 below the point
      // worked out above.
      set_y(y - (frameHeight * scale->y - swagWidth * 0.5));
    }
  }
}

void Note::clipToStrumNote(const rt::Ref<StrumNote>& myStrum) {
  const double center = myStrum->y + offsetY + swagWidth / 2;
  if (!isSustainNote) return;
  // A player's piece is cut once it was hit, or when the piece before it was hit and this one
  // cannot be hit now. An opponent's piece is cut unless it is to be ignored.
  const bool clipped = mustPress ? (wasGoodHit || (previousWasHit() && !canBeHit)) : !ignoreNote;
  if (!clipped) return;
  // The rectangle is in the frame's own unscaled pixels, so distances on screen are divided by the
  // scale below. An existing rectangle is changed in place.
  RectRef rect = clipRect ? clipRect : rt::make<VxRect>(0, 0, frameWidth, frameHeight);
  if (myStrum->downScroll) {
    if (y - offset->y * scale->y + get_height() >= center) {
      rect->width = frameWidth;
      // With y at 400, the centre at 450, a scale of 2 and a frame height of 100, this keeps 25
      // rows starting at row 75.
      rect->height = (center - y) / scale->y;
      rect->y = frameHeight - rect->height;
    }
  } else if (y + offset->y * scale->y <= center) {
    // With the same numbers and a height of 200, the first 25 rows, which have passed the
    // receptor's middle, are cut and 75 remain.
    rect->y = (center - y) / scale->y;
    rect->width = get_width() / scale->x;
    rect->height = get_height() / scale->y - rect->y;
  }
  // Assigned again even when left as it was: a rectangle a script changed in place, or a
  // frame it set, is shown clipped at once.
  set_clipRect(rect);
}

Note::RectRef Note::set_clipRect(RectRef rect) {
  clipRect = rect;
  // Setting the current frame again makes the new rectangle take effect now; without frames it is
  // only stored.
  if (frames) set_frame(frames->frames->get(animation->frameIndex));
  return rect;
}

void Note::resizeByRatio(double ratio) {
  if (!isSustainNote || !animation || !animation->_curAnim) return;
  // Middle pieces such as "purplehold" are stretched, while an end such as "purpleholdend" keeps
  // its shape.
  if (rt::endsWith(animation->_curAnim->name, "end")) return;
  scale->set_y(scale->y * ratio);
  updateHitbox();
}

double Note::set_multSpeed(double value) {
  // From a speed of 0 there is no ratio to rescale by.
  if (multSpeed != 0) resizeByRatio(value / multSpeed);
  multSpeed = value;
  return value;
}

}  // namespace objects
