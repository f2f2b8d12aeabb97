/*
 * Builds and runs the story mode menu, where the player picks a week and a difficulty and starts
 * its playlist. create() reloads the week list and lays out the rows, then changeWeek() and
 * changeDifficulty() fill in what depends on the choice, and update() hands input to browse()
 * until a week is taken or the menu is left. Rows, loadedWeeks and lock IDs share one index, the
 * shown position, which curWeek holds; chosenWeekIndex() turns it into a place in the full list.
 * selectWeek() writes PlayState's static fields and switches state after a delay.
 */
#include "source/states/StoryMenuState.h"

#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Paths.h"
#include "source/backend/SavedMap.h"
#include "source/backend/Song.h"
#include "source/objects/MenuCharacter.h"
#include "source/objects/MenuItem.h"
#include "source/states/FreeplayState.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/PlayState.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "source/substates/ResetScoreSubState.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace states {

RT_REGISTER(StoryMenuState)
void StoryMenuState::bind(rt::ClassBuilder<StoryMenuState>& c) {
  // The quoted names are what lookups by name go through, so renaming a C++ member need not change
  // them, while changing a string breaks whoever asks for the old one.
  c.field("scoreText", &StoryMenuState::scoreText);
  c.field("curDifficulty", &StoryMenuState::curDifficulty);
  c.field("txtWeekTitle", &StoryMenuState::txtWeekTitle);
  c.field("bgSprite", &StoryMenuState::bgSprite);
  c.field("txtTracklist", &StoryMenuState::txtTracklist);
  c.field("grpWeekText", &StoryMenuState::grpWeekText);
  c.field("grpWeekCharacters", &StoryMenuState::grpWeekCharacters);
  c.field("grpLocks", &StoryMenuState::grpLocks);
  c.field("difficultySelectors", &StoryMenuState::difficultySelectors);
  c.field("sprDifficulty", &StoryMenuState::sprDifficulty);
  c.field("leftArrow", &StoryMenuState::leftArrow);
  c.field("rightArrow", &StoryMenuState::rightArrow);
  c.field("loadedWeeks", &StoryMenuState::loadedWeeks);
  c.field("movedBack", &StoryMenuState::movedBack);
  c.field("selectedWeek", &StoryMenuState::selectedWeek);
  c.field("stopspamming", &StoryMenuState::stopspamming);
  c.field("tweenDifficulty", &StoryMenuState::tweenDifficulty);
  c.field("lerpScore", &StoryMenuState::lerpScore);
  c.field("intendedScore", &StoryMenuState::intendedScore);
  c.staticField("curWeek", &StoryMenuState::curWeek);
  c.staticField("lastDifficultyName", &StoryMenuState::lastDifficultyName);
  c.staticField("weekCompleted", &StoryMenuState::weekCompleted);
  c.method("create", &StoryMenuState::create);
  c.method("update", &StoryMenuState::update, {"elapsed"});
  c.method("closeSubState", &StoryMenuState::closeSubState);
  // Called by name without an argument, this gets a step of 0, which refreshes the current week
  // instead of moving.
  c.method("changeWeek", &StoryMenuState::changeWeek, {{"change", 0}});
  c.method("changeDifficulty", &StoryMenuState::changeDifficulty, {{"change", 0}});
  c.method("selectWeek", &StoryMenuState::selectWeek);
  c.method("updateText", &StoryMenuState::updateText);
  c.method("weekIsLocked", &StoryMenuState::weekIsLocked, {"name"});
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>,
                rt::Ref<vexel::addons::transition::TransitionData>>({{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

// Static, so the chosen row outlives the menu and is still set when a new one opens. The week list
// may have changed by then, which is why create() and changeWeek() bring it back into range.
int32_t StoryMenuState::curWeek = 0;
// The difficulty is remembered by name, not index, because weeks can have different lists. Empty
// means none was picked yet, and buildDifficultySelector() then fills in the default.
rt::String StoryMenuState::lastDifficultyName = "";
rt::Ref<StoryMenuState::Completed> StoryMenuState::weekCompleted = rt::make<StoryMenuState::Completed>();

// Does nothing while there is no save, leaving weekCompleted as it stands.
void StoryMenuState::loadCompletedWeeks() {
  if (vexel::VxG::save) backend::restoreSavedMap(vexel::VxG::save->data, "weekCompleted", weekCompleted);
}

// A week is locked only if it names an earlier week that is not marked completed and does not
// start unlocked. An unknown name counts as unlocked, so callers that need the week itself must
// still test for null, as buildWeekRows() does.
bool StoryMenuState::isWeekLocked(const rt::String& name) {
  rt::Ref<backend::WeekData> week = backend::WeekData::weeksLoaded->get(name);
  if (!week || week->startUnlocked || week->weekBefore.isNull() || week->weekBefore.length() == 0) return false;
  return !weekCompleted->get(week->weekBefore);
}

namespace {

using backend::Difficulty;
using backend::Paths;
using backend::WeekData;
using vexel::VxG;

constexpr int32_t kCharacters = 3;
constexpr int32_t CONTROL = 17;
// The top bar's height and also the y where the backdrop and the week's background start, so the
// two areas meet without a gap.
constexpr double kBarHeight = 56;
constexpr double kBackdropHeight = 386;
// Opacity of the titles that are not chosen, and of the chosen one too while its week is locked.
constexpr double kDimmed = 0.6;

// Colours are written as 0xAARRGGBB. An opaque one does not fit a signed 32-bit literal, so it
// travels unsigned and is cast here with the same bits.
rt::Ref<vexel::VxSprite> block(double x, double y, int32_t width, int32_t height, uint32_t colour) {
  auto sprite = rt::make<vexel::VxSprite>(x, y);
  sprite->makeGraphic(width, height, static_cast<int32_t>(colour));
  return sprite;
}

rt::Ref<vexel::VxSprite> uiSprite(double x, double y, const rt::Ref<vexel::graphics::frames::VxAtlasFrames>& ui) {
  auto sprite = rt::make<vexel::VxSprite>(x, y);
  sprite->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  sprite->set_frames(ui);
  return sprite;
}

// The arrow's idle and pushed looks; the right arrow's push plays once.
rt::Ref<vexel::VxSprite> arrow(double x, double y, const rt::Ref<vexel::graphics::frames::VxAtlasFrames>& ui,
                               const char* side, bool pushOnce) {
  auto sprite = uiSprite(x, y, ui);
  sprite->animation->addByPrefix("idle", rt::String("arrow ") + side);
  if (pushOnce) sprite->animation->addByPrefix("press", rt::String("arrow push ") + side, 24, false);
  else sprite->animation->addByPrefix("press", rt::String("arrow push ") + side);
  sprite->animation->play("idle");
  return sprite;
}

// The song names of a week file's entries, in order.
rt::Ref<backend::TextList> songNames(const rt::Ref<WeekData>& week) {
  auto names = rt::make<backend::TextList>();
  // Without a week or a song list the result is empty: updateText() then shows no tracks and
  // selectWeek() refuses to start.
  if (week && week->songs)
    for (const rt::Value& entry : *week->songs)
      names->push(entry.isNull() ? rt::String("null") : rt::Reflect::getIndex(entry, 0).toText());
  return names;
}

// Gives an empty name for a missing week, a list shorter than the character slots or a null entry,
// so callers can ask for any slot from 0 up.
rt::String characterAt(const rt::Ref<WeekData>& week, int32_t i) {
  const auto& names = week ? week->weekCharacters : nullptr;
  return names && i < names->length() && !names->get(i).isNull() ? names->get(i) : rt::String("");
}

// Gives null for a missing group, an index out of range or a member of another type, so callers
// test one result instead of three conditions.
template <class T>
rt::Ref<T> memberAt(const rt::Ref<vexel::group::VxTypedGroup>& group, int32_t i) {
  return group && i >= 0 && i < group->members->length() ? rt::dynamicCast<T>(group->members->get(i)) : nullptr;
}

}  // namespace

void StoryMenuState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                               rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  curDifficulty = 1;
  // Made before the base constructor runs, since chosenWeek() and changeWeek() use the array
  // without a null check.
  loadedWeeks = rt::make<rt::Array<rt::Ref<WeekData>>>();
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
}

// Null when no week is shown or curWeek is out of range; callers treat that as nothing to act on.
rt::Ref<WeekData> StoryMenuState::chosenWeek() const {
  return curWeek >= 0 && curWeek < loadedWeeks->length() ? loadedWeeks->get(curWeek) : nullptr;
}

// Goes by file name because the shown position skips hidden weeks. With A, B and C in the full
// list and B hidden, C is shown at position 1 but this gives 2. It gives -1 when no week is
// chosen.
int32_t StoryMenuState::chosenWeekIndex() const {
  const auto week = chosenWeek();
  return week ? WeekData::weeksList->indexOf(week->fileName) : -1;
}

void StoryMenuState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  PlayState::isStoryMode = true;
  WeekData::reloadWeekFiles(rt::Value(true));
  // Only a first bound, against the full list, as the shown rows do not exist yet. changeWeek()
  // later bounds it by their count, which can be smaller.
  if (curWeek >= WeekData::weeksList->length()) curWeek = 0;
  persistentUpdate = persistentDraw = true;

  const double width = VxG::width;
  // The text is a placeholder: update() rewrites it on each frame.
  scoreText = rt::make<Text>(10, 10, 0, "SCORE: 49324858", 36);
  scoreText->setFormat("Solvanne Mono", 32);
  txtWeekTitle = rt::make<Text>(width * 0.7, 10, 0, "", 32);
  txtWeekTitle->setFormat("Solvanne Mono", 32, static_cast<int32_t>(0xFFFFFFFF), "right");
  txtWeekTitle->set_alpha(0.7);

  // Made here but added only after the rows and the selector, so it lies over titles that scroll
  // up past its lower edge at 56 + 386 = 442.
  auto backdrop = block(0, kBarHeight, VxG::width, rt::clampToInt(kBackdropHeight), 0xFFF9CF51);
  // Has to exist before buildWeekRows(), which places the titles from its y.
  bgSprite = rt::make<vexel::VxSprite>(0, kBarHeight);

  grpWeekText = rt::make<Group>();
  add(grpWeekText);
  add(block(0, 0, VxG::width, rt::clampToInt(kBarHeight), 0xFF000000));
  grpWeekCharacters = rt::make<Group>();
  grpLocks = rt::make<Group>();
  add(grpLocks);
  backend::DiscordClient::changePresence("In the Menus", nullptr);

  // Fills loadedWeeks, which the next lines read, and the title rows that
  // buildDifficultySelector() lines its arrows up with.
  buildWeekRows();

  const auto first = loadedWeeks->length() > 0 ? loadedWeeks->get(0) : nullptr;
  WeekData::setDirectoryFromWeek(first);
  // A slot is made even when its name is empty, so slot numbers keep matching the week's character
  // list in updateText(). On a screen 1280 wide the slots start at 170, 490 and 810.
  for (int32_t c = 0; c < kCharacters; c++) {
    auto character = rt::make<objects::MenuCharacter>(width * 0.25 * (1 + c) - 150, characterAt(first, c));
    character->y += 70;
    grpWeekCharacters->add(character);
  }

  buildDifficultySelector();

  add(backdrop);
  add(bgSprite);
  add(grpWeekCharacters);

  auto tracks = rt::make<vexel::VxSprite>(width * 0.07, bgSprite->y + 425);
  tracks->loadGraphic(rt::Value(Paths::image("Menu_Tracks")));
  tracks->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  add(tracks);

  txtTracklist = rt::make<Text>(width * 0.05, tracks->y + 60, 0, "", 32);
  txtTracklist->set_alignment("center");
  txtTracklist->set_font(Paths::font("osdmono.ttf"));
  txtTracklist->set_color(static_cast<int32_t>(0xFFE55777));
  add(txtTracklist);
  add(scoreText);
  add(txtWeekTitle);

  // The week goes first: it loads that week's difficulties and picks an index among them, which
  // changeDifficulty() then turns into a picture and a score. Both need the sprites and texts made
  // above.
  changeWeek();
  changeDifficulty();
  MusicBeatState::create();
}

void StoryMenuState::buildWeekRows() {
  const auto ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
  const auto& names = *WeekData::weeksList;
  int32_t shown = 0;
  for (int32_t i = 0; i < names.length(); i++) {
    const rt::Ref<WeekData> week = WeekData::weeksLoaded->get(names[i]);
    const bool locked = weekIsLocked(names[i]);
    // Skipped weeks do not advance the shown count, so loadedWeeks and the title rows stay in step
    // without holes.
    if (!week || (locked && week->hiddenUntilUnlocked)) continue;
    loadedWeeks->push(week);
    // Set before the title is made, so that it is built with its own week's directory in force.
    WeekData::setDirectoryFromWeek(week);
    auto title = rt::make<objects::MenuItem>(0, bgSprite->y + 396, names[i]);
    // With a title 100 high, the third row (shown = 2) starts 240 below the first.
    title->y += (title->get_height() + 20) * shown;
    title->targetY = shown;
    grpWeekText->add(title);
    // Centred before the lock is made, because the lock takes its x from the title's final place.
    title->screenCenter(vexel::util::VxAxes::X.value);

    if (locked) {
      auto lock = uiSprite(title->get_width() + 10 + title->x, 0, ui);
      lock->animation->addByPrefix("lock", "lock");
      lock->animation->play("lock");
      // The ID ties the lock to its row: update() finds the title by it and copies its y, which is
      // why the lock can start at 0.
      lock->ID = shown;
      grpLocks->add(lock);
    }
    shown++;
  }
}

void StoryMenuState::buildDifficultySelector() {
  const auto ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");
  difficultySelectors = rt::make<Group>();
  add(difficultySelectors);

  // Without a shown week the arrows have no title to sit beside: the screen's corner.
  const auto firstTitle = memberAt<objects::MenuItem>(grpWeekText, 0);
  const double arrowX = firstTitle ? firstTitle->x + firstTitle->get_width() + 10 : 0;
  const double arrowY = firstTitle ? firstTitle->y + 10 : 0;
  leftArrow = arrow(arrowX, arrowY, ui, "left", false);
  difficultySelectors->add(leftArrow);

  Difficulty::resetList();
  if (lastDifficultyName == "") lastDifficultyName = Difficulty::getDefault();
  // A remembered name that is not in the default list gives -1, raised here to 0. The index is
  // provisional, since changeWeek() picks again from the chosen week's own list.
  curDifficulty = std::max(0, Difficulty::defaultList->indexOf(lastDifficultyName));

  sprDifficulty = rt::make<vexel::VxSprite>(0, leftArrow->y);
  sprDifficulty->set_antialiasing(backend::ClientPrefs::data->antialiasing);
  difficultySelectors->add(sprDifficulty);

  // The 376 between the arrows leaves room for the difficulty picture, which changeDifficulty()
  // places from the left arrow.
  rightArrow = arrow(leftArrow->x + 376, leftArrow->y, ui, "right", true);
  difficultySelectors->add(rightArrow);
}

// Undoes the pause browse() sets before opening a prompt. Choosing the same week again rereads its
// score, so one changed while the prompt was open shows up.
void StoryMenuState::closeSubState() {
  persistentUpdate = true;
  changeWeek();
  MusicBeatState::closeSubState();
}

// ---- choosing ----

void StoryMenuState::changeWeek(int32_t change) {
  const int32_t count = loadedWeeks->length();
  // With no week shown, only the selector is hidden. curWeek stays as it was and chosenWeek()
  // gives null, so the other choosing methods have nothing to do.
  if (count == 0) {
    difficultySelectors->set_visible(false);
    return;
  }
  curWeek += change;
  // A step past either end lands on the opposite end however large it is. With five weeks, a wheel
  // step of 3 from row 3 reaches 6 and becomes 0, not 1.
  if (curWeek >= count) curWeek = 0;
  if (curWeek < 0) curWeek = count - 1;

  const auto week = chosenWeek();
  // Comes before the background is looked up below, so the image is sought with this week's
  // directory set.
  WeekData::setDirectoryFromWeek(week);
  txtWeekTitle->set_text(week->storyName.isNull() ? rt::String("") : week->storyName.toUpperCase());
  // Worked out again for each title, as its width changes with the text; this keeps a margin of 10
  // at the right edge.
  txtWeekTitle->x = VxG::width - (txtWeekTitle->get_width() + 10);

  const bool unlocked = !weekIsLocked(week->fileName);
  for (int32_t k = 0; k < grpWeekText->members->length(); k++) {
    const auto title = memberAt<objects::MenuItem>(grpWeekText, k);
    if (!title) continue;
    // Rows are numbered relative to the chosen one: with curWeek at 2, the first four get -2, -1,
    // 0 and 1.
    title->targetY = k - curWeek;
    title->set_alpha(title->targetY == 0 && unlocked ? 1 : kDimmed);
  }

  bgSprite->set_visible(true);
  const rt::String background = week->weekBackground;
  // A week without a background hides the sprite, which would otherwise still show the previous
  // week's image, and leaves the plain backdrop.
  if (background.isNull() || background.length() == 0) bgSprite->set_visible(false);
  else bgSprite->loadGraphic(rt::Value(Paths::image("menubackgrounds/menu_" + background)));

  // The week's place in the whole list: hidden locked weeks are not shown but count there.
  PlayState::storyWeek = chosenWeekIndex();
  Difficulty::loadFromWeek();
  difficultySelectors->set_visible(unlocked);

  // The list was just replaced, so the old index means nothing. The default's place is taken
  // first, then the remembered name wins if this week has it. For Easy, Normal, Hard with Hard
  // remembered the result is 2; a week lacking Hard falls back to its default, or to 0.
  curDifficulty = std::max(0, Difficulty::list->indexOf(Difficulty::getDefault()));
  if (const int32_t last = Difficulty::list->indexOf(lastDifficultyName); last >= 0) curDifficulty = last;
  updateText();
}

// A step of 0 is used after changeWeek() to show the difficulty it picked. Steps past either end
// wrap round.
void StoryMenuState::changeDifficulty(int32_t change) {
  const auto week = chosenWeek();
  if (!week) return;
  const int32_t count = Difficulty::list->length();
  curDifficulty += change;
  if (curDifficulty < 0) curDifficulty = count - 1;
  if (curDifficulty >= count) curDifficulty = 0;
  WeekData::setDirectoryFromWeek(week);

  const rt::String name = Difficulty::getString(rt::Value(curDifficulty));
  const auto image = Paths::image("menudifficulties/" + Paths::formatToSongPath(name));
  // The same picture is left alone, so moving between weeks that share a difficulty does not
  // replay the drop-in.
  if (image != sprDifficulty->graphic) {
    sprDifficulty->loadGraphic(rt::Value(image));
    sprDifficulty->x = leftArrow->x + 60;
    // Narrower pictures are moved right by a third of the spare width: one 200 wide shifts by (308
    // - 200) / 3 = 36.
    sprDifficulty->x += (308 - sprDifficulty->get_width()) / 3;
    sprDifficulty->set_alpha(0);
    sprDifficulty->y = leftArrow->y - 15;
    // A quick second press can come while the last tween runs; uncancelled, both would drive the
    // same sprite's y and alpha.
    if (tweenDifficulty) tweenDifficulty->cancel();
    // The callback holds the menu weakly, so a tween the menu itself holds does not keep it alive
    // in a cycle.
    rt::WeakRef<StoryMenuState> self(rt::Ref<StoryMenuState>(this));
    tweenDifficulty = vexel::tweens::VxTween::tween(
        rt::Value(sprDifficulty), rt::Value(rt::record({{"y", leftArrow->y + 15}, {"alpha", 1}})), 0.07,
        rt::record({{"onComplete", rt::closure([self](rt::Args) {
                       if (auto menu = self.lock()) menu->tweenDifficulty = nullptr;
                       return rt::Value();
                     })}}));
  }
  // Also written on a step of 0, so visiting a week that lacks the remembered difficulty replaces
  // the name with the one picked there.
  lastDifficultyName = name;
  intendedScore = backend::Highscore::getWeekScore(week->fileName, curDifficulty);
}

void StoryMenuState::updateText() {
  const auto week = chosenWeek();
  for (int32_t i = 0; i < grpWeekCharacters->members->length(); i++)
    if (const auto character = memberAt<objects::MenuCharacter>(grpWeekCharacters, i))
      character->changeCharacter(characterAt(week, i));

  std::string lines;
  const auto names = songNames(week);
  for (const rt::String& name : *names) lines += name.text() + "\n";
  txtTracklist->set_text(rt::String(lines).toUpperCase());
  txtTracklist->screenCenter(vexel::util::VxAxes::X.value);
  // Centring and then moving left by 35% of the screen puts the text's middle at 15% of the width,
  // or 192 on a screen 1280 wide, however long the names are.
  txtTracklist->x -= VxG::width * 0.35;

  // Needed here as well as in changeDifficulty(), because closeSubState() calls changeWeek()
  // alone.
  if (week) intendedScore = backend::Highscore::getWeekScore(week->fileName, curDifficulty);
}

void StoryMenuState::selectWeek() {
  const auto week = chosenWeek();
  if (!week) return;
  if (weekIsLocked(week->fileName)) {
    backend::playMenuSound("cancelMenu");
    return;
  }
  try {
    const auto playlist = songNames(week);
    PlayState::storyPlaylist = playlist;
    PlayState::isStoryMode = true;
    // Stops update() from taking more input while the switch is pending. The failure path below
    // clears it again, so the menu stays usable when the song cannot be loaded.
    selectedWeek = true;
    // Thrown before the first song is read, so an empty week takes the same path as a chart that
    // fails to load.
    if (playlist->length() == 0) rt::throwError("The week has no songs");

    const rt::String suffix = Difficulty::getFilePath(rt::Value(curDifficulty));
    PlayState::storyDifficulty = curDifficulty;
    const rt::String song = playlist->get(0).toLowerCase();
    PlayState::SONG = backend::Song::loadPlayable(song + (suffix.isNull() ? rt::String("") : suffix), song);
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;
  } catch (const std::exception& error) {
    RT_TRACE("ERROR! " + rt::caughtValue(error).toText());
    selectedWeek = false;
    return;
  }

  if (!stopspamming) {
    backend::playMenuSound("confirmMenu");
    // curWeek can index the title group directly because rows and loadedWeeks are filled together.
    if (const auto title = memberAt<objects::MenuItem>(grpWeekText, curWeek)) title->set_isFlashing(true);
    // Slots without a character, or whose character has no confirm animation, are passed over, so
    // that animation is asked for only where it exists.
    for (const auto& member : *grpWeekCharacters->members)
      if (const auto character = rt::dynamicCast<objects::MenuCharacter>(member);
          character && character->character != "" && character->hasConfirmAnimation)
        character->animation->play("confirm");
    stopspamming = true;
  }

  // The one second wait lets the flashing title and the confirm animations be seen. The callback
  // captures nothing, so it does not depend on this menu still existing.
  rt::make<vexel::util::VxTimer>()->start(1, rt::closure([](rt::Args) {
    MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), true));
    FreeplayState::destroyFreeplayVocals();
    return rt::Value();
  }));
  backend::DiscordClient::loadModRPC();
}

