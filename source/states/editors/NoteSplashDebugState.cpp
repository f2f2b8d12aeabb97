/*
 * Runs an editor screen for the splash animations of notes: it shows a row of strum notes, each
 * with a splash sprite over it, and lets the user tune the name prefix, frame rate range and
 * per-note offsets held in one config record. Loading a texture runs in a chain: loadFrames
 * fetches atlas and config, reloadAnims finds which animation sets exist, changeAnim plays one of
 * them, and updateOffsetText points selecArr at the pair being edited. That pair is the object
 * inside the config's offset list, so edits through it need no copying back. update turns keys
 * into calls on these methods, and saveFile writes the record as text beside the image.
 */
#include "source/states/editors/NoteSplashDebugState.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Files.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/objects/NoteSplash.h"
#include "source/objects/StrumNote.h"
#include "source/shaders/RGBPalette.h"
#include "source/states/editors/EditorTyping.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxTimer.h"

namespace states::editors {

using backend::Paths;
using objects::Note;
using objects::NoteSplash;
using vexel::VxG;
using vexel::input::keyboard::VxKey;
using vexel::text::VxText;

namespace {

constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);

const char* const kHelp =
    "Press SPACE to Reset animation\n\n\t\t\tPress ENTER twice to save to the loaded Note Splash PNG's folder\n\n"
    "\t\t\tA/D change selected note - Arrow Keys to change offset (Hold shift for 10x)\n\n\t\t\tCtrl + C/V - Copy & Paste";

// Also the stride of the offset list: each animation set takes this many consecutive pairs, so it
// ties selectedArray, changeSelection and the trimming in saveFile together.
int32_t colours() { return Note::colArray->length(); }

rt::String numberText(double value) { return rt::String(rt::floatToText(value)); }

// A missing record or a null value gives an empty text, so callers can join or show the result
// without testing it.
rt::String textOf(const rt::Ref<rt::Record>& record, const char* key) {
  const rt::Value v = record ? record->get(key) : rt::Value();
  return v.isNull() ? rt::String("") : v.toText();
}

// Each call makes a new array. Pairs are held by reference and edited in place, so a copy has to
// come through here to be independent of its source.
NoteSplashDebugState::Pair pairOf(double x, double y) { return rt::newArray<double>({x, y}); }

// The text and the screen's own format: the osd font, white, centred, outlined, fixed.
rt::Ref<VxText> formattedText(double x, double y, double width, int32_t size) {
  auto text = rt::make<VxText>(x, y, width, "", size);
  text->setFormat(Paths::font("osdmono.ttf"), size, kWhite, "center", vexel::text::VxTextBorderStyle::OUTLINE, kBlack);
  text->scrollFactor.set(0, 0);
  return text;
}

// An empty record when neither the skin nor the default skin has a configuration.
rt::Ref<rt::Record> emptyConfig() {
  // The prefix is empty and the frame rates are null rather than zero, which lets saveFile see
  // that they hold no number and take the steppers' values instead.
  return rt::record({{"anim", rt::Value("")},
                     {"minFps", rt::Value()},
                     {"maxFps", rt::Value()},
                     {"offsets", rt::Value(rt::make<rt::DynArray>())}});
}

}  // namespace

// Used twice: as the first texture a new editor shows, and as the fallback when a typed image name
// fails to load.
rt::String NoteSplashDebugState::defaultTexture = "noteSplashes";

