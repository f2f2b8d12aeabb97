/*
 * Plays a dialogue record line by line as a sprite group. construct() builds the backdrop,
 * portraits, bubble and text in that order and shows the first line; after that update() reads the
 * accept key, moves the portraits and keeps the animations going. currentText is the index of the
 * next line to show, while lastCharacter and lastBoxType decide which bubble animation a new line
 * needs. Once dialogueEnded is set, update() hands over to closingStep(), which takes the members
 * away and then calls finishThing.
 */
#include "source/cutscenes/DialogueBoxVorn.h"

#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Json.h"
#include "runtime/StringTools.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Dyn.h"
#include "source/backend/Paths.h"
#include "source/backend/TextAssets.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace cutscenes {

namespace dyn = backend::dyn;
using backend::Paths;

RT_REGISTER(DialogueBoxVorn)
void DialogueBoxVorn::bind(rt::ClassBuilder<DialogueBoxVorn>& c) {
  // These strings are the names by which the members are reached at run time, so renaming one here
  // breaks whoever uses it even though the C++ still builds.
  c.field("dialogueList", &DialogueBoxVorn::dialogueList);
  c.field("finishThing", &DialogueBoxVorn::finishThing);
  c.field("nextDialogueThing", &DialogueBoxVorn::nextDialogueThing);
  c.field("skipDialogueThing", &DialogueBoxVorn::skipDialogueThing);
  c.field("bgFade", &DialogueBoxVorn::bgFade);
  c.field("box", &DialogueBoxVorn::box);
  c.field("daText", &DialogueBoxVorn::daText);
  c.field("arrayCharacters", &DialogueBoxVorn::arrayCharacters);
  c.field("currentText", &DialogueBoxVorn::currentText);
  c.field("textBoxTypes", &DialogueBoxVorn::textBoxTypes);
  c.field("offsetPos", &DialogueBoxVorn::offsetPos);
  c.field("scrollSpeed", &DialogueBoxVorn::scrollSpeed);
  c.field("lastCharacter", &DialogueBoxVorn::lastCharacter);
  c.field("lastBoxType", &DialogueBoxVorn::lastBoxType);
  c.field("dialogueEnded", &DialogueBoxVorn::dialogueEnded);
  c.field("ignoreThisFrame", &DialogueBoxVorn::ignoreThisFrame);
  c.field("closeSound", &DialogueBoxVorn::closeSound);
  c.field("closeVolume", &DialogueBoxVorn::closeVolume);
  c.field("dialogue", &DialogueBoxVorn::dialogue);
  c.field("textToType", &DialogueBoxVorn::textToType);
  c.field("curCharacter", &DialogueBoxVorn::curCharacter);
  c.field("dialogueStarted", &DialogueBoxVorn::dialogueStarted);
  c.staticField("DEFAULT_TEXT_X", &DialogueBoxVorn::DEFAULT_TEXT_X);
  c.staticField("DEFAULT_TEXT_Y", &DialogueBoxVorn::DEFAULT_TEXT_Y);
  c.staticField("LONG_TEXT_ADD", &DialogueBoxVorn::LONG_TEXT_ADD);
  c.staticField("LEFT_CHAR_X", &DialogueBoxVorn::LEFT_CHAR_X);
  c.staticField("RIGHT_CHAR_X", &DialogueBoxVorn::RIGHT_CHAR_X);
  c.staticField("DEFAULT_CHAR_Y", &DialogueBoxVorn::DEFAULT_CHAR_Y);
  c.staticMethod("parseDialogue", &DialogueBoxVorn::parseDialogue, {"path"});
  c.staticMethod("updateBoxOffsets", &DialogueBoxVorn::updateBoxOffsets, {"box"});
  c.method("spawnCharacters", &DialogueBoxVorn::spawnCharacters);
  c.method("startNextDialog", &DialogueBoxVorn::startNextDialog);
  c.method("update", &DialogueBoxVorn::update, {"elapsed"});
  c.constructor<rt::Value, rt::String>({"dialogueList", {"song", nullptr}});
}

