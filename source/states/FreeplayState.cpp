/*
 * Lists the songs of the unlocked weeks and lets the player browse them, preview one or start it.
 * create collects the songs and builds a row and an icon for each, so songs, grpSongs and
 * iconArray share one index. changeSelection is the central refresh: it makes the song's mod
 * folder and week current, loads that week's difficulties, picks one and calls changeDiff for the
 * score. update eases the numbers, handles input and lets updateTexts place the rows near the
 * selection. While the music player is active, inPlayerMode blocks browsing and starting.
 */
#include "source/states/FreeplayState.h"

#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Highscore.h"
#include "source/backend/MenuSound.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/backend/Song.h"
#include "source/backend/WeekData.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/states/LoadingState.h"
#include "source/states/MainMenuState.h"
#include "source/states/MusicPlayer.h"
#include "source/states/PlayState.h"
#include "source/substates/GameplayChangersSubstate.h"
#include "source/substates/ResetScoreSubState.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace states {

RT_REGISTER(SongMetadata)
void SongMetadata::bind(rt::ClassBuilder<SongMetadata>& c) {
  c.field("songName", &SongMetadata::songName);
  c.field("week", &SongMetadata::week);
  c.field("songCharacter", &SongMetadata::songCharacter);
  c.field("color", &SongMetadata::color);
  c.field("folder", &SongMetadata::folder);
  c.field("lastDifficulty", &SongMetadata::lastDifficulty);
  c.constructor<rt::String, int32_t, rt::String, int32_t>({"song", "week", "songCharacter", "color"});
}

void SongMetadata::construct(const rt::String& song, int32_t weekNum, const rt::String& character, int32_t colour) {
  songName = song;
  week = weekNum;
  songCharacter = character;
  color = colour;
  // The folder is taken from the mod directory current at this moment, so the week's directory has
  // to be set before the song is made. A null directory is stored as empty text.
  folder = backend::Mods::currentModDirectory.isNull() ? rt::String("") : backend::Mods::currentModDirectory;
}