// Binds members by name for reflective access, with the defaults for arguments left out. A change
// of 0 refreshes without moving, and a sel of -1 makes selectedArray use the current selection.
RT_REGISTER(NoteSplashDebugState)
void NoteSplashDebugState::bind(rt::ClassBuilder<NoteSplashDebugState>& c) {
  using Self = NoteSplashDebugState;
  const rt::Value none;
  c.staticField("defaultTexture", &Self::defaultTexture);
  c.field("config", &Self::config);
  c.field("forceFrame", &Self::forceFrame);
  c.field("curSelected", &Self::curSelected);
  c.field("maxNotes", &Self::maxNotes);
  c.field("selection", &Self::selection);
  c.field("notes", &Self::notes);
  c.field("splashes", &Self::splashes);
  c.field("imageInputText", &Self::imageInputText);
  c.field("nameInputText", &Self::nameInputText);
  c.field("stepperMinFps", &Self::stepperMinFps);
  c.field("stepperMaxFps", &Self::stepperMaxFps);
  c.field("offsetsText", &Self::offsetsText);
  c.field("curFrameText", &Self::curFrameText);
  c.field("curAnimText", &Self::curAnimText);
  c.field("savedText", &Self::savedText);
  c.field("selecArr", &Self::selecArr);
  c.field("missingTextBG", &Self::missingTextBG);
  c.field("missingText", &Self::missingText);
  c.field("curAnim", &Self::curAnim);
  c.field("visibleTime", &Self::visibleTime);
  c.field("pressEnterToSave", &Self::pressEnterToSave);
  c.field("textureName", &Self::textureName);
  c.field("texturePath", &Self::texturePath);
  c.field("copiedArray", &Self::copiedArray);
  c.field("maxAnims", &Self::maxAnims);
  c.field("maxFrame", &Self::maxFrame);

  c.method("destroy", &vexel::VxState::destroy);
  c.method("update", &Self::update, {"elapsed"});
  c.method("create", &Self::create);
  c.method("getEvent", &Self::getEvent, {"id", "sender", "data", {"params", none}});
  c.method("loadFrames", &Self::loadFrames);
  c.method("reloadAnims", &Self::reloadAnims);
  c.method("addAnimAndCheck", &Self::addAnimAndCheck, {"spr", "name", "anim", {"framerate", 24}, {"loop", false}});
  c.method("changeAnim", &Self::changeAnim, {{"change", 0}});
  c.method("changeSelection", &Self::changeSelection, {{"change", 0}});
  c.method("selectedArray", &Self::selectedArray, {{"sel", -1}});
  c.method("updateOffsetText", &Self::updateOffsetText);
  c.method("saveFile", &Self::saveFile);
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>, rt::Ref<vexel::addons::transition::TransitionData>>(
      {{"TransIn", none}, {"TransOut", none}});
}

// Sets the counters before create builds anything from them. curSelected counts from 0 but curAnim
// from 1, because the animation names carry the set number as it is shown. A forceFrame of -1
// means that no frame is forced.
void NoteSplashDebugState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                                     rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
  forceFrame = -1;
  curSelected = 0;
  maxNotes = 4;
  curAnim = 1;
  textureName = defaultTexture;
  texturePath = "";
}

void NoteSplashDebugState::destroy() { MusicBeatState::destroy(); }