// These are variables, not constants, and are registered above. The character positions are read
// while spawnCharacters() runs, so a later change does not move portraits that already exist;
// DEFAULT_TEXT_Y and LONG_TEXT_ADD are read again for each line.
int32_t DialogueBoxVorn::DEFAULT_TEXT_X = 175;
int32_t DialogueBoxVorn::DEFAULT_TEXT_Y = 460;
int32_t DialogueBoxVorn::LONG_TEXT_ADD = 24;
double DialogueBoxVorn::LEFT_CHAR_X = -60;
double DialogueBoxVorn::RIGHT_CHAR_X = -100;
double DialogueBoxVorn::DEFAULT_CHAR_Y = 60;

namespace {

constexpr const char* kPositionPrefixes[] = {"", "center-"};

// The bubble animations: name, frame-name prefix, looping.
struct BubbleAnimation {
  const char* name;
  const char* prefix;
  bool loops;
};
// Each kind in textBoxTypes needs four entries here: the plain name, the name with "Open", and
// both again with "center-" in front, because the other methods build these names by joining
// strings. The open forms must not loop: update() waits for them to finish before it switches to
// the looping form.
constexpr BubbleAnimation kBubbleAnimations[] = {
    {"normal", "speech bubble normal", true},
    {"normalOpen", "Speech Bubble Normal Open", false},
    {"angry", "loud speech bubble", true},
    {"angryOpen", "speech bubble loud open", false},
    {"center-normal", "speech bubble middle", true},
    {"center-normalOpen", "Speech Bubble Middle Open", false},
    {"center-angry", "Loud Speech Bubble middle", true},
    {"center-angryOpen", "speech bubble Middle loud open", false},
};

rt::String animName(const rt::Ref<vexel::VxSprite>& sprite) { return sprite->animation->get_name(); }

// Null, empty and whitespace-only text all count as blank, so a line whose sound is "  " gets the
// default typing sound.
bool blank(const rt::Value& v) { return v.isNull() || rt::trim(v.toText()).empty(); }

}  // namespace

// The order matters. spawnCharacters() needs dialogueList and arrayCharacters, and
// startNextDialog() needs the portraits, box and daText, so it comes last. With no line to show,
// that last call already starts the closing.
void DialogueBoxVorn::construct(const rt::Value& dialogueFile, const rt::String& song) {
  arrayCharacters = rt::make<rt::Array<rt::Ref<DialogueCharacter>>>();
  textBoxTypes = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{"normal", "angry"});
  VxTypedSpriteGroup::construct();

  Paths::sound("dialogue");
  Paths::sound("dialogueClose");
  auto& sound = vexel::VxG::sound;
  if (!song.isNull() && !song.empty()) {
    // The music starts at volume 0 so that the two-second fade to full volume begins from silence.
    sound->playMusic(rt::Value(Paths::music(song)), 0);
    if (sound->music) sound->music->fadeIn(2, 0, 1);
  }

  const int32_t width = vexel::VxG::width, height = vexel::VxG::height;
  // Starting at -500 with twice the game's size, the backdrop reaches 2 * width - 500, which
  // covers the screen as long as width and height are each at least 500.
  bgFade = rt::make<vexel::VxSprite>(-500, -500);
  bgFade->makeGraphic(width * 2, height * 2, static_cast<int32_t>(0xFFFFFFFFu), true);
  bgFade->scrollFactor.set(0, 0);
  bgFade->set_visible(true);
  bgFade->set_alpha(0);
  add(bgFade);

  dialogueList = dialogueFile;
  spawnCharacters();

  box = rt::make<vexel::VxSprite>(70, 370);
  box->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  box->set_frames(Paths::getSparrowAtlas("speech_bubble"));
  box->scrollFactor.set(0, 0);
  for (const BubbleAnimation& a : kBubbleAnimations) box->animation->addByPrefix(a.name, a.prefix, 24, a.loops);
  box->animation->play("normal", true);
  box->set_visible(false);
  box->setGraphicSize(std::trunc(box->frameWidth * 0.9));
  box->updateHitbox();
  add(box);

  daText = rt::make<objects::TypedAlphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, "");
  daText->setScale(0.7);
  add(daText);

  startNextDialog();
}

