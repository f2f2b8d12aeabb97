/*
 * Links a new sustain piece with its head in both directions, sets its offset, and resizes the
 * piece before it; each piece should be joined only once, since the scaling multiplies.
 */
#include "source/objects/SustainTrail.h"

namespace objects {

void joinTrail(const rt::Ref<Note>& head, const rt::Ref<Note>& previous, const rt::Ref<Note>& piece, bool pixel,
               bool downScroll, double playbackRate) {
  piece->parent = head;
  head->tail->push(piece);
  piece->correctionOffset = head->get_height() * 0.5;
  if (!pixel) {
    // The first piece follows the head itself, which keeps its size.
    if (previous->isSustainNote) {
      previous->scale.set_y(previous->scale.get_y() * Note::SUSTAIN_SIZE / previous->frameHeight);
      previous->scale.set_y(previous->scale.get_y() / playbackRate);
      previous->updateHitbox();
    }
    if (downScroll) piece->correctionOffset = 0;
  } else if (previous->isSustainNote) {
    previous->scale.set_y(previous->scale.get_y() / playbackRate);
    previous->updateHitbox();
  }
}

}  // namespace objects