// Every widget has to exist before loadFrames at the end, since that call fills the name box and
// steppers and runs on through changeAnim into the text lines and splash offsets. changeSelection
// then gives the selection box its real x, replacing the 0 it is made with.
void NoteSplashDebugState::create() {
  const double W = VxG::width, H = VxG::height;
  VxG::camera->bgColor = static_cast<int32_t>(0xFF808080u);

  selection = rt::make<vexel::VxSprite>(0, 270);
  selection->makeGraphic(150, 150, kBlack);
  selection->set_alpha(0.4);
  add(selection);

  notes = rt::make<vexel::group::VxTypedGroup>();
  add(notes);
  splashes = rt::make<vexel::group::VxTypedGroup>();
  add(splashes);
  for (int32_t i = 0; i < maxNotes; ++i) {
    // The notes start at x 240, 460, 680 and 900. changeSelection places the 150-wide box at
    // multiples of 220, which is 20 to the left of the matching note, so the two spacings have to
    // change together.
    const double x = 240 + 220 * i, y = 290;
    auto note = rt::make<objects::StrumNote>(x, y, i, 0);
    note->set_alpha(0.75);
    note->playAnim("static");
    notes->add(note);

    auto splash = rt::make<vexel::VxSprite>(x, y);
    splash->setPosition(x - Note::swagWidth * 0.95, y - Note::swagWidth);
    // The splash takes the note's own shader object, not a copy, so both are drawn with the same
    // colour settings. A note without one leaves the splash unshaded.
    if (note->rgbShader && note->rgbShader->parent) splash->shader = note->rgbShader->parent->shader;
    splash->set_antialiasing(backend::ClientPrefs::data->antialiasing);
    splashes->add(splash);
  }

  add(rt::make<VxText>(60, 520, 0, "Image Name:", 16));
  imageInputText = rt::make<vexel::addons::ui::VxInputText>(60, 540, 360, defaultTexture, 16);
  imageInputText->callback = rt::bindWeak(this, &NoteSplashDebugState::onImageInput);
  add(imageInputText);
  add(rt::make<VxText>(60, 640, 0, "Animation Name:", 16));
  nameInputText = rt::make<vexel::addons::ui::VxInputText>(60, 660, 360, "", 16);
  nameInputText->callback = rt::bindWeak(this, &NoteSplashDebugState::onNameInput);
  add(nameInputText);
  add(rt::make<VxText>(60, 590, 0, "Min/Max Framerate:", 16));
  stepperMinFps = rt::make<vexel::addons::ui::VxUINumericStepper>(60, 610, 1, 22, 1, 60, 0);
  // getEvent tells the two steppers apart by these names, so they must match the texts compared
  // there.
  stepperMinFps->name = "min_fps";
  add(stepperMinFps);
  stepperMaxFps = rt::make<vexel::addons::ui::VxUINumericStepper>(120, 610, 1, 26, 1, 60, 0);
  stepperMaxFps->name = "max_fps";
  add(stepperMaxFps);

  offsetsText = formattedText(300, 150, 680, 16);
  add(offsetsText);
  curFrameText = formattedText(300, 100, 680, 16);
  add(curFrameText);
  curAnimText = formattedText(300, 50, 680, 16);
  add(curAnimText);
  auto help = formattedText(0, 520, W, 16);
  help->set_text(kHelp);
  add(help);
  savedText = formattedText(0, 340, W, 24);
  add(savedText);

  // The dimming sheet and the error text are added after the other widgets so that they lie over
  // them. Both stay hidden until showLoadError.
  missingTextBG = rt::make<vexel::VxSprite>(0, 0);
  missingTextBG->makeGraphic(rt::clampToInt(W), rt::clampToInt(H), kBlack);
  missingTextBG->set_alpha(0.6);
  missingTextBG->set_visible(false);
  add(missingTextBG);
  missingText = formattedText(50, 0, W - 100, 24);
  missingText->set_visible(false);
  add(missingText);

  loadFrames();
  changeSelection();
  MusicBeatState::create();
  VxG::mouse->set_visible(true);
}

// Gives null before the group exists, for an index out of range and for a member that is no
// sprite, so callers test the result instead of the index.
rt::Ref<vexel::VxSprite> NoteSplashDebugState::splash(int32_t index) const {
  if (!splashes || index < 0 || index >= splashes->members->length()) return nullptr;
  return rt::dynamicCast<vexel::VxSprite>(splashes->members->get(index));
}

// Loads only on ENTER; other edits are just traced, so a half-typed name never triggers a load.
// When the load throws, the editor returns to the default texture, and the error shows the name
// that was typed, not the fallback.
void NoteSplashDebugState::onImageInput(rt::String text, rt::String action) {
  if (action != vexel::addons::ui::VxInputText::ENTER_ACTION) {
    RT_TRACE(rt::Value("changed image to " + text));
    return;
  }
  imageInputText->set_hasFocus(false);
  textureName = text;
  try {
    loadFrames();
  } catch (const rt::Thrown& e) {
    RT_TRACE(rt::Value("ERROR! " + e.value().toText()));
    textureName = defaultTexture;
    try {
      loadFrames();
    } catch (const rt::Thrown& again) {
      // The default skin fails too: the splashes show nothing and the error stays shown.
      RT_TRACE(rt::Value("ERROR! " + again.value().toText()));
      // With no frames and no sets, changeAnim takes its invalid-name branch and update stops
      // before the editing and saving keys.
      for (int32_t i = 0; i < maxNotes; ++i)
        if (auto s = splash(i)) s->set_frames(nullptr);
      maxAnims = 0;
      changeAnim();
    }
    showLoadError(text);
  }
}