// ---- the frame ----

void StoryMenuState::browse() {
  const rt::Ref<backend::Controls> controls = get_controls();
  const bool up = controls->get_UI_UP_P(), down = controls->get_UI_DOWN_P();
  if (up) {
    changeWeek(-1);
    backend::playMenuSound("scrollMenu");
  }
  if (down) {
    changeWeek(1);
    backend::playMenuSound("scrollMenu");
  }
  // The sign is turned round: a positive wheel value moves up the list. The size is kept, so a
  // fast spin can skip rows.
  if (const int32_t wheel = VxG::mouse ? VxG::mouse->wheel : 0; wheel != 0) {
    backend::playMenuSound("scrollMenu", 0.4);
    changeWeek(-wheel);
    changeDifficulty();
  }

  rightArrow->animation->play(controls->get_UI_RIGHT() ? "press" : "idle");
  leftArrow->animation->play(controls->get_UI_LEFT() ? "press" : "idle");
  // At most one of these runs in a frame. The last one redraws the difficulty after a week change;
  // a left or right press already does so as part of its step.
  if (controls->get_UI_RIGHT_P()) changeDifficulty(1);
  else if (controls->get_UI_LEFT_P()) changeDifficulty(-1);
  else if (up || down) changeDifficulty();

  // The chain lets one frame open a prompt or start a week, not both. Updating is switched off
  // under a prompt and comes back in closeSubState().
  if (VxG::keys && VxG::keys->checkStatus(rt::Value(CONTROL), vexel::input::InputStatus::JUST_PRESSED)) {
    persistentUpdate = false;
    openSubState(rt::make<substates::GameplayChangersSubstate>());
  } else if (controls->get_RESET()) {
    persistentUpdate = false;
    // The prompt names its week by its place in the whole week list; the shown position
    // would erase another week's score once a hidden week is left out.
    openSubState(rt::make<substates::ResetScoreSubState>("", curDifficulty, "", chosenWeekIndex()));
  } else if (controls->get_ACCEPT()) {
    selectWeek();
  }
}

