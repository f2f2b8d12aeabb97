/*
 * Builds a character from its JSON file and drives one of two players, the sprite's own animation
 * controller or the atlas object, as isAnimateAtlas says. construct loads the file, which fills
 * animOffsets, then works out the kind of dance and starts the first pose. The keys of animOffsets
 * double as the list of known animations: the dance, miss and loop checks look there, not in the
 * player. update moves the timers and may switch animation before the sprite's own update runs,
 * and draw hands the sprite's current values to the atlas before drawing it.
 */
#include "source/objects/Character.h"

#include <algorithm>
#include <cmath>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "runtime/WalkGuard.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Dyn.h"
#include "source/backend/MusicBeatState.h"
#include "source/backend/Paths.h"
#include "source/backend/PlayRun.h"
#include "source/backend/Song.h"
#include "source/backend/TextAssets.h"
#include "source/backend/animation/VornAnimationController.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace objects {

using backend::ClientPrefs;
using backend::Conductor;
using backend::Paths;
namespace dyn = backend::dyn;

RT_REGISTER(Character)
void Character::bind(rt::ClassBuilder<Character>& c) {
  // Read on every play of an animation (and the notes each frame of a speaker) without a
  // test: a null written by name is the script's error.
  c.field("animOffsets", &Character::animOffsets).required();
  c.field("debugMode", &Character::debugMode);
  c.field("extraData", &Character::extraData);
  c.field("isPlayer", &Character::isPlayer);
  c.field("curCharacter", &Character::curCharacter);
  c.field("holdTimer", &Character::holdTimer);
  c.field("heyTimer", &Character::heyTimer);
  c.field("specialAnim", &Character::specialAnim);
  c.field("animationNotes", &Character::animationNotes).required();
  c.field("stunned", &Character::stunned);
  c.field("singDuration", &Character::singDuration);
  c.field("idleSuffix", &Character::idleSuffix);
  c.field("danceIdle", &Character::danceIdle);
  c.field("skipDance", &Character::skipDance);
  c.field("healthIcon", &Character::healthIcon);
  c.field("animationsArray", &Character::animationsArray);
  c.field("positionArray", &Character::positionArray);
  c.field("cameraPosition", &Character::cameraPosition);
  c.field("healthColorArray", &Character::healthColorArray);
  c.field("hasMissAnimations", &Character::hasMissAnimations);
  c.field("vocalsFile", &Character::vocalsFile);
  c.field("imageFile", &Character::imageFile);
  c.field("jsonScale", &Character::jsonScale);
  c.field("noAntialiasing", &Character::noAntialiasing);
  c.field("originalFlipX", &Character::originalFlipX);
  c.field("editorIsPlayer", &Character::editorIsPlayer);
  c.property("animPaused", &Character::get_animPaused, &Character::set_animPaused);
  c.field("danced", &Character::danced);
  c.field("danceEveryNumBeats", &Character::danceEveryNumBeats);
  c.field("settingCharacterUp", &Character::settingCharacterUp);
  c.field("isAnimateAtlas", &Character::isAnimateAtlas);
  c.field("atlas", &Character::atlas);
  c.staticField("DEFAULT_CHARACTER", &Character::DEFAULT_CHARACTER);

  // The defaults given to scripts here repeat those in the header's declaration; a change to one
  // needs the same change in the other, or scripts and C++ callers play differently.
  c.method("playAnim", &Character::playAnim, {"AnimName", {"Force", false}, {"Reversed", false}, {"Frame", 0}});
  c.method("dance", &Character::dance);
  c.method("recalculateDanceIdle", &Character::recalculateDanceIdle);
  c.method("loadCharacterFile", &Character::loadCharacterFile, {"json"});
  c.method("loadMappedAnims", &Character::loadMappedAnims);
  c.method("addOffset", &Character::addOffset, {"name", {"x", 0}, {"y", 0}});
  c.method("quickAnimAdd", &Character::quickAnimAdd, {"name", "anim"});
  c.method("sortAnims", &Character::sortAnims, {"Obj1", "Obj2"});
  c.method("copyAtlasValues", &Character::copyAtlasValues);
  c.method("destroyAtlas", &Character::destroyAtlas);
  c.method("finishAnimation", &Character::finishAnimation);
  c.method("isAnimationFinished", &Character::isAnimationFinished);
  c.method("isAnimationNull", &Character::isAnimationNull);
  c.method("getAnimationName", &Character::getAnimationName);
  c.method("get_animPaused", &Character::get_animPaused);
  c.method("set_animPaused", &Character::set_animPaused, {"value"});
  c.method("update", &Character::update, {"elapsed"});
  c.method("draw", &Character::draw);
  c.method("destroy", &Character::destroy);
  c.constructor<double, double, rt::String, bool>({"x", "y", {"character", "bf"}, {"isPlayer", false}});
}