// The y is worked out after the text is set, because the height depends on how many lines the
// typed name takes. The message goes away by itself after 2.5 seconds.
void NoteSplashDebugState::showLoadError(const rt::String& typed) {
  missingText->set_text("ERROR WHILE LOADING IMAGE:\n" + typed);
  missingText->set_y((VxG::height - missingText->get_height()) / 2);
  missingText->set_visible(true);
  missingTextBG->set_visible(true);
  backend::playMenuSound("cancelMenu");
  vexel::util::VxTimer::wait(2.5, rt::bindWeakQuiet(this, &NoteSplashDebugState::hideLoadError));
}

void NoteSplashDebugState::hideLoadError() {
  missingText->set_visible(false);
  missingTextBG->set_visible(false);
}

// Unlike the image box, this one acts on every edit: the new prefix goes straight into the config
// and the sets are searched again. curAnim returns to 1 since the new prefix may have fewer sets.
// ENTER only leaves the box.
void NoteSplashDebugState::onNameInput(rt::String text, rt::String action) {
  if (action == vexel::addons::ui::VxInputText::ENTER_ACTION) {
    nameInputText->set_hasFocus(false);
    return;
  }
  RT_TRACE(rt::Value("changed anim name to " + text));
  config->set("anim", rt::Value(text));
  curAnim = 1;
  reloadAnims();
}

// The frames come first because reloadAnims searches them by prefix. An atlas error thrown here
// leaves the old config in place, and onImageInput catches it for typed names. The config falls
// back from the texture's own to the default skin's and then to an empty record, so it is not null
// once this method has finished.
void NoteSplashDebugState::loadFrames() {
  texturePath = "noteSplashes/" + textureName;
  for (int32_t i = 0; i < splashes->members->length(); ++i)
    if (auto s = splash(i); s && s->alive) s->set_frames(Paths::getSparrowAtlas(texturePath));

  // Emptied before the lookup so that a config kept from an earlier load is not handed back in
  // place of a fresh one.
  NoteSplash::configs->clear();
  config = NoteSplash::precacheConfig(texturePath);
  if (!config) config = NoteSplash::precacheConfig(NoteSplash::defaultNoteSplash);
  if (!config) config = emptyConfig();

  nameInputText->set_text(textOf(config, "anim"));
  stepperMinFps->set_value(config->get("minFps").toFloat());
  stepperMaxFps->set_value(config->get("maxFps").toFloat());
  reloadAnims();
}

// Adding by prefix reports nothing itself, so the name is looked up afterwards: if it is absent,
// the atlas had no frames for that prefix. reloadAnims relies on this answer to know where the
// sets end.
bool NoteSplashDebugState::addAnimAndCheck(const rt::Ref<vexel::VxSprite>& spr, const rt::String& name,
                                           const rt::String& anim, int32_t framerate, bool loop) {
  if (!spr) return false;
  spr->animation->addByPrefix(name, anim, framerate, loop);
  return spr->animation->getByName(name) != nullptr;
}