RT_REGISTER(FreeplayState)
void FreeplayState::bind(rt::ClassBuilder<FreeplayState>& c) {
  c.field("songs", &FreeplayState::songs);
  c.field("lerpSelected", &FreeplayState::lerpSelected);
  c.field("curDifficulty", &FreeplayState::curDifficulty);
  c.field("scoreBG", &FreeplayState::scoreBG);
  c.field("scoreText", &FreeplayState::scoreText);
  c.field("diffText", &FreeplayState::diffText);
  c.field("lerpScore", &FreeplayState::lerpScore);
  c.field("lerpRating", &FreeplayState::lerpRating);
  c.field("intendedScore", &FreeplayState::intendedScore);
  c.field("intendedRating", &FreeplayState::intendedRating);
  c.field("grpSongs", &FreeplayState::grpSongs);
  c.field("iconArray", &FreeplayState::iconArray);
  c.field("bg", &FreeplayState::bg);
  c.field("intendedColor", &FreeplayState::intendedColor);
  c.field("colorTween", &FreeplayState::colorTween);
  c.field("missingTextBG", &FreeplayState::missingTextBG);
  c.field("missingText", &FreeplayState::missingText);
  c.field("bottomString", &FreeplayState::bottomString);
  c.field("bottomText", &FreeplayState::bottomText);
  c.field("bottomBG", &FreeplayState::bottomBG);
  c.field("player", &FreeplayState::player);
  c.field("instPlaying", &FreeplayState::instPlaying);
  c.field("holdTime", &FreeplayState::holdTime);
  c.field("_drawDistance", &FreeplayState::_drawDistance);
  c.field("_lastVisibles", &FreeplayState::_lastVisibles);
  c.staticField("curSelected", &FreeplayState::curSelected);
  c.staticField("lastDifficultyName", &FreeplayState::lastDifficultyName);
  c.staticField("vocals", &FreeplayState::vocals);
  c.method("create", &FreeplayState::create);
  c.method("update", &FreeplayState::update, {"elapsed"});
  c.method("closeSubState", &FreeplayState::closeSubState);
  c.method("destroy", &vexel::VxState::destroy);
  c.method("addSong", &FreeplayState::addSong, {"songName", "weekNum", "songCharacter", "color"});
  c.method("weekIsLocked", &FreeplayState::weekIsLocked, {"name"});
  c.method("changeSelection", &FreeplayState::changeSelection, {{"change", 0}, {"playSound", true}});
  c.method("changeDiff", &FreeplayState::changeDiff, {{"change", 0}});
  c.method("_updateSongLastDifficulty", &FreeplayState::_updateSongLastDifficulty);
  c.method("positionHighscore", &FreeplayState::positionHighscore);
  c.method("updateTexts", &FreeplayState::updateTexts, {{"elapsed", 0}});
  c.staticMethod("destroyFreeplayVocals", &FreeplayState::destroyFreeplayVocals);
  c.constructor<rt::Ref<vexel::addons::transition::TransitionData>,
                rt::Ref<vexel::addons::transition::TransitionData>>({{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

// The selection and the last difficulty name are static, so they outlast the screen and a later
// visit opens on the same entry.
int32_t FreeplayState::curSelected = 0;
rt::String FreeplayState::lastDifficultyName = backend::Difficulty::defaultDifficulty;
rt::Ref<vexel::sound::VxSound> FreeplayState::vocals;

namespace {

using backend::Difficulty;
using backend::Paths;
using vexel::VxG;
using vexel::input::InputStatus;

constexpr const char* kFont = "osdmono.ttf";
constexpr const char* kHelpLine =
    "Press SPACE to listen to the Song / Press CTRL to open the Gameplay Changers Menu / Press RESET to Reset your "
    "Score and Accuracy.";
constexpr int32_t kDefaultRed = 146, kDefaultGreen = 113, kDefaultBlue = 253;
constexpr double kDimmed = 0.6;
constexpr double kHoldDelay = 0.5;
constexpr double kMenuMusicVolume = 0.7;
// Lies above the ceiling of the menu music's fade-in, so a preview starting at this volume is not
// raised further by update.
constexpr double kPreviewVolume = 0.8;

namespace key {
constexpr int32_t SHIFT = 16, CONTROL = 17, SPACE = 32, END = 35, HOME = 36;
}

// Reports false when there is no keyboard object.
bool keyIs(int32_t code, int32_t state) { return VxG::keys && VxG::keys->checkStatus(rt::Value(code), state); }
bool keyHeld(int32_t code) { return keyIs(code, InputStatus::PRESSED); }
bool keyJustPressed(int32_t code) { return keyIs(code, InputStatus::JUST_PRESSED); }

// Goes to the opposite end rather than carrying the remainder over: with 10 entries both 10 and 12
// give 0, and both -1 and -3 give 9.
int32_t wrap(int32_t value, int32_t count) {
  if (value < 0) return count - 1;
  if (value >= count) return 0;
  return value;
}

// An element of a week file's song entry; null outside it or for an entry that is no list.
rt::Value element(const rt::Value& entry, int32_t i) { return entry.isNull() ? rt::Value() : rt::Reflect::getIndex(entry, i); }

// A missing list or a null name counts as not found and gives -1.
int32_t indexIn(const rt::Ref<Difficulty::Names>& list, const rt::String& name) {
  return list && !name.isNull() ? list->indexOf(name) : -1;
}

// The entry's colour components from the week file, each held to 0..255.
int32_t entryColour(const rt::Value& entry) {
  // These defaults stay in place when the entry has no colour list or one with fewer than three
  // components; the result is then 0xFF9271FD.
  int32_t rgb[3] = {kDefaultRed, kDefaultGreen, kDefaultBlue};
  const auto colours = element(entry, 2).as<rt::DynArray>();
  if (colours && colours->length() >= 3)
    for (int i = 0; i < 3; i++) rgb[i] = std::clamp(colours->get(i).toInt(), 0, 255);
  // The sum is made unsigned because opaque alpha in the top byte does not fit a positive 32-bit
  // signed number.
  return static_cast<int32_t>(0xFF000000u + static_cast<uint32_t>(rgb[0] * 65536 + rgb[1] * 256 + rgb[2]));
}

rt::Ref<vexel::VxSprite> blackBox(double x, double y, int32_t width, int32_t height, double alpha) {
  auto box = rt::make<vexel::VxSprite>(x, y);
  box->makeGraphic(width, height, static_cast<int32_t>(0xFF000000));
  box->set_alpha(alpha);
  return box;
}

rt::Ref<vexel::text::VxText> text(double x, double y, double fieldWidth, int32_t size, const char* align) {
  auto txt = rt::make<vexel::text::VxText>(x, y, fieldWidth, "", size);
  txt->setFormat(Paths::font(kFont), size, static_cast<int32_t>(0xFFFFFFFF), align);
  return txt;
}

void show(const rt::Ref<vexel::VxBasic>& object, bool on) {
  object->set_visible(on);
  object->set_active(on);
}

// The rating in percent with two decimals, rounded down: 0.955 reads "95.50".
rt::String ratingText(double rating) {
  const std::string text = rt::Value(backend::CoolUtil::floorDecimal(rating * 100, 2)).toText().text();
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  // Pads the decimals to two places: "95.5" splits into "95" and "5" and becomes "95.50", while
  // "100" has no dot, leaves the part empty and becomes "100.00".
  std::string part = dot == std::string::npos ? "" : text.substr(dot + 1);
  while (part.size() < 2) part += "0";
  return rt::String(whole + "." + part);
}

rt::String errorText(const std::exception& error) { return rt::caughtValue(error).toText(); }

}  // namespace

void FreeplayState::construct(rt::Ref<vexel::addons::transition::TransitionData> transIn,
                              rt::Ref<vexel::addons::transition::TransitionData> transOut) {
  songs = rt::make<rt::Array<rt::Ref<SongMetadata>>>();
  iconArray = rt::make<rt::Array<rt::Ref<objects::HealthIcon>>>();
  _lastVisibles = rt::make<rt::Array<int32_t>>();
  MusicBeatState::construct(std::move(transIn), std::move(transOut));
}

// Null until create has made the group, or when the member is not an Alphabet.
rt::Ref<objects::Alphabet> FreeplayState::row(int32_t i) const {
  return grpSongs ? rt::dynamicCast<objects::Alphabet>(grpSongs->members->get(i)) : nullptr;
}

// Null when the list is empty, as it is when no unlocked week has songs; callers that can run in
// that state test for it.
rt::Ref<SongMetadata> FreeplayState::selected() const {
  return curSelected >= 0 && curSelected < songs->length() ? songs->get(curSelected) : nullptr;
}

// Also false before create has made the player, so the selection methods do not depend on it
// existing.
bool FreeplayState::inPlayerMode() const { return player && player->playingMusic; }

void FreeplayState::create() {
  persistentUpdate = true;
  PlayState::isStoryMode = false;
  backend::WeekData::reloadWeekFiles(rt::Value(false));
  backend::DiscordClient::changePresence("In the Menus", nullptr);

  const auto& weeks = *backend::WeekData::weeksList;
  for (int32_t i = 0; i < weeks.length(); i++) {
    if (weekIsLocked(weeks[i])) continue;
    const rt::Ref<backend::WeekData> week = backend::WeekData::weeksLoaded->get(weeks[i]);
    // Comes before addSong, since each SongMetadata copies the directory that is current when it
    // is made. The week number passed on is the index in the full week list; locked weeks are
    // skipped without shifting it.
    backend::WeekData::setDirectoryFromWeek(week);
    if (!week || !week->songs) continue;
    for (const rt::Value& entry : *week->songs)
      addSong(element(entry, 0).toText(), i, element(entry, 1).toText(), entryColour(entry));
  }
  backend::Mods::loadTopMod();

  const bool smooth = backend::ClientPrefs::data->antialiasing;
  bg = rt::make<vexel::VxSprite>();
  bg->loadGraphic(rt::Value(Paths::image("menuDesat")));
  bg->set_antialiasing(smooth);
  add(bg);
  bg->screenCenter();

  grpSongs = rt::make<vexel::group::VxTypedGroup>();
  add(grpSongs);
  for (int32_t i = 0; i < songs->length(); i++) {
    const rt::Ref<SongMetadata>& song = songs->get(i);
    auto songText = rt::make<objects::Alphabet>(90, 320, song->songName, true);
    songText->targetY = i;
    grpSongs->add(songText);
    // Names wider than 980 pixels are shrunk to fit: a width of 1400 gives a scale of 0.7, and
    // narrower names keep 1.
    songText->set_scaleX(std::min(1.0, 980 / songText->get_width()));
    songText->snapToPosition();

    // The song's own folder is made current before its icon is built, as neighbouring songs can
    // come from different mods.
    backend::Mods::currentModDirectory = song->folder;
    auto icon = rt::make<objects::HealthIcon>(song->songCharacter);
    icon->sprTracker = songText;
    // Only the rows near the selection are switched on, by updateTexts.
    songText->isMenuItem = false;
    show(songText, false);
    show(icon, false);
    iconArray->push(icon);
    add(icon);
  }
  backend::WeekData::setDirectoryFromWeek();

  scoreText = text(VxG::width * 0.7, 5, 0, 32, "right");
  // A box one pixel wide; positionHighscore stretches it by scale to fit the score text, so its
  // width here does not matter.
  scoreBG = blackBox(scoreText->x - 6, 0, 1, 66, kDimmed);
  add(scoreBG);
  diffText = rt::make<vexel::text::VxText>(scoreText->x, scoreText->y + 36, 0, "", 24);
  diffText->set_font(scoreText->get_font());
  add(diffText);
  add(scoreText);

  missingTextBG = blackBox(0, 0, VxG::width, VxG::height, kDimmed);
  missingTextBG->set_visible(false);
  add(missingTextBG);
  missingText = rt::make<vexel::text::VxText>(50, 0, VxG::width - 100, "", 24);
  missingText->setFormat(Paths::font(kFont), 24, static_cast<int32_t>(0xFFFFFFFF), "center",
                         vexel::text::VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000));
  missingText->scrollFactor->set(0, 0);
  missingText->set_visible(false);
  add(missingText);

  // The remembered index can lie past the end if the list is shorter than on the last visit.
  if (curSelected >= songs->length()) curSelected = 0;
  if (const auto song = selected()) {
    bg->set_color(song->color);
    // With intendedColor already equal to the song's colour, the changeSelection call below starts
    // no colour tween on opening.
    intendedColor = song->color;
  }
  lerpSelected = curSelected;
  // Only a starting value: changeSelection chooses again from the difficulties of the selected
  // song's week. A name that is not found gives -1, which is raised to 0.
  curDifficulty = std::max(0, indexIn(Difficulty::defaultList, lastDifficultyName));

  bottomBG = blackBox(0, VxG::height - 26, VxG::width, 26, kDimmed);
  add(bottomBG);
  bottomString = kHelpLine;
  bottomText = text(bottomBG->x, bottomBG->y + 4, VxG::width, 16, "center");
  bottomText->set_text(bottomString);
  bottomText->scrollFactor->set(0, 0);
  add(bottomText);

  player = rt::make<objects::MusicPlayer>(rt::Ref<FreeplayState>(this));
  add(player);

  changeSelection();
  // With no time elapsed the eased position stays on curSelected, so the rows are placed and shown
  // before the first frame.
  updateTexts();
  MusicBeatState::create();
}

void FreeplayState::addSong(const rt::String& songName, int32_t weekNum, const rt::String& songCharacter,
                            int32_t color) {
  songs->push(rt::make<SongMetadata>(songName, weekNum, songCharacter, color));
}

void FreeplayState::closeSubState() {
  // A change of 0 keeps the song but reads its score and rating again, which matters after a score
  // reset. It makes no sound.
  changeSelection(0, false);
  persistentUpdate = true;
  MusicBeatState::closeSubState();
}

void FreeplayState::destroy() {
  MusicBeatState::destroy();
  VxG::autoPause = backend::ClientPrefs::data->autoPause;
  const auto& music = VxG::sound ? VxG::sound->music : nullptr;
  // The menu loop is started only if nothing is playing, so music that is already running is not
  // restarted on leaving.
  if (VxG::sound && !(music && music->get_playing()))
    VxG::sound->playMusic(rt::Value(Paths::returnSound("music", "menuLoop")), 1, true);
}

// Can be called when no vocals exist. Clearing the static reference matters: startPreview plays
// whatever vocals holds, even for a chart without voices.
void FreeplayState::destroyFreeplayVocals() {
  if (vocals) {
    vocals->cleanup(vocals->autoDestroy, true);
    vexel::util::VxDestroyUtil::discard(vocals);
  }
  vocals = nullptr;
}

// ---- selection and difficulty ----

void FreeplayState::_updateSongLastDifficulty() {
  if (const auto song = selected()) song->lastDifficulty = Difficulty::getString(rt::Value(curDifficulty));
}

void FreeplayState::changeSelection(int32_t change, bool playSound) {
  if (inPlayerMode() || songs->length() == 0) return;
  // Runs before curSelected moves, so the difficulty is recorded on the song being left. The call
  // at the end does the same for the song arrived at.
  _updateSongLastDifficulty();
  if (playSound) backend::playMenuSound("scrollMenu", 0.4);

  // Taken before loadFromWeek, to tell which difficulties were on offer for the song just left.
  const rt::Ref<Difficulty::Names> previous = Difficulty::list;
  curSelected = wrap(curSelected + change, songs->length());
  const rt::Ref<SongMetadata> song = selected();

  if (song->color != intendedColor) {
    if (colorTween) colorTween->cancel();
    intendedColor = song->color;
    // A weak reference, because the screen holds the tween and the tween holds the closure; a
    // strong one would keep both alive in a cycle.
    rt::WeakRef<FreeplayState> self(rt::Ref<FreeplayState>(this));
    colorTween = vexel::tweens::VxTween::color(bg, 1, bg->color, intendedColor,
                                               rt::record({{"onComplete", rt::closure([self](rt::Args) {
                                                              if (auto list = self.lock()) list->colorTween = nullptr;
                                                              return rt::Value();
                                                            })}}));
  }

  for (const auto& icon : *iconArray) icon->set_alpha(kDimmed);
  iconArray->get(curSelected)->set_alpha(1);
  for (int32_t i = 0; i < songs->length(); i++) {
    const auto songText = row(i);
    // targetY is the row's fixed index here, not its distance from the selection, so it is
    // compared with curSelected directly.
    songText->set_alpha(songText->targetY == curSelected ? 1 : kDimmed);
  }

  // Folder and week are set before loadFromWeek, which is given no argument and has to find the
  // week from shared state. startSong and PlayState later rely on the same week.
  backend::Mods::currentModDirectory = song->folder;
  PlayState::storyWeek = song->week;
  Difficulty::loadFromWeek();

  const auto& names = Difficulty::list;
  // The song's own last difficulty wins only if the previous list lacked it and the new one has
  // it. Coming from Easy, Normal, Hard to a song last left on Erect, Erect is restored; had it
  // been left on Hard, the name last used anywhere would win instead. If that name is not on the
  // new list either, the default is taken, or the first entry.
  const bool lastOnEntry = indexIn(previous, song->lastDifficulty) < 0 && indexIn(names, song->lastDifficulty) >= 0;
  if (lastOnEntry) curDifficulty = indexIn(names, song->lastDifficulty);
  else if (indexIn(names, lastDifficultyName) >= 0) curDifficulty = indexIn(names, lastDifficultyName);
  else curDifficulty = std::max(0, indexIn(names, Difficulty::getDefault()));

  changeDiff();
  _updateSongLastDifficulty();
}

// Updates the shown difficulty and its score but not the song's lastDifficulty; callers record
// that afterwards.
void FreeplayState::changeDiff(int32_t change) {
  // An empty list has no week, hence no difficulties to choose from.
  const auto song = selected();
  if (inPlayerMode() || !song) return;
  const int32_t count = Difficulty::list->length();
  // Stepping left from the first entry of three gives index 2, and right from the last gives 0.
  curDifficulty = wrap(curDifficulty + change, count);

  intendedScore = backend::Highscore::getScore(song->songName, curDifficulty);
  intendedRating = backend::Highscore::getRating(song->songName, curDifficulty);
  // Remembered by name, not index, because another week can list the same difficulty at a
  // different position.
  lastDifficultyName = Difficulty::getString(rt::Value(curDifficulty));
  const rt::String name = lastDifficultyName.isNull() ? rt::String("") : lastDifficultyName.toUpperCase();
  diffText->set_text(count > 1 ? "< " + name + " >" : name);

  positionHighscore();
  // Any change of song or difficulty also dismisses the chart error message.
  missingText->set_visible(false);
  missingTextBG->set_visible(false);
}

// Has to run again whenever the score or difficulty text changes width. On a screen 1280 wide, a
// score text 400 wide goes to x 874, the box is stretched to 412 and its x becomes 1074, the
// centre on which the difficulty text is then placed.
void FreeplayState::positionHighscore() {
  const double width = VxG::width;
  scoreText->x = width - scoreText->get_width() - 6;
  scoreBG->scale->x = width - scoreText->x + 6;
  scoreBG->x = width - scoreBG->scale->x / 2;
  diffText->x = std::trunc(scoreBG->x + scoreBG->get_width() / 2);
  diffText->x -= diffText->get_width() / 2;
}

void FreeplayState::updateTexts(double elapsed) {
  // Moves the eased position towards the selection; exp makes the share covered depend on time,
  // not on the number of frames.
  lerpSelected = curSelected + std::exp(-9.6 * elapsed) * (lerpSelected - curSelected);
  // Last frame's rows are hidden first and the current ones switched on below, so only the rows
  // near the selection stay active, however long the list is.
  for (const int32_t i : *_lastVisibles) {
    show(row(i), false);
    show(iconArray->get(i), false);
  }
  _lastVisibles->clear();

  const double count = songs->length();
  // Rounds to the nearest index after holding it to 0..count. With 20 songs, a draw distance of 4
  // and an eased position of 1.4, the range runs from 0 up to but not including 5.
  const auto bound = [&](double at) {
    return rt::clampToInt(std::floor(std::max(0.0, std::min(count, at)) + 0.5));
  };
  const int32_t first = bound(lerpSelected - _drawDistance);
  const int32_t last = bound(lerpSelected + _drawDistance);
  for (int32_t i = first; i < last; i++) {
    const auto songText = row(i);
    show(songText, true);
    // Through the setters: a row's letters move with it.
    songText->set_x((songText->targetY - lerpSelected) * songText->distancePerItem->x + songText->startPosition->x);
    // The row at the eased position stands on its start position, and the others are spread above
    // and below it by their distance in rows.
    songText->set_y((songText->targetY - lerpSelected) * 1.3 * songText->distancePerItem->y +
                    songText->startPosition->y);
    show(iconArray->get(i), true);
    _lastVisibles->push(i);
  }
}

// ---- the frame ----

void FreeplayState::easeScore(double elapsed) {
  // A rise from 0 to 1000 shows 329 after one frame at 60 frames per second.
  lerpScore = rt::clampToInt(
      std::floor(intendedScore + std::exp(-24 * elapsed) * (lerpScore - intendedScore)));
  lerpRating = intendedRating + std::exp(-12 * elapsed) * (lerpRating - intendedRating);
  // The snap is needed because of the rounding down: at 999 of 1000 the next value would be 999
  // again and never arrive.
  if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
  if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
}

void FreeplayState::listInput(double elapsed, int32_t step) {
  scoreText->set_text("PERSONAL BEST: " + rt::String(rt::intToText(lerpScore)) + " (" + ratingText(lerpRating) +
                      "%)");
  positionHighscore();

  const rt::Ref<backend::Controls> controls = get_controls();
  // With a single song there is nothing to move to, but the difficulty can still be changed
  // further down.
  if (songs->length() > 1) {
    if (keyJustPressed(key::HOME)) {
      curSelected = 0;
      changeSelection();
      holdTime = 0;
    } else if (keyJustPressed(key::END)) {
      curSelected = songs->length() - 1;
      changeSelection();
      holdTime = 0;
    }
    if (controls->get_UI_UP_P()) {
      changeSelection(-step);
      holdTime = 0;
    }
    if (controls->get_UI_DOWN_P()) {
      changeSelection(step);
      holdTime = 0;
    }
    const bool up = controls->get_UI_UP();
    if (controls->get_UI_DOWN() || up) {
      // Counts tenths of a second past the half-second delay: from 0.58 to 0.62 seconds the count
      // goes from 0 to 1 and the list moves one step. A slow frame that crosses three tenths moves
      // three steps together.
      const double before = std::floor((holdTime - kHoldDelay) * 10);
      holdTime += elapsed;
      const double after = std::floor((holdTime - kHoldDelay) * 10);
      if (holdTime > kHoldDelay && after - before > 0)
        changeSelection(rt::clampToInt(after - before) * (up ? -step : step));
    }
    if (const int32_t wheel = VxG::mouse ? VxG::mouse->wheel : 0; wheel != 0) {
      // The wheel has its own quieter sound, so changeSelection is told not to play one. A
      // positive wheel value moves up the list.
      backend::playMenuSound("scrollMenu", 0.2);
      changeSelection(-step * wheel, false);
    }
  }

  if (controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P()) {
    // If left and right are pressed in the same frame, left wins.
    changeDiff(controls->get_UI_LEFT_P() ? -1 : 1);
    _updateSongLastDifficulty();
  }
}

void FreeplayState::update(double elapsed) {
  if (const auto& music = VxG::sound->music; music && music->get_volume() < kMenuMusicVolume)
    music->set_volume(music->get_volume() + 0.5 * VxG::elapsed);
  easeScore(elapsed);
  const int32_t step = keyHeld(key::SHIFT) ? 3 : 1;
  // Skipped during a preview, which leaves the selection on the song being played.
  if (!inPlayerMode()) listInput(elapsed, step);

  const rt::Ref<backend::Controls> controls = get_controls();
  if (controls->get_BACK()) backPressed();

  if (!inPlayerMode() && keyJustPressed(key::CONTROL)) {
    // Stops the list from updating behind the substate; closeSubState turns it on again.
    persistentUpdate = false;
    openSubState(rt::make<substates::GameplayChangersSubstate>());
  } else if (keyJustPressed(key::SPACE)) {
    // Starts a preview from the list. Once the selected song is already the one playing, the same
    // key pauses or resumes it.
    if (instPlaying != curSelected && !inPlayerMode()) startPreview();
    else if (instPlaying == curSelected && inPlayerMode()) player->pauseOrResume(player->get_paused());
  } else if (!inPlayerMode() && controls->get_ACCEPT()) {
    startSong();
  } else if (!inPlayerMode() && controls->get_RESET()) {
    if (const auto song = selected()) {
      persistentUpdate = false;
      openSubState(rt::make<substates::ResetScoreSubState>(song->songName, curDifficulty, song->songCharacter));
      backend::playMenuSound("scrollMenu", 1);
    }
  }

  // Placed after the input, so a new selection starts to scroll in the same frame.
  updateTexts(elapsed);
  MusicBeatState::update(elapsed);
}

void FreeplayState::backPressed() {
  // During a preview, back only ends the preview and stays on the list; a second press leaves the
  // screen.
  if (inPlayerMode()) {
    if (const auto& music = VxG::sound->music) {
      music->cleanup(music->autoDestroy, true);
      music->set_volume(0);
    }
    destroyFreeplayVocals();
    // Without this reset, the space key would take the same song as still playing and not start it
    // again.
    instPlaying = -1;
    player->playingMusic = false;
    player->switchPlayMusic();
    // The menu loop restarts silently and is brought up to full volume over one second.
    VxG::sound->playMusic(rt::Value(Paths::returnSound("music", "menuLoop")), 0, true);
    if (const auto& music = VxG::sound->music)
      vexel::tweens::VxTween::tween(rt::Value(music), rt::Value(rt::record({{"volume", 1}})), 1);
    return;
  }
  persistentUpdate = false;
  if (colorTween) colorTween->cancel();
  backend::playMenuSound("cancelMenu");
  MusicBeatState::switchState(rt::make<MainMenuState>());
}

// ---- into play ----

void FreeplayState::showChartError(const std::exception& error) {
  rt::String message = errorText(error);
  RT_TRACE("ERROR! " + message);
  if (rt::startsWith(message, "[file_contents,assets/data/"))
    message = "Missing file: " + message.substring(34, message.length() - 1);
  missingText->set_text("ERROR WHILE LOADING CHART:\n" + message);
  // The height depends on the message, so the text is set before it is centred. The message stays
  // until changeDiff hides it.
  missingText->y = (VxG::height - missingText->get_height()) / 2;
  missingText->set_visible(true);
  missingTextBG->set_visible(true);
  backend::playMenuSound("cancelMenu");
}

void FreeplayState::startPreview() {
  const auto song = selected();
  if (!song) return;
  destroyFreeplayVocals();
  // If the chart then fails to load, the menu music is still the current music, and update raises
  // it again from silence.
  if (const auto& music = VxG::sound->music) music->set_volume(0);
  backend::Mods::currentModDirectory = song->folder;

  const rt::String name = song->songName.toLowerCase();
  try {
    PlayState::SONG = backend::Song::loadFromJson(backend::Highscore::formatSong(name, curDifficulty), name);
  } catch (const std::exception& error) {
    showChartError(error);
    // Leaves before instPlaying and playingMusic are touched, so the screen stays in list mode
    // after a failure.
    return;
  }
  // The audio is looked up by the name written in the chart, which need not match the name in the
  // list.
  const rt::String chartSong = rt::Reflect::field(PlayState::SONG, "song").toText();
  if (rt::Reflect::field(PlayState::SONG, "needsVoices").toBool()) {
    vocals = rt::make<vexel::sound::VxSound>()->loadEmbedded(rt::Value(Paths::voices(chartSong)));
    VxG::sound->list->add(vocals);
    vocals->persist = true;
    vocals->looped = true;
  }
  VxG::sound->playMusic(rt::Value(Paths::inst(chartSong)), kPreviewVolume);
  if (vocals) {
    vocals->play();
    // Matches the instrumental's volume, so both tracks start equally loud.
    vocals->set_volume(kPreviewVolume);
  }
  instPlaying = curSelected;
  // Set before switchPlayMusic, the same order as in backPressed, where the flag is cleared first.
  player->playingMusic = true;
  player->curTime = 0;
  player->switchPlayMusic();
}

void FreeplayState::startSong() {
  const auto song = selected();
  if (!song) return;
  persistentUpdate = false;
  const rt::String folder = Paths::formatToSongPath(song->songName);
  const rt::String chart = backend::Highscore::formatSong(folder, curDifficulty);
  RT_TRACE(chart);
  try {
    // The chart, mode and difficulty are stored in PlayState's statics before the state is made.
    // The week was already set by changeSelection.
    PlayState::SONG = backend::Song::loadPlayable(chart, folder);
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    RT_TRACE("CURRENT WEEK: " + backend::WeekData::getWeekFileName());
    if (colorTween) colorTween->cancel();
  } catch (const std::exception& error) {
    showChartError(error);
    // On failure no switch is requested, and the error appears over the list.
    return;
  }
  MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), false));
  if (const auto& music = VxG::sound->music) music->set_volume(0);
  // The vocals are static, so they are released here explicitly and not left to the end of this
  // screen.
  destroyFreeplayVocals();
  backend::DiscordClient::loadModRPC();
}

}  // namespace states
