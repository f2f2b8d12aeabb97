/*
 * Runs the preview panel from one flag, `playingMusic`: the flag is set first, then
 * `switchPlayMusic` applies it by showing or hiding the panel and the song list's own texts, and
 * `update` handles the keys frame by frame. Seeks gather in `curTime` and go to both sounds
 * through `seekTo`, while a rate change is stored by `set_playbackRate` and then sent on by
 * `setPlaybackRate`. `positionSong` lays the panel out again from the current text widths. The
 * screen is held weakly, so the methods look it up afresh and cope when it is gone.
 */
#include "source/states/MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/Num.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/Paths.h"
#include "source/states/FreeplayState.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxStringUtil.h"

namespace objects {

RT_REGISTER(MusicPlayer)
void MusicPlayer::bind(rt::ClassBuilder<MusicPlayer>& c) {
  c.readOnly("instance", &MusicPlayer::get_instance);
  c.field("playingMusic", &MusicPlayer::playingMusic);
  c.field("curTime", &MusicPlayer::curTime);
  c.field("songBG", &MusicPlayer::songBG);
  c.field("songTxt", &MusicPlayer::songTxt);
  c.field("timeTxt", &MusicPlayer::timeTxt);
  c.field("progressBar", &MusicPlayer::progressBar);
  c.field("playbackBG", &MusicPlayer::playbackBG);
  c.field("playbackSymbols", &MusicPlayer::playbackSymbols);
  c.field("playbackTxt", &MusicPlayer::playbackTxt);
  c.field("wasPlaying", &MusicPlayer::wasPlaying);
  c.field("holdPitchTime", &MusicPlayer::holdPitchTime);
  c.field("playbackRate", &MusicPlayer::playbackRate).property(nullptr, &MusicPlayer::set_playbackRate);
  c.readOnly("playing", &MusicPlayer::get_playing);
  c.readOnly("paused", &MusicPlayer::get_paused);
  c.method("update", &MusicPlayer::update, {"elapsed"});
  c.method("switchPlayMusic", &MusicPlayer::switchPlayMusic);
  c.method("pauseOrResume", &MusicPlayer::pauseOrResume, {{"resume", false}});
  c.method("positionSong", &MusicPlayer::positionSong);
  c.method("setPlaybackRate", &MusicPlayer::setPlaybackRate);
  c.method("set_playbackRate", &MusicPlayer::set_playbackRate, {"value"});
  c.method("updatePlaybackTxt", &MusicPlayer::updatePlaybackTxt);
  c.method("updateTimeTxt", &MusicPlayer::updateTimeTxt);
  c.constructor<rt::Ref<states::FreeplayState>>({"instance"});
}

namespace {

using states::FreeplayState;
using vexel::VxG;

constexpr const char* kFont = "osdmono.ttf";
constexpr const char* kHelpLine = "Press SPACE to Pause / Press ESCAPE to Exit / Press R to Reset the Song";
constexpr double kSeekStep = 1000;       // ms per seek press
constexpr double kHeldSeekSpeed = 40000; // ms of song per second held
constexpr double kHeldSeekDelay = 0.5;
constexpr double kHeldRateDelay = 0.6;
constexpr double kResyncTolerance = 5;   // ms
constexpr int32_t kShortName = 5;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const rt::Ref<vexel::sound::VxSound>& music() {
  static const rt::Ref<vexel::sound::VxSound> none;
  return VxG::sound ? VxG::sound->music : none;
}
double musicTime() { return music() ? music()->get_time() : 0; }
double musicLength() { return music() ? music()->get_length() : 0; }

rt::Ref<vexel::text::VxText> label(double x, double y, const char* align) {
  auto txt = rt::make<vexel::text::VxText>(x, y, 0, "", 32);
  txt->setFormat(backend::Paths::font(kFont), 32, static_cast<int32_t>(0xFFFFFFFF), align);
  return txt;
}

// The graphic is one pixel wide, so `positionSong` can write the wanted width in pixels straight
// into scale->x.
rt::Ref<vexel::VxSprite> backdrop(double x) {
  auto box = rt::make<vexel::VxSprite>(x, 0);
  box->makeGraphic(1, 100, static_cast<int32_t>(0xFF000000));
  box->set_alpha(0.6);
  return box;
}

}  // namespace

void MusicPlayer::construct(rt::Ref<states::FreeplayState> owner) {
  VxTypedGroup::construct();
  instance = owner;
  playbackSymbols = rt::make<rt::Array<rt::Ref<Text>>>();
  const double width = VxG::width;

  songBG = backdrop(0.7 * width - 6);
  add(songBG);
  playbackBG = backdrop(0.7 * width - 6);
  add(playbackBG);
  songTxt = label(0.7 * width, 5, "right");
  add(songTxt);
  timeTxt = label(0.7 * width, songTxt->y + 60, "right");
  add(timeTxt);
  for (int i = 0; i < 2; i++) {
    auto symbol = rt::make<Text>();
    symbol->setFormat(backend::Paths::font(kFont), 32, static_cast<int32_t>(0xFFFFFFFF), "center");
    symbol->set_text("^");
    if (i == 1) symbol->flipY = true;
    symbol->set_visible(false);
    playbackSymbols->push(symbol);
    add(symbol);
  }
  // timeTxt is still empty here, so the width is held to at least 1. The open upper range stays
  // until a song with a known length is shown.
  progressBar = rt::make<vexel::ui::VxBar>(timeTxt->x, timeTxt->y + timeTxt->get_height(),
                                           vexel::ui::VxBarFillDirection::LEFT_TO_RIGHT,
                                           std::max(1, rt::clampToInt(timeTxt->get_width())), 8, rt::Value(), "",
                                           0, kInfinity);
  progressBar->createFilledBar(static_cast<int32_t>(0xFFFFFFFF), static_cast<int32_t>(0xFF000000));
  add(progressBar);
  playbackTxt = label(0.6 * width, 20, nullptr);
  add(playbackTxt);
  // Comes last because it touches all the items made above. With playingMusic still false it
  // starts the panel hidden.
  switchPlayMusic();
}

bool MusicPlayer::get_playing() const { return music() && music()->get_playing(); }
bool MusicPlayer::get_paused() const { return music() && music()->_paused; }

// Gives an empty name when the screen is gone or curSelected lies outside the song list, so
// callers can use the result unchecked.
rt::String MusicPlayer::selectedSongName() const {
  const auto screen = get_instance();
  if (!screen) return "";
  const int32_t i = FreeplayState::curSelected;
  return i >= 0 && i < screen->songs->length() ? screen->songs->get(i)->songName : rt::String("");
}

void MusicPlayer::switchPlayMusic() {
  const bool on = playingMusic;
  const auto screen = get_instance();
  // In player mode automatic pausing is off whatever the preference says; leaving that mode
  // restores the preference rather than plain true.
  VxG::autoPause = !on && backend::ClientPrefs::data->autoPause;
  set_visible(on);
  set_active(on);
  if (screen) {
    for (const auto& item : {rt::Ref<vexel::VxSprite>(screen->scoreText), rt::Ref<vexel::VxSprite>(screen->diffText),
                             screen->scoreBG})
      if (item) item->set_visible(!on);
    screen->holdTime = 0;
  }
  for (const auto& item : {rt::Ref<vexel::VxSprite>(songTxt), rt::Ref<vexel::VxSprite>(timeTxt), songBG,
                           rt::Ref<vexel::VxSprite>(playbackTxt), playbackBG,
                           rt::Ref<vexel::VxSprite>(progressBar)})
    item->set_visible(on);
  for (const auto& symbol : *playbackSymbols) symbol->set_visible(on);

  holdPitchTime = 0;
  set_playbackRate(1);
  setPlaybackRate();
  updatePlaybackTxt();

  if (on) {
    if (screen) screen->bottomText->set_text(kHelpLine);
    positionSong();
    // Without an instrumental there is no length: the bar keeps its open range and
    // the time reads 0:00.
    if (musicLength() > 0) {
      progressBar->setRange(0, musicLength());
      progressBar->setParent(rt::Value(music()), "time");
    }
    progressBar->set_numDivisions(1600);
    updateTimeTxt();
  } else {
    progressBar->setRange(0, kInfinity);
    progressBar->setParent(rt::Value(), "");
    progressBar->set_numDivisions(0);
    if (screen) {
      screen->bottomText->set_text(screen->bottomString);
      screen->positionHighscore();
    }
  }
  progressBar->updateBar();
}

void MusicPlayer::pauseOrResume(bool resume) {
  const auto& vocals = FreeplayState::vocals;
  if (resume) {
    if (music()) music()->resume();
    if (vocals) vocals->resume();
  } else {
    if (music()) music()->pause();
    if (vocals) vocals->pause();
  }
  positionSong();
}

void MusicPlayer::seekTo(double time) {
  if (music()) music()->set_time(time);
  if (FreeplayState::vocals) FreeplayState::vocals->set_time(time);
}

void MusicPlayer::seekBy(double delta) {
  // Set but not cleared here: a second press finds the music already paused by the first and must
  // not forget that it was playing. `update` clears it when the key is let go and the music
  // resumes.
  if (get_playing()) wasPlaying = true;
  pauseOrResume(false);
  curTime = musicTime() + delta;
  if (const auto screen = get_instance()) screen->holdTime = 0;
  // At 400 ms a left press asks for -600 and gets 0; past the end it gets the song's length. With
  // no music the upper bound is 0, which keeps the clamp's range valid.
  curTime = std::clamp(curTime, 0.0, std::max(0.0, musicLength()));
  seekTo(curTime);
}

void MusicPlayer::update(double elapsed) {
  VxTypedGroup::update(elapsed);
  const auto screen = get_instance();
  if (!playingMusic || !screen) return;
  const rt::Ref<backend::Controls> controls = screen->get_controls();

  // The pause mark is held back while a seek has paused the song, since wasPlaying means it will
  // go on at release.
  songTxt->set_text("PLAYING: " + selectedSongName() + (get_paused() && !wasPlaying ? " (PAUSED)" : ""));
  positionSong();

  if (controls->get_UI_LEFT_P()) seekBy(-kSeekStep);
  if (controls->get_UI_RIGHT_P()) seekBy(kSeekStep);
  updateTimeTxt();

  const bool left = controls->get_UI_LEFT();
  if (left || controls->get_UI_RIGHT()) {
    screen->holdTime += elapsed;
    // curTime runs ahead by itself while the key is held: at 60 frames a second one frame moves it
    // about 667 ms.
    if (screen->holdTime > kHeldSeekDelay) curTime += kHeldSeekSpeed * elapsed * (left ? -1 : 1);
    // The bounds are tested one step further out than curTime. With the music at 59000 of 60000
    // and curTime at 59600 the difference is 600, and 60200 passes the end, so curTime becomes
    // 60000; with the music at 1000 and curTime at 400 the lower test gives -200 and curTime
    // becomes 0.
    const double difference = std::abs(curTime - musicTime());
    if (curTime + difference > musicLength()) curTime = musicLength();
    else if (curTime - difference < 0) curTime = 0;
    seekTo(curTime);
    updateTimeTxt();
  }

  if (controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R()) {
    seekTo(curTime);
    if (wasPlaying) {
      pauseOrResume(true);
      wasPlaying = false;
    }
    updateTimeTxt();
  }

  if (controls->get_UI_UP_P() || controls->get_UI_DOWN_P()) {
    // A press steps once and restarts the hold timer; the branch below repeats the step each frame
    // after 0.6 seconds, so a tap changes the rate by 0.05.
    holdPitchTime = 0;
    set_playbackRate(playbackRate + (controls->get_UI_UP_P() ? kRateStep : -kRateStep));
    setPlaybackRate();
  }
  const bool up = controls->get_UI_UP();
  if (controls->get_UI_DOWN() || up) {
    holdPitchTime += elapsed;
    if (holdPitchTime > kHeldRateDelay) {
      set_playbackRate(playbackRate + (up ? kRateStep : -kRateStep));
      setPlaybackRate();
    }
  }

  const auto& vocals = FreeplayState::vocals;
  // Drift of 5 ms or more is repaired by moving the vocals to the music, with both paused
  // meanwhile. The paused test matters, because the repair ends in a resume and would otherwise
  // start a song the player had paused.
  if (vocals && musicTime() > kResyncTolerance &&
      std::abs(musicTime() - vocals->get_time()) >= kResyncTolerance && !get_paused()) {
    pauseOrResume(false);
    vocals->set_time(musicTime());
    pauseOrResume(true);
  }
  updatePlaybackTxt();

  if (controls->get_RESET()) {
    set_playbackRate(1);
    setPlaybackRate();
    seekTo(0);
    updateTimeTxt();
  }
}

// The order of steps counts: songTxt's width fixes its x, that fixes songBG, and timeTxt and
// playbackBG are placed from songBG, then playbackTxt from playbackBG and the symbols from
// playbackTxt. Names under five characters get small shifts by their length.
void MusicPlayer::positionSong() {
  const double width = VxG::width;
  const int32_t n = selectedSongName().length();
  const bool isShort = n < kShortName;

  songTxt->x = width - songTxt->get_width() - 6;
  if (isShort) songTxt->x -= 9 * n;
  // For a longer name on a screen 1280 wide, with the text at x 900, the scale becomes 392 and the
  // x 1084, half the width back from the right edge.
  songBG->scale->x = width - songTxt->x + 12;
  if (isShort) songBG->scale->x += 6 * n;
  songBG->x = width - songBG->scale->x / 2;

  timeTxt->x = std::trunc(songBG->x + songBG->get_width() / 2);
  timeTxt->x -= timeTxt->get_width() / 2;
  if (isShort) timeTxt->x -= n - kShortName;

  playbackBG->scale->x = playbackTxt->get_width() + 30;
  playbackBG->x = songBG->x - songBG->scale->x / 2;
  playbackBG->x -= playbackBG->scale->x;

  playbackTxt->x = playbackBG->x - playbackTxt->get_width() / 2;
  playbackTxt->y = playbackTxt->get_height();

  progressBar->setGraphicSize(rt::clampToInt(songTxt->get_width()), 5);
  progressBar->y = songTxt->y + songTxt->get_height() + 10;
  progressBar->x = songTxt->x + songTxt->get_width() / 2 - 15;
  if (isShort) {
    progressBar->scale->x += n / 2.0;
    progressBar->x -= n - 10;
  }

  for (int i = 0; i < playbackSymbols->length(); i++) {
    const auto& symbol = playbackSymbols->get(i);
    symbol->x = playbackTxt->x + playbackTxt->get_width() / 2 - 10;
    symbol->y = i == 0 ? playbackTxt->y - playbackTxt->get_height() : playbackTxt->y + playbackTxt->get_height();
  }
}

// Sends the stored rate to the sounds; `set_playbackRate` stores it. Callers need both, in that
// order, for a change to be heard.
void MusicPlayer::setPlaybackRate() {
  if (music()) music()->set_pitch(playbackRate);
  if (FreeplayState::vocals) FreeplayState::vocals->set_pitch(playbackRate);
}

double MusicPlayer::set_playbackRate(double value) {
  // Rounding to two places keeps repeated 0.05 steps from piling up float error. The clamp then
  // holds the ends: 3.05 gives 3 and 0.2 gives 0.25.
  playbackRate = std::clamp(vexel::math::VxMath::roundDecimal(value, 2), kMinRate, kMaxRate);
  return playbackRate;
}

void MusicPlayer::updatePlaybackTxt() {
  std::string text = rt::Value(playbackRate).toText().text();
  const size_t dot = text.find('.');
  // Pads to two decimals: 1 shows as "1.00x" and 1.5 as "1.50x".
  if (dot == std::string::npos) text += ".00";
  else if (text.size() - dot - 1 < 2) text += "0";
  playbackTxt->set_text(rt::String(text + "x"));
}

void MusicPlayer::updateTimeTxt() {
  using vexel::util::VxStringUtil;
  timeTxt->set_text("< " + VxStringUtil::formatTime(musicTime() / 1000) + " / " +
                    VxStringUtil::formatTime(musicLength() / 1000) + " >");
}

}  // namespace objects