// Finds the sets by trying them in turn. With prefix "splash" and a first colour "red", set 1
// looks for "splash red 1" and registers it as "note0-1". A set counts only if every living splash
// has it in every colour, so if sets 1 and 2 are whole and set 3 lacks one colour, maxAnims is 2.
void NoteSplashDebugState::reloadAnims() {
  std::vector<rt::Ref<vexel::VxSprite>> alive;
  for (int32_t i = 0; i < splashes->members->length(); ++i)
    if (auto s = splash(i); s && s->alive) alive.push_back(s);
  for (const auto& s : alive) s->animation->destroyAnimations();

  const rt::String prefix = textOf(config, "anim");
  maxAnims = 0;
  // With no living splash nothing could ever be missing and the search would not end, so it does
  // not start.
  bool more = !alive.empty();
  while (more) {
    const rt::String set = rt::String(rt::intToText(maxAnims + 1));
    for (const auto& s : alive) {
      for (int32_t i = 0; i < colours(); ++i) {
        const rt::String name = "note" + rt::String(rt::intToText(i)) + "-" + set;
        if (!addAnimAndCheck(s, name, prefix + " " + Note::colArray->get(i) + " " + set, 24, false)) {
          // This leaves only the colour loop; the other splashes still try the same set.
          // Animations already registered for an incomplete set remain, but maxAnims does not
          // count them, so changeAnim does not reach them.
          more = false;
          break;
        }
        s->animation->play(name, true);
      }
    }
    if (more) ++maxAnims;
  }
  RT_TRACE(rt::Value("maxAnims: " + rt::String(rt::intToText(maxAnims))));
  changeAnim();
}

// Steps through the sets and wraps at both ends: with 2 sets, going up from 2 gives 3 and so 1,
// and going down from 1 gives 0 and so 2. A change of 0 replays the current set, and also brings
// curAnim back to 1 if a reload left fewer sets. Any forced frame is dropped.
void NoteSplashDebugState::changeAnim(int32_t change) {
  maxFrame = 0;
  forceFrame = -1;
  if (maxAnims < 1) {
    curAnimText->set_text("INVALID ANIMATION NAME");
    curFrameText->set_text("");
  } else {
    curAnim += change;
    if (curAnim > maxAnims) curAnim = 1;
    else if (curAnim < 1) curAnim = maxAnims;
    curAnimText->set_text("Current Animation: " + rt::String(rt::intToText(curAnim)) + " / " +
                          rt::String(rt::intToText(maxAnims)) + "\n(Press W/S to change)");
    curFrameText->set_text("Force Frame Disabled\n(Press Q/E to change)");
    const int32_t minFps = config->get("minFps").toInt(), maxFps = config->get("maxFps").toInt();
    for (int32_t i = 0; i < maxNotes; ++i) {
      auto s = splash(i);
      if (!s) continue;
      const rt::String name = "note" + rt::String(rt::intToText(i)) + "-" + rt::String(rt::intToText(curAnim));
      s->animation->play(name, true);
      if (auto anim = s->animation->getByName(name)) {
        // The longest of the splash animations sets the upper limit for frame stepping in update.
        maxFrame = std::max(maxFrame, anim->get_numFrames());
        // Each splash draws its own rate from the configured range, so the notes can run at
        // different speeds and a replay can differ from the last one.
        anim->set_frameRate(VxG::random->int_(minFps, maxFps));
      }
      const Pair pair = selectedArray(i);
      // The stored pair is relative to a base of 10 on both axes. moveSelected adds the same base;
      // if only one of them changed, a splash would jump on the next replay.
      s->offset.set(10 + pair->get(0), 10 + pair->get(1));
    }
  }
  updateOffsetText();
}

// Wraps around the colours: with four of them, 3 + 1 gives 0 and 0 - 1 gives 3. Refreshing the
// offset text also moves selecArr to the newly selected note, so the arrow keys do not go on
// editing the previous one.
void NoteSplashDebugState::changeSelection(int32_t change) {
  curSelected += change;
  if (curSelected < 0) curSelected = colours() - 1;
  else if (curSelected >= colours()) curSelected = 0;
  selection->set_x(220 * (curSelected + 1));
  updateOffsetText();
}

