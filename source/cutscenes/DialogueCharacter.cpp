/*
 * Builds a speaker's portrait from a parsed JSON file and switches between its talking and idle
 * animations. Construction loads the file, then the sprite sheet it names, then the animations,
 * each step relying on the one before. playAnim() picks an expression from dialogueAnimations and
 * applies the matching offsets, and animationIsLoop() tells the two forms apart by the name's
 * suffix.
 */
#include "source/cutscenes/DialogueCharacter.h"

#include "runtime/Json.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Dyn.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/backend/TextAssets.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxRandom.h"

namespace cutscenes {

namespace dyn = backend::dyn;
using backend::Paths;

RT_REGISTER(DialogueCharacter)
void DialogueCharacter::bind(rt::ClassBuilder<DialogueCharacter>& c) {
  c.field("jsonFile", &DialogueCharacter::jsonFile);
  c.field("dialogueAnimations", &DialogueCharacter::dialogueAnimations);
  c.field("startingPos", &DialogueCharacter::startingPos);
  c.field("isGhost", &DialogueCharacter::isGhost);
  c.field("curCharacter", &DialogueCharacter::curCharacter);
  c.field("skiptimer", &DialogueCharacter::skiptimer);
  c.field("skipping", &DialogueCharacter::skipping);
  c.staticField("IDLE_SUFFIX", &DialogueCharacter::IDLE_SUFFIX);
  c.staticField("DEFAULT_CHARACTER", &DialogueCharacter::DEFAULT_CHARACTER);
  c.staticField("DEFAULT_SCALE", &DialogueCharacter::DEFAULT_SCALE);
  c.method("playAnim", &DialogueCharacter::playAnim, {{"expression", nullptr}, {"idle", false}});
  c.method("animationIsLoop", &DialogueCharacter::animationIsLoop);
  c.method("reloadAnimations", &DialogueCharacter::reloadAnimations);
  c.method("reloadCharacterJson", &DialogueCharacter::reloadCharacterJson, {"character"});
  c.constructor<double, double, rt::String>({{"x", 0}, {"y", 0}, {"character", nullptr}});
}

rt::String DialogueCharacter::IDLE_SUFFIX = "-IDLE";
rt::String DialogueCharacter::DEFAULT_CHARACTER = "bf";
double DialogueCharacter::DEFAULT_SCALE = 0.7;

// curCharacter keeps the requested name even when the default file is loaded in its place, so the
// dialogue box can still match it against a line's portrait. Only a null name is replaced by
// DEFAULT_CHARACTER here.
void DialogueCharacter::construct(double x, double y, const rt::String& character) {
  dialogueAnimations = rt::make<rt::StringMap<rt::Value>>();
  VxSprite::construct(x, y);
  curCharacter = character.isNull() ? DEFAULT_CHARACTER : character;
  reloadCharacterJson(curCharacter);
  set_frames(Paths::getSparrowAtlas("dialogue/" + dyn::get(jsonFile, "image").toText()));
  reloadAnimations();
  set_antialiasing(backend::ClientPrefs::data->antialiasing);
  if (dyn::get(jsonFile, "no_antialiasing") == rt::Value(true)) set_antialiasing(false);
}

// Replaces only jsonFile. The sprite sheet is chosen in construct(), so a file that names another
// image also needs new frames before reloadAnimations() is called.
void DialogueCharacter::reloadCharacterJson(const rt::String& character) {
  const rt::String relative = "images/dialogue/" + character + ".json";
  rt::String path = Paths::modFolders(relative);
  // A name that climbs out of the game's folder counts as missing.
  if (!backend::files::isFile(path)) path = "assets/shared/" + relative;
  if (!backend::textassets::exists(path)) path = "assets/shared/images/dialogue/" + DEFAULT_CHARACTER + ".json";
  jsonFile = rt::Json::parse(backend::textassets::require(path));
}

// Registers two animations per entry: "happy" from loop_name and "happy-IDLE" from idle_name. The
// idle form loops, while the talking form loops only if isGhost is set at this moment; the
// dialogue box restarts it itself. If two entries share a name, the map keeps the later one.
void DialogueCharacter::reloadAnimations() {
  dialogueAnimations->clear();
  const rt::Value list = dyn::get(jsonFile, "animations");
  if (list.isNull()) return;
  for (int32_t i = 0; i < dyn::length(list); ++i) {
    const rt::Value entry = dyn::at(list, i);
    const rt::String name = dyn::get(entry, "anim").toText();
    animation->addByPrefix(name, dyn::get(entry, "loop_name").toText(), 24, isGhost);
    animation->addByPrefix(name + IDLE_SUFFIX, dyn::get(entry, "idle_name").toText(), 24, true);
    dialogueAnimations->set(name, entry);
  }
}

// A null or unknown expression is replaced by a random one from the file. The form asked for is
// not always the one played: see the loop_name test below.
void DialogueCharacter::playAnim(const rt::String& expression, bool idle) {
  rt::String name = expression;
  if (name.isNull() || !dialogueAnimations->exists(name)) {
    std::vector<rt::String> names;
    for (const auto& [key, entry] : *dialogueAnimations) names.push_back(dyn::get(entry, "anim").toText());
    // Both bounds of the random call are inclusive, hence the size minus one; the check for an
    // empty list keeps the upper bound from being -1.
    if (!names.empty()) name = names[static_cast<size_t>(vexel::VxG::random->int_(0, static_cast<int32_t>(names.size()) - 1))];
  }
  const bool known = !name.isNull() && dialogueAnimations->exists(name);
  rt::Value entry = known ? dialogueAnimations->get(name) : rt::Value();
  if (known) {
    const rt::Value loopName = dyn::get(entry, "loop_name");
    // An expression without a talking animation of its own is shown idle, which also makes
    // animationIsLoop() false, so the dialogue box does not try to switch it to idle later.
    if (loopName.isNull() || loopName.toText().empty() || loopName == dyn::get(entry, "idle_name")) idle = true;
  }
  animation->play(idle ? name + IDLE_SUFFIX : name, false);
  if (known) {
    // The offsets follow the form actually played, after idle may have been changed above. The
    // entry must hold that pair, because pairAt() throws on a null one.
    const rt::Value pair = dyn::get(entry, idle ? "idle_offsets" : "loop_offsets");
    offset.set(pairAt(pair, 0), pairAt(pair, 1));
    return;
  }
  offset.set(0, 0);
  RT_TRACE("Offsets not found! Dialogue character is badly formatted, anim: " + rt::Value(name).toText() + ", " +
           (idle ? "idle anim" : "loop anim"));
}

// False when nothing is playing. An expression whose own name ended in "-IDLE" would count as idle
// even while talking.
bool DialogueCharacter::animationIsLoop() {
  const auto& current = animation->get_curAnim();
  return current && !rt::endsWith(current->name, IDLE_SUFFIX);
}

rt::Value DialogueCharacter::fileField(const char* name) const { return dyn::get(jsonFile, name); }

double DialogueCharacter::pairAt(const rt::Value& pair, int32_t index) {
  if (pair.isNull()) rt::throwNullObject();
  return dyn::at(pair, index).toFloat();
}

}  // namespace cutscenes