// Read afresh whenever a character's own file is missing, so a script that writes it changes the
// fallback file for characters made later.
rt::String Character::DEFAULT_CHARACTER = "bf";
// Starts as an empty array, not null, so a reader that comes before any speaker has loaded finds
// no notes.
rt::Ref<rt::DynArray> Character::mappedNotes = rt::make<rt::DynArray>();

namespace {

// ---- the texture-atlas player, reached by name ----
namespace atlasplayer {

// Throws when the class is not registered or the object made is not a sprite. loadCharacterFile
// catches both and turns them into its warning.
rt::Ref<vexel::VxSprite> create() {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vxanimate.VxAnimate");
  if (!cls) rt::throwError(rt::String("the texture-atlas player is not part of this build"));
  const rt::Value args[] = {rt::Value(0), rt::Value(0)};
  auto sprite = rt::Type::createInstance(cls, args).as<vexel::VxSprite>();
  if (!sprite) rt::throwError(rt::String("the texture-atlas player could not be made"));
  rt::Reflect::setProperty(sprite, "showPivot", false);
  return sprite;
}

// The loader is looked up by name on each call, and a missing or null one throws. By then the
// caller has already stored the new sprite in atlas, so a failed load can leave an atlas with
// nothing to play; this is why draw tests for an animation as well as for the pointer.
void load(const rt::Ref<vexel::VxSprite>& atlas, const rt::String& folder) {
  auto loader = rt::Reflect::getStatic(Paths::staticClass(), "loadAnimateAtlas");
  if (!loader || loader->isNull()) rt::throwError(rt::String("there is no texture-atlas loader"));
  rt::callWith(*loader, atlas, folder);
}

rt::Value anim(const rt::Ref<vexel::VxSprite>& atlas) {
  return atlas ? rt::Reflect::getProperty(atlas, "anim") : rt::Value();
}

// Without an atlas or a controller this does nothing and gives null, so addAnimation can still go
// through a file's entries and record their offsets after the atlas failed to load.
rt::Value call(const rt::Ref<vexel::VxSprite>& atlas, const char* method, std::initializer_list<rt::Value> args = {}) {
  const rt::Value controller = anim(atlas);
  if (controller.isNull()) return rt::Value();
  return rt::Reflect::callNamed(controller, method, rt::Args(args.begin(), args.size()));
}

rt::Value read(const rt::Ref<vexel::VxSprite>& atlas, const char* name) {
  return rt::Reflect::getProperty(anim(atlas), name);
}

}  // namespace atlasplayer

bool startsWith(const rt::String& s, const char* prefix) { return !s.isNull() && rt::startsWith(s, prefix); }

}  // namespace

rt::Ref<vexel::animation::VxAnimationController> Character::makeAnimationController() {
  return backend::animation::VornAnimationController::forSprite(rt::Ref<rt::Object>(self()));
}

namespace {

// The character's own file; null when it has none (it then reads the default character's).
rt::String ownFile(const rt::String& character) {
  const rt::String path = Paths::getPath("characters/" + character + ".json", "TEXT", nullptr, true);
  return backend::textassets::exists(path) ? path : rt::String();
}

}  // namespace

// Follows the same path as construct: a character without its own file reports the default
// character's image. Null also comes back when the file parses but names no image.
rt::String Character::sheetOf(const rt::String& character) {
  rt::String path = ownFile(character);
  if (path.isNull()) path = Paths::getSharedPath("characters/" + DEFAULT_CHARACTER + ".json");
  try {
    const rt::Value image = dyn::get(rt::Json::parse(backend::textassets::require(path)), "image");
    return image.isNull() ? rt::String() : image.toText();
  } catch (const std::exception&) {
    return rt::String();
  }
}

