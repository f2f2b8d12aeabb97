#pragma once
// How a chart's sustain becomes a trail of pieces behind its head note, shared by every
// screen that makes notes from a chart.
#include "runtime/Object.h"
#include "source/objects/Note.h"

namespace objects {

// A sustain piece made after `previous` joins its head's trail: the piece hangs half a
// head's height lower (not with down scroll, unless pixel), and a piece before it is
// stretched to reach it at the playback rate.
void joinTrail(const rt::Ref<Note>& head, const rt::Ref<Note>& previous, const rt::Ref<Note>& piece, bool pixel,
               bool downScroll, double playbackRate);

}  // namespace objects