// Returns the live pair for a note in the current set, creating it if needed. The list is flat,
// set after set: with four colours, note 2 in set 3 is at 2 + (3 - 1) * 4 = 10. Because reading
// can lengthen the list, saveFile trims it again.
NoteSplashDebugState::Pair NoteSplashDebugState::selectedArray(int32_t sel) {
  if (sel < 0) sel = curSelected;
  const int32_t k = sel + (curAnim - 1) * colours();
  auto offsets = config->get("offsets").as<rt::DynArray>();
  if (!offsets) {
    offsets = rt::make<rt::DynArray>();
    config->set("offsets", rt::Value(offsets));
  }
  // Missing pairs are copies of earlier ones; a list without any starts from (0, 0).
  while (offsets->length() <= k) {
    const int32_t length = offsets->length();
    const Pair source = length > 0 ? offsets->get(vexel::math::VxMath::wrap(k, 0, length - 1)).as<rt::Array<double>>()
                                   : Pair();
    // Pushes a fresh pair even when it copies an earlier one. Pushing the source itself would put
    // one object at two places, and nudging one note would then move another.
    offsets->push(rt::Value(source && source->length() >= 2 ? pairOf(source->get(0), source->get(1)) : pairOf(0, 0)));
  }
  Pair pair = offsets->get(k).as<rt::Array<double>>();
  // An entry of the wrong kind or with fewer than two numbers is replaced in the list itself, so
  // later edits reach the config and callers can read both elements.
  if (!pair || pair->length() < 2) {
    pair = pairOf(0, 0);
    offsets->set(k, rt::Value(pair));
  }
  return pair;
}

void NoteSplashDebugState::updateOffsetText() {
  selecArr = selectedArray();
  offsetsText->set_text("[" + numberText(selecArr->get(0)) + "," + numberText(selecArr->get(1)) + "]");
}

// Keeps the minimum from passing the maximum by dragging the other stepper along: raising the
// minimum to 30 while the maximum is 26 makes both 30. Both values are then stored, since either
// may have changed, as whole numbers.
void NoteSplashDebugState::getEvent(rt::String name, rt::Value sender, rt::Value, ParamList) {
  if (name != vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT) return;
  auto stepper = sender.as<vexel::addons::ui::VxUINumericStepper>();
  if (!stepper) return;
  if (stepper->name == "max_fps") {
    if (stepperMinFps->value > stepper->value) stepperMinFps->set_value(stepper->value);
  } else if (stepper->name == "min_fps") {
    if (stepper->value > stepperMaxFps->value) stepperMaxFps->set_value(stepper->value);
  }
  config->set("minFps", rt::Value(rt::clampToInt(std::trunc(stepperMinFps->value))));
  config->set("maxFps", rt::Value(rt::clampToInt(std::trunc(stepperMaxFps->value))));
}

// Builds the saved text: the prefix on the first line, the two rates on the second, as in "22 26",
// then one line for each offset pair. A malformed pair is written with zeros instead of being
// skipped, because a pair's place in the list decides its note and set.
rt::String NoteSplashDebugState::configText(const rt::Ref<rt::Record>& config) {
  auto fps = [&](const char* key) {
    const rt::Value v = config->get(key);
    return rt::String(rt::intToText(v.toInt()));
  };
  rt::String text = textOf(config, "anim") + "\n" + fps("minFps") + " " + fps("maxFps");
  if (auto offsets = config->get("offsets").as<rt::DynArray>()) {
    for (const rt::Value& entry : *offsets) {
      auto pair = entry.as<rt::Array<double>>();
      const double x = pair && pair->length() > 0 ? pair->get(0) : 0, y = pair && pair->length() > 1 ? pair->get(1) : 0;
      text = text + "\n" + numberText(x) + " " + numberText(y);
    }
  }
  return text;
}