// isPlayer must be set before the file loads, since the load combines it with the file's flip. A
// failed load does not stop construction: what was read before the error stays, and the dance
// calls below act on whatever offsets were recorded.
void Character::construct(double px, double py, const rt::String& character, bool player) {
  animOffsets = rt::make<rt::StringMap<rt::Ref<Pair>>>();
  extraData = rt::make<rt::StringMap<rt::Value>>();
  curCharacter = DEFAULT_CHARACTER;
  animationNotes = rt::make<rt::DynArray>();
  singDuration = 4;
  idleSuffix = "";
  healthIcon = "face";
  animationsArray = rt::make<rt::DynArray>();
  positionArray = rt::make<Pair>(std::initializer_list<double>{0, 0});
  cameraPosition = rt::make<Pair>(std::initializer_list<double>{0, 0});
  healthColorArray = rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{255, 0, 0});
  vocalsFile = "";
  imageFile = "";
  jsonScale = 1;
  danceEveryNumBeats = 2;
  settingCharacterUp = true;

  VxSprite::construct(px, py);
  drawAsPlainSpriteWhenExactly<Character>();
  animOffsets = rt::make<rt::StringMap<rt::Ref<Pair>>>();
  // A null name asks for the literal "bf", not DEFAULT_CHARACTER; that static only picks the file
  // read when the named one is missing.
  curCharacter = character.isNull() ? rt::String("bf") : character;
  isPlayer = player;

  rt::String path = ownFile(curCharacter);
  // A missing character shows as the default one, tinted black at 0.6 alpha. curCharacter keeps
  // the name asked for, so checks on the name still see that one.
  if (path.isNull()) {
    path = Paths::getSharedPath("characters/" + DEFAULT_CHARACTER + ".json");
    set_color(static_cast<int32_t>(0xFF000000u));
    set_alpha(0.6);
  }
  try {
    loadCharacterFile(rt::Json::parse(backend::textassets::require(path)));
  } catch (const std::exception& e) {
    RT_TRACE("Error loading character file of \"" + curCharacter + "\": " + rt::caughtValue(e).toText());
  }

  // One miss animation out of the four is enough. The test works on offsets because addAnimation
  // records one for each entry, even when the file gives none.
  for (const char* miss : {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"}) {
    if (animOffsets->exists(miss)) {
      hasMissAnimations = true;
      break;
    }
  }
  // Needs the offsets from the load and must come before dance, which reads danceIdle. As the
  // first call it also sets the beat interval outright and clears settingCharacterUp.
  recalculateDanceIdle();
  dance();

  if (curCharacter == "speaker-stand") {
    // Set after the dance above, so from here on the speaker's poses come only from its shots;
    // dance returns at once.
    skipDance = true;
    loadMappedAnims();
    playAnim("shoot1");
  }
}

void Character::loadCharacterFile(const rt::Value& json) {
  isAnimateAtlas = false;
  const rt::Value image = dyn::get(json, "image");
  const rt::String imageText = image.toText();
  if (backend::textassets::exists(Paths::getPath("images/" + imageText + "/Animation.json", "TEXT", nullptr, true)))
    isAnimateAtlas = true;

  // Back to 1 before the new image goes in, so loading a second file does not keep the scale of
  // the first. A file scale of exactly 1 then needs no further work below.
  scale.set(1, 1);
  updateHitbox();

  if (!isAnimateAtlas) {
    set_frames(Paths::getAtlas(imageText));
  } else {
    // Cleared first, so that when creation throws the character does not go on playing the
    // previous file's atlas.
    atlas = nullptr;
    try {
      atlas = atlasplayer::create();
      atlasplayer::load(atlas, imageText);
    } catch (const std::exception& e) {
      vexel::VxG::log->warn(rt::Value("Could not load atlas " + imageText + ": " + rt::caughtValue(e).toText()));
    }
  }

  imageFile = image.isNull() ? rt::String() : imageText;
  const rt::Value scaleValue = dyn::get(json, "scale");
  jsonScale = scaleValue.toFloat();
  if (scaleValue.isNull() || jsonScale != 1) {
    scale.set(jsonScale, jsonScale);
    updateHitbox();
  }

  positionArray = dyn::floats(dyn::get(json, "position"));
  cameraPosition = dyn::floats(dyn::get(json, "camera_position"));
  const rt::Value icon = dyn::get(json, "healthicon");
  healthIcon = icon.isNull() ? rt::String() : icon.toText();
  singDuration = dyn::get(json, "sing_duration").toFloat();

  const rt::Value flip = dyn::get(json, "flip_x");
  // An exclusive or: art is mirrored when the file's flip and the player side differ. With flip_x
  // false a player is flipped and an opponent is not; with flip_x true it is the other way round.
  // originalFlipX below keeps the file's own answer.
  set_flipX(flip != rt::Value(isPlayer));

  const rt::Value colours = dyn::get(json, "healthbar_colors");
  auto colourList = colours.as<rt::ArrayBase>();
  // Needs at least three entries, one for each colour channel; a shorter list or none at all gives
  // the grey 161, 161, 161.
  healthColorArray = colourList && colourList->length() > 2
                         ? rt::Array<int32_t>::convertFrom(colours)
                         : rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{161, 161, 161});

  const rt::Value vocals = dyn::get(json, "vocals_file");
  vocalsFile = vocals.isNull() ? rt::String("") : vocals.toText();
  originalFlipX = flip == rt::Value(true);
  editorIsPlayer = dyn::get(json, "_editor_isPlayer");
  noAntialiasing = dyn::get(json, "no_antialiasing") == rt::Value(true);
  set_antialiasing(ClientPrefs::data->antialiasing ? !noAntialiasing : false);

  const rt::Value animations = dyn::get(json, "animations");
  animationsArray = animations.as<rt::DynArray>();
  if (!animations.isNull() && dyn::length(animations) > 0) {
    for (int32_t i = 0; i < dyn::length(animations); ++i) addAnimation(dyn::at(animations, i));
  }
  // Comes last, so the atlas receives the scale, flip and antialiasing set above.
  if (isAnimateAtlas) copyAtlasValues();
}