void StoryMenuState::update(double elapsed) {
  // Closes the gap by a share that depends on elapsed time, not on frame count. From 0 towards
  // 1000 in a frame of 1/60 s, exp(-0.5) leaves about 606.5 of the gap, so the score shows 393.
  lerpScore = rt::clampToInt(std::floor(intendedScore + std::exp(-30 * elapsed) * (lerpScore - intendedScore)));
  // Rounding down could hold a rising score just short of its goal: from 999 towards 1000 the step
  // above gives 999 again at 60 frames a second. Within 10 it jumps to the end.
  if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
  scoreText->set_text("WEEK SCORE:" + rt::String(rt::intToText(lerpScore)));

  if (!movedBack && !selectedWeek) browse();
  // The flags are tested again because browse() may just have started a week, and going back in
  // the same frame would switch state twice.
  if (get_controls()->get_BACK() && !movedBack && !selectedWeek) {
    backend::playMenuSound("cancelMenu");
    movedBack = true;
    MusicBeatState::switchState(rt::make<MainMenuState>());
  }

  MusicBeatState::update(elapsed);

  // Done after the base update, so the locks follow the places the titles have reached in this
  // frame.
  for (const auto& member : *grpLocks->members) {
    const auto lock = rt::dynamicCast<vexel::VxSprite>(member);
    const auto title = lock ? memberAt<objects::MenuItem>(grpWeekText, lock->ID) : nullptr;
    if (!title) continue;
    lock->y = title->y;
    // Locks show only in the lower half of the screen, where the rows are: on a height of 720,
    // below y 360.
    lock->set_visible(lock->y > VxG::height / 2.0);
  }
}

}  // namespace states
