#pragma once
// The rules of hitting and missing the player's notes that a song and the chart editor's
// test play share: which notes a key may still hit, which note a press takes, the stacked
// copies that leave play with a note, a long note missed whole, and audio that drifted
// from the song clock. What each screen adds around them (scripts, health, blocked lanes)
// stays in its own code.
#include <vector>

#include "runtime/Object.h"

namespace objects {
class Note;
}
namespace vexel::sound {
class VxSound;
}

namespace states::hitRules {

// A player's note a key may still hit: hittable now, neither hit nor late, nor blocked.
bool awaitsPlayer(const objects::Note& note);

// Another note that counts as the same one: the same lane and kind (head or piece), less
// than 1 ms apart.
bool isStackedCopy(const objects::Note& note, const objects::Note& other);

// What one press of a lane does among its candidates (notes of that lane a key may hit):
// the note it hits, and a stacked copy of it that leaves play with the hit. The
// candidates are put in their order of hitting.
struct Press {
  rt::Ref<objects::Note> hit, copy;
};
Press choosePress(std::vector<rt::Ref<objects::Note>>& candidates);

// With unified sustains a missed note leaves judging with its long note. A head with
// pieces, or a piece of a head neither hit nor missed (the first piece passes with its
// head and may be judged first), misses the whole note: it fades to 0.35 and every part is
// marked missed; the head is returned. A missed piece of a head that was hit takes the
// rest of the tail out. `head` is the note's head when it is a piece, else null.
rt::Ref<objects::Note> dropMissedLongNote(const rt::Ref<objects::Note>& note, const rt::Ref<objects::Note>& head);

// Where the music plays now: a press between two frames is judged there, not at the clock
// of the last frame. Its channel's position, or its time without a channel; the fallback
// when there is no music.
double musicPlayingPosition(double fallback);

// On a step of a song with voices: the music, or a vocal track that has sound, is further
// from the song clock than 20 ms times the playback rate.
bool audioDrifted(const rt::Ref<vexel::sound::VxSound>& vocals, const rt::Ref<vexel::sound::VxSound>& opponentVocals,
                  double playbackRate);

}  // namespace states::hitRules