// Registers one entry with whichever player is in use. A non-empty index list picks single frames;
// an empty or absent one takes the whole prefix or symbol.
void Character::addAnimation(const rt::Value& entry) {
  const rt::String anim = dyn::get(entry, "anim").toText();
  const rt::String name = dyn::get(entry, "name").toText();
  const int32_t fps = dyn::get(entry, "fps").toInt();
  const bool loop = dyn::get(entry, "loop").toInt() != 0;
  auto indices = rt::Array<int32_t>::convertFrom(dyn::get(entry, "indices"));
  const bool byIndices = indices && indices->length() > 0;
  if (!isAnimateAtlas) {
    if (byIndices) animation->addByIndices(anim, name, indices, "", fps, loop);
    else animation->addByPrefix(anim, name, fps, loop);
  } else if (byIndices) {
    atlasplayer::call(atlas, "addBySymbolIndices", {anim, name, indices, fps, loop});
  } else {
    atlasplayer::call(atlas, "addBySymbol", {anim, name, fps, loop});
  }
  // Fewer than two numbers count as 0, 0. The offset is recorded regardless, because an animation
  // without one would be unknown to the dance and loop checks.
  auto offsets = dyn::floats(dyn::get(entry, "offsets"));
  if (offsets && offsets->length() > 1) addOffset(anim, offsets->get(0), offsets->get(1));
  else addOffset(anim, 0, 0);
}

void Character::addOffset(const rt::String& name, double ox, double oy) {
  animOffsets->set(name, rt::make<Pair>(std::initializer_list<double>{ox, oy}));
}

// Records no offset, so playAnim leaves the drawing offset as it was for this name, and dance does
// not find it, until addOffset is called too.
void Character::quickAnimAdd(const rt::String& name, const rt::String& anim) {
  animation->addByPrefix(name, anim, 24, false);
}

void Character::loadMappedAnims() {
  try {
    if (!backend::PlayRun::SONG) rt::throwNullObject();
    const rt::String song = Paths::formatToSongPath(backend::PlayRun::SONG->get("song").toText());
    auto chart = backend::Song::loadFromJson("speakerstand", song);
    // Its notes as play takes them: the shots are timed and sorted by them.
    backend::Song::forEachNote(
        chart, [this](const rt::Value&, const backend::chart::NoteEntry& note) { animationNotes->push(note.entry); });
    // Both names now hold the same array: the sort below, and each note update takes off the
    // front, are seen through mappedNotes as well.
    mappedNotes = animationNotes;
    animationNotes->sort([this](const rt::Value& a, const rt::Value& b) { return sortAnims(a, b); });
  } catch (const std::exception&) {
    // No speaker chart: the speaker just stands.
  }
}

