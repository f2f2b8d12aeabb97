#pragma once
// The values the engine's operations take from scripts by name. A value past one of these
// ranges would leave the engine not drawing, not stepping or stuck in a step, so the call
// is refused with the script's error "Cannot <what> <value>: <the range>", and nothing is
// changed. The engine's own calls are not checked here.
#include <cstdint>

namespace vexel::system::ranges {

// Each takes what the call was to do, up to the value ("resize the game to",
// "set VxG.timeScale to"), and gives the value back when it lies in its range.

// A window or game area: from 1 x 1 to 16384 x 16384, more than any display shows.
void size(const char* what, int32_t width, int32_t height);
// One side of the game: from 1 to 16384.
int32_t side(const char* what, int32_t value);
// A picture made from a size, in pixels: from 0 x 0 to the largest side a frame draws.
void pictureSize(const char* what, int32_t width, int32_t height);
// Frames or updates a second: 1 to 1000 either side of 0 (the sign is dropped).
int32_t framerate(const char* what, int32_t rate);
// A factor on the time of a step: 0 to 100.
double timeScale(const char* what, double scale);
// The time a step covers, in seconds: 0 to 60.
double stepTime(const char* what, double seconds);
// The longest time a step may cover, in seconds: above 0, at most 60.
double longestStep(const char* what, double seconds);
// The time the game's fixed step covers, as the update frame rates (1 to 1000 a second)
// give it: from 1 to 1000 ms, or from 0.001 to 1 second.
double fixedStepMs(const char* what, double ms);
double fixedStepSeconds(const char* what, double seconds);
// The longest time one frame of the game catches up on, in ms: from 0 to 2000, as the draw
// frame rates (1 to 1000 a second) give it.
double catchUpMs(const char* what, double ms);
// A volume: any number, which the volume keeps within 0 to 1.
double volume(const char* what, double volume);
// How long a camera effect runs, in seconds: a finite number (0 or below ends it at once).
double duration(const char* what, double seconds);
// How far a shake moves, as a part of the camera's size: a finite number.
double intensity(const char* what, double intensity);
// Decimals shown in debug texts: 0 to 15, as many as a Float holds.
int32_t decimals(const char* what, int32_t count);
// A frame of a sprite's sheet, by its index: from 0 to one below the sheet's count.
int32_t frameIndex(const char* what, int32_t index, int32_t frames);
// Subdivisions of the quad tree over a world of that size: from 1 to as many as leave
// its cells a pixel or more.
int32_t divisions(const char* what, int32_t count, double worldWidth, double worldHeight);

// ---- a song's clock ----
// The tempos a song may have, in beats a minute. At the slowest a beat lasts 6 seconds, so
// the countdown's five beats end within half a minute. At the fastest it lasts a
// millisecond, the song clock's unit, and a frame passes over a few sections, each a
// section hit; at a million, hundreds, in frames of a fifth of a second.
constexpr double kSlowestTempo = 10;
constexpr double kFastestTempo = 60000;
// A tempo: from kSlowestTempo to kFastestTempo beats a minute.
double tempo(const char* what, double bpm);
// How long a beat lasts at those tempos: from 1 to 6000 ms.
double beatLength(const char* what, double ms);
// How long a step (a quarter of a beat) lasts at those tempos: from 0.25 to 1500 ms.
double stepLength(const char* what, double ms);
// A time in a song, in ms: from -kLongestSong to kLongestSong. A clock at NaN or an
// infinity never moves; far out a frame's milliseconds no longer move it, and past this
// (about six days) the song's steps at the fastest tempo no longer fit the clock's Int.
constexpr double kLongestSong = 5e8;
double songTime(const char* what, double ms);
// The rate a song plays at against real time: from 0.1 to 100. At a tenth, the countdown at
// 100 beats a minute lasts half a minute, as at the slowest tempo at full speed.
double rate(const char* what, double rate);
// How fast notes scroll (0.45 px a ms at 1): from 0.1 to 100. Slower, notes would join
// play 20 seconds or more ahead and linger as long; faster, one would cross the screen in
// less than a frame.
constexpr double kSlowestScroll = 0.1;
constexpr double kFastestScroll = 100;
double scrollSpeed(const char* what, double speed);

}  // namespace vexel::system::ranges