rt::Value DialogueBoxVorn::parseDialogue(const rt::String& path) {
  return rt::Json::parse(backend::textassets::require(path));
}

// The offset is set after centerOffsets() and updateHitbox(), since those calls write it as well.
// An unflipped bubble gets 10 more on y: "angry" gives (50, 65) flipped and (50, 75) unflipped,
// and a normal bubble gives (10, 0) or (10, 10). A null animation name is treated like a normal
// bubble.
void DialogueBoxVorn::updateBoxOffsets(const rt::Ref<vexel::VxSprite>& bubble) {
  if (!bubble) rt::throwNullObject();
  bubble->centerOffsets();
  bubble->updateHitbox();
  const rt::String name = animName(bubble);
  const bool named = !name.isNull();
  if (named && rt::startsWith(name, "angry")) bubble->offset.set(50, 65);
  else if (named && rt::startsWith(name, "center-angry")) bubble->offset.set(50, 30);
  else bubble->offset.set(10, 0);
  if (!bubble->flipX) bubble->offset.set_y(bubble->offset.get_y() + 10);
}

int32_t DialogueBoxVorn::lineCount() const { return dyn::length(dyn::get(dialogueList, "dialogue")); }

// Makes one portrait per distinct name, parked off its rest position and almost invisible, and
// stores in startingPos the coordinate movePortraits() steers it to. For a centred portrait that
// is a y value, for the others an x value.
void DialogueBoxVorn::spawnCharacters() {
  const rt::Value lines = dyn::get(dialogueList, "dialogue");
  const int32_t count = dyn::length(lines);
  // First use decides the order: the first speaker is index 0.
  std::vector<rt::String> names;
  for (int32_t i = 0; i < count; ++i) {
    const rt::Value line = dyn::at(lines, i);
    if (line.isNull()) continue;
    const rt::Value portrait = dyn::get(line, "portrait");
    if (portrait.isNull()) continue;  // a line without a portrait adds none
    const rt::String name = portrait.toText();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  const double gameWidth = vexel::VxG::width, gameHeight = vexel::VxG::height;
  for (const rt::String& name : names) {
    auto portrait = rt::make<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
    // The width is scaled by DEFAULT_SCALE and the file's own scale, then truncated: 505 pixels at
    // scale 1 become 353. updateHitbox() must follow before the placement below, which uses
    // portrait->width.
    portrait->setGraphicSize(std::trunc(portrait->width * DialogueCharacter::DEFAULT_SCALE *
                                        portrait->fileField("scale").toFloat()));
    portrait->updateHitbox();
    portrait->scrollFactor.set(0, 0);
    portrait->set_alpha(0.00001);
    add(portrait);

    // A left portrait rests at x -60 and waits at -660, since offsetPos is -600. A right one rests
    // 100 short of the right-aligned position and waits 600 further right. A centred one keeps its
    // x and waits 50 below the screen.
    double restX = LEFT_CHAR_X, restY = DEFAULT_CHAR_Y;
    const rt::Value side = portrait->fileField("dialogue_pos");
    if (side == "center") {
      portrait->set_x(gameWidth / 2 - portrait->width / 2);
      restY = portrait->y;
      portrait->set_y(gameHeight + 50);
    } else if (side == "right") {
      restX = gameWidth - portrait->width + RIGHT_CHAR_X;
      portrait->set_x(restX - offsetPos);
    }
    // The file's shift goes to both the resting place and the current position, so the distance to
    // slide stays the same.
    const rt::Value shift = portrait->fileField("position");
    const double dx = DialogueCharacter::pairAt(shift, 0), dy = DialogueCharacter::pairAt(shift, 1);
    restX += dx;
    restY += dy;
    portrait->set_x(portrait->x + dx);
    portrait->set_y(portrait->y + dy);
    portrait->startingPos = side == "center" ? restY : restX;
    arrayCharacters->push(portrait);
  }
}

// Shows the line at currentText and moves the index past it. Defaults for missing text, box state
// and speed are written into the line's own record, so whoever else holds dialogueList sees them
// too.
void DialogueBoxVorn::startNextDialog() {
  const rt::Value lines = dyn::get(dialogueList, "dialogue");
  const int32_t count = dyn::length(lines);
  // A null entry is stepped over; with no line left the box closes as after its last.
  while (currentText < count && dyn::at(lines, currentText).isNull()) ++currentText;
  if (currentText >= count) {
    if (!dialogueEnded) beginClosing();
    return;
  }
  const rt::Value line = dyn::at(lines, currentText);
  const rt::Value text = dyn::get(line, "text");
  if (text.isNull() || text.toText().empty()) rt::Reflect::setField(line, "text", " ");
  if (dyn::get(line, "boxState").isNull()) rt::Reflect::setField(line, "boxState", "normal");
  const rt::Value speedValue = dyn::get(line, "speed");
  if (speedValue.isNull() || std::isnan(speedValue.toFloat()))
    rt::Reflect::setField(line, "speed", rt::Value::exactFloat(0.05));
  const double speed = dyn::get(line, "speed").toFloat();

  // A box state that is not in textBoxTypes falls back to the first kind, "normal".
  rt::String kind = textBoxTypes->get(0);
  const rt::Value boxState = dyn::get(line, "boxState");
  for (int32_t i = 0; i < textBoxTypes->length(); ++i) {
    if (boxState == textBoxTypes->get(i)) kind = textBoxTypes->get(i);
  }
  box->set_visible(true);

  const rt::Value portraitName = dyn::get(line, "portrait");
  // A portrait name that matches no portrait leaves the index at 0, so the first speaker takes the
  // line.
  int32_t speakerIndex = 0;
  for (int32_t i = 0; i < arrayCharacters->length(); ++i) {
    const rt::Ref<DialogueCharacter> portrait = arrayCharacters->get(i);
    if (portrait && portraitName == portrait->curCharacter) {
      speakerIndex = i;
      break;
    }
  }
  // A dialogue without portraits shows its lines without a speaker.
  rt::Ref<DialogueCharacter> speaker =
      speakerIndex < arrayCharacters->length() ? arrayCharacters->get(speakerIndex) : nullptr;
  const rt::Value side = speaker ? speaker->fileField("dialogue_pos") : rt::Value();
  const rt::String prefix = side == "center" ? "center-" : "";

  // A change of speaker plays the opening animation and may flip the bubble. If only the kind
  // changes, say from "normal" to "angry" with the same speaker, the looping form starts at once.
  // If neither changes, the bubble is left running. lastCharacter starts at -1, which makes the
  // first line open the bubble.
  if (speakerIndex != lastCharacter) {
    box->animation->play(prefix + kind + "Open", true);
    updateBoxOffsets(box);
    box->set_flipX(side == "left");
  } else if (kind != lastBoxType) {
    box->animation->play(prefix + kind, true);
    updateBoxOffsets(box);
  }
  lastCharacter = speakerIndex;
  lastBoxType = kind;

  daText->set_text(dyn::get(line, "text").toText());
  daText->delay = speed;
  const rt::Value typing = dyn::get(line, "sound");
  daText->sound = blank(typing) ? rt::String("dialogue") : typing.toText();
  // The position is reset before each lift so that lifts do not add up: three or more rows put the
  // text at 436, and the next short line is back at 460.
  daText->set_y(DEFAULT_TEXT_Y);
  if (daText->rows > 2) daText->set_y(daText->y - LONG_TEXT_ADD);

  if (speaker) {
    const rt::Value expression = dyn::get(line, "expression");
    speaker->playAnim(expression.isNull() ? rt::String() : expression.toText(), daText->finishedText);
    // Slower typing gives a slower mouth. A delay of 0.05 gives 24 frames per second and 0.1 gives
    // 19.2; from 0.175 upwards the rate stays at 12.
    if (const auto& current = speaker->animation->get_curAnim())
      current->set_frameRate(std::clamp(24 - ((speed - 0.05) / 5) * 480, 12.0, 48.0));
  }
  ++currentText;
  // The index has already moved on, so the callback sees the number of the line after the one now
  // showing. The line shown from construct() comes before the creator can assign this callback.
  if (nextDialogueThing.isFunction()) rt::call(nextDialogueThing, {});
}

void DialogueBoxVorn::update(double elapsed) {
  rt::Ref<DialogueBoxVorn> keep(this);  // the finish callback may drop its owner's hold
  // The first update takes no input, so the key press that led to this box cannot also complete or
  // skip its first line.
  if (ignoreThisFrame) {
    ignoreThisFrame = false;
    VxTypedSpriteGroup::update(elapsed);
    return;
  }
  if (!dialogueEnded) {
    // The backdrop gains 0.5 alpha per second and stops at 0.5, so it is fully in after one
    // second.
    bgFade->set_alpha(std::min(bgFade->alpha + 0.5 * elapsed, 0.5));
    auto& controls = backend::Controls::instance;
    if (controls && controls->justPressed("accept")) {
      if (!daText->finishedText) {
        daText->finishText();
        if (skipDialogueThing.isFunction()) rt::call(skipDialogueThing, {});
      } else if (currentText >= lineCount()) {
        beginClosing();
      } else {
        startNextDialog();
      }
      vexel::VxG::sound->play(rt::Value(Paths::sound(closeSound)), closeVolume);
    } else if (lastCharacter >= 0 && lastCharacter < arrayCharacters->length()) {
      const rt::Ref<DialogueCharacter> speaker = arrayCharacters->get(lastCharacter);
      if (const auto current = speaker->animation->get_curAnim()) {
        // While text is still being typed, a talking animation that has run out is restarted by
        // hand. Once the text is complete it is allowed to end and then gives way to the idle form
        // of the same expression.
        if (daText->finishedText) {
          if (speaker->animationIsLoop() && current->finished) speaker->playAnim(current->name, true);
        } else if (current->finished) {
          current->restart();
        }
      }
    }
    if (box) {
      const auto& current = box->animation->get_curAnim();
      // A finished animation here is an opening one; its looping counterpart takes over and needs
      // its own offsets.
      if (current && current->finished) {
        replayBubbleKind("");
        updateBoxOffsets(box);
      }
    }
    if (lastCharacter != -1 && arrayCharacters->length() > 0) movePortraits(elapsed);
  } else {
    closingStep(elapsed);
  }
  VxTypedSpriteGroup::update(elapsed);
}

// Slides the speaker to startingPos and the others away from it, each step capped at its target.
// At 4000 pixels per second the 600 pixels of a side portrait take 0.15 seconds, and a full fade
// takes about a third of a second. The lowest alpha equals the one set in spawnCharacters().
void DialogueBoxVorn::movePortraits(double elapsed) {
  const double s = scrollSpeed * elapsed;
  const double gameHeight = vexel::VxG::height;
  for (int32_t i = 0; i < arrayCharacters->length(); ++i) {
    const rt::Ref<DialogueCharacter> portrait = arrayCharacters->get(i);
    if (!portrait) continue;
    const bool speaking = i == lastCharacter;
    const double rest = portrait->startingPos;
    const rt::Value side = portrait->fileField("dialogue_pos");
    if (side == "left") {
      portrait->set_x(speaking ? std::min(portrait->x + s, rest) : std::max(portrait->x - s, rest + offsetPos));
    } else if (side == "center") {
      portrait->set_y(speaking ? std::max(portrait->y - s, rest) : std::min(portrait->y + s, rest + gameHeight));
    } else if (side == "right") {
      portrait->set_x(speaking ? std::max(portrait->x - s, rest) : std::min(portrait->x + s, rest - offsetPos));
    }
    portrait->set_alpha(speaking ? std::min(portrait->alpha + 3 * elapsed, 1.0)
                                 : std::max(portrait->alpha - 3 * elapsed, 0.00001));
  }
}

void DialogueBoxVorn::beginClosing() {
  dialogueEnded = true;
  // The bubble closes by running its opening animation backwards: it is put on the open form,
  // moved to the last frame and reversed. closingStep() then waits for frame 0.
  replayBubbleKind("Open");
  if (const auto& current = box->animation->get_curAnim()) {
    current->set_curFrame(current->get_numFrames() - 1);
    current->reverse();
  }
  discard(daText);
  daText = nullptr;
  updateBoxOffsets(box);
  if (auto& music = vexel::VxG::sound->music) music->fadeOut(1, 0);
}

// Compares whole names, so "normal" is not taken for "center-normal". With "Open", a bubble
// showing "angry" goes to "angryOpen"; with an empty suffix, "angryOpen" goes to "angry". The
// position prefix is kept, and a name outside the known kinds is left alone.
void DialogueBoxVorn::replayBubbleKind(const char* suffix) {
  for (int32_t k = 0; k < textBoxTypes->length(); ++k) {
    const rt::String kind = textBoxTypes->get(k);
    for (const char* prefix : kPositionPrefixes) {
      const rt::String name = animName(box);
      if (name == rt::String(prefix) + kind || name == rt::String(prefix) + kind + "Open")
        box->animation->play(rt::String(prefix) + kind + suffix, true);
    }
  }
}

// Bubble and backdrop leave independently, and their null pointers mark that they are gone. The
// backdrop needs up to a second from alpha 0.5; the portraits move on without a cap and lose 10
// alpha per second.
void DialogueBoxVorn::closingStep(double elapsed) {
  if (box) {
    const auto& current = box->animation->get_curAnim();
    if (!current || current->curFrame <= 0) {
      discard(box);
      box = nullptr;
    }
  }
  if (bgFade) {
    bgFade->set_alpha(bgFade->alpha - 0.5 * elapsed);
    if (bgFade->alpha <= 0) {
      discard(bgFade);
      bgFade = nullptr;
    }
  }
  const double s = scrollSpeed * elapsed;
  for (int32_t i = 0; i < arrayCharacters->length(); ++i) {
    const rt::Ref<DialogueCharacter> portrait = arrayCharacters->get(i);
    if (!portrait) continue;
    const rt::Value side = portrait->fileField("dialogue_pos");
    if (side == "left") portrait->set_x(portrait->x - s);
    else if (side == "center") portrait->set_y(portrait->y + s);
    else if (side == "right") portrait->set_x(portrait->x + s);
    portrait->set_alpha(portrait->alpha - 10 * elapsed);
  }
  // Ends the dialogue only when both are gone. kill() comes after the callback, and the test of
  // exists keeps a later update from calling finishThing a second time.
  if (!box && !bgFade && exists) {
    for (int32_t n = arrayCharacters->length(); n > 0; --n) {
      const rt::Ref<DialogueCharacter> portrait = arrayCharacters->shift();
      if (portrait) discard(portrait);
    }
    if (finishThing.isFunction()) rt::call(finishThing, {});
    kill();
  }
}

// The caller has to clear its own pointer afterwards, as closingStep() tests box and bgFade to see
// what is left.
void DialogueBoxVorn::discard(const rt::Ref<vexel::VxSprite>& member) {
  if (!member) return;
  member->kill();
  remove(member, true);
  vexel::util::VxDestroyUtil::discard(member);
}

}  // namespace cutscenes