// Orders by the first element, the time that update compares with the song position. update looks
// only at the front note, so an unsorted list would hold back earlier shots behind a later one.
int32_t Character::sortAnims(const rt::Value& a, const rt::Value& b) {
  const double x = dyn::at(a, 0).toFloat();
  const double y = dyn::at(b, 0).toFloat();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- playing ----

bool Character::isAnimationNull() {
  if (isAnimateAtlas) return atlasplayer::read(atlas, "curSymbol").isNull();
  return !animation || !animation->_curAnim;
}

// Gives an empty string, never null, so callers can compare it and add to it without a test.
rt::String Character::getAnimationName() {
  if (isAnimationNull()) return "";
  const rt::String name =
      isAnimateAtlas ? atlasplayer::read(atlas, "lastPlayedAnim").toText() : animation->_curAnim->name;
  return name.isNull() ? rt::String("") : name;
}

// No animation counts as not finished, which keeps update from starting a follow-up to nothing.
bool Character::isAnimationFinished() {
  if (isAnimationNull()) return false;
  if (isAnimateAtlas) return atlasplayer::read(atlas, "finished").toBool();
  return animation->_curAnim->finished;
}

void Character::finishAnimation() {
  if (isAnimationNull()) return;
  if (isAnimateAtlas) {
    // Frames count from 0, so a symbol of 12 frames ends on frame 11.
    rt::Reflect::setProperty(atlasplayer::anim(atlas), "curFrame", atlasplayer::read(atlas, "length").toInt() - 1);
  } else {
    animation->_curAnim->finish();
  }
}

bool Character::get_animPaused() {
  if (isAnimationNull()) return false;
  if (isAnimateAtlas) return !atlasplayer::read(atlas, "isPlaying").toBool();
  return animation->_curAnim->paused;
}

bool Character::set_animPaused(bool value) {
  if (isAnimationNull()) return value;
  if (isAnimateAtlas) atlasplayer::call(atlas, value ? "pause" : "resume");
  else animation->_curAnim->paused = value;
  return value;
}

// Clears specialAnim on every play, so a caller that wants the animation protected from dance must
// set the flag after this call, not before.
void Character::playAnim(const rt::String& name, bool force, bool reversed, int32_t frame) {
  specialAnim = false;
  if (isAnimateAtlas) atlasplayer::call(atlas, "play", {name, force, reversed, frame});
  else animation->play(name, force, reversed, frame);

  // A name without an offset keeps the one from the animation before.
  if (auto entry = animOffsets->get(name)) offset.set(entry->get(0), entry->get(1));

  if (startsWith(curCharacter, "gf-") || curCharacter == "gf") {
    // Sets up which side the next dance takes, since dance flips the flag before it chooses: after
    // singLEFT, danced goes from true to false and danceLeft plays; after singRIGHT, danceRight
    // does. Up and down swap the side.
    if (name == "singLEFT") danced = true;
    else if (name == "singRIGHT") danced = false;
    if (name == "singUP" || name == "singDOWN") danced = !danced;
  }
}

// Does nothing while debugMode, skipDance or specialAnim is set. With a left and right pair it
// alternates, starting with danceRight as danced begins false; otherwise it plays the idle, if
// there is one under the current suffix.
void Character::dance() {
  if (debugMode || skipDance || specialAnim) return;
  if (danceIdle) {
    danced = !danced;
    playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
  } else if (animOffsets->exists("idle" + idleSuffix)) {
    playAnim("idle" + idleSuffix);
  }
}

// Call again after changing idleSuffix or adding dance animations, as danceIdle is only worked out
// here. Both sides must exist with the suffix; one alone counts as no pair.
void Character::recalculateDanceIdle() {
  const bool last = danceIdle;
  danceIdle = animOffsets->exists("danceLeft" + idleSuffix) && animOffsets->exists("danceRight" + idleSuffix);
  if (settingCharacterUp) {
    danceEveryNumBeats = danceIdle ? 1 : 2;
  } else if (last != danceIdle) {
    // A later change of kind scales the interval instead of resetting it, so a custom value
    // carries over. Gaining the pair halves it and losing it doubles it: 2 becomes 1, 3 becomes
    // 1.5 and rounds up to 2, and 1 stays 1 because of the lower limit.
    double count = danceEveryNumBeats;
    count *= danceIdle ? 0.5 : 2;
    danceEveryNumBeats = rt::clampToInt(std::floor(std::max(count, 1.0) + 0.5));
  }
  settingCharacterUp = false;
}

void Character::update(double elapsed) {
  // Matched against every frame: made once.
  static const rt::String miss = "miss", sing = "sing";
  if (isAnimateAtlas && atlas) atlas->update(elapsed);
  if (debugMode || isAnimationNull()) {
    VxSprite::update(elapsed);
    return;
  }

  // While this timer runs, the branches after it are skipped, so a special animation that finishes
  // early holds until the time is up. The timer follows the playback rate: 0.6 seconds at rate 2
  // pass in 0.3.
  if (heyTimer > 0) {
    const rt::Ref<backend::MusicBeatState> game = backend::PlayRun::screen();
    const double rate = game ? rt::Reflect::field(rt::Value(game), "playbackRate").toFloat() : 1;
    heyTimer -= elapsed * rate;
    if (heyTimer <= 0) {
      const rt::String name = getAnimationName();
      if (specialAnim && (name == "hey" || name == "cheer")) {
        specialAnim = false;
        dance();
      }
      heyTimer = 0;
    }
  } else if (specialAnim && isAnimationFinished()) {
    // Must be cleared before dance, which returns at once while it is set.
    specialAnim = false;
    dance();
  } else if (endsWith(getAnimationName(), miss) && isAnimationFinished()) {
    dance();
    // Acts on the animation dance has just started, so after a miss the character goes straight to
    // the last frame of its idle instead of moving through it.
    finishAnimation();
  }

  if (curCharacter == "speaker-stand") {
    // Fires one note a frame at most; when several are due, the rest follow on the next frames.
    if (animationNotes->length() > 0 && Conductor::songPosition > dyn::at(animationNotes->get(0), 0).toFloat()) {
      // A second element above 2 picks shoot3 or shoot4, anything else shoot1 or shoot2, with the
      // random 0 or 1 choosing within the pair.
      int32_t shot = dyn::at(animationNotes->get(0), 1).toFloat() > 2 ? 3 : 1;
      shot += vexel::VxG::random->int_(0, 1);
      playAnim("shoot" + rt::Value(shot).toText(), true);
      animationNotes->shift();
    }
    if (isAnimationFinished()) {
      // An atlas speaker counts its own symbol's frames.
      const int32_t frames = isAnimateAtlas ? atlasplayer::read(atlas, "length").toInt()
                                            : animation->_curAnim->get_numFrames();
      // Replays the end of a finished shot: with 8 frames it starts again at frame 5, so the last
      // three repeat until the next note.
      playAnim(getAnimationName(), false, false, frames - 3);
    }
  }

  // Counts how long a sing pose has been held. A player's count drops to 0 as soon as another
  // animation shows; an opponent's is reset only at the limit below.
  if (startsWith(getAnimationName(), sing)) holdTimer += elapsed;
  else if (isPlayer) holdTimer = 0;

  if (!isPlayer) {
    const auto music = vexel::VxG::sound ? vexel::VxG::sound->music : rt::Ref<vexel::sound::VxSound>();
    const double pitch = music ? music->get_pitch() : 1;
    // How long an opponent holds a note before dancing again. With stepCrochet 150, singDuration 4
    // and pitch 1 this is 0.66 seconds; at pitch 2 it is 0.33.
    const double limit = 0.0011 / pitch * Conductor::stepCrochet * singDuration;
    if (holdTimer >= limit) {
      dance();
      holdTimer = 0;
    }
  }

  // The loop's name is only made for a finished animation.
  if (isAnimationFinished()) {
    const rt::String loopName = getAnimationName() + "-loop";
    if (animOffsets->exists(loopName)) playAnim(loopName);
  }

  VxSprite::update(elapsed);
}

void Character::draw() {
  if (isAnimateAtlas) {
    // An atlas sprite whose load failed has nothing to walk; drawing it would throw.
    if (atlas && !isAnimationNull()) {
      // The atlas is a separate sprite with its own position, scale and colour, so changes made to
      // the character since the last frame show only once they are copied.
      copyAtlasValues();
      atlas->draw();
    }
    return;
  }
  VxSprite::draw();
}

void Character::copyAtlasValues() {
  if (!atlas) return;
  atlas->set_cameras(_cameras);
  atlas->scrollFactor = scrollFactor;
  atlas->scale = scale;
  atlas->offset = offset;
  atlas->origin = origin;
  atlas->set_x(x);
  atlas->set_y(y);
  atlas->set_angle(angle);
  atlas->set_alpha(alpha);
  atlas->set_visible(visible);
  atlas->set_flipX(flipX);
  atlas->set_flipY(flipY);
  atlas->shader = shader;
  atlas->set_antialiasing(antialiasing);
  atlas->colorTransform = colorTransform;
  atlas->set_color(color);
}

void Character::destroy() {
  VxSprite::destroy();
  destroyAtlas();
}

void Character::destroyAtlas() {
  // An atlas a script linked by name back to this character, or into a loop through
  // others, is destroyed once.
  const rt::WalkStep step(rt::threadWalk<"Character.destroyAtlas">(), this);
  if (!step.entered()) return;
  atlas = vexel::util::VxDestroyUtil::discard(atlas);
}

}  // namespace objects