// Puts the configuration next to the image under the same name, with .txt in place of .png.
rt::String NoteSplashDebugState::configPath() const {
  rt::String path = Paths::getPath("images/" + texturePath + ".png", "IMAGE", nullptr, true);
  // A library prefix ("shared:assets/...") names no folder.
  const int32_t colon = path.indexOf(":");
  if (colon > 0 && path.indexOf("/") > colon) path = path.substr(colon + 1);
  if (rt::endsWith(path, ".png")) path = path.substr(0, path.length() - 4);
  return rt::trim(path + ".txt");
}

// Drops the pairs past the last existing set before writing: with four colours and 2 sets, the
// first 8 stay. It changes the config in memory as well as the file. The outcome, good or bad,
// ends up in savedText and no rt::Thrown from the write leaves the method.
void NoteSplashDebugState::saveFile() {
  auto offsets = config->get("offsets").as<rt::DynArray>();
  while (offsets && offsets->length() > colours() * maxAnims) offsets->pop();

  // Frame rates a stepper never changed and that read as no number are written as the
  // steppers show them.
  if (!config->get("minFps").isNumber())
    config->set("minFps", rt::Value(rt::clampToInt(std::trunc(stepperMinFps->value))));
  if (!config->get("maxFps").isNumber())
    config->set("maxFps", rt::Value(rt::clampToInt(std::trunc(stepperMaxFps->value))));

  const rt::String path = configPath();
  const rt::String temporary = path + ".saving";
  try {
    // Thrown inside the try so that a refused path is reported in the same way as a failed write.
    if (backend::files::climbsOut(path)) throw rt::Thrown(rt::Value("the path leaves the game's folder"));
    // Written whole beside it first, so a failed write keeps the old file.
    rt::FileSystem::writeText(temporary, configText(config));
    rt::FileSystem::rename(temporary, path);
    savedText->set_text("Saved to: " + path);
  } catch (const rt::Thrown& e) {
    // Removes what a failed write or rename may have left. The path is tested again because the
    // refusal above also lands here, and then nothing may be deleted.
    if (!backend::files::climbsOut(temporary) && rt::FileSystem::exists(temporary) &&
        !rt::FileSystem::isDirectory(temporary))
      rt::FileSystem::deleteFile(temporary);
    savedText->set_text("Could not save to: " + path);
    VxG::log->error(rt::Value("Could not save the splash configuration to " + path + ": " + e.value().toText()));
  }
}

bool NoteSplashDebugState::justPressed(int32_t key) const { return VxG::keys && VxG::keys->justPressed->check(key); }
bool NoteSplashDebugState::pressed(int32_t key) const { return VxG::keys && VxG::keys->pressed->check(key); }

void NoteSplashDebugState::moveSelected(double x, double y) {
  if (auto s = splash(curSelected)) s->offset.set(10 + x, 10 + y);
}

// Pausing keeps the animation from running on past the chosen frame. The splashes stay frozen
// until changeAnim plays them again.
void NoteSplashDebugState::forceFrameOnSplashes() {
  for (int32_t i = 0; i < splashes->members->length(); ++i) {
    auto s = splash(i);
    if (!s || !s->alive || !s->animation->_curAnim) continue;
    s->animation->_curAnim->pause();
    s->animation->_curAnim->set_curFrame(forceFrame);
  }
}

