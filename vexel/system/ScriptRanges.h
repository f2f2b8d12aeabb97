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
// Frames or updates a second: 1 to 1000 either side of 0 (the sign is dropped).
int32_t framerate(const char* what, int32_t rate);
// A factor on the time of a step: 0 to 100.
double timeScale(const char* what, double scale);
// A rate things run at against real time (a song's playback rate): above 0, at most 100.
double rate(const char* what, double rate);
// The time a step covers, in seconds: 0 to 60.
double stepTime(const char* what, double seconds);
// The longest time a step may cover, in seconds: above 0, at most 60.
double longestStep(const char* what, double seconds);
// A volume: any number, which the volume keeps within 0 to 1.
double volume(const char* what, double volume);
// How long a camera effect runs, in seconds: a finite number (0 or below ends it at once).
double duration(const char* what, double seconds);
// How far a shake moves, as a part of the camera's size: a finite number.
double intensity(const char* what, double intensity);
// Decimals shown in debug texts: 0 to 15, as many as a Float holds.
int32_t decimals(const char* what, int32_t count);
// Subdivisions of the quad tree over a world of that size: from 1 to as many as leave
// its cells a pixel or more.
int32_t divisions(const char* what, int32_t count, double worldWidth, double worldHeight);

}  // namespace vexel::system::ranges