// The order matters: focus is settled first, then leaving the screen, then the base update, and
// the shortcuts come last and only when no text box had the focus.
void NoteSplashDebugState::update(double elapsed) {
  // Takes the focus from the steppers' own text fields on every frame, which is why only the name
  // and image boxes need checking below.
  for (const Stepper& stepper : {stepperMinFps, stepperMaxFps}) {
    auto field = EditorTyping::inputOf(stepper);
    if (field && field->hasFocus) field->set_hasFocus(false);
  }
  // Read before the base update and kept, so a key press that makes a box lose focus during that
  // update does not also count as a shortcut in the same frame.
  const bool typing = EditorTyping::focusedInput(std::array{nameInputText, imageInputText}) != nullptr;

  if (!typing && get_controls()->get_BACK()) {
    MusicBeatState::switchState(rt::make<MasterEditorMenu>());
    VxG::sound->playMusic(rt::Value(Paths::music("menuLoop")), 1);
    VxG::mouse->set_visible(false);
  }
  MusicBeatState::update(elapsed);
  if (typing) return;

  if (justPressed(VxKey::A)) changeSelection(-1);
  else if (justPressed(VxKey::D)) changeSelection(1);
  // Without a valid set only selecting and leaving work. This also protects the offsets on saving,
  // as zero sets would make saveFile drop every pair.
  if (maxAnims < 1) return;

  if (selecArr) {
    double mx = justPressed(VxKey::LEFT) ? -1 : justPressed(VxKey::RIGHT) ? 1 : 0;
    double my = justPressed(VxKey::UP) ? 1 : justPressed(VxKey::DOWN) ? -1 : 0;
    if (pressed(VxKey::SHIFT)) {
      mx *= 10;
      my *= 10;
    }
    if (mx != 0 || my != 0) {
      // x goes down by mx and y goes up by my, so LEFT and UP both raise their number: from [0,
      // 0], SHIFT with LEFT gives x 10. Writing through selecArr changes the config directly.
      selecArr->set(0, selecArr->get(0) - mx);
      selecArr->set(1, selecArr->get(1) + my);
      updateOffsetText();
      moveSelected(selecArr->get(0), selecArr->get(1));
    }
  }

  if (pressed(VxKey::CONTROL)) {
    if (justPressed(VxKey::C)) {
      const Pair pair = selectedArray();
      // The clipboard is a pair of its own, so editing the source after copying does not change
      // what is pasted. Pasting likewise copies the numbers into the existing pair and keeps the
      // two apart.
      if (!copiedArray) copiedArray = pairOf(0, 0);
      copiedArray->set(0, pair->get(0));
      copiedArray->set(1, pair->get(1));
    } else if (justPressed(VxKey::V) && copiedArray) {
      const Pair pair = selectedArray();
      pair->set(0, copiedArray->get(0));
      pair->set(1, copiedArray->get(1));
      moveSelected(pair->get(0), pair->get(1));
      updateOffsetText();
    }
  }

  // Two countdowns in seconds: pressEnterToSave is the time left in which a second ENTER saves,
  // and visibleTime is how long the message stays.
  pressEnterToSave -= elapsed;
  if (visibleTime >= 0) {
    visibleTime -= elapsed;
    if (visibleTime <= 0) savedText->set_visible(false);
  }

  if (justPressed(VxKey::ENTER)) {
    // Set before saving because saveFile replaces it with its result, which then shows for 3
    // seconds. The first press opens a window of 0.5 seconds; after a save the window is closed,
    // so the next ENTER asks again.
    savedText->set_text("Press ENTER again to save.");
    if (pressEnterToSave > 0) {
      saveFile();
      backend::playMenuSound("confirmMenu", 0.4);
      pressEnterToSave = 0;
      visibleTime = 3;
    } else {
      pressEnterToSave = 0.5;
      visibleTime = 0.5;
    }
    savedText->set_visible(true);
  }

  if (justPressed(VxKey::SPACE)) changeAnim();
  else if (justPressed(VxKey::S)) changeAnim(-1);
  else if (justPressed(VxKey::W)) changeAnim(1);

  // From the unforced -1 either key lands on frame 0. The ends hold instead of wrapping: with 4
  // frames, E on frame 3 stays at 3. The text counts from 1 and so reads 4 / 4.
  if (justPressed(VxKey::Q)) --forceFrame;
  else if (justPressed(VxKey::E)) ++forceFrame;
  else return;
  if (forceFrame < 0) forceFrame = 0;
  else if (forceFrame >= maxFrame) forceFrame = maxFrame - 1;
  curFrameText->set_text("Force Frame: " + rt::String(rt::intToText(forceFrame + 1)) + " / " +
                         rt::String(rt::intToText(maxFrame)) + "\n(Press Q/E to change)");
  forceFrameOnSplashes();
}

}  // namespace states::editors
